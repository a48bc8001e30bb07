/*
 * Runs windows through scripted passes and checks where they land, how big they come out, what
 * they draw and what they report. Each test builds a window and a scene closure that shows it,
 * then feeds events to the script pass by pass. Results come from the area state in the context's
 * memory, the output of show, the widgets of the last pass or the shapes it drew. Because the
 * context carries state from pass to pass, a test has to run a pass or two before it asserts, and
 * variants inside a loop get a fresh script each.
 */
#include <gtest/gtest.h>

#include "gui/containers.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::drag;
using testing::move;
using testing::press;
using testing::release;
using testing::Script;

Window test_window() {
    Window w;
    w.title = "Test window";
    w.default_pos = Pos2(100, 100);
    w.default_size = Vec2(300, 200);
    return w;
}

// Dereferences the stored state unchecked, so a pass that showed this window must have run first.
// The value is the pivot's position, which the tests calling this treat as the left-top corner.
Pos2 window_pos(Script& s, const Window& w) { return s.ctx->memory().areas.get(w.window_id())->pivot_pos; }

// The fill of the first filled rectangle drawn exactly over `r` (frames draw their shapes as lists).
std::optional<Color32> fill_over(const FullOutput& out, const Rect& r) {
    // A std::function rather than auto, because the closure calls itself by name to descend into
    // nested lists. The search goes depth first in drawing order, so the earliest match wins.
    std::function<std::optional<Color32>(const Shape&)> find = [&](const Shape& sh) -> std::optional<Color32> {
        if (const auto* l = std::get_if<ShapeList>(&sh.v)) {
            for (const Shape& inner : l->shapes)
                if (auto c = find(inner)) return c;
        } else if (const auto* rs = std::get_if<RectShape>(&sh.v)) {
            // The comparison is exact. A blurred rectangle with the same bounds is passed over, so
            // it is not mistaken for the fill.
            if (rs->rect == r && rs->blur_width == 0.0f) return rs->fill;
        }
        // Empty means that no such rectangle was drawn, which differs from one drawn with alpha 0.
        return std::nullopt;
    };
    for (const ClippedShape& cs : out.shapes)
        if (auto c = find(cs.shape)) return c;
    return std::nullopt;
}

// A window whose outer rectangle is exactly its content: no frame, no title bar.
Window bare_window(Vec2 size) {
    Window w;
    w.title = "Bare";
    w.title_bar = false;
    w.frame = Frame::none();
    w.default_size = size;
    w.resizable = {false, false};
    w.fade_in = false;
    return w;
}

TEST(Window, DraggedByTitleBarMovesExactlyByTheDragInAnyNumberOfFrames) {
    // 3, 7 and 30 do not divide 100 or 50 evenly, so an error building up from fractional steps
    // would break the exact comparison below.
    for (int steps : {1, 2, 3, 7, 30}) {
        Script s;
        const Window w = test_window();
        auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "content"); }); };
        s.pass({}, scene);
        ASSERT_EQ(window_pos(s, w), Pos2(100, 100));
        // The grab point lies 10 below the window's top edge at y = 100, inside the title bar.
        // Moving by (100, 50) takes the corner from (100, 100) to (200, 150).
        drag(s, scene, {200, 110}, {100, 50}, steps);
        EXPECT_EQ(window_pos(s, w), Pos2(200, 150)) << steps << " steps";
    }
}

TEST(Window, DraggingTheBodyDoesNotMoveIt) {
    Script s;
    const Window w = test_window();
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { ui.add_space(150); }); };
    s.pass({}, scene);
    // The press is 120 below the window's top edge, well under the title bar, so the body receives
    // the drag.
    drag(s, scene, {200, 220}, {100, 50}, 5);
    EXPECT_EQ(window_pos(s, w), Pos2(100, 100));
}

TEST(Window, ForcedPositionHoldsAndContentStartsInsideStrokeAndMargin) {
    Script s;
    Window w;
    w.title = "Manager";
    w.title_bar = false;
    w.current_pos = Pos2(20, 20);
    w.resizable = {true, true};
    Rect content_rect;
    auto scene = [&](Context& c) {
        w.show(c, [&](Ui& ui) {
            content_rect = ui.max_rect();
            label(ui, "hello");
        });
    };
    s.pass({}, scene);  // measuring pass
    s.pass({}, scene);
    const Style& st = *s.ctx->style();
    // Content starts after the frame's stroke and its margin: a window forced to x = 20 has its
    // content at 20 + stroke width + left margin.
    const float inset = st.visuals.window_stroke.width + float(st.spacing.window_margin.left);
    EXPECT_EQ(content_rect.min,
              Pos2(20 + inset, 20 + float(st.spacing.window_margin.top) + st.visuals.window_stroke.width));
    // A drag anywhere does not move a window whose position is forced.
    drag(s, scene, {30, 30}, {100, 50}, 3);
    EXPECT_EQ(content_rect.min.x, 20 + inset);
    // The scene holds the window by reference, so the new forced position applies from the next
    // pass.
    w.current_pos = Pos2(50, 60);
    s.pass({}, scene);
    EXPECT_EQ(content_rect.min.x, 50 + inset);
}

