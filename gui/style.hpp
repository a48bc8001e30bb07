// The style: spacing, interaction settings and visuals (colours, strokes,
// corner radii) every widget is drawn with, in a dark and a light theme.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "gui/color.hpp"
#include "gui/math.hpp"
#include "gui/shape.hpp"
#include "gui/text.hpp"

namespace velko::gui {

// Margins per side in points (the interface carries them as signed bytes).
struct Margin {
    // A side holds -128 to 127. Brace initialisation follows this order, left, right, top, bottom,
    // not the clockwise order known from CSS.
    std::int8_t left = 0, right = 0, top = 0, bottom = 0;
    static constexpr Margin same(std::int8_t m) { return {m, m, m, m}; }
    constexpr Vec2 left_top() const { return {float(left), float(top)}; }
    constexpr Vec2 right_bottom() const { return {float(right), float(bottom)}; }
    // Total margin per axis. The sides are converted before adding, so 100 + 100 gives 200
    // although a signed byte could not hold it.
    constexpr Vec2 sum() const { return {float(left) + float(right), float(top) + float(bottom)}; }
    Rect expand_rect(const Rect& r) const { return {r.min - left_top(), r.max + right_bottom()}; }
    // Inverse of expand_rect. Nothing is clamped: margins wider than the rectangle leave min
    // beyond max, for example a width of 10 with 6 on both sides gives a width of -2.
    Rect shrink_rect(const Rect& r) const { return {r.min + left_top(), r.max - right_bottom()}; }
    bool operator==(const Margin&) const = default;
};

enum class TextWrapMode : std::uint8_t { Extend = 0, Wrap = 1, Truncate = 2 };

// Key of a font entry. The built-in kinds are identified by kind alone and leave the name empty;
// Name entries are told apart by their name. Equality and ordering look at both fields.
struct TextStyle {
    // Name must stay last: TextStyleFonts sizes its index by it and treats each smaller value as a
    // built-in kind.
    enum class Kind : std::uint8_t { Small = 0, Body = 1, Monospace = 2, Button = 3, Heading = 4, Name = 5 };
    Kind kind = Kind::Body;
    std::string name;  // Name only
    static TextStyle small() { return {Kind::Small, {}}; }
    static TextStyle body() { return {Kind::Body, {}}; }
    static TextStyle monospace() { return {Kind::Monospace, {}}; }
    static TextStyle button() { return {Kind::Button, {}}; }
    static TextStyle heading() { return {Kind::Heading, {}}; }
    static TextStyle named(std::string n) { return {Kind::Name, std::move(n)}; }
    bool operator==(const TextStyle&) const = default;
    // Built-in kinds have no name: ordered without a string comparison (looked up for every widget text).
    bool operator<(const TextStyle& o) const {
        // Kind decides first, so built-in styles sort ahead of named ones.
        if (kind != o.kind) return kind < o.kind;
        // With an empty name on either side the sizes settle it: empty against empty is 0 < 0, so
        // neither is less and the map sees one key, while empty against "x" is 0 < 1, so the empty
        // one comes first. This agrees with string order.
        if (name.empty() || o.name.empty()) return name.size() < o.name.size();
        return name < o.name;
    }
};

// Fonts of the text styles, ordered by style as in a std::map. The built-in
// styles are also indexed by kind, so looking one up (done for every widget
// text) is one load; entries change in place or through this class, which
// keeps the index.
class TextStyleFonts {
public:
    using Map = std::map<TextStyle, FontId>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    TextStyleFonts() = default;
    TextStyleFonts(std::initializer_list<Map::value_type> entries) : map_(entries) { reindex(); }
    // The index holds pointers into the map's own entries. Copying it would leave the new object
    // pointing into the old one, so it is rebuilt from the copied map.
    TextStyleFonts(const TextStyleFonts& o) : map_(o.map_) { reindex(); }
    TextStyleFonts(TextStyleFonts&& o) noexcept : map_(std::move(o.map_)) {
        // Both sides are rebuilt: the entries now belong to this object, and the source's index
        // must not keep pointing at them.
        reindex();
        o.reindex();
    }
    TextStyleFonts& operator=(const TextStyleFonts& o) {
        map_ = o.map_;
        reindex();
        return *this;
    }
    TextStyleFonts& operator=(TextStyleFonts&& o) noexcept {
        map_ = std::move(o.map_);
        reindex();
        o.reindex();
        return *this;
    }

    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    std::size_t size() const { return map_.size(); }
    // The iterators give write access to the font but not to the key, so changes made through them
    // leave the index valid.
    iterator find(const TextStyle& ts) { return map_.find(ts); }
    const_iterator find(const TextStyle& ts) const { return map_.find(ts); }
    // The style's font, nullptr when it has none.
    const FontId* font(const TextStyle& ts) const {
        // A built-in kind with an empty name is answered from the index, where nullptr means no
        // entry. Named styles, and a built-in kind that carries a name, are not indexed and need
        // the map search.
        if (ts.kind < TextStyle::Kind::Name && ts.name.empty()) return builtin_[std::size_t(ts.kind)];
        auto it = map_.find(ts);
        return it != map_.end() ? &it->second : nullptr;
    }
    FontId& operator[](const TextStyle& ts) {
        // A missing style is inserted with a default FontId, which may have added a built-in
        // entry, hence the rebuild. The returned reference stays valid through later insertions
        // because std::map does not move its entries.
        FontId& f = map_[ts];
        reindex();
        return f;
    }
    bool erase(const TextStyle& ts) {
        const bool erased = map_.erase(ts) > 0;
        // Without this the index would keep a pointer to the destroyed entry, and font() would
        // return it.
        reindex();
        return erased;
    }
    // Only the maps are compared. The index holds addresses, which differ between two equal
    // copies.
    bool operator==(const TextStyleFonts& o) const { return map_ == o.map_; }

private:
    // Rebuilds the index from nothing, in time linear in the number of entries. It has to run
    // after each insertion, removal or replacement of the map; changing a font's value needs no
    // rebuild, since the entry stays at its address.
    void reindex() {
        builtin_.fill(nullptr);
        for (auto& [ts, f] : map_)
            if (ts.kind < TextStyle::Kind::Name && ts.name.empty()) builtin_[std::size_t(ts.kind)] = &f;
    }
    Map map_;
    // One slot per built-in kind, five in all, null where the map has no such style.
    std::array<FontId*, std::size_t(TextStyle::Kind::Name)> builtin_{};
};

// Holds the sizes for both kinds of bar; `floating` decides which of them count towards the
// layout. The opacities come in three steps, dormant, active and interact, separately for
// background and handle.
struct ScrollStyle {
    float fade_strength = 0.5f;
    float fade_size = 20.0f;
    Margin content_margin;
    float bar_width = 10.0f;
    float handle_min_length = 12.0f;
    float bar_inner_margin = 4.0f;
    float bar_outer_margin = 0.0f;
    float floating_width = 2.0f;
    float floating_allocated_width = 0.0f;
    float dormant_background_opacity = 0.0f;
    float active_background_opacity = 0.4f;
    float interact_background_opacity = 0.7f;
    float dormant_handle_opacity = 0.0f;
    float active_handle_opacity = 0.6f;
    float interact_handle_opacity = 1.0f;
    bool floating = true;
    bool foreground_color = true;
    // Width the bar takes from the content (0 for floating bars).
    float allocated_width() const {
        // With the default sizes a solid bar takes 4 + 10 + 0 = 14, while a floating one takes 0
        // and lies over the content.
        return floating ? floating_allocated_width : bar_inner_margin + bar_width + bar_outer_margin;
    }
    bool operator==(const ScrollStyle&) const = default;
};

// Default distances and sizes. In the Vec2 members the horizontal value comes first.
// Style::apply_menu_look() replaces button_padding, so menus do not use the default given here.
struct Spacing {
    Vec2 item_spacing{8.0f, 3.0f};
    Vec2 button_padding{4.0f, 1.0f};
    Vec2 interact_size{40.0f, 18.0f};
    Vec2 default_area_size{600.0f, 400.0f};
    Margin window_margin = Margin::same(6);
    Margin menu_margin = Margin::same(6);
    float indent = 18.0f;
    float slider_width = 100.0f;
    float slider_rail_height = 8.0f;
    float combo_width = 100.0f;
    float text_edit_width = 280.0f;
    float icon_width = 14.0f;
    float icon_width_inner = 8.0f;
    float icon_spacing = 4.0f;
    float tooltip_width = 500.0f;
    float menu_width = 400.0f;
    float menu_spacing = 2.0f;
    float combo_height = 200.0f;
    ScrollStyle scroll;
    bool indent_ends_with_horizontal_line = false;
    bool operator==(const Spacing&) const = default;
};

struct Interaction {
    float interact_radius = 5.0f;
    float resize_grab_radius_side = 5.0f;
    float resize_grab_radius_corner = 10.0f;
    float tooltip_delay = 0.5f;
    float tooltip_grace_time = 0.2f;
    bool show_tooltips_only_when_still = true;
    bool selectable_labels = true;
    bool multi_widget_text_select = true;
    bool operator==(const Interaction&) const = default;
};

// Look of a widget in one state. The two fills are separate so that a button can lose its
// background, as apply_menu_look() does for resting ones, while check boxes and slider rails keep
// theirs.
struct WidgetVisuals {
    Stroke bg_stroke;      // frame outline
    Stroke fg_stroke;      // text and icons
    Color32 bg_fill;       // check boxes, radio buttons, slider rails
    Color32 weak_bg_fill;  // buttons, whose background may be transparent
    CornerRadius corner_radius;
    // Both themes use 1 for the hovered and active states and 0 for the others.
    float expansion = 0.0f;
    // Text has no colour of its own: changing fg_stroke recolours the text along with the icons.
    Color32 text_color() const { return fg_stroke.color; }
    bool operator==(const WidgetVisuals&) const = default;
};

// One look per response state. Style::interact_visuals() selects among the first four; `open` has
// to be read directly.
struct Widgets {
    WidgetVisuals noninteractive, inactive, hovered, active, open;
    bool operator==(const Widgets&) const = default;
};

struct Selection {
    Color32 bg_fill;
    Stroke stroke;
    bool operator==(const Selection&) const = default;
};

struct TextCursorStyle {
    Stroke stroke;
    float on_duration = 0.5f;
    float off_duration = 0.5f;
    bool preview = false;
    bool blink = true;
    bool operator==(const TextCursorStyle&) const = default;
};

// Visuals::dark() fills this by position, so the field order is part of its use.
struct TextOptions {
    std::uint32_t max_texture_side = 2048;
    // By these formulas a half-covered pixel, c = 0.5, gets alpha 0.5 in mode 0 and 1 - 0.25 =
    // 0.75 in mode 2, which makes thin strokes heavier. The exponent matters in mode 1 only. The
    // dark theme uses 2, the light theme 0.
    std::uint32_t coverage_mode = 2;  // 0 alpha = c, 1 c^exponent, 2 2c - c^2
    float coverage_exponent = 1.0f;
    bool font_hinting = true;
    bool operator==(const TextOptions&) const = default;
};

struct HandleShape {
    enum class Kind : std::uint8_t { Rect = 0, Circle = 1 };
    Kind kind = Kind::Rect;
    float aspect_ratio = 0.75f;
    bool operator==(const HandleShape&) const = default;
};

// The values count up from 0 in this order, so inserting an icon in the middle renumbers those
// after it.
enum class CursorIcon : std::uint8_t {
    Default = 0,
    None,
    PointingHand,
    Grab,
    Grabbing,
    Text,
    ResizeHorizontal,
    ResizeVertical,
    ResizeNwSe,
    ResizeNeSw,
    Move,
    NotAllowed
};

// A complete colour set. Many colours have no initialiser here and get their theme value only in
// dark() or light(), so a theme should start from one of those rather than from a bare Visuals.
struct Visuals {
    bool dark_mode = true;
    TextOptions text_options;
    OptionalColor override_text_color;
    float weak_text_alpha = 0.6f;
    OptionalColor weak_text_color;
    Widgets widgets;
    Selection selection;
    Color32 hyperlink_color;
    Color32 faint_bg_color;
    Color32 extreme_bg_color;
    OptionalColor text_edit_bg_color;
    Color32 code_bg_color;
    Color32 warn_fg_color;
    Color32 error_fg_color;
    CornerRadius window_corner_radius;
    Shadow window_shadow;
    Color32 window_fill;
    Stroke window_stroke;
    bool window_highlight_topmost = true;
    CornerRadius menu_corner_radius;
    Color32 panel_fill;
    Shadow popup_shadow;
    float resize_corner_size = 12.0f;
    TextCursorStyle text_cursor;
    float clip_rect_margin = 3.0f;
    bool button_frame = true;
    bool collapsing_header_frame = false;
    bool indent_has_left_vline = true;
    bool striped = false;
    bool slider_trailing_fill = false;
    HandleShape handle_shape;
    bool image_loading_spinners = true;
    std::uint8_t numeric_color_space = 0;  // 0 gamma bytes, 1 linear fractions
    float disabled_alpha = 0.5f;
    std::optional<CursorIcon> interact_cursor;

