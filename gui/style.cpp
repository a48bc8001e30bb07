/*
 * Builds the dark and light themes and the default text styles, and answers which colours and font
 * a widget gets from a Style. The light theme starts as a copy of the dark one and overrides what
 * differs, so the dark theme is the base of both. A Style holds its visuals, fonts and spacing as
 * plain values: apply_menu_look() edits them in place, while the const lookups read them. Lookups
 * that return a reference point into the Style itself, or to a static font, so the result must not
 * outlive the Style it came from.
 */
#include "gui/style.hpp"

namespace velko::gui {

namespace {

// Builds the look of one widget state. The corner radius is fixed at 2 here, so it is the same for
// every state in both themes; the two fills come first, weak one leading, which is the reverse of
// their order in WidgetVisuals.
WidgetVisuals wv(Color32 weak_bg, Color32 bg, Stroke bg_stroke, Stroke fg_stroke, float expansion) {
    WidgetVisuals v;
    v.weak_bg_fill = weak_bg;
    v.bg_fill = bg;
    v.bg_stroke = bg_stroke;
    v.fg_stroke = fg_stroke;
    v.corner_radius = CornerRadius::same(2);
    v.expansion = expansion;
    return v;
}

}  // namespace

Visuals Visuals::dark() {
    Visuals v;
    v.dark_mode = true;
    // Filled by position: texture side 2048, coverage mode 2, exponent 1, hinting on. Reordering
    // the fields of TextOptions would change what these values mean.
    v.text_options = {2048, 2, 1.0f, true};
    v.widgets.noninteractive = wv(Color32::from_gray(27), Color32::from_gray(27), {1.0f, Color32::from_gray(60)},
                                  {1.0f, Color32::from_gray(140)}, 0.0f);
    v.widgets.inactive = wv(Color32::from_gray(60), Color32::from_gray(60), {0.0f, Color32::CLEAR},
                            {1.0f, Color32::from_gray(180)}, 0.0f);
    v.widgets.hovered = wv(Color32::from_gray(70), Color32::from_gray(70), {1.0f, Color32::from_gray(150)},
                           {1.5f, Color32::from_gray(240)}, 1.0f);
    v.widgets.active =
        wv(Color32::from_gray(55), Color32::from_gray(55), {1.0f, Color32::WHITE}, {2.0f, Color32::WHITE}, 1.0f);
    // The one dark state whose two fills differ: 45 for button-like backgrounds, 27 for the other
    // fill.
    v.widgets.open = wv(Color32::from_gray(45), Color32::from_gray(27), {1.0f, Color32::from_gray(60)},
                        {1.0f, Color32::from_gray(210)}, 0.0f);
    v.selection = {Color32::from_rgb(0, 92, 128), {1.0f, Color32::from_rgb(192, 222, 255)}};
    v.hyperlink_color = Color32::from_rgb(90, 170, 255);
    v.faint_bg_color = Color32::from_additive_luminance(5);
    v.extreme_bg_color = Color32::from_gray(10);
    v.code_bg_color = Color32::from_gray(64);
    v.warn_fg_color = Color32::from_rgb(255, 143, 0);
    v.error_fg_color = Color32::from_rgb(255, 0, 0);
    v.window_corner_radius = CornerRadius::same(6);
    v.window_shadow = {Color32::from_black_alpha(96), 10, 20, 15, 0};
    v.window_fill = Color32::from_gray(27);
    v.window_stroke = {1.0f, Color32::from_gray(60)};
    v.menu_corner_radius = CornerRadius::same(6);
    v.panel_fill = Color32::from_gray(27);
    v.popup_shadow = {Color32::from_black_alpha(96), 6, 10, 8, 0};
    v.text_cursor.stroke = {2.0f, Color32::from_rgb(192, 222, 255)};
    return v;
}

Visuals Visuals::light() {
    // Whatever is not assigned below keeps its dark value, for example the window and menu corner
    // radii. A field newly set in dark() therefore shows up here too until it gets a light value.
    Visuals v = dark();
    v.dark_mode = false;
    v.text_options.coverage_mode = 0;
    v.widgets.noninteractive = wv(Color32::from_gray(248), Color32::from_gray(248), {1.0f, Color32::from_gray(190)},
                                  {1.0f, Color32::from_gray(80)}, 0.0f);
    v.widgets.inactive = wv(Color32::from_gray(230), Color32::from_gray(230), {0.0f, Color32::CLEAR},
                            {1.0f, Color32::from_gray(60)}, 0.0f);
    v.widgets.hovered = wv(Color32::from_gray(220), Color32::from_gray(220), {1.0f, Color32::from_gray(105)},
                           {1.5f, Color32::BLACK}, 1.0f);
    v.widgets.active =
        wv(Color32::from_gray(165), Color32::from_gray(165), {1.0f, Color32::BLACK}, {2.0f, Color32::BLACK}, 1.0f);
    v.widgets.open = wv(Color32::from_gray(220), Color32::from_gray(220), {1.0f, Color32::from_gray(160)},
                        {1.0f, Color32::BLACK}, 0.0f);
    v.selection = {Color32::from_rgb(144, 209, 255), {1.0f, Color32::from_rgb(0, 83, 125)}};
    v.hyperlink_color = Color32::from_rgb(0, 155, 255);
    v.faint_bg_color = Color32::from_additive_luminance(5);
    v.extreme_bg_color = Color32::from_gray(255);
    v.code_bg_color = Color32::from_gray(230);
    v.warn_fg_color = Color32::from_rgb(255, 100, 0);
    v.error_fg_color = Color32::from_rgb(255, 0, 0);
    v.window_shadow = {Color32::from_black_alpha(25), 10, 20, 15, 0};
    v.window_fill = Color32::from_gray(248);
    v.window_stroke = {1.0f, Color32::from_gray(190)};
    v.panel_fill = Color32::from_gray(248);
    v.popup_shadow = {Color32::from_black_alpha(25), 6, 10, 8, 0};
    v.text_cursor.stroke = {2.0f, Color32::from_rgb(0, 83, 125)};
    return v;
}

Color32 Visuals::weak_text() const {
    // An explicit weak colour wins as it stands. Otherwise the weak colour is derived from
    // text_color(), so it follows override_text_color as well, scaled by weak_text_alpha (0.6 by
    // default).
    if (weak_text_color) return *weak_text_color;
    return text_color().gamma_multiply(weak_text_alpha);
}

TextStyleFonts Style::default_text_styles() {
    return {
        {TextStyle::small(), FontId::proportional(9.0f)},    {TextStyle::body(), FontId::proportional(12.5f)},
        {TextStyle::monospace(), FontId::monospace(12.0f)},  {TextStyle::button(), FontId::proportional(12.5f)},
        {TextStyle::heading(), FontId::proportional(18.0f)},
    };
}

Style Style::light() {
    Style s;
    s.visuals = Visuals::light();
    return s;
}

const FontId& Style::font_id_fallback() const {
    // The body entry can be missing after an erase, hence the second choice. It is static because
    // the function returns a reference, which a local object could not back.
    if (const FontId* f = text_styles.font(TextStyle::body())) return *f;
    static const FontId fallback = FontId::proportional(12.5f);
    return fallback;
}

// Overwrites the values without keeping the old ones, so a caller that needs the normal look
// afterwards must work on a copy. The noninteractive and open states keep their strokes.
void Style::apply_menu_look() {
    spacing.button_padding = {2.0f, 0.0f};
    visuals.widgets.active.bg_stroke = Stroke::none();
    visuals.widgets.hovered.bg_stroke = Stroke::none();
    visuals.widgets.inactive.weak_bg_fill = Color32::CLEAR;
    visuals.widgets.inactive.bg_stroke = Stroke::none();
}

const WidgetVisuals& Style::interact_visuals(bool enabled, bool active, bool hovered) const {
    // The order of the tests is the priority: a disabled widget ignores the other flags, and one
    // that is both active and hovered looks active. The open look is not chosen here; code that
    // wants it reads widgets.open.
    if (!enabled) return visuals.widgets.noninteractive;
    if (active) return visuals.widgets.active;
    if (hovered) return visuals.widgets.hovered;
    return visuals.widgets.inactive;
}

}  // namespace velko::gui
