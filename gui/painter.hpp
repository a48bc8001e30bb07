// Painters append shapes to one layer's paint list of the current pass,
// clipped, faded and with an opacity. PainterState holds the rules on their
// own (clip rectangle, optional fade colour, opacity and scale); Painter binds
// them to a context and a layer. Regions paint through one, and the context
// hands out layer and debug painters.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/color.hpp"
#include "gui/context.hpp"
#include "gui/math.hpp"
#include "gui/shape.hpp"
#include "gui/text.hpp"

namespace velko::gui {

struct PainterState {
    Rect clip_rect = Rect::everything();
    std::optional<Color32> fade_to_color;
    float opacity = 1.0f;
    float pixels_per_point = 1.0f;

    // Ignored unless finite; otherwise clamped to 0..1.
    void set_opacity(float o);
    // Ignored unless finite; otherwise multiplies by o clamped to 0..1.
    void multiply_opacity(float o);
    // Fade colour fully transparent: nothing this painter adds is drawn.
    void set_invisible() { fade_to_color = Color32::CLEAR; }
    // Fade colour all zero, or opacity exactly 0 (NaN counts as visible).
    bool is_invisible() const { return fade_to_color == Color32::CLEAR || opacity == 0.0f; }
    // Where a coordinate of `r` is NaN, the painter's own coordinate remains.
    void shrink_clip_rect(const Rect& r) { clip_rect = clip_rect.intersect(r); }
    PainterState with_clip_rect(const Rect& r) const {
        PainterState p = *this;
        p.shrink_clip_rect(r);
        return p;
    }
    // Centre of the physical pixel nearest to x: (round(x p - 0.5) + 0.5) / p.
    float round_to_pixel_center(float x) const;
    Pos2 round_pos_to_pixel_center(Pos2 p) const { return {round_to_pixel_center(p.x), round_to_pixel_center(p.y)}; }

    // The shape as this painter draws it: faded half-way towards the fade
    // colour when one is set, colours scaled by the opacity. An invisible
    // painter gives a shape that draws nothing (indices stay consecutive).
    Shape transform(Shape shape) const;
    // True when transform() would change nothing (shapes can be appended as they are).
    bool is_identity() const { return !fade_to_color && opacity >= 1.0f; }
};

class Painter {
public:
    // Paints on `layer` of `ctx`, clipped to `clip_rect`, at the context's present scale.
    Painter(Context& ctx, LayerId layer, const Rect& clip_rect = Rect::everything());

    Context& ctx() const { return *ctx_; }
    const PainterState& state() const { return state_; }
    // The same layer, clip and colours in another context (one that took this one's over).
    void set_context(Context& ctx);

    // ---- where it paints
    LayerId layer_id() const { return layer_; }
    void set_layer_id(LayerId layer);
    Painter with_layer_id(LayerId layer) const {
        Painter p = *this;
        p.set_layer_id(layer);
        return p;
    }
    Rect clip_rect() const { return state_.clip_rect; }
    void set_clip_rect(const Rect& r) { state_.clip_rect = r; }
    // Where a coordinate of `r` is NaN, the painter's own coordinate remains.
    void shrink_clip_rect(const Rect& r) { state_.shrink_clip_rect(r); }
    Painter with_clip_rect(const Rect& r) const {
        Painter p = *this;
        p.shrink_clip_rect(r);
        return p;
    }

    // ---- how it paints
    float opacity() const { return state_.opacity; }
    void set_opacity(float o) { state_.set_opacity(o); }
    void multiply_opacity(float o) { state_.multiply_opacity(o); }
    std::optional<Color32> fade_to_color() const { return state_.fade_to_color; }
    void set_fade_to_color(std::optional<Color32> c) { state_.fade_to_color = c; }
    void set_invisible() { state_.set_invisible(); }
    // False only when the fade colour is fully transparent; an opacity of 0
    // still counts as visible here, though shapes then draw nothing.
    bool is_visible() const { return state_.fade_to_color != Color32::CLEAR; }
    float pixels_per_point() const { return state_.pixels_per_point; }
    float round_to_pixel_center(float x) const { return state_.round_to_pixel_center(x); }
    Pos2 round_pos_to_pixel_center(Pos2 p) const { return state_.round_pos_to_pixel_center(p); }

