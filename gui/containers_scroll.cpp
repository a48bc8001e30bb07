// Scroll areas, also with rows drawn only while visible.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

constexpr std::uint64_t kScrollAreaSalt = 0x5C8011A8EAull;

}  // namespace

ScrollArea::Output ScrollArea::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    return show_viewport(ui, [&](Ui& c, const Rect&) { content(c); });
}

ScrollArea::Output ScrollArea::show_viewport(Ui& ui, const std::function<void(Ui&, const Rect&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = ui.id().with(id_salt.value_or(kScrollAreaSalt));
    ScrollState& st0 = ctx.memory().data.get_or_insert<ScrollState>(id);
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
        const float content_d = (d == 0 ? st.content_size.x : st.content_size.y) +
                                (d == 0 ? margin.sum().x : margin.sum().y) + (enabled[1 - d] ? bar_space : 0.0f);
        float v;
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

    auto max_offset = [&] {
        return Vec2(enabled[0] ? std::max(0.0f, st.content_size.x - vp.x) : 0.0f,
                    enabled[1] ? std::max(0.0f, st.content_size.y - vp.y) : 0.0f);
    };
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

    const Pos2 origin = viewport.min - st.offset;
    UiBuilder b;
    b.id = id.with("content");
    b.kind = UiKind::ScrollArea;
    b.max_rect = Rect::from_min_size(origin, {enabled[0] ? kInf : vp.x, enabled[1] ? kInf : vp.y});
    Ui child(ui, b);
    child.set_clip_rect(viewport.intersect(ui.clip_rect()));
    if (enabled[0]) child.set_max_width(std::max(vp.x, 0.0f));  // start from the viewport's width, grow with content
    if (!enabled[0]) child.set_max_width(vp.x);
    content(child, Rect::from_min_size(Pos2(st.offset.x, st.offset.y), vp));
    st.content_size = (child.min_rect().max - origin).max(Vec2::zero());
    st.viewport_size = vp;

    // Requests from the content: bring a rectangle into view, or scroll by a delta.
    for (int d = 0; d < 2; ++d) {
        if (!enabled[d] || !ctx.scroll_target[std::size_t(d)]) continue;
        const auto t = *ctx.scroll_target[std::size_t(d)];
        const float o = d == 0 ? origin.x : origin.y;
        const float view = d == 0 ? vp.x : vp.y;
        float& off = d == 0 ? st.offset.x : st.offset.y;
        const float tmin = t.min - o, tmax = t.max - o;
        if (t.align) {
            const float f = align_to_factor(*t.align);
            off = lerp(tmin, tmax, f) - view * f;
        } else if (tmin < off) {
            off = tmin;
        } else if (tmax > off + view) {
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
        if (ui.style().always_scroll_the_only_direction && enabled[0] != enabled[1] && d.x == 0.0f) d = Vec2(d.y, d.y);
        const Vec2 mo = max_offset();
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
        const float w = ss.floating ? std::max(ss.floating_width, ss.bar_width * 0.5f) : ss.bar_width;
        Rect track = d == 1 ? Rect({bars.max.x - ss.bar_outer_margin - w, bars.min.y},
                                   {bars.max.x - ss.bar_outer_margin, bars.max.y})
                            : Rect({bars.min.x, bars.max.y - ss.bar_outer_margin - w},
                                   {bars.max.x, bars.max.y - ss.bar_outer_margin});
        const float track_len = d == 1 ? track.height() : track.width();
        const float frac = content_d > 0.0f ? std::clamp(view / content_d, 0.0f, 1.0f) : 1.0f;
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
    clamp_offset();
    const Vec2 mo = max_offset();
    st.at_bottom = st.offset.y >= mo.y - 0.5f;
    st.at_right = st.offset.x >= mo.x - 0.5f;
    ctx.memory().data.insert(id, st);
    return {id, st, st.content_size, viewport};
}

ScrollArea::Output ScrollArea::show_rows(Ui& ui, float row_height, std::size_t total_rows,
                                         const std::function<void(Ui&, std::size_t, std::size_t)>& rows) const {
    return show_viewport(ui, [&](Ui& c, const Rect& viewport) {
        const float sy = c.spacing().item_spacing.y;
        const float h = std::isfinite(row_height) && row_height > 0.0f ? row_height : 0.0f;
        const float pitch = h + sy;
        const float content_h = std::max(0.0f, pitch * float(total_rows) - sy);
        const Pos2 top = c.max_rect().min;
        c.set_min_height(content_h);
        auto to_index = [](double v) -> std::size_t {
            if (!(v > 0.0)) return 0;
            return v >= 4294967295.0 ? std::size_t(4294967295u) : std::size_t(v);
        };
        std::size_t first = pitch > 0.0f ? to_index(std::floor(double(viewport.min.y) / pitch)) : 0;
        std::size_t end = pitch > 0.0f ? to_index(std::ceil(double(viewport.max.y) / pitch) + 1.0) : total_rows;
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
        row_ui.skip_ahead_auto_ids(first);
        rows(row_ui, first, end);
    });
}

}  // namespace velko::gui
