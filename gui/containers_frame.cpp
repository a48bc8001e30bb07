// Frames and free areas.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

#include "gui/containers_internal.hpp"

namespace velko::gui {

using namespace containers_detail;

namespace {

// Paints a box around content and places free-standing areas on layers of their own. Frame::show
// reserves a shape slot before the content runs and fills it afterwards, when the content's extent
// is known, so the background keeps its place beneath. CentralPanel::show runs such a frame in the
// space its parent has left. Area::show places itself from state kept in the context's memory,
// runs the content, then stores the measured size and the pivot for the next pass; a first showing
// may only measure.
Shape frame_shapes(const Frame& f, const Rect& widget_rect) {
    std::vector<Shape> shapes;
    if (!f.shadow.is_none()) shapes.push_back(Shape(f.shadow.as_shape(widget_rect, f.corner_radius)));
    RectShape r = RectShape::filled(widget_rect, f.corner_radius, f.fill);
    r.stroke = f.stroke;
    // The box already includes the stroke's width, so the stroke is drawn inward to stay within
    // it.
    r.stroke_kind = StrokeKind::Inside;
    shapes.push_back(Shape(std::move(r)));
    return Shape::list(std::move(shapes));
}

}  // namespace

// ---------------------------------------------------------------- frame

Frame Frame::group(const Style& s) {
    Frame f;
    f.inner_margin = Margin::same(6);
    f.corner_radius = s.visuals.widgets.noninteractive.corner_radius;
    f.stroke = s.visuals.widgets.noninteractive.bg_stroke;
    return f;
}

Frame Frame::window(const Style& s) {
    Frame f;
    f.inner_margin = s.spacing.window_margin;
    f.corner_radius = s.visuals.window_corner_radius;
    f.shadow = s.visuals.window_shadow;
    f.fill = s.visuals.window_fill;
    f.stroke = s.visuals.window_stroke;
    return f;
}

Frame Frame::menu(const Style& s) {
    Frame f;
    f.inner_margin = s.spacing.menu_margin;
    f.corner_radius = s.visuals.menu_corner_radius;
    f.shadow = s.visuals.popup_shadow;
    f.fill = s.visuals.window_fill;
    f.stroke = s.visuals.window_stroke;
    return f;
}

// Grows the content rectangle outward to the box, then by the outer margin to the result. With an
// inner margin of 6 and a stroke of 1, content 100 wide gives a box 114 wide; an outer margin of 2
// makes the result 118.
Rect Frame::paint(Ui& ui, std::size_t placeholder, const Rect& content_rect) const {
    const Rect widget_rect = inner_margin.expand_rect(content_rect).expand2(stroke_vec(*this));
    if (!is_empty()) ui.set_shape(placeholder, frame_shapes(*this, widget_rect));
    return outer_margin.expand_rect(widget_rect);
}

InnerResponse<void> Frame::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    const std::size_t ph = ui.add_placeholder();
    Rect avail = ui.available_rect_before_wrap();
    // Undoes the steps of paint() in reverse, so content that fills this rectangle ends up framed
    // in exactly the available space.
    const Rect inner_max = inner_margin.shrink_rect(outer_margin.shrink_rect(avail).shrink2(stroke_vec(*this)));
    UiBuilder b;
    b.max_rect = inner_max;
    b.kind = UiKind::Frame;
    Ui child(ui, b);
    content(child);
    const Rect outer = paint(ui, ph, child.min_rect());
    return {ui.allocate_rect(outer, Sense::hover())};
}

Frame Frame::central_panel(const Style& s) {
    Frame f;
    f.inner_margin = Margin::same(8);
    f.fill = s.visuals.panel_fill;
    return f;
}

// ---------------------------------------------------------------- central panel

InnerResponse<void> CentralPanel::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    UiBuilder b;
    b.max_rect = ui.available_rect_before_wrap();
    b.layout = Layout::top_down(Align::Min);
    Ui panel(ui, b);
    const Response r = frame.value_or(Frame::central_panel(ui.style())).show(panel, content).response;
    // The panel was built directly on the parent's free space, so the parent's cursor must be
    // moved past it here.
    ui.advance_cursor_after_rect(r.rect);
    return {r};
}

// ---------------------------------------------------------------- area

namespace {

struct AreaDrag {
    // Where the area was when the drag began; empty while none is going on.
    std::optional<Pos2> start;
};

struct AreaFade {
    float opacity = 0.0f;
    double time = 0.0;
};

}  // namespace

