/*
 * Runs menus, context menus, tooltips, highlights, modals, panels and two-sided rows through
 * scripted passes and checks what they report. A test owns a `Script`, whose context carries state
 * from pass to pass, and a scene callback that rebuilds the interface in each pass. The scene
 * copies responses and flags into variables it captures, and the test reads them between passes to
 * check the result or to aim the next input. A layout pass therefore has to come before a click,
 * because the target's rectangle is known only after it has been built once. Table-driven tests
 * create a new `Script` per case, so an open menu or a dragged size can't leak into the next one.
 */
#include <gtest/gtest.h>

#include "gui/menus.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

using Scene = std::function<void(Ui&)>;

// Move, press and release go in separate passes, so the widget under `p` is seen hovered, then
// held, then clicked. The closing pass without input rebuilds the scene once more, so flags reset
// by the scene describe the state after the click and not the pass that handled it.
void click(Script& s, const Scene& scene, Pos2 p, PointerButton b = PointerButton::Primary) {
    s.ui_pass({move(p.x, p.y)}, scene);
    s.ui_pass({press(p.x, p.y, b)}, scene);
    s.ui_pass({release(p.x, p.y, b)}, scene);
    s.ui_pass({}, scene);
}

Event key(Key k) { return Event::key_event(k, true); }

// A menu with an entry, a submenu and a second entry.
struct MenuScene {
    // Written only when the callback that builds the widget runs. While the menu is closed,
    // `entry`, `submenu` and `quit` keep the rectangles of the last pass that showed them, so
    // check `ran` before relying on them.
    Response button, entry, submenu, quit, sub_entry;
    bool ran = false, sub_ran = false;
    // Captures `this`, so the object has to stay where it was built: the scene of a copy would
    // still write to the original's members.
    Scene scene = [this](Ui& ui) {
        // Cleared before anything is built, so a flag that is true after the pass means the
        // content was built in that very pass.
        ran = sub_ran = false;
        button = menu_button(ui, RichText("File"), [&](Ui& m) {
                     ran = true;
                     entry = gui::button(m, RichText("Open"));
                     // The same call as for the top button, but made on the menu's own `Ui`; that
                     // alone turns it into a submenu.
                     submenu = menu_button(m, RichText("Recent"), [&](Ui& s) {
                                   sub_ran = true;
                                   sub_entry = gui::button(s, RichText("a.txt"));
                                   gui::button(s, RichText("b.txt"));
                                   gui::button(s, RichText("c.txt"));
                               }).response;
                     quit = gui::button(m, RichText("Quit"));
                 }).response;
    };
};

// Each case opens the menu in a new context, performs one follow-up action and then looks at
// `ran`, which tells whether the last pass still built the menu's content.
TEST(Menu, OpensOnClickAndClosesByTheRules) {
    enum class Then { ClickOutside, ClickEntry, Escape, ClickButton, ClickSubmenuEntry, Nothing };
    struct Case {
        const char* what;
        Then then;
        bool open_after;
    };
    const Case cases[] = {
        {"click outside", Then::ClickOutside, false},
        {"an entry chosen", Then::ClickEntry, false},
        {"Escape", Then::Escape, false},
        {"its button again", Then::ClickButton, false},
        {"a submenu entry", Then::ClickSubmenuEntry, true},
        {"nothing", Then::Nothing, true},
    };
    for (const Case& c : cases) {
        Script s;
        MenuScene m;
        // Lays the button out so that the click below has a rectangle to aim at, and shows that
        // the menu starts closed.
        s.ui_pass({}, m.scene);
        EXPECT_FALSE(m.ran) << c.what;
        click(s, m.scene, m.button.rect.center());
        // Fatal on failure, because the actions below aim at rectangles that exist only once the
        // content has run.
        ASSERT_TRUE(m.ran) << c.what;
        EXPECT_GT(m.entry.rect.min.y, m.button.rect.min.y) << c.what;  // under the button
        switch (c.then) {
            // The screen is 800 by 600, so this point is on it but far from the menu near the top
            // left.
            case Then::ClickOutside: click(s, m.scene, {700, 500}); break;
            case Then::ClickEntry: click(s, m.scene, m.entry.rect.center()); break;
            case Then::Escape:
                // The key is handled in this pass; the empty pass after it shows whether the
                // content is still built.
                s.ui_pass({key(Key::Escape)}, m.scene);
                s.ui_pass({}, m.scene);
                break;
            case Then::ClickButton: click(s, m.scene, m.button.rect.center()); break;
            // This clicks the entry that leads to the submenu, not something inside the submenu.
            // Unlike choosing "Open", it leaves the parent menu open.
            case Then::ClickSubmenuEntry: click(s, m.scene, m.submenu.rect.center()); break;
            case Then::Nothing: s.ui_pass({}, m.scene); break;
        }
        EXPECT_EQ(m.ran, c.open_after) << c.what;
    }
}

