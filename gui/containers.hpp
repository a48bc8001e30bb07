// Containers: frames (margins, fill, stroke, shadow), areas (floating,
// ordered, movable layers), windows (an area with a frame, title bar, close
// and collapse buttons, resizing and scrolling), scroll areas (rows built only
// while visible) and collapsing headers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gui/ui.hpp"
#include "gui/widgets.hpp"

namespace velko::gui {

struct Frame {
    Margin inner_margin;
    Margin outer_margin;
    CornerRadius corner_radius;
    Shadow shadow;
    Color32 fill;
    Stroke stroke;

    static Frame none() { return {}; }
    static Frame group(const Style& s);
    static Frame window(const Style& s);
    static Frame menu(const Style& s);
    static Frame popup(const Style& s) { return menu(s); }
    // Inner margin 8, the panel fill, nothing else.
    static Frame central_panel(const Style& s);
    bool is_empty() const { return *this == Frame{}; }
    // Content goes in a child region inside the margins and stroke; the frame is
    // painted behind it at its final size.
    InnerResponse<void> show(Ui& ui, const std::function<void(Ui&)>& content) const;
    // The same, with the content's space given (windows and areas).
    Rect paint(Ui& ui, std::size_t placeholder, const Rect& content_rect) const;
    Vec2 total_margin() const { return inner_margin.sum() + outer_margin.sum() + Vec2::splat(2.0f * stroke.width); }
    bool operator==(const Frame&) const = default;
};

// A floating region on its own layer. Its position and size are remembered
// under its id; a new area is measured in a first, invisible pass.
struct Area {
    Id id;
    Order order = Order::Middle;
    bool movable = true;
    bool interactable = true;
    bool enabled = true;
    bool constrain = true;
    std::optional<Rect> constrain_rect;  // absent: the screen; present: always constrained
    Pos2 default_pos{20.0f, 20.0f};
    std::optional<Pos2> current_pos;  // forced every frame
    std::optional<Vec2> default_size;
    Vec2 pivot_factor;  // which point of the area the position names; 0,0: the left-top corner
    // Placed by a corner (or edge, or centre) of the constraint rectangle plus an
    // offset, that point being the area's pivot; such an area does not move.
    std::optional<std::pair<Align2, Vec2>> anchor;
    Layout layout = Layout::top_down(Align::Min);
    Sense sense = Sense::click_and_drag();
    bool fade_in = true;            // from transparent whenever it appears
    bool sizing_pass = true;        // a new area is first laid out invisibly to measure it
    UiKind kind = UiKind::Generic;  // of the content region

    struct Output {
        Response response;  // the whole area
        Rect rect;
        bool sizing_pass = false;
    };
    Output show(Context& ctx, const std::function<void(Ui&)>& content) const;
};

enum class ScrollBarVisibility : std::uint8_t { AlwaysHidden = 0, VisibleWhenNeeded = 1, AlwaysVisible = 2 };

// An offset on its way to a target.
struct ScrollOffsetAnimation {
    float from = 0.0f, to = 0.0f;
    double start = 0.0;
    float duration = 0.0f;
    bool operator==(const ScrollOffsetAnimation&) const = default;
};

struct ScrollState {
    Vec2 offset;
    Vec2 content_size;
    Vec2 viewport_size;
    // At that end at the end of the last pass (a new area is: nothing to scroll yet).
    bool at_bottom = true;
    bool at_right = true;
    std::optional<Vec2> drag_start_offset;
    std::array<std::optional<ScrollOffsetAnimation>, 2> animation;  // per axis, while scrolling to a target
};

// Rows [first, end) of `rows` equal rows `pitch` apart that a viewport from
// `top` to `bottom` (content coordinates) shows, plus one; near the end the
// range keeps its length. A pitch that is not positive and finite gives {0, 0}.
std::pair<std::uint32_t, std::uint32_t> visible_row_range(float top, float bottom, float pitch, std::uint32_t rows);

struct ScrollArea {
    std::array<bool, 2> enabled{false, true};  // horizontal, vertical
    std::optional<std::uint64_t> id_salt;
    std::optional<float> offset_x, offset_y;  // set the offset at once
    Vec2 max_size{kInf, kInf};
    Vec2 min_scrolled_size{64.0f, 64.0f};
    Vec2 wheel_scroll_multiplier{1.0f, 1.0f};
    std::array<bool, 2> auto_shrink{true, true};
    std::optional<Margin> content_margin;
    ScrollBarVisibility visibility = ScrollBarVisibility::VisibleWhenNeeded;
    bool scroll_by_bar = true;
    bool scroll_by_drag_content = false;
    bool scroll_by_wheel = true;
    // While the view is at that end it stays there as the content grows.
    bool stick_to_bottom = false;
    bool stick_to_right = false;
    // Scroll requests from the content (to a rectangle, by a delta) glide there.
    bool animated = true;
    std::optional<Rect> bar_rect;  // where the bars go; absent: the area's own rectangle

