// The visuals view: one getter and one setter per field, each a copy of at
// most 32 bytes. Floats, colours and radii are stored as given; flags are
// stored as 0 or 1; the few enumerations are range-checked.
#include "velko-ui/style_records.hpp"
#include "velko-ui/view_slots.hpp"

namespace velko::ui {

// Passes on the address of s, not a copy, so the view is good only while that gui::Visuals lives.
// The setters write through the pointer although s is const here: ask for a writable view only of
// visuals that are not really const and that nobody else shares.
VelkoViewPair visuals_view(const gui::Visuals& s, bool writable) noexcept {
    return make_pair<VelkoViewPair>(visuals_slots(writable), &s);
}

// Both tables come from the same slot list, so their entries keep the same order. visuals_ro takes
// in the names of visuals through a using directive, and VELKO_UI_READONLY_ENTRY picks what stands
// in the read-only table. Both are static constants, so the returned pointer stays valid after the
// call.
const VelkoVisualsSlots* visuals_slots(bool writable) noexcept {
    static constexpr VelkoVisualsSlots rw = {VELKO_VISUALS_SLOTS(VELKO_UI_TABLE_ENTRY, visuals)};
    static constexpr VelkoVisualsSlots ro = {VELKO_VISUALS_SLOTS(VELKO_UI_READONLY_ENTRY, visuals_ro)};
    return writable ? &rw : &ro;
}

namespace visuals {

namespace {

gui::Visuals& vi(VelkoVisuals* v) { return visuals_of(v); }

// Guards the setters that take a record by pointer: address 0 logs the slot and leaves the field
// as it was. Setters that take their argument by value need no such check.
template <class T>
bool given(const T* p, const char* slot) {
    if (!p) log_once(std::string("VisualsSlots.") + slot + ": no record given (address 0), nothing changed");
    return p != nullptr;
}

}  // namespace

// name is both the slot's suffix and the gui::Visuals member, so the two must be spelled alike.
// The unnamed first pointer goes unused; v alone leads to the object. Any nonzero byte counts as
// on, so 2 is stored as true.
#define VELKO_VISUALS_FLAG(name)                                                                \
    std::uint8_t get_##name(const void*, VelkoVisuals* v) noexcept { return flag(vi(v).name); } \
    void set_##name(const void*, VelkoVisuals* v, std::uint8_t on) noexcept { vi(v).name = on != 0; }
#define VELKO_VISUALS_FLOAT(name)                                                               \
    VelkoFloatRet get_##name(const void*, VelkoVisuals* v) noexcept { return f32(vi(v).name); } \
    void set_##name(const void*, VelkoVisuals* v, float value) noexcept { vi(v).name = value; }
// The colour is read as one 32-bit word but set from a record of four channels, so the two
// directions use different types.
#define VELKO_VISUALS_COLOR(name)                                                                \
    std::uint32_t get_##name(const void*, VelkoVisuals* v) noexcept { return word(vi(v).name); } \
    void set_##name(const void*, VelkoVisuals* v, VelkoColor32 c) noexcept {                     \
        vi(v).name = gui::Color32(c.r, c.g, c.b, c.a);                                           \
    }
// to_word and radius_from must agree on which corner is which, or a radius that is read and set
// again would swap corners.
#define VELKO_VISUALS_RADIUS(name)                                                                   \
    std::uint32_t get_##name(const void*, VelkoVisuals* v) noexcept { return vi(v).name.to_word(); } \
    void set_##name(const void*, VelkoVisuals* v, VelkoCornerRadiusRecord r) noexcept { vi(v).name = radius_from(r); }
// The getter fills the caller's record in place through update, where VELKO_VISUALS_RECORD writes
// a whole one. Address 0 in the setter does not clear the colour, it changes nothing; clearing it
// takes a record.
#define VELKO_VISUALS_OPT_COLOR(name)                                                                            \
    VelkoOptionalColorRecord* get_##name(VelkoOptionalColorRecord* out, const void*, VelkoVisuals* v) noexcept { \
        return update(out, [&](VelkoOptionalColorRecord& r) { fill(r, vi(v).name, false); });                    \
    }                                                                                                            \
    void set_##name(const void*, VelkoVisuals* v, const VelkoOptionalColorRecord* c) noexcept {                  \
        if (given(c, "set_" #name)) vi(v).name = optional_color_from(*c);                                        \
    }
// Records copied whole: every byte of them is significant.
#define VELKO_VISUALS_RECORD(name, Record, field, from)                       \
    Record* get_##name(Record* out, const void*, VelkoVisuals* v) noexcept {  \
        return write(out, to_record(vi(v).field));                            \
    }                                                                         \
    void set_##name(const void*, VelkoVisuals* v, const Record* r) noexcept { \
        if (given(r, "set_" #name)) vi(v).field = from(*r);                   \
    }

// Each line defines the getter and the setter of one field. Where the member is nested, slot name
// and member path are given separately: widgets_hovered reads and writes widgets.hovered. Text
// options, handle shape and numeric colour space do not fit the macros and are written out below.
VELKO_VISUALS_FLAG(dark_mode)
VELKO_VISUALS_OPT_COLOR(override_text_color)
VELKO_VISUALS_FLOAT(weak_text_alpha)
VELKO_VISUALS_OPT_COLOR(weak_text_color)
VELKO_VISUALS_RECORD(widgets_noninteractive, VelkoWidgetVisualsRecord, widgets.noninteractive, widget_visuals_from)
VELKO_VISUALS_RECORD(widgets_inactive, VelkoWidgetVisualsRecord, widgets.inactive, widget_visuals_from)
VELKO_VISUALS_RECORD(widgets_hovered, VelkoWidgetVisualsRecord, widgets.hovered, widget_visuals_from)
VELKO_VISUALS_RECORD(widgets_active, VelkoWidgetVisualsRecord, widgets.active, widget_visuals_from)
VELKO_VISUALS_RECORD(widgets_open, VelkoWidgetVisualsRecord, widgets.open, widget_visuals_from)
VELKO_VISUALS_RECORD(selection, VelkoSelectionRecord, selection, selection_from)
VELKO_VISUALS_COLOR(hyperlink_color)
VELKO_VISUALS_COLOR(faint_bg_color)
VELKO_VISUALS_COLOR(extreme_bg_color)
VELKO_VISUALS_OPT_COLOR(text_edit_bg_color)
VELKO_VISUALS_COLOR(code_bg_color)
VELKO_VISUALS_COLOR(warn_fg_color)
VELKO_VISUALS_COLOR(error_fg_color)
VELKO_VISUALS_RADIUS(window_corner_radius)
VELKO_VISUALS_RECORD(window_shadow, VelkoShadowRecord, window_shadow, shadow_from)
VELKO_VISUALS_COLOR(window_fill)
VELKO_VISUALS_RECORD(window_stroke, VelkoStrokeRecord, window_stroke, stroke_from)
VELKO_VISUALS_FLAG(window_highlight_topmost)
VELKO_VISUALS_RADIUS(menu_corner_radius)
VELKO_VISUALS_COLOR(panel_fill)
VELKO_VISUALS_RECORD(popup_shadow, VelkoShadowRecord, popup_shadow, shadow_from)
VELKO_VISUALS_FLOAT(resize_corner_size)
VELKO_VISUALS_RECORD(text_cursor, VelkoTextCursorRecord, text_cursor, text_cursor_from)
VELKO_VISUALS_FLOAT(clip_rect_margin)
VELKO_VISUALS_FLAG(button_frame)
VELKO_VISUALS_FLAG(collapsing_header_frame)
VELKO_VISUALS_FLAG(indent_has_left_vline)
VELKO_VISUALS_FLAG(striped)
VELKO_VISUALS_FLAG(slider_trailing_fill)
VELKO_VISUALS_FLAG(image_loading_spinners)
VELKO_VISUALS_FLOAT(disabled_alpha)

// The four significant fields; the reserved bytes stay the caller's.
VelkoTextOptionsRecord* get_text_options(VelkoTextOptionsRecord* out, const void*, VelkoVisuals* v) noexcept {
    return update(out, [&](VelkoTextOptionsRecord& r) { fill(r, vi(v).text_options); });
}
void set_text_options(const void*, VelkoVisuals* v, const VelkoTextOptionsRecord* o) noexcept {
    // given adds the table name itself, while text_options_from gets it written out for its own
    // messages.
    if (given(o, "set_text_options")) vi(v).text_options = text_options_from(*o, "VisualsSlots.set_text_options");
}

// A circle writes only its kind.
VelkoHandleShapeRecord* get_handle_shape(VelkoHandleShapeRecord* out, const void*, VelkoVisuals* v) noexcept {
    return update(out, [&](VelkoHandleShapeRecord& r) { fill(r, vi(v).handle_shape, false); });
}
// The shape comes by value, so there is no address to check; kind and ratio go through
// handle_shape_from before anything is stored.
void set_handle_shape(const void*, VelkoVisuals* v, std::uint32_t kind, float aspect_ratio) noexcept {
    vi(v).handle_shape = handle_shape_from(kind, aspect_ratio, "VisualsSlots.set_handle_shape");
}

std::uint8_t get_numeric_color_space(const void*, VelkoVisuals* v) noexcept { return vi(v).numeric_color_space; }
// The byte goes through numeric_color_space_from first, so the getter above hands back the result
// of that check, not the raw argument.
void set_numeric_color_space(const void*, VelkoVisuals* v, std::uint8_t value) noexcept {
    vi(v).numeric_color_space = numeric_color_space_from(value, "VisualsSlots.set_numeric_color_space");
}

}  // namespace visuals

}  // namespace velko::ui
