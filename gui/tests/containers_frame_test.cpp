/*
 * Runs frames, areas and central panels through whole passes of a scripted context and compares
 * the rectangles, shapes and opacity that come out. By default an area spends its first pass
 * measuring its content and draws nothing, so area scenes are repeated with the same context.
 * Position, size and fade are carried from pass to pass by that context, which is why each case of
 * a table builds a Script afresh.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gui/containers.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::drag;
using testing::move;
using testing::press;
using testing::release;
using testing::Script;

TEST(Frame, ContentSitsInsideMarginAndStroke) {
    Script s;
    Frame f;
    // The margin's order is left, right, top, bottom, as the sums below show: 1 and 3 shift the
    // content's start, 2 and 4 lie beyond its end.
    f.inner_margin = Margin{1, 2, 3, 4};
    f.outer_margin = Margin::same(5);
    f.stroke = Stroke{2.0f, Color32::WHITE};
    f.fill = Color32::RED;
    Rect content, outer;
    s.ui_pass({}, [&](Ui& ui) {
        outer = f.show(ui, [&](Ui& c) { content = c.allocate_space({50, 20}).second; }).response.rect;
    });
    // Content starts at (8, 10) and ends at (58, 30), so the outer rectangle, which includes the
    // outer margin, runs from (0, 0) to (67, 41).
    EXPECT_EQ(content.min, Pos2(0 + 5 + 2 + 1, 0 + 5 + 2 + 3));
    EXPECT_EQ(outer, Rect({0, 0}, {content.max.x + 2 + 2 + 5, content.max.y + 4 + 2 + 5}));
}

TEST(Area, DraggedByItsBackgroundAndKeptOnScreen) {
    Script s;
    Area a;
    a.id = Id::from_str("floating");
    a.default_pos = Pos2(10, 10);
    auto scene = [&](Context& c) { a.show(c, [](Ui& ui) { ui.allocate_space({100, 50}); }); };
    s.pass({}, scene);  // measured
    s.pass({}, scene);
    EXPECT_EQ(s.ctx->memory().areas.get(a.id)->size, Vec2(100, 50));
    // The press at (50, 30) lies inside the area, which covers (10, 10) to (110, 60), and nothing
    // there takes a drag, so the area itself moves by (30, 20).
    drag(s, scene, {50, 30}, {30, 20}, 3);
    EXPECT_EQ(s.ctx->memory().areas.get(a.id)->pivot_pos, Pos2(40, 30));
    // Dragged far beyond the screen's corner, it stops at the edge.
    drag(s, scene, {60, 50}, {2000, 2000}, 2);
    EXPECT_EQ(s.ctx->memory().areas.get(a.id)->pivot_pos, Pos2(800 - 100, 600 - 50));
}

TEST(Area, AnchoredToTheScreenCornerDoesNotMove) {
    Script s;
    Area a;
    a.id = Id::from_str("corner");
    // The offset is added to the anchored corner: the right bottom corner sits at (790, 590), so
    // the area starts at (690, 540) on the 800 by 600 screen.
    a.anchor = std::pair{Align2::right_bottom(), Vec2(-10, -10)};
    Rect rect;
    auto scene = [&](Context& c) { rect = a.show(c, [](Ui& ui) { ui.allocate_space({100, 50}); }).rect; };
    s.pass({}, scene);
    s.pass({}, scene);
    EXPECT_EQ(rect, Rect({800 - 110, 600 - 60}, {800 - 10, 600 - 10}));
    drag(s, scene, {750, 560}, {-100, -100}, 2);
    EXPECT_EQ(rect.min, Pos2(800 - 110, 600 - 60));
}

TEST(Area, MeasuredFirstThenPlacedAndKeptOnScreenByItsMeasuredSize) {
    struct Case {
        Pos2 requested;
        Vec2 pivot;
        Pos2 expected;  // left-top corner on a 640 by 480 screen, content 100 by 50
    };
    // The pivot says which point of the area lands on the requested position: with (0.5, 0.5), 320
    // - 50 and 240 - 25 give (270, 215). An area starting at (600, 460) would end at (700, 510),
    // so its start is limited to 640 - 100 and 480 - 50.
    const Case cases[] = {
        {{270, 20}, {0, 0}, {270, 20}},
        {{600, 460}, {0, 0}, {540, 430}},  // pushed back by the content's size, not a guessed one
        {{320, 240}, {0.5f, 0.5f}, {270, 215}},
        {{640, 480}, {1, 1}, {540, 430}},
    };
    for (const Case& c : cases) {
        Script s;
        s.screen = Rect({0, 0}, {640, 480});
        Area a;
        a.id = Id::from_str("measured");
        a.default_pos = c.requested;
        a.pivot_factor = c.pivot;
        std::vector<Rect> rects;
        auto scene = [&](Context& ctx) {
            rects.push_back(a.show(ctx, [](Ui& ui) { ui.allocate_space({100, 50}); }).rect);
        };
        for (int i = 0; i < 3; ++i) s.pass({}, scene);
        // Pass 0 is compared too, so show has to report the final rectangle already in the pass
        // that measures.
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_EQ(rects[i], Rect::from_min_size(c.expected, {100, 50})) << c.requested.x << " pass " << i;
    }
}

TEST(Area, FramedLabelKeepsItsMeasuredLine) {
    Script s;
    Area a;
    a.id = Id::from_str("framed");
    a.default_pos = Pos2(270, 20);
    std::vector<Rect> labels;
    auto scene = [&](Context& ctx) {
        a.show(ctx, [&](Ui& ui) {
            // The frame's margins and stroke are part of the area's measured size; a size without
            // them, or one rounded down, would leave the label too little width and wrap it in the
            // next pass.
            Frame::popup(ui.style()).show(ui, [&](Ui& in) { labels.push_back(label(in, "A bare area, framed").rect); });
        });
    };
    for (int i = 0; i < 3; ++i) s.pass({}, scene);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].size(), labels[0].size());  // one line, as measured
    EXPECT_EQ(labels[2].size(), labels[0].size());
}

TEST(Frame, MarginsOfEmptyZeroAndGroupFrames) {
    struct Case {
        const char* what;
        // A function and not a ready Frame, because the group frame is made from the style of the
        // case's own context.
        std::function<Frame(const Style&)> frame;
        Vec2 content;
        float inset;  // of the content from the frame's outer rectangle, on every side
    };
    const Case cases[] = {
        {"all zero", [](const Style&) { return Frame::none(); }, {40, 20}, 0},
        {"group", [](const Style& s) { return Frame::group(s); }, {40, 20}, 6 + 1},  // margin and its 1-point stroke
        {"empty content",
         [](const Style&) {
             Frame f;
             f.inner_margin = Margin::same(3);
             f.outer_margin = Margin::same(2);
             return f;
         },
         {0, 0},
         5},
    };
    for (const Case& c : cases) {
        Script s;
        Rect content, outer;
        FullOutput out = s.ui_pass({}, [&](Ui& ui) {
            outer = c.frame(ui.style())
                        .show(ui,
                              [&](Ui& in) {
                                  // Nothing is allocated in the empty case, so content stays unset
                                  // here and is filled in after the pass as a zero-sized
                                  // rectangle. Such a frame still takes 2 * 5 points each way.
                                  if (c.content != Vec2::zero()) content = in.allocate_space(c.content).second;
                              })
                        .response.rect;
        });
        if (c.content == Vec2::zero()) content = Rect::from_min_size(Pos2(c.inset, c.inset), {});
        EXPECT_EQ(content.min, Pos2(c.inset, c.inset)) << c.what;
        EXPECT_EQ(outer, content.expand(c.inset)) << c.what;
        if (c.frame(*s.ctx->style()).is_empty()) {
            EXPECT_TRUE(out.shapes.empty()) << c.what;
        }
    }
}

TEST(CentralPanel, FramesWhatItHoldsInTheFreeSpaceOneAfterAnother) {
    for (bool custom : {false, true}) {
        Script s;
        std::vector<Rect> contents, panels;
        FullOutput out = s.ui_pass({}, [&](Ui& ui) {
            ui.add_space(30);
            for (int i = 0; i < 2; ++i) {
                CentralPanel p;
                if (custom) {
                    p.frame = Frame::none();
                    p.frame->inner_margin = Margin::same(2);
                }
                panels.push_back(p.show(ui, [&](Ui& in) {
                                      contents.push_back(in.allocate_space({100, 40}).second);
                                  }).response.rect);
            }
        });
        const float m = custom ? 2.0f : 8.0f;
        ASSERT_EQ(contents.size(), 2u);
        // With the default margin the content covers (8, 38) to (108, 78) and the panel (0, 30) to
        // (116, 86).
        EXPECT_EQ(contents[0].min, Pos2(m, 30 + m)) << custom;
        // As large as its content plus the margin, not the whole free space.
        EXPECT_EQ(panels[0], contents[0].expand(m)) << custom;
        EXPECT_EQ(panels[1].min.y, panels[0].max.y + s.ctx->style()->spacing.item_spacing.y) << custom;
        if (!custom) {
            const Color32 fill = s.ctx->style()->visuals.panel_fill;
            int filled = 0;
            for (const ClippedShape& cs : out.shapes)
                if (const auto* l = std::get_if<ShapeList>(&cs.shape.v))
                    for (const Shape& sh : l->shapes)
                        if (const auto* r = std::get_if<RectShape>(&sh.v); r && r->fill == fill && r->rect == panels[0])
                            ++filled;
            EXPECT_EQ(filled, 1);
        }
    }
}

TEST(Area, FadesInWhenItAppearsUnlessTold) {
    for (bool fade : {true, false}) {
        Script s;
        bool shown = true;
        Area a;
        a.id = Id::from_str("fading");
        a.fade_in = fade;
        std::vector<float> opacity;
        auto scene = [&](Context& c) {
            if (!shown) return;
            a.show(c, [&](Ui& ui) {
                opacity.push_back(ui.opacity());
                ui.allocate_space({50, 50});
            });
        };
        // Index 0 is the measuring pass; the fade starts at index 1 and must be over by index 7.
        for (int i = 0; i < 8; ++i) s.pass({}, scene);
        ASSERT_EQ(opacity.size(), 8u);
        EXPECT_EQ(opacity[0], 1.0f);  // the measuring pass draws nothing anyway
        EXPECT_EQ(opacity[1], fade ? 0.0f : 1.0f);
        if (fade) {
            EXPECT_GT(opacity[2], 0.0f);
        }
        EXPECT_EQ(opacity[7], 1.0f);
        // Gone for a pass, it fades in again.
        shown = false;
        s.pass({}, scene);
        shown = true;
        opacity.clear();
        // With fading on, opacity is 0 at once and not the 1 of a measuring pass, so the first
        // pass after the gap already belongs to the fade.
        s.pass({}, scene);
        EXPECT_EQ(opacity[0], fade ? 0.0f : 1.0f);
    }
}

TEST(Area, WithoutAMeasuringPassItIsShownAtOnceAndItsContentRunsEveryPass) {
    for (bool measure : {true, false}) {
        Script s;
        Area a;
        a.id = Id::from_str("at once");
        // With fading on, zero opacity could be the reason for missing shapes, so it is off and
        // sizing alone decides.
        a.fade_in = false;
        a.sizing_pass = measure;
        a.kind = UiKind::Popup;
        std::vector<bool> sizing;
        UiKind kind = UiKind::Generic;
        auto scene = [&](Context& c) {
            a.show(c, [&](Ui& ui) {
                sizing.push_back(ui.is_sizing_pass());
                kind = ui.kind();
                button(ui, "drawn");
            });
        };
        const FullOutput first = s.pass({}, scene);
        s.pass({}, scene);
        EXPECT_EQ(sizing, (std::vector<bool>{measure, false}));
        EXPECT_EQ(first.shapes.empty(), measure);
        EXPECT_EQ(kind, UiKind::Popup);
    }
}

TEST(Area, ConstraintRectangleAndInteractability) {
    struct Case {
        const char* what;
        std::optional<Rect> bounds;
        bool constrain;
        bool interactable;
        Pos2 want_after_drag;  // dragged from (60, 60) by (300, 300); the area starts at (50, 50), 100 by 50
    };
    // The drag leads to (350, 350), which is within the screen, so only the 300 by 200 bounds stop
    // it, at 300 - 100 and 200 - 50. They hold even with constrain off. An area that is not
    // interactable cannot be dragged, although movable is set.
    const Case cases[] = {
        {"screen", {}, true, true, {350, 350}},
        {"bounds, constraining off", Rect({0, 0}, {300, 200}), false, true, {200, 150}},
        {"not constrained", {}, false, true, {350, 350}},
        {"not interactable, movable", {}, true, false, {50, 50}},
    };
    for (const Case& c : cases) {
        Script s;
        Area a;
        a.id = Id::from_str("bounded");
        a.default_pos = {50, 50};
        a.constrain_rect = c.bounds;
        a.constrain = c.constrain;
        a.interactable = c.interactable;
        a.movable = true;
        Rect rect;
        auto scene = [&](Context& ctx) { rect = a.show(ctx, [](Ui& ui) { ui.allocate_space({100, 50}); }).rect; };
        s.pass({}, scene);
        s.pass({}, scene);
        drag(s, scene, {60, 60}, {300, 300}, 3);
        EXPECT_EQ(rect.min, c.want_after_drag) << c.what;
    }
}

}  // namespace
}  // namespace velko::gui
