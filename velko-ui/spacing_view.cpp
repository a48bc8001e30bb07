// The spacing view and the scroll-bar style view.
#include "velko-ui/style_records.hpp"
#include "velko-ui/view_slots.hpp"

namespace velko::ui {

namespace {

// Each spacing slot goes through here to reach the GUI object behind the opaque pointer. It yields
// a reference, so getters read the live values and setters change them in place, with no copy to
// write back.
gui::Spacing& sp(VelkoSpacing* s) { return spacing_of(s); }
gui::ScrollStyle& sc(VelkoScrollStyle* s) { return scroll_style_of(s); }

}  // namespace

// The pair is built from a slot table and the address of s, not from a copy of it, so s must
// outlive each use of the view. The reference is const, yet the writable table stores through the
// same address. Pass writable as true only when the object behind the reference may really be
// modified.
VelkoViewPair spacing_view(const gui::Spacing& s, bool writable) noexcept {
    return make_pair<VelkoViewPair>(spacing_slots(writable), &s);
}
VelkoViewPair scroll_style_view(const gui::ScrollStyle& s, bool writable) noexcept {
    return make_pair<VelkoViewPair>(scroll_style_slots(writable), &s);
}

// Both tables are built from the same slot list, so they share one layout and a caller can use
// either without knowing which it holds. They are constants with static storage, so the returned
// pointer stays valid for the whole run and is shared by all spacing views.
const VelkoSpacingSlots* spacing_slots(bool writable) noexcept {
    static constexpr VelkoSpacingSlots rw = {VELKO_SPACING_SLOTS(VELKO_UI_TABLE_ENTRY, spacing)};
    // In this table a setter such as set_indent becomes a stub that logs on its first call and
    // does nothing after that, while a getter such as get_indent is the very function the writable
    // table uses.
    static constexpr VelkoSpacingSlots ro = {VELKO_SPACING_SLOTS(VELKO_UI_READONLY_ENTRY, spacing_ro)};
    return writable ? &rw : &ro;
}

// Works like spacing_slots. No scroll-style slot hands out a further view, so scroll_style needs
// no replacement functions for its read-only twin in this file, unlike spacing.
const VelkoScrollStyleSlots* scroll_style_slots(bool writable) noexcept {
    static constexpr VelkoScrollStyleSlots rw = {VELKO_SCROLL_STYLE_SLOTS(VELKO_UI_TABLE_ENTRY, scroll_style)};
    static constexpr VelkoScrollStyleSlots ro = {VELKO_SCROLL_STYLE_SLOTS(VELKO_UI_READONLY_ENTRY, scroll_style_ro)};
    return writable ? &rw : &ro;
}

namespace spacing {

// Two-float results go through out, which comes before the context and object pointers. That order
// is part of the slot's signature in the list and must match there, as for the other slots that
// take an out pointer.
VelkoVec2* get_item_spacing(VelkoVec2* out, const void*, VelkoSpacing* s) noexcept {
    return write(out, to_record(sp(s).item_spacing));
}
// A margin leaves as one 32-bit word in the return value, not through an out pointer, while
// set_window_margin takes it as a record by value. A change to the margin's layout therefore has
// to reach both word and margin_from.
std::uint32_t get_window_margin(const void*, VelkoSpacing* s) noexcept { return word(sp(s).window_margin); }
VelkoVec2* get_button_padding(VelkoVec2* out, const void*, VelkoSpacing* s) noexcept {
    return write(out, to_record(sp(s).button_padding));
}
std::uint32_t get_menu_margin(const void*, VelkoSpacing* s) noexcept { return word(sp(s).menu_margin); }
// Float results are wrapped by f32 into VelkoFloatRet, the return type the slot signature demands.
// Returning a plain float here would no longer match the declaration.
VelkoFloatRet get_indent(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).indent); }
VelkoVec2* get_interact_size(VelkoVec2* out, const void*, VelkoSpacing* s) noexcept {
    return write(out, to_record(sp(s).interact_size));
}
VelkoFloatRet get_slider_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).slider_width); }
VelkoFloatRet get_slider_rail_height(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).slider_rail_height); }
VelkoFloatRet get_combo_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).combo_width); }
VelkoFloatRet get_text_edit_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).text_edit_width); }
VelkoFloatRet get_icon_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).icon_width); }
VelkoFloatRet get_icon_width_inner(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).icon_width_inner); }
VelkoFloatRet get_icon_spacing(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).icon_spacing); }
VelkoVec2* get_default_area_size(VelkoVec2* out, const void*, VelkoSpacing* s) noexcept {
    return write(out, to_record(sp(s).default_area_size));
}
VelkoFloatRet get_tooltip_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).tooltip_width); }
VelkoFloatRet get_menu_width(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).menu_width); }
std::uint8_t get_indent_ends_with_horizontal_line(const void*, VelkoSpacing* s) noexcept {
    return flag(sp(s).indent_ends_with_horizontal_line);
}
VelkoFloatRet get_combo_height(const void*, VelkoSpacing* s) noexcept { return f32(sp(s).combo_height); }