    static ScrollArea vertical() { return {}; }
    static ScrollArea horizontal() {
        ScrollArea s;
        s.enabled = {true, false};
        return s;
    }
    static ScrollArea both() {
        ScrollArea s;
        s.enabled = {true, true};
        return s;
    }

    struct Output {
        Id id;
        ScrollState state;
        Vec2 content_size;
        Rect inner_rect;  // the viewport on screen
    };
    Output show(Ui& ui, const std::function<void(Ui&)>& content) const;
    // The content is given its visible part (in content coordinates, 0 at the top).
    Output show_viewport(Ui& ui, const std::function<void(Ui&, const Rect&)>& content) const;
    // Only the visible rows [first, end) are built (see visible_row_range); their
    // automatic ids do not depend on scrolling. Rows are `row_height` plus the
    // vertical item spacing apart.
    Output show_rows(Ui& ui, float row_height, std::size_t total_rows,
                     const std::function<void(Ui&, std::size_t first, std::size_t end)>& rows) const;
};

struct CollapsingHeader {
    RichText text;
    std::optional<std::uint64_t> id_salt{};  // absent: from the text
    std::optional<bool> open{};              // forced every frame
    bool default_open = false;
    bool show_background = false;
    bool indent_body = true;

    struct Output {
        Response header;
        std::optional<Response> body;
        float openness = 0.0f;
        bool body_ran = false;

        Output() = default;
        // Made once the header is: no clearing of the whole record first.
        Output(const Response& h, float o) : header(h), openness(o) {}
    };
    Output show(Ui& ui, const std::function<void(Ui&)>& body) const;
    Id id_in(const Ui& ui) const;
};

struct Window {
    std::string title;
    std::optional<Id> id;  // absent: from the title
    bool* open = nullptr;  // with a title bar: a close button clears it
    bool title_bar = true;
    bool collapsible = true;
    std::array<bool, 2> resizable{true, true};
    std::array<bool, 2> scroll{false, false};
    ScrollBarVisibility scroll_bar_visibility = ScrollBarVisibility::VisibleWhenNeeded;
    bool drag_to_scroll = false;
    bool movable = true;
    bool interactable = true;
    bool enabled = true;
    bool constrain = true;
    std::optional<Rect> constrain_rect;  // absent: the screen; present: always constrained
    Pos2 default_pos{20.0f, 20.0f};
    std::optional<Pos2> current_pos;  // forced every frame (moving by the title bar is then off)
    std::optional<Vec2> default_size;
    Vec2 pivot_factor;  // which point of the window the position names
    // Placed by a point of the constraint rectangle plus an offset; then it does not move.
    std::optional<std::pair<Align2, Vec2>> anchor;
    Vec2 min_size{0.0f, 0.0f};
    Vec2 max_size{kInf, kInf};
    std::optional<Frame> frame;  // absent: the style's window frame
    bool default_open = true;    // expanded the first time
    bool fade_in = true;         // from transparent whenever it appears
    bool fade_out = true;        // once closed, drawn fading (not interactive) for the animation time
    // Run above the content in the content's width, outside its scrolling, clipped to the window: a title bar
    // its owner draws itself. The content starts below what it takes.
    std::function<void(Ui&)> header;

