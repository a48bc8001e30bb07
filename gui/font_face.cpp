#include "gui/font_face.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

// stb_truetype trusts its input; its asserts would abort on broken CFF data,
// and every read it makes without a bound is checked below before it runs.
#define STBTT_STATIC
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace velko::gui {

namespace {

struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    bool has(std::uint64_t off, std::uint64_t len) const { return off <= n && len <= n - off; }
    std::uint16_t u16(std::size_t o) const { return std::uint16_t(p[o] << 8 | p[o + 1]); }
    std::int16_t i16(std::size_t o) const { return std::int16_t(u16(o)); }
    std::uint32_t u32(std::size_t o) const {
        return std::uint32_t(p[o]) << 24 | std::uint32_t(p[o + 1]) << 16 | std::uint32_t(p[o + 2]) << 8 | p[o + 3];
    }
};

struct Table {
    std::uint32_t off = 0, len = 0;
    bool present = false;
};

constexpr std::uint32_t tag(const char* t) {
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

struct CmapRange {
    std::uint32_t start, end, glyph;
};

}  // namespace

FontBytes FontBytes::from_vector(std::vector<std::uint8_t> v) {
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(v));
    return {std::span<const std::uint8_t>(owned->data(), owned->size()), owned};
}

struct FontFace::Impl {
    FontBytes bytes;
    stbtt_fontinfo info{};
    std::vector<CmapRange> cmap;
    std::vector<bool> bad_glyph;  // TrueType outlines that failed validation
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

namespace {

// Walks one TrueType outline the way stb_truetype will, checking every read.
// state: 0 unknown, 1 being checked, 2 good, 3 bad.
bool check_glyph(const Bytes& f, const Table& glyf, const std::vector<std::uint32_t>& loca, std::uint32_t g,
                 std::vector<std::uint8_t>& state, int depth) {
    if (state[g] == 2) return true;
    if (state[g] == 1 || state[g] == 3 || depth > 8) return false;
    state[g] = 1;
    auto fail = [&] {
        state[g] = 3;
        return false;
    };
    const std::uint32_t s = loca[g], e = loca[g + 1];
    const std::size_t len = e - s;
    if (len == 0) {
        state[g] = 2;
        return true;
    }
    if (len < 10) return fail();
    const Bytes gl{f.p + glyf.off + s, len};
    const int nc = gl.i16(0);
    if (nc >= 0) {
        if (nc == 0) {
            state[g] = 2;
            return true;
        }
        std::size_t p = 10;
        if (!gl.has(p, 2u * nc + 2)) return fail();
        int last = -1;
        for (int i = 0; i < nc; ++i) {
            const int ep = gl.u16(p + 2 * i);
            if (ep <= last) return fail();
            last = ep;
        }
        const std::size_t n = std::size_t(last) + 1;
        p += 2u * nc;
        const std::size_t ins = gl.u16(p);
        p += 2 + ins;
        if (p > len) return fail();
        std::vector<std::uint8_t> flags(n);
        std::uint8_t fl = 0;
        int repeat = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (repeat == 0) {
                if (p >= len) return fail();
                fl = gl.p[p++];
                if (fl & 8) {
                    if (p >= len) return fail();
                    repeat = gl.p[p++];
                }
            } else {
                --repeat;
            }
            flags[i] = fl;
        }
        std::size_t coords = 0;
        for (std::uint8_t v : flags) {
            coords += (v & 2) ? 1 : (v & 16) ? 0 : 2;
            coords += (v & 4) ? 1 : (v & 32) ? 0 : 2;
        }
        if (p + coords > len) return fail();
    } else {
        std::size_t p = 10;
        for (;;) {
            if (!gl.has(p, 4)) return fail();
            const std::uint16_t cf = gl.u16(p);
            const std::uint16_t child = gl.u16(p + 2);
            p += 4;
            p += (cf & 1) ? 4 : 2;
            if (cf & 8)
                p += 2;
            else if (cf & 0x40)
                p += 4;
            else if (cf & 0x80)
                p += 8;
            if (p > len) return fail();
            if (child + 1u >= loca.size()) return fail();
            if (!check_glyph(f, glyf, loca, child, state, depth + 1)) return fail();
            if (!(cf & 0x20)) break;
        }
    }
    state[g] = 2;
    return true;
}

bool add_format4(const Bytes& st, std::uint32_t num_glyphs, std::vector<CmapRange>& out) {
    if (!st.has(0, 14)) return false;
    const std::size_t len = std::min<std::size_t>(st.u16(2), st.n);
    const std::size_t segx2 = st.u16(6);
    if (segx2 == 0 || (segx2 & 1) || 16 + 4 * segx2 > len) return false;
    const std::size_t ends = 14, starts = 16 + segx2, deltas = 16 + 2 * segx2, ranges = 16 + 3 * segx2;
    for (std::size_t i = 0; i < segx2 / 2; ++i) {
        const std::uint32_t end = st.u16(ends + 2 * i), start = st.u16(starts + 2 * i);
        const std::uint16_t delta = st.u16(deltas + 2 * i), ro = st.u16(ranges + 2 * i);
        if (start > end || start == 0xFFFF) continue;
        for (std::uint32_t c = start; c <= end; ++c) {
            std::uint32_t g;
            if (ro == 0) {
                g = (c + delta) & 0xFFFF;
            } else {
                const std::size_t at = ranges + 2 * i + ro + 2 * std::size_t(c - start);
                if (at + 2 > len) break;
                g = st.u16(at);
                if (g != 0) g = (g + delta) & 0xFFFF;
            }
            if (g == 0 || g >= num_glyphs) continue;
            if (!out.empty() && out.back().end + 1 == c && out.back().glyph + (c - out.back().start) == g) {
                out.back().end = c;
            } else {
                out.push_back({c, c, g});
            }
        }
    }
    return true;
}

bool add_format12(const Bytes& st, std::uint32_t num_glyphs, std::vector<CmapRange>& out) {
    if (!st.has(0, 16)) return false;
    const std::uint64_t len = std::min<std::uint64_t>(st.u32(4), st.n);
    const std::uint64_t groups = st.u32(12);
    if (16 + 12 * groups > len) return false;
    for (std::uint64_t i = 0; i < groups; ++i) {
        const std::size_t o = 16 + 12 * std::size_t(i);
        std::uint32_t start = st.u32(o), end = std::min<std::uint32_t>(st.u32(o + 4), 0x10FFFF), g = st.u32(o + 8);
        if (start > end || g >= num_glyphs) continue;
        end = std::min<std::uint64_t>(end, std::uint64_t(start) + (num_glyphs - 1 - g));
        out.push_back({start, end, g});
    }
    return true;
}

}  // namespace