// The two components arrive as separate floats, not as a VelkoVec2. They are stored as given,
// without a range check, and so are the values in the other float setters here.
void set_item_spacing(const void*, VelkoSpacing* s, float x, float y) noexcept { sp(s).item_spacing = {x, y}; }
void set_window_margin(const void*, VelkoSpacing* s, VelkoMarginRecord m) noexcept {
    sp(s).window_margin = margin_from(m);
}
void set_button_padding(const void*, VelkoSpacing* s, float x, float y) noexcept { sp(s).button_padding = {x, y}; }
void set_menu_margin(const void*, VelkoSpacing* s, VelkoMarginRecord m) noexcept { sp(s).menu_margin = margin_from(m); }
void set_indent(const void*, VelkoSpacing* s, float v) noexcept { sp(s).indent = v; }
void set_interact_size(const void*, VelkoSpacing* s, float x, float y) noexcept { sp(s).interact_size = {x, y}; }
void set_slider_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).slider_width = v; }
void set_slider_rail_height(const void*, VelkoSpacing* s, float v) noexcept { sp(s).slider_rail_height = v; }
void set_combo_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).combo_width = v; }
void set_text_edit_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).text_edit_width = v; }
void set_icon_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).icon_width = v; }
void set_icon_width_inner(const void*, VelkoSpacing* s, float v) noexcept { sp(s).icon_width_inner = v; }
void set_icon_spacing(const void*, VelkoSpacing* s, float v) noexcept { sp(s).icon_spacing = v; }
void set_default_area_size(const void*, VelkoSpacing* s, float x, float y) noexcept {
    sp(s).default_area_size = {x, y};
}
void set_tooltip_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).tooltip_width = v; }
void set_menu_width(const void*, VelkoSpacing* s, float v) noexcept { sp(s).menu_width = v; }
void set_menu_spacing(const void*, VelkoSpacing* s, float v) noexcept { sp(s).menu_spacing = v; }
// Any nonzero byte counts as true, so 1 and 255 store the same value. The byte is compared, not
// copied, because a C++ bool must hold only true or false.
void set_indent_ends_with_horizontal_line(const void*, VelkoSpacing* s, std::uint8_t on) noexcept {
    sp(s).indent_ends_with_horizontal_line = on != 0;
}
void set_combo_height(const void*, VelkoSpacing* s, float v) noexcept { sp(s).combo_height = v; }

// The view points at the scroll member inside this spacing, so a write through it changes the
// parent at once, and it lives no longer than the parent. In the writable table both this slot and
// scroll_mut hand out a writable view.
VelkoViewPair scroll(const void*, VelkoSpacing* s) noexcept { return scroll_style_view(sp(s).scroll, true); }
VelkoViewPair scroll_mut(const void*, VelkoSpacing* s) noexcept { return scroll_style_view(sp(s).scroll, true); }
// Gives a snapshot, unlike scroll: later changes to the style do not show in the record. The
// fields are filled by the same function that fills the scroll part of a full spacing record.
VelkoScrollStyleRecord* get_scroll(VelkoScrollStyleRecord* out, const void*, VelkoSpacing* s) noexcept {
    return update(out, [&](VelkoScrollStyleRecord& r) { fill(r, sp(s).scroll); });
}
// Replaces the whole scroll style, so a caller that wants to change one field should start from
// get_scroll and alter that record. The assignment is made in place: scroll views handed out
// earlier keep their address and see the new values. With a null record the style stays as it was.
void set_scroll(const void*, VelkoSpacing* s, const VelkoScrollStyleRecord* record) noexcept {
    if (record)
        sp(s).scroll = scroll_style_from(*record);
    else
        log_once("SpacingSlots.set_scroll: no record given (address 0), nothing changed");
}

}  // namespace spacing