    struct Output {
        Response response;
        Rect rect;
        bool content_ran = false;
        bool collapsed = false;
    };
    // Absent when the window is closed (`open` points at false), also while it fades out.
    std::optional<Output> show(Context& ctx, const std::function<void(Ui&)>& content) const;
    Id window_id() const { return id.value_or(Id::from_str(title)); }

private:
    Output show_open(Context& ctx, const std::function<void(Ui&)>& content, float fade, bool closing) const;
};

// Cells in rows and columns, filled as a region: every allocation in it (a
// widget, a child region) is one cell, left to right; a row ends after
// `num_columns` cells or at Ui::end_row(). Columns are as wide as their widest cell
// of the previous pass (the first pass measures), rows as tall as their tallest
// cell; a cell's content is vertically centred in its row.
struct Grid {
    std::uint64_t id_salt = 0;
    std::optional<std::size_t> num_columns;  // absent: one row unless the content ends rows
    std::optional<Vec2> spacing;             // absent: the style's item spacing
    std::optional<float> min_col_width;      // absent: the interact width
    std::optional<float> min_row_height;     // absent: the interact height
    float max_cell_width = kInf;
    bool striped = false;       // rows with an odd index get the faint background
    std::size_t start_row = 0;  // the index of the first row

    Id id_in(const Ui& ui) const;
    InnerResponse<void> show(Ui& ui, const std::function<void(Ui&)>& content) const;
};

// ---------------------------------------------------------------- popups
//
// A popup is a framed area above the layer it belongs to, placed against an
// anchor. It is shown while its open rule says so and closes itself by clicks
// (its close behaviour), by Escape and by a close request from its content.

enum class PopupCloseBehavior : std::uint8_t { CloseOnClick = 0, CloseOnClickOutside = 1, IgnoreClicks = 2 };
enum class PopupKind : std::uint8_t { Popup = 0, Tooltip = 1, Menu = 2 };
enum class PopupAnchorKind : std::uint32_t { Rect = 0, Pointer = 1, PointerAtOpen = 2, Position = 3 };

struct PopupAnchor {
    PopupAnchorKind kind = PopupAnchorKind::Pointer;
    Rect rect;  // Rect: the anchor; Position: min is the position; otherwise unused

    static PopupAnchor at_rect(const Rect& r) { return {PopupAnchorKind::Rect, r}; }
    static PopupAnchor pointer() { return {PopupAnchorKind::Pointer, {}}; }
    static PopupAnchor pointer_at_open() { return {PopupAnchorKind::PointerAtOpen, {}}; }
    static PopupAnchor at_position(Pos2 p) { return {PopupAnchorKind::Position, Rect(p, p)}; }
};

// Puts the `child` point of a box on the `parent` point of a rectangle.
struct RectAlign {
    Align2 parent = Align2::left_bottom();
    Align2 child = Align2::left_top();

    static constexpr RectAlign bottom_start() { return {Align2::left_bottom(), Align2::left_top()}; }
    static constexpr RectAlign top_start() { return {Align2::left_top(), Align2::left_bottom()}; }
    static constexpr RectAlign right_start() { return {Align2::right_top(), Align2::left_top()}; }
    static constexpr RectAlign left_start() { return {Align2::left_top(), Align2::right_top()}; }
    // The box's rectangle; `gap` apart on each axis where the box lies beyond the
    // rectangle's side (parent side Max against child side Min, or the reverse).
    Rect align_rect(const Rect& parent_rect, Vec2 size, float gap) const;
    // Mirrored on the axes where the box lies beyond a side (below becomes above).
    RectAlign flip_x() const;
    RectAlign flip_y() const;
    constexpr bool operator==(const RectAlign&) const = default;
};

struct PopupOpen {
    enum class Rule : std::uint8_t { Always = 0, Closed = 1, Flag = 2, Remembered = 3 };
    Rule rule = Rule::Remembered;
    bool* flag = nullptr;  // Flag: read, and cleared when the popup closes itself; null: closed
    // Remembered: applied before the popup is shown.
    enum class Command : std::uint8_t { None, Toggle, Set };
    Command command = Command::None;
    bool value = false;  // for Set

