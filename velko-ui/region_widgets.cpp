// Region slots: the widgets with a slot of their own.
#include <numbers>

#include "gui/widgets.hpp"
#include "stable.hpp"
#include "velko-ui/context_slots.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"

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

// Writes `text` back into the plug-in's string through the string's own
// table; a table that cannot grow gets its buffer replaced by a host copy.
void write_back(VelkoString& s, const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    if (n > s.cap && !(s.vtable && s.vtable->grow_to && s.vtable->grow_to(&s, n) && s.cap >= n)) {
        release_string(s);
        s = stable::make_string(text);
        return;
    }
    if (n) std::memcpy(s.ptr, text.data(), n);
    s.len = n;
}

VelkoResponsePair text_field(VelkoRegion* r, VelkoString* s, const gui::TextEditOptions& o, const char* slot) {
    if (!s) {
        log_once(std::string(slot) + ": no string given (address 0)");
        return box_response(gui::Response{});
    }
    std::string text = text_arg(s->ptr, s->len, slot);
    const std::string before = text;
    gui::Response resp = gui::text_edit(u(r), text, o);
    if (text != before) write_back(*s, text);
    return box_response(resp);
}

// An angle shown in another unit and written back in radians when changed.
VelkoResponsePair angle(VelkoRegion* r, float* radians, double per_radian, const char* suffix, const char* slot) {
    if (!radians) {
        log_once(std::string(slot) + ": no angle given (address 0)");
        return box_response(gui::Response{});
    }
    double shown = double(*radians) * per_radian;
    gui::DragValueOptions o;
    o.speed = 1.0;
    o.suffix = suffix;
    gui::Response resp = gui::drag_value(u(r), shown, o);
    const float back = float(shown / per_radian);
    if (resp.changed && back != *radians) *radians = back;
    return box_response(resp);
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
    return angle(r, radians, 180.0 / std::numbers::pi, "\u00b0", "RegionSlots.drag_angle");
}
VelkoResponsePair drag_angle_tau(const void*, VelkoRegion* r, float* radians) noexcept {
    return angle(r, radians, 1.0 / (2.0 * std::numbers::pi), "\u03c4", "RegionSlots.drag_angle_tau");
}

VelkoResponsePair image(const void*, VelkoRegion* r, VelkoImageSourceRecord* source) noexcept {
    std::optional<gui::ImageSource> src = image_source_from_record(u(r).ctx(), source);
    if (!src) return box_response(gui::Response{});
    return box_response(gui::image(u(r), *src));
}

}  // namespace velko::ui::region
