// Gallery sheets of the containers, one per family.
#include <string>

#include "gui/containers.hpp"
#include "gui/testing/sheet_passes.hpp"
#include "gui/widgets.hpp"

namespace velko::gui::testing {
namespace {

constexpr Color32 kGuide = Color32::from_rgb(255, 64, 160);  // an anchor or bound the container is placed by

// The stroke lies outside the rect, so the outline does not cover the edge that it marks.
void guide(Ui& ui, const Rect& r) { ui.add_shape(Shape::rect_stroke(r, {}, {1.0f, kGuide}, StrokeKind::Outside)); }

// A cross reaching 5 to each side of the point: for {360, 200} it runs from 355 to 365 across and
// from 195 to 205 down.
void mark(Ui& ui, Pos2 p) {
    ui.add_shape(Shape::line_segment(p - Vec2(5, 0), p + Vec2(5, 0), {1.0f, kGuide}));
    ui.add_shape(Shape::line_segment(p - Vec2(0, 5), p + Vec2(0, 5), {1.0f, kGuide}));
}

// A layer above the background for guides drawn over areas.
void guides_on_top(Context& c, const std::function<void(Ui&)>& draw) {
    // Both rects are the whole screen, so a guide may be drawn anywhere on the sheet in screen
    // coordinates. The id is fixed, and each sheet that draws guides this way calls the function
    // once per pass.
    Ui top(c, LayerId::debug(), Id::from_str("guides"), c.screen_rect(), c.screen_rect());
    draw(top);
}

// ---- frames, areas, the central panel

constexpr Vec2 kFramesSize{480, 300};

// The callback builds the whole sheet anew in each pass, and each inner list holds the events of
// one pass. Three empty lists mean that nothing is clicked and the layout can settle. Frame is the
// output of the sheet here, so the framed container has to be spelled gui::Frame.
void frames_sheet(Fonts& fonts, Frame& f) {
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kFramesSize), Theme::Dark, {{}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            Ui a = column(root, 8, 240);
            heading(a, "Frames");
            gui::Frame::group(a.style()).show(a, [&](Ui& in) { label(in, "group: inner margin 6"); });
            // The four inner margins all differ and only two corners are rounded, so a side or
            // corner taken for another shows in the picture.
            gui::Frame fancy;
            fancy.inner_margin = {12, 4, 8, 2};
            fancy.outer_margin = Margin::same(6);
            fancy.corner_radius = {10, 0, 0, 10};
            fancy.fill = Color32::from_rgb(40, 70, 120);
            fancy.stroke = {2.0f, Color32::from_rgb(230, 140, 40)};
            fancy.shadow = {Color32(0, 0, 0, 160), 4, 4, 8, 0};
            fancy.show(a, [&](Ui& in) { label(in, "margins 12/4/8/2, outer 6, shadow"); });
            gui::Frame::none().show(a, [&](Ui& in) { label(in, "an all-zero frame adds nothing"); });
            a.add_space(6);
            label(a, "central panels (default frame) on a darker ground:");
            // Only a fill and a margin of 4 are added to the empty frame. The darker ground makes
            // the edges of the central panels inside it visible.
            gui::Frame ground = gui::Frame::none();
            ground.fill = a.visuals().extreme_bg_color;
            ground.inner_margin = Margin::same(4);
            ground.show(a, [&](Ui& in) {
                // Both panels go into the same Ui, so the second is placed after the first instead
                // of over it.
                CentralPanel{}.show(in, [&](Ui& p) { label(p, "first central panel"); });
                CentralPanel{}.show(in, [&](Ui& p) { label(p, "second, after the first"); });
            });
        });
        // Areas are shown on the context and not in the root Ui, so they take no room in the
        // column. This one starts at x 260, just right of the column, which spans 8 to 248.
        Area area;
        area.id = Id::from_str("area");
        area.default_pos = {260, 30};
        area.show(c, [&](Ui& u) {
            gui::Frame::popup(u.style()).show(u, [&](Ui& in) {
                label(in, "An area, framed");
                button(in, "on its own layer");
            });
        });
        // The pivot says which point of the area sits at default_pos. Factors of 0.5 mean the
        // centre, so an area 100 wide would span 310 to 410 around x 360. The mark drawn further
        // down repeats these coordinates and has to be changed with them.
        Area pivoted;
        pivoted.id = Id::from_str("pivoted area");
        pivoted.default_pos = {360, 200};
        pivoted.pivot_factor = {0.5f, 0.5f};
        pivoted.show(
            c, [&](Ui& u) { gui::Frame::popup(u.style()).show(u, [&](Ui& in) { label(in, "centred on the mark"); }); });
        guides_on_top(c, [&](Ui& g) { mark(g, {360, 200}); });
    });
}