TEST(Menu, InsideAMenuAMenuButtonIsASubmenuThatOpensOnHover) {
    Script s;
    MenuScene m;
    s.ui_pass({}, m.scene);
    click(s, m.scene, m.button.rect.center());
    EXPECT_FALSE(m.sub_ran);
    // Taken before the pointer moves. From here on no button is pressed until the submenu is open,
    // so hovering alone has to open it.
    const Pos2 p = m.submenu.rect.center();
    s.ui_pass({move(p.x, p.y)}, m.scene);
    s.ui_pass({}, m.scene);
    s.ui_pass({}, m.scene);
    ASSERT_TRUE(m.sub_ran);
    EXPECT_GE(m.sub_entry.rect.min.x, m.submenu.rect.max.x);  // beside the entry
    // Choosing in the submenu closes the whole menu.
    click(s, m.scene, m.sub_entry.rect.center());
    // Both flags are checked: the click has to close the submenu it landed in and also the parent
    // menu around it.
    EXPECT_FALSE(m.ran);
    EXPECT_FALSE(m.sub_ran);
}

// Both cases end at the same height, level with "Quit", and differ only in the horizontal
// direction. The result thus depends on whether the pointer heads for the submenu, not on how far
// down it goes.
TEST(Menu, SubmenuStaysOpenWhileThePointerMovesTowardsIt) {
    struct Case {
        const char* what;
        bool diagonal;  // towards the submenu; else straight down, beside it
        bool open_after;
    };
    for (const Case& c :
         {Case{"towards it across another entry", true, true}, Case{"straight down to another entry", false, false}}) {
        Script s;
        MenuScene m;
        s.ui_pass({}, m.scene);
        click(s, m.scene, m.button.rect.center());
        Pos2 p = m.submenu.rect.center();
        // Hovering opens the submenu first; without that, the straight-down case would pass for
        // the wrong reason.
        s.ui_pass({move(p.x, p.y)}, m.scene);
        s.ui_pass({}, m.scene);
        ASSERT_TRUE(m.sub_ran) << c.what;
        // Onto the next entry in small steps.
        const Pos2 to =
            c.diagonal ? Pos2(m.submenu.rect.max.x - 1.0f, m.quit.rect.center().y) : Pos2(p.x, m.quit.rect.center().y);
        // The fractions are 0.25, 0.5, 0.75 and 1, so the last step lands on `to`. A single jump
        // would give the menu no path from which to judge the direction. The diagonal path ends
        // one point inside the submenu entry's right edge, next to the submenu.
        for (int i = 1; i <= 4; ++i) {
            const Pos2 q = p + (to - p) * (float(i) / 4.0f);
            s.ui_pass({move(q.x, q.y)}, m.scene);
        }
        // Checked for the straight path only: there the pointer must really have reached "Quit",
        // so the closing comes from hovering another entry.
        if (!c.diagonal) {
            EXPECT_TRUE(m.quit.hovered) << c.what;
        }
        EXPECT_EQ(m.sub_ran, c.open_after) << c.what;
    }
}

