/*
 * Converts the GUI library's style objects to the flat records of the plug-in interface and back.
 * Functions named fill or to_record copy outwards, and those ending in _from build a fresh library
 * object from a record. The large conversions are made of the small ones: a style holds visuals,
 * spacing and interaction, and these in turn hold strokes, margins, colours and a scroll style.
 * Enumerated values are range-checked on the way in, and a bad one is logged and replaced, while
 * plain floats pass through unchanged. No state is kept here, so a field survives a round trip
 * only if both directions name it.
 */
#include "velko-ui/style_records.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui {

namespace {

gui::Color32 color_of(VelkoColor32 c) { return gui::Color32(c.r, c.g, c.b, c.a); }
// Reads a record's flag byte: zero is false and any other value is true, so 2 is accepted as true
// without a log line.
bool on(std::uint8_t b) { return b != 0; }

// Atlas sides the font system can use.
constexpr std::uint32_t kMinAtlasSide = 256;
// Both limits are inclusive, so 256 and 8192 themselves pass unchanged. The log text in
// text_options_from spells out the same numbers and has to be changed along with these constants.
constexpr std::uint32_t kMaxAtlasSide = 8192;

}  // namespace

// The values are matched to the record's members by position. The two strokes come first and share
// a type, as do the two fills, so swapping either pair would still compile and would exchange
// their looks.
VelkoWidgetVisualsRecord to_record(const gui::WidgetVisuals& w) noexcept {
    return {to_record(w.bg_stroke),    to_record(w.fg_stroke),     to_record(w.bg_fill),
            to_record(w.weak_bg_fill), to_record(w.corner_radius), w.expansion};
}

// The inverse of to_record above, but assigned by name, so the order of the lines does not matter
// here.
gui::WidgetVisuals widget_visuals_from(const VelkoWidgetVisualsRecord& r) noexcept {
    gui::WidgetVisuals w;
    w.bg_stroke = stroke_from(r.bg_stroke);
    w.fg_stroke = stroke_from(r.fg_stroke);
    w.bg_fill = color_of(r.bg_fill);
    w.weak_bg_fill = color_of(r.weak_bg_fill);
    w.corner_radius = radius_from(r.corner_radius);
    w.expansion = r.expansion;
    return w;
}

VelkoSelectionRecord to_record(const gui::Selection& s) noexcept { return {to_record(s.stroke), to_record(s.bg_fill)}; }

gui::Selection selection_from(const VelkoSelectionRecord& r) noexcept {
    gui::Selection s;
    s.stroke = stroke_from(r.stroke);
    s.bg_fill = color_of(r.bg_fill);
    return s;
}

// The record has no initializer here, so each member needs its own line. A member added to the
// record must be set here and read in text_cursor_from.
VelkoTextCursorRecord to_record(const gui::TextCursorStyle& c) noexcept {
    VelkoTextCursorRecord r;
    r.stroke = to_record(c.stroke);
    r.on_duration = c.on_duration;
    r.off_duration = c.off_duration;
    r.preview = flag(c.preview);
    r.blink = flag(c.blink);
    return r;
}

gui::TextCursorStyle text_cursor_from(const VelkoTextCursorRecord& r) noexcept {
    gui::TextCursorStyle c;
    c.stroke = stroke_from(r.stroke);
    c.on_duration = r.on_duration;
    c.off_duration = r.off_duration;
    c.preview = on(r.preview);
    c.blink = on(r.blink);
    return c;
}

// Writes into a record that already exists, usually one nested in a larger record, and assigns its
// members one at a time instead of replacing it as a whole.
void fill(VelkoTextOptionsRecord& r, const gui::TextOptions& o) noexcept {
    r.max_texture_side = o.max_texture_side;
    r.coverage_mode = o.coverage_mode;
    r.coverage_exponent = o.coverage_exponent;
    r.font_hinting = flag(o.font_hinting);
}

