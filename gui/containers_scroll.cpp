// Scroll areas, also with rows drawn only while visible.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// Shows content larger than its box through a clipped viewport, with the scroll offset kept per id
// in the context's memory between passes. The plain and the row-based entry points both go through
// show_viewport, which works on a copy of the stored state. It sizes the area from the content
// size measured in the last pass, runs the content at a shifted origin, then handles scroll
// requests, the wheel and the bars, and stores the copy. The content is already placed when those
// inputs are read, so their movement shows in the next pass.
constexpr std::uint64_t kScrollAreaSalt = 0x5C8011A8EAull;

// Starts fast and slows towards the end: at t = 0.5, u is 0.5 and the result is 1 - 0.125 = 0.875.
float ease_out_cubic(float t) {
    const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}

// Moves towards `target` over the animation's time (at once when it has none).
void scroll_towards(ScrollState& st, int d, float target, const ScrollAnimation& a, double now) {
    float& off = d == 0 ? st.offset.x : st.offset.y;
    auto& anim = st.animation[std::size_t(d)];
    // A NaN or infinite target is dropped, leaving the offset and a running glide as they were.
    if (!std::isfinite(target)) return;
    const float dist = std::fabs(target - off);
    float duration = a.points_per_second > 0.0f ? dist / a.points_per_second : 0.0f;
    // The speed gives a duration which the limits then bound: 500 points at 1000 per second is 0.5
    // s, cut to 0.3 s when that is the maximum. An animation of all zeros ends up at 0 and jumps.
    duration = std::clamp(duration, std::max(a.min_duration, 0.0f), std::max(a.max_duration, a.min_duration));
    // A jump also drops the running glide, which would otherwise overwrite the offset in the next
    // pass.
    if (!std::isfinite(duration) || duration <= 0.0f || dist == 0.0f) {
        off = target;
        anim.reset();
        return;
    }
    // A request repeated in each pass must not restart the glide: the easing would begin again
    // from the current offset every time and put off its arrival.
    if (anim && anim->to == target) return;  // already on the way
    anim = ScrollOffsetAnimation{off, target, now, duration};
}

}  // namespace

// Gives the half-open range [first, end) of rows touching the span from `top` to `bottom`, plus a
// spare one after it. With a pitch of 20, a span of 50 to 130 gives first = floor(2.5) = 2 and end
// = ceil(6.5) + 1 = 8.
std::pair<std::uint32_t, std::uint32_t> visible_row_range(float top, float bottom, float pitch, std::uint32_t rows) {
    // Written as a negated comparison so that a NaN pitch is caught as well as zero and negative
    // ones.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) return {0, 0};
    // Saturating: below 0 (and NaN) is row 0, beyond the 32-bit range the last representable row.
    auto to_row = [](double v) -> std::uint32_t {
        if (!(v > 0.0)) return 0;
        return v >= 4294967295.0 ? 4294967295u : std::uint32_t(v);
    };
    std::uint32_t first = to_row(std::floor(double(top) / double(pitch)));
    std::uint32_t end = to_row(std::ceil(double(bottom) / double(pitch)) + 1.0);
    // Past the last row, the range slides back and keeps its length: {2, 8} with 7 rows becomes
    // {1, 7}. An offset left over from a longer list thus still yields the last rows, and zero
    // rows give {0, 0}.
    if (end > rows) {
        const std::uint32_t len = end > first ? end - first : 0;
        end = rows;
        first = rows > len ? rows - len : 0;
    }
    return {first, end};
}

ScrollArea::Output ScrollArea::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    return show_viewport(ui, [&](Ui& c, const Rect&) { content(c); });
}