TEST(ContextMenu, OpensAtTheSecondaryClickAndClosesOutside) {
    Script s;
    Response target;
    // Assigned in each pass, so an empty value means the menu was not shown in the latest pass; it
    // can't be left over from an earlier one.
    std::optional<Response> menu;
    bool ran = false;
    Scene scene = [&](Ui& ui) {
        ran = false;
        target = gui::button(ui, RichText("Target"));
        menu = context_menu(target, [&](Ui& m) {
            ran = true;
            gui::button(m, RichText("Copy"));
        });
    };
    s.ui_pass({}, scene);
    // A primary click on the same widget comes first, to show that the button used matters and not
    // just the place.
    click(s, scene, target.rect.center(), PointerButton::Primary);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(is_context_menu_open(target));
    const Pos2 at = target.rect.center();
    click(s, scene, at, PointerButton::Secondary);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(menu);
    // The menu's top left corner is the click position itself, compared exactly, and not a corner
    // of the target.
    EXPECT_EQ(menu->rect.min, at);
    EXPECT_TRUE(is_context_menu_open(target));
    click(s, scene, {700, 500});
    EXPECT_FALSE(ran);
    EXPECT_FALSE(menu.has_value());
}

TEST(Tooltip, ShownAtAWidgetIsOpenUntilNoLongerShown) {
    Script s;
    Response r;
    bool show = true;
    Scene scene = [&](Ui& ui) {
        r = gui::button(ui, RichText("Hover"));
        if (show) show_tooltip_text_for(r, RichText("tip"));
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);  // the first pass measures it
    EXPECT_TRUE(is_tooltip_open(r));
    show = false;
    // Two passes go by without the tooltip being requested, and the state is read only after the
    // second, so the test makes no claim about the pass in between.
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    EXPECT_FALSE(is_tooltip_open(r));
}

// The enabled run is the control: same pointer position and same wait, but the call has to return
// false.
TEST(Tooltip, DisabledWidgetShowsItsContentTooltipAfterTheDelay) {
    for (bool enabled : {false, true}) {
        Script s;
        Response r;
        bool shown = false;
        Scene scene = [&](Ui& ui) {
            ui.add_enabled_ui(enabled, [&](Ui& u) { r = gui::button(u, RichText("Off")); });
            shown = disabled_hover_tooltip(r, [](Ui& t) { label(t, RichText("why")); });
        };
        s.ui_pass({}, scene);
        const Pos2 p = r.rect.center();
        s.ui_pass({move(p.x, p.y)}, scene);
        // The pointer rests while the script's clock advances with the passes. Moving it here
        // could interfere with the wait for the delay.
        for (int i = 0; i < 40; ++i) s.ui_pass({}, scene);  // past the tooltip delay
        EXPECT_EQ(shown, !enabled) << enabled;
    }
}

TEST(Highlight, MarkIsSeenInItsPassAndTheNext) {
    Script s;
    bool mark = false, seen = false;
    Scene scene = [&](Ui& ui) {
        Response r = gui::button(ui, RichText("b"));
        if (mark) highlight(r);
        // Queried after the marking above, so the pass that marks already sees it. In a later pass
        // nothing marks again, and the answer comes from what the context kept.
        seen = is_highlighted(ui.ctx(), r.id);
        if (mark) {
            EXPECT_TRUE(r.highlighted);
        }
    };
    std::vector<bool> got;
    // Only the second pass marks. It is seen in the second and third passes and gone in the
    // fourth, which gives false, true, true, false.
    for (bool m : {false, true, false, false}) {
        mark = m;
        s.ui_pass({}, scene);
        got.push_back(seen);
    }
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(got, (std::vector<bool>{false, true, true, false}));
}

