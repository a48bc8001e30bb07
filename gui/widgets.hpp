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
};
Response label(Ui& ui, RichText text, const LabelOptions& o = {});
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
Response button(Ui& ui, RichText text, const ButtonOptions& o = {});
Response small_button(Ui& ui, RichText text);

// A check box; without text it is just the box. A click flips `checked` and marks the response changed.
Response checkbox(Ui& ui, bool& checked, RichText text = {});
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
};
Response separator(Ui& ui, const SeparatorOptions& o = {});

Response spinner(Ui& ui, std::optional<float> size = std::nullopt);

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
struct ImageOptions {
    std::optional<Vec2> size;  // exact size in points; absent: the image's own size within max_size
    Vec2 max_size{kInf, kInf};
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

struct DragValueOptions {
    double speed = 1.0;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool clamp_existing_to_range = true;
    std::string prefix, suffix;
    int min_decimals = 0;
    std::optional<int> max_decimals;
};
// Drag sideways to change; the value is clamped to the range and rounded to the shown decimals.
Response drag_value(Ui& ui, double& value, const DragValueOptions& o = {});

enum class SliderClamping : std::uint8_t { Never = 0, Edits = 1, Always = 2 };
struct SliderOptions {
    double min = 0.0, max = 1.0;
    double step = 0.0;     // 0: none
    bool integer = false;  // whole numbers only (step 1, no decimals)
    bool logarithmic = false;
    SliderClamping clamping = SliderClamping::Always;
    bool show_value = true;
    RichText text;
    std::optional<bool> trailing_fill;
    bool vertical = false;
    std::string prefix, suffix;
    int min_decimals = 0;
    std::optional<int> max_decimals;
};
Response slider(Ui& ui, double& value, const SliderOptions& o);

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
Response slider_value(Ui& ui, T& value, T lo, T hi, SliderOptions o = {}) {
    o.min = double(lo);
    o.max = double(hi);
    if constexpr (std::is_integral_v<T>) o.integer = true;
    double v = double(value);
    Response r = slider(ui, v, o);
    const T nv = saturate_cast<T>(std::is_integral_v<T> ? std::round(v) : v);
    if (nv != value) {
        value = nv;
        r.mark_changed();
    }
    return r;
}

struct TextEditOptions {
    bool multiline = false;
    bool password = false;                  // shown as dots; never copied
    std::optional<std::size_t> char_limit;  // in characters
    std::string hint_text;                  // shown while empty
    std::optional<float> desired_width;     // absent: the style's text edit width
    std::size_t desired_rows = 1;
    bool interactive = true;
    bool lock_focus = false;  // Tab is typed instead of moving the focus
    bool code = false;        // monospace
};
// Cursor and selection of a text edit, in characters.
struct TextEditState {
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    double last_edit_time = 0.0;
};
// Editable text: typing, paste, copy and cut, arrows (with Shift to select,
// Ctrl by words), Home/End, Backspace/Delete, Enter (new line, or done for a
// single line), pointer placement and drag selection, double click selects a word.
Response text_edit(Ui& ui, std::string& text, const TextEditOptions& o = {});

// UTF-8 text by characters.
std::size_t utf8_char_count(std::string_view s);
std::size_t utf8_byte_offset(std::string_view s, std::size_t char_index);

// Decimal text of a value ("12", "0.50").
std::string format_number(double v, int decimals);
// Decimals that a drag of `speed` per point makes visible, within [min_decimals, max_decimals].
int auto_decimals(double speed, int min_decimals, std::optional<int> max_decimals);

}  // namespace velko::gui