// Takes the slot's name only to begin the log lines with it. Bad values are replaced, never
// refused, so the caller always gets usable options.
gui::TextOptions text_options_from(const VelkoTextOptionsRecord& r, const char* slot) {
    gui::TextOptions o;
    o.max_texture_side = std::clamp(r.max_texture_side, kMinAtlasSide, kMaxAtlasSide);
    // A difference after clamping is the sign that the request was out of range. A side of 100
    // becomes 256 and one of 10000 becomes 8192, each with a log line, while 2048 passes silently.
    if (o.max_texture_side != r.max_texture_side)
        log_once(std::string(slot) + ": font atlas side " + std::to_string(r.max_texture_side) +
                 " is outside 256 to 8192, kept within");
    o.coverage_mode = r.coverage_mode;
    // The record's value is tested, and only modes 0, 1 and 2 are kept: a 3 is logged and stored
    // as 0. The exponent below is taken over even when the mode was replaced.
    if (r.coverage_mode > 2) {
        log_once(std::string(slot) + ": coverage mode " + std::to_string(r.coverage_mode) +
                 " is not one of 0 to 2, taken as 0");
        o.coverage_mode = 0;
    }
    o.coverage_exponent = r.coverage_exponent;
    o.font_hinting = on(r.font_hinting);
    return o;
}

// With all set, the stored colour is written even when the tag says absent. Otherwise an absent
// colour leaves r.color as the caller had it, so the caller must look at the tag before using the
// colour.
void fill(VelkoOptionalColorRecord& r, const gui::OptionalColor& c, bool all) noexcept {
    r.tag = c ? VELKO_PRESENT : VELKO_ABSENT;
    if (c || all) r.color = to_record(c.stored());
}

// Only the lowest bit of the tag decides, so tags 0 and 2 are read alike. The colour is handed
// over in either case, which lets a colour stored under an absent tag survive a copy out and back.
gui::OptionalColor optional_color_from(const VelkoOptionalColorRecord& r) noexcept {
    return gui::OptionalColor(color_of(r.color), (r.tag & 1) == 0);
}

// The aspect ratio belongs to the Rect kind. For the other kind it is written only when all is
// set, and otherwise the record's old number stays in place.
void fill(VelkoHandleShapeRecord& r, const gui::HandleShape& h, bool all) noexcept {
    r.kind = std::uint32_t(h.kind);
    if (h.kind == gui::HandleShape::Kind::Rect || all) r.aspect_ratio = h.aspect_ratio;
}

gui::HandleShape handle_shape_from(std::uint32_t kind, float aspect_ratio, const char* slot) {
    gui::HandleShape h;
    h.aspect_ratio = aspect_ratio;
    // The range is checked before the cast, so no number outside the two known kinds ever becomes
    // a Kind. A value of 5 is logged and gives Rect. The aspect ratio is kept whatever the kind.
    if (kind <= 1) {
        h.kind = gui::HandleShape::Kind(kind);
    } else {
        log_once(std::string(slot) + ": handle kind " + std::to_string(kind) + " is not 0 or 1, taken as 0");
        h.kind = gui::HandleShape::Kind::Rect;
    }
    return h;
}

// Takes a full 32-bit value and narrows it only after the check. Narrowing first would let 256
// pass as 0 without a log line.
std::uint8_t numeric_color_space_from(std::uint32_t value, const char* slot) {
    if (value <= 1) return std::uint8_t(value);
    log_once(std::string(slot) + ": numeric colour space " + std::to_string(value) + " is not 0 or 1, taken as 0");
    return 0;
}