// The fill of the frame drawn around `r` (a button's background, maybe expanded), if any.
std::optional<Color32> fill_around(const FullOutput& out, const Rect& r) {
    // Compares centres, not edges, because a frame expanded equally on all sides keeps its centre.
    // The comparison is exact and the first match in drawing order wins.
    for (const ClippedShape& c : out.shapes)
        if (const auto* rs = std::get_if<RectShape>(&c.shape.v); rs && rs->rect.center() == r.center()) return rs->fill;
    return std::nullopt;
}

// `highlight(a)` runs after the button has been drawn, so the colour can change no earlier than
// the following pass. The second button shows that the mark does not spread.
TEST(Highlight, AMarkedButtonIsDrawnAsHoveredInTheNextPass) {
    Script s;
    bool mark = false;
    Response a, b;
    Scene scene = [&](Ui& ui) {
        a = gui::button(ui, RichText("marked"));
        b = gui::button(ui, RichText("plain"));
        if (mark) highlight(a);
    };
    s.ui_pass({}, scene);
    const Color32 hovered = s.ctx->style()->visuals.widgets.hovered.weak_bg_fill;
    const Color32 inactive = s.ctx->style()->visuals.widgets.inactive.weak_bg_fill;
    // If the style used one colour for both states, the fill checks below would hold without any
    // highlighting.
    ASSERT_NE(hovered, inactive);
    mark = true;
    s.ui_pass({}, scene);
    // Cleared before the next pass, so a hovered look there can come only from the mark of the
    // pass before.
    mark = false;
    const FullOutput next = s.ui_pass({}, scene);
    EXPECT_TRUE(a.highlighted);
    EXPECT_FALSE(b.highlighted);
    EXPECT_EQ(fill_around(next, a.rect), hovered);
    EXPECT_EQ(fill_around(next, b.rect), inactive);
    const FullOutput later = s.ui_pass({}, scene);
    EXPECT_FALSE(a.highlighted);
    EXPECT_EQ(fill_around(later, a.rect), inactive);
}

TEST(Menu, ASeparatorSpansTheMenuWithoutWideningIt) {
    // Indexed by the loop's bool: 0 without the separator, 1 with it. The values are optional so
    // that a run that never stored one is noticed before the comparison.
    std::optional<float> width[2];
    for (bool with_separator : {false, true}) {
        Script s;
        Response button, open, sep;
        Rect inner;
        Scene scene = [&](Ui& ui) {
            button = menu_button(ui, RichText("File"), [&](Ui& m) {
                         open = gui::button(m, RichText("Open a file"));
                         if (with_separator) sep = separator(m);
                         gui::button(m, RichText("Quit"));
                         // Read after the last entry has been added, so the rectangle covers all
                         // of them. The separator has to reach both of its sides without having
                         // pushed them apart.
                         inner = m.min_rect();
                     }).response;
        };
        s.ui_pass({}, scene);
        click(s, scene, button.rect.center());
        s.ui_pass({}, scene);
        width[with_separator] = inner.width();
        if (with_separator) {
            EXPECT_FLOAT_EQ(sep.rect.min.x, inner.min.x);
            EXPECT_FLOAT_EQ(sep.rect.max.x, inner.max.x);
        }
    }
    ASSERT_TRUE(width[0] && width[1]);
    EXPECT_FLOAT_EQ(*width[1], *width[0]);
}

// ---------------------------------------------------------------- modal

