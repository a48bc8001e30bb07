// Gallery sheets of menus, a context menu, panels and a modal dialog.
#include <string>

#include "gui/menus.hpp"
#include "gui/testing/sheet_passes.hpp"
#include "gui/widgets.hpp"

namespace velko::gui::testing {
namespace {

// ---- menus: a menu open with its submenu

constexpr Vec2 kMenusSize{520, 260};

// Screen rects that one run records and a later run aims the pointer at. The one for Recent keeps
// its initial value until a pass has built the File menu.
struct MenuPlaces {
    Rect file, recent;
};

// All three runs of menus_sheet build this same scene, which is what makes a place measured in one
// run valid in the next. The rects are written again in each pass, so after a run they hold those
// of its last pass that built the entry.
void menus_scene(Context& c, MenuPlaces& at) {
    root_ui(c, [&](Ui& root) {
        Ui a = column(root, 8, 240);
        a.horizontal([&](Ui& bar) {
            at.file = menu_button(bar, "File", [&](Ui& m) {
                          button(m, "Open");
                          // This entry is built only while File is open, and its own entries only
                          // while the submenu is open. A run without a click therefore cannot tell
                          // where it lies.
                          at.recent = menu_button(m, "Recent", [&](Ui& s) {
                                          button(s, "notes.txt");
                                          button(s, "route.cfg");
                                      }).response.rect;
                          button(m, "Quit");
                      }).response.rect;
            menu_button(bar, "Edit", [&](Ui& m) { button(m, "Undo"); });
        });
    });
}

// The sheet takes three runs, because each place can be found only after the step before it: the
// first finds File, the second clicks it and finds Recent, and the third repeats the click, rests
// on Recent and draws the picture.
void menus_sheet(Fonts& fonts, Frame& f) {
    MenuPlaces at;
    const Rect screen = Rect::from_min_size({0, 0}, kMenusSize);
    Frame measure;
    run_gui(fonts, measure, screen, Theme::Dark, {{}, {}}, [&](Context& c) { menus_scene(c, at); });
    const Pos2 file = at.file.center();
    // Click File, then rest on Recent (where it is once the menu is open).
    std::vector<std::vector<Event>> passes = {
        {},
        {Event::pointer_moved(file)},
        {Event::pointer_button(file, PointerButton::Primary, true)},
        {Event::pointer_button(file, PointerButton::Primary, false)},
        {},
    };
    // Only the first five passes exist at this point, so this run ends with File open and the
    // submenu still closed.
    MenuPlaces open_at;
    Frame probe;
    run_gui(fonts, probe, screen, Theme::Dark, passes, [&](Context& c) { menus_scene(c, open_at); });
    const Pos2 recent = open_at.recent.center();
    // The pointer stays on the same spot for two passes and an idle one follows, so a submenu
    // opened by resting on the entry is laid out before the picture is taken.
    passes.push_back({Event::pointer_moved(recent)});
    passes.push_back({Event::pointer_moved(recent)});
    passes.push_back({});
    // The fonts' atlas grew during the measuring runs: the sheet needs those changes too.
    f.textures_delta.append(std::move(measure.textures_delta));
    // The changes are appended in the order of the runs, and ahead of those of the final run,
    // because a later change to the atlas builds on the earlier ones.
    f.textures_delta.append(std::move(probe.textures_delta));
    run_gui(fonts, f, screen, Theme::Dark, passes, [&](Context& c) { menus_scene(c, at); });
}

// ---- context menu: open at a secondary click on a list entry

constexpr Vec2 kContextMenuSize{300, 170};

// The rect of the "Cave mining" entry is handed back through target, for the second run to click
// on.
void context_menu_scene(Context& c, Rect& target) {
    root_ui(c, [&](Ui& root) {
        Ui a = column(root, 8, 180);
        label(a, "Saved loadouts");
        for (const char* name : {"Forest hunt", "Cave mining", "Lake fishing"}) {
            const Response r = selectable_label(a, false, name);
            // The conversion makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (std::string(name) == "Cave mining") target = r.rect;
            // Each entry ties a menu to its own response, so only the entry that is clicked opens
            // one.
            context_menu(r, [](Ui& m) {
                button(m, "Rename");
                button(m, "Duplicate");
                separator(m);
                button(m, "Delete");
            });
        }
    });
}

// One measuring run is enough here, since the entry is visible without any click. The press and
// the release of the secondary button come in passes of their own after the pointer has arrived,
// and two idle passes let the menu settle.
void context_menu_sheet(Fonts& fonts, Frame& f) {
    Rect target;
    const Rect screen = Rect::from_min_size({0, 0}, kContextMenuSize);
    Frame measure;
    run_gui(fonts, measure, screen, Theme::Dark, {{}, {}}, [&](Context& c) { context_menu_scene(c, target); });
    const Pos2 at = target.center();
    const std::vector<std::vector<Event>> passes = {
        {},
        {Event::pointer_moved(at)},
        {Event::pointer_button(at, PointerButton::Secondary, true)},
        {Event::pointer_button(at, PointerButton::Secondary, false)},
        {},
        {},
    };
    f.textures_delta.append(std::move(measure.textures_delta));
    run_gui(fonts, f, screen, Theme::Dark, passes, [&](Context& c) { context_menu_scene(c, target); });
}

// ---- panels on all four sides around a central panel

constexpr Vec2 kPanelsSize{480, 300};

// The order of the panels is the layout: each takes its strip from what is left of the root Ui.
// Top and bottom come first and span the full width of 480, left and right share the height
// between them, and the central panel must come last because it fills the rest.
void panels_sheet(Fonts& fonts, Frame& f) {
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kPanelsSize), Theme::Dark, {{}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            Panel top;
            top.id = Id::from_str("top");
            top.side = PanelSide::Top;
            top.show_inside(root, [](Ui& ui) {
                Sides sd;
                sd.show(
                    ui, [](Ui& l) { label(l, "top panel, two-sided row"); }, [](Ui& r) { button(r, "right end"); });
            });
            Panel bottom;
            bottom.id = Id::from_str("bottom");
            bottom.side = PanelSide::Bottom;
            bottom.default_size = 40;
            bottom.show_inside(root, [](Ui& ui) { label(ui, "bottom panel, 40 high"); });
            Panel left;
            left.id = Id::from_str("left");
            left.default_size = 130;
            left.show_inside(root, [](Ui& ui) {
                label(ui, "left panel, 130 wide");
                button(ui, "a button");
            });
            // No default_size is set here. The maximum of 120 cuts the width down, as the label
            // says, and the minimum of 100 would only matter for a narrower panel.
            Panel right;
            right.id = Id::from_str("right");
            right.side = PanelSide::Right;
            right.min_size = 100;
            right.max_size = 120;
            right.show_separator_line = false;
            right.show_inside(root, [](Ui& ui) { label(ui, "right: 200 clamped to 120, no line"); });
            CentralPanel{}.show(root, [](Ui& ui) { label(ui, "the rest: central panel"); });
        });
    });
}