ScrollArea::Output ScrollArea::show_viewport(Ui& ui, const std::function<void(Ui&, const Rect&)>& content) const {
    Context& ctx = ui.ctx();
    // Areas under the same Ui need different id_salt values, since equal ids would make them share
    // one stored offset.
    const Id id = ui.id().with(id_salt.value_or(kScrollAreaSalt));
    ScrollState& st0 = ctx.memory().data.get_or_insert<ScrollState>(id);
    // A copy, so that whatever the content does to the store while it runs, nested scroll areas
    // included, cannot disturb the values used here.
    ScrollState st = st0;
    const double now = ctx.time();
    // An offset given by the caller replaces the stored one and cancels the glide, which would
    // otherwise overwrite it further down.
    if (offset_x) {
        st.offset.x = *offset_x;
        st.animation[0].reset();
    }
    if (offset_y) {
        st.offset.y = *offset_y;
        st.animation[1].reset();
    }
    // At an end it sticks to (as it was at the end of the last pass), unless told where to be.
    const std::array<bool, 2> stuck{stick_to_right && st.at_right && !offset_x,
                                    stick_to_bottom && st.at_bottom && !offset_y};

    const ScrollStyle& ss = ui.spacing().scroll;
    const Margin margin = content_margin.value_or(ss.content_margin);
    const Vec2 avail = ui.available_size_before_wrap();
    const float bar_space = ss.allocated_width();
    Vec2 size;
    for (int d = 0; d < 2; ++d) {
        const float avail_d = d == 0 ? avail.x : avail.y;
        const float max_d = std::min(avail_d, d == 0 ? max_size.x : max_size.y);
        // The content size is the one measured in the last pass. The bar of the other axis takes
        // its space from this one: a vertical bar costs width.
        const float content_d = (d == 0 ? st.content_size.x : st.content_size.y) +
                                (d == 0 ? margin.sum().x : margin.sum().y) + (enabled[1 - d] ? bar_space : 0.0f);
        float v;
        // With unlimited space the area takes its content's size. With auto_shrink it fits the
        // content between min_scrolled_size and the limit: for 64 and 200, content of 20 gives 64,
        // 100 gives 100 and 300 gives 200.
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
    // Bar space is taken off for an enabled axis even if its bar turns out not to be drawn, so the
    // content does not change width when the bar comes and goes.
    if (enabled[1]) viewport.max.x -= bar_space;
    if (enabled[0]) viewport.max.y -= bar_space;
    const Vec2 vp = viewport.size().max(Vec2::zero());

    // Reads `st` at each call, so results before the content runs use the last pass's size and
    // later ones the new size. A disabled axis has a limit of 0, which pins its offset to 0.
    auto max_offset = [&] {
        return Vec2(enabled[0] ? std::max(0.0f, st.content_size.x - vp.x) : 0.0f,
                    enabled[1] ? std::max(0.0f, st.content_size.y - vp.y) : 0.0f);
    };
    auto clamp_offset = [&] {
        const Vec2 mo = max_offset();
        st.offset.x = std::clamp(std::isfinite(st.offset.x) ? st.offset.x : 0.0f, 0.0f, mo.x);
        st.offset.y = std::clamp(std::isfinite(st.offset.y) ? st.offset.y : 0.0f, 0.0f, mo.y);
    };
    // Comes before the glides, so one in progress overrides the pinning to the end.
    if (stuck[1]) st.offset.y = max_offset().y;
    if (stuck[0]) st.offset.x = max_offset().x;
    // Glides in progress.
    for (int d = 0; d < 2; ++d) {
        auto& anim = st.animation[std::size_t(d)];
        if (!anim) continue;
        // Progress is taken from the clock and not summed up per pass, so the glide lasts equally
        // long at any frame rate. The repaint request below keeps passes coming without input.
        const float t = anim->duration > 0.0f ? float((now - anim->start) / double(anim->duration)) : 1.0f;
        (d == 0 ? st.offset.x : st.offset.y) = lerp(anim->from, anim->to, ease_out_cubic(t));
        if (t >= 1.0f)
            anim.reset();
        else
            ctx.request_repaint();
    }
    clamp_offset();
    bool user_scrolled = false;  // the user (not the content) moved the view this pass

    // Dragging the content (below the content's own widgets, which are registered later).
    if (scroll_by_drag_content) {
        Response dr = ui.interact(viewport, id.with("drag"), Sense::drag_only());
        // Subtracted because the content follows the pointer: dragging down by 10 lowers the
        // offset by 10 and reveals what lies above.
        if (dr.dragged) {
            if (enabled[0]) st.offset.x -= dr.drag_delta().x;
            if (enabled[1]) st.offset.y -= dr.drag_delta().y;
            user_scrolled = true;
        }
    }

    // The screen position of the content's own zero point: a viewport starting at y = 40 with an
    // offset of 120 puts it at -80.
    const Pos2 origin = viewport.min - st.offset;
    UiBuilder b;
    b.id = id.with("content");
    b.kind = UiKind::ScrollArea;
    // Endless along a scrolled axis, so the content can take the size it needs there; a fixed axis
    // is held to the viewport.
    b.max_rect = Rect::from_min_size(origin, {enabled[0] ? kInf : vp.x, enabled[1] ? kInf : vp.y});
    Ui child(ui, b);
    child.set_clip_rect(viewport.intersect(ui.clip_rect()));
    child.set_max_width(std::max(vp.x, 0.0f));  // start from the viewport's width; a horizontal one grows with content
    // The rectangle handed over is in content coordinates, starting at the offset, and not on the
    // screen.
    content(child, Rect::from_min_size(Pos2(st.offset.x, st.offset.y), vp));
    // Measured from the shifted origin, so the scroll position does not count towards the size.
    st.content_size = (child.min_rect().max - origin).max(Vec2::zero());
    st.viewport_size = vp;

    // Requests from the content: bring a rectangle into view, or scroll by a delta.
    for (int d = 0; d < 2; ++d) {
        // A request on an axis that does not scroll here is left in the context for an enclosing
        // area, whose own handling runs after this one returns.
        if (!enabled[d] || !ctx.scroll_target[std::size_t(d)]) continue;
        const auto t = *ctx.scroll_target[std::size_t(d)];
        const float o = d == 0 ? origin.x : origin.y;
        const float view = d == 0 ? vp.x : vp.y;
        const float off = d == 0 ? st.offset.x : st.offset.y;
        // Brought into content coordinates, where they compare directly with the offset.
        const float tmin = t.min - o, tmax = t.max - o;
        std::optional<float> target;
        // Puts the same fraction of the rectangle and of the view on top of each other: for 300 to
        // 320 in a view of 100 with factor 0.5, the target is 310 - 50 = 260.
        if (t.align) {
            const float f = align_to_factor(*t.align);
            target = lerp(tmin, tmax, f) - view * f;
        } else if (tmin < off) {
            target = tmin;
        } else if (tmax > off + view) {
            // Moves just far enough to show the end: 300 to 320 in a view of 100 gives min(300,
            // 220) = 220. A rectangle taller than the view, 300 to 450, gives min(300, 350) = 300,
            // so its start stays visible.
            target = std::min(tmin, tmax - view);
        }
        if (target) {
            const float mo = d == 0 ? max_offset().x : max_offset().y;
            scroll_towards(st, d, std::clamp(*target, 0.0f, mo), animated ? t.animation : ScrollAnimation{0, 0, 0},
                           now);
        }
        // Cleared even if nothing had to move, so that enclosing areas do not act on it again.
        ctx.scroll_target[std::size_t(d)].reset();
    }
    if (ctx.scroll_delta != Vec2::zero()) {
        const ScrollAnimation a =
            animated && ctx.scroll_delta_animation ? *ctx.scroll_delta_animation : ScrollAnimation{0, 0, 0};
        const Vec2 mo = max_offset();
        if (enabled[0]) scroll_towards(st, 0, std::clamp(st.offset.x - ctx.scroll_delta.x, 0.0f, mo.x), a, now);
        if (enabled[1]) scroll_towards(st, 1, std::clamp(st.offset.y - ctx.scroll_delta.y, 0.0f, mo.y), a, now);
        ctx.scroll_delta = Vec2::zero();
        ctx.scroll_delta_animation.reset();
    }
    if (scroll_by_wheel && ui.rect_contains_pointer(outer)) {
        Vec2& wheel = ctx.input_mut().smooth_scroll_delta;
        Vec2 d = wheel * wheel_scroll_multiplier;
        // Lets a plain wheel turn scroll a horizontal-only area: (0, 30) becomes (30, 30), of
        // which the x part is used.
        if (ui.style().always_scroll_the_only_direction && enabled[0] != enabled[1] && d.x == 0.0f) d = Vec2(d.y, d.y);
        const Vec2 mo = max_offset();
        // The wheel is left alone when the content fits, so an enclosing area can use it. The
        // offset may leave its range here; the clamp after the bars brings it back.
        if (enabled[0] && mo.x > 0.0f && d.x != 0.0f) {
            st.offset.x -= d.x;
            st.animation[0].reset();
            wheel.x = 0.0f;  // taken: enclosing scroll areas do not scroll too
            user_scrolled = true;
        }
        if (enabled[1] && mo.y > 0.0f && d.y != 0.0f) {
            st.offset.y -= d.y;
            st.animation[1].reset();
            wheel.y = 0.0f;
            user_scrolled = true;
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
        // The handle shows the visible share: a view of 200 over content of 1000 on a track of 200
        // gives 40. The minimum length keeps it easy to grab, and the track length caps that
        // minimum.
        const float handle_len = std::min(track_len, std::max(ss.handle_min_length, track_len * frac));
        const float mo = d == 0 ? max_offset().x : max_offset().y;
        float& off = d == 0 ? st.offset.x : st.offset.y;
        const float pos_frac = mo > 0.0f ? off / mo : 0.0f;
        // Only the track not covered by the handle is travel: with a 40 handle on a 200 track,
        // offset 400 of 800 puts it at 160 * 0.5 = 80.
        const float hstart = (track_len - handle_len) * pos_frac;
        Rect handle = d == 1
                          ? Rect({track.min.x, track.min.y + hstart}, {track.max.x, track.min.y + hstart + handle_len})
                          : Rect({track.min.x + hstart, track.min.y}, {track.min.x + hstart + handle_len, track.max.y});
        Response hr = scroll_by_bar ? ui.interact(track, id.with(d == 0 ? "hbar" : "vbar"), Sense::click_and_drag())
                                    : ui.interact(track, id.with(d == 0 ? "hbar" : "vbar"), Sense::hover());
        if (hr.dragged && track_len > handle_len) {
            if (hr.drag_started) st.drag_start_offset = st.offset;
            if (auto po = ctx.input().pointer.press_offset(); po && st.drag_start_offset) {
                // Content points per point of pointer movement: 800 / 160 = 5 in the same example.
                // The length check above keeps the divisor above zero.
                const float scale = mo / (track_len - handle_len);
                off = (d == 0 ? st.drag_start_offset->x : st.drag_start_offset->y) + (d == 0 ? po->x : po->y) * scale;
                st.animation[std::size_t(d)].reset();
                user_scrolled = true;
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
    // Needed again because the wheel, drags and bars moved the offset freely and the content may
    // have shrunk in this pass.
    clamp_offset();
    const Vec2 mo = max_offset();
    // Content that grew while the view was stuck to its end: still at the end.
    if (!user_scrolled && stuck[1] && !st.animation[1]) st.offset.y = mo.y;
    if (!user_scrolled && stuck[0] && !st.animation[0]) st.offset.x = mo.x;
    // Half a point of tolerance absorbs rounding. Content that fits has a limit of 0 and counts as
    // at its end, so a growing log sticks from the moment it overflows.
    st.at_bottom = st.offset.y >= mo.y - 0.5f;
    st.at_right = st.offset.x >= mo.x - 0.5f;
    ctx.memory().data.insert(id, st);
    return {id, st, st.content_size, viewport};
}

ScrollArea::Output ScrollArea::show_rows(Ui& ui, float row_height, std::size_t total_rows,
                                         const std::function<void(Ui&, std::size_t, std::size_t)>& rows) const {
    return show_viewport(ui, [&](Ui& c, const Rect& viewport) {
        const float sy = c.spacing().item_spacing.y;
        // An unusable height counts as 0, which leaves the item spacing alone as the pitch.
        const float h = std::isfinite(row_height) && row_height > 0.0f ? row_height : 0.0f;
        const float pitch = h + sy;
        const bool sane = pitch > 0.0f && std::isfinite(pitch);
        const auto n = std::uint32_t(std::min<std::size_t>(total_rows, 0xFFFFFFFFu));
        // Claims the height of all rows although few are drawn, so the bar and the limits cover
        // the whole list. The last row has no gap after it: 10 rows of 18 with spacing 4 take 220
        // - 4 = 216.
        c.set_min_height(sane ? std::max(0.0f, pitch * float(n) - sy) : 0.0f);
        const auto [first, end] = visible_row_range(viewport.min.y, viewport.max.y, pitch, n);
        const Pos2 top = c.max_rect().min;
        UiBuilder b;
        b.id = c.id().with("rows");
        b.layout = Layout::top_down(Align::Min);
        const float p = sane ? pitch : 0.0f;
        // Places the first drawn row where it would be if all the rows above it had been laid out:
        // row 2 at a pitch of 22 starts 44 below the content's top.
        b.max_rect = Rect({c.max_rect().min.x, top.y + float(first) * p}, {c.max_rect().max.x, top.y + float(end) * p});
        Ui row_ui(c, b);
        // Advances the automatic ids past the skipped rows, so that a row using one id keeps it
        // while the list scrolls.
        row_ui.skip_ahead_auto_ids(first);
        rows(row_ui, first, end);
    });
}

}  // namespace velko::gui