// ---- collapsing headers

constexpr Vec2 kCollapsingSize{300, 260};

// No events are sent, so whether a header is open follows from its options alone. Designated
// initializers must keep the order in which the fields are declared, or the code does not compile;
// a new option has to be slotted in accordingly.
void collapsing_sheet(Fonts& fonts, Frame& f) {
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kCollapsingSize), Theme::Dark, {{}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            Ui a = column(root, 8, 280);
            CollapsingHeader open_h{.text = "Open, indented", .default_open = true};
            open_h.show(a, [&](Ui& body) {
                label(body, "Body of the header");
                button(body, "A button in the body");
            });
            // Neither open nor default_open is set, so this header shows the default state:
            // closed, with the body text hidden.
            CollapsingHeader closed_h{.text = "Closed"};
            closed_h.show(a, [&](Ui& body) { label(body, "hidden"); });
            CollapsingHeader bg{.text = "With a background", .default_open = true, .show_background = true};
            bg.show(a, [&](Ui& body) { label(body, "under a framed header"); });
            CollapsingHeader flat{.text = "Body not indented", .default_open = true, .indent_body = false};
            flat.show(a, [&](Ui& body) { label(body, "flush with the header"); });
            // The two options disagree here and open wins: the header is drawn closed in spite of
            // default_open.
            CollapsingHeader forced{.text = "Forced closed", .open = false, .default_open = true};
            forced.show(a, [&](Ui& body) { label(body, "never shown"); });
        });
    });
}

// ---- popups

constexpr Vec2 kPopupsSize{560, 420};

