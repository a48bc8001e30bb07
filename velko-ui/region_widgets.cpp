// Region slots: the widgets with a slot of their own.
#include <array>

#include "gui/color_picker.hpp"
#include "gui/text_edit.hpp"

#include "gui/widgets.hpp"
#include "stable.hpp"
#include "velko-ui/context_slots.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/velko_string.hpp"
#include "velko-ui/widget_records.hpp"

namespace velko::ui::region {

namespace {

gui::Ui& u(VelkoRegion* r) { return ui_of(r); }

// A rich text record turned into the library's text, with one change on top.
template <class Change>
VelkoResponsePair rich_label(VelkoRegion* r, VelkoRichTextRecord* record, Change change) {
    gui::RichText t;
    if (record) t = rich_text_from_record(*record);
    change(t);
    return box_response(gui::label(u(r), std::move(t)));
}

VelkoResponsePair text_field(VelkoRegion* r, VelkoString* s, const gui::TextEditOptions& o, const char* slot) {
    if (!s) {
        log_once(std::string(slot) + ": no string given (address 0)");
        return box_response(gui::Response{});
    }
    VelkoStringBuffer buf(*s);
    return box_response(gui::text_edit(u(r), buf, o));
}

// A widget over a value of the plug-in's given by address (a colour, an
// angle), read and written in place; nothing without an address.
template <class T, class Show>
VelkoResponsePair by_address(VelkoRegion* r, T* value, const char* slot, Show show) {
    if (!value) {
        log_once(std::string(slot) + ": no value given (address 0)");
        return box_response(gui::Response{});
    }
    return box_response(show(u(r), value));
}

template <std::size_t N, class T>
std::array<T, N>& array_at(T* p) {
    return *reinterpret_cast<std::array<T, N>*>(p);
}

}  // namespace

VelkoResponsePair label(const void*, VelkoRegion* r, VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::label(u(r), widget_text_from_record(text)));
}
VelkoResponsePair colored_label(const void*, VelkoRegion* r, VelkoColor32 color, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [&](gui::RichText& t) { t.color = color_from(color); });
}
VelkoResponsePair heading(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) { t.text_style = gui::TextStyle::heading(); });
}
VelkoResponsePair monospace(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) { t.text_style = gui::TextStyle::monospace(); });
}
VelkoResponsePair code(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) {
        t.code = true;
        t.text_style = gui::TextStyle::monospace();
    });
}
VelkoResponsePair small(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) { t.text_style = gui::TextStyle::small(); });
}
VelkoResponsePair strong(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) { t.strong = true; });
}
VelkoResponsePair weak(const void*, VelkoRegion* r, VelkoRichTextRecord* text) noexcept {
    return rich_label(r, text, [](gui::RichText& t) { t.weak = true; });
}
VelkoResponsePair link(const void*, VelkoRegion* r, VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::link(u(r), widget_text_from_record(text)));
}

VelkoResponsePair text_edit_singleline(const void*, VelkoRegion* r, VelkoString* text) noexcept {
    return text_field(r, text, {}, "RegionSlots.text_edit_singleline");
}
VelkoResponsePair text_edit_multiline(const void*, VelkoRegion* r, VelkoString* text) noexcept {
    gui::TextEditOptions o;
    o.multiline = true;
    o.desired_rows = 4;
    return text_field(r, text, o, "RegionSlots.text_edit_multiline");
}
VelkoResponsePair code_editor(const void*, VelkoRegion* r, VelkoString* text) noexcept {
    gui::TextEditOptions o;
    o.multiline = true;
    o.desired_rows = 4;
    o.code = true;
    o.lock_focus = true;
    return text_field(r, text, o, "RegionSlots.code_editor");
}

