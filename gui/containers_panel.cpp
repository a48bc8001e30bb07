// Side and top/bottom panels inside a region.
#include <algorithm>
#include <cmath>

#include "gui/menus.hpp"

namespace velko::gui {

namespace {

// Cuts a strip off one side of a region, runs content in it and leaves the rest to whatever is
// shown next. Panel::show_inside gets the size from size_in, lets a drag on the inner edge change
// it, stores it under the panel's id and narrows the parent's free space, so the order in which
// panels are shown decides which part each one gets. The animated forms show a copy with an
// interpolated exact size and an id of its own, which keeps the transition out of the stored size.
struct PanelState {
    float size = 0.0f;
};

float clamp_size(float v, float lo, float hi) {
    if (!std::isfinite(lo)) lo = 0.0f;
    // The lower limit is applied last and wins when the limits cross: 250 between 300 and 200
    // gives 300. std::clamp requires limits in order.
    return std::max(std::min(v, hi), lo);
}

}  // namespace

// An exact size comes first, then the stored one, then the default. The stored size was already
// limited when it was chosen; a default is limited here.
float Panel::size_in(const Ui& ui) const {
    if (exact_size) return std::max(*exact_size, 0.0f);
    if (const PanelState* s = ui.ctx().memory().data.get<PanelState>(id)) return s->size;
    const Frame fr = frame.value_or(Frame::central_panel(ui.style()));
    const float fallback = is_horizontal_edge() ? ui.spacing().interact_size.y + fr.inner_margin.sum().y : 200.0f;
    const float d = default_size && !std::isnan(*default_size) ? *default_size : fallback;
    return clamp_size(d, min_size, max_size);
}

InnerResponse<void> Panel::show_inside(Ui& ui, const std::function<void(Ui&)>& content) const {
    Context& ctx = ui.ctx();
    const Rect avail = ui.available_rect_before_wrap();
    const bool horizontal = is_horizontal_edge();
    float size = size_in(ui);
    const bool can_resize = resizable && !exact_size;

    auto place = [&](float s) {
        Rect r = avail;
        switch (side) {
            case PanelSide::Left: r.max.x = r.min.x + s; break;
            case PanelSide::Right: r.min.x = r.max.x - s; break;
            case PanelSide::Top: r.max.y = r.min.y + s; break;
            case PanelSide::Bottom: r.min.y = r.max.y - s; break;
        }
        return r;
    };
    Rect rect = place(size);

    // The inner edge, where the panel is dragged to a new size.
    auto edge_rect = [&](const Rect& r) {
        // The grab zone lies on both sides of the edge: with a radius of 5, a left panel ending at
        // x 200 can be grabbed from 195 to 205.
        const float grab = ui.style().interaction.resize_grab_radius_side;
        switch (side) {
            case PanelSide::Left: return Rect({r.max.x - grab, r.min.y}, {r.max.x + grab, r.max.y});
            case PanelSide::Right: return Rect({r.min.x - grab, r.min.y}, {r.min.x + grab, r.max.y});
            case PanelSide::Top: return Rect({r.min.x, r.max.y - grab}, {r.max.x, r.max.y + grab});
            case PanelSide::Bottom: return Rect({r.min.x, r.min.y - grab}, {r.max.x, r.min.y + grab});
        }
        return r;
    };
    bool resize_hover = false;
    if (can_resize) {
        // Handled before anything is drawn, so a drag resizes the panel in this same pass.
        const Response edge = ui.interact(edge_rect(rect), id.with("resize"), Sense::drag_only());
        if (edge.dragged) {
            if (const auto p = ctx.input().pointer.interact_pos()) {
                // The size runs from the fixed outer edge to the pointer: a left panel in a region
                // starting at x 10, with the pointer at 260, becomes 250 wide.
                switch (side) {
                    case PanelSide::Left: size = p->x - avail.min.x; break;
                    case PanelSide::Right: size = avail.max.x - p->x; break;
                    case PanelSide::Top: size = p->y - avail.min.y; break;
                    case PanelSide::Bottom: size = avail.max.y - p->y; break;
                }
                size = clamp_size(size, min_size, max_size);
                rect = place(size);
            }
        }
        resize_hover = edge.hovered || edge.dragged;
        if (resize_hover) ctx.set_cursor_icon(horizontal ? CursorIcon::ResizeVertical : CursorIcon::ResizeHorizontal);
    }
    // Written even without a drag, so from then on the stored size takes the place of the default.
    // An exact size is not stored.
    if (!exact_size) ctx.memory().data.insert(id, PanelState{size});

    const Frame fr = frame.value_or(Frame::central_panel(ui.style()));
    const Rect outer = fr.outer_margin.shrink_rect(rect);
    if (ui.is_rect_visible(outer)) {
        RectShape bg = RectShape::filled(outer, fr.corner_radius, fr.fill);
        bg.stroke = fr.stroke;
        bg.stroke_kind = StrokeKind::Inside;
        ui.add_shape(Shape(std::move(bg)));
    }
    UiBuilder b;
    b.id = id.with("content");
    // The stroke is drawn inside the box, so its width is taken off before the margin.
    b.max_rect = fr.inner_margin.shrink_rect(outer.shrink(std::max(fr.stroke.width, 0.0f)));
    b.layout = Layout::top_down(Align::Min);
    Ui inner(ui, b);
    // Content too large for the panel is cut off at its edge instead of covering its neighbours.
    inner.set_clip_rect(inner.clip_rect().intersect(rect));
    content(inner);
    const Response resp = ui.interact(rect, id, Sense::hover());

    if (show_separator_line || resize_hover) {
        const Stroke st =
            resize_hover ? ui.visuals().widgets.hovered.fg_stroke : ui.visuals().widgets.noninteractive.bg_stroke;
        switch (side) {
            case PanelSide::Left: ui.add_shape(Shape::line_segment(rect.right_top(), rect.right_bottom(), st)); break;
            case PanelSide::Right: ui.add_shape(Shape::line_segment(rect.left_top(), rect.left_bottom(), st)); break;
            case PanelSide::Top: ui.add_shape(Shape::line_segment(rect.left_bottom(), rect.right_bottom(), st)); break;
            case PanelSide::Bottom: ui.add_shape(Shape::line_segment(rect.left_top(), rect.right_top(), st)); break;
        }
    }

    // The rest of the region is what the panel left.
    Rect free = avail;
    // A left panel from 0 to 200 with a spacing of 8 leaves free space from 208 on.
    const float sp = horizontal ? ui.spacing().item_spacing.y : ui.spacing().item_spacing.x;
    switch (side) {
        case PanelSide::Left: free.min.x = rect.max.x + sp; break;
        case PanelSide::Right: free.max.x = rect.min.x - sp; break;
        case PanelSide::Top: free.min.y = rect.max.y + sp; break;
        case PanelSide::Bottom: free.max.y = rect.min.y - sp; break;
    }
    // The parent must count the panel as used space; narrowing the free space is a separate step.
    ui.expand_to_include_rect(rect);
    ui.restrict_free_space(free);
    return {resp};
}

// Runs the content only when fully open. In between, an empty strip is shown and nothing is
// returned, though space is taken.
std::optional<InnerResponse<void>> Panel::show_animated_inside(Ui& ui, bool expanded,
                                                               const std::function<void(Ui&)>& content) const {
    const float e = ui.ctx().animate_bool(id.with("animation"), expanded);
    if (e <= 0.0f) return std::nullopt;
    if (e >= 1.0f) return show_inside(ui, content);
    Panel p = *this;
    p.id = id.with("animating_panel");
    p.resizable = false;
    // Asks this panel, not the copy, whose id has no stored size: 240 at a quarter of the way
    // gives 60.
    p.exact_size = e * size_in(ui);
    p.show_inside(ui, [](Ui&) {});
    return std::nullopt;
}

// Unlike show_animated_inside, runs the content at each stage and passes it the fraction, so it
// can adapt to the width.
InnerResponse<void> Panel::show_animated_between_inside(Ui& ui, bool expanded, const Panel& collapsed,
                                                        const Panel& expanded_panel,
                                                        const std::function<void(Ui&, float)>& content) {
    const float e = ui.ctx().animate_bool(expanded_panel.id.with("animation"), expanded);
    if (e <= 0.0f) return collapsed.show_inside(ui, [&](Ui& c) { content(c, 0.0f); });
    if (e >= 1.0f) return expanded_panel.show_inside(ui, [&](Ui& c) { content(c, 1.0f); });
    Panel p = expanded_panel;
    p.id = expanded_panel.id.with("animating_panel");
    p.resizable = false;
    const float a = collapsed.size_in(ui), b = expanded_panel.size_in(ui);
    // From 40 to 240, a quarter of the way gives 90.
    p.exact_size = a + (b - a) * e;
    return p.show_inside(ui, [&](Ui& c) { content(c, e); });
}

}  // namespace velko::gui