TEST(Window, NewWindowIsMeasuredFirstThenSizedToContent) {
    Script s;
    Window w;
    w.title = "Auto";
    w.resizable = {false, false};
    // With fading on, the first drawn pass may be fully transparent, and the check that the second
    // pass has shapes could fail.
    w.fade_in = false;
    std::vector<bool> sizing;
    auto scene = [&](Context& c) {
        w.show(c, [&](Ui& ui) {
            sizing.push_back(ui.is_sizing_pass());
            ui.allocate_space({120, 80});
        });
    };
    auto first = s.pass({}, scene);
    auto second = s.pass({}, scene);
    // Two entries also prove that the content closure runs exactly once per pass, the measuring
    // one included.
    EXPECT_EQ(sizing, (std::vector<bool>{true, false}));
    EXPECT_TRUE(first.shapes.empty());  // nothing drawn while measuring
    EXPECT_FALSE(second.shapes.empty());
    const AreaState* st = s.ctx->memory().areas.get(w.window_id());
    ASSERT_TRUE(st && st->size);
    EXPECT_GE(st->size->x, 120.0f);
    // The content is 120 wide, so less than 40 may go to what surrounds it. A window that kept
    // some larger starting width would fail here.
    EXPECT_LT(st->size->x, 160.0f);
}

TEST(Window, CloseButtonClearsTheOpenFlag) {
    Script s;
    bool open = true;
    Window w = test_window();
    // The window keeps a pointer to the caller's flag and clears it through that, so the flag must
    // outlive each pass that shows the window.
    w.open = &open;
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "x"); }); };
    s.pass({}, scene);
    // The close button is the last click-sensing widget of the title bar row.
    std::optional<Rect> close;
    // The button's id is derived from the window's id, so it can be found without knowing the
    // title bar's layout.
    for (const auto& wr : s.ctx->widgets_this_pass())
        if (wr.id == w.window_id().with("close")) close = wr.rect;
    ASSERT_TRUE(close);
    const Pos2 c = close->center();
    s.pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    // The button on the title bar takes the press: a wobble does not drag the window.
    s.pass({move(c.x + 3, c.y + 2)}, scene);
    s.pass({release(c.x + 3, c.y + 2)}, scene);
    EXPECT_FALSE(open);
    EXPECT_EQ(window_pos(s, w), Pos2(100, 100));
    // With the flag cleared, show returns an empty optional.
    EXPECT_FALSE(w.show(*s.ctx, [](Ui&) {}).has_value());
}

TEST(Window, ResizedByTheCorner) {
    Script s;
    const Window w = test_window();
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "x"); }); };
    s.pass({}, scene);
    // Copied by value, since the drag changes the stored state that this is read from.
    const Vec2 before = *s.ctx->memory().areas.get(w.window_id())->size;
    // Two units inside the outer corner, so the press falls on the window's edge and not beside
    // it. Dragging there must change the size alone and leave the left-top corner in place.
    const Pos2 corner = Pos2(100, 100) + before - Vec2(2, 2);
    drag(s, scene, corner, {40, 30}, 4);
    const Vec2 after = *s.ctx->memory().areas.get(w.window_id())->size;
    EXPECT_EQ(after, before + Vec2(40, 30));
    EXPECT_EQ(window_pos(s, w), Pos2(100, 100));
}

