// Region slots: identity, appearance, geometry and sizing.
#include <cmath>

#include "velko-ui/abi.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui::region {

namespace {
// The slots below ignore their first argument and find the region's Ui through this helper. They
// are noexcept, so an exception that reached one of them would end the program through
// std::terminate instead of unwinding into the plug-in.
gui::Ui& u(VelkoRegion* r) { return ui_of(r); }
}  // namespace

std::uint8_t is_sizing_pass(const void*, VelkoRegion* r) noexcept { return flag(u(r).is_sizing_pass()); }
// Slots with an `out` argument fill the caller's record through write and return what write gives
// back; the record holds a converted copy, not a view of the region.
VelkoId* id(VelkoId* out, const void*, VelkoRegion* r) noexcept { return write(out, to_record(u(r).id())); }
// Its own response is stored under its id.
VelkoId* unique_id(VelkoId* out, const void*, VelkoRegion* r) noexcept { return write(out, to_record(u(r).id())); }
void reset_style(const void*, VelkoRegion* r) noexcept { u(r).reset_style(); }
std::uint8_t is_tooltip(const void*, VelkoRegion* r) noexcept { return flag(u(r).is_tooltip()); }
VelkoFloatRet pixels_per_point(const void*, VelkoRegion* r) noexcept { return f32(u(r).pixels_per_point()); }
std::uint8_t is_enabled(const void*, VelkoRegion* r) noexcept { return flag(u(r).is_enabled()); }
void disable(const void*, VelkoRegion* r) noexcept { u(r).disable(); }
std::uint8_t is_visible(const void*, VelkoRegion* r) noexcept { return flag(u(r).is_visible()); }
void set_invisible(const void*, VelkoRegion* r) noexcept { u(r).set_invisible(); }
void set_opacity(const void*, VelkoRegion* r, float opacity) noexcept { u(r).set_opacity(opacity); }
void multiply_opacity(const void*, VelkoRegion* r, float factor) noexcept { u(r).multiply_opacity(factor); }
VelkoFloatRet opacity(const void*, VelkoRegion* r) noexcept { return f32(u(r).opacity()); }
VelkoLayoutRecord* layout(VelkoLayoutRecord* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).layout()));
}
// The enumerator's number is what the plug-in sees, so reordering the library's enumeration would
// change the meaning of this slot without any error.
std::uint32_t wrap_mode(const void*, VelkoRegion* r) noexcept { return std::uint32_t(u(r).wrap_mode()); }
// Handed out as a bare number too, here narrowed to one byte.
std::uint8_t text_valign(const void*, VelkoRegion* r) noexcept { return std::uint8_t(u(r).text_valign()); }
VelkoLayerRecord* layer_id(VelkoLayerRecord* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).layer_id()));
}
VelkoFloatRet text_style_height(const void*, VelkoRegion* r, std::uint32_t text_style) noexcept {
    // An identifier that text_style_from_id does not know is measured as body text, so the plug-in
    // still gets a usable height.
    return f32(u(r).text_style_height(text_style_from_id(text_style).value_or(gui::TextStyle::body())));
}

// ---- geometry

