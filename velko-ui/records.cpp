/*
 * Turns plug-in records into the GUI library's frames, areas and scroll areas, and a scroll area's
 * output back into a record. The small converters feed the larger ones: margin_from serves
 * frame_from and scroll_area_from, and order_from picks the layer in area_from. A tagged field is
 * copied only when its tag is VELKO_PRESENT; otherwise the library's default stays. Nothing is
 * kept between calls, but in area_from the order of the assignments counts, because later fields
 * overrule earlier ones.
 */
#include "velko-ui/records.hpp"

#include <cmath>
#include <string>

#include "velko-ui/abi.hpp"

namespace velko::ui {

namespace {

// A vector the record always carries; a component that is NaN keeps the default's.
gui::Vec2 vec_or(const VelkoVec2& v, gui::Vec2 fallback) {
    // Each component is judged alone: {NaN, 200} over a default of {64, 48} gives {64, 200}.
    // Infinity is not NaN, so it is kept as a value.
    return {std::isnan(v.x) ? fallback.x : v.x, std::isnan(v.y) ? fallback.y : v.y};
}

}  // namespace

// The values are matched by position, so this order has to stay that of gui::Margin's fields.
gui::Margin margin_from(const VelkoMarginRecord& m) noexcept { return {m.left, m.right, m.top, m.bottom}; }

gui::Frame frame_from(const VelkoFrameRecord& f) noexcept {
    gui::Frame out;
    out.stroke = {f.stroke.width, color_from(f.stroke.color)};
    out.shadow = {color_from(f.shadow.color), f.shadow.offset_x, f.shadow.offset_y, f.shadow.blur, f.shadow.spread};
    out.inner_margin = margin_from(f.inner_margin);
    out.fill = color_from(f.fill);
    out.corner_radius = {f.corner_radius.nw, f.corner_radius.ne, f.corner_radius.sw, f.corner_radius.se};
    out.outer_margin = margin_from(f.outer_margin);
    return out;
}

gui::Order order_from(std::uint32_t value, const char* what) {
    // Only the low byte counts: 0x0103 is read as 3, while 7 is logged and becomes Middle.
    const std::uint8_t low = std::uint8_t(value);
    if (low < gui::kOrderCount) return gui::Order(low);
    log_once(std::string(what) + ": layer order " + std::to_string(low) + " is not one of 0 to 4, taken as 1");
    return gui::Order::Middle;
}

gui::Area area_from(const VelkoAreaSettings& a) {
    gui::Area area;
    area.id = gui::Id::from_raw(a.id);
    // Here NaN stands for "no size", and both components are needed: {300, NaN} leaves the whole
    // default, unlike vec_or, which would keep the 300.
    if (!std::isnan(a.default_size.x) && !std::isnan(a.default_size.y))
        area.default_size = gui::Vec2(a.default_size.x, a.default_size.y);
    area.layout = layout_from(a.layout);
    area.pivot_factor =
        gui::Align2{align_from(a.pivot_x, "area pivot"), align_from(a.pivot_y, "area pivot")}.to_factor();
    area.order = order_from(a.order, "area");
    if (a.sense_tag == VELKO_PRESENT) area.sense = sense_from(a.sense);
    area.interactable = a.interactable != 0;
    // A non-interactable area is never movable.
    area.movable = a.movable != 0 && area.interactable;
    area.enabled = a.enabled != 0;
    area.constrain = a.constrain != 0;
    // Has to follow the plain constrain byte: a given rectangle turns constraining on even when
    // that byte is 0.
    if (a.constrain_to.tag == VELKO_PRESENT) {
        area.constrain_rect = rect_from(a.constrain_to.value);
        area.constrain = true;
    }
    // An anchored area is placed by its alignment and offset, so this runs after movable was read
    // and overrules it.
    if (a.anchor_tag == VELKO_PRESENT) {
        const gui::Align2 align{align_from(a.anchor_align_x, "area anchor"),
                                align_from(a.anchor_align_y, "area anchor")};
        area.anchor = std::pair{align, gui::Vec2(a.anchor_offset.x, a.anchor_offset.y)};
        area.movable = false;
    }
    if (a.default_pos.tag == VELKO_PRESENT) area.default_pos = {a.default_pos.value.x, a.default_pos.value.y};
    if (a.current_pos.tag == VELKO_PRESENT) area.current_pos = gui::Pos2(a.current_pos.value.x, a.current_pos.value.y);
    if (a.region_kind_tag == VELKO_PRESENT) {
        const std::uint8_t kind = std::uint8_t(a.region_kind);
        if (kind <= std::uint8_t(gui::UiKind::Frame))
            area.kind = gui::UiKind(kind);
        else
            log_once("area: region kind " + std::to_string(kind) + " is not one of 0 to 5, ignored");
    }
    area.fade_in = a.fade_in != 0;
    area.sizing_pass = a.sizing_pass != 0;
    // The frame of the region's information is kept by nobody: the area draws none.
    return area;
}

gui::ScrollArea scroll_area_from(const VelkoScrollAreaSettings& s) {
    gui::ScrollArea out;
    if (s.bar_rect.tag == VELKO_PRESENT) out.bar_rect = rect_from(s.bar_rect.value);
    if (s.id_salt.tag == VELKO_PRESENT) out.id_salt = s.id_salt.value;
    // An offset that is NaN or infinite is treated like an absent one, so the scroll position is
    // not forced.
    if (s.offset_x.tag == VELKO_PRESENT && std::isfinite(s.offset_x.value)) out.offset_x = s.offset_x.value;
    if (s.offset_y.tag == VELKO_PRESENT && std::isfinite(s.offset_y.value)) out.offset_y = s.offset_y.value;
    out.max_size = vec_or(s.max_size, out.max_size);
    out.wheel_scroll_multiplier = vec_or(s.wheel_multiplier, out.wheel_scroll_multiplier);
    out.min_scrolled_size = vec_or(s.min_scrolled_size, out.min_scrolled_size);
    if (s.content_margin_tag == VELKO_PRESENT) out.content_margin = margin_from(s.content_margin);
    const std::uint8_t vis = std::uint8_t(s.visibility);
    if (vis <= 2)
        out.visibility = gui::ScrollBarVisibility(vis);
    else
        log_once("scroll area: scroll-bar visibility " + std::to_string(vis) + " is not one of 0 to 2, taken as 1");
    out.scroll_by_bar = s.scroll_by_bar != 0;
    out.scroll_by_drag_content = s.scroll_by_drag != 0;
    out.scroll_by_wheel = s.scroll_by_wheel != 0;
    out.enabled = {s.horizontal != 0, s.vertical != 0};
    out.stick_to_bottom = s.stick_to_bottom != 0;
    out.stick_to_right = s.stick_to_right != 0;
    out.auto_shrink = {s.shrink_x != 0, s.shrink_y != 0};
    out.animated = s.animated != 0;
    return out;
}

VelkoScrollAreaResult to_record(const gui::ScrollArea::Output& o) noexcept {
    VelkoScrollAreaResult r{};
    r.inner_rect = to_record(o.inner_rect);
    r.id = o.id.value();
    // The state bytes: the offset, then the viewport's size.
    const VelkoVec2 state[2] = {to_record(o.state.offset), to_record(o.state.viewport_size)};
    // Copied as raw bytes, in the order offset x, offset y, viewport width, viewport height.
    // r.state must have room for two VelkoVec2, and changing this order changes what plug-ins
    // read.
    std::memcpy(r.state, state, sizeof state);
    r.content_size = to_record(o.content_size);
    return r;
}

}  // namespace velko::ui
