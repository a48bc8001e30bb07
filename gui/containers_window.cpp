// Windows: title bar, close, collapse, resize, scroll.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

#include "gui/containers_internal.hpp"

namespace velko::gui {

using namespace containers_detail;

// Draws a window over several passes, deciding first whether it is open, fading out or gone.
// show_open then does one pass: it takes the remembered position and size, applies moving and
// resizing, draws the title bar, header and content, and fits and stores the size. WindowState
// holds the collapse, fade and drag state, while AreaState holds the position and size. A window
// of unknown size first spends a pass on measuring and is shown in the next.
std::optional<Window::Output> Window::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    const Id wid = window_id();
    const LayerId layer{Order::Middle, wid};
    if (open && !*open) {
        // Closed: drawn fading out while it was on screen until now, never interactive.
        WindowState* ws = ctx.memory().data.get<WindowState>(wid);
        // Without stored state the window has not been shown, so there is nothing to fade.
        if (!ws) return std::nullopt;
        const float t = ctx.style()->animation_time;
        if (!fade_out || !ctx.memory().areas.is_visible(layer) || !(t > 0.0f) || !std::isfinite(t)) {
            ws->fading_out.reset();
            return std::nullopt;
        }
        // Loses the share of the animation time that this frame took: with 0.016 s frames and 0.1
        // s, opacity runs 0.84, 0.68 and so on to 0.04, and the seventh pass ends it.
        const float o = ws->fading_out.value_or(1.0f) - ctx.input().stable_dt / t;
        if (o <= 0.0f) {
            ws->fading_out.reset();
            return std::nullopt;
        }
        ws->fading_out = o;
        ctx.request_repaint();
        show_open(ctx, content, o, true);
        return std::nullopt;
    }
    // Reopening in the middle of a fade drops its progress, so the next closing starts from full
    // opacity.
    if (WindowState* ws = ctx.memory().data.get<WindowState>(wid)) ws->fading_out.reset();
    return show_open(ctx, content, 1.0f, false);
}