namespace spacing_ro {
// These two hide the functions of the same name that spacing_ro takes in from spacing, since a
// qualified lookup prefers the namespace's own declarations. Without them, a read-only spacing
// view would hand out a writable view of its scroll style.
VelkoViewPair scroll(const void*, VelkoSpacing* s) noexcept { return scroll_style_view(sp(s).scroll, false); }
// Read-only in spite of the name: the table the caller came through decides, not the slot it
// picked.
VelkoViewPair scroll_mut(const void*, VelkoSpacing* s) noexcept { return scroll_style_view(sp(s).scroll, false); }
}  // namespace spacing_ro

namespace scroll_style {

// This getter and the others below read one field of the live style at each call, so a value
// changed through another view of the same object is seen at the next call.
std::uint8_t get_floating(const void*, VelkoScrollStyle* s) noexcept { return flag(sc(s).floating); }
std::uint32_t get_content_margin(const void*, VelkoScrollStyle* s) noexcept { return word(sc(s).content_margin); }
VelkoFloatRet get_bar_width(const void*, VelkoScrollStyle* s) noexcept { return f32(sc(s).bar_width); }
VelkoFloatRet get_handle_min_length(const void*, VelkoScrollStyle* s) noexcept { return f32(sc(s).handle_min_length); }
VelkoFloatRet get_bar_inner_margin(const void*, VelkoScrollStyle* s) noexcept { return f32(sc(s).bar_inner_margin); }
VelkoFloatRet get_bar_outer_margin(const void*, VelkoScrollStyle* s) noexcept { return f32(sc(s).bar_outer_margin); }
VelkoFloatRet get_floating_width(const void*, VelkoScrollStyle* s) noexcept { return f32(sc(s).floating_width); }
VelkoFloatRet get_floating_allocated_width(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).floating_allocated_width);
}
std::uint8_t get_foreground_color(const void*, VelkoScrollStyle* s) noexcept { return flag(sc(s).foreground_color); }
VelkoFloatRet get_dormant_background_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).dormant_background_opacity);
}
VelkoFloatRet get_active_background_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).active_background_opacity);
}
VelkoFloatRet get_interact_background_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).interact_background_opacity);
}
VelkoFloatRet get_dormant_handle_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).dormant_handle_opacity);
}
VelkoFloatRet get_active_handle_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).active_handle_opacity);
}
VelkoFloatRet get_interact_handle_opacity(const void*, VelkoScrollStyle* s) noexcept {
    return f32(sc(s).interact_handle_opacity);
}
VelkoVec2* get_edge_fade(VelkoVec2* out, const void*, VelkoScrollStyle* s) noexcept {
    return write(out, VelkoVec2{sc(s).fade_strength, sc(s).fade_size});
}

void set_floating(const void*, VelkoScrollStyle* s, std::uint8_t on) noexcept { sc(s).floating = on != 0; }
void set_content_margin(const void*, VelkoScrollStyle* s, VelkoMarginRecord m) noexcept {
    sc(s).content_margin = margin_from(m);
}
void set_bar_width(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).bar_width = v; }
void set_handle_min_length(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).handle_min_length = v; }
void set_bar_inner_margin(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).bar_inner_margin = v; }
void set_bar_outer_margin(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).bar_outer_margin = v; }
void set_floating_width(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).floating_width = v; }
void set_floating_allocated_width(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).floating_allocated_width = v;
}
void set_foreground_color(const void*, VelkoScrollStyle* s, std::uint8_t on) noexcept {
    sc(s).foreground_color = on != 0;
}
void set_dormant_background_opacity(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).dormant_background_opacity = v;
}
void set_active_background_opacity(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).active_background_opacity = v;
}
void set_interact_background_opacity(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).interact_background_opacity = v;
}
void set_dormant_handle_opacity(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).dormant_handle_opacity = v;
}
void set_active_handle_opacity(const void*, VelkoScrollStyle* s, float v) noexcept { sc(s).active_handle_opacity = v; }
void set_interact_handle_opacity(const void*, VelkoScrollStyle* s, float v) noexcept {
    sc(s).interact_handle_opacity = v;
}
// Both halves are always written, so to change only the size, pass the strength read from
// get_edge_fade back in.
void set_edge_fade(const void*, VelkoScrollStyle* s, float strength, float size) noexcept {
    sc(s).fade_strength = strength;
    sc(s).fade_size = size;
}

}  // namespace scroll_style

}  // namespace velko::ui