TEST(Window, StartingCollapsedIsAsWideAsItsTitleBar) {
    for (bool closable : {false, true}) {
        Script s;
        bool open = true;
        Window w;
        w.title = "Collapsed window";
        w.default_pos = Pos2(270, 440);
        w.default_open = false;
        if (closable) w.open = &open;
        std::optional<Window::Output> out;
        bool ran = false;
        auto scene = [&](Context& c) {
            out = w.show(c, [&](Ui& ui) {
                ran = true;
                label(ui, "hidden");
            });
        };
        s.pass({}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out && out->collapsed);
        EXPECT_FALSE(ran);
        const Style& st = *s.ctx->style();
        const float title_w =
            s.ctx->fonts().layout_no_wrap(w.title, st.font_id(TextStyle::heading()), Color32::WHITE)->size().x;
        // The collapse button is there in both variants, the close button only when an open flag
        // is set, hence one or two icon widths with their spacing.
        const float buttons = (closable ? 2.0f : 1.0f) * (st.spacing.icon_width + st.spacing.icon_spacing);
        EXPECT_GE(out->rect.width(), title_w + buttons) << closable;
        EXPECT_LE(out->rect.width(), title_w + buttons + 40.0f) << closable;
        EXPECT_EQ(out->rect.min, Pos2(270, 440)) << closable;
        // Expanded, it is measured and then fits its content, here narrower than its title bar.
        std::optional<Rect> button;
        for (const auto& wr : s.ctx->widgets_this_pass())
            if (wr.id == w.window_id().with("collapse")) button = wr.rect;
        ASSERT_TRUE(button);
        const Pos2 b = button->center();
        // Press and release in separate passes toggle the collapse. The two empty passes after
        // them let the newly shown content be measured and then laid out at its final size.
        s.pass({move(b.x, b.y), press(b.x, b.y)}, scene);
        s.pass({release(b.x, b.y)}, scene);
        s.pass({}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out && !out->collapsed);
        EXPECT_TRUE(ran);
        EXPECT_GE(out->rect.width(), title_w + buttons) << closable;
        EXPECT_LE(out->rect.width(), title_w + buttons + 40.0f) << closable;
        EXPECT_GT(out->rect.height(), 2.0f * st.spacing.interact_size.y) << closable;
        EXPECT_LT(out->rect.height(), 100.0f) << closable;
    }
}

TEST(Window, PlacedByPivotAnchorAndConstraintRectangle) {
    struct Case {
        const char* what;
        Pos2 pos;
        // A fraction of the window's size that is placed at pos. For {0.5, 0.5} at (400, 300), a
        // 200 by 100 window starts at (400 - 100, 300 - 50) = (300, 250).
        Vec2 pivot;
        // When set, it overrides both pos and pivot. Right-top with offset (-10, 10) gives x = 800
        // - 200 - 10 = 590 and y = 10.
        std::optional<std::pair<Align2, Vec2>> anchor;
        // Takes the place of the screen for constraining and anchoring, and applies even if
        // constrain is false.
        std::optional<Rect> bounds;
        bool constrain;
        Pos2 want;  // left-top corner of a 200 by 100 window on an 800 by 600 screen
    };
    // A window asked for at (350, 350) is pushed back to (400 - 200, 400 - 100) = (200, 300).
    // Anchored left-bottom with offset (5, -5), it lands at (100 + 5, 400 - 100 - 5) = (105, 295).
    const Rect box({100, 100}, {400, 400});
    const Case cases[] = {
        {"left-top", {30, 40}, {0, 0}, {}, {}, true, {30, 40}},
        {"pivot centre", {400, 300}, {0.5f, 0.5f}, {}, {}, true, {300, 250}},
        {"pivot right-bottom", {800, 600}, {1, 1}, {}, {}, true, {600, 500}},
        {"pushed back on screen", {750, 580}, {0, 0}, {}, {}, true, {600, 500}},
        {"off screen when not constrained", {750, 580}, {0, 0}, {}, {}, false, {750, 580}},
        {"anchored right-top", {30, 40}, {0, 0}, std::pair{Align2::right_top(), Vec2(-10, 10)}, {}, true, {590, 10}},
        {"anchored centre", {30, 40}, {0.2f, 0.7f}, std::pair{Align2::center_center(), Vec2()}, {}, true, {300, 250}},
        {"inside its bounds", {350, 350}, {0, 0}, {}, box, true, {200, 300}},
        {"bounds constrain even when not asked to", {0, 0}, {0, 0}, {}, box, false, {100, 100}},
        {"anchored to its bounds",
         {0, 0},
         {0, 0},
         std::pair{Align2::left_bottom(), Vec2(5, -5)},
         box,
         true,
         {105, 295}},
    };
    for (const Case& c : cases) {
        Script s;
        Window w = bare_window({200, 100});
        w.default_pos = c.pos;
        w.pivot_factor = c.pivot;
        w.anchor = c.anchor;
        w.constrain_rect = c.bounds;
        w.constrain = c.constrain;
        std::optional<Window::Output> out;
        auto scene = [&](Context& ctx) { out = w.show(ctx, [](Ui& ui) { ui.allocate_space({200, 100}); }); };
        s.pass({}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->rect, Rect::from_min_size(c.want, {200, 100})) << c.what;
        // Anchored windows do not move; the others follow a drag of their body only without a title bar.
        // Towards the middle of its bounds, where it has room to go.
        const Pos2 mid = c.bounds.value_or(s.screen).center(), centre = c.want + Vec2(100, 50);
        // A window against an edge would be held there if dragged outwards, and would look as if
        // it ignored the drag. At (600, 500) its centre is (700, 550), past the screen's middle
        // (400, 300), so it is dragged by (-15, -15).
        const Vec2 by(mid.x > centre.x ? 15.0f : -15.0f, mid.y > centre.y ? 15.0f : -15.0f);
        drag(s, scene, c.want + Vec2(20, 20), by, 3);
        const Pos2 moved = out->rect.min;
        if (c.anchor)
            EXPECT_EQ(moved, c.want) << c.what;
        else
            EXPECT_NE(moved, c.want) << c.what;
    }
}

