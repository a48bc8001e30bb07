/*
 * Lays out and draws nested GUI containers in passes: a show call registers its widgets, runs the
 * caller's content and then measures what it took. Since a size is known only after the content
 * has run, areas, scroll areas, grids and windows store theirs in the context's memory under an id
 * and read it back on the next pass. A new area, or a new window without a default size, first
 * gets a measuring pass and asks for a repaint. Popups and tooltips are built on areas, the combo
 * box on a popup holding a scroll area. An id that changes between passes loses its stored state.
 */
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// Used when the caller gives no id_salt. Two unsalted scroll areas in the same parent therefore
// get the same id and share one offset, so give each its own salt.
constexpr std::uint64_t kScrollAreaSalt = 0x5C8011A8EAull;

// Builds the frame back to front: the shadow goes in first so the filled box covers it. The stroke
// is drawn inside widget_rect because paint has already widened that rectangle by the stroke's
// width.
Shape frame_shapes(const Frame& f, const Rect& widget_rect) {
    std::vector<Shape> shapes;
    if (!f.shadow.is_none()) shapes.push_back(Shape(f.shadow.as_shape(widget_rect, f.corner_radius)));
    RectShape r = RectShape::filled(widget_rect, f.corner_radius, f.fill);
    r.stroke = f.stroke;
    r.stroke_kind = StrokeKind::Inside;
    shapes.push_back(Shape(std::move(r)));
    return Shape::list(std::move(shapes));
}

// Space the stroke takes on each side. A negative width counts as zero, so it can't shrink the
// frame.
Vec2 stroke_vec(const Frame& f) { return Vec2::splat(std::max(f.stroke.width, 0.0f)); }

}  // namespace

// ---------------------------------------------------------------- frame

Frame Frame::group(const Style& s) {
    // No fill or shadow is set here, so those two keep Frame's own defaults; the other styles
    // below set both.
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

// Works outwards from the content. With an inner margin of 6, a stroke of 1 and an outer margin of
// 4, content of 100 x 20 gives a painted box of 114 x 34 and a returned rectangle of 122 x 42. The
// caller allocates the returned one, so the outer margin is kept free of neighbours.
Rect Frame::paint(Ui& ui, std::size_t placeholder, const Rect& content_rect) const {
    const Rect widget_rect = inner_margin.expand_rect(content_rect).expand2(stroke_vec(*this));
    // An empty frame leaves its placeholder unfilled, but its margins still count in the returned
    // rectangle.
    if (!is_empty()) ui.set_shape(placeholder, frame_shapes(*this, widget_rect));
    return outer_margin.expand_rect(widget_rect);
}

InnerResponse<void> Frame::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    // The slot is reserved before the content adds its shapes, so the background lands behind them
    // although its size is known only afterwards.
    const std::size_t ph = ui.add_placeholder();
    Rect avail = ui.available_rect_before_wrap();
    // Takes off the same outer margin, stroke and inner margin that paint adds back. If the two
    // differ, content that fills the frame no longer fits the available space.
    const Rect inner_max = inner_margin.shrink_rect(outer_margin.shrink_rect(avail).shrink2(stroke_vec(*this)));
    UiBuilder b;
    b.max_rect = inner_max;
    b.kind = UiKind::Frame;
    Ui child(ui, b);
    content(child);
    const Rect outer = paint(ui, ph, child.min_rect());
    // The child Ui does not advance the parent by itself here; this allocation is what makes the
    // next widget start after the frame.
    return {ui.allocate_rect(outer, Sense::hover())};
}

// ---------------------------------------------------------------- area

namespace {

// Kept per area id between passes. It holds the position the area had when the current drag began,
// and is empty while no drag is going on.
struct AreaDrag {
    std::optional<Pos2> start;
};

// Moves a box of the given size into bounds. The inner max keeps the upper limit from falling
// below the lower one, which std::clamp requires. With bounds 0 to 100, a size of 30 may start
// anywhere from 0 to 70, while a size of 120 is pinned to 0 and overflows at the far end.
Pos2 constrain_pos(Pos2 pos, Vec2 size, const Rect& bounds) {
    // Without finite bounds there is nothing to keep the box within.
    if (!bounds.is_finite()) return pos;
    pos.x = std::clamp(pos.x, bounds.min.x, std::max(bounds.min.x, bounds.max.x - size.x));
    pos.y = std::clamp(pos.y, bounds.min.y, std::max(bounds.min.y, bounds.max.y - size.y));
    return pos;
}

}  // namespace

// Runs one pass of a free-floating area: read the stored state, find the position, apply dragging,
// run the content, then store the new size and pivot. Without a stored size this is a measuring
// pass, in which the area takes no input and is not marked visible.
Area::Output Area::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    const LayerId layer{order, id};
    Areas& areas = ctx.memory().areas;
    AreaState state;
    if (const AreaState* s = areas.get(id))
        state = *s;
    else
        state = {default_pos, default_size, interactable};
    const bool sizing = !state.size;
    const Vec2 size = state.size.value_or(ctx.style()->spacing.default_area_size);
    // Positions are kept as the pivot point, not the top left corner, so an area with a centred
    // pivot stays centred when its size changes.
    Pos2 pos = current_pos.value_or(state.pivot_pos) - size * pivot_factor;
    if (anchor) {
        const Rect screen = ctx.screen_rect();
        const Vec2 f = anchor->first.to_factor();
        // An anchor replaces both current_pos and the stored position. The area's own anchor point
        // is laid on the same point of the screen, then shifted by the given offset.
        pos = anchor->first.pos_in_rect(screen) + anchor->second - size * f;
    }
    const bool can_move = movable && interactable && !current_pos && !anchor;

    Rect rect = Rect::from_min_size(pos, size);
    Sense s = interactable ? sense : Sense::hover();
    if (!can_move) s.drag = false;
    // Registered before the content runs, because the drag it reports decides where the content is
    // laid out in this same pass.
    Response resp = ctx.create_widget({id, layer, rect, rect, sizing ? Sense::hover() : s, enabled && !sizing, Id()});
    AreaDrag& drag = ctx.memory().data.get_or_insert<AreaDrag>(id);
    if (can_move && resp.dragged) {
        if (resp.drag_started || !drag.start) drag.start = pos;
        // The position is the start plus the whole distance since the press, not a sum of small
        // steps. An area held back at the screen's edge therefore stays in step with the pointer
        // when it comes back.
        if (auto off = ctx.input().pointer.press_offset()) pos = *drag.start + *off;
    } else {
        drag.start.reset();
    }
    const Rect bounds = constrain_rect.value_or(ctx.screen_rect());
    // While measuring, the size is only a guess: constraining by it would move the area for good.
    if (constrain && !sizing) pos = constrain_pos(pos, size, bounds);

    Ui root(ctx, layer, id, Rect::from_min_size(pos, size), ctx.screen_rect());
    UiBuilder b;
    b.id = id.with("content");
    b.layout = layout;
    b.max_rect = Rect::from_min_size(pos, size);
    b.sizing_pass = sizing;
    b.disabled = !enabled;
    Ui child(root, b);
    content(child);
    // Must be taken before pos is changed below, since the content was laid out from the old pos.
    const Vec2 used = (child.min_rect().max - pos).max(Vec2::zero());
    if (sizing) {
        // Placed again by the measured size.
        pos = anchor ? anchor->first.pos_in_rect(ctx.screen_rect()) + anchor->second - used * anchor->first.to_factor()
                     : current_pos.value_or(state.pivot_pos) - used * pivot_factor;
        if (constrain) pos = constrain_pos(pos, used, bounds);
    }
    // The pivot has to be rebuilt with the size that pos was computed from. With a centred pivot
    // at 200 and a size of 200, pos is 100 and 100 + 100 gives 200 again; using a newly measured
    // 240 would give 220 and make the area drift as it grows.
    const Vec2 pivot_size = sizing ? used : size;
    // A forced or anchored position is not written back, so the area returns to its last free
    // position once current_pos is no longer given.
    state.pivot_pos = current_pos || anchor ? state.pivot_pos : pos + pivot_size * pivot_factor;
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