void fill(VelkoVisualsRecord& r, const gui::Visuals& v) noexcept {
    r.widgets_noninteractive = to_record(v.widgets.noninteractive);
    r.widgets_inactive = to_record(v.widgets.inactive);
    r.widgets_hovered = to_record(v.widgets.hovered);
    r.widgets_active = to_record(v.widgets.active);
    r.widgets_open = to_record(v.widgets.open);
    r.text_cursor = to_record(v.text_cursor);
    r.selection = to_record(v.selection);
    fill(r.text_options, v.text_options);
    // The last argument asks for the stored colour even when it is absent, here and in the two
    // calls below, as well as for the aspect ratio of the handle shape. No part of the record is
    // then left with what the caller had in it, and visuals_from can restore the hidden values.
    fill(r.override_text_color, v.override_text_color, true);
    fill(r.weak_text_color, v.weak_text_color, true);
    fill(r.text_edit_bg_color, v.text_edit_bg_color, true);
    r.window_shadow = to_record(v.window_shadow);
    r.window_stroke = to_record(v.window_stroke);
    r.popup_shadow = to_record(v.popup_shadow);
    fill(r.handle_shape, v.handle_shape, true);
    r.weak_text_alpha = v.weak_text_alpha;
    r.hyperlink_color = to_record(v.hyperlink_color);
    r.faint_bg_color = to_record(v.faint_bg_color);
    r.extreme_bg_color = to_record(v.extreme_bg_color);
    r.code_bg_color = to_record(v.code_bg_color);
    r.warn_fg_color = to_record(v.warn_fg_color);
    r.error_fg_color = to_record(v.error_fg_color);
    r.window_corner_radius = to_record(v.window_corner_radius);
    r.window_fill = to_record(v.window_fill);
    r.menu_corner_radius = to_record(v.menu_corner_radius);
    r.panel_fill = to_record(v.panel_fill);
    r.resize_corner_size = v.resize_corner_size;
    r.clip_rect_margin = v.clip_rect_margin;
    r.numeric_color_space = v.numeric_color_space;
    r.disabled_alpha = v.disabled_alpha;
    r.dark_mode = flag(v.dark_mode);
    r.window_highlight_topmost = flag(v.window_highlight_topmost);
    r.button_frame = flag(v.button_frame);
    r.collapsing_header_frame = flag(v.collapsing_header_frame);
    r.indent_has_left_vline = flag(v.indent_has_left_vline);
    r.striped = flag(v.striped);
    r.slider_trailing_fill = flag(v.slider_trailing_fill);
    r.image_loading_spinners = flag(v.image_loading_spinners);
}

// Builds new visuals instead of updating old ones, so the record must be complete: a caller that
// wants to change one field should fill a record from the current visuals first. It may throw,
// unlike most conversions here, because the log messages are built as strings.
gui::Visuals visuals_from(const VelkoVisualsRecord& r) {
    // One label serves every check below, so a log line names the record and the kind of value,
    // but not the call that delivered it.
    static constexpr const char* kSlot = "visuals record";
    gui::Visuals v;
    v.widgets.noninteractive = widget_visuals_from(r.widgets_noninteractive);
    v.widgets.inactive = widget_visuals_from(r.widgets_inactive);
    v.widgets.hovered = widget_visuals_from(r.widgets_hovered);
    v.widgets.active = widget_visuals_from(r.widgets_active);
    v.widgets.open = widget_visuals_from(r.widgets_open);
    v.text_cursor = text_cursor_from(r.text_cursor);
    v.selection = selection_from(r.selection);
    v.text_options = text_options_from(r.text_options, kSlot);
    v.override_text_color = optional_color_from(r.override_text_color);
    v.weak_text_color = optional_color_from(r.weak_text_color);
    v.text_edit_bg_color = optional_color_from(r.text_edit_bg_color);
    v.window_shadow = shadow_from(r.window_shadow);
    v.window_stroke = stroke_from(r.window_stroke);
    v.popup_shadow = shadow_from(r.popup_shadow);
    v.handle_shape = handle_shape_from(r.handle_shape.kind, r.handle_shape.aspect_ratio, kSlot);
    v.weak_text_alpha = r.weak_text_alpha;
    v.hyperlink_color = color_of(r.hyperlink_color);
    v.faint_bg_color = color_of(r.faint_bg_color);
    v.extreme_bg_color = color_of(r.extreme_bg_color);
    v.code_bg_color = color_of(r.code_bg_color);
    v.warn_fg_color = color_of(r.warn_fg_color);
    v.error_fg_color = color_of(r.error_fg_color);
    v.window_corner_radius = radius_from(r.window_corner_radius);
    v.window_fill = color_of(r.window_fill);
    v.menu_corner_radius = radius_from(r.menu_corner_radius);
    v.panel_fill = color_of(r.panel_fill);
    v.resize_corner_size = r.resize_corner_size;
    v.clip_rect_margin = r.clip_rect_margin;
    // Only the low byte counts here. A value of 0x0101 is read as 1 with no log line, while 0x0102
    // is read as 2, logged and taken as 0.
    v.numeric_color_space = numeric_color_space_from(r.numeric_color_space & 0xff, kSlot);
    v.disabled_alpha = r.disabled_alpha;
    v.dark_mode = on(r.dark_mode);
    v.window_highlight_topmost = on(r.window_highlight_topmost);
    v.button_frame = on(r.button_frame);
    v.collapsing_header_frame = on(r.collapsing_header_frame);
    v.indent_has_left_vline = on(r.indent_has_left_vline);
    v.striped = on(r.striped);
    v.slider_trailing_fill = on(r.slider_trailing_fill);
    v.image_loading_spinners = on(r.image_loading_spinners);
    // The record has no member for this cursor, so it is cleared explicitly. Visuals that are
    // copied out and back therefore lose any cursor they had.
    v.interact_cursor.reset();
    return v;
}

