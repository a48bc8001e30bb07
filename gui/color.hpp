// Colours. Color32 is what shapes and vertices carry: sRGB bytes with red,
// green and blue premultiplied by alpha. Alpha 0 with non-zero RGB is an
// additive colour (it brightens what lies below). Rgba is the linear float form
// used for blending maths; Hsva is for colour pickers.
#pragma once

#include <array>
#include <optional>
#include <cstdint>

namespace velko::gui {

// Gamma-correct sRGB transfer functions.
float linear_f32_from_gamma_u8(std::uint8_t s);
float linear_f32_from_linear_u8(std::uint8_t a);
float linear_from_gamma(float s);  // 0..1 in, 0..1 out, formula (no table)
float gamma_from_linear(float l);
// Rounded to the nearest byte; inputs outside 0..1 (and NaN -> 0) are clamped.
std::uint8_t gamma_u8_from_linear_f32(float l);
std::uint8_t linear_u8_from_linear_f32(float a);

struct Rgba;

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color32 from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    static constexpr Color32 from_rgb_additive(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 0}; }
    static constexpr Color32 from_rgba_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        return {r, g, b, a};
    }
    // Premultiplies in linear space, so a half-transparent colour blends like
    // the opaque one mixed at 50 % coverage.
    static Color32 from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static constexpr Color32 from_gray(std::uint8_t l) { return {l, l, l, 255}; }
    static constexpr Color32 from_black_alpha(std::uint8_t a) { return {0, 0, 0, a}; }
    static Color32 from_white_alpha(std::uint8_t a);
    static constexpr Color32 from_additive_luminance(std::uint8_t l) { return {l, l, l, 0}; }
    // Bytes R, G, B, A in memory order packed as the interface's 32-bit word.
    static constexpr Color32 from_word(std::uint32_t w) {
        return {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)};
    }
    constexpr std::uint32_t to_word() const {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
    }

    constexpr bool is_opaque() const { return a == 255; }
    constexpr bool is_additive() const { return a == 0; }
    constexpr bool is_transparent() const { return to_word() == 0; }
    constexpr std::array<std::uint8_t, 4> to_array() const { return {r, g, b, a}; }
    // Inverse of from_rgba_unmultiplied (up to rounding); additive colours give alpha 0.
    std::array<std::uint8_t, 4> to_srgba_unmultiplied() const;

    // Same colour, additive (alpha 0).
    constexpr Color32 additive() const { return {r, g, b, 0}; }
    Color32 to_opaque() const;
    // Multiplies all four bytes by `factor` (0..1): 0.5 makes it half as opaque.
    Color32 gamma_multiply(float factor) const;
    // Multiplies in linear space.
    Color32 linear_multiply(float factor) const;
    // Multiplies alpha only, keeping the premultiplied invariant.
    Color32 multiply_opacity_u8(std::uint8_t opacity) const;
    // Component-wise multiplication (tinting), byte * byte / 255.
    Color32 tint(Color32 other) const;
    // Linear interpolation of the bytes towards `other`.
    Color32 lerp_to_gamma(Color32 other, float t) const;
    // Premultiplied "over": this colour drawn on top of `below`.
    Color32 blend(Color32 below) const;
    // Perceived brightness 0.3 R + 0.59 G + 0.11 B in linear space.
    float intensity() const;

    // One word compare, not four byte compares.
    constexpr bool operator==(const Color32& o) const { return to_word() == o.to_word(); }

    static const Color32 CLEAR, BLACK, DARK_GRAY, GRAY, LIGHT_GRAY, WHITE, BROWN, DARK_RED, RED, LIGHT_RED, YELLOW,
        LIGHT_YELLOW, KHAKI, DARK_GREEN, GREEN, LIGHT_GREEN, DARK_BLUE, BLUE, LIGHT_BLUE, GOLD, PLACEHOLDER;
};