VelkoRect* clip_rect(VelkoRect* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).clip_rect()));
}
void shrink_clip_rect(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    // rect_arg gives an empty optional when the rectangle cannot be used; the slot then does
    // nothing and the clip rectangle stays as it was. The other slots that only take a rectangle
    // follow the same pattern.
    if (auto rc = rect_arg(rect, "RegionSlots.shrink_clip_rect")) u(r).shrink_clip_rect(*rc);
}
void set_clip_rect(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    // Replaces the clip rectangle through the library's setter, where the slot above goes through
    // its shrinking call; a rectangle that is refused changes nothing.
    if (auto rc = rect_arg(rect, "RegionSlots.set_clip_rect")) u(r).set_clip_rect(*rc);
}
std::uint8_t is_rect_visible(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    auto rc = rect_arg(rect, "RegionSlots.is_rect_visible");
    // The test of rc must come first: it keeps an empty optional from being dereferenced and makes
    // a refused rectangle count as not visible (0).
    return flag(rc && u(r).is_rect_visible(*rc));
}
VelkoRect* min_rect(VelkoRect* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).min_rect()));
}
VelkoVec2* min_size(VelkoVec2* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).min_size()));
}
VelkoRect* max_rect(VelkoRect* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).max_rect()));
}
void set_max_size(const void*, VelkoRegion* r, float width, float height) noexcept {
    // Both limits go to the library in one call; the two slots below set one axis and leave the
    // other to the library.
    u(r).set_max_size({width, height});
}
void set_max_width(const void*, VelkoRegion* r, float width) noexcept { u(r).set_max_width(width); }
void set_max_height(const void*, VelkoRegion* r, float height) noexcept { u(r).set_max_height(height); }
void set_min_size(const void*, VelkoRegion* r, float width, float height) noexcept {
    u(r).set_min_size({width, height});
}
void set_min_width(const void*, VelkoRegion* r, float width) noexcept { u(r).set_min_width(width); }
void set_min_height(const void*, VelkoRegion* r, float height) noexcept { u(r).set_min_height(height); }
void take_available_space(const void*, VelkoRegion* r) noexcept { u(r).take_available_space(); }
void take_available_width(const void*, VelkoRegion* r) noexcept { u(r).take_available_width(); }
void take_available_height(const void*, VelkoRegion* r) noexcept { u(r).take_available_height(); }
void shrink_width_to_current(const void*, VelkoRegion* r) noexcept { u(r).shrink_width_to_current(); }
void expand_to_include_rect(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    // A refused rectangle leaves the region's bounds untouched.
    if (auto rc = rect_arg(rect, "RegionSlots.expand_to_include_rect")) u(r).expand_to_include_rect(*rc);
}
void set_width_range(const void*, VelkoRegion* r, float min, float max) noexcept { u(r).set_width_range(min, max); }
void set_height_range(const void*, VelkoRegion* r, float min, float max) noexcept { u(r).set_height_range(min, max); }
void set_width(const void*, VelkoRegion* r, float width) noexcept { u(r).set_width(width); }
void set_height(const void*, VelkoRegion* r, float height) noexcept { u(r).set_height(height); }
void expand_to_include_x(const void*, VelkoRegion* r, float x) noexcept {
    // NaN compares false with every number, so it could not take part in a meaningful minimum or
    // maximum of the bounds. It is dropped without a log line; infinity is passed on.
    if (!std::isnan(x)) u(r).expand_to_include_x(x);
}
void expand_to_include_y(const void*, VelkoRegion* r, float y) noexcept {
    // The same guard as for x, on the vertical axis.
    if (!std::isnan(y)) u(r).expand_to_include_y(y);
}
VelkoVec2* available_size(VelkoVec2* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).available_size()));
}
VelkoFloatRet available_width(const void*, VelkoRegion* r) noexcept { return f32(u(r).available_width()); }
VelkoFloatRet available_height(const void*, VelkoRegion* r) noexcept { return f32(u(r).available_height()); }
VelkoVec2* available_size_before_wrap(VelkoVec2* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).available_size_before_wrap()));
}
VelkoRect* available_rect_before_wrap(VelkoRect* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).available_rect_before_wrap()));
}
VelkoId* next_auto_id(VelkoId* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).next_auto_id()));
}
void skip_ahead_auto_ids(const void*, VelkoRegion* r, std::uint32_t count) noexcept { u(r).skip_ahead_auto_ids(count); }
VelkoId* advance_cursor_after_rect(VelkoId* out, const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    // The result is an identifier, so there has to be one even when the rectangle is refused. In
    // that case the cursor is not moved and the region's next automatic identifier is reported
    // instead; `out` is written on both paths.
    auto rc = rect_arg(rect, "RegionSlots.advance_cursor_after_rect");
    return write(out, to_record(rc ? u(r).advance_cursor_after_rect(*rc) : u(r).next_auto_id()));
}
VelkoRect* cursor(VelkoRect* out, const void*, VelkoRegion* r) noexcept { return write(out, to_record(u(r).cursor())); }
VelkoVec2* next_widget_position(VelkoVec2* out, const void*, VelkoRegion* r) noexcept {
    return write(out, to_record(u(r).next_widget_position()));
}
void add_space(const void*, VelkoRegion* r, float amount) noexcept {
    // Infinity or NaN would spoil the position of whatever is laid out next, so the call is
    // skipped. A negative amount is finite and goes to the library as it is.
    if (std::isfinite(amount))
        u(r).add_space(amount);
    else
        log_once("RegionSlots.add_space: an amount that is not finite is ignored");
}
void set_row_height(const void*, VelkoRegion* r, float height) noexcept {
    // Skipped for NaN and infinity as in add_space, but without a log line; the row keeps the
    // height it had.
    if (std::isfinite(height)) u(r).set_row_height(height);
}

}  // namespace velko::ui::region