    // ---- entries of this pass's paint list of the layer
    // The new entry's index. An invisible painter appends an empty entry, so
    // indices handed out stay consecutive.
    std::size_t add(Shape shape);
    // Appends each shape as add() would; an invisible painter appends nothing.
    void extend(std::vector<Shape> shapes);
    // Replaces entry `idx`. Nothing is replaced (false) when the index is not
    // one of this pass's entries or the fade colour is fully transparent.
    bool set(std::size_t idx, Shape shape);
    // An empty entry to fill in later (a frame's background once its content is known).
    std::size_t add_placeholder() { return list_->add(state_.clip_rect, Shape::noop()); }
    std::size_t shape_count() const { return list_->size(); }
    PaintList& paint_list() const { return *list_; }

    // ---- shapes, one entry each
    std::size_t line_segment(Pos2 a, Pos2 b, Stroke s) { return add(Shape::line_segment(a, b, s)); }
    std::size_t line(PathPoints points, PathStroke s) { return add(Shape::line(std::move(points), s)); }
    std::size_t hline(float x0, float x1, float y, Stroke s) { return add(Shape::hline(x0, x1, y, s)); }
    std::size_t vline(float x, float y0, float y1, Stroke s) { return add(Shape::vline(x, y0, y1, s)); }
    std::size_t circle(Pos2 c, float r, Color32 fill, Stroke s) { return add(Shape(CircleShape{c, r, fill, s})); }
    std::size_t circle_filled(Pos2 c, float r, Color32 fill) { return add(Shape::circle_filled(c, r, fill)); }
    std::size_t circle_stroke(Pos2 c, float r, Stroke s) { return add(Shape::circle_stroke(c, r, s)); }
    std::size_t rect(const Rect& r, CornerRadius cr, Color32 fill, Stroke s, StrokeKind kind);
    std::size_t rect_filled(const Rect& r, CornerRadius cr, Color32 fill) {
        return add(Shape::rect_filled(r, cr, fill));
    }
    std::size_t rect_stroke(const Rect& r, CornerRadius cr, Stroke s, StrokeKind kind) {
        return add(Shape::rect_stroke(r, cr, s, kind));
    }
    std::size_t image(TextureId texture, const Rect& r, const Rect& uv, Color32 tint) {
        return add(Shape::image(texture, r, uv, tint));
    }
    // The shaft and the two head strokes, one entry each.
    void arrow(Pos2 origin, Vec2 vec, Stroke s);

    // ---- text
    std::shared_ptr<const Galley> layout(std::string text, const FontId& font, Color32 color, float wrap_width) const;
    std::shared_ptr<const Galley> layout_no_wrap(std::string text, const FontId& font, Color32 color) const;
    std::shared_ptr<const Galley> layout_job(LayoutJob job) const;
    // Laid-out text with its origin at `pos`; parts without a colour of their
    // own take `fallback`. An empty text adds no entry (nullopt).
    std::optional<std::size_t> galley(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 fallback);
    // The same with every part in `color`.
    std::optional<std::size_t> galley_with_override_text_color(Pos2 pos, std::shared_ptr<const Galley> galley,
                                                               Color32 color);
    // One line of text whose `anchor` point lies on `pos`; the rectangle it covers.
    Rect text(Pos2 pos, Align2 anchor, std::string text, const FontId& font, Color32 color);

    // ---- debugging aids
    // Outline and faint fill (debug_rect_shape), the text at the top-left in monospace 12.
    void debug_rect(const Rect& r, Color32 color, std::string_view text);
    // Monospace 12 over a contrasting backdrop (debug_text_backdrop) grown by 2;
    // the backdrop's rectangle.
    Rect debug_text(Pos2 pos, Align2 anchor, Color32 color, std::string_view text);
    // Red debug text at the top-left, after a flame.
    Rect error(Pos2 pos, std::string_view text);

private:
    Context* ctx_;
    LayerId layer_;
    PaintList* list_;  // the layer's list (stable for the context's life)
    PainterState state_;
};

// A painter over the whole screen on `layer`, and one on the debug layer.
Painter layer_painter(Context& ctx, LayerId layer);
inline Painter debug_painter(Context& ctx) { return layer_painter(ctx, LayerId::debug()); }

// Backdrop that keeps debug text readable: dark behind bright text (alpha 0
// or linear intensity above 0.5), light behind dark text; both at alpha 150.
Color32 debug_text_backdrop(Color32 text_color);

// Outline of width 1 outside the rectangle in `color`, over a faint additive
// fill (the colour with alpha 0, scaled by 0.015).
Shape debug_rect_shape(const Rect& rect, Color32 color);

}  // namespace velko::gui
