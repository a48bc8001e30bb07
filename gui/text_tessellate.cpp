#include <algorithm>
#include <cmath>

#include "gui/text.hpp"

namespace velko::gui {

namespace {

Color32 scale_alpha(Color32 c, float f) {
  if (f >= 1.0f) return c;
  if (!(f > 0.0f)) return Color32::TRANSPARENT;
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
  const float cs = std::cos(shape.angle), sn = std::sin(shape.angle);
  auto place = [&](float x, float y) {
    if (!rotate) return Pos2(origin.x + x, origin.y + y);
    return Pos2(origin.x + x * cs - y * sn, origin.y + x * sn + y * cs);
  };
  auto color_of = [&](Color32 c) {
    if (shape.override_text_color) c = *shape.override_text_color;
    else if (c == Color32::PLACEHOLDER) c = shape.fallback_color;
    return scale_alpha(c, opacity);
  };

  // Uvs are texels of the atlas as large as it is now (it may have grown since the layout).
  const float inv_w = g->atlas ? 1.0f / float(std::max(g->atlas->width.load(std::memory_order_relaxed), 1u)) : 1.0f;
  const float inv_h = g->atlas ? 1.0f / float(std::max(g->atlas->height.load(std::memory_order_relaxed), 1u)) : 1.0f;

  std::size_t extra = shape.underline.is_empty() ? 0 : g->rows.size();
  out.reserve((g->quads.size() + extra) * 4, (g->quads.size() + extra) * 6);
  auto quad = [&](const Rect& r, const Rect& texels, Color32 c, float shift) {
    const Rect uv(Pos2(texels.min.x * inv_w, texels.min.y * inv_h), Pos2(texels.max.x * inv_w, texels.max.y * inv_h));
    const std::uint32_t base = std::uint32_t(out.vertices.size());
    out.vertices.push_back({place(r.min.x + shift, r.min.y), uv.min, c});
    out.vertices.push_back({place(r.max.x + shift, r.min.y), Pos2(uv.max.x, uv.min.y), c});
    out.vertices.push_back({place(r.min.x, r.max.y), Pos2(uv.min.x, uv.max.y), c});
    out.vertices.push_back({place(r.max.x, r.max.y), uv.max, c});
    out.add_triangle(base, base + 1, base + 2);
    out.add_triangle(base + 2, base + 1, base + 3);
  };
  for (const TextQuad& q : g->quads) quad(q.rect, q.uv, color_of(q.color), q.top_shift);
  if (!shape.underline.is_empty()) {
    // The shape's own underline (links): under every row that has text.
    const float w = shape.underline.width;
    const Color32 c = scale_alpha(shape.underline.color, opacity);
    for (const Row& row : g->rows) {
      if (row.glyphs.empty()) continue;
      const float y = std::round((row.rect.max.y - w * 0.5f) * ppp) / ppp;
      quad(Rect(Pos2(row.rect.min.x, y - w * 0.5f), Pos2(row.rect.max.x, y + w * 0.5f)), Rect(kWhiteUv, kWhiteUv), c,
           0.0f);
    }
  }
}

}  // namespace velko::gui