// Shared by the scroll slots and by the full spacing record, so a field added here reaches both.
// It needs its counterpart in scroll_style_from, or it would fall back to the library's default on
// the way back in.
void fill(VelkoScrollStyleRecord& r, const gui::ScrollStyle& s) noexcept {
    r.fade_strength = s.fade_strength;
    r.fade_size = s.fade_size;
    r.content_margin = to_record(s.content_margin);
    r.bar_width = s.bar_width;
    r.handle_min_length = s.handle_min_length;
    r.bar_inner_margin = s.bar_inner_margin;
    r.bar_outer_margin = s.bar_outer_margin;
    r.floating_width = s.floating_width;
    r.floating_allocated_width = s.floating_allocated_width;
    r.dormant_background_opacity = s.dormant_background_opacity;
    r.active_background_opacity = s.active_background_opacity;
    r.interact_background_opacity = s.interact_background_opacity;
    r.dormant_handle_opacity = s.dormant_handle_opacity;
    r.active_handle_opacity = s.active_handle_opacity;
    r.interact_handle_opacity = s.interact_handle_opacity;
    r.floating = flag(s.floating);
    r.foreground_color = flag(s.foreground_color);
}

// Nothing is checked: widths and opacities are taken as they come, so an opacity of 1.5 is stored
// as 1.5.
gui::ScrollStyle scroll_style_from(const VelkoScrollStyleRecord& r) noexcept {
    gui::ScrollStyle s;
    s.fade_strength = r.fade_strength;
    s.fade_size = r.fade_size;
    s.content_margin = margin_from(r.content_margin);
    s.bar_width = r.bar_width;
    s.handle_min_length = r.handle_min_length;
    s.bar_inner_margin = r.bar_inner_margin;
    s.bar_outer_margin = r.bar_outer_margin;
    s.floating_width = r.floating_width;
    s.floating_allocated_width = r.floating_allocated_width;
    s.dormant_background_opacity = r.dormant_background_opacity;
    s.active_background_opacity = r.active_background_opacity;
    s.interact_background_opacity = r.interact_background_opacity;
    s.dormant_handle_opacity = r.dormant_handle_opacity;
    s.active_handle_opacity = r.active_handle_opacity;
    s.interact_handle_opacity = r.interact_handle_opacity;
    s.floating = on(r.floating);
    s.foreground_color = on(r.foreground_color);
    return s;
}

// Covers the whole spacing, including the nested scroll style, in one copy. Unlike the views, the
// record has no tie to the object once it is filled.
void fill(VelkoSpacingCopyRecord& r, const gui::Spacing& s) noexcept {
    fill(r.scroll, s.scroll);
    r.item_spacing = to_record(s.item_spacing);
    r.button_padding = to_record(s.button_padding);
    r.interact_size = to_record(s.interact_size);
    r.default_area_size = to_record(s.default_area_size);
    r.window_margin = to_record(s.window_margin);
    r.menu_margin = to_record(s.menu_margin);
    r.indent = s.indent;
    r.slider_width = s.slider_width;
    r.slider_rail_height = s.slider_rail_height;
    r.combo_width = s.combo_width;
    r.text_edit_width = s.text_edit_width;
    r.icon_width = s.icon_width;
    r.icon_width_inner = s.icon_width_inner;
    r.icon_spacing = s.icon_spacing;
    r.tooltip_width = s.tooltip_width;
    r.menu_width = s.menu_width;
    r.menu_spacing = s.menu_spacing;
    r.combo_height = s.combo_height;
    r.indent_ends_with_horizontal_line = flag(s.indent_ends_with_horizontal_line);
}

