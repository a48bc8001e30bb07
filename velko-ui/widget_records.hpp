// Widget records: a plug-in's description of any standard widget, turned
// into the GUI library's widget and added to a region. The record is copied
// first and consumed (texts released through their tables); what it points
// to (numbers, colours, strings, shortcuts) is read before the widget is
// shown and written back after, only when the widget changed it.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/text_edit.hpp"
#include "gui/widgets.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

// Adds the described widget to `ui`; a null record or an unknown kind adds
// nothing (an empty response, one log line).
gui::Response add_widget(gui::Ui& ui, const VelkoWidgetRecord* record, const char* slot);

// A number of the plug-in's in the 64-bit float domain.
class NumberRef {
public:
    // Nothing for a kind above 11 or a null address.
    static std::optional<NumberRef> from(const VelkoNumericRef& r, const char* slot);
    double get() const;
    // Stores `v` saturated to the type (NaN: 0 for integers); the value stored, as a double.
    double set(double v) const;
    bool is_integer() const { return kind_ >= VELKO_NUMERIC_U8; }
    unsigned bits() const;

private:
    NumberRef(std::uint32_t kind, void* p) : kind_(kind), p_(p) {}
    std::uint32_t kind_;
    void* p_;
};

// The shortcut picker's caption: "Keybind not set", or "Ctrl+Alt+Shift+Key".
std::string shortcut_caption(const VelkoShortcutRecord& s, bool unset);
// The host's shortcut picker (see VelkoShortcutPickerRecord).
gui::Response shortcut_picker(gui::Ui& ui, VelkoShortcutRecord* shortcut, std::uint64_t id,
                              std::optional<gui::CornerRadius> radius, bool unset);

// A colour button over a premultiplied colour of the plug-in's, blending or
// adding; the colour is written only when the user changed it.
gui::Response edit_color32(gui::Ui& ui, VelkoColor32& color);

// The text edit record's settings (its texts consumed); the string it names is not read.
gui::TextEditOptions text_edit_options_from(VelkoTextEditRecord& r, const gui::Style& style);

}  // namespace velko::ui