// The selected index lives outside the callback, because the callback runs once per pass and the
// combo box has to find the same value again. The third pass moves to the combo box, presses and
// releases to open it; two idle passes follow, so the list is laid out by the last one.
void popups_sheet(Fonts& fonts, Frame& f) {
    int choice = 1;
    // A screen position that must fall on the combo box. It depends on the column at x 8 and on
    // the 360 of space added above the box, so a change to that layout has to be carried over
    // here.
    const Pos2 combo{70, 380};
    const std::vector<std::vector<Event>> passes = {
        {},
        {},
        {Event::pointer_moved(combo), Event::pointer_button(combo, PointerButton::Primary, true),
         Event::pointer_button(combo, PointerButton::Primary, false)},
        {},
        {}};
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kPopupsSize), Theme::Dark, passes, [&](Context& c) {
        // The text is both the label and the source of the popup's id, so no two entries may share
        // it.
        struct Placed {
            const char* text;
            Rect anchor;
            RectAlign align;
        };
        // Two entries worked through with the gap of 4: "below, start" has its anchor at y 40 to
        // 64, so the popup begins at 68. "below, end" joins the right bottom of the anchor to the
        // right top of the popup, which puts its right edge at x 420 and its top at 130 + 24 + 4 =
        // 158. The last anchor ends at y 404 on a sheet 420 high, which leaves 12 after the gap,
        // too little for a framed line of text.
        const Placed placed[] = {
            {"below, start", Rect::from_min_size({20, 40}, {90, 24}), RectAlign::bottom_start()},
            {"above, start", Rect::from_min_size({20, 170}, {90, 24}), RectAlign::top_start()},
            {"right, start", Rect::from_min_size({190, 40}, {70, 24}), RectAlign::right_start()},
            {"left, start", Rect::from_min_size({480, 40}, {60, 24}), RectAlign::left_start()},
            {"below, end", Rect::from_min_size({300, 130}, {120, 24}), {Align2::right_bottom(), Align2::right_top()}},
            {"centred", Rect::from_min_size({190, 230}, {120, 60}), {Align2::center_center(), Align2::center_center()}},
            // No room below: it flips above the anchor.
            {"flips above", Rect::from_min_size({380, 380}, {100, 24}), RectAlign::bottom_start()},
        };
        root_ui(c, [&](Ui& root) {
            label(root, "popups against their anchors (outlined), gap 4");
            // The outlines are drawn in the root Ui, so the popups lie over them and not under
            // them.
            for (const Placed& p : placed) guide(root, p.anchor);
            Ui a = column(root, 8, 200);
            a.add_space(360);
            ComboBox cb;
            cb.label = "combo box (open)";
            const char* items[] = {"First", "Second", "Third"};
            // This text is read before the list is built, so a choice made in the list shows on
            // the closed part of the box from the next pass on.
            cb.selected_text = items[choice];
            cb.show(a, [&](Ui& u) {
                for (int i = 0; i < 3; ++i) selectable_value(u, choice, i, items[i]);
            });
        });
        for (const Placed& p : placed) {
            Popup pop;
            pop.id = Id::from_str(p.text);
            pop.anchor = PopupAnchor::at_rect(p.anchor);
            pop.align = p.align;
            pop.gap = 4.0f;
            // These popups need no click to appear, and the click on the combo box in the third
            // pass leaves them open.
            pop.open = PopupOpen::always();
            pop.show(c, [&](Ui& u) { label(u, p.text); });
        }
        // This one hangs from a point instead of a rect. The mark drawn after it repeats the
        // coordinates, to show how the menu lies relative to that point.
        Popup menu;
        menu.id = Id::from_str("menu kind");
        menu.anchor = PopupAnchor::at_position({380, 210});
        menu.kind = PopupKind::Menu;
        menu.menu_look = true;
        menu.open = PopupOpen::always();
        menu.show(c, [&](Ui& u) {
            label(u, "a menu at a position");
            button(u, "entry");
            button(u, "another entry");
        });
        guides_on_top(c, [&](Ui& g) { mark(g, {380, 210}); });
    });
}

// ---- windows

constexpr Vec2 kWindowsSize{640, 480};

// The theme is a parameter so that the dark and the light sheet share one layout. The open flag is
// declared outside the callback because the first window keeps its state there from pass to pass;
// a local inside the callback would be reset to true each time.
void windows_sheet(Fonts& fonts, Frame& f, Theme theme) {
    bool open = true;
    const Rect bounds = Rect::from_min_size({330, 300}, {290, 160});
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kWindowsSize), theme, {{}, {}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui&) {});
        Window w;
        w.title = "Window";
        w.open = &open;
        w.default_pos = {20, 20};
        w.default_size = Vec2{220, 110};
        w.show(c, [&](Ui& u) {
            label(u, "Title bar with collapse and close buttons; resizable.");
            button(u, "Button");
        });

        // The default only sets the state in which the window starts: the title bar is drawn and
        // the body stays hidden. No event is sent that could open it.
        Window collapsed;
        collapsed.title = "Collapsed window";
        collapsed.default_pos = {20, 200};
        collapsed.default_open = false;
        collapsed.show(c, [&](Ui& u) { label(u, "hidden"); });

        // The scroll flags are per axis, and only the vertical one is on. Ten rows are more than
        // the requested height of 100 can show, so the window has something to scroll.
        Window scrolled;
        scrolled.title = "Scrolling window";
        scrolled.default_pos = {20, 260};
        scrolled.default_size = Vec2{180, 100};
        scrolled.scroll = {false, true};
        scrolled.show(c, [&](Ui& u) {
            for (int i = 0; i < 10; ++i) label(u, "Window row " + std::to_string(i));
        });

        // The anchor decides the place, so no default_pos is given. It ties the right top corner
        // of the window to that of the screen and then adds the offset: on a sheet 640 wide the
        // right edge comes to 630 and the top edge to 10.
        Window anchored;
        anchored.title = "Anchored";
        anchored.anchor = std::pair{Align2::right_top(), Vec2(-10, 10)};
        anchored.show(c, [&](Ui& u) { label(u, "right-top, offset -10, 10"); });

        // The centre of the window, and not its left top corner, sits at default_pos, whatever
        // size the text gives it.
        Window pivoted;
        pivoted.title = "Pivoted";
        pivoted.default_pos = {420, 170};
        pivoted.pivot_factor = {0.5f, 0.5f};
        pivoted.show(c, [&](Ui& u) { label(u, "centred on the mark"); });

        // Asked for beyond its bounds: kept inside them.
        Window bound;
        // The bounds run from 330 to 620 across and from 300 to 460 down. From {560, 430} only 60
        // by 30 is left inside them, less than a titled window with this text needs, so it has to
        // move left and up.
        bound.title = "Constrained";
        bound.default_pos = {560, 430};
        bound.constrain_rect = bounds;
        bound.show(c, [&](Ui& u) { label(u, "inside the outline"); });

        // A plain framed window without the library's title bar.
        Window bare;
        bare.title = "bare";
        bare.title_bar = false;
        bare.resizable = {false, false};
        bare.default_pos = {280, 90};
        bare.show(c, [&](Ui& u) { label(u, "no title bar"); });

        // The mark has to be on the layer above the windows, since the pivoted window would cover
        // it. The outline uses the same rect as the constraint, so the two cannot drift apart.
        guides_on_top(c, [&](Ui& g) {
            mark(g, {420, 170});
            guide(g, bounds);
        });
    });
}