TEST(Modal, BlocksWhatLiesBehindAndReportsBackdropClicks) {
    // The run without a modal is the control: it shows that the click really hits the button
    // behind when nothing covers it.
    for (bool with_modal : {false, true}) {
        Script s;
        Response behind;
        std::optional<Modal::Output> out;
        int behind_clicks = 0, backdrop_clicks = 0, inside_clicks = 0;
        Response inside;
        auto scene = [&](Context& ctx) {
            // The root is built by hand because the modal is shown on the `Context`, and `pass`
            // hands the scene a context where `ui_pass` hands it a `Ui`.
            Ui root(ctx, LayerId::background(), Id::from_str("root"), ctx.screen_rect(), ctx.screen_rect());
            behind = gui::button(root, RichText("Behind"));
            behind_clicks += behind.clicked();
            if (with_modal) {
                // A new object in each pass; the fixed id is what ties it to the same dialog in
                // the context from one pass to the next.
                Modal m;
                m.area.id = Id::from_str("dialog");
                m.area.default_pos = {300, 300};
                out = m.show(ctx, [&](Ui& ui) {
                    inside = gui::button(ui, RichText("OK"));
                    inside_clicks += inside.clicked();
                });
                backdrop_clicks += out->backdrop.clicked();
            }
        };
        auto clickc = [&](Pos2 p) {
            s.pass({move(p.x, p.y)}, scene);
            s.pass({press(p.x, p.y)}, scene);
            s.pass({release(p.x, p.y)}, scene);
            s.pass({}, scene);
        };
        s.pass({}, scene);
        s.pass({}, scene);
        // One click, counted in two places: with the modal it goes to the backdrop (0 and 1),
        // without it to the button behind (1 and 0).
        clickc(behind.rect.center());
        EXPECT_EQ(behind_clicks, with_modal ? 0 : 1);
        EXPECT_EQ(backdrop_clicks, with_modal ? 1 : 0);
        // `out` and `inside` are filled only when a modal is shown, so the checks below would have
        // nothing to read.
        if (!with_modal) continue;
        EXPECT_TRUE(out->top_most);
        clickc(inside.rect.center());
        EXPECT_EQ(inside_clicks, 1);
        // Still 1 from the earlier click: pressing a button in the dialog must not count as a
        // click on the backdrop.
        EXPECT_EQ(backdrop_clicks, 1);
    }
}

TEST(Modal, TheOneShownInsideAnotherIsOnTop) {
    Script s;
    std::optional<Modal::Output> outer, inner;
    auto scene = [&](Context& ctx) {
        Modal a;
        a.area.id = Id::from_str("outer");
        // The second modal is shown from within the first one's content, so both exist in the same
        // pass and only one may report being on top.
        outer = a.show(ctx, [&](Ui&) {
            Modal b;
            b.area.id = Id::from_str("inner");
            b.area.order = Order::Foreground;
            inner = b.show(ctx, [](Ui& ui) { label(ui, RichText("sure?")); });
        });
    };
    s.pass({}, scene);
    s.pass({}, scene);
    EXPECT_FALSE(outer->top_most);
    EXPECT_TRUE(inner->top_most);
    ASSERT_TRUE(top_modal_layer(*s.ctx));
    EXPECT_EQ(top_modal_layer(*s.ctx)->id, Id::from_str("inner"));
}

// ---------------------------------------------------------------- panels

