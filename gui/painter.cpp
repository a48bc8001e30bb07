/*
 * Turns drawing calls into entries of one layer's paint list. Shape helpers end in add, which
 * applies the painter's fade and opacity and stores the shape with the current clip rectangle; set
 * does the same for an entry that already exists. Text is first laid out into a galley by the
 * context's fonts, then added as a shape. The list pointer depends on both context and layer, so
 * changing either one looks it up again.
 */
#include "gui/painter.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

void PainterState::set_opacity(float o) {
    // std::clamp would let a NaN through, and it would then stick in every later product.
    if (!std::isfinite(o)) return;
    opacity = std::clamp(o, 0.0f, 1.0f);
}

void PainterState::multiply_opacity(float o) {
    if (!std::isfinite(o)) return;
    // The factor is at most 1, so nested calls can only lower the opacity.
    opacity *= std::clamp(o, 0.0f, 1.0f);
}

float PainterState::round_to_pixel_center(float x) const {
    // An unusable scale falls back to 1, which also keeps the division below defined. At scale 2,
    // x = 1.3 gives round(2.1) = 2, then 2.5 / 2 = 1.25.
    const float p = pixels_per_point > 0.0f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    // std::round rounds halves away from zero.
    return (std::round(x * p - 0.5f) + 0.5f) / p;
}

Shape PainterState::transform(Shape shape) const {
    if (is_invisible()) return Shape::noop();
    if (is_identity()) return shape;
    // The amount 0.5 applies only with a fade colour set; otherwise just the opacity changes the
    // shape.
    apply_fade_and_opacity(shape, fade_to_color, fade_to_color ? 0.5f : 0.0f, opacity);
    return shape;
}

Painter::Painter(Context& ctx, LayerId layer, const Rect& clip_rect)
    : ctx_(&ctx), layer_(layer), list_(&ctx.graphics(layer)) {
    state_.clip_rect = clip_rect;
    state_.pixels_per_point = ctx.pixels_per_point();
}

void Painter::set_context(Context& ctx) {
    ctx_ = &ctx;
    // The old pointer refers to the previous context's list. The painter's state, including its
    // scale, is kept.
    list_ = &ctx.graphics(layer_);
}

void Painter::set_layer_id(LayerId layer) {
    layer_ = layer;
    // Entry indices obtained before this call refer to the former layer's list.
    list_ = &ctx_->graphics(layer);
}

std::size_t Painter::add(Shape shape) {
    // An empty entry still takes an index, so a caller can keep the result and pass it to set
    // later.
    if (state_.is_invisible()) return add_placeholder();
    if (!state_.is_identity()) shape = state_.transform(std::move(shape));
    return list_->add(state_.clip_rect, std::move(shape));
}

void Painter::extend(std::vector<Shape> shapes) {
    // Unlike add, no placeholders are left here, as no indices are returned.
    if (state_.is_invisible()) return;
    for (Shape& s : shapes) add(std::move(s));
}

bool Painter::set(std::size_t idx, Shape shape) {
    // Opacity 0 is not refused: transform then yields an empty shape, which replaces the entry,
    // and the result is true.
    if (idx >= list_->size() || state_.fade_to_color == Color32::CLEAR) return false;
    if (!state_.is_identity()) shape = state_.transform(std::move(shape));
    // The entry takes the clip rectangle in force now, which may differ from the one it was added
    // with.
    list_->set(idx, state_.clip_rect, std::move(shape));
    return true;
}

std::size_t Painter::rect(const Rect& r, CornerRadius cr, Color32 fill, Stroke s, StrokeKind kind) {
    RectShape rs = RectShape::filled(r, cr, fill);
    rs.stroke = s;
    rs.stroke_kind = kind;
    return add(Shape(std::move(rs)));
}

void Painter::arrow(Pos2 origin, Vec2 vec, Stroke s) {
    Shape parts = Shape::arrow(origin, vec, s);
    // Adding the parts singly gives each its own entry; std::get throws if the shape doesn't hold
    // a list.
    for (Shape& p : std::get<ShapeList>(parts.v).shapes) add(std::move(p));
}

std::shared_ptr<const Galley> Painter::layout(std::string text, const FontId& font, Color32 color,
                                              float wrap_width) const {
    return ctx_->fonts().layout(std::move(text), font, color, wrap_width);
}

std::shared_ptr<const Galley> Painter::layout_no_wrap(std::string text, const FontId& font, Color32 color) const {
    return ctx_->fonts().layout_no_wrap(std::move(text), font, color);
}

std::shared_ptr<const Galley> Painter::layout_job(LayoutJob job) const {
    return ctx_->fonts().layout_job(std::move(job));
}

std::optional<std::size_t> Painter::galley(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 fallback) {
    if (!galley || galley->is_empty()) return std::nullopt;
    TextShape t;
    t.pos = pos;
    t.galley = std::move(galley);
    t.fallback_color = fallback;
    return add(Shape(std::move(t)));
}

std::optional<std::size_t> Painter::galley_with_override_text_color(Pos2 pos, std::shared_ptr<const Galley> galley,
                                                                    Color32 color) {
    if (!galley || galley->is_empty()) return std::nullopt;
    TextShape t;
    t.pos = pos;
    t.galley = std::move(galley);
    // The override alone recolours parts that have their own colour; the fallback is set to match.
    t.fallback_color = color;
    t.override_text_color = color;
    return add(Shape(std::move(t)));
}

Rect Painter::text(Pos2 pos, Align2 anchor, std::string text, const FontId& font, Color32 color) {
    auto g = layout_no_wrap(std::move(text), font, color);
    // The size must be read before the galley is moved away below. The rectangle is returned even
    // when empty text adds no entry.
    const Rect r = anchor.anchor_size(pos, g->size());
    galley(r.min, std::move(g), color);
    return r;
}

void Painter::debug_rect(const Rect& r, Color32 color, std::string_view text) {
    add(debug_rect_shape(r, color));
    // The parameter hides the method of the same name, so the call needs this->.
    this->text(r.min, Align2::left_top(), std::string(text), FontId::monospace(12.0f), color);
}

Rect Painter::debug_text(Pos2 pos, Align2 anchor, Color32 color, std::string_view text) {
    auto g = layout_no_wrap(std::string(text), FontId::monospace(12.0f), color);
    const Rect r = anchor.anchor_size(pos, g->size());
    const Rect frame = r.expand(2.0f);
    // Added before the text so that the text is painted over it.
    rect_filled(frame, {}, debug_text_backdrop(color));
    galley(r.min, std::move(g), color);
    return frame;
}

Rect Painter::error(Pos2 pos, std::string_view text) {
    return debug_text(pos, Align2::left_top(), Color32::RED, std::string("\U0001F525 ") + std::string(text));
}

Painter layer_painter(Context& ctx, LayerId layer) { return Painter(ctx, layer, ctx.screen_rect()); }

Color32 debug_text_backdrop(Color32 c) {
    // Alpha 0 marks an additive colour, which can only brighten what lies beneath, so it gets the
    // dark backdrop whatever its intensity.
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