Window::Output Window::show_open(Context& ctx, const std::function<void(Ui&)>& content, float fade,
                                 bool closing) const {
    const Id wid = window_id();
    const LayerId layer{Order::Middle, wid};
    const Style& style = *ctx.style();
    const Frame fr = frame.value_or(Frame::window(style));
    WindowState& ws = ctx.memory().data.get_or_insert<WindowState>(wid, WindowState{!default_open});
    Areas& areas = ctx.memory().areas;
    AreaState state;
    if (const AreaState* s = areas.get(wid))
        state = *s;
    else
        state = {default_pos, std::nullopt, interactable};
    // The stored flag counts only while there is a title bar button to undo it; otherwise the
    // window could not be expanded again.
    const bool collapsed = title_bar && collapsible && ws.collapsed;
    // A window that starts collapsed is measured when first expanded; until then its title bar sets its width.
    const bool unmeasured = !state.size && !default_size;
    const bool sizing = unmeasured && !collapsed;
    // Fading out after being closed: drawn, never interactive.
    const bool live = interactable && !closing;
    const Vec2 margins = fr.inner_margin.sum() + stroke_vec(fr) * 2.0f;

    // Title bar height from the title's font.
    std::shared_ptr<const Galley> title_galley;
    float bar_h = 0.0f;
    if (title_bar) {
        title_galley = ctx.fonts().layout_no_wrap(title, style.font_id(TextStyle::heading()), Color32::PLACEHOLDER);
        bar_h = std::max(title_galley->size().y, style.spacing.interact_size.y) + style.spacing.item_spacing.y;
    }
    // A remembered size is that of the whole window, whereas default_size is for the content and
    // gets the frame and title bar added.
    Vec2 size = state.size.value_or(default_size ? *default_size + margins + Vec2(0.0f, bar_h)
                                                 : style.spacing.default_area_size);
    // Wide enough for the title and the title bar's buttons (collapse, and close when it can be closed).
    float title_w = 0.0f;
    if (title_bar) {
        const float buttons = float(int(collapsible) + int(open != nullptr));
        title_w =
            margins.x + title_galley->size().x + buttons * (style.spacing.icon_width + style.spacing.icon_spacing);
    }
    if (collapsed && unmeasured) size.x = title_w;
    // Collapsing shortens only the rectangle. `size` keeps the full height, which is what gets
    // stored, so expanding brings it back.
    auto outer_for = [&](Pos2 p, Vec2 s) {
        return Rect::from_min_size(p, collapsed ? Vec2(s.x, bar_h + margins.y) : s);
    };
    const Rect bounds = constrain_rect.value_or(ctx.screen_rect());
    const bool constrained = constrain || constrain_rect.has_value();
    // The stored position is that of the pivot point, so with a centre pivot the window grows
    // evenly to both sides when its content changes its size.
    Pos2 pos =
        place_area(current_pos.value_or(state.pivot_pos), outer_for({}, size).size(), pivot_factor, anchor, bounds);
    // A position or anchor set by the caller decides the place in each pass, so dragging would
    // have no lasting effect.
    const bool can_move = movable && live && !current_pos && !anchor;
    Rect outer = outer_for(pos, size);

    // The window's background: a press brings it to the front; dragging it moves only windows without a title bar.
    const bool body_drags = can_move && !title_bar;
    Sense bg_sense = live ? (body_drags ? Sense::click_and_drag() : Sense::click_only()) : Sense::hover();
    bg_sense.focusable = false;
    // Registered before the title bar, grips and content so that those lie above it and get the
    // pointer first. While measuring, it only senses hovering.
    Response bg =
        ctx.create_widget({wid, layer, outer, outer, sizing ? Sense::hover() : bg_sense, enabled && !sizing, Id()});

    Response move = bg;
    Rect bar_rect;
    if (title_bar) {
        bar_rect =
            Rect(outer.min + stroke_vec(fr), {outer.max.x - fr.stroke.width, outer.min.y + fr.stroke.width + bar_h});
        move = ctx.create_widget({wid.with("title_bar"), layer, bar_rect, bar_rect,
                                  can_move && !sizing ? Sense::drag_only() : Sense::hover(), enabled && !sizing, wid});
    }
    if (can_move && move.dragged) {
        if (move.drag_started || !ws.drag_start_pos) ws.drag_start_pos = pos;
        // Start position plus the whole pointer movement, not a sum of steps. If the bounds hold
        // the window back, it rejoins the pointer at the same spot once that returns.
        if (auto off = ctx.input().pointer.press_offset()) pos = *ws.drag_start_pos + *off;
    } else {
        ws.drag_start_pos.reset();
    }

    // Resizing by the right and bottom edges and the corner.
    if (!collapsed && !sizing && live && (resizable[0] || resizable[1])) {
        const float side = style.interaction.resize_grab_radius_side;
        const float corner = std::max(style.interaction.resize_grab_radius_corner, style.visuals.resize_corner_size);
        bool any = false;
        auto grab = [&](const char* name, const Rect& r, bool x, bool y, CursorIcon icon) {
            if ((x && !resizable[0]) || (y && !resizable[1]) || (!x && !y)) return;
            Response gr = ctx.create_widget({wid.with(name), layer, r, r, Sense::drag_only(), enabled, wid});
            if (gr.hovered || gr.dragged) ctx.set_cursor_icon(icon);
            // One grip at a time may change the size. The others are still registered, so their
            // ids stay present during a drag.
            if (!gr.dragged || any) return;
            any = true;
            if (gr.drag_started || !ws.resize_start_size) ws.resize_start_size = size;
            if (auto off = ctx.input().pointer.press_offset()) {
                if (x) size.x = ws.resize_start_size->x + off->x;
                if (y) size.y = ws.resize_start_size->y + off->y;
            }
        };
        const Rect o = outer;
        // The strip reaches `side` points to both sides of the edge, and leaves out the title bar
        // and the corner, which have their own widgets.
        grab("resize_right", Rect({o.max.x - side, o.min.y + bar_h}, {o.max.x + side, o.max.y - corner}), true, false,
             CursorIcon::ResizeHorizontal);
        grab("resize_bottom", Rect({o.min.x, o.max.y - side}, {o.max.x - corner, o.max.y + side}), false, true,
             CursorIcon::ResizeVertical);
        // Passes the resizable flags as its axes, so on a window resizable in one direction the
        // corner changes just that one.
        grab("resize_corner", Rect({o.max.x - corner, o.max.y - corner}, {o.max.x + side, o.max.y + side}),
             resizable[0], resizable[1], CursorIcon::ResizeNwSe);
        if (!any) ws.resize_start_size.reset();
    }
    // The maximum is applied last and wins when the two conflict. The minimum is for the content
    // and gets the margins added; the maximum is for the whole window.
    size = size.max(min_size + margins).min(max_size);
    // While measuring, the size is only a guess: constraining by it would move the window for good.
    if (constrained && !sizing) pos = constrain_pos(pos, outer_for(pos, size).size(), bounds);
    outer = outer_for(pos, size);

    Ui root(ctx, layer, wid, outer, ctx.screen_rect());
    if (closing) {
        root.disable();
        root.set_opacity(fade);  // faded, not also dimmed as disabled
    } else if (fade_in && !sizing) {
        root.multiply_opacity(fade_in_opacity(ctx, layer));
    }
    UiBuilder rb;
    rb.id = wid.with("frame");
    rb.sizing_pass = sizing;
    rb.kind = UiKind::Window;
    rb.disabled = !enabled;
    rb.max_rect = outer;
    Ui win(root, rb);
    // Keeps a place for the frame beneath everything drawn later, since its final size is known
    // only after the content has run.
    const std::size_t ph = win.add_placeholder();
    Rect inner = fr.inner_margin.shrink_rect(outer.shrink2(stroke_vec(fr)));

    if (title_bar) {
        // Computed again because dragging, resizing or the bounds may have changed the window
        // since the drag widget was made.
        bar_rect =
            Rect(outer.min + stroke_vec(fr), {outer.max.x - fr.stroke.width, outer.min.y + fr.stroke.width + bar_h});
        const float pad = fr.inner_margin.left;
        const float icon = style.spacing.icon_width;
        float left = bar_rect.min.x + pad;
        float right = bar_rect.max.x - fr.inner_margin.right;
        if (collapsible) {
            const Rect r = Rect::from_center_size({left + icon * 0.5f, bar_rect.center().y}, Vec2::splat(icon));
            Response cr = win.interact(r, wid.with("collapse"), Sense::click_only());
            // Takes effect in the next pass: `collapsed` was read before, so this one finishes in
            // its old form.
            if (cr.clicked()) ws.collapsed = !ws.collapsed;
            const float openness = ctx.animate_bool(wid.with("collapse"), !ws.collapsed);
            const WidgetVisuals& v = style.interact_visuals(cr.enabled, cr.is_active(), cr.hovered);
            const Rect t = r.shrink(icon * 0.25f);
            // Points down when open and right when collapsed, changing shape halfway through the
            // animation.
            std::vector<Pos2> tri = openness > 0.5f
                                        ? std::vector<Pos2>{t.left_top(), t.right_top(), {t.center().x, t.max.y}}
                                        : std::vector<Pos2>{t.left_top(), {t.max.x, t.center().y}, t.left_bottom()};
            win.add_shape(Shape::convex_polygon(std::move(tri), v.fg_stroke.color, PathStroke{}));
            left = r.max.x + style.spacing.icon_spacing;
        }
        if (open) {
            const Rect r = Rect::from_center_size({right - icon * 0.5f, bar_rect.center().y}, Vec2::splat(icon));
            Response xr = win.interact(r, wid.with("close"), Sense::click_only());
            const WidgetVisuals& v = style.interact_visuals(xr.enabled, xr.is_active(), xr.hovered);
            const Rect x = r.shrink(icon * 0.2f);
            win.add_shape(Shape::line_segment(x.left_top(), x.right_bottom(), v.fg_stroke));
            win.add_shape(Shape::line_segment(x.right_top(), x.left_bottom(), v.fg_stroke));
            // Only sets the caller's flag. The window is still drawn in full now, and the next
            // call to show starts the fade.
            if (xr.clicked()) *open = false;
            right = r.min.x - style.spacing.icon_spacing;
        }
        // The maximum keeps the width from going negative when the buttons leave no room for the
        // title.
        const Rect text_area(Pos2(left, bar_rect.min.y), Pos2(std::max(left, right), bar_rect.max.y));
        const Rect tr = Align2::center_center().align_size_within_rect(title_galley->size(), text_area);
        // Takes off the galley's own origin, so that its visible text and not its zero point lands
        // in the centred rectangle.
        win.paint_text(tr.min - title_galley->rect.min.to_vec2(), title_galley,
                       style.visuals.override_text_color.value_or(style.visuals.widgets.noninteractive.text_color()));
        if (!collapsed)
            win.add_shape(Shape::hline(bar_rect.min.x, bar_rect.max.x, bar_rect.max.y,
                                       fr.stroke.is_empty() ? style.visuals.window_stroke : fr.stroke));
        inner.min.y = bar_rect.max.y + fr.inner_margin.top;
    }

    bool content_ran = false;
    Vec2 used_content;
    float header_h = 0.0f;
    if (!collapsed && header) {
        UiBuilder hb;
        hb.id = wid.with("header");
        hb.max_rect = inner;
        Ui head(win, hb);
        if (!sizing) head.set_clip_rect(outer.intersect(ctx.screen_rect()));
        header(head);
        header_h = std::max(0.0f, head.min_rect().max.y - inner.min.y);
        // Stops at the bottom of the window, so that a tall header leaves an empty content area
        // and not an inverted one.
        inner.min.y = std::min(inner.min.y + header_h, inner.max.y);
    }
    if (!collapsed) {
        UiBuilder cb;
        cb.id = wid.with("content");
        cb.max_rect = inner;
        Ui body(win, cb);
        // A window with a remembered (or resized) size clips its content.
        if (!sizing) body.set_clip_rect(inner.expand(style.visuals.clip_rect_margin).intersect(ctx.screen_rect()));
        if (scroll[0] || scroll[1]) {
            ScrollArea sa;
            sa.enabled = scroll;
            // The scroll area has to fill the window: shrinking to the content would leave the
            // bars away from the window's edge.
            sa.auto_shrink = {false, false};
            sa.visibility = scroll_bar_visibility;
            sa.scroll_by_drag_content = drag_to_scroll;
            sa.id_salt = wid.value();
            const auto o = sa.show(body, content);
            // The full content size, not the visible part, so that an axis that follows its
            // content can grow to fit it.
            used_content = (o.content_size).max(Vec2::zero());
            // Keeps very long content from making a huge window at first: it opens at most at the
            // default area size on each axis and scrolls the rest.
            if (sizing) used_content = used_content.min(style.spacing.default_area_size);
        } else {
            content(body);
            used_content = (body.min_rect().max - inner.min).max(Vec2::zero());
        }
        content_ran = true;
        // Not resizable on an axis: the window follows its content on that axis.
        Vec2 fit = used_content + margins + Vec2(0.0f, bar_h + header_h);
        fit.x = std::max(fit.x, title_w);
        // The measured size is taken on both axes, unless a default size was given. Once a size is
        // remembered, a resizable axis keeps it whatever the content does.
        if (sizing || !state.size) {
            if (!default_size) size = fit;
        } else {
            if (!resizable[0]) size.x = fit.x;
            if (!resizable[1]) size.y = fit.y;
        }
        // Applied again because fitting to the content may have gone past the limits.
        size = size.max(min_size + margins).min(max_size);
    }
    outer = outer_for(pos, size);
    fr.paint(win, ph, fr.inner_margin.shrink_rect(outer.shrink2(stroke_vec(fr))));

    // Turns the top left corner back into the pivot point with the final size: corner 100, width
    // 200 and factor 0.5 store 200. Places set by the caller are not stored, and neither is one
    // based on a guessed size.
    if (!sizing && !current_pos && !anchor) state.pivot_pos = pos + outer.size() * pivot_factor;
    // A window still collapsed since its start keeps no size; storing its title-only width would
    // pass for a measurement and skip the measuring when it is expanded.
    if (content_ran || !unmeasured) state.size = size;
    state.interactable = interactable;
    areas.set_state(layer, state);
    // The measuring pass is not marked visible. It asks for another pass, which draws the window
    // at its real size.
    if (!sizing)
        areas.set_visible(layer, outer);
    else
        ctx.request_repaint();
    // Interaction comes from the background, but the rectangles are the final ones, after moving,
    // resizing and fitting.
    Response resp = bg;
    resp.rect = outer;
    resp.interact_rect = outer;
    return Output{resp, outer, content_ran, collapsed};
}

}  // namespace velko::gui
