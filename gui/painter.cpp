#include "gui/painter.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

void PainterState::set_opacity(float o) {
    if (!std::isfinite(o)) return;
    opacity = std::clamp(o, 0.0f, 1.0f);
}

void PainterState::multiply_opacity(float o) {
    if (!std::isfinite(o)) return;
    opacity *= std::clamp(o, 0.0f, 1.0f);
}

float PainterState::round_to_pixel_center(float x) const {
    const float p = pixels_per_point > 0.0f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    // std::round rounds halves away from zero.
    return (std::round(x * p - 0.5f) + 0.5f) / p;
}

Shape PainterState::transform(Shape shape) const {
    if (is_invisible()) return Shape::noop();
    if (is_identity()) return shape;
    apply_fade_and_opacity(shape, fade_to_color, fade_to_color ? 0.5f : 0.0f, opacity);
    return shape;
}

Color32 debug_text_backdrop(Color32 c) {
    const bool bright = c.a == 0 || c.intensity() > 0.5f;
    return bright ? Color32::from_black_alpha(150) : Color32::from_white_alpha(150);
}

Shape debug_rect_shape(const Rect& rect, Color32 color) {
    RectShape r = RectShape::filled(rect, {}, color.additive().linear_multiply(0.015f));
    // linear_multiply scales alpha too; the additive fill keeps alpha 0.
    r.fill = r.fill.additive();
    r.stroke = {1.0f, color};
    r.stroke_kind = StrokeKind::Outside;
    return Shape(std::move(r));
}

}  // namespace velko::gui
