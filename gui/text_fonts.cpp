/*
 * Turns font definitions into laid-out text and a glyph texture. set_definitions parses the faces
 * and builds the families; begin_pass then opens a pass, the layout calls answer from the galley
 * caches or run layout_galley on a miss, and take_atlas_delta hands over the texels that changed.
 * Glyphs are rasterized on first use into one shared atlas. A galley carries the atlas's extent
 * and generation, so after the atlas starts over, older galleys are recognised as outdated and
 * refresh lays them out again. Growing the atlas keeps the generation and the position of each
 * glyph.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/font_embedded.hpp"
#include "gui/font_system.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- definitions

FontDefinitions FontDefinitions::builtin() {
    FontDefinitions d;
    d.set_font(std::string(kFontNotoSansJp), FontData::from_static(embedded_noto_sans_jp()));
    d.set_font(std::string(kFontNotoSansMonoJp), FontData::from_static(embedded_noto_sans_mono_jp()));
    d.set_font(std::string(kFontSymbols), FontData::from_static(embedded_symbol_font()));
    // Lowest appends, so the order in this list is the order in which faces are searched for a
    // character. Monospace tries its own face first and falls back to the proportional one before
    // the symbols.
    for (auto n : {kFontNotoSansJp, kFontSymbols})
        d.insert_into_family(FontFamily::proportional(), n, FontInsert::Lowest);
    for (auto n : {kFontNotoSansMonoJp, kFontNotoSansJp, kFontSymbols})
        d.insert_into_family(FontFamily::monospace(), n, FontInsert::Lowest);
    return d;
}

// Names stay unique: setting a known name replaces its data and keeps its place in the list, while
// the families, which refer to fonts by name, need no change.
void FontDefinitions::set_font(std::string name, FontData data) {
    for (auto& [n, d] : font_data) {
        if (n == name) {
            d = std::move(data);
            return;
        }
    }
    font_data.emplace_back(std::move(name), std::move(data));
}

void FontDefinitions::insert_into_family(const FontFamily& family, std::string_view name, FontInsert where) {
    auto it = std::find_if(families.begin(), families.end(), [&](auto& f) { return f.first == family; });
    if (it == families.end()) {
        families.emplace_back(family, std::vector<std::string>{});
        // emplace_back may invalidate iterators, so the new last element is looked up afresh.
        it = families.end() - 1;
    }
    auto& list = it->second;
    // A name already in the family keeps its position, even when Highest is asked for.
    if (std::find(list.begin(), list.end(), name) != list.end()) return;
    if (where == FontInsert::Highest)
        list.insert(list.begin(), std::string(name));
    else
        list.emplace_back(name);
}

// Gives null for a family that was never defined. The pointer goes into the stored list, so it
// should not be kept across changes to the definitions.
const std::vector<std::string>* FontDefinitions::family(const FontFamily& f) const {
    for (auto& [fam, list] : families)
        if (fam == f) return &list;
    return nullptr;
}

const FontData* FontDefinitions::font(std::string_view name) const {
    for (auto& [n, d] : font_data)
        if (n == name) return &d;
    return nullptr;
}

// ---------------------------------------------------------------- atlas

namespace {
constexpr std::size_t kPad = 1;  // empty texels around each glyph, against filtering bleed
constexpr std::size_t kWhiteSide = 2;
}  // namespace

// Starts the atlas over with empty texels. The generation goes up, which makes is_current fail for
// galleys laid out before, as their texel positions no longer hold. The extent object itself stays
// the same one, so its holders see the new size.
void GlyphAtlas::reset(std::array<std::size_t, 2> size, std::size_t max_side) {
    size_ = size;
    max_side_ = std::max({max_side, size[0], size[1]});
    extent_->width = std::uint32_t(size[0]);
    extent_->height = std::uint32_t(size[1]);
    extent_->generation.fetch_add(1, std::memory_order_relaxed);
    coverage_.assign(size[0] * size[1], 0);
    // The white texel block at (0, 0) that plain shapes sample.
    for (std::size_t y = 0; y < kWhiteSide; ++y)
        for (std::size_t x = 0; x < kWhiteSide; ++x) coverage_[y * size[0] + x] = 255;
    // The first shelf begins beside the white block, and its height starts at the block's, so the
    // next shelf cannot overlap it.
    cursor_x_ = kWhiteSide + kPad;
    cursor_y_ = 0;
    shelf_h_ = kWhiteSide;
    whole_pending_ = true;
    full_ = false;
    dirty_x0_ = dirty_y0_ = dirty_x1_ = dirty_y1_ = 0;
}

// Tests the same placement that add makes: on the current shelf if the width allows, otherwise on
// a new shelf below. With a height of 128, a cursor at y 100 and a shelf 20 high, a glyph 10 high
// on a new shelf needs 100 + 20 + 1 + 10 + 1 = 132 and does not fit.
bool GlyphAtlas::fits(std::size_t w, std::size_t h) const {
    if (cursor_x_ + w + kPad <= size_[0]) return cursor_y_ + h + kPad <= size_[1];
    return w + kPad <= size_[0] && cursor_y_ + shelf_h_ + kPad + h + kPad <= size_[1];
}

// Doubles one side, up to max_side_. Height is preferred unless the glyph is too wide for the
// atlas, and the other side is taken once the preferred one is at its limit. False means that both
// sides are at the limit.
bool GlyphAtlas::grow(bool wider) {
    std::array<std::size_t, 2> n = size_;
    const bool taller = !wider && n[1] < max_side_;
    if (taller)
        n[1] = std::min(n[1] * 2, max_side_);
    else if (n[0] < max_side_)
        n[0] = std::min(n[0] * 2, max_side_);
    else if (n[1] < max_side_)
        n[1] = std::min(n[1] * 2, max_side_);
    else
        return false;
    if (n[0] == size_[0]) {
        // With the width unchanged, rows keep their offsets and new ones are added at the end. A
        // new width moves them: row 5 of a 1024 wide atlas starts at 5120, and at 10240 after
        // doubling, so the other branch copies row by row.
        coverage_.resize(n[0] * n[1], 0);
    } else {
        std::vector<std::uint8_t> c(n[0] * n[1], 0);
        for (std::size_t y = 0; y < size_[1]; ++y) std::memcpy(&c[y * n[0]], &coverage_[y * size_[0]], size_[0]);
        coverage_.swap(c);
    }
    size_ = n;
    // The generation is left alone, because glyphs keep their texel positions. Whatever divides
    // positions by the atlas size has to read the size from the extent again.
    extent_->width = std::uint32_t(n[0]);
    extent_->height = std::uint32_t(n[1]);
    // A texture of another size cannot be patched: the renderer re-creates it.
    whole_pending_ = true;
    return true;
}

// Places a bitmap on shelves filled from left to right. In a fresh atlas, a glyph 10 wide and 12
// high goes to (3, 0), the cursor moves to x 14, and the next shelf starts at y 13.
bool GlyphAtlas::add(const GlyphBitmap& bm, AtlasGlyph& out) {
    const std::size_t w = std::size_t(bm.width), h = std::size_t(bm.height);
    // Such a glyph fits at no size, so full_ stays unset: starting the atlas over would not help.
    if (w + kPad > max_side_ || h + kPad > max_side_) return false;
    while (!fits(w, h)) {
        if (!grow(w + kPad > size_[0])) {
            // begin_pass reads this flag and starts the atlas over. Doing so here would overwrite
            // texels that galleys of the running pass still use.
            full_ = true;
            return false;
        }
    }
    if (cursor_x_ + w + kPad > size_[0]) {
        cursor_x_ = 0;
        cursor_y_ += shelf_h_ + kPad;
        // The new shelf's height is set by its own glyphs, not by those of the shelf above.
        shelf_h_ = 0;
    }
    const std::size_t x = cursor_x_, y = cursor_y_;
    for (std::size_t r = 0; r < h; ++r) std::memcpy(&coverage_[(y + r) * size_[0] + x], &bm.coverage[r * w], w);
    cursor_x_ += w + kPad;
    shelf_h_ = std::max(shelf_h_, h);
    out.x = std::uint16_t(x);
    out.y = std::uint16_t(y);
    out.w = std::uint16_t(w);
    out.h = std::uint16_t(h);
    out.offset_x = std::int16_t(bm.offset_x);
    out.offset_y = std::int16_t(bm.offset_y);
    // An empty rectangle is recognised by x alone, so all four sides are set here; otherwise the
    // rectangle grows to the bounding box of the additions since the last take_delta.
    if (dirty_x0_ >= dirty_x1_) {
        dirty_x0_ = x, dirty_y0_ = y, dirty_x1_ = x + w, dirty_y1_ = y + h;
    } else {
        dirty_x0_ = std::min(dirty_x0_, x), dirty_y0_ = std::min(dirty_y0_, y);
        dirty_x1_ = std::max(dirty_x1_, x + w), dirty_y1_ = std::max(dirty_y1_, y + h);
    }
    return true;
}

ColorImage GlyphAtlas::region(std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1) const {
    ColorImage img;
    img.size = {x1 - x0, y1 - y0};
    img.pixels.resize(img.size[0] * img.size[1]);
    Color32* p = img.pixels.data();
    for (std::size_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = &coverage_[y * size_[0]];
        for (std::size_t x = x0; x < x1; ++x) {
            const std::uint8_t a = row[x];
            *p++ = Color32(a, a, a, a);  // premultiplied white
        }
    }
    return img;
}

// Returns what changed since the last call, and nothing if no glyph was added. A pending whole
// image already contains the changed rectangle, so that is dropped with it.
std::optional<ImageDelta> GlyphAtlas::take_delta() {
    if (whole_pending_) {
        whole_pending_ = false;
        dirty_x0_ = dirty_x1_ = 0;
        return ImageDelta::full(image(), TextureOptions::linear());
    }
    if (dirty_x0_ >= dirty_x1_) return std::nullopt;
    ImageDelta d = ImageDelta::partial({dirty_x0_, dirty_y0_}, region(dirty_x0_, dirty_y0_, dirty_x1_, dirty_y1_),
                                       TextureOptions::linear());
    dirty_x0_ = dirty_x1_ = 0;
    return d;
}

ColorImage GlyphAtlas::image() const { return region(0, 0, size_[0], size_[1]); }

// ---------------------------------------------------------------- font system

namespace {

// Packs 12 bits of face, 20 bits of glyph and the size in sixteenths of a pixel into one key.
// Sizes that round alike share a bitmap: 16.0 and 16.02 both give 256. The clamp keeps the size
// within its 32 bits.
std::uint64_t glyph_key(int face, std::uint32_t glyph, float pixel_size) {
    const std::uint64_t size_q = std::uint64_t(std::lround(std::clamp(pixel_size, 0.0f, 4000.0f) * 16.0f));
    return std::uint64_t(face & 0xFFF) << 52 | std::uint64_t(glyph & 0xFFFFF) << 32 | size_q;
}

// Texel positions are 16-bit; a bigger atlas is never needed.
std::size_t atlas_max_side(std::size_t max_texture_side) {
    return std::clamp<std::size_t>(max_texture_side, 64, 16384);
}

// Small at first: a few shelves of interface text.
std::array<std::size_t, 2> atlas_start_size(std::size_t max_side) {
    return {std::min<std::size_t>(max_side, 1024), std::min<std::size_t>(max_side, 128)};
}

}  // namespace

FamilyEntry& Fonts::Impl::family(const FontFamily& f) {
    for (auto& fam : families)
        if (fam.family == f) return fam;
    // Unknown named families draw with the proportional fonts.
    for (auto& fam : families)
        if (fam.family.kind == FontFamily::Kind::Proportional) return fam;
    families.push_back(FamilyEntry{FontFamily::proportional(), {}, {}, {}});
    return families.back();
}

// Finds the first face of the family that has the character; glyph 0 means it is missing. The
// answer is cached even when it is the replacement, so the faces are searched once per character.
// The face stays negative if the family has no replacement either, and callers must check for
// that.
ResolvedChar Fonts::Impl::resolve(FamilyEntry& fam, char32_t c) {
    auto it = fam.chars.find(c);
    if (it != fam.chars.end()) return it->second;
    ResolvedChar r;
    for (int f : fam.faces) {
        const std::uint32_t g = faces[std::size_t(f)].face->glyph_index(c);
        if (g != 0) {
            r = {f, g};
            break;
        }
    }
    if (r.face < 0) r = fam.replacement;
    fam.chars.emplace(c, r);
    return r;
}

ScaledFace Fonts::Impl::scaled(int face, float size_points, float ppp) const {
    const FaceEntry& fe = faces[std::size_t(face)];
    ScaledFace s;
    s.pixel_size = std::max(size_points * fe.tweak.scale * ppp, 0.0f);
    s.scale = fe.face->scale_for_em(s.pixel_size);
    // Font units times scale give pixels, and dividing by ppp gives points.
    s.ascent = float(fe.face->ascent()) * s.scale / ppp;
    const float row_px = float(fe.face->ascent() - fe.face->descent() + fe.face->line_gap()) * s.scale;
    // Rows are rounded up to whole pixels before going back to points: 37.3 pixels at 2 pixels per
    // point become 38, which is 19 points.
    s.row_height = std::ceil(row_px) / ppp;
    s.y_offset = size_points * fe.tweak.y_offset_factor + fe.tweak.y_offset;
    return s;
}

// Gives the glyph's place in the atlas, rasterizing it on first use. Null means there is nothing
// to draw: a glyph without pixels, such as a space, or one the atlas could not take. The first
// kind is cached, the second is tried again on the next call. The pointer leads into the glyph
// cache, which restart empties, so it must not be kept across passes.
const AtlasGlyph* Fonts::Impl::glyph(int face, std::uint32_t glyph, float pixel_size) {
    const std::uint64_t key = glyph_key(face, glyph, pixel_size);
    const AtlasGlyph* found = glyphs.find(key);
    if (!found) {
        AtlasGlyph ag;
        const FontFace& f = *faces[std::size_t(face)].face;
        GlyphBitmap bm = f.rasterize(glyph, f.scale_for_em(pixel_size));
        if (bm.width > 0 && !atlas.add(bm, ag)) {
            // Full at the largest size: drawn blank for now; the atlas starts over at the next pass.
            return nullptr;
        }
        found = glyphs.try_emplace(key, ag).first;
    }
    return found->w > 0 ? found : nullptr;
}

// Everything cleared here depends on the old atlas: glyph entries and galleys hold texel
// positions, and the two order lists hold pointers to entries of simple_galleys, which would
// dangle if they outlived it.
void Fonts::Impl::restart(std::array<std::size_t, 2> atlas_size, std::size_t max_side) {
    atlas.reset(atlas_size, max_side);
    glyphs.clear();
    galleys.clear();
    simple_galleys.clear();
    simple_order.clear();
    simple_order_last.clear();
    galleys_used = simple_used = 0;
}

Fonts::Fonts(FontDefinitions definitions, float pixels_per_point, std::size_t max_texture_side)
    : impl_(std::make_unique<Impl>()),
      pixels_per_point_(pixels_per_point > 0.0f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f),
      max_texture_side_(max_texture_side) {
    set_definitions(std::move(definitions));
}

Fonts::~Fonts() = default;

// Replaces all fonts. A face that fails to parse is reported in load_errors_ and skipped, so the
// rest still load. Families are rebuilt too, which drops their resolved characters; those store
// face indices that are no longer valid.
void Fonts::set_definitions(FontDefinitions definitions) {
    definitions_ = std::move(definitions);
    load_errors_.clear();
    Impl& im = *impl_;
    im.faces.clear();
    im.families.clear();
    std::unordered_map<std::string, int> by_name;
    for (auto& [name, data] : definitions_.font_data) {
        auto parsed = FontFace::parse(data.bytes, data.index);
        if (!parsed) {
            load_errors_.push_back(name + ": " + parsed.error());
            continue;
        }
        // Skipped faces make this index differ from the position in font_data, so families have to
        // go through the map.
        by_name[name] = int(im.faces.size());
        im.faces.push_back({name, parsed.value(), data.tweak});
    }
    for (auto& [fam, names] : definitions_.families) {
        FamilyEntry e{fam, {}, {}, {}};
        for (auto& n : names) {
            auto it = by_name.find(n);
            // Names without a loaded face are left out, and a family may end up with no faces at
            // all.
            if (it != by_name.end()) e.faces.push_back(it->second);
        }
        im.families.push_back(std::move(e));
    }
    for (auto& fam : im.families) {
        // U+FFFD is looked for in all faces before the question mark in any, and the first match
        // is kept.
        for (char32_t c : {U'\uFFFD', U'?'}) {
            for (int f : fam.faces) {
                const std::uint32_t g = im.faces[std::size_t(f)].face->glyph_index(c);
                if (g != 0 && fam.replacement.face < 0) fam.replacement = {f, g};
            }
        }
    }
    im.restart(atlas_start_size(atlas_max_side(max_texture_side_)), atlas_max_side(max_texture_side_));
}

// Must run before the layouts of a pass. It is the point where the atlas may start over, which
// happens when the scale or texture limit changes or the atlas has filled up.
void Fonts::begin_pass(float pixels_per_point, std::size_t max_texture_side) {
    Impl& im = *impl_;
    // The negated comparison also catches NaN. A scale that cannot be used leaves the previous one
    // in place.
    if (!(pixels_per_point > 0.0f) || !std::isfinite(pixels_per_point)) pixels_per_point = pixels_per_point_;
    if (pixels_per_point != pixels_per_point_ || max_texture_side != max_texture_side_ || im.atlas.full()) {
        pixels_per_point_ = pixels_per_point;
        max_texture_side_ = max_texture_side;
        im.restart(atlas_start_size(atlas_max_side(max_texture_side_)), atlas_max_side(max_texture_side_));
        for (auto& fam : im.families) fam.chars.clear();
    }
    ++im.pass;
    // In pass 8, entries last used in pass 7 stay and those from pass 6 go. When the used count
    // equals the cache size, every entry was used and the scan is skipped.
    const std::uint64_t pass = im.pass;
    // Text not laid out in the pass that ended goes.
    if (im.galleys_used != im.galleys.size())
        im.galleys.erase_if([pass](std::uint64_t, const Impl::CachedGalley& c) { return c.last_pass + 1 < pass; });
    if (im.simple_used != im.simple_galleys.size())
        im.simple_galleys.erase_if(
            [pass](std::uint64_t, const Impl::CachedSimple& c) { return c.cached.last_pass + 1 < pass; });
    im.galleys_used = im.simple_used = 0;
    // The order of the pass that ended becomes the guess for this one. Its pointers survive the
    // erasing above, because the entries in it were used in that pass.
    std::swap(im.simple_order, im.simple_order_last);
    im.simple_order.clear();
}

namespace {
// Makes the same job at two scales give two keys. memcpy reads the float's bits, as a pointer cast
// would break the aliasing rules.
std::uint64_t mix_ppp(std::uint64_t h, float ppp) {
    std::uint32_t bits;
    std::memcpy(&bits, &ppp, 4);
    return (h ^ bits) * 0x9E3779B97F4A7C15ull;
}
}  // namespace

std::shared_ptr<const Galley> Fonts::layout_job(const LayoutJob& job) {
    Impl& im = *impl_;
    const std::uint64_t h = mix_ppp(job.hash(), pixels_per_point_);
    // The hash only finds a candidate; comparing the whole job keeps a collision from returning
    // another text's galley. The job is copied only on a miss, in the call below.
    if (Impl::CachedGalley* c = im.galleys.find(h); c && *c->galley->job == job) {
        im.touch(c->last_pass, im.galleys_used);
        return c->galley;
    }
    return layout_job(LayoutJob(job));
}

std::shared_ptr<const Galley> Fonts::layout_job(LayoutJob&& job) {
    Impl& im = *impl_;
    // The hash is taken before the job is moved into the shared copy below, which leaves it
    // unspecified.
    const std::uint64_t h = mix_ppp(job.hash(), pixels_per_point_);
    if (Impl::CachedGalley* c = im.galleys.find(h); c && *c->galley->job == job) {
        im.touch(c->last_pass, im.galleys_used);
        return c->galley;
    }
    auto galley = layout_galley(im, std::make_shared<const LayoutJob>(std::move(job)), pixels_per_point_);
    // A colliding entry is replaced in place, so it counts as used once; a new
    // one starts as not yet used.
    Impl::CachedGalley& c = *im.galleys.try_emplace(h, Impl::CachedGalley{nullptr, im.pass - 1}).first;
    c.galley = galley;
    im.touch(c.last_pass, im.galleys_used);
    return galley;
}

// Relies on an interface asking for mostly the same texts in the same order each pass. The nth
// call is first compared with the nth entry of the last pass, which saves hashing on a match;
// otherwise the hash look-up follows, and then a full layout. A hit here does not touch the entry
// in galleys, so that one may be dropped while this cache keeps the galley alive.
std::shared_ptr<const Galley> Fonts::layout_simple(std::string_view text, const SimpleLayoutJob& job) {
    Impl& im = *impl_;
    const std::size_t at = im.simple_order.size();
    Impl::CachedSimple* c = at < im.simple_order_last.size() ? im.simple_order_last[at] : nullptr;
    if (!c || !c->holds(text, job)) {
        const std::uint64_t h = job.hash(text);
        c = im.simple_galleys.find(h);
        if (!c || !c->holds(text, job)) {
            auto galley = layout_job(job.to_job(text));
            // A colliding entry is replaced in place (see layout_job).
            c = im.simple_galleys.try_emplace(h, Impl::CachedSimple{{}, {}, {nullptr, im.pass - 1}}).first;
            c->text = text;
            c->job = job;
            c->cached.galley = std::move(galley);
        }
    }
    im.touch(c->cached.last_pass, im.simple_used);
    // Past the limit the list stops growing, so the position stays at the limit and later calls go
    // straight to the hash look-up.
    if (at < Impl::kMaxSimpleOrder) im.simple_order.push_back(c);
    im.prefetch_simple(at + 1);
    return c->cached.galley;
}

std::shared_ptr<const Galley> Fonts::layout(std::string text, FontId font, Color32 color, float wrap_width) {
    return layout_job(LayoutJob::simple(std::move(text), std::move(font), color, wrap_width));
}

std::shared_ptr<const Galley> Fonts::layout_no_wrap(std::string text, FontId font, Color32 color) {
    return layout_job(LayoutJob::simple_singleline(std::move(text), std::move(font), color));
}

// Comparing the extent as well as the generation tells apart galleys from another Fonts, whose
// generation could be equal by chance.
bool Fonts::is_current(const Galley& galley) const {
    const auto& extent = impl_->atlas.extent();
    return galley.atlas == extent && galley.atlas_generation == impl_->atlas.generation();
}

void Fonts::refresh(std::shared_ptr<const Galley>& galley) {
    // Without its job a galley cannot be laid out again and stays as it is.
    if (!galley || !galley->job || is_current(*galley)) return;
    galley = layout_job(*galley->job);
}

void Fonts::refresh_text(Shape& shape) {
    if (auto* t = std::get_if<TextShape>(&shape.v)) {
        refresh(t->galley);
    } else if (auto* l = std::get_if<ShapeList>(&shape.v)) {
        for (Shape& s : l->shapes) refresh_text(s);
    }
}

void Fonts::refresh_texts(std::span<ClippedShape> shapes) {
    // The atlas starts over only between passes: one look-up serves them all.
    const AtlasExtent* extent = impl_->atlas.extent().get();
    const std::uint64_t generation = impl_->atlas.generation();
    for (ClippedShape& c : shapes) {
        if (auto* t = std::get_if<TextShape>(&c.shape.v)) {
            const Galley* g = t->galley.get();
            // Plain texts are checked against the values read above; lists go through
            // refresh_text, which descends into nested ones.
            if (g && (g->atlas.get() != extent || g->atlas_generation != generation)) refresh(t->galley);
        } else if (std::holds_alternative<ShapeList>(c.shape.v)) {
            refresh_text(c.shape);
        }
    }
}

float Fonts::row_height(const FontId& font) {
    FamilyEntry& fam = impl_->family(font.family);
    // A family without faces still needs a usable line height, so the font size stands in.
    // Otherwise the first face alone decides, whichever faces its characters come from.
    if (fam.faces.empty()) return font.size;
    return impl_->scaled(fam.faces.front(), font.size, pixels_per_point_).row_height;
}

// Measures the replacement glyph when the family lacks the character, and gives 0 only when there
// is no replacement either. The width is in points.
float Fonts::glyph_width(const FontId& font, char32_t c) {
    FamilyEntry& fam = impl_->family(font.family);
    const ResolvedChar r = impl_->resolve(fam, c);
    if (r.face < 0) return 0.0f;
    const ScaledFace s = impl_->scaled(r.face, font.size, pixels_per_point_);
    return float(impl_->faces[std::size_t(r.face)].face->advance_width(r.glyph)) * s.scale / pixels_per_point_;
}

// Asks the faces directly, since resolve would answer with the replacement for a missing
// character.
bool Fonts::has_glyph(const FontFamily& family, char32_t c) {
    FamilyEntry& fam = impl_->family(family);
    for (int f : fam.faces)
        if (impl_->faces[std::size_t(f)].face->has_glyph(c)) return true;
    return false;
}

std::optional<ImageDelta> Fonts::take_atlas_delta() { return impl_->atlas.take_delta(); }
std::array<std::size_t, 2> Fonts::atlas_size() const { return impl_->atlas.size(); }
ColorImage Fonts::atlas_image() const { return impl_->atlas.image(); }
std::size_t Fonts::rasterized_glyph_count() const { return impl_->glyphs.size(); }
std::size_t Fonts::cached_galley_count() const { return impl_->galleys.size(); }

}  // namespace velko::gui