Decoded<std::shared_ptr<const FontFace>> FontFace::parse(FontBytes bytes, std::uint32_t index) {
    using R = Decoded<std::shared_ptr<const FontFace>>;
    const Bytes f{bytes.bytes.data(), bytes.bytes.size()};
    if (f.n > 0x7FFFFFFF) return R::failure("font file too large");
    if (!f.has(0, 12)) return R::failure("font file truncated: no header");
    std::uint32_t off = 0;
    if (f.u32(0) == tag("ttcf")) {
        const std::uint32_t count = f.u32(8);
        if (index >= count) return R::failure("font collection has no face " + std::to_string(index));
        if (!f.has(12 + 4ull * index, 4)) return R::failure("font collection truncated");
        off = f.u32(12 + 4 * index);
    } else if (index != 0) {
        return R::failure("font file has a single face, not face " + std::to_string(index));
    }
    if (!f.has(off, 12)) return R::failure("font file truncated: no table directory");
    const std::uint32_t version = f.u32(off);
    const bool cff = version == tag("OTTO");
    if (version != 0x00010000 && version != tag("true") && !cff) return R::failure("not a TrueType or OpenType font");
    const std::uint32_t ntables = f.u16(off + 4);
    if (!f.has(off + 12, 16ull * ntables)) return R::failure("font file truncated: table directory");
    Table cmap, head, hhea, hmtx, maxp, loca, glyf, cfft;
    for (std::uint32_t i = 0; i < ntables; ++i) {
        const std::size_t rec = off + 12 + 16 * i;
        Table t{f.u32(rec + 8), f.u32(rec + 12), true};
        if (!f.has(t.off, t.len)) return R::failure("font file truncated: a table lies outside the file");
        switch (f.u32(rec)) {
            case tag("cmap"): cmap = t; break;
            case tag("head"): head = t; break;
            case tag("hhea"): hhea = t; break;
            case tag("hmtx"): hmtx = t; break;
            case tag("maxp"): maxp = t; break;
            case tag("loca"): loca = t; break;
            case tag("glyf"): glyf = t; break;
            case tag("CFF "): cfft = t; break;
            default: break;
        }
    }
    if (!cmap.present || !head.present || !hhea.present || !hmtx.present || !maxp.present)
        return R::failure("font lacks a required table (cmap, head, hhea, hmtx, maxp)");
    if (head.len < 54 || hhea.len < 36 || maxp.len < 6)
        return R::failure("font has a truncated head, hhea or maxp table");
    const std::uint32_t num_glyphs = f.u16(maxp.off + 4);
    if (num_glyphs == 0) return R::failure("font has no glyphs");
    const std::uint32_t nh = f.u16(hhea.off + 34);
    if (nh == 0 || nh > num_glyphs || std::uint64_t(hmtx.len) < 4ull * nh + 2ull * (num_glyphs - nh))
        return R::failure("font has a broken hmtx table");

    std::shared_ptr<FontFace> face(new FontFace());
    face->num_glyphs_ = num_glyphs;
    Impl& im = *face->impl_;
    if (cff) {
        if (!cfft.present) return R::failure("OpenType font without a CFF table");
    } else {
        if (!loca.present || !glyf.present) return R::failure("TrueType font without glyf/loca tables");
        const int fmt = f.i16(head.off + 50);
        if (fmt != 0 && fmt != 1) return R::failure("font has an unknown loca format");
        const std::uint64_t entry = fmt ? 4 : 2;
        if (loca.len < entry * (num_glyphs + 1ull)) return R::failure("font has a truncated loca table");
        std::vector<std::uint32_t> offs(num_glyphs + 1);
        for (std::uint32_t g = 0; g <= num_glyphs; ++g) {
            const std::uint32_t v = fmt ? f.u32(loca.off + 4 * g) : 2u * f.u16(loca.off + 2 * g);
            if (v > glyf.len || (g > 0 && v < offs[g - 1])) return R::failure("font has a broken loca table");
            offs[g] = v;
        }
        std::vector<std::uint8_t> state(num_glyphs, 0);
        im.bad_glyph.assign(num_glyphs, false);
        for (std::uint32_t g = 0; g < num_glyphs; ++g) im.bad_glyph[g] = !check_glyph(f, glyf, offs, g, state, 0);
    }

    // Character map: stb_truetype walks the encoding records without a bound.
    const Bytes cm{f.p + cmap.off, cmap.len};
    if (!cm.has(0, 4)) return R::failure("font has a truncated cmap table");
    const std::uint32_t nsub = cm.u16(2);
    if (!cm.has(4, 8ull * nsub)) return R::failure("font has a truncated cmap table");
    int best_rank = 0;
    std::uint32_t best_off = 0;
    for (std::uint32_t i = 0; i < nsub; ++i) {
        const std::uint16_t pid = cm.u16(4 + 8 * i), eid = cm.u16(6 + 8 * i);
        const std::uint32_t so = cm.u32(8 + 8 * i);
        if (!cm.has(so, 4)) continue;
        const std::uint16_t format = cm.u16(so);
        int rank = 0;
        if (format == 12 && ((pid == 3 && eid == 10) || pid == 0))
            rank = 4;
        else if (format == 4 && pid == 3 && eid == 1)
            rank = 3;
        else if (format == 4 && pid == 0)
            rank = 2;
        else if (format == 4 && pid == 3 && eid == 0)
            rank = 1;  // symbol encoding
        if (rank > best_rank) best_rank = rank, best_off = so;
    }
    if (best_rank == 0) return R::failure("font has no Unicode character map");
    const Bytes st{cm.p + best_off, cm.n - best_off};
    const bool cmap_ok =
        cm.u16(best_off) == 12 ? add_format12(st, num_glyphs, im.cmap) : add_format4(st, num_glyphs, im.cmap);
    if (!cmap_ok) return R::failure("font has a broken character map");
    std::sort(im.cmap.begin(), im.cmap.end(), [](const CmapRange& a, const CmapRange& b) { return a.start < b.start; });

    im.bytes = std::move(bytes);
    if (!stbtt_InitFont(&im.info, im.bytes.bytes.data(), int(off))) return R::failure("font could not be read");
    // Kerning tables are read without bounds; layout works without them.
    im.info.kern = 0;
    im.info.gpos = 0;
    stbtt_GetFontVMetrics(&im.info, &face->ascent_, &face->descent_, &face->line_gap_);
    if (face->ascent_ - face->descent_ <= 0) return R::failure("font has no usable vertical metrics");
    if (f.u16(head.off + 18) == 0) return R::failure("font has no units per em");
    return R(std::shared_ptr<const FontFace>(std::move(face)));
}