    static PopupOpen always() { return {Rule::Always}; }
    static PopupOpen closed() { return {Rule::Closed}; }
    static PopupOpen by_flag(bool* f) { return {Rule::Flag, f}; }
    static PopupOpen remembered() { return {}; }
};

// The remembered open state (rule Remembered) under a popup's id.
bool is_popup_open(const Context& ctx, Id id);
void open_popup(Context& ctx, Id id);
void close_popup(Context& ctx, Id id);
void toggle_popup(Context& ctx, Id id);
// `layer` is `ancestor`, or a popup that belongs to it, at any depth.
bool popup_within(const Context& ctx, LayerId layer, LayerId ancestor);
// Some popup was shown in the previous pass or is shown in this one.
bool is_any_popup_open(const Context& ctx);

struct Popup {
    Id id;
    PopupAnchor anchor;
    RectAlign align = RectAlign::bottom_start();
    // Tried in turn when the popup does not fit on the screen with `align`;
    // absent: `align` flipped vertically, then horizontally, then both.
    std::optional<std::vector<RectAlign>> alternatives;
    float gap = 0.0f;
    std::optional<float> width;  // of the whole popup; absent: its content's
    PopupKind kind = PopupKind::Popup;
    PopupCloseBehavior close = PopupCloseBehavior::CloseOnClick;
    // A click on the anchor counts as a click outside the popup.
    bool anchor_click_is_outside = false;
    PopupOpen open;
    // The layer the popup belongs to: it is drawn above it, and a click in the
    // popup of a popup counts as inside its parent. Absent: the background.
    std::optional<LayerId> parent_layer;
    Layout layout = Layout::top_down(Align::Min);
    std::optional<Frame> frame;         // absent: the style's menu frame for menus, else its popup frame
    std::optional<UiKind> region_kind;  // absent: Menu for menus, Popup otherwise
    bool menu_look = false;             // buttons in the content look like menu entries
    bool selectable_labels = true;      // false: labels in the content cannot be selected

    struct Output {
        Response response;  // the popup's area
        Rect rect;
        bool closed = false;  // it closed itself this pass (after its content ran)
    };
    // The popup when it is open this pass (its content ran once).
    std::optional<Output> show(Context& ctx, const std::function<void(Ui&)>& content) const;
    LayerId layer_id() const;
};

// A popup under `anchor` (above it where there is no room below), at least as
// wide as `min_width`, with the remembered open state under `id`.
std::optional<Rect> popup_below(Context& ctx, Id id, const Rect& anchor, float min_width, PopupCloseBehavior close,
                                const std::function<void(Ui&)>& content);

struct ComboBox {
    RichText label;  // beside the box
    std::optional<std::uint64_t> id_salt;
    std::string selected_text;
    std::optional<float> width;             // absent: the style's combo width
    std::optional<float> height;            // popup height limit; absent: the style's combo height
    std::optional<TextWrapMode> wrap_mode;  // of the selected text; absent: truncated
    PopupCloseBehavior close = PopupCloseBehavior::CloseOnClick;

    struct Output {
        Response response;
        bool popup_open = false;
        bool content_ran = false;
    };
    Output show(Ui& ui, const std::function<void(Ui&)>& content) const;
    Id id_in(const Ui& ui) const;
};

// The space still free in a region, as a framed panel as large as its content.
struct CentralPanel {
    std::optional<Frame> frame;  // absent: Frame::central_panel
    InnerResponse<void> show(Ui& ui, const std::function<void(Ui&)>& content) const;
};

// A selectable label that sets `current` to `value` when clicked.
template <class T>
Response selectable_value(Ui& ui, T& current, T value, RichText text) {
    Response r = selectable_label(ui, current == value, std::move(text));
    if (r.clicked() && !(current == value)) {
        current = value;
        r.mark_changed();
    }
    return r;
}

// Tooltips: a small frame on the tooltip layer, 12 points below and right of the pointer.
void show_tooltip_at_pointer(Context& ctx, Id id, const std::function<void(Ui&)>& content);
// Shown while the widget is hovered (and enabled, or disabled for the second form) once the
// style's tooltip delay has passed; with "only when still" the pointer must rest that long.
// True when shown this pass.
bool hover_tooltip(const Response& r, const std::function<void(Ui&)>& content);
bool hover_tooltip_text(const Response& r, RichText text);
bool disabled_hover_tooltip_text(const Response& r, RichText text);

// Remembered state of a window (besides its area).
struct WindowState {
    bool collapsed = false;
    std::optional<Vec2> resize_start_size{};
    std::optional<Pos2> drag_start_pos{};
    std::optional<float> fading_out{};  // opacity while fading out after being closed
};

}  // namespace velko::gui

// Text edits take frames; see the end of widgets.hpp.
#include "gui/text_edit.hpp"
