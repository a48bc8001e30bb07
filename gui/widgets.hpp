// Widgets: labels, buttons, check boxes, radio buttons, selectable labels,
// links, separators, spinners, progress bars, images, drag values and sliders.
// Each allocates its space in the region, senses what it needs and paints
// itself with the region's style for its interaction state.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "gui/image_loader.hpp"
#include "gui/ui.hpp"

namespace velko::gui {

// Text with its formatting.
struct RichText {
    std::string text;
    std::optional<TextStyle> text_style;
    std::optional<float> size;
    std::optional<FontFamily> family;
    std::optional<Color32> color;
    Color32 background = Color32::CLEAR;
    float line_height = 0.0f;  // 0: the font's own
    float extra_letter_spacing = 0.0f;
    bool strong = false, weak = false, code = false, underline = false, strikethrough = false, italics = false;

    RichText() = default;
    RichText(std::string t) : text(std::move(t)) {}
    RichText(const char* t) : text(t) {}
    RichText(std::string_view t) : text(t) {}
    bool empty() const { return text.empty(); }
    RichText& with_style(TextStyle ts) {
        text_style = std::move(ts);
        return *this;
    }
    RichText& heading() { return with_style(TextStyle::heading()); }
    RichText& small() { return with_style(TextStyle::small()); }
    RichText& monospace() { return with_style(TextStyle::monospace()); }
    RichText& with_size(float s) {
        size = s;
        return *this;
    }
    RichText& with_color(Color32 c) {
        color = c;
        return *this;
    }
    RichText& make_strong() {
        strong = true;
        return *this;
    }
    RichText& make_weak() {
        weak = true;
        return *this;
    }
    RichText& make_code() {
        code = true;
        return *this;
    }
    RichText& make_underline() {
        underline = true;
        return *this;
    }

