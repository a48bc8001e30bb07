/*
 * Holds the out-of-line arithmetic for linear mapping, rectangle growth and measuring, and
 * anchoring. The rectangle transforms run remap once per axis for each corner, and the clamped
 * variant falls back on it between the range ends. No state is kept between calls; only the extend
 * functions change their object.
 */
#include "gui/math.hpp"

namespace velko::gui {

float remap(float x, float from_a, float from_b, float to_a, float to_b) {
    const float span = from_b - from_a;
    if (span == 0.0f) return to_a;
    const float t = (x - from_a) / span;
    return to_a + (to_b - to_a) * t;
}

float remap_clamp(float x, float from_a, float from_b, float to_a, float to_b) {
    if (from_a > from_b) {
        // Swapping both pairs keeps the mapping: 8 from [10, 0] to [0, 1] becomes 8 from [0, 10]
        // to [1, 0], still 0.2.
        std::swap(from_a, from_b);
        std::swap(to_a, to_b);
    }
    if (!(x > from_a)) return to_a;  // NaN lands on the start
    if (x >= from_b) return to_b;
    return remap(x, from_a, from_b, to_a, to_b);
}

Vec2 Vec2::normalized() const {
    const float len = length();
    // Also catches finite vectors whose squares overflow: {1e20, 0} comes back unscaled.
    if (!(len > 0.0f) || !std::isfinite(len)) return *this;
    return {x / len, y / len};
}

void Rect::extend_with(Pos2 p) {
    extend_with_x(p.x);
    extend_with_y(p.y);
}

void Rect::extend_with_x(float x) {
    if (std::isnan(x)) return;
    // Starting from nothing(), the first x becomes both edges.
    min.x = nan_min(min.x, x);
    max.x = nan_max(max.x, x);
}

void Rect::extend_with_y(float y) {
    if (std::isnan(y)) return;
    min.y = nan_min(min.y, y);
    max.y = nan_max(max.y, y);
}

Pos2 Rect::clamp(Pos2 p) const {
    // Written out so an inverted rectangle gives min rather than undefined std::clamp.
    float x = p.x < min.x ? min.x : p.x;
    float y = p.y < min.y ? min.y : p.y;
    x = x > max.x ? max.x : x;
    y = y > max.y ? max.y : y;
    return {x, y};
}

float Rect::distance_sq_to_pos(Pos2 p) const {
    const float dx = min.x > p.x ? min.x - p.x : (p.x > max.x ? p.x - max.x : 0.0f);
    const float dy = min.y > p.y ? min.y - p.y : (p.y > max.y ? p.y - max.y : 0.0f);
    return dx * dx + dy * dy;
}

Rect Rect::round_to_pixels(float ppp) const {
    // Edges round separately, so neighbours sharing an edge still share it; at ppp 2, 1.3 becomes
    // 1.5.
    auto r = [ppp](float v) { return round_away(v * ppp) / ppp; };
    return {{r(min.x), r(min.y)}, {r(max.x), r(max.y)}};
}

Rect Align2::anchor_size(Pos2 pos, Vec2 size) const {
    const Vec2 f = to_factor();
    const Pos2 m{pos.x - size.x * f.x, pos.y - size.y * f.y};
    return Rect::from_min_size(m, size);
}

Pos2 RectTransform::transform_pos(Pos2 p) const {
    return {remap(p.x, from.min.x, from.max.x, to.min.x, to.max.x),
            remap(p.y, from.min.y, from.max.y, to.min.y, to.max.y)};
}

// Corners are not reordered, so a mirrored `to` yields an inverted rectangle.
Rect RectTransform::transform_rect(const Rect& r) const { return {transform_pos(r.min), transform_pos(r.max)}; }

}  // namespace velko::gui