inline constexpr Color32 Color32::CLEAR{0, 0, 0, 0};
inline constexpr Color32 Color32::BLACK{0, 0, 0, 255};
inline constexpr Color32 Color32::DARK_GRAY{96, 96, 96, 255};
inline constexpr Color32 Color32::GRAY{160, 160, 160, 255};
inline constexpr Color32 Color32::LIGHT_GRAY{220, 220, 220, 255};
inline constexpr Color32 Color32::WHITE{255, 255, 255, 255};
inline constexpr Color32 Color32::BROWN{165, 42, 42, 255};
inline constexpr Color32 Color32::DARK_RED{0x8B, 0, 0, 255};
inline constexpr Color32 Color32::RED{255, 0, 0, 255};
inline constexpr Color32 Color32::LIGHT_RED{255, 128, 128, 255};
inline constexpr Color32 Color32::YELLOW{255, 255, 0, 255};
inline constexpr Color32 Color32::LIGHT_YELLOW{255, 255, 0xE0, 255};
inline constexpr Color32 Color32::KHAKI{240, 230, 140, 255};
inline constexpr Color32 Color32::DARK_GREEN{0, 0x64, 0, 255};
inline constexpr Color32 Color32::GREEN{0, 255, 0, 255};
inline constexpr Color32 Color32::LIGHT_GREEN{0x90, 0xEE, 0x90, 255};
inline constexpr Color32 Color32::DARK_BLUE{0, 0, 0x8B, 255};
inline constexpr Color32 Color32::BLUE{0, 0, 255, 255};
inline constexpr Color32 Color32::LIGHT_BLUE{0xAD, 0xD8, 0xE6, 255};
inline constexpr Color32 Color32::GOLD{255, 215, 0, 255};
// Loud colour for "set me later" fills, never meant to be seen.
inline constexpr Color32 Color32::PLACEHOLDER{64, 254, 0, 128};

// An optional colour that keeps its colour while unset: a style setting that
// is switched off and on again comes back with the colour it had, and the
// plug-in interface hands the stored colour back whether or not it is set.
class OptionalColor {
public:
    constexpr OptionalColor() = default;
    constexpr OptionalColor(std::nullopt_t) {}
    constexpr OptionalColor(Color32 c) : color_(c), set_(true) {}
    constexpr OptionalColor(Color32 c, bool set) : color_(c), set_(set) {}

    constexpr bool has_value() const { return set_; }
    constexpr explicit operator bool() const { return set_; }
    constexpr Color32 operator*() const { return color_; }
    constexpr Color32 value_or(Color32 fallback) const { return set_ ? color_ : fallback; }
    // The colour last stored, meaningful only while set.
    constexpr Color32 stored() const { return color_; }
    constexpr void reset() { set_ = false; }
    constexpr bool operator==(const OptionalColor&) const = default;

private:
    Color32 color_;
    bool set_ = false;
};

// Linear, premultiplied RGBA in 0..1 (alpha 0 = additive).
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;

    static constexpr Rgba from_rgba_premultiplied(float r, float g, float b, float a) { return {r, g, b, a}; }
    static constexpr Rgba from_rgba_unmultiplied(float r, float g, float b, float a) {
        return {r * a, g * a, b * a, a};
    }
    static Rgba from_srgba_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static Rgba from_srgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static constexpr Rgba from_rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
    static constexpr Rgba from_gray(float l) { return {l, l, l, 1.0f}; }
    static constexpr Rgba from_luminance_alpha(float l, float a) { return {l * a, l * a, l * a, a}; }
    static constexpr Rgba from_black_alpha(float a) { return {0, 0, 0, a}; }
    static constexpr Rgba from_white_alpha(float a) { return {a, a, a, a}; }

    constexpr bool is_additive() const { return a == 0.0f; }
    constexpr Rgba additive() const { return {r, g, b, 0.0f}; }
    constexpr Rgba multiply(float f) const { return {r * f, g * f, b * f, a * f}; }
    // Unmultiplied components; an additive colour gives its RGB unchanged.
    std::array<float, 4> to_rgba_unmultiplied() const;
    Rgba to_opaque() const;
    float intensity() const { return 0.3f * r + 0.59f * g + 0.11f * b; }

    constexpr Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Rgba operator*(float f) const { return multiply(f); }
    constexpr Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Rgba&) const = default;
};

Rgba to_rgba(Color32 c);
Color32 to_color32(const Rgba& c);

// Hue, saturation, value and alpha, each 0..1, over linear unmultiplied RGB.
// A negative alpha marks an additive colour (its light is h, s, v); alpha 0
// is fully transparent, so a picker keeps the hue of a colour faded out.
struct Hsva {
    float h = 0, s = 0, v = 0, a = 0;

    constexpr bool is_additive() const { return a < 0.0f; }
    static Hsva from_rgba(const Rgba& c);
    static Hsva from_color32(Color32 c) { return from_rgba(gui::to_rgba(c)); }
    Rgba to_rgba() const;
    Color32 to_color32() const { return gui::to_color32(to_rgba()); }
    constexpr bool operator==(const Hsva&) const = default;
};

// Plain HSV <-> RGB on 0..1 values.
std::array<float, 3> hsv_from_rgb(float r, float g, float b);
std::array<float, 3> rgb_from_hsv(float h, float s, float v);

}  // namespace velko::gui