// ---- grids

constexpr Vec2 kGridsSize{520, 250};

// Cells are filled in the order in which the widgets are added, and a grid with a column count
// starts a new row by itself. The salts 0, 1, 3 and 4 all differ, so no two grids of the sheet are
// taken for one another.
void grids_sheet(Fonts& fonts, Frame& f) {
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kGridsSize), Theme::Dark, {{}, {}, {}}, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            const char* names[] = {"Name", "Speed", "Mode", "Colour", "Size"};
            const char* values[] = {"grid cell", "3.5 m/s", "automatic", "teal", "large"};
            for (int k = 0; k < 2; ++k) {
                // The columns start at x 8 and 178. The second one ends at 338, clear of the third
                // column at 350.
                Ui a = column(root, 8.0f + 170.0f * float(k), 160);
                label(a, k == 0 ? "striped, first row 0" : "striped, first row 1");
                Grid g;
                g.id_salt = std::uint64_t(k);
                g.num_columns = 2;
                g.striped = true;
                // Starting the count at 1 shifts the stripes by one row: a row that is shaded in
                // the first grid is plain in the second.
                g.start_row = std::size_t(k);
                g.show(a, [&](Ui& cells) {
                    // Ten labels in two columns make five rows. Names and values must be added in
                    // pairs, or the cells after a missing one move over by a column.
                    for (int i = 0; i < 5; ++i) {
                        label(cells, names[i]);
                        label(cells, values[i]);
                    }
                });
            }
            Ui b = column(root, 350, 160);
            label(b, "three columns, widgets");
            Grid g3;
            g3.id_salt = 3;
            g3.num_columns = 3;
            g3.show(b, [&](Ui& cells) {
                // The lengths are 1, 2, 3, 1, 2, 3, so six buttons fill two rows and each column
                // gets its own width. The checkbox, the label and the nested row then make up the
                // third row.
                for (int i = 0; i < 6; ++i) button(cells, std::string(std::size_t(1 + i % 3), 'W'));
                // The flag is made anew in each pass, so the box is drawn ticked every time and a
                // click would not last.
                bool on = true;
                checkbox(cells, on, "check");
                label(cells, "tall");
                // The nested row counts as one cell of the grid, however many widgets it holds.
                cells.horizontal([&](Ui& r) {
                    label(r, "a");
                    label(r, "row");
                });
            });
            b.add_space(10);
            label(b, "one row (no column count)");
            Grid g1;
            g1.id_salt = 4;
            // Nothing in the callback ends the row and no column count does it either, so the four
            // buttons stay side by side.
            g1.show(b, [&](Ui& cells) {
                for (int i = 0; i < 4; ++i) button(cells, std::to_string(i));
            });
        });
    });
}

