// A painter's own state and rules, independent of where its shapes go: clip
// rectangle, optional fade colour, opacity and scale. The context's painters
// (regions, layer and debug painters) embed one and send the shapes it
// prepares to their layer's paint list.
#pragma once

#include <optional>

#include "gui/color.hpp"
#include "gui/math.hpp"
#include "gui/shape.hpp"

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

// Backdrop that keeps debug text readable: dark behind bright text (alpha 0
// or linear intensity above 0.5), light behind dark text; both at alpha 150.
Color32 debug_text_backdrop(Color32 text_color);

// Outline of width 1 outside the rectangle in `color`, over a faint additive
// fill (the colour with alpha 0, scaled by 0.015).
Shape debug_rect_shape(const Rect& rect, Color32 color);

}  // namespace velko::gui
