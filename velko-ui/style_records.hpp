// The stable records of a style and its parts, to and from the GUI
// library's style. Writers fill only the significant bytes of the caller's
// record: reserved bytes, and what a field's state leaves meaningless (the
// colour of an unset single colour, the ratio of a circle handle), keep
// whatever the caller had there. Readers range-check every enumeration.
#pragma once

#include <cstring>

#include "gui/style.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

// Updates the caller's record in place through a copy of its bytes, so what
// `fill` leaves alone is written back unchanged.
template <class T, class F>
T* update(T* out, F&& fill) noexcept {
    T r;
    std::memcpy(static_cast<void*>(&r), out, sizeof(T));
    fill(r);
    std::memcpy(static_cast<void*>(out), &r, sizeof(T));
    return out;
}

inline std::uint32_t word(gui::Color32 c) noexcept { return c.to_word(); }
inline VelkoColor32 to_record(gui::Color32 c) noexcept { return {c.r, c.g, c.b, c.a}; }
inline VelkoCornerRadiusRecord to_record(gui::CornerRadius c) noexcept { return {c.nw, c.ne, c.sw, c.se}; }
inline VelkoMarginRecord to_record(gui::Margin m) noexcept { return {m.left, m.right, m.top, m.bottom}; }
inline VelkoStrokeRecord to_record(const gui::Stroke& s) noexcept { return {s.width, to_record(s.color)}; }
inline VelkoShadowRecord to_record(const gui::Shadow& s) noexcept {
    return {to_record(s.color), s.offset_x, s.offset_y, s.blur, s.spread};
}
inline std::uint32_t word(VelkoMarginRecord m) noexcept {
    std::uint32_t w;
    std::memcpy(&w, &m, 4);
    return w;
}
inline std::uint32_t word(gui::Margin m) noexcept { return word(to_record(m)); }

inline gui::CornerRadius radius_from(VelkoCornerRadiusRecord r) noexcept { return {r.nw, r.ne, r.sw, r.se}; }
inline gui::Margin margin_from(VelkoMarginRecord m) noexcept { return {m.left, m.right, m.top, m.bottom}; }
inline gui::Stroke stroke_from(const VelkoStrokeRecord& s) noexcept {
    return {s.width, gui::Color32(s.color.r, s.color.g, s.color.b, s.color.a)};
}
inline gui::Shadow shadow_from(const VelkoShadowRecord& s) noexcept {
    return {gui::Color32(s.color.r, s.color.g, s.color.b, s.color.a), s.offset_x, s.offset_y, s.blur, s.spread};
}

// ---- the records of the visuals

VelkoWidgetVisualsRecord to_record(const gui::WidgetVisuals& w) noexcept;
gui::WidgetVisuals widget_visuals_from(const VelkoWidgetVisualsRecord& r) noexcept;
VelkoSelectionRecord to_record(const gui::Selection& s) noexcept;
gui::Selection selection_from(const VelkoSelectionRecord& r) noexcept;
VelkoTextCursorRecord to_record(const gui::TextCursorStyle& c) noexcept;
gui::TextCursorStyle text_cursor_from(const VelkoTextCursorRecord& r) noexcept;
// Writes the four significant fields.
void fill(VelkoTextOptionsRecord& r, const gui::TextOptions& o) noexcept;
gui::TextOptions text_options_from(const VelkoTextOptionsRecord& r, const char* slot);
// `all` writes the colour word also while unset (the whole-record form).
void fill(VelkoOptionalColorRecord& r, const gui::OptionalColor& c, bool all) noexcept;
gui::OptionalColor optional_color_from(const VelkoOptionalColorRecord& r) noexcept;
// `all` writes the ratio also for a circle.
void fill(VelkoHandleShapeRecord& r, const gui::HandleShape& h, bool all) noexcept;
gui::HandleShape handle_shape_from(std::uint32_t kind, float aspect_ratio, const char* slot);
std::uint8_t numeric_color_space_from(std::uint32_t value, const char* slot);

void fill(VelkoVisualsRecord& r, const gui::Visuals& v) noexcept;
// A complete visuals value: what the record does not carry is the default.
gui::Visuals visuals_from(const VelkoVisualsRecord& r);

// ---- spacing and interaction

void fill(VelkoScrollStyleRecord& r, const gui::ScrollStyle& s) noexcept;
gui::ScrollStyle scroll_style_from(const VelkoScrollStyleRecord& r) noexcept;
void fill(VelkoSpacingCopyRecord& r, const gui::Spacing& s) noexcept;
gui::Spacing spacing_from(const VelkoSpacingCopyRecord& r) noexcept;
void fill(VelkoInteractionCopyRecord& r, const gui::Interaction& i) noexcept;
gui::Interaction interaction_from(const VelkoInteractionCopyRecord& r) noexcept;
VelkoFrameStyleRecord frame_style_record(const gui::Style& s) noexcept;

// ---- the whole style

// Text style ids 0 to 4; a named style has none: that is a broken invariant
// of the host (plug-ins can only set ids) and ends the process.
std::uint32_t text_style_to_id(const gui::TextStyle& t);
void fill(VelkoStyleRecord& r, const gui::Style& s);
// From the library's default style, every carried field set from the record.
gui::Style style_from(const VelkoStyleRecord& r);

}  // namespace velko::ui