// ---- a modal dialog over a window

constexpr Vec2 kModalSize{420, 260};

// The root Ui and the window are shown before the modal, to have something on the sheet for its
// backdrop to cover.
void modal_sheet(Fonts& fonts, Frame& f) {
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kModalSize), Theme::Dark, {{}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            label(root, "behind the backdrop");
            button(root, "cannot be clicked");
        });
        Window w;
        w.title = "A window";
        w.default_pos = {20, 60};
        w.show(c, [](Ui& ui) { label(ui, "also behind"); });
        Modal m;
        m.area.id = Id::from_str("confirm");
        // The centre of the dialog is tied to the centre of the screen with no offset, which is
        // {210, 130} on this sheet, whatever size the content has.
        m.area.anchor = {{Align2::center_center(), Vec2::zero()}};
        m.show(c, [](Ui& ui) {
            heading(ui, "Delete the profile?");
            ui.horizontal([](Ui& row) {
                button(row, "Delete");
                button(row, "Keep");
            });
        });
    });
}

}  // namespace

// The sizes have to match the screens that the functions lay out on. For the two menu sheets that
// goes for the measuring runs as well, which use the same rect as the final one.
std::vector<Sheet> menu_sheets() {
    return {
        {"menus", kMenusSize, 1.0f, menus_sheet},
        {"context_menu", kContextMenuSize, 1.0f, context_menu_sheet},
        {"panels", kPanelsSize, 1.0f, panels_sheet},
        {"modal", kModalSize, 1.0f, modal_sheet},
    };
}

}  // namespace velko::gui::testing
