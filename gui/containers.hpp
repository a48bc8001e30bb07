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
    std::optional<Rect> constrain_rect;  // absent: the screen
    Pos2 default_pos{20.0f, 20.0f};
    std::optional<Pos2> current_pos;  // forced every frame
    std::optional<Vec2> default_size;
    Vec2 pivot_factor;  // 0,0: position is the left-top corner
    // Placed by a corner (or edge, or centre) of the screen plus an offset; such an area does not move.
    std::optional<std::pair<Align2, Vec2>> anchor;
    Layout layout = Layout::top_down(Align::Min);
    Sense sense = Sense::click_and_drag();

    struct Output {
        Response response;  // the whole area
        Rect rect;
        bool sizing_pass = false;
    };
    Output show(Context& ctx, const std::function<void(Ui&)>& content) const;
};

enum class ScrollBarVisibility : std::uint8_t { AlwaysHidden = 0, VisibleWhenNeeded = 1, AlwaysVisible = 2 };

struct ScrollState {
    Vec2 offset;
    Vec2 content_size;
    Vec2 viewport_size;
    bool at_bottom = false;
    bool at_right = false;
    std::optional<Vec2> drag_start_offset;
};

struct ScrollArea {
    std::array<bool, 2> enabled{false, true};  // horizontal, vertical
    std::optional<std::uint64_t> id_salt;
    std::optional<float> offset_x, offset_y;  // scroll to these
    Vec2 max_size{kInf, kInf};
    Vec2 min_scrolled_size{64.0f, 64.0f};
    Vec2 wheel_scroll_multiplier{1.0f, 1.0f};
    std::array<bool, 2> auto_shrink{true, true};
    std::optional<Margin> content_margin;
    ScrollBarVisibility visibility = ScrollBarVisibility::VisibleWhenNeeded;
    bool scroll_by_bar = true;
    bool scroll_by_drag_content = false;
    bool scroll_by_wheel = true;
    bool stick_to_bottom = false;
    bool stick_to_right = false;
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
    // Only rows [first, end) that are visible are built; their automatic ids do not depend on scrolling.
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
    Pos2 default_pos{20.0f, 20.0f};
    std::optional<Pos2> current_pos;  // forced every frame (moving by the title bar is then off)
    std::optional<Vec2> default_size;
    Vec2 min_size{0.0f, 0.0f};
    Vec2 max_size{kInf, kInf};
    std::optional<Frame> frame;  // absent: the style's window frame
    bool default_open = true;    // expanded the first time

    struct Output {
        Response response;
        Rect rect;
        bool content_ran = false;
        bool collapsed = false;
    };
    // Absent when the window is closed (`open` points at false).
    std::optional<Output> show(Context& ctx, const std::function<void(Ui&)>& content) const;
    Id window_id() const { return id.value_or(Id::from_str(title)); }
};

// Cells in rows and columns. Columns are as wide as their widest cell of the
// previous pass (the first pass measures), rows as tall as their tallest cell.
struct Grid {
    std::uint64_t id_salt = 0;
    std::optional<std::size_t> num_columns;  // a row ends by itself after this many cells
    std::optional<Vec2> spacing;             // absent: the style's item spacing
    std::optional<float> min_col_width;      // absent: the interact width
    std::optional<float> min_row_height;     // absent: the interact height
    float max_cell_width = kInf;
    bool striped = false;
    std::size_t start_row = 0;  // stripes count from here

    class Rows {
    public:
        // One cell; its content goes left to right, vertically centred.
        Response cell(const std::function<void(Ui&)>& content);
        void end_row();

    private:
        friend struct Grid;
        Rows(Ui& ui, const Grid& g, Pos2 origin);
        float col_x(std::size_t col) const;
        float row_h(std::size_t row) const;
        Ui& ui_;
        const Grid& g_;
        Pos2 origin_;
        Vec2 spacing_;
        float min_w_, min_h_;
        std::vector<float> prev_w_, prev_h_, cur_w_, cur_h_;
        std::size_t col_ = 0, row_ = 0;
        float y_ = 0.0f;
        Rect used_;
    };
    InnerResponse<void> show(Ui& ui, const std::function<void(Rows&)>& rows) const;
};

// Popups: an open flag per id; the content goes in a popup frame on the
// foreground layer below (or above, near the screen's bottom) an anchor rectangle.
enum class PopupCloseBehavior : std::uint8_t { CloseOnClick = 0, CloseOnClickOutside = 1, IgnoreClicks = 2 };
bool is_popup_open(const Context& ctx, Id id);
void open_popup(Context& ctx, Id id);
void close_popup(Context& ctx, Id id);
void toggle_popup(Context& ctx, Id id);
// Draws the popup when open; closes it by the behaviour's clicks (not the click
// that opened it) or Escape. The popup's rectangle when shown.
std::optional<Rect> popup_below(Context& ctx, Id id, const Rect& anchor, float min_width, PopupCloseBehavior close,
                                const std::function<void(Ui&)>& content);

struct ComboBox {
    RichText label;  // beside the box
    std::optional<std::uint64_t> id_salt;
    std::string selected_text;
    std::optional<float> width;   // absent: the style's combo width
    std::optional<float> height;  // popup height limit; absent: the style's combo height
    PopupCloseBehavior close = PopupCloseBehavior::CloseOnClick;

    struct Output {
        Response response;
        bool popup_open = false;
    };
    Output show(Ui& ui, const std::function<void(Ui&)>& content) const;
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
};

}  // namespace velko::gui