    // Layout job in the style; colour PLACEHOLDER (the widget's colour) unless set.
    LayoutJob into_layout_job(const Style& style, const TextStyle& fallback, Align valign) const;
    // The same job written into `out`, reusing its buffers.
    void into_layout_job(const Style& style, const TextStyle& fallback, Align valign, LayoutJob& out) const;
};

// Laid out text of a widget.
std::shared_ptr<const Galley> layout_widget_text(Ui& ui, const RichText& text, const TextStyle& fallback,
                                                 TextWrapMode mode, float wrap_width);

struct LabelOptions {
    std::optional<TextWrapMode> wrap_mode{};
    std::optional<Sense> sense{};
    std::optional<bool> selectable{};  // absent: the style's selectable-labels switch
    Align halign = Align::Min;
    bool show_tooltip_when_elided = true;  // a cut text shows all of itself when hovered
};
Response label(Ui& ui, const RichText& text, const LabelOptions& o = {});
Response heading(Ui& ui, RichText text);
Response colored_label(Ui& ui, Color32 color, RichText text);
Response weak_label(Ui& ui, RichText text);

struct ButtonOptions {
    bool selected = false;
    std::optional<bool> frame{};  // absent: the style's button_frame
    bool small = false;
    Vec2 min_size;
    std::optional<Color32> fill{};
    std::optional<Stroke> stroke{};
    std::optional<CornerRadius> corner_radius{};
    std::optional<TextWrapMode> wrap_mode{};
    Sense sense = Sense::click_only();
};
Response button(Ui& ui, const RichText& text, const ButtonOptions& o = {});
Response small_button(Ui& ui, RichText text);

// A check box; without text it is just the box. A click flips `checked` and marks the response changed.
// An indeterminate box (some of what it stands for is on) shows a dash whatever `checked` says.
Response checkbox(Ui& ui, bool& checked, RichText text = {}, bool indeterminate = false);
Response radio(Ui& ui, bool selected, RichText text);
template <class T>
Response radio_value(Ui& ui, T& current, T alternative, RichText text) {
    Response r = radio(ui, current == alternative, std::move(text));
    if (r.clicked() && !(current == alternative)) {
        current = alternative;
        r.mark_changed();
    }
    return r;
}
Response selectable_label(Ui& ui, bool selected, RichText text);
Response toggle_value(Ui& ui, bool& value, RichText text);
Response link(Ui& ui, RichText text);

struct SeparatorOptions {
    float spacing = 6.0f;
    std::optional<bool> vertical;  // absent: across the layout's direction
    float grow = 0.0f;             // points added to the line at both ends (negative: taken off)
};
Response separator(Ui& ui, const SeparatorOptions& o = {});

// Absent size: the interact height; absent colour: the inactive widgets' foreground.
Response spinner(Ui& ui, std::optional<float> size = std::nullopt, std::optional<Color32> color = std::nullopt);

struct ProgressBarOptions {
    std::optional<float> desired_width;   // absent: the available width
    std::optional<float> desired_height;  // absent: the interact height
    enum class Text : std::uint8_t { None, Percentage, Custom } text = Text::None;
    std::string custom_text;
    std::optional<Color32> fill;
    bool animate = false;
};
// `progress` is clamped to 0..1 (NaN: 0).
Response progress_bar(Ui& ui, float progress, const ProgressBarOptions& o = {});

struct ImageSource {
    std::string uri;                   // loaded through the context's loaders
    std::optional<TextureId> texture;  // or a texture already made
    Vec2 texture_size;                 // its size in points
    static ImageSource from_uri(std::string u) { return {std::move(u), std::nullopt, {}}; }
    static ImageSource from_texture(TextureId id, Vec2 size) { return {{}, id, size}; }
};
// How an image's size follows from its own size and the space available.
struct ImageFit {
    enum class Kind : std::uint8_t { Original = 0, Fraction = 1, Exact = 2 };
    Kind kind = Kind::Original;
    Vec2 value{1.0f, 1.0f};  // Original: scale (x); Fraction: of the available size; Exact: the size
    static ImageFit original(float scale = 1.0f) { return {Kind::Original, {scale, scale}}; }
    static ImageFit fraction(Vec2 f) { return {Kind::Fraction, f}; }
    static ImageFit exact(Vec2 s) { return {Kind::Exact, s}; }
};
// Rotation about a point given as a fraction of the image's size (0.5, 0.5: the centre).
struct ImageRotation {
    float angle = 0.0f;  // radians, clockwise on screen
    Vec2 pivot{0.5f, 0.5f};
};
// The size an image of `image_size` takes: the fit within `max_size`; with
// `keep_aspect` the result has the image's proportions (the largest that fits).
Vec2 image_display_size(Vec2 image_size, Vec2 available, const ImageFit& fit, Vec2 max_size, bool keep_aspect);

struct ImageOptions {
    std::optional<Vec2> size;  // exact size in points (same as fit exact, without keeping the aspect)
    ImageFit fit;
    bool keep_aspect_ratio = true;
    Vec2 max_size{kInf, kInf};
    std::optional<ImageRotation> rotation;
    std::string alt_text;  // shown in place of an image that failed to load
    Rect uv{{0, 0}, {1, 1}};
    Color32 tint = Color32::WHITE;
    Color32 bg_fill = Color32::CLEAR;
    CornerRadius corner_radius;
    Sense sense = Sense::hover();
    TextureOptions texture_options;
    SizeHint size_hint;
    std::optional<bool> show_loading_spinner;  // absent: the style's switch
};
Response image(Ui& ui, const ImageSource& source, const ImageOptions& o = {});

// Numbers shown and typed in binary, octal or hexadecimal (whole numbers only).
struct NumberFormat {
    enum class Base : std::uint8_t { Binary = 0, Octal = 1, Hexadecimal = 2 };
    Base base = Base::Hexadecimal;
    unsigned min_digits = 0;       // padded with zeros (at most 64)
    bool twos_complement = false;  // negative numbers as their two's complement in `bits`
    bool upper = false;            // hexadecimal digits A-F
    unsigned bits = 64;            // width of the number's type (8, 16, 32, 64)
};
// The whole part of `v` in the format ("-1f"; "FF" for -1 in 8 bits, two's complement).
std::string format_in_base(double v, const NumberFormat& f);
// Digits of the format with an optional sign and base prefix ("0x", "0o", "0b");
// nothing for other text or a number too wide for `bits`.
std::optional<double> parse_in_base(std::string_view s, const NumberFormat& f);
// A decimal number as typed ("1.5", "-2", "1e3", with the minus sign U+2212 too); nothing for other text.
std::optional<double> parse_number(std::string_view s);

struct DragValueOptions {
    double speed = 1.0;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool clamp_existing_to_range = true;  // a value outside the range is clamped when shown, not only when edited
    bool update_while_editing = true;     // typed text changes the value at once, not only when done
    bool integer = false;                 // whole numbers only
    std::string prefix, suffix;
    int min_decimals = 0;
    std::optional<int> max_decimals;
    std::optional<NumberFormat> format;  // absent: decimal
};
// Drag sideways to change (by speed per point, clamped to the range, rounded to the
// shown decimals); arrows step it; a click (or Enter) turns it into a text field
// for typing a value, done with Enter or by leaving it, abandoned with Escape.
Response drag_value(Ui& ui, double& value, const DragValueOptions& o = {});
// An angle in radians shown in degrees ("°") or in turns ("τ", one turn = 2π);
// written back (and the response changed) only when the shown value changed.
Response drag_angle(Ui& ui, float& radians);
Response drag_angle_tau(Ui& ui, float& radians);

enum class SliderClamping : std::uint8_t { Never = 0, Edits = 1, Always = 2 };
struct SliderOptions {
    double min = 0.0, max = 1.0;  // min above max: an inverted slider
    double step = 0.0;            // 0: none
    bool integer = false;         // whole numbers only (step 1, no decimals)
    bool logarithmic = false;
    double smallest_positive = 1e-6;  // log scale: where it turns to 0 (a range over 0 spans both sides)
    double largest_finite = std::numeric_limits<double>::infinity();  // log scale: stands for an infinite end
    SliderClamping clamping = SliderClamping::Always;
    bool smart_aim = true;  // a drag picks the simplest number under the pointer's pixel
    bool show_value = true;
    bool update_while_editing = true;
    RichText text;
    std::optional<bool> trailing_fill;
    std::optional<HandleShape> handle_shape;  // absent: the visuals' shape
    bool vertical = false;
    std::string prefix, suffix;
    std::optional<double> drag_speed;  // of the value beside the slider; absent: the range over the rail
    int min_decimals = 0;
    std::optional<int> max_decimals;
    std::optional<NumberFormat> format;