std::uint32_t FontFace::glyph_index(char32_t c) const {
    const auto& m = impl_->cmap;
    auto it = std::upper_bound(m.begin(), m.end(), std::uint32_t(c),
                               [](std::uint32_t v, const CmapRange& r) { return v < r.start; });
    if (it == m.begin()) return 0;
    --it;
    if (c > it->end) return 0;
    return it->glyph + (std::uint32_t(c) - it->start);
}

float FontFace::scale_for_pixel_height(float pixels) const { return pixels / float(ascent_ - descent_); }

float FontFace::scale_for_em(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixels); }

int FontFace::advance_width(std::uint32_t glyph) const {
    if (glyph >= num_glyphs_) return 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, int(glyph), &adv, &lsb);
    return adv;
}

bool FontFace::glyph_ok(std::uint32_t glyph) const {
    return glyph < num_glyphs_ && (impl_->bad_glyph.empty() || !impl_->bad_glyph[glyph]);
}

GlyphBitmap FontFace::rasterize(std::uint32_t glyph, float scale, int max_side) const {
    GlyphBitmap out;
    if (!glyph_ok(glyph) || !(scale > 0.0f) || !std::isfinite(scale)) return out;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, int(glyph), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || w > max_side || h > max_side) return out;
    out.width = w;
    out.height = h;
    out.offset_x = x0;
    out.offset_y = y0;
    out.coverage.assign(std::size_t(w) * std::size_t(h), 0);
    stbtt_MakeGlyphBitmap(&impl_->info, out.coverage.data(), w, h, w, scale, scale, int(glyph));
    return out;
}

}  // namespace velko::gui
