#include "gui/font_face.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

namespace velko::gui {

namespace {

std::string ft_text(FT_Error e) {
    const char* s = FT_Error_String(e);
    return s ? std::string(s) : "FreeType error " + std::to_string(int(e));
}

constexpr std::int32_t kAdvanceUnknown = std::numeric_limits<std::int32_t>::min();

}  // namespace

FontBytes FontBytes::from_vector(std::vector<std::uint8_t> v) {
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(v));
    return {std::span<const std::uint8_t>(owned->data(), owned->size()), owned};
}

// One FreeType library per face: faces never share FreeType state, and the
// mutex serialises the calls on this face (its glyph slot is shared).
struct FontFace::Impl {
    FontBytes bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::uint32_t units_per_em = 0;
    std::unique_ptr<std::atomic<std::int32_t>[]> advances;  // font units, filled on first use
    mutable std::mutex m;

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

Decoded<std::shared_ptr<const FontFace>> FontFace::parse(FontBytes bytes, std::uint32_t index) {
    using R = Decoded<std::shared_ptr<const FontFace>>;
    if (bytes.bytes.size() > 0x7FFFFFFF) return R::failure("font file too large");
    if (bytes.bytes.empty()) return R::failure("font file is empty");
    // FreeType reads the bits above 16 as a variation instance, not as a face.
    if (index > 0xFFFF) return R::failure("font file has no face " + std::to_string(index));

    std::shared_ptr<FontFace> face(new FontFace());
    Impl& im = *face->impl_;
    im.bytes = std::move(bytes);
    if (FT_Error e = FT_Init_FreeType(&im.library)) return R::failure("font library: " + ft_text(e));
    if (FT_Error e = FT_New_Memory_Face(im.library, im.bytes.bytes.data(), FT_Long(im.bytes.bytes.size()),
                                        FT_Long(index), &im.face)) {
        im.face = nullptr;
        return R::failure("font could not be read: " + ft_text(e));
    }
    FT_Face f = im.face;
    if (!FT_IS_SCALABLE(f)) return R::failure("font has no outlines");
    if (f->num_glyphs <= 0) return R::failure("font has no glyphs");
    if (f->units_per_EM == 0) return R::failure("font has no units per em");
    // Symbol fonts have no Unicode map; their own codes are used as they are.
    if (!f->charmap && FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL) != 0)
        return R::failure("font has no Unicode character map");
    const int line_height = f->height;
    face->ascent_ = f->ascender;
    face->descent_ = f->descender;
    face->line_gap_ = std::max(0, line_height - (f->ascender - f->descender));
    if (face->ascent_ - face->descent_ <= 0) return R::failure("font has no usable vertical metrics");
    face->num_glyphs_ = std::uint32_t(f->num_glyphs);
    im.units_per_em = f->units_per_EM;
    im.advances = std::make_unique<std::atomic<std::int32_t>[]>(face->num_glyphs_);
    for (std::uint32_t g = 0; g < face->num_glyphs_; ++g)
        im.advances[g].store(kAdvanceUnknown, std::memory_order_relaxed);
    return R(std::shared_ptr<const FontFace>(std::move(face)));
}

std::uint32_t FontFace::glyph_index(char32_t c) const {
    std::lock_guard lock(impl_->m);
    return FT_Get_Char_Index(impl_->face, FT_ULong(c));
}

float FontFace::scale_for_pixel_height(float pixels) const { return pixels / float(ascent_ - descent_); }

float FontFace::scale_for_em(float pixels) const { return pixels / float(impl_->units_per_em); }

int FontFace::advance_width(std::uint32_t glyph) const {
    if (glyph >= num_glyphs_) return 0;
    std::atomic<std::int32_t>& slot = impl_->advances[glyph];
    std::int32_t adv = slot.load(std::memory_order_relaxed);
    if (adv != kAdvanceUnknown) return adv;
    FT_Fixed a = 0;
    {
        std::lock_guard lock(impl_->m);
        if (FT_Get_Advance(impl_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP, &a) != 0) a = 0;
    }
    // Font units: a hostile font's value can be anything a 16.16 number holds.
    adv = std::int32_t(std::clamp<FT_Fixed>(a, 0, 0xFFFF));
    slot.store(adv, std::memory_order_relaxed);
    return adv;
}

GlyphBitmap FontFace::rasterize(std::uint32_t glyph, float scale, int max_side) const {
    GlyphBitmap out;
    if (glyph >= num_glyphs_ || !(scale > 0.0f) || !std::isfinite(scale) || max_side <= 0) return out;
    // Font units to 26.6 pixels as a 16.16 factor; FreeType keeps the product in 32 bits.
    const double factor = double(scale) * 64.0 * 65536.0;
    if (!(factor >= 1.0) || factor > double(1 << 30)) return out;
    std::lock_guard lock(impl_->m);
    FT_Face f = impl_->face;
    // Unscaled and unhinted: the outline exactly as drawn, at any fractional size.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) != 0) return out;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return out;
    FT_Outline& outline = slot->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);  // font units
    const double s = double(scale);
    const double x0 = std::floor(double(box.xMin) * s), x1 = std::ceil(double(box.xMax) * s);
    const double y0 = std::floor(double(box.yMin) * s), y1 = std::ceil(double(box.yMax) * s);  // y up
    const double w = x1 - x0, h = y1 - y0;
    if (!(w > 0.0) || !(h > 0.0) || w > max_side || h > max_side) return out;
    // FreeType's 26.6 coordinates are 32 bits on the target: a box placed far
    // from the origin would not fit them.
    constexpr double kMaxPixel = double(1 << 24);
    if (std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) > kMaxPixel) return out;
    const FT_Fixed k = FT_Fixed(std::lround(factor));
    const FT_Matrix m{k, 0, 0, k};
    FT_Outline_Transform(&outline, &m);
    FT_Outline_Translate(&outline, FT_Pos(-x0 * 64.0), FT_Pos(-y0 * 64.0));
    out.width = int(w);
    out.height = int(h);
    out.offset_x = int(x0);
    out.offset_y = -int(y1);
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    FT_Bitmap bitmap{};
    bitmap.rows = unsigned(out.height);
    bitmap.width = unsigned(out.width);
    bitmap.pitch = out.width;  // top row first
    bitmap.buffer = out.coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(impl_->library, &outline, &bitmap) != 0) return GlyphBitmap{};
    return out;
}

}  // namespace velko::gui