VelkoResponsePair button(const void*, VelkoRegion* r, VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::button(u(r), widget_text_from_record(text)));
}
VelkoResponsePair small_button(const void*, VelkoRegion* r, VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::small_button(u(r), widget_text_from_record(text)));
}
VelkoResponsePair checkbox(const void*, VelkoRegion* r, std::uint8_t* checked, VelkoWidgetTextRecord* text) noexcept {
    bool value = checked && *checked;
    gui::Response resp = gui::checkbox(u(r), value, widget_text_from_record(text));
    if (checked && resp.changed) *checked = flag(value);
    return box_response(resp);
}
VelkoResponsePair toggle_value(const void*, VelkoRegion* r, std::uint8_t* value, VelkoWidgetTextRecord* text) noexcept {
    gui::Response resp = gui::selectable_label(u(r), value && *value, widget_text_from_record(text));
    if (value && resp.clicked()) {
        *value = flag(!*value);
        resp.mark_changed();
    }
    return box_response(resp);
}
VelkoResponsePair radio(const void*, VelkoRegion* r, std::uint8_t selected, VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::radio(u(r), selected != 0, widget_text_from_record(text)));
}
VelkoResponsePair selectable_label(const void*, VelkoRegion* r, std::uint8_t selected,
                                   VelkoWidgetTextRecord* text) noexcept {
    return box_response(gui::selectable_label(u(r), selected != 0, widget_text_from_record(text)));
}
VelkoResponsePair separator(const void*, VelkoRegion* r) noexcept { return box_response(gui::separator(u(r))); }
VelkoResponsePair spinner(const void*, VelkoRegion* r) noexcept { return box_response(gui::spinner(u(r))); }
VelkoResponsePair drag_angle(const void*, VelkoRegion* r, float* radians) noexcept {
    return by_address(r, radians, "RegionSlots.drag_angle",
                      [](gui::Ui& ui, float* a) { return gui::drag_angle(ui, *a); });
}
VelkoResponsePair drag_angle_tau(const void*, VelkoRegion* r, float* radians) noexcept {
    return by_address(r, radians, "RegionSlots.drag_angle_tau",
                      [](gui::Ui& ui, float* a) { return gui::drag_angle_tau(ui, *a); });
}

VelkoResponsePair image(const void*, VelkoRegion* r, VelkoImageSourceRecord* source) noexcept {
    std::optional<gui::ImageSource> src = image_source_from_record(u(r).ctx(), source);
    if (!src) return box_response(gui::Response{});
    return box_response(gui::image(u(r), *src));
}

VelkoResponsePair color_edit_button_srgba(const void*, VelkoRegion* r, VelkoColor32* color) noexcept {
    return by_address(r, color, "RegionSlots.color_edit_button_srgba",
                      [](gui::Ui& ui, VelkoColor32* c) { return edit_color32(ui, *c); });
}
VelkoResponsePair color_edit_button_hsva(const void*, VelkoRegion* r, float* hsva) noexcept {
    return by_address(r, hsva, "RegionSlots.color_edit_button_hsva", [](gui::Ui& ui, float* c) {
        gui::Hsva v{c[0], c[1], c[2], c[3]};
        gui::Response resp = gui::color_edit_button_hsva(ui, v, gui::ColorAlpha::BlendOrAdditive);
        if (resp.changed) {
            c[0] = v.h;
            c[1] = v.s;
            c[2] = v.v;
            c[3] = v.a;
        }
        return resp;
    });
}
VelkoResponsePair color_edit_button_srgb(const void*, VelkoRegion* r, std::uint8_t* rgb) noexcept {
    return by_address(r, rgb, "RegionSlots.color_edit_button_srgb",
                      [](gui::Ui& ui, std::uint8_t* c) { return gui::color_edit_button_srgb(ui, array_at<3>(c)); });
}
VelkoResponsePair color_edit_button_rgb(const void*, VelkoRegion* r, float* rgb) noexcept {
    return by_address(r, rgb, "RegionSlots.color_edit_button_rgb",
                      [](gui::Ui& ui, float* c) { return gui::color_edit_button_rgb(ui, array_at<3>(c)); });
}
VelkoResponsePair color_edit_button_srgba_premultiplied(const void*, VelkoRegion* r, std::uint8_t* rgba) noexcept {
    return by_address(r, rgba, "RegionSlots.color_edit_button_srgba_premultiplied", [](gui::Ui& ui, std::uint8_t* c) {
        return gui::color_edit_button_srgba_premultiplied(ui, array_at<4>(c));
    });
}
VelkoResponsePair color_edit_button_srgba_unmultiplied(const void*, VelkoRegion* r, std::uint8_t* rgba) noexcept {
    return by_address(r, rgba, "RegionSlots.color_edit_button_srgba_unmultiplied", [](gui::Ui& ui, std::uint8_t* c) {
        return gui::color_edit_button_srgba_unmultiplied(ui, array_at<4>(c));
    });
}
VelkoResponsePair color_edit_button_rgba_premultiplied(const void*, VelkoRegion* r, float* rgba) noexcept {
    return by_address(r, rgba, "RegionSlots.color_edit_button_rgba_premultiplied", [](gui::Ui& ui, float* c) {
        return gui::color_edit_button_rgba_premultiplied(ui, array_at<4>(c));
    });
}
VelkoResponsePair color_edit_button_rgba_unmultiplied(const void*, VelkoRegion* r, float* rgba) noexcept {
    return by_address(r, rgba, "RegionSlots.color_edit_button_rgba_unmultiplied", [](gui::Ui& ui, float* c) {
        return gui::color_edit_button_rgba_unmultiplied(ui, array_at<4>(c));
    });
}

}  // namespace velko::ui::region
