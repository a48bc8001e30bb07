#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "gui/text.hpp"

namespace velko::gui {

namespace {

Color32 scale_alpha(Color32 c, float f) {
    if (f >= 1.0f) return c;
    if (!(f > 0.0f)) return Color32::CLEAR;
    return c.gamma_multiply(f);
}

}  // namespace

void tessellate_text_shape(const TextShape& shape, float pixels_per_point, Mesh& out) {
    const Galley* g = shape.galley.get();
    if (!g || (g->quads.empty() && shape.underline.is_empty())) return;
    // A galley's quads are seldom in cache: start fetching the first lines
    // while the setup below runs.
    __builtin_prefetch(g->quads.data());
    __builtin_prefetch(reinterpret_cast<const char*>(g->quads.data()) + 64);
    if (!shape.pos.is_finite() || !std::isfinite(shape.angle)) return;
    const float opacity = std::isfinite(shape.opacity_factor) ? shape.opacity_factor : 1.0f;
    if (!(opacity > 0.0f)) return;

    // Snap the origin to the pixel grid so glyph bitmaps map texel to pixel.
    const float ppp = pixels_per_point > 0.0f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    const Pos2 origin(round_away(shape.pos.x * ppp) / ppp, round_away(shape.pos.y * ppp) / ppp);
    const bool rotate = shape.angle != 0.0f;
    // Unrotated text (nearly all of it) skips the trigonometry.
    const float cs = rotate ? std::cos(shape.angle) : 1.0f, sn = rotate ? std::sin(shape.angle) : 0.0f;
    // Colours the shape decides once; glyph colours still go through scale_alpha.
    const bool overridden = shape.override_text_color.has_value();
    const Color32 fixed = scale_alpha(overridden ? *shape.override_text_color : shape.fallback_color, opacity);
    const bool faded = opacity < 1.0f;
    auto color_of = [&](Color32 c) {
        if (overridden || c == Color32::PLACEHOLDER) return fixed;
        return faded ? scale_alpha(c, opacity) : c;
    };

    // Uvs are texels of the atlas as large as it is now (it may have grown since the layout).
    const float inv_w = g->atlas ? 1.0f / float(std::max(g->atlas->width.load(std::memory_order_relaxed), 1u)) : 1.0f;
    const float inv_h = g->atlas ? 1.0f / float(std::max(g->atlas->height.load(std::memory_order_relaxed), 1u)) : 1.0f;

    const std::size_t extra = shape.underline.is_empty() ? 0 : g->rows.size();
    const std::size_t max_quads = g->quads.size() + extra;
    out.reserve(max_quads * 4, max_quads * 6);
    // Write in place: per-vertex push_back checks dominate this loop otherwise.
    const std::size_t v0 = out.vertices.size(), i0 = out.indices.size();
    out.vertices.resize(v0 + max_quads * 4);
    out.indices.resize(i0 + max_quads * 6);
    Vertex* vp = out.vertices.data() + v0;
    std::uint32_t* ip = out.indices.data() + i0;
    std::uint32_t base = std::uint32_t(v0);
    // Rotation is a template flag: the common unrotated loop has no per-vertex branch.
    auto emit_all = [&](auto rotated) {
        constexpr bool kRotate = decltype(rotated)::value;
        // Locals, not captures: the compiler cannot tell the vertex and index
        // stores from state reached through references.
        Vertex* __restrict v = vp;
        std::uint32_t* __restrict ix = ip;
        std::uint32_t b = base;
        const float ox = origin.x, oy = origin.y, c0 = cs, s0 = sn, iw = inv_w, ih = inv_h;
        auto place = [=](float x, float y) {
            if constexpr (!kRotate)
                return Pos2(ox + x, oy + y);
            else
                return Pos2(ox + x * c0 - y * s0, oy + x * s0 + y * c0);
        };
        auto quad = [&](const Rect& r, const Rect& texels, Color32 c, float shift) __attribute__((always_inline)) {
            const float u0 = texels.min.x * iw, v0 = texels.min.y * ih, u1 = texels.max.x * iw, v1 = texels.max.y * ih;
            v[0] = {place(r.min.x + shift, r.min.y), Pos2(u0, v0), c};
            v[1] = {place(r.max.x + shift, r.min.y), Pos2(u1, v0), c};
            v[2] = {place(r.min.x, r.max.y), Pos2(u0, v1), c};
            v[3] = {place(r.max.x, r.max.y), Pos2(u1, v1), c};
            v += 4;
            ix[0] = b;
            ix[1] = b + 1;
            ix[2] = b + 2;
            ix[3] = b + 2;
            ix[4] = b + 1;
            ix[5] = b + 3;
            ix += 6;
            b += 4;
        };
        if constexpr (kRotate) {
            for (const TextQuad& q : g->quads) quad(q.rect, q.uv.to_rect(), color_of(q.color), q.top_shift);
        } else {
            // A quad's four vertices are shuffles of its rectangle and its uv box,
            // each position and uv written by one store.
            using namespace mesh_simd;
            const F32x4 org = {ox, oy, ox, oy}, texel = {iw, ih, iw, ih};
            // The quad's six indices, stepped by four vertices a quad.
            using U32x2 = std::uint32_t __attribute__((vector_size(8)));
            U32x4 tri = U32x4{b, b + 1, b + 2, b + 2};
            U32x2 tri_end = U32x2{b + 1, b + 3};
            const std::uint32_t fixed_word = fixed.to_word(), placeholder = Color32::PLACEHOLDER.to_word();
            // Texels widen by interleaving with zeros (a plain SSE2 unpack),
            // then convert as signed words: they are below 2^16.
            using U16x8 = std::uint16_t __attribute__((vector_size(16)));
            using I32x4 = std::int32_t __attribute__((vector_size(16)));
            using U64x2 = std::uint64_t __attribute__((vector_size(16)));
            const U16x8 zero = {};
            for (const TextQuad& q : g->quads) {
                std::uint64_t bits;
                std::memcpy(&bits, &q.uv, sizeof bits);
                const U16x8 texels = U16x8(U64x2{bits, 0});
                const U16x8 wide = __builtin_shufflevector(texels, zero, 0, 8, 1, 9, 2, 10, 3, 11);
                const F32x4 r = load(&q.rect), t = __builtin_convertvector(I32x4(wide), F32x4) * texel;
                const F32x4 p = r + org, ps = (r + F32x4{q.top_shift, 0.0f, q.top_shift, 0.0f}) + org;
                std::uint32_t c;
                std::memcpy(&c, &q.color, sizeof c);
                if (overridden || c == placeholder)
                    c = fixed_word;
                else if (faded)
                    c = scale_alpha(q.color, opacity).to_word();
                store_vertex(v + 0, __builtin_shufflevector(ps, t, 0, 1, 4, 5), c);
                store_vertex(v + 1, __builtin_shufflevector(ps, t, 2, 1, 6, 5), c);
                store_vertex(v + 2, __builtin_shufflevector(p, t, 0, 3, 4, 7), c);
                store_vertex(v + 3, __builtin_shufflevector(p, t, 2, 3, 6, 7), c);
                v += 4;
                std::memcpy(ix, &tri, sizeof tri);
                std::memcpy(ix + 4, &tri_end, sizeof tri_end);
                ix += 6;
                tri += 4;
                tri_end += 4;
            }
            b += 4 * std::uint32_t(g->quads.size());
        }
        if (!shape.underline.is_empty()) {
            // The shape's own underline (links): under every row that has text.
            const float w = shape.underline.width;
            const Color32 c = scale_alpha(shape.underline.color, opacity);
            for (const Row& row : g->rows) {
                if (row.glyphs.empty()) continue;
                const float y = std::round((row.rect.max.y - w * 0.5f) * ppp) / ppp;
                quad(Rect(Pos2(row.rect.min.x, y - w * 0.5f), Pos2(row.rect.max.x, y + w * 0.5f)),
                     Rect(kWhiteUv, kWhiteUv), c, 0.0f);
            }
        }
        vp = v;
        ip = ix;
    };
    if (rotate)
        emit_all(std::true_type{});
    else
        emit_all(std::false_type{});
    // Rows without text drew no underline.
    if (extra == 0) return;
    out.vertices.resize(std::size_t(vp - out.vertices.data()));
    out.indices.resize(std::size_t(ip - out.indices.data()));
}

}  // namespace velko::gui