TEST(Window, MeasuredWithAPivotLandsWhereItsMeasuredSizePutsIt) {
    Script s;
    Window w = bare_window({});
    // Without a default size the window has to be measured, so its pivot cannot be applied
    // correctly until the size is known.
    w.default_size.reset();
    w.default_pos = {400, 300};
    w.pivot_factor = {0.5f, 0.5f};
    std::vector<Rect> rects;
    auto scene = [&](Context& ctx) {
        if (auto o = w.show(ctx, [](Ui& ui) { ui.allocate_space({120, 60}); })) rects.push_back(o->rect);
    };
    for (int i = 0; i < 3; ++i) s.pass({}, scene);
    ASSERT_EQ(rects.size(), 3u);
    // The measured 120 by 60 is centred on (400, 300), giving (400 - 60, 300 - 30) = (340, 270).
    // The first rectangle is left unchecked because it precedes the measurement.
    EXPECT_EQ(rects[1], Rect::from_min_size({340, 270}, {120, 60}));
    EXPECT_EQ(rects[2], rects[1]);
}

TEST(Window, FadesInWhenItAppearsAndOutOnceClosed) {
    for (bool fade : {true, false}) {
        Script s;
        bool open = true;
        Window w = bare_window({100, 50});
        w.frame = Frame::none();
        // An opaque fill on an otherwise empty frame gives fill_over a rectangle whose alpha shows
        // the window's current opacity.
        w.frame->fill = Color32::from_rgb(200, 0, 0);
        w.default_pos = {10, 10};
        w.fade_in = fade;
        w.fade_out = fade;
        w.open = &open;
        int clicks = 0;
        std::optional<Window::Output> out;
        auto scene = [&](Context& c) {
            out = w.show(c, [&](Ui& ui) {
                if (button(ui, "in the window").clicked()) ++clicks;
                ui.allocate_space(ui.available_size());
            });
        };
        const Rect r = Rect::from_min_size({10, 10}, {100, 50});
        std::vector<int> alpha;
        for (int i = 0; i < 8; ++i) {
            const FullOutput o = s.pass({}, scene);
            // -1 stands for no rectangle drawn, to keep that apart from a drawn alpha of 0.
            alpha.push_back(fill_over(o, r) ? fill_over(o, r)->a : -1);
        }
        const float frames = s.ctx->style()->animation_time * 60.0f;  // 5
        if (fade) {
            EXPECT_EQ(alpha[0], -1);  // nothing drawn: fully transparent
            EXPECT_GT(alpha[1], 0);
            EXPECT_LT(alpha[1], 255);
            // The cast drops the fraction, so a product just under 5 becomes 4. Adding one keeps
            // the index at 5 or later, when the fade has ended.
            EXPECT_EQ(alpha[std::size_t(frames) + 1], 255);
        } else {
            EXPECT_EQ(alpha[0], 255);
        }
        // Closed: no longer shown to the caller, drawn fading out and not clickable, then gone.
        open = false;
        std::vector<int> closing;
        for (int i = 0; i < 8; ++i) {
            // (20, 20) is inside the window's old rectangle, so each closing pass tries a full
            // click on the fading picture.
            const FullOutput o = s.pass({move(20, 20), press(20, 20), release(20, 20)}, scene);
            EXPECT_FALSE(out.has_value());
            closing.push_back(fill_over(o, r) ? fill_over(o, r)->a : -1);
        }
        EXPECT_EQ(clicks, 0);
        if (fade) {
            EXPECT_GT(closing[0], 0);
            EXPECT_LT(closing[0], 255);
            EXPECT_LT(closing[1], closing[0]);
            EXPECT_EQ(closing[std::size_t(frames) + 1], -1);
        } else {
            EXPECT_EQ(closing[0], -1);
        }
        // Opened again, it fades in again.
        open = true;
        const FullOutput again = s.pass({}, scene);
        // The first pass after reopening draws no fill when fading, as at the start, and the full
        // fill otherwise.
        EXPECT_EQ(fill_over(again, r).has_value(), !fade);
    }
}

}  // namespace
}  // namespace velko::gui