    // Shared defaults, for callers that give no options.
    static const SliderOptions& defaults();
};
Response slider(Ui& ui, double& value, const SliderOptions& o);
// The range a slider covers apart from its other options.
struct SliderRange {
    double min = 0.0, max = 1.0;  // min above max: an inverted slider
    bool integer = false;
};
// The slider of `o` over `range` (o's own min, max and integer are not used).
Response slider(Ui& ui, double& value, const SliderRange& range, const SliderOptions& o);
// Position 0..1 along the rail of `o` for a value, and the value at a position
// (logarithmic when asked: equal ratios take equal lengths).
double slider_normalized_from_value(double value, const SliderOptions& o);
double slider_value_from_normalized(double t, const SliderOptions& o);
// The simplest number in [a, b]: 0 if it is there, else the one with the fewest
// significant digits, preferring a last digit of 5, then even ones.
double smart_aim(double a, double b);

// Saturating conversion: NaN gives 0, out-of-range values the nearest end.
template <class T>
T saturate_cast(double v) {
    if (std::isnan(v)) return T(0);
    if constexpr (std::is_floating_point_v<T>) {
        return T(v);
    } else {
        constexpr double lo = double(std::numeric_limits<T>::min());
        constexpr double hi = double(std::numeric_limits<T>::max());
        if (v <= lo) return std::numeric_limits<T>::min();
        if (v >= hi) return std::numeric_limits<T>::max();
        return T(v);
    }
}

// A slider over an integer (or float) variable; it is written only when the value changed.
template <class T>
Response slider_value(Ui& ui, T& value, T lo, T hi, const SliderOptions& o = SliderOptions::defaults()) {
    double v = double(value);
    Response r = slider(ui, v, SliderRange{double(lo), double(hi), std::is_integral_v<T> || o.integer}, o);
    const T nv = saturate_cast<T>(std::is_integral_v<T> ? std::round(v) : v);
    if (nv != value) {
        value = nv;
        r.mark_changed();
    }
    return r;
}

// Decimal text of a value ("12", "0.50").
std::string format_number(double v, int decimals);
// Decimals that a drag of `speed` per point makes visible, within [min_decimals, max_decimals].
int auto_decimals(double speed, int min_decimals, std::optional<int> max_decimals);

}  // namespace velko::gui

// Text edits (text_edit.hpp) take frames, so containers.hpp, which needs this
// header first, includes them at its end; including it here offers them too.
#include "gui/containers.hpp"
