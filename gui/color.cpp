/*
 * Converts colours between sRGB bytes, linear floats and HSV, and does the byte arithmetic for
 * fading, tinting and blending. Bytes enter linear light through a lookup table and return through
 * rounding helpers that clamp out-of-range values and turn NaN into 0. RGB is kept premultiplied,
 * so routines that need the plain colour divide by alpha and treat alpha 0 apart. An additive
 * colour, with light but alpha 0, has alpha -1 in HSV form and gets 0 again on the way back.
 */
#include "gui/color.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

struct GammaTable {
    float v[256];
    GammaTable() {
        for (int i = 0; i < 256; ++i) v[i] = linear_from_gamma(float(i) / 255.0f);
    }
};

// Built on the first call, so code running during static initialization elsewhere can already
// convert bytes; the language makes that first call thread-safe.
const GammaTable& gamma_table() {
    static const GammaTable t;
    return t;
}

std::uint8_t round_u8(float v) {
    if (!(v > 0.0f)) return 0;  // negative and NaN
    // Caught before the cast, since converting a float beyond the byte range is undefined;
    // anything below 255 still truncates to at most 255 after adding 0.5.
    if (v >= 255.0f) return 255;
    return std::uint8_t(v + 0.5f);
}

}  // namespace

float linear_from_gamma(float s) {
    if (s <= 0.04045f) return s / 12.92f;
    return std::pow((s + 0.055f) / 1.055f, 2.4f);
}

float gamma_from_linear(float l) {
    if (l <= 0.0031308f) return l * 12.92f;
    return 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}

float linear_f32_from_gamma_u8(std::uint8_t s) { return gamma_table().v[s]; }
float linear_f32_from_linear_u8(std::uint8_t a) { return float(a) / 255.0f; }

std::uint8_t gamma_u8_from_linear_f32(float l) {
    if (!(l > 0.0f)) return 0;
    if (l >= 1.0f) return 255;
    return round_u8(255.0f * gamma_from_linear(l));
}

std::uint8_t linear_u8_from_linear_f32(float a) { return round_u8(a * 255.0f); }

// Stored RGB may exceed alpha, because alpha scales light while the bytes are gamma-encoded: (255,
// 0, 0, 128) gives red 188 with alpha 128. Alpha 0 drops the colour, so no additive colour can
// arise here.
Color32 Color32::from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (a == 255) return {r, g, b, 255};
    if (a == 0) return CLEAR;
    const float af = linear_f32_from_linear_u8(a);
    return {gamma_u8_from_linear_f32(linear_f32_from_gamma_u8(r) * af),
            gamma_u8_from_linear_f32(linear_f32_from_gamma_u8(g) * af),
            gamma_u8_from_linear_f32(linear_f32_from_gamma_u8(b) * af), a};
}

Color32 Color32::from_white_alpha(std::uint8_t a) {
    return to_color32(Rgba::from_white_alpha(linear_f32_from_linear_u8(a)));
}

std::array<std::uint8_t, 4> Color32::to_srgba_unmultiplied() const {
    // Alpha 0 can't be divided by, so additive bytes pass through as they are. Elsewhere the
    // division may overshoot 1 through rounding, which the byte conversion clamps: red 188 at
    // alpha 128 returns to 255.
    if (a == 255 || a == 0) return {r, g, b, a};
    const float af = linear_f32_from_linear_u8(a);
    auto un = [af](std::uint8_t c) { return gamma_u8_from_linear_f32(linear_f32_from_gamma_u8(c) / af); };
    return {un(r), un(g), un(b), a};
}

Color32 Color32::to_opaque() const { return to_color32(to_rgba(*this).to_opaque()); }

Color32 Color32::gamma_multiply(float factor) const {
    if (!(factor >= 0.0f)) factor = 0.0f;  // NaN too
    // A factor above 1 leaves the colour unchanged here, whereas linear_multiply brightens until
    // the bytes saturate. At 0.5 opaque white becomes 128 in all four bytes; linear_multiply gives
    // RGB 188 and alpha 128.
    if (factor >= 1.0f) return *this;
    return {round_u8(r * factor), round_u8(g * factor), round_u8(b * factor), round_u8(a * factor)};
}

Color32 Color32::linear_multiply(float factor) const {
    if (!(factor >= 0.0f)) factor = 0.0f;
    return to_color32(to_rgba(*this).multiply(factor));
}

Color32 Color32::multiply_opacity_u8(std::uint8_t opacity) const {
    if (opacity == 255) return *this;
    auto m = [opacity](std::uint8_t c) { return std::uint8_t((unsigned(c) * opacity + 127) / 255); };
    return {m(r), m(g), m(b), m(a)};
}