// ---------------------------------------------------------------- scroll area

ScrollArea::Output ScrollArea::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    // Plain content has no use for the visible part, so that argument is dropped.
    return show_viewport(ui, [&](Ui& c, const Rect&) { content(c); });
}

// Sizes itself from the content size stored last pass, runs the content shifted by the offset, and
// then handles scroll requests, the wheel and the bars. Offset changes made after the content has
// run move it on the next pass, as it is already laid out.
ScrollArea::Output ScrollArea::show_viewport(Ui& ui, const std::function<void(Ui&, const Rect&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = ui.id().with(id_salt.value_or(kScrollAreaSalt));
    ScrollState& st0 = ctx.memory().data.get_or_insert<ScrollState>(id);
    // Works on a copy, which is stored at the end in one go.
    ScrollState st = st0;
    if (offset_x) st.offset.x = *offset_x;
    if (offset_y) st.offset.y = *offset_y;

    const ScrollStyle& ss = ui.spacing().scroll;
    const Margin margin = content_margin.value_or(ss.content_margin);
    const Vec2 avail = ui.available_size_before_wrap();
    const float bar_space = ss.allocated_width();
    Vec2 size;
    for (int d = 0; d < 2; ++d) {
        const float avail_d = d == 0 ? avail.x : avail.y;
        const float max_d = std::min(avail_d, d == 0 ? max_size.x : max_size.y);
        // A bar takes room across its own direction: the vertical bar needs width and the
        // horizontal one height, hence the test of the other axis.
        const float content_d = (d == 0 ? st.content_size.x : st.content_size.y) +
                                (d == 0 ? margin.sum().x : margin.sum().y) + (enabled[1 - d] ? bar_space : 0.0f);
        float v;
        // With no finite limit there is nothing to fill, so the area takes the size its content
        // had last pass.
        if (!std::isfinite(max_d))
            v = content_d;
        else if (!enabled[d])
            v = max_d;  // the content lays out over the whole width it may have
        else if (auto_shrink[d])
            v = std::min(max_d,
                         std::max(content_d, enabled[d] ? (d == 0 ? min_scrolled_size.x : min_scrolled_size.y) : 0.0f));
        else
            v = max_d;
        (d == 0 ? size.x : size.y) = std::max(v, 0.0f);
    }
    auto [outer_id, outer] = ui.allocate_space(size);
    (void)outer_id;
    Rect viewport = margin.shrink_rect(outer);
    if (enabled[1]) viewport.max.x -= bar_space;
    if (enabled[0]) viewport.max.y -= bar_space;
    const Vec2 vp = viewport.size().max(Vec2::zero());

    // Largest offset that still fills the viewport: content of 500 in a viewport of 200 gives 300.
    // It is zero on an axis that does not scroll or whose content fits. As it reads
    // st.content_size, its result changes once the content has been measured.
    auto max_offset = [&] {
        return Vec2(enabled[0] ? std::max(0.0f, st.content_size.x - vp.x) : 0.0f,
                    enabled[1] ? std::max(0.0f, st.content_size.y - vp.y) : 0.0f);
    };
    // An offset may come from the caller, so one that is infinite or not a number is first turned
    // into 0; std::clamp would let the latter through.
    auto clamp_offset = [&] {
        const Vec2 mo = max_offset();
        st.offset.x = std::clamp(std::isfinite(st.offset.x) ? st.offset.x : 0.0f, 0.0f, mo.x);
        st.offset.y = std::clamp(std::isfinite(st.offset.y) ? st.offset.y : 0.0f, 0.0f, mo.y);
    };
    if (stick_to_bottom && st.at_bottom) st.offset.y = max_offset().y;
    if (stick_to_right && st.at_right) st.offset.x = max_offset().x;
    clamp_offset();

    // Dragging the content (below the content's own widgets, which are registered later).
    if (scroll_by_drag_content) {
        Response dr = ui.interact(viewport, id.with("drag"), Sense::drag_only());
        if (dr.dragged) {
            if (enabled[0]) st.offset.x -= dr.drag_delta().x;
            if (enabled[1]) st.offset.y -= dr.drag_delta().y;
        }
    }

    // Content coordinates start here. With the viewport's top at 100 and an offset of 30, the
    // origin is 70, and what lies 30 down in the content appears at the top edge.
    const Pos2 origin = viewport.min - st.offset;
    UiBuilder b;
    b.id = id.with("content");
    b.kind = UiKind::ScrollArea;
    // A scrolled axis has no end, so the content may be larger than the viewport; the other axis
    // is held to the viewport's size.
    b.max_rect = Rect::from_min_size(origin, {enabled[0] ? kInf : vp.x, enabled[1] ? kInf : vp.y});
    Ui child(ui, b);
    // Intersected with the parent's clip, so a scroll area nested in another can't paint outside
    // the outer one.
    child.set_clip_rect(viewport.intersect(ui.clip_rect()));
    if (enabled[0]) child.set_max_width(std::max(vp.x, 0.0f));  // start from the viewport's width, grow with content
    if (!enabled[0]) child.set_max_width(vp.x);
    // The second argument is the visible part in content coordinates, not on screen, which is what
    // show_rows divides into row numbers.
    content(child, Rect::from_min_size(Pos2(st.offset.x, st.offset.y), vp));
    // Measured from the shifted origin rather than the viewport, so the result does not depend on
    // how far the content is scrolled.
    st.content_size = (child.min_rect().max - origin).max(Vec2::zero());
    st.viewport_size = vp;

    // Requests from the content: bring a rectangle into view, or scroll by a delta.
    for (int d = 0; d < 2; ++d) {
        // A target on an axis this area does not scroll is left in place, so an enclosing area
        // that finishes later can still serve it. The inner area handles its targets first because
        // it runs within the outer one's content.
        if (!enabled[d] || !ctx.scroll_target[std::size_t(d)]) continue;
        const auto t = *ctx.scroll_target[std::size_t(d)];
        const float o = d == 0 ? origin.x : origin.y;
        const float view = d == 0 ? vp.x : vp.y;
        float& off = d == 0 ? st.offset.x : st.offset.y;
        // Turns screen positions into content coordinates, the same units as the offset.
        const float tmin = t.min - o, tmax = t.max - o;
        if (t.align) {
            const float f = align_to_factor(*t.align);
            // Puts the same fraction of the target and of the view together. With a factor of 0.5,
            // a target of 400 to 440 in a view of 200 gives 420 - 100 = 320.
            off = lerp(tmin, tmax, f) - view * f;
        } else if (tmin < off) {
            off = tmin;
        } else if (tmax > off + view) {
            // Scrolls just far enough to show the end, unless that would hide the start. With a
            // view of 200, a target of 300 to 350 gives 150, while one of 300 to 600 is longer
            // than the view and gives 300, its start.
            off = std::min(tmin, tmax - view);
        }
        ctx.scroll_target[std::size_t(d)].reset();
    }
    if (ctx.scroll_delta != Vec2::zero()) {
        if (enabled[0]) st.offset.x -= ctx.scroll_delta.x;
        if (enabled[1]) st.offset.y -= ctx.scroll_delta.y;
        ctx.scroll_delta = Vec2::zero();
    }
    if (scroll_by_wheel && ui.rect_contains_pointer(outer)) {
        Vec2& wheel = ctx.input_mut().smooth_scroll_delta;
        Vec2 d = wheel * wheel_scroll_multiplier;
        // Lets a purely vertical wheel movement drive an area that scrolls only sideways. In an
        // area that scrolls only vertically the copied x is ignored.
        if (ui.style().always_scroll_the_only_direction && enabled[0] != enabled[1] && d.x == 0.0f) d = Vec2(d.y, d.y);
        const Vec2 mo = max_offset();
        // An area whose content fits has no range to scroll and leaves the wheel for whichever
        // area encloses it.
        if (enabled[0] && mo.x > 0.0f && d.x != 0.0f) {
            st.offset.x -= d.x;
            wheel.x = 0.0f;  // taken: enclosing scroll areas do not scroll too
        }
        if (enabled[1] && mo.y > 0.0f && d.y != 0.0f) {
            st.offset.y -= d.y;
            wheel.y = 0.0f;
        }
    }

    // Scroll bars.
    const Rect bars = bar_rect.value_or(outer);
    for (int d = 0; d < 2; ++d) {
        if (!enabled[d] || visibility == ScrollBarVisibility::AlwaysHidden) continue;
        const float content_d = d == 0 ? st.content_size.x : st.content_size.y;
        const float view = d == 0 ? vp.x : vp.y;
        if (visibility == ScrollBarVisibility::VisibleWhenNeeded && content_d <= view) continue;
        // A floating bar is thinner, but not less than half the solid bar's width.
        const float w = ss.floating ? std::max(ss.floating_width, ss.bar_width * 0.5f) : ss.bar_width;
        Rect track = d == 1 ? Rect({bars.max.x - ss.bar_outer_margin - w, bars.min.y},
                                   {bars.max.x - ss.bar_outer_margin, bars.max.y})
                            : Rect({bars.min.x, bars.max.y - ss.bar_outer_margin - w},
                                   {bars.max.x, bars.max.y - ss.bar_outer_margin});
        const float track_len = d == 1 ? track.height() : track.width();
        const float frac = content_d > 0.0f ? std::clamp(view / content_d, 0.0f, 1.0f) : 1.0f;
        // The handle shows how much of the content is visible. A view of 200 on content of 800
        // with a track of 200 gives 50. Very long content would make it too small to grab, so it
        // has a minimum length, which in turn can't exceed the track.
        const float handle_len = std::min(track_len, std::max(ss.handle_min_length, track_len * frac));
        const float mo = d == 0 ? max_offset().x : max_offset().y;
        float& off = d == 0 ? st.offset.x : st.offset.y;
        const float pos_frac = mo > 0.0f ? off / mo : 0.0f;
        const float hstart = (track_len - handle_len) * pos_frac;
        Rect handle = d == 1
                          ? Rect({track.min.x, track.min.y + hstart}, {track.max.x, track.min.y + hstart + handle_len})
                          : Rect({track.min.x + hstart, track.min.y}, {track.min.x + hstart + handle_len, track.max.y});
        Response hr = scroll_by_bar ? ui.interact(track, id.with(d == 0 ? "hbar" : "vbar"), Sense::click_and_drag())
                                    : ui.interact(track, id.with(d == 0 ? "hbar" : "vbar"), Sense::hover());
        if (hr.dragged && track_len > handle_len) {
            if (hr.drag_started) st.drag_start_offset = st.offset;
            if (auto po = ctx.input().pointer.press_offset(); po && st.drag_start_offset) {
                // The handle has only the track's free part to travel, yet must cover the whole
                // offset range. With a range of 600, a track of 200 and a handle of 50, each point
                // of pointer movement scrolls by 4. The test above keeps the divisor positive.
                const float scale = mo / (track_len - handle_len);
                off = (d == 0 ? st.drag_start_offset->x : st.drag_start_offset->y) + (d == 0 ? po->x : po->y) * scale;
            }
        } else if (!hr.dragged) {
            st.drag_start_offset.reset();
        }
        const bool interacted = hr.dragged || hr.hovered;
        const bool active = interacted || ui.rect_contains_pointer(outer);
        // The three opacities are for bars floating over the content; solid bars keep their own space and always show.
        const float bg_op = !ss.floating ? 1.0f
                            : interacted ? ss.interact_background_opacity
                                         : (active ? ss.active_background_opacity : ss.dormant_background_opacity);
        const float h_op = !ss.floating ? 1.0f
                           : interacted ? ss.interact_handle_opacity
                                        : (active ? ss.active_handle_opacity : ss.dormant_handle_opacity);
        const WidgetVisuals& v = ui.style().interact_visuals(true, hr.dragged, hr.hovered);
        const Color32 handle_color = ss.foreground_color ? v.fg_stroke.color : v.bg_fill;
        const auto cr = CornerRadius::same(std::uint8_t(std::clamp(w * 0.5f, 0.0f, 255.0f)));
        if (bg_op > 0.0f)
            ui.add_shape(Shape::rect_filled(track, cr, ui.visuals().extreme_bg_color.gamma_multiply(bg_op)));
        if (h_op > 0.0f) ui.add_shape(Shape::rect_filled(handle, cr, handle_color.gamma_multiply(h_op)));
    }
    // Requests, the wheel and the bars have changed the offset without a limit, and the content
    // may have shrunk, so it is brought into range again before it is stored.
    clamp_offset();
    const Vec2 mo = max_offset();
    st.at_bottom = st.offset.y >= mo.y - 0.5f;
    st.at_right = st.offset.x >= mo.x - 0.5f;
    // Stored by id instead of through st0, so nothing depends on that reference after the content
    // has run and perhaps added state of its own.
    ctx.memory().data.insert(id, st);
    return {id, st, st.content_size, viewport};
}

// Calls rows with a half-open range covering just the rows near the viewport, so the cost follows
// what is visible and not total_rows. Each row must really be row_height high, since positions are
// worked out from the index alone.
ScrollArea::Output ScrollArea::show_rows(Ui& ui, float row_height, std::size_t total_rows,
                                         const std::function<void(Ui&, std::size_t, std::size_t)>& rows) const {
    return show_viewport(ui, [&](Ui& c, const Rect& viewport) {
        const float sy = c.spacing().item_spacing.y;
        const float h = std::isfinite(row_height) && row_height > 0.0f ? row_height : 0.0f;
        const float pitch = h + sy;
        // There is no spacing after the last row: 1000 rows of 18 with a spacing of 2 take 20 *
        // 1000 - 2 = 19998. The max covers zero rows, where the result would be negative.
        const float content_h = std::max(0.0f, pitch * float(total_rows) - sy);
        const Pos2 top = c.max_rect().min;
        // Reserves the height of all the rows, so the scroll range is right although few of them
        // are laid out.
        c.set_min_height(content_h);
        // Converting a double outside the integer's range is undefined, so the value is capped
        // first. The negated test also sends a value that is not a number to 0.
        auto to_index = [](double v) -> std::size_t {
            if (!(v > 0.0)) return 0;
            return v >= 4294967295.0 ? std::size_t(4294967295u) : std::size_t(v);
        };
        std::size_t first = pitch > 0.0f ? to_index(std::floor(double(viewport.min.y) / pitch)) : 0;
        // One row more than strictly visible is included. With a pitch of 20 and a viewport from
        // 105 to 305, first is 5 and end is ceil(15.25) + 1 = 17. A pitch of zero can't be divided
        // by, so all rows are laid out.
        std::size_t end = pitch > 0.0f ? to_index(std::ceil(double(viewport.max.y) / pitch) + 1.0) : total_rows;
        // Past the last row, the range is moved back instead of cut, which keeps its length. With
        // 15 rows, 5 to 17 becomes 3 to 15. If there are fewer rows than the length, it starts at
        // 0.
        if (end > total_rows) {
            const std::size_t len = end > first ? end - first : 0;
            end = total_rows;
            first = total_rows > len ? total_rows - len : 0;
        }
        UiBuilder b;
        b.id = c.id().with("rows");
        b.layout = Layout::top_down(Align::Min);
        b.max_rect =
            Rect({c.max_rect().min.x, top.y + float(first) * pitch}, {c.max_rect().max.x, top.y + float(end) * pitch});
        Ui row_ui(c, b);
        // Counts the skipped rows as if they had taken their automatic ids. If each row takes one,
        // it keeps the same id while it scrolls, and with it any state stored under that id.
        row_ui.skip_ahead_auto_ids(first);
        rows(row_ui, first, end);
    });
}

// ---------------------------------------------------------------- collapsing header

namespace {

struct CollapsingState {
    bool open = false;
};

}  // namespace

Id CollapsingHeader::id_in(const Ui& ui) const {
    // Without a salt the title is the identity: two headers with the same title in one parent open
    // and close together, and changing the title loses the state.
    return id_salt ? ui.id().with(*id_salt) : ui.id().with(std::string_view(text.text));
}

// Draws the header, flips the stored flag on a click and runs the body while any of it is showing.
// The flag is stored under the id from id_in, so that id can be used to find it from elsewhere.
CollapsingHeader::Output CollapsingHeader::show(Ui& ui, const std::function<void(Ui&)>& body) const {
    Output out;
    Context& ctx = ui.ctx();
    const Id id = id_in(ui);
    // default_open matters only when nothing is stored for this id yet.
    CollapsingState& st = ctx.memory().data.get_or_insert<CollapsingState>(id, CollapsingState{default_open});
    if (open) st.open = *open;
    const Spacing& sp = ui.spacing();
    auto galley = layout_widget_text(ui, text, TextStyle::button(), TextWrapMode::Extend, kInf);
    const float text_x = sp.icon_width + sp.icon_spacing;
    const float avail_w = ui.available_size_before_wrap().x;
    // Fills the row so the whole width can be clicked. When the available width is infinite, the
    // title's own needs set the width instead.
    Vec2 desired(
        std::max(std::isfinite(avail_w) ? avail_w : 0.0f, text_x + galley->size().x + sp.button_padding.x * 2.0f),
        std::max(galley->size().y + sp.button_padding.y * 2.0f, sp.interact_size.y));
    auto [rect, resp] = ui.allocate_at_least(desired, Sense::click_only());
    bool is_open = st.open;
    if (resp.clicked()) {
        is_open = !is_open;
        resp.mark_changed();
    }
    if (open) is_open = *open;  // forced: clicks change nothing
    // Looked up again by id before writing, and written after the forced value is applied, so a
    // forced header does not remember clicks.
    ctx.memory().data.get_or_insert<CollapsingState>(id).open = is_open;
    out.openness = ctx.animate_bool(id, is_open);
    out.header = resp;
    if (ui.is_rect_visible(rect)) {
        const WidgetVisuals& v = ui.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
        if (show_background || ui.visuals().collapsing_header_frame || resp.hovered) {
            // When only hovering brought us here the fill is transparent, leaving just the
            // outline.
            RectShape bg = RectShape::filled(
                rect.expand(v.expansion), v.corner_radius,
                show_background || ui.visuals().collapsing_header_frame ? v.weak_bg_fill : Color32::TRANSPARENT);
            bg.stroke = v.bg_stroke;
            bg.stroke_kind = StrokeKind::Inside;
            ui.add_shape(Shape(std::move(bg)));
        }
        // Triangle pointing right when closed, down when open.
        const Rect icon =
            Rect::from_center_size({rect.min.x + sp.button_padding.x + sp.icon_width * 0.5f, rect.center().y},
                                   Vec2::splat(sp.icon_width * 0.5f));
        // A quarter turn over the animation. The y axis points down, so a positive angle turns
        // clockwise: at openness 1 the tip at (d, 0) goes to (0, d), straight down.
        const float angle = out.openness * float(3.14159265358979 / 2.0);
        std::vector<Pos2> tri = {{icon.min.x, icon.min.y}, {icon.max.x, icon.center().y}, {icon.min.x, icon.max.y}};
        const float c = std::cos(angle), s = std::sin(angle);
        for (Pos2& p : tri) {
            const Vec2 d = p - icon.center();
            p = icon.center() + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
        ui.add_shape(Shape::convex_polygon(std::move(tri), v.fg_stroke.color, PathStroke{}));
        const Pos2 tp(rect.min.x + sp.button_padding.x + text_x, rect.center().y - galley->size().y * 0.5f);
        // The galley's rectangle need not begin at zero, so its corner is taken off to put the
        // text's box exactly at tp.
        ui.paint_text(tp - galley->rect.min.to_vec2(), galley,
                      ui.visuals().override_text_color.value_or(v.text_color()));
    }
    // Tests the animated value and not is_open, so the body keeps running while the header is
    // still closing.
    if (out.openness > 0.0f) {
        auto run = [&](Ui& b) {
            body(b);
            out.body_ran = true;
        };
        UiBuilder bb;
        bb.id = id.with("body");
        Response br = indent_body ? ui.push_id(id.value(), [&](Ui& s) { s.indent(run); }).response
                                  : ui.scope_builder(bb, run).response;
        out.body = br;
    }
    return out;
}

// ---------------------------------------------------------------- grid

namespace {

// Column widths and row heights measured in one pass and used for placing cells in the next. The
// comparison is exact, so the slightest change counts as a new layout.
struct GridState {
    std::vector<float> col_widths, row_heights;
    bool operator==(const GridState&) const = default;
};

}  // namespace

// Starts with a used area of zero size at the origin, so a grid without cells allocates nothing
// beyond that point. The sizes of the last pass are filled in by Grid::show before the first cell.
Grid::Rows::Rows(Ui& ui, const Grid& g, Pos2 origin) : ui_(ui), g_(g), origin_(origin) {
    const Style& st = ui.style();
    spacing_ = g.spacing.value_or(st.spacing.item_spacing);
    min_w_ = g.min_col_width.value_or(st.spacing.interact_size.x);
    min_h_ = g.min_row_height.value_or(st.spacing.interact_size.y);
    y_ = origin.y;
    used_ = Rect(origin, origin);
}

// Adds up last pass's widths. With an origin of 10, widths of 50 and 80 and a spacing of 8, column
// 2 starts at 10 + 58 + 88 = 156. A column not seen before counts with the minimum width.
float Grid::Rows::col_x(std::size_t col) const {
    float x = origin_.x;
    for (std::size_t c = 0; c < col; ++c) x += (c < prev_w_.size() ? prev_w_[c] : min_w_) + spacing_.x;
    return x;
}

// Height of the row last pass, or the minimum for a row that is new.
float Grid::Rows::row_h(std::size_t row) const { return row < prev_h_.size() ? prev_h_[row] : min_h_; }

// Places one cell by last pass's sizes and records what it really took for the next pass.
Response Grid::Rows::cell(const std::function<void(Ui&)>& content) {
    // A full row is ended when the next cell arrives, not after its last one. A caller who also
    // calls end_row after the last cell therefore gets no empty row, as that call sets the column
    // back to 0.
    if (g_.num_columns && col_ >= *g_.num_columns) end_row();
    // The stripe is painted with the row's first cell so it lies behind all of them. It needs last
    // pass's widths, so the first pass has none. start_row keeps the colours tied to the rows when
    // the grid shows a part of a longer list.
    if (col_ == 0 && g_.striped && (g_.start_row + row_) % 2 == 1) {
        float w = 0.0f;
        for (float cw : prev_w_) w += cw + spacing_.x;
        if (w > 0.0f)
            ui_.add_shape(Shape::rect_filled(
                Rect::from_min_size({origin_.x, y_}, {w - spacing_.x, row_h(row_)}).expand2(spacing_ * 0.5f),
                CornerRadius{}, ui_.visuals().faint_bg_color));
    }
    const float x = col_x(col_);
    const float w = col_ < prev_w_.size() ? prev_w_[col_] : min_w_;
    UiBuilder b;
    b.layout = Layout::left_to_right(Align::Center);
    b.max_rect = Rect::from_min_size(
        {x, y_}, {std::isfinite(g_.max_cell_width) ? g_.max_cell_width : std::max(w, min_w_), row_h(row_)});
    b.grid_max_cell_width = g_.max_cell_width;
    Ui c(ui_, b);
    content(c);
    const Rect r = c.min_rect();
    // New entries start at the minimum size, so a narrow cell can't make its column narrower than
    // that.
    if (cur_w_.size() <= col_) cur_w_.resize(col_ + 1, min_w_);
    if (cur_h_.size() <= row_) cur_h_.resize(row_ + 1, min_h_);
    // A column is as wide as its widest cell, up to the limit; a cell that overflows does not push
    // the other columns further.
    cur_w_[col_] = std::max(cur_w_[col_], std::min(r.width(), g_.max_cell_width));
    cur_h_[row_] = std::max(cur_h_[row_], r.height());
    used_ = used_.union_with(r);
    ++col_;
    return ui_.interact(r, c.id(), Sense::hover());
}

void Grid::Rows::end_row() {
    // A row that has grown this pass moves the rows below it at once, so they don't overlap. One
    // that has shrunk keeps its old height until the next pass.
    y_ += std::max(row_h(row_), row_ < cur_h_.size() ? cur_h_[row_] : 0.0f) + spacing_.y;
    ++row_;
    col_ = 0;
}

InnerResponse<void> Grid::show(Ui& ui, const std::function<void(Rows&)>& rows) const {
    const Id id = ui.id().with(id_salt).with("grid");
    Rows r(ui, *this, ui.next_widget_position());
    // A copy is needed: the cells may store state of their own, and the old sizes are compared
    // with the new ones afterwards.
    const GridState prev = ui.ctx().memory().data.get_or_insert<GridState>(id);
    r.prev_w_ = prev.col_widths;
    r.prev_h_ = prev.row_heights;
    rows(r);
    GridState cur{r.cur_w_, r.cur_h_};
    // The cells were placed by old sizes. Requesting a repaint only on a difference lets the grid
    // come to rest once two passes agree.
    if (!(cur == prev)) ui.ctx().request_repaint();  // columns settle on the next pass
    ui.ctx().memory().data.insert(id, std::move(cur));
    return {ui.allocate_rect(r.used_, Sense::hover())};
}

// ---------------------------------------------------------------- popups

namespace {

// Exists while the popup is open. The pass in which it opened is kept so that popup_below can tell
// the opening click from a later one.
struct PopupState {
    bool open = false;
    std::uint64_t opened_at_pass = 0;
};

}  // namespace

bool is_popup_open(const Context& ctx, Id id) {
    const PopupState* p = ctx.memory().data.get<PopupState>(id);
    return p && p->open;
}

// Replaces any earlier entry, so opening an open popup again also renews its pass number.
void open_popup(Context& ctx, Id id) { ctx.memory().data.insert(id, PopupState{true, ctx.pass_nr()}); }

// Removes the entry instead of clearing the flag; is_popup_open reads a missing entry as closed.
void close_popup(Context& ctx, Id id) { ctx.memory().data.remove<PopupState>(id); }

void toggle_popup(Context& ctx, Id id) {
    if (is_popup_open(ctx, id))
        close_popup(ctx, id);
    else
        open_popup(ctx, id);
}

// Shows the popup if it is open and returns its rectangle, or nothing if it is closed. Closing is
// decided after the content has run, so the rectangle is returned on the closing pass too.
std::optional<Rect> popup_below(Context& ctx, Id id, const Rect& anchor, float min_width, PopupCloseBehavior close,
                                const std::function<void(Ui&)>& content) {
    const PopupState* st = ctx.memory().data.get<PopupState>(id);
    if (!st || !st->open) return std::nullopt;
    // Read now, before the content runs, because the content may change the popup's state and the
    // pointer might not last.
    const bool opened_now = st->opened_at_pass == ctx.pass_nr();
    Area a;
    a.id = id;
    a.order = Order::Foreground;
    a.movable = false;
    a.sense = Sense::click_only();
    // The size from last pass decides whether there is room. On the first pass the height counts
    // as 0, so the popup is placed as if it fitted unless the anchor itself is at the screen's
    // edge.
    const Vec2 size = ctx.memory().areas.get(id) && ctx.memory().areas.get(id)->size ? *ctx.memory().areas.get(id)->size
                                                                                     : Vec2(min_width, 0.0f);
    Pos2 pos = anchor.left_bottom();
    // Goes above only when it doesn't fit below and does fit above. On a screen 600 high, an
    // anchor from 560 to 580 with a popup of 200 would end at 780, so it goes to 560 - 200 = 360.
    if (pos.y + size.y > ctx.screen_rect().max.y && anchor.min.y - size.y >= ctx.screen_rect().min.y)
        pos.y = anchor.min.y - size.y;  // no room below: above the anchor
    a.current_pos = pos;
    bool close_requested = false;
    const Area::Output out = a.show(ctx, [&](Ui& ui) {
        Frame::popup(ui.style()).show(ui, [&](Ui& inner) {
            // The frame's margins are taken off so that the popup as a whole, not its content, is
            // min_width wide.
            inner.set_min_width(min_width - Frame::popup(ui.style()).total_margin().x);
            UiBuilder b;
            b.kind = UiKind::Popup;
            inner.scope_builder(b, [&](Ui& p) {
                content(p);
                // Asked inside the scope marked as a popup and after the content, so a request the
                // content has just made is seen in this pass.
                close_requested = p.should_close();
            });
        });
    });
    const PointerState& ptr = ctx.input().pointer;
    const auto pos_now = ptr.interact_pos();
    // The click that opened the popup is still reported in the same pass and would close it right
    // away.
    const bool clicked = ptr.any_click() && !opened_now;
    const bool inside = pos_now && out.rect.contains(*pos_now);
    if (close_requested || ctx.input().key_pressed(Key::Escape) ||
        (clicked && close == PopupCloseBehavior::CloseOnClick) ||
        (clicked && close == PopupCloseBehavior::CloseOnClickOutside && !inside && !anchor.contains(*pos_now)))
        close_popup(ctx, id);
    return out.rect;
}

// Draws the button showing the current choice and, while open, a scrolling list below it. The open
// flag is the popup state under this id, so closing through popup_below needs no word to the
// button.
ComboBox::Output ComboBox::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = id_salt ? ui.id().with(*id_salt) : ui.id().with(std::string_view(label.text)).with("combo");
    Output out;
    auto row = ui.horizontal([&](Ui& r) {
        const Spacing& sp = r.spacing();
        const float w = width.value_or(sp.combo_width);
        auto galley = layout_widget_text(r, RichText(selected_text), TextStyle::button(), TextWrapMode::Truncate,
                                         w - sp.button_padding.x * 2.0f - sp.icon_width - sp.icon_spacing);
        const Vec2 desired(w, std::max(galley->size().y + sp.button_padding.y * 2.0f, sp.interact_size.y));
        auto [rect, resp] = r.allocate_exact_size(desired, Sense::click_only());
        // Toggled before the flag is read, so the button's look and the popup both follow the
        // click in this pass.
        if (resp.clicked()) toggle_popup(ctx, id);
        const bool open = is_popup_open(ctx, id);
        if (r.is_rect_visible(rect)) {
            const WidgetVisuals& v = open ? r.visuals().widgets.open
                                          : r.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
            RectShape bg = RectShape::filled(rect.expand(v.expansion), v.corner_radius, v.weak_bg_fill);
            bg.stroke = v.bg_stroke;
            bg.stroke_kind = StrokeKind::Inside;
            r.add_shape(Shape(std::move(bg)));
            r.paint_text(Pos2(rect.min.x + sp.button_padding.x, rect.center().y - galley->size().y * 0.5f) -
                             galley->rect.min.to_vec2(),
                         galley, v.text_color());
            const Rect icon =
                Rect::from_center_size({rect.max.x - sp.button_padding.x - sp.icon_width * 0.5f, rect.center().y},
                                       Vec2(sp.icon_width * 0.6f, sp.icon_width * 0.4f));
            r.add_shape(Shape::convex_polygon({icon.left_top(), icon.right_top(), {icon.center().x, icon.max.y}},
                                              v.fg_stroke.color, PathStroke{}));
        }
        if (!label.empty()) gui::label(r, label, {.selectable = false});
        return std::pair{rect, resp};
    });
    const auto [rect, resp] = row.inner;
    out.response = resp;
    const float h = height.value_or(ui.spacing().combo_height);
    // Anchored to the button's rectangle and not the whole row, so the label beside it adds
    // nothing to the popup's width.
    const auto shown = popup_below(ctx, id, rect, rect.width(), close, [&](Ui& p) {
        // The list fills its width (justified), so it is given the box's width rather than the measuring guess.
        p.set_max_width(std::max(rect.width() - Frame::popup(p.style()).total_margin().x, 0.0f));
        ScrollArea sa = ScrollArea::vertical();
        // Limits the height only; a longer list scrolls.
        sa.max_size = {kInf, h};
        sa.show(p,
                [&](Ui& c) { c.with_layout(Layout::top_down_justified(Align::Min), [&](Ui& col) { content(col); }); });
    });
    // popup_below returns a rectangle even when it has just closed the popup, so the flag is
    // checked again.
    out.popup_open = shown.has_value() && is_popup_open(ctx, id);
    return out;
}

// ---------------------------------------------------------------- tooltips

namespace {

// When the pointer came to rest on a widget, in context time; there is one per widget, under a key
// made from its id.
struct HoverSince {
    double since = 0.0;
};

// Tells whether the pointer has been on the widget long enough. Call it on each pass, since the
// waiting time is kept in memory between calls.
bool tooltip_due(const Response& r) {
    Context& ctx = *r.ctx;
    const Interaction& in = ctx.style()->interaction;
    const Id key = r.id.with("tooltip_hover");
    // Leaving the widget or pressing any button drops the start time, so the full delay has to
    // pass again.
    if (!r.hovered || ctx.input().pointer.any_down()) {
        ctx.memory().data.remove<HoverSince>(key);
        return false;
    }
    HoverSince& h = ctx.memory().data.get_or_insert<HoverSince>(key, HoverSince{ctx.time()});
    // In this mode both times must reach the delay. With a delay of 0.5, two seconds of hovering
    // but a movement 0.1 seconds ago give 0.1, so the tooltip waits; moving the pointer also hides
    // one already shown.
    const double waited = in.show_tooltips_only_when_still
                              ? std::min(ctx.time() - h.since, double(ctx.input().pointer.time_since_last_movement()))
                              : ctx.time() - h.since;
    if (waited < double(in.tooltip_delay)) {
        // The delay is tested only when a pass runs, and a pointer at rest might not cause one.
        ctx.request_repaint();
        return false;
    }
    return true;
}

}  // namespace

void show_tooltip_at_pointer(Context& ctx, Id id, const std::function<void(Ui&)>& content) {
    const auto pos = ctx.input().pointer.latest_pos();
    if (!pos) return;
    Area a;
    a.id = id;
    a.order = Order::Tooltip;
    a.interactable = false;
    a.movable = false;
    // Set off from the pointer so that the tooltip does not lie right under it.
    a.current_pos = *pos + Vec2(12.0f, 12.0f);
    a.show(ctx, [&](Ui& ui) {
        const Style& st = ui.style();
        ui.set_max_width(st.spacing.tooltip_width);
        Frame::popup(st).show(ui, content);
    });
}

// Handles enabled widgets only; disabled_hover_tooltip_text takes the others. The two share an id
// and a start time, but their tests exclude each other. The context is tested first because
// tooltip_due reads through it.
bool hover_tooltip(const Response& r, const std::function<void(Ui&)>& content) {
    if (!r.ctx || !r.enabled || !tooltip_due(r)) return false;
    show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"), content);
    return true;
}

bool hover_tooltip_text(const Response& r, RichText text) {
    return hover_tooltip(r, [&](Ui& ui) { label(ui, text, {.selectable = false}); });
}

bool disabled_hover_tooltip_text(const Response& r, RichText text) {
    if (!r.ctx || r.enabled || !tooltip_due(r)) return false;
    show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"), [&](Ui& ui) { label(ui, text, {.selectable = false}); });
    return true;
}

// ---------------------------------------------------------------- window

std::optional<Window::Output> Window::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    // A closed window registers nothing, but its stored position and size stay in memory for when
    // it opens again.
    if (open && !*open) return std::nullopt;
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
    // Fixed for the whole pass. A click on the collapse button changes ws.collapsed and is acted
    // on in the next pass, so sizes and content agree within this one.
    const bool collapsed = title_bar && collapsible && ws.collapsed;
    // A window that starts collapsed is measured when first expanded; until then its title bar sets its width.
    const bool unmeasured = !state.size && !default_size;
    const bool sizing = unmeasured && !collapsed;
    // Everything between the content and the outer edge, both sides together. With an inner margin
    // of 6 and a stroke of 1 this is 14 on each axis.
    const Vec2 margins = fr.inner_margin.sum() + stroke_vec(fr) * 2.0f;

    // Title bar height from the title's font.
    std::shared_ptr<const Galley> title_galley;
    float bar_h = 0.0f;
    if (title_bar) {
        title_galley = ctx.fonts().layout_no_wrap(title, style.font_id(TextStyle::heading()), Color32::PLACEHOLDER);
        bar_h = std::max(title_galley->size().y, style.spacing.interact_size.y) + style.spacing.item_spacing.y;
    }
    // The stored size is that of the whole window, while default_size is that of the content, so
    // margins and title bar are added. With margins of 14 and a bar of 24, a default of 300 x 200
    // gives 314 x 238.
    Vec2 size = state.size.value_or(default_size ? *default_size + margins + Vec2(0.0f, bar_h)
                                                 : style.spacing.default_area_size);
    if (collapsed && unmeasured) {
        const float buttons = open ? 2.0f : 1.0f;  // collapse, and close when it can be closed
        // title_galley is set here, because collapsed implies a title bar.
        size.x = margins.x + title_galley->size().x + buttons * (style.spacing.icon_width + style.spacing.icon_spacing);
    }
    Pos2 pos = current_pos.value_or(state.pivot_pos);
    const bool can_move = movable && interactable && !current_pos;
    // Only the drawn height shrinks when collapsed. The size keeps its full height, so the window
    // expands to what it was.
    auto outer_for = [&](Pos2 p, Vec2 s) {
        return Rect::from_min_size(p, collapsed ? Vec2(s.x, bar_h + margins.y) : s);
    };
    Rect outer = outer_for(pos, size);

    // The window's background: a press brings it to the front; dragging it moves only windows without a title bar.
    const bool body_drags = can_move && !title_bar;
    Sense bg_sense = interactable ? (body_drags ? Sense::click_and_drag() : Sense::click_only()) : Sense::hover();
    bg_sense.focusable = false;
    // Registered before the title bar, the resize grabs and the content, so that those lie above
    // it and get the pointer first.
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
        // As for areas, the start plus the whole distance since the press, so limits applied on
        // the way do not add up.
        if (move.drag_started || !ws.drag_start_pos) ws.drag_start_pos = pos;
        if (auto off = ctx.input().pointer.press_offset()) pos = *ws.drag_start_pos + *off;
    } else {
        ws.drag_start_pos.reset();
    }

    // Resizing by the right and bottom edges and the corner.
    if (!collapsed && !sizing && interactable && (resizable[0] || resizable[1])) {
        const float side = style.interaction.resize_grab_radius_side;
        const float corner = std::max(style.interaction.resize_grab_radius_corner, style.visuals.resize_corner_size);
        bool any = false;
        // Registers one resize handle and applies its drag. The flags x and y choose which sizes
        // change, and any lets the first dragged handle win.
        auto grab = [&](const char* name, const Rect& r, bool x, bool y, CursorIcon icon) {
            if ((x && !resizable[0]) || (y && !resizable[1]) || (!x && !y)) return;
            Response gr = ctx.create_widget({wid.with(name), layer, r, r, Sense::drag_only(), enabled, wid});
            if (gr.hovered || gr.dragged) ctx.set_cursor_icon(icon);
            if (!gr.dragged || any) return;
            any = true;
            if (gr.drag_started || !ws.resize_start_size) ws.resize_start_size = size;
            if (auto off = ctx.input().pointer.press_offset()) {
                // Works from the size at the start of the drag. If the window has reached its
                // minimum, the edge moves again only when the pointer is back at it.
                if (x) size.x = ws.resize_start_size->x + off->x;
                if (y) size.y = ws.resize_start_size->y + off->y;
            }
        };
        const Rect o = outer;
        // The strips lie on both sides of the edge, and stop short of the corner so that they do
        // not compete with its handle.
        grab("resize_right", Rect({o.max.x - side, o.min.y + bar_h}, {o.max.x + side, o.max.y - corner}), true, false,
             CursorIcon::ResizeHorizontal);
        grab("resize_bottom", Rect({o.min.x, o.max.y - side}, {o.max.x - corner, o.max.y + side}), false, true,
             CursorIcon::ResizeVertical);
        grab("resize_corner", Rect({o.max.x - corner, o.max.y - corner}, {o.max.x + side, o.max.y + side}),
             resizable[0], resizable[1], CursorIcon::ResizeNwSe);
        if (!any) ws.resize_start_size.reset();
    }
    // The minimum is for the content and gets the margins added; the maximum is for the whole
    // window and wins if the two conflict.
    size = size.max(min_size + margins).min(max_size);
    if (constrain) pos = constrain_pos(pos, outer_for(pos, size).size(), ctx.screen_rect());
    outer = outer_for(pos, size);

    Ui root(ctx, layer, wid, outer, ctx.screen_rect());
    UiBuilder rb;
    rb.id = wid.with("frame");
    rb.sizing_pass = sizing;
    rb.kind = UiKind::Window;
    rb.disabled = !enabled;
    rb.max_rect = outer;
    Ui win(root, rb);
    // Reserved before anything is drawn in the window; the frame is filled in at the very end,
    // when the final size is known, and still lies behind.
    const std::size_t ph = win.add_placeholder();
    Rect inner = fr.inner_margin.shrink_rect(outer.shrink2(stroke_vec(fr)));

    if (title_bar) {
        // Worked out again because dragging, resizing and the limits may have moved the window
        // since the bar was registered.
        bar_rect =
            Rect(outer.min + stroke_vec(fr), {outer.max.x - fr.stroke.width, outer.min.y + fr.stroke.width + bar_h});
        const float pad = fr.inner_margin.left;
        const float icon = style.spacing.icon_width;
        float left = bar_rect.min.x + pad;
        float right = bar_rect.max.x - fr.inner_margin.right;
        if (collapsible) {
            const Rect r = Rect::from_center_size({left + icon * 0.5f, bar_rect.center().y}, Vec2::splat(icon));
            Response cr = win.interact(r, wid.with("collapse"), Sense::click_only());
            if (cr.clicked()) ws.collapsed = !ws.collapsed;
            const float openness = ctx.animate_bool(wid.with("collapse"), !ws.collapsed);
            const WidgetVisuals& v = style.interact_visuals(cr.enabled, cr.is_active(), cr.hovered);
            const Rect t = r.shrink(icon * 0.25f);
            // The arrow does not turn as a collapsing header's does; it flips when the animation
            // is halfway.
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
            // The rest of this pass still runs; the window is gone from the next one.
            if (xr.clicked()) *open = false;
            right = r.min.x - style.spacing.icon_spacing;
        }
        // In a very narrow window the buttons can meet, and the max keeps the text area from
        // having a negative width.
        const Rect text_area(Pos2(left, bar_rect.min.y), Pos2(std::max(left, right), bar_rect.max.y));
        const Rect tr = Align2::center_center().align_size_within_rect(title_galley->size(), text_area);
        win.paint_text(tr.min - title_galley->rect.min.to_vec2(), title_galley,
                       style.visuals.override_text_color.value_or(style.visuals.widgets.noninteractive.text_color()));
        if (!collapsed)
            win.add_shape(Shape::hline(bar_rect.min.x, bar_rect.max.x, bar_rect.max.y,
                                       fr.stroke.is_empty() ? style.visuals.window_stroke : fr.stroke));
        inner.min.y = bar_rect.max.y + fr.inner_margin.top;
    }

    bool content_ran = false;
    Vec2 used_content;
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
            // Fills the window instead of shrinking to the content, so the bars stay at the
            // window's edges.
            sa.auto_shrink = {false, false};
            sa.visibility = scroll_bar_visibility;
            sa.scroll_by_drag_content = drag_to_scroll;
            sa.id_salt = wid.value();
            const auto o = sa.show(body, content);
            used_content = (o.content_size).max(Vec2::zero());
            // While measuring, long content would otherwise ask for a window as tall as itself. As
            // it can scroll, the default area size is enough.
            if (sizing) used_content = used_content.min(style.spacing.default_area_size);
        } else {
            content(body);
            used_content = (body.min_rect().max - inner.min).max(Vec2::zero());
        }
        content_ran = true;
        // Not resizable on an axis: the window follows its content on that axis.
        const Vec2 fit = used_content + margins + Vec2(0.0f, bar_h);
        if (sizing || !state.size) {
            // On its first expanded pass a window with default_size keeps that size; without one
            // it takes the measured size.
            if (!default_size) size = fit;
        } else {
            if (!resizable[0]) size.x = fit.x;
            if (!resizable[1]) size.y = fit.y;
        }
        size = size.max(min_size + margins).min(max_size);
    }
    outer = outer_for(pos, size);
    // paint expects the content's rectangle and adds margin and stroke, so both are taken off
    // first to make the frame end exactly at outer.
    fr.paint(win, ph, fr.inner_margin.shrink_rect(outer.shrink2(stroke_vec(fr))));

    state.pivot_pos = current_pos ? state.pivot_pos : pos;
    // A window that is still collapsed and unmeasured stores no size, because its width came from
    // the title alone; storing it would skip the measuring pass on first expansion.
    if (content_ran || !unmeasured) state.size = size;
    state.interactable = interactable;
    areas.set_state(layer, state);
    if (!sizing)
        areas.set_visible(layer, outer);
    else
        ctx.request_repaint();
    Response resp = bg;
    // The background was registered before moving and resizing, so its response is given the final
    // rectangle for the caller.
    resp.rect = outer;
    resp.interact_rect = outer;
    return Output{resp, outer, content_ran, collapsed};
}

}  // namespace velko::gui
