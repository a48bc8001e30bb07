#include <algorithm>
#include <cmath>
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
    if (!shape.pos.is_finite() || !std::isfinite(shape.angle)) return;
    const float opacity = std::isfinite(shape.opacity_factor) ? shape.opacity_factor : 1.0f;
    if (!(opacity > 0.0f)) return;

    // Snap the origin to the pixel grid so glyph bitmaps map texel to pixel.
    const float ppp = pixels_per_point > 0.0f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    const Pos2 origin(std::round(shape.pos.x * ppp) / ppp, std::round(shape.pos.y * ppp) / ppp);
    const bool rotate = shape.angle != 0.0f;
    // Unrotated text (nearly all of it) skips the trigonometry.
    const float cs = rotate ? std::cos(shape.angle) : 1.0f, sn = rotate ? std::sin(shape.angle) : 0.0f;
    // Colours the shape decides once; glyph colours still go through scale_alpha.
    const bool overridden = shape.override_text_color.has_value();
    const Color32 fixed = scale_alpha(overridden ? *shape.override_text_color : shape.fallback_color, opacity);
    auto color_of = [&](Color32 c) {
        if (overridden || c == Color32::PLACEHOLDER) return fixed;
        return scale_alpha(c, opacity);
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
        auto place = [&](float x, float y) {
            if constexpr (!kRotate)
                return Pos2(origin.x + x, origin.y + y);
            else
                return Pos2(origin.x + x * cs - y * sn, origin.y + x * sn + y * cs);
        };
        auto quad = [&](const Rect& r, const Rect& texels, Color32 c, float shift) {
            const Pos2 uv0(texels.min.x * inv_w, texels.min.y * inv_h), uv1(texels.max.x * inv_w, texels.max.y * inv_h);
            vp[0] = {place(r.min.x + shift, r.min.y), uv0, c};
            vp[1] = {place(r.max.x + shift, r.min.y), Pos2(uv1.x, uv0.y), c};
            vp[2] = {place(r.min.x, r.max.y), Pos2(uv0.x, uv1.y), c};
            vp[3] = {place(r.max.x, r.max.y), uv1, c};
            vp += 4;
            ip[0] = base;
            ip[1] = base + 1;
            ip[2] = base + 2;
            ip[3] = base + 2;
            ip[4] = base + 1;
            ip[5] = base + 3;
            ip += 6;
            base += 4;
        };
        for (const TextQuad& q : g->quads) quad(q.rect, q.uv, color_of(q.color), q.top_shift);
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
    };
    if (rotate)
        emit_all(std::true_type{});
    else
        emit_all(std::false_type{});
    // Rows without text drew no underline.
    out.vertices.resize(std::size_t(vp - out.vertices.data()));
    out.indices.resize(std::size_t(ip - out.indices.data()));
}

}  // namespace velko::gui