Color32 Color32::tint(Color32 o) const {
    auto m = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((unsigned(x) * y + 127) / 255); };
    return {m(r, o.r), m(g, o.g), m(b, o.b), m(a, o.a)};
}

Color32 Color32::lerp_to_gamma(Color32 o, float t) const {
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    auto l = [t](std::uint8_t x, std::uint8_t y) { return round_u8(float(x) + (float(y) - float(x)) * t); };
    return {l(r, o.r), l(g, o.g), l(b, o.b), l(a, o.a)};
}

Color32 Color32::blend(Color32 below) const {
    const unsigned inv = 255u - a;
    auto c = [inv](std::uint8_t top, std::uint8_t bot) {
        // With alpha 0 the lower byte is kept whole and the sum is pure addition. The cap matters
        // for translucent colours too: 188 at alpha 128 over white makes 188 + 127 = 315, which
        // would wrap in a byte.
        return std::uint8_t(std::min(255u, unsigned(top) + (unsigned(bot) * inv + 127) / 255));
    };
    return {c(r, below.r), c(g, below.g), c(b, below.b), c(a, below.a)};
}

float Color32::intensity() const { return to_rgba(*this).intensity(); }

Rgba Rgba::from_srgba_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {linear_f32_from_gamma_u8(r), linear_f32_from_gamma_u8(g), linear_f32_from_gamma_u8(b),
            linear_f32_from_linear_u8(a)};
}

Rgba Rgba::from_srgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const float af = linear_f32_from_linear_u8(a);
    return {linear_f32_from_gamma_u8(r) * af, linear_f32_from_gamma_u8(g) * af, linear_f32_from_gamma_u8(b) * af, af};
}

std::array<float, 4> Rgba::to_rgba_unmultiplied() const {
    if (a == 0.0f) return {r, g, b, 0.0f};
    return {r / a, g / a, b / a, a};
}

Rgba Rgba::to_opaque() const {
    if (a == 0.0f) return {r, g, b, 1.0f};  // additive: its light, fully covering
    auto u = to_rgba_unmultiplied();
    return {u[0], u[1], u[2], 1.0f};
}

Rgba to_rgba(Color32 c) { return Rgba::from_srgba_premultiplied(c.r, c.g, c.b, c.a); }

Color32 to_color32(const Rgba& c) {
    return {gamma_u8_from_linear_f32(c.r), gamma_u8_from_linear_f32(c.g), gamma_u8_from_linear_f32(c.b),
            linear_u8_from_linear_f32(c.a)};
}

std::array<float, 3> hsv_from_rgb(float r, float g, float b) {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float range = mx - mn;
    float h = 0.0f;
    if (range > 0.0f) {
        if (mx == r) {
            h = (g - b) / (6.0f * range);
        } else if (mx == g) {
            h = (b - r) / (6.0f * range) + 1.0f / 3.0f;
        } else {
            h = (r - g) / (6.0f * range) + 2.0f / 3.0f;
        }
        // Reds leaning to blue come out negative and wrap: (1, 0, 0.5) gives -1/12, then 11/12.
        h -= std::floor(h);
    }
    const float s = mx > 0.0f ? range / mx : 0.0f;
    return {h, s, mx};
}

std::array<float, 3> rgb_from_hsv(float h, float s, float v) {
    h = h - std::floor(h);
    s = std::clamp(s, 0.0f, 1.0f);
    const float f = h * 6.0f - std::floor(h * 6.0f);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    switch (int(std::floor(h * 6.0f)) % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Hsva Hsva::from_rgba(const Rgba& c) {
    // Alpha 0 has two readings: with light it is additive and gets alpha -1, while all zeros give
    // plain transparent with hue 0.
    if (c.a == 0.0f) {
        if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f) return {};
        const auto hsv = hsv_from_rgb(c.r, c.g, c.b);
        return {hsv[0], hsv[1], hsv[2], -1.0f};
    }
    const auto u = c.to_rgba_unmultiplied();
    const auto hsv = hsv_from_rgb(u[0], u[1], u[2]);
    return {hsv[0], hsv[1], hsv[2], u[3]};
}

Rgba Hsva::to_rgba() const {
    const auto rgb = rgb_from_hsv(h, s, v);
    if (a < 0.0f) return {rgb[0], rgb[1], rgb[2], 0.0f};
    // At alpha 0 this multiplies the RGB to zero, so hue, saturation and value can't be recovered
    // from the result.
    return Rgba::from_rgba_unmultiplied(rgb[0], rgb[1], rgb[2], std::min(a, 1.0f));
}

}  // namespace velko::gui