    static Visuals dark();
    static Visuals light();
    // Normal text takes the colour of the noninteractive state unless overridden: gray 140 in the
    // dark theme, gray 80 in the light one.
    Color32 text_color() const { return override_text_color.value_or(widgets.noninteractive.text_color()); }
    Color32 weak_text() const;
    // Taken from the active state, white in dark and black in light. Unlike text_color() it does
    // not consult override_text_color.
    Color32 strong_text_color() const { return widgets.active.text_color(); }
    Color32 gray_out(Color32 c) const { return c.gamma_multiply(disabled_alpha); }
    bool operator==(const Visuals&) const = default;
};

struct ScrollAnimation {
    float points_per_second = 1000.0f;
    float min_duration = 0.1f;
    float max_duration = 0.3f;
    bool operator==(const ScrollAnimation&) const = default;
};

// A default-constructed Style is the complete dark style: its member initialisers call
// default_text_styles() and Visuals::dark(). light() replaces the visuals alone, so fonts, spacing
// and timing are common to both themes.
struct Style {
    // font_id() and interact_visuals() do not look at the override members; a caller has to apply
    // them itself.
    std::optional<TextStyle> override_text_style;
    std::optional<FontId> override_font_id;
    std::optional<Align> override_text_valign = Align::Center;
    TextStyleFonts text_styles = default_text_styles();
    TextStyle drag_value_text_style = TextStyle::button();
    std::optional<bool> wrap;  // older switch; wrap_mode wins over it
    std::optional<TextWrapMode> wrap_mode;
    Spacing spacing;
    Interaction interaction;
    Visuals visuals = Visuals::dark();
    float animation_time = 1.0f / 12.0f;
    bool explanation_tooltips = false;
    bool always_scroll_the_only_direction = false;
    ScrollAnimation scroll_animation;
    bool compact_menu_style = true;

    static TextStyleFonts default_text_styles();
    static Style dark() { return Style{}; }
    static Style light();
    // Font of a text style; an unknown named style falls back to the body font.
    // Inline: looked up for every widget text.
    const FontId& font_id(const TextStyle& ts) const {
        // The reference points into text_styles, so it is good until that entry is erased or the
        // style goes away. The miss path is a separate function, which keeps this inlined part
        // small.
        if (const FontId* f = text_styles.font(ts)) return *f;
        return font_id_fallback();
    }
    // The body font, else a default one.
    const FontId& font_id_fallback() const;
    // Button padding (2, 0), no frame strokes, transparent resting fill.
    void apply_menu_look();
    // How a widget with this response state looks.
    const WidgetVisuals& interact_visuals(bool enabled, bool active, bool hovered) const;
    bool operator==(const Style&) const = default;
};

}  // namespace velko::gui