// The scroll style is replaced along with the rest, so a record whose scroll part was never filled
// would overwrite the current one with whatever it holds.
gui::Spacing spacing_from(const VelkoSpacingCopyRecord& r) noexcept {
    gui::Spacing s;
    s.scroll = scroll_style_from(r.scroll);
    s.item_spacing = {r.item_spacing.x, r.item_spacing.y};
    s.button_padding = {r.button_padding.x, r.button_padding.y};
    s.interact_size = {r.interact_size.x, r.interact_size.y};
    s.default_area_size = {r.default_area_size.x, r.default_area_size.y};
    s.window_margin = margin_from(r.window_margin);
    s.menu_margin = margin_from(r.menu_margin);
    s.indent = r.indent;
    s.slider_width = r.slider_width;
    s.slider_rail_height = r.slider_rail_height;
    s.combo_width = r.combo_width;
    s.text_edit_width = r.text_edit_width;
    s.icon_width = r.icon_width;
    s.icon_width_inner = r.icon_width_inner;
    s.icon_spacing = r.icon_spacing;
    s.tooltip_width = r.tooltip_width;
    s.menu_width = r.menu_width;
    s.menu_spacing = r.menu_spacing;
    s.combo_height = r.combo_height;
    s.indent_ends_with_horizontal_line = on(r.indent_ends_with_horizontal_line);
    return s;
}

void fill(VelkoInteractionCopyRecord& r, const gui::Interaction& i) noexcept {
    r.interact_radius = i.interact_radius;
    r.resize_grab_radius_side = i.resize_grab_radius_side;
    r.resize_grab_radius_corner = i.resize_grab_radius_corner;
    r.tooltip_delay = i.tooltip_delay;
    r.tooltip_grace_time = i.tooltip_grace_time;
    r.selectable_labels = flag(i.selectable_labels);
    r.multi_widget_text_select = flag(i.multi_widget_text_select);
    r.show_tooltips_only_when_still = flag(i.show_tooltips_only_when_still);
}

// The three flags accept any nonzero byte as true, and the radii and times are taken over without
// limits.
gui::Interaction interaction_from(const VelkoInteractionCopyRecord& r) noexcept {
    gui::Interaction i;
    i.interact_radius = r.interact_radius;
    i.resize_grab_radius_side = r.resize_grab_radius_side;
    i.resize_grab_radius_corner = r.resize_grab_radius_corner;
    i.tooltip_delay = r.tooltip_delay;
    i.tooltip_grace_time = r.tooltip_grace_time;
    i.selectable_labels = on(r.selectable_labels);
    i.multi_widget_text_select = on(r.multi_widget_text_select);
    i.show_tooltips_only_when_still = on(r.show_tooltips_only_when_still);
    return i;
}

// A selection of values drawn from both the visuals and the spacing of one style, gathered into a
// single record. It goes outwards only: there is no function here that reads it back, so changes
// made to the record do not reach the style.
VelkoFrameStyleRecord frame_style_record(const gui::Style& s) noexcept {
    const gui::Visuals& v = s.visuals;
    VelkoFrameStyleRecord r;
    r.noninteractive_bg_stroke = to_record(v.widgets.noninteractive.bg_stroke);
    r.window_shadow = to_record(v.window_shadow);
    r.window_stroke = to_record(v.window_stroke);
    r.popup_shadow = to_record(v.popup_shadow);
    r.noninteractive_corner_radius = to_record(v.widgets.noninteractive.corner_radius);
    r.window_margin = to_record(s.spacing.window_margin);
    r.window_corner_radius = to_record(v.window_corner_radius);
    r.window_fill = to_record(v.window_fill);
    r.menu_margin = to_record(s.spacing.menu_margin);
    r.menu_corner_radius = to_record(v.menu_corner_radius);
    r.extreme_bg_color = to_record(v.extreme_bg_color);
    return r;
}

// The id is the number of the kind itself, so reordering the library's kinds would change the ids
// plug-ins see. A Name style has no id and ends in fatal, which makes this unfit for styles that
// may be named.
std::uint32_t text_style_to_id(const gui::TextStyle& t) {
    if (t.kind == gui::TextStyle::Kind::Name) fatal("Unsupported TextStyle: Name");
    return std::uint32_t(t.kind);
}