TEST(Panel, StartingSizes) {
    struct Case {
        const char* what;
        PanelSide side;
        std::optional<float> def;
        float lo, hi, want;
    };
    // Without a default the size starts from 200 and is then brought into the range: 250 to 400
    // gives 250, and 100 to 150 gives 150. A given default is clamped the same way, so 500 in 100
    // to 300 becomes 300.
    const Case cases[] = {
        {"no default, range above 200", PanelSide::Left, std::nullopt, 250, 400, 250},
        {"no default, range below 200", PanelSide::Right, std::nullopt, 100, 150, 150},
        {"no default, 200 inside", PanelSide::Left, std::nullopt, 0, kInf, 200},
        {"default outside the range", PanelSide::Left, 500.0f, 100, 300, 300},
        {"default", PanelSide::Bottom, 80.0f, 0, kInf, 80},
        {"top, no default: the interact height and margins", PanelSide::Top, std::nullopt, 0, kInf, 0},
    };
    for (const Case& c : cases) {
        Script s;
        Response r;
        Rect content;
        Scene scene = [&](Ui& ui) {
            Panel p;
            p.id = Id::from_str("panel");
            p.side = c.side;
            p.default_size = c.def;
            p.min_size = c.lo;
            p.max_size = c.hi;
            r = p.show_inside(ui, [&](Ui& in) { content = in.max_rect(); }).response;
        };
        s.ui_pass({}, scene);
        const bool vertical = c.side == PanelSide::Top || c.side == PanelSide::Bottom;
        float want = c.want;
        // The 0 in the table is only a placeholder for this row, since the height depends on the
        // style: the interact height plus a margin of 8 above and 8 below.
        if (c.side == PanelSide::Top && !c.def) want = s.ctx->style()->spacing.interact_size.y + 16.0f;
        EXPECT_FLOAT_EQ(vertical ? r.rect.height() : r.rect.width(), want) << c.what;
        EXPECT_EQ(content.min, r.rect.min + Vec2(8, 8)) << c.what;  // the default frame's margin
        // A right or bottom panel has to touch the far edge of the 800 by 600 screen, so its size
        // grows inwards.
        if (c.side == PanelSide::Right) {
            EXPECT_FLOAT_EQ(r.rect.max.x, 800.0f) << c.what;
        }
        if (c.side == PanelSide::Bottom) {
            EXPECT_FLOAT_EQ(r.rect.max.y, 600.0f) << c.what;
        }
    }
}

TEST(Panel, DraggedToANewSizeWithinItsRangeAndRemembered) {
    for (bool resizable : {true, false}) {
        Script s;
        Response r, after;
        Scene scene = [&](Ui& ui) {
            Panel p;
            p.id = Id::from_str("side");
            p.min_size = 100;
            p.max_size = 300;
            p.resizable = resizable;
            r = p.show_inside(ui, [](Ui&) {}).response;
            after = gui::button(ui, RichText("after"));
        };
        s.ui_pass({}, scene);
        EXPECT_GE(after.rect.min.x, r.rect.max.x);  // the rest of the region is beside the panel
        // `drag` runs scenes that take a `Context`, so this wraps the `Ui` scene in a root that
        // covers the screen.
        auto scene_ctx = [&](Context& ctx) {
            Ui root(ctx, LayerId::background(), Id::from_str("root"), ctx.screen_rect(), ctx.screen_rect());
            scene(root);
        };
        // Starts on the panel's edge, at its initial width of 200. Moving 50 to the right gives
        // 250 if it is resizable; otherwise the drag must change nothing.
        testing::drag(s, scene_ctx, {200, 300}, {50, 0}, 4);
        EXPECT_FLOAT_EQ(r.rect.width(), resizable ? 250.0f : 200.0f);
        // Starts from wherever the edge is now. From 250, a further 400 would give 650, which the
        // range cuts to 300.
        testing::drag(s, scene_ctx, {r.rect.max.x, 300}, {400, 0}, 4);
        EXPECT_FLOAT_EQ(r.rect.width(), resizable ? 300.0f : 200.0f);  // the range's end
        // The scene never sets a size, so a width that survives this pass without input must have
        // been remembered under the panel's id.
        s.ui_pass({}, scene);
        EXPECT_FLOAT_EQ(r.rect.width(), resizable ? 300.0f : 200.0f);
    }
}

TEST(Panel, AnimatedPanelRunsItsContentOnlyWhenFullyOpen) {
    Script s;
    bool expanded = false;
    std::optional<InnerResponse<void>> out;
    int ran = 0;
    Scene scene = [&](Ui& ui) {
        Panel p;
        p.id = Id::from_str("anim");
        out = p.show_animated_inside(ui, expanded, [&](Ui&) { ++ran; });
    };
    s.ui_pass({}, scene);
    EXPECT_FALSE(out);
    expanded = true;
    const double start = s.t;
    int passes = 0;
    // Stops at the first pass that returns a response, so `ran` must be exactly 1: the content did
    // not run while the panel was still opening. The limit of 100 ends the loop if it never opens.
    do {
        s.ui_pass({}, scene);
        ++passes;
    } while (!out && passes < 100);
    ASSERT_TRUE(out);
    EXPECT_EQ(ran, 1);
    // The small allowance absorbs rounding in the clock, which is a sum of pass times.
    EXPECT_GE(s.t - start, double(s.ctx->style()->animation_time) - 1e-6);
    EXPECT_GT(passes, 2);
    EXPECT_FLOAT_EQ(out->response.rect.width(), 200.0f);
}

