/*
 * Checks collapsing headers, painted transforms, wrapped rows and hover tooltips by running scene
 * lambdas through scripted UI passes. The scenes store their responses and rectangles in captured
 * variables, and the tests use those to aim the pointer in later passes and to compare layout. A
 * click takes effect in the passes after it, and animations and the tooltip delay advance with
 * each pass, so the number of passes between input and check matters.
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

TEST(CollapsingHeader, ClickTogglesForcedStateWinsAndSaltsSeparate) {
    Script s;
    std::vector<CollapsingHeader::Output> outs(3);
    // While this is empty the header follows its own state; once set, the value decides and clicks
    // have no effect.
    std::optional<bool> forced;
    auto scene = [&](Ui& ui) {
        outs[0] = CollapsingHeader{.text = "Same"}.show(ui, [](Ui& b) { label(b, "a"); });
        // The text is the same as in the first header, so the salt is what gives this one an
        // identity and an open state of its own.
        outs[1] = CollapsingHeader{.text = "Same", .id_salt = 7}.show(ui, [](Ui& b) { label(b, "b"); });
        outs[2] = CollapsingHeader{.text = "Forced", .open = forced}.show(ui, [](Ui& b) { label(b, "c"); });
    };
    s.ui_pass({}, scene);
    EXPECT_FALSE(outs[0].body_ran);
    EXPECT_FALSE(outs[0].body.has_value());
    EXPECT_EQ(outs[0].openness, 0.0f);
    const Pos2 c0 = outs[0].header.rect.center();
    s.ui_pass({move(c0.x, c0.y), press(c0.x, c0.y)}, scene);
    s.ui_pass({release(c0.x, c0.y)}, scene);
    // Lets the opening animation run to its end, so that openness is exactly 1.
    for (int i = 0; i < 20; ++i) s.ui_pass({}, scene);
    EXPECT_TRUE(outs[0].body_ran);
    EXPECT_EQ(outs[0].openness, 1.0f);
    EXPECT_FALSE(outs[1].body_ran);  // its own state
    forced = false;
    // Read only now, because the first header's body has opened and moved the headers below it. A
    // position saved before that click would miss.
    const Pos2 c2 = outs[2].header.rect.center();
    s.ui_pass({move(c2.x, c2.y), press(c2.x, c2.y)}, scene);
    s.ui_pass({release(c2.x, c2.y)}, scene);
    for (int i = 0; i < 20; ++i) s.ui_pass({}, scene);
    EXPECT_FALSE(outs[2].body_ran);
    forced = true;
    // One pass is enough: a forced value applies in the pass that sets it, without a click.
    s.ui_pass({}, scene);
    EXPECT_TRUE(outs[2].body_ran);
}

TEST(CollapsingHeader, DefaultOpenIndentAndTheOpeningAnimation) {
    struct Case {
        bool default_open;
        bool indent;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        Script s;
        CollapsingHeader::Output out;
        Rect body;
        auto scene = [&](Ui& ui) {
            CollapsingHeader h{.text = "Header", .default_open = c.default_open, .indent_body = c.indent};
            out = h.show(ui, [&](Ui& b) { body = b.allocate_space({30, 10}).second; });
        };
        s.ui_pass({}, scene);
        EXPECT_EQ(out.body_ran, c.default_open);
        // A header that is open by default starts at 1 in its first pass, with no opening
        // animation.
        EXPECT_EQ(out.openness, c.default_open ? 1.0f : 0.0f);
        if (!c.default_open) {
            // Opened by a click: the body is built from the first frame of the animation on.
            const Pos2 h = out.header.rect.center();
            // Press and release may arrive in the same pass and still count as a click. One pass
            // later the header is part of the way open, and the body must already exist.
            s.ui_pass({move(h.x, h.y), press(h.x, h.y), release(h.x, h.y)}, scene);
            s.ui_pass({}, scene);
            EXPECT_GT(out.openness, 0.0f);
            EXPECT_LT(out.openness, 1.0f);
            EXPECT_TRUE(out.body_ran);
            ASSERT_TRUE(out.body.has_value());
        }
        EXPECT_EQ(body.min.x, c.indent ? s.ctx->style()->spacing.indent : 0.0f);
        EXPECT_GT(body.min.y, out.header.rect.max.y);
    }
}

// The indented body is laid out as a scope holding an indent: the same region, space, response and lines.
TEST(CollapsingHeader, IndentedBodyIsPlacedAsAnIndentInAScope) {
    struct Seen {
        Id region, body_id;
        Rect max_rect, widget, body_rect;
        Pos2 next;
        std::size_t shapes = 0;
    };
    auto body = [](Ui& b, Seen& seen) {
        seen.region = b.id();
        seen.max_rect = b.max_rect();
        seen.widget = b.allocate_space({30, 10}).second;
        label(b, "inner");
    };
    // The last layout places widgets from left to right, so the match must also hold where the
    // body does not simply go below the header.
    for (const Layout& layout :
         {Layout::top_down(Align::Min), Layout::top_down(Align::Center), Layout::left_to_right(Align::Center)}) {
        auto run = [&](bool as_scope) {
            // Each run gets its own script, so no ids, sizes or open states pass from one variant
            // to the other.
            Script s;
            Seen seen;
            auto scene = [&](Ui& root) {
                root.with_layout(layout, [&](Ui& ui) {
                    label(ui, "before");
                    // Both variants show the header, so it takes up the same space in each. Forced
                    // open, it builds the body itself; forced closed, it leaves the body to the
                    // scope built by hand below. The body therefore runs once per pass either way.
                    CollapsingHeader h{.text = "Header", .open = !as_scope};
                    const CollapsingHeader::Output out = h.show(ui, [&](Ui& b) { body(b, seen); });
                    // The scope uses the header's own id, which is needed for the region and
                    // response ids to match. The header's body response is dereferenced just in
                    // the variant that forces it open, where it has a value.
                    const Response r = as_scope ? ui.push_id(h.id_in(ui).value(),
                                                             [&](Ui& sc) { sc.indent([&](Ui& b) { body(b, seen); }); })
                                                      .response
                                                : *out.body;
                    seen.body_rect = r.rect;
                    seen.body_id = r.id;
                    seen.next = ui.next_widget_position();
                });
            };
            s.ui_pass({}, scene);
            // Each pass overwrites the fields of seen, so the values compared come from this
            // second pass. The shape count shows whether both variants paint the same number of
            // shapes, the indent's line included.
            seen.shapes = s.ui_pass({}, scene).shapes.size();
            return seen;
        };
        const Seen header = run(false), scope = run(true);
        EXPECT_EQ(header.region, scope.region);
        EXPECT_EQ(header.body_id, scope.body_id);
        EXPECT_EQ(header.max_rect, scope.max_rect);
        EXPECT_EQ(header.widget, scope.widget);
        EXPECT_EQ(header.body_rect, scope.body_rect);
        EXPECT_EQ(header.next, scope.next);
        EXPECT_EQ(header.shapes, scope.shapes);
    }
}

TEST(CollapsingHeader, ARegionWithoutAnimationsOpensAndClosesAtOnce) {
    Script s;
    CollapsingHeader::Output out;
    auto scene = [&](Ui& ui) {
        // Set inside the scene because the style change belongs to this Ui and has to be made
        // again on each pass.
        ui.style_mut().animation_time = 0.0f;
        out = CollapsingHeader{.text = "Header"}.show(ui, [](Ui& b) { label(b, "body"); });
    };
    s.ui_pass({}, scene);
    const Pos2 h = out.header.rect.center();
    // The same point is clicked twice: the first click opens the header, the second closes it.
    // Nothing precedes the header, so its position does not change when the body appears.
    for (float want : {1.0f, 0.0f}) {
        s.ui_pass({move(h.x, h.y), press(h.x, h.y), release(h.x, h.y)}, scene);
        s.ui_pass({}, scene);
        EXPECT_EQ(out.openness, want);
    }
}

TEST(Region, VisualTransformScalesAndMovesWhatTheScopePainted) {
    Script s;
    auto out = s.ui_pass({}, [](Ui& ui) {
        // Scaling comes before the move: 10 becomes 2 * 10 + 5 = 25 and 20 becomes 45. Moving
        // first would give 30 and 50. The blue rectangle is added after the scope ends and must
        // keep its coordinates.
        ui.with_visual_transform(TSTransform{2.0f, Vec2(5, 5)}, [](Ui& inner) {
            inner.add_shape(Shape::rect_filled(Rect({10, 10}, {20, 20}), CornerRadius{}, Color32::RED));
        });
        ui.add_shape(Shape::rect_filled(Rect({10, 10}, {20, 20}), CornerRadius{}, Color32::BLUE));
    });
    ASSERT_EQ(out.shapes.size(), 2u);
    EXPECT_EQ(std::get<RectShape>(out.shapes[0].shape.v).rect, Rect({25, 25}, {45, 45}));
    EXPECT_EQ(std::get<RectShape>(out.shapes[1].shape.v).rect, Rect({10, 10}, {20, 20}));
}

TEST(Region, HorizontalWrappedFlowsButtonsOntoNewRows) {
    Script s;
    std::vector<Rect> rects;
    s.ui_pass({}, [&](Ui& ui) {
        ui.scope_builder(UiBuilder{.max_rect = Rect({0, 0}, {100, 600})}, [&](Ui& col) {
            col.horizontal_wrapped([&](Ui& row) {
                // Buttons are at least 40 wide with 8 between them, so two take 88 of the 100
                // points. A third would start at 96 and end at 136, so it wraps to the next row.
                for (int i = 0; i < 4; ++i) rects.push_back(button(row, "Btn", {.min_size = {40, 18}}).rect);
            });
        });
    });
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].min, Pos2(0, 0));
    EXPECT_EQ(rects[1].min.y, 0.0f);
    EXPECT_EQ(rects[1].min.x, rects[0].max.x + 8.0f);
    EXPECT_EQ(rects[2].min.x, 0.0f);  // third does not fit in 100
    EXPECT_EQ(rects[2].min.y, rects[0].max.y + 3.0f);
}

TEST(Tooltip, ShownOnTheTooltipLayerAfterTheDelayWhileStill) {
    Script s;
    Response r;
    bool shown = false;
    auto scene = [&](Ui& ui) {
        r = button(ui, "Hover me");
        shown = hover_tooltip_text(r, "Explains the button");
    };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    // Counted with the pointer already on the button, so the hover look is included and shapes
    // added later can be put down to the tooltip.
    const std::size_t without = s.ui_pass({move(c.x, c.y)}, scene).shapes.size();
    EXPECT_FALSE(shown);
    int frames = 0;
    // The limit ends the loop if the tooltip does not appear; the upper bound on frames then fails
    // the test.
    while (!shown && frames < 100) {
        s.ui_pass({}, scene);
        ++frames;
    }
    // 0.5 s at 60 frames per second, give or take a frame.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    s.ui_pass({}, scene);  // measured the first time; drawn from now on
    auto out = s.ui_pass({}, scene);
    ASSERT_TRUE(shown);
    // The frame and the text come after the button: the tooltip layer is drawn last.
    ASSERT_GE(out.shapes.size(), without + 2);
    // The last shape painted belongs to the tooltip and must lie at least 12 points right of and
    // below the pointer.
    const Rect last = out.shapes.back().shape.visual_bounding_rect();
    EXPECT_GE(last.min.x, c.x + 12.0f);
    EXPECT_GE(last.min.y, c.y + 12.0f);
    // Moving hides it again until the pointer rests.
    s.ui_pass({move(c.x + 1, c.y)}, scene);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace velko::gui