// ---- scroll areas

constexpr Vec2 kScrollSize{520, 260};

// The salts keep the scroll areas apart: the first has the default, the others 2 and 3. Each area
// turns off floating bars in a scope of its own, so the setting is made three times.
void scroll_sheet(Fonts& fonts, Frame& f) {
    // A wheel turn over the rows area in the third pass.
    const Pos2 rows_at{300, 120};
    // The point {300, 120} lies in the right column, which spans x 250 to 510, so the areas on the
    // left do not take the turn. The negative y moves the view down the list, and two idle passes
    // follow so that the new range of rows is built and drawn.
    const std::vector<std::vector<Event>> passes = {
        {}, {}, {Event::pointer_moved(rows_at), Event::mouse_wheel(MouseWheelUnit::Point, {0, -170})}, {}, {}};
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kScrollSize), Theme::Dark, passes, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            Ui a = column(root, 8, 220);
            label(a, "solid bar, content margin absent");
            a.scope([&](Ui& s) {
                ScrollStyle& ss = s.spacing_mut().scroll;
                ss.floating = false;
                ScrollArea sa;
                // The width has no limit of its own and the height stops at 90, which is less than
                // twelve rows need, so a bar appears.
                sa.max_size = {kInf, 90};
                sa.show(s, [&](Ui& in) {
                    for (int i = 0; i < 12; ++i) label(in, "Scrolled row " + std::to_string(i));
                });
            });
            a.add_space(8);
            label(a, "stuck to the bottom");
            a.scope([&](Ui& s) {
                ScrollStyle& ss = s.spacing_mut().scroll;
                ss.floating = false;
                ScrollArea sa;
                sa.id_salt = 2;
                sa.max_size = {kInf, 90};
                sa.stick_to_bottom = true;
                sa.show(s, [&](Ui& in) {
                    for (int i = 0; i < 20; ++i) label(in, "Log line " + std::to_string(i));
                });
            });

            Ui b = column(root, 250, 260);
            label(b, "1000 rows, only the visible ones built");
            b.scope([&](Ui& s) {
                ScrollStyle& ss = s.spacing_mut().scroll;
                ss.floating = false;
                ScrollArea sa;
                sa.id_salt = 3;
                sa.max_size = {kInf, 200};
                // Without shrinking, the area keeps its size on both axes even when its content
                // would need less.
                sa.auto_shrink = {false, false};
                // The callback gets the half-open range of rows in view and builds just those. The
                // height of 18 has to be known beforehand, since it turns a scroll offset into row
                // numbers without laying out the rows. A view 200 high holds about a dozen rows of
                // the thousand, and each row prints the range, so the picture shows how many were
                // built.
                sa.show_rows(s, 18.0f, 1000, [&](Ui& rows, std::size_t first, std::size_t end) {
                    for (std::size_t i = first; i < end; ++i)
                        label(rows, "row " + std::to_string(i) + " (built " + std::to_string(first) + ".." +
                                        std::to_string(end) + ")");
                });
            });
        });
    });
}

}  // namespace

// Each entry joins a name and a size to the function that draws the sheet. The size must be the
// same constant that the function gives to run_gui. Since windows_sheet also takes a theme, two
// lambdas without captures fix it and give the two-argument form of the other entries.
std::vector<Sheet> container_sheets() {
    return {
        {"frames", kFramesSize, 1.0f, frames_sheet},
        {"collapsing", kCollapsingSize, 1.0f, collapsing_sheet},
        {"popups", kPopupsSize, 1.0f, popups_sheet},
        {"windows_dark", kWindowsSize, 1.0f, [](Fonts& fo, Frame& f) { windows_sheet(fo, f, Theme::Dark); }},
        {"windows_light", kWindowsSize, 1.0f, [](Fonts& fo, Frame& f) { windows_sheet(fo, f, Theme::Light); }},
        {"grids", kGridsSize, 1.0f, grids_sheet},
        {"scroll_areas", kScrollSize, 1.0f, scroll_sheet},
    };
}

}  // namespace velko::gui::testing