// Adds the time since the last call, as a share of the animation time: at 0.2 s and calls 0.05 s
// apart, the call that finds the layer hidden gives 0 and the fourth after it gives 1.
float containers_detail::fade_in_opacity(Context& ctx, LayerId layer) {
    AreaFade& f = ctx.memory().data.get_or_insert<AreaFade>(layer.id.with("fade_in"));
    if (!ctx.memory().areas.is_visible(layer)) {
        f.opacity = 0.0f;
    } else {
        const float t = ctx.style()->animation_time;
        const float dt = float(std::max(0.0, ctx.time() - f.time));
        // A zero, negative or non-finite animation time skips the fade and is not divided by.
        f.opacity = t > 0.0f && std::isfinite(t) ? std::min(1.0f, f.opacity + dt / t) : 1.0f;
    }
    f.time = ctx.time();
    if (f.opacity < 1.0f) ctx.request_repaint();
    return f.opacity;
}

Area::Output Area::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    const LayerId layer{order, id};
    Areas& areas = ctx.memory().areas;
    AreaState state;
    if (const AreaState* s = areas.get(id))
        state = *s;
    else
        state = {default_pos, default_size, interactable};
    const bool sizing = !state.size && sizing_pass;
    // Unmeasured and not measuring: placed as if it had no size, then sized by what it holds.
    const Vec2 size = state.size.value_or(sizing ? ctx.style()->spacing.default_area_size : Vec2::zero());
    const Rect bounds = constrain_rect.value_or(ctx.screen_rect());
    const bool constrained = constrain || constrain_rect.has_value();
    Pos2 pos = place_area(current_pos.value_or(state.pivot_pos), size, pivot_factor, anchor, bounds);
    // A position given by the caller or by an anchor wins over dragging.
    const bool can_move = movable && interactable && !current_pos && !anchor;

    Rect rect = Rect::from_min_size(pos, size);
    Sense s = interactable ? sense : Sense::hover();
    if (!can_move) s.drag = false;
    Response resp = ctx.create_widget({id, layer, rect, rect, sizing ? Sense::hover() : s, enabled && !sizing, Id()});
    AreaDrag& drag = ctx.memory().data.get_or_insert<AreaDrag>(id);
    if (can_move && resp.dragged) {
        // A drag that goes on without a stored start begins here, so the start read below is
        // present.
        if (resp.drag_started || !drag.start) drag.start = pos;
        // The offset counts from the press, not from the last pass: a start at x 100 and a pointer
        // 30 to the right give 130, however many passes went by.
        if (auto off = ctx.input().pointer.press_offset()) pos = *drag.start + *off;
    } else {
        drag.start.reset();
    }
    // While measuring, the size is only a guess: constraining by it would move the area for good.
    if (constrained && state.size) pos = constrain_pos(pos, size, bounds);

    Ui root(ctx, layer, id, Rect::from_min_size(pos, state.size ? size : ctx.style()->spacing.default_area_size),
            ctx.screen_rect());
    if (fade_in && !sizing) root.multiply_opacity(fade_in_opacity(ctx, layer));
    UiBuilder b;
    b.id = id.with("content");
    b.layout = layout;
    b.max_rect = root.max_rect();
    b.sizing_pass = sizing;
    b.disabled = !enabled;
    b.kind = kind;
    Ui child(root, b);
    content(child);
    const Vec2 used = (child.min_rect().max - pos).max(Vec2::zero());
    if (sizing) {
        // Placed again by the measured size.
        pos = place_area(current_pos.value_or(state.pivot_pos), used, pivot_factor, anchor, bounds);
        if (constrained) pos = constrain_pos(pos, used, bounds);
    }
    const Vec2 pivot_size = state.size ? size : used;
    // Saved with the size that goes with pos, so the pivot stays put when the content changes. At
    // factor 0.5, x 100 and width 200 store 200; if the content grew to 240, the next pass starts
    // at 80.
    if (!current_pos && !anchor) state.pivot_pos = pos + pivot_size * pivot_factor;
    state.size = used;
    state.interactable = interactable;
    areas.set_state(layer, state);
    rect = Rect::from_min_size(pos, *state.size);
    if (!sizing)
        areas.set_visible(layer, rect);
    else
        ctx.request_repaint();
    resp.rect = rect;
    return {resp, rect, sizing};
}

}  // namespace velko::gui
