// Menus (menu buttons, submenus, context menus), more tooltip queries,
// highlighting, modal dialogs, side and top/bottom panels and two-sided rows.
#pragma once

#include <functional>
#include <optional>

#include "gui/containers.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- menus
//
// A menu is a popup of kind Menu. It closes on Escape, on a click outside it
// and its submenus, and when an entry in it or in a submenu is clicked (a
// submenu entry itself keeps it open). A submenu opens beside its entry while
// the entry is hovered or clicked; it stays open while the pointer moves
// towards it, even across other entries.

// The region is part of a menu (a menu popup or a region inside one).
bool is_in_menu(const Ui& ui);

struct MenuButtonOutput {
    Response response;         // the button or the submenu entry
    bool content_ran = false;  // the menu was open and its content built
};

// A button that opens a menu under it; inside a menu, a submenu entry.
MenuButtonOutput menu_button(Ui& ui, RichText text, const std::function<void(Ui&)>& content);
// A menu entry with an arrow whose menu opens beside it.
MenuButtonOutput submenu_button(Ui& ui, RichText text, const std::function<void(Ui&)>& content);

// A menu at the pointer that a secondary click on the widget opens. The menu's
// response while it is open.
std::optional<Response> context_menu(const Response& r, const std::function<void(Ui&)>& content);
bool is_context_menu_open(const Response& r);

// ---------------------------------------------------------------- tooltips

// The widget's tooltip was shown in this pass or the previous one.
bool is_tooltip_open(const Response& r);
// The widget's tooltip now, under the widget.
void show_tooltip_for(const Response& r, const std::function<void(Ui&)>& content);
void show_tooltip_text_for(const Response& r, RichText text);
// As hover_tooltip, for a disabled widget.
bool disabled_hover_tooltip(const Response& r, const std::function<void(Ui&)>& content);

// ---------------------------------------------------------------- highlight

// Marks the widget highlighted for this pass; the mark is seen until the end of the next one.
void highlight(Response& r);
bool is_highlighted(const Context& ctx, Id id);

// ---------------------------------------------------------------- modal dialogs
//
// A modal is an area above a backdrop that covers the screen: the backdrop
// takes the pointer, so nothing behind it can be hovered or clicked.

struct Modal {
    Area area;
    std::optional<Frame> frame;  // of the content; absent: the style's popup frame
    Color32 backdrop_color = Color32::from_rgba_premultiplied(0, 0, 0, 100);

    struct Output {
        Response response;  // the modal's area
        Response backdrop;  // clicks and drags outside the content
        bool top_most = false;
        bool any_popup_open = false;  // before the modal was shown
    };
    Output show(Context& ctx, const std::function<void(Ui&)>& content) const;
};

// The layer of the modal shown last (in this pass, or else the previous one).
std::optional<LayerId> top_modal_layer(const Context& ctx);

// ---------------------------------------------------------------- panels

enum class PanelSide : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// A strip along one edge of a region's free space; its size is remembered under
// its id and can be dragged at its inner edge.
struct Panel {
    Id id;
    PanelSide side = PanelSide::Left;
    std::optional<Frame> frame;  // absent: Frame::central_panel
    // Width of a left or right panel, height of a top or bottom one. Absent: 200
    // (clamped into the range) for left and right, the interact height for top and bottom.
    std::optional<float> default_size;
    float min_size = 0.0f, max_size = kInf;
    std::optional<float> exact_size;  // forced, not remembered
    bool resizable = true;
    bool show_separator_line = true;

    bool is_horizontal_edge() const { return side == PanelSide::Top || side == PanelSide::Bottom; }
    // The remembered size, else the default.
    float size_in(const Ui& ui) const;
    InnerResponse<void> show_inside(Ui& ui, const std::function<void(Ui&)>& content) const;
    // Slides open and shut over the style's animation time; the content runs only when fully open.
    std::optional<InnerResponse<void>> show_animated_inside(Ui& ui, bool expanded,
                                                            const std::function<void(Ui&)>& content) const;
    // Between a collapsed and an expanded panel; the content gets the expansion, 0 to 1.
    static InnerResponse<void> show_animated_between_inside(Ui& ui, bool expanded, const Panel& collapsed,
                                                            const Panel& expanded_panel,
                                                            const std::function<void(Ui&, float)>& content);
};

// ---------------------------------------------------------------- two-sided rows

// One row: the left content from the left edge, the right content from the right edge.
struct Sides {
    enum class Giving : std::uint8_t { Neither = 0, Left = 1, Right = 2 };
    std::optional<float> height;  // absent: the interact height
    std::optional<float> gap;     // absent: the horizontal item spacing
    Giving giving = Giving::Neither;
    std::optional<TextWrapMode> wrap_mode;  // of the giving side

    // The rectangle both sides used.
    Rect show(Ui& ui, const std::function<void(Ui&)>& left, const std::function<void(Ui&)>& right) const;
};

}  // namespace velko::gui
