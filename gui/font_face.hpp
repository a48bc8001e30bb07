// One parsed font face (TrueType or OpenType with CFF outlines), read and
// rasterised by FreeType, which is made for untrusted font files: fonts come
// from users and plug-ins. What FreeType leaves to its caller is checked here
// (outlines present, a Unicode map, usable metrics, bounded glyph boxes); a
// file that fails is refused with an error.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velko::gui {

// A value or a readable error, for decoders of outside data.
template <class T>
class Decoded {
public:
    Decoded(T value) : ok_(true), value_(std::move(value)) {}
    static Decoded failure(std::string message) {
        Decoded d;
        d.error_ = std::move(message);
        return d;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    T& value() { return value_; }
    const T& value() const { return value_; }
    T* operator->() { return &value_; }
    const std::string& error() const { return error_; }

private:
    Decoded() = default;
    bool ok_ = false;
    T value_{};
    std::string error_;
};

// Font bytes that stay alive as long as any face parsed from them.
struct FontBytes {
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const void> owner;  // empty for static data

    static FontBytes from_static(std::span<const std::uint8_t> b) { return {b, nullptr}; }
    static FontBytes from_vector(std::vector<std::uint8_t> v);
};

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Offset of the bitmap's top-left from the glyph origin on the baseline, in pixels (y down).
    int offset_x = 0;
    int offset_y = 0;
    std::vector<std::uint8_t> coverage;  // width * height
};

class FontFace {
public:
    // Parses face `index` (a TrueType collection holds several). Never crashes on bad bytes.
    static Decoded<std::shared_ptr<const FontFace>> parse(FontBytes bytes, std::uint32_t index = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // 0 when the face has no glyph for the code point.
    std::uint32_t glyph_index(char32_t c) const;
    bool has_glyph(char32_t c) const { return glyph_index(c) != 0; }
    std::uint32_t glyph_count() const { return num_glyphs_; }

    // Scale from font units to pixels so that ascent - descent = `pixels`.
    float scale_for_pixel_height(float pixels) const;
    // Scale from font units to pixels so that one em = `pixels`.
    float scale_for_em(float pixels) const;
    // Font units.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative below the baseline
    int line_gap() const { return line_gap_; }
    int advance_width(std::uint32_t glyph) const;

    // Rasterises a glyph at `scale`; an empty bitmap for blank glyphs, and for
    // glyphs whose data is broken or whose box exceeds `max_side` pixels.
    GlyphBitmap rasterize(std::uint32_t glyph, float scale, int max_side = 512) const;

private:
    struct Impl;
    FontFace();

    std::unique_ptr<Impl> impl_;
    std::uint32_t num_glyphs_ = 0;
    int ascent_ = 0, descent_ = 0, line_gap_ = 0;
};

}  // namespace velko::gui