namespace {

// Tag and value only: the padding between them is the caller's.
template <class E>
void fill(VelkoOptU32& o, const std::optional<E>& v, std::uint32_t (*to)(const E&)) {
    // An absent value is written as 0, so no earlier number stays in the record. Since 0 can also
    // be a real value, the tag alone tells the two apart.
    o.tag = v ? VELKO_PRESENT : VELKO_ABSENT;
    o.value = v ? to(*v) : 0;
}

// This and wrap_word exist to give the template above a function of the type it expects. Each
// passes on the enum's own number.
std::uint32_t align_word(const gui::Align& a) { return std::uint32_t(a); }
std::uint32_t wrap_word(const gui::TextWrapMode& w) { return std::uint32_t(w); }

}  // namespace

// The three large parts are filled before the text styles are converted. If the forced style or
// the number-drag style is a Name, text_style_to_id calls fatal with the record already partly
// written.
void fill(VelkoStyleRecord& r, const gui::Style& s) {
    fill(r.visuals, s.visuals);
    fill(r.spacing, s.spacing);
    fill(r.interaction, s.interaction);
    r.scroll_animation = {s.scroll_animation.points_per_second, s.scroll_animation.min_duration,
                          s.scroll_animation.max_duration};
    // Naming the type in angle brackets limits the choice to the template, so the many plain fill
    // overloads are not considered for these three calls.
    fill<gui::TextStyle>(r.forced_text_style, s.override_text_style, &text_style_to_id);
    fill<gui::Align>(r.forced_text_valign, s.override_text_valign, &align_word);
    fill<gui::TextWrapMode>(r.text_wrap_mode, s.wrap_mode, &wrap_word);
    r.drag_number_text_style = text_style_to_id(s.drag_value_text_style);
    r.animation_seconds = s.animation_time;
    r.compact_menus = flag(s.compact_menu_style);
    r.explanation_hints = flag(s.explanation_tooltips);
    r.single_axis_scroll = flag(s.always_scroll_the_only_direction);
}

// Starts from a default style and overwrites it from the record. Each optional field is first
// reset, so that a default which happens to be set cannot show through when the record says
// absent.
gui::Style style_from(const VelkoStyleRecord& r) {
    gui::Style s;
    s.visuals = visuals_from(r.visuals);
    s.spacing = spacing_from(r.spacing);
    s.interaction = interaction_from(r.interaction);
    s.scroll_animation = {r.scroll_animation.points_per_second, r.scroll_animation.min_duration,
                          r.scroll_animation.max_duration};
    s.override_text_style.reset();
    // The tag must equal VELKO_PRESENT exactly, and any other number means absent. The optional
    // colours are looser, as they test only the lowest bit.
    if (r.forced_text_style.tag == VELKO_PRESENT) s.override_text_style = text_style_from_id(r.forced_text_style.value);
    s.override_text_valign.reset();
    if (r.forced_text_valign.tag == VELKO_PRESENT)
        s.override_text_valign = align_from(r.forced_text_valign.value, "style record forced vertical alignment");
    s.wrap_mode.reset();
    if (r.text_wrap_mode.tag == VELKO_PRESENT) {
        // Modes 0, 1 and 2 are cast, while a 3 is logged and leaves the field empty as reset
        // above. It is not replaced by mode 0, because that would force a wrapping nobody asked
        // for.
        if (r.text_wrap_mode.value <= 2)
            s.wrap_mode = gui::TextWrapMode(r.text_wrap_mode.value);
        else
            log_once("style record: wrap mode " + std::to_string(r.text_wrap_mode.value) +
                     " is not one of 0 to 2, taken as absent");
    }
    // This style is not optional, so an id that yields no text style falls back to the button
    // style instead of staying empty.
    s.drag_value_text_style = text_style_from_id(r.drag_number_text_style).value_or(gui::TextStyle::button());
    s.animation_time = r.animation_seconds;
    s.compact_menu_style = on(r.compact_menus);
    s.explanation_tooltips = on(r.explanation_hints);
    s.always_scroll_the_only_direction = on(r.single_axis_scroll);
    return s;
}

}  // namespace velko::ui