TEST(Panel, AnimatedBetweenGivesTheExpansionRisingToOne) {
    Script s;
    bool expanded = false;
    std::vector<float> seen;
    std::vector<float> widths;
    Scene scene = [&](Ui& ui) {
        Panel small, big;
        small.id = Id::from_str("small");
        small.default_size = 40;
        big.id = Id::from_str("big");
        big.default_size = 240;
        const auto r =
            Panel::show_animated_between_inside(ui, expanded, small, big, [&](Ui&, float e) { seen.push_back(e); });
        widths.push_back(r.response.rect.width());
    };
    s.ui_pass({}, scene);
    expanded = true;
    // These passes have to last longer than the animation, or the last expansion would not yet be
    // 1. With the collapsed pass before them they make the 13 entries expected below.
    for (int i = 0; i < 12; ++i) s.ui_pass({}, scene);
    ASSERT_EQ(seen.size(), 13u);  // every pass
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At least one value strictly between the ends is needed; a jump from 0 to 1 would also count
    // as sorted.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float e) { return e > 0.0f && e < 1.0f; }));
    EXPECT_FLOAT_EQ(widths.front(), 40.0f);
    EXPECT_FLOAT_EQ(widths.back(), 240.0f);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
}

// ---------------------------------------------------------------- two-sided rows

TEST(Sides, PlacesFromBothEnds) {
    const std::string long_text(200, 'x');
    struct Case {
        const char* what;
        Sides::Giving giving;
        std::optional<TextWrapMode> wrap;
        // Also selects the left content: the long text if true, a fixed 40 by 10 box if false.
        bool left_cut_at_right_start;
    };
    const Case cases[] = {
        {"neither gives", Sides::Giving::Neither, std::nullopt, false},
        {"left gives way, truncated", Sides::Giving::Left, TextWrapMode::Truncate, true},
        {"kind 5 is right gives", Sides::Giving(5), TextWrapMode::Truncate, false},
    };
    for (const Case& c : cases) {
        Script s;
        Response left, right, below;
        Rect used;
        Scene scene = [&](Ui& ui) {
            Sides sd;
            sd.giving = c.giving;
            sd.wrap_mode = c.wrap;
            sd.gap = 10.0f;
            used = sd.show(
                ui,
                [&](Ui& l) {
                    if (c.left_cut_at_right_start)
                        left = label(l, RichText(long_text));
                    else
                        left = l.allocate_response({40, 10}, Sense::hover());
                },
                [&](Ui& r) {
                    right = r.allocate_response({30, 10}, Sense::hover());
                });
            below = label(ui, RichText("below"));
        };
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        EXPECT_FLOAT_EQ(left.rect.min.x, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(right.rect.max.x, 800.0f) << c.what;
        // The boxes are only 10 high, so the row's height comes from the style's interact height.
        if (!c.left_cut_at_right_start) {
            EXPECT_FLOAT_EQ(used.height(), s.ctx->style()->spacing.interact_size.y) << c.what;
        }
        EXPECT_GE(below.rect.min.y, used.max.y) << c.what;
        if (c.left_cut_at_right_start) {
            // The right box is 30 wide and ends at 800, so it starts at 770; with the gap of 10,
            // the text has to end at 760 or before.
            EXPECT_LE(left.rect.max.x, right.rect.min.x - 10.0f) << c.what;
        }
    }
}

}  // namespace
}  // namespace velko::gui
