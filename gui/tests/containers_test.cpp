#include "gui/containers.hpp"

#include <gtest/gtest.h>

#include "pass_script.hpp"

namespace velko::gui {
namespace {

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

Pos2 window_pos(Script& s, const Window& w) { return s.ctx->memory().areas.get(w.window_id())->pivot_pos; }

// Drags from `from` by `by` in `steps` frames of pointer movement.
void drag(Script& s, const std::function<void(Context&)>& scene, Pos2 from, Vec2 by, int steps) {
    s.pass({move(from.x, from.y)}, scene);
    s.pass({press(from.x, from.y)}, scene);
    for (int i = 1; i <= steps; ++i) {
        const Pos2 p = from + by * (float(i) / float(steps));
        s.pass({move(p.x, p.y)}, scene);
    }
    const Pos2 end = from + by;
    s.pass({release(end.x, end.y)}, scene);
    s.pass({}, scene);
}

TEST(Window, DraggedByTitleBarMovesExactlyByTheDragInAnyNumberOfFrames) {
    for (int steps : {1, 2, 3, 7, 30}) {
        Script s;
        const Window w = test_window();
        auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "content"); }); };
        s.pass({}, scene);
        ASSERT_EQ(window_pos(s, w), Pos2(100, 100));
        drag(s, scene, {200, 110}, {100, 50}, steps);
        EXPECT_EQ(window_pos(s, w), Pos2(200, 150)) << steps << " steps";
    }
}

TEST(Window, DraggingTheBodyDoesNotMoveIt) {
    Script s;
    const Window w = test_window();
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { ui.add_space(150); }); };
    s.pass({}, scene);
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
    const float inset = st.visuals.window_stroke.width + float(st.spacing.window_margin.left);
    EXPECT_EQ(content_rect.min,
              Pos2(20 + inset, 20 + float(st.spacing.window_margin.top) + st.visuals.window_stroke.width));
    // A drag anywhere does not move a window whose position is forced.
    drag(s, scene, {30, 30}, {100, 50}, 3);
    EXPECT_EQ(content_rect.min.x, 20 + inset);
    w.current_pos = Pos2(50, 60);
    s.pass({}, scene);
    EXPECT_EQ(content_rect.min.x, 50 + inset);
}

TEST(Window, NewWindowIsMeasuredFirstThenSizedToContent) {
    Script s;
    Window w;
    w.title = "Auto";
    w.resizable = {false, false};
    std::vector<bool> sizing;
    auto scene = [&](Context& c) {
        w.show(c, [&](Ui& ui) {
            sizing.push_back(ui.is_sizing_pass());
            ui.allocate_space({120, 80});
        });
    };
    auto first = s.pass({}, scene);
    auto second = s.pass({}, scene);
    EXPECT_EQ(sizing, (std::vector<bool>{true, false}));
    EXPECT_TRUE(first.shapes.empty());  // nothing drawn while measuring
    EXPECT_FALSE(second.shapes.empty());
    const AreaState* st = s.ctx->memory().areas.get(w.window_id());
    ASSERT_TRUE(st && st->size);
    EXPECT_GE(st->size->x, 120.0f);
    EXPECT_LT(st->size->x, 160.0f);
}

TEST(Window, CloseButtonClearsTheOpenFlag) {
    Script s;
    bool open = true;
    Window w = test_window();
    w.open = &open;
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "x"); }); };
    s.pass({}, scene);
    // The close button is the last click-sensing widget of the title bar row.
    std::optional<Rect> close;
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
    EXPECT_FALSE(w.show(*s.ctx, [](Ui&) {}).has_value());
}

TEST(Window, ResizedByTheCorner) {
    Script s;
    const Window w = test_window();
    auto scene = [&](Context& c) { w.show(c, [](Ui& ui) { label(ui, "x"); }); };
    s.pass({}, scene);
    const Vec2 before = *s.ctx->memory().areas.get(w.window_id())->size;
    const Pos2 corner = Pos2(100, 100) + before - Vec2(2, 2);
    drag(s, scene, corner, {40, 30}, 4);
    const Vec2 after = *s.ctx->memory().areas.get(w.window_id())->size;
    EXPECT_EQ(after, before + Vec2(40, 30));
    EXPECT_EQ(window_pos(s, w), Pos2(100, 100));
}

TEST(ScrollArea, RowsAreBuiltOnlyWhileVisible) {
    Script s;
    std::size_t first = 99, end = 99;
    std::vector<Id> row_ids;
    float offset = 0.0f;
    auto scene = [&](Ui& ui) {
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {200, 100};
        sa.auto_shrink = {false, false};
        sa.offset_y = offset;
        sa.show_rows(ui, 17.0f, 1000, [&](Ui& rows, std::size_t f, std::size_t e) {
            first = f;
            end = e;
            row_ids.clear();
            for (std::size_t i = f; i < e; ++i) row_ids.push_back(label(rows, "row " + std::to_string(i)).id);
        });
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    // Pitch 17 + 3: a 100-point viewport shows rows 0..5, plus one.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(end, 6u);
    const Id id_of_row_5 = row_ids[5];
    offset = 100.0f;
    s.ui_pass({}, scene);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(end, 11u);
    EXPECT_EQ(row_ids[0], id_of_row_5);  // ids follow the row, not the scrolling
    // At the end (offset 19897 of 19997) the range is clamped to the last row and keeps its length.
    offset = 1e9f;
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    EXPECT_EQ(end, 1000u);
    EXPECT_EQ(first, 993u);
}

TEST(ScrollArea, ZeroRowsGiveAnEmptyRange) {
    Script s;
    std::optional<std::pair<std::size_t, std::size_t>> got;
    ScrollArea::Output out;
    s.ui_pass({}, [&](Ui& ui) {
        out = ScrollArea::vertical().show_rows(ui, 20.0f, 0, [&](Ui&, std::size_t f, std::size_t e) { got = {f, e}; });
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(out.content_size.y, 0.0f);
}

TEST(ScrollArea, WheelScrollsClampsAndSurvivesTakeOver) {
    Script s;
    ScrollArea::Output out;
    auto scene = [&](Ui& ui) {
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {200, 100};
        out = sa.show(ui, [](Ui& c) {
            for (int i = 0; i < 50; ++i) label(c, "line " + std::to_string(i));
        });
    };
    s.ui_pass({move(50, 50)}, scene);
    for (int i = 0; i < 60; ++i) s.ui_pass({Event::mouse_wheel(MouseWheelUnit::Point, {0, -5})}, scene);
    for (int i = 0; i < 60; ++i) s.ui_pass({}, scene);
    EXPECT_NEAR(out.state.offset.y, 300.0f, 0.5f);
    for (int i = 0; i < 30; ++i) s.ui_pass({Event::mouse_wheel(MouseWheelUnit::Page, {0, -10})}, scene);
    for (int i = 0; i < 60; ++i) s.ui_pass({}, scene);
    EXPECT_EQ(out.state.offset.y, out.content_size.y - out.inner_rect.height());
    const float bottom = out.state.offset.y;
    s.ctx = Context::take_over(*s.ctx);
    s.ui_pass({}, scene);
    EXPECT_EQ(out.state.offset.y, bottom);
}

TEST(ScrollArea, ScrollToRectBringsItIntoView) {
    Script s;
    ScrollArea::Output out;
    bool request = false;
    auto scene = [&](Ui& ui) {
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {200, 100};
        out = sa.show(ui, [&](Ui& c) {
            for (int i = 0; i < 50; ++i) {
                Response r = label(c, "line " + std::to_string(i));
                if (i == 40 && request) c.scroll_to_rect(r.rect, Align::Min);
            }
        });
    };
    s.ui_pass({}, scene);
    request = true;
    s.ui_pass({}, scene);
    request = false;
    s.ui_pass({}, scene);
    EXPECT_GT(out.state.offset.y, 300.0f);
}

TEST(CollapsingHeader, ClickTogglesForcedStateWinsAndSaltsSeparate) {
    Script s;
    std::vector<CollapsingHeader::Output> outs(3);
    std::optional<bool> forced;
    auto scene = [&](Ui& ui) {
        outs[0] = CollapsingHeader{.text = "Same"}.show(ui, [](Ui& b) { label(b, "a"); });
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
    for (int i = 0; i < 20; ++i) s.ui_pass({}, scene);
    EXPECT_TRUE(outs[0].body_ran);
    EXPECT_EQ(outs[0].openness, 1.0f);
    EXPECT_FALSE(outs[1].body_ran);  // its own state
    forced = false;
    const Pos2 c2 = outs[2].header.rect.center();
    s.ui_pass({move(c2.x, c2.y), press(c2.x, c2.y)}, scene);
    s.ui_pass({release(c2.x, c2.y)}, scene);
    for (int i = 0; i < 20; ++i) s.ui_pass({}, scene);
    EXPECT_FALSE(outs[2].body_ran);
    forced = true;
    s.ui_pass({}, scene);
    EXPECT_TRUE(outs[2].body_ran);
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
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_EQ(rects[i], Rect::from_min_size(c.expected, {100, 50})) << c.requested.x << " pass " << i;
    }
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
        const float buttons = (closable ? 2.0f : 1.0f) * (st.spacing.icon_width + st.spacing.icon_spacing);
        EXPECT_GE(out->rect.width(), title_w + buttons) << closable;
        EXPECT_LE(out->rect.width(), title_w + buttons + 40.0f) << closable;
        EXPECT_EQ(out->rect.min, Pos2(270, 440)) << closable;
        // Expanded, it is measured and then fits its content.
        std::optional<Rect> button;
        for (const auto& wr : s.ctx->widgets_this_pass())
            if (wr.id == w.window_id().with("collapse")) button = wr.rect;
        ASSERT_TRUE(button);
        const Pos2 b = button->center();
        s.pass({move(b.x, b.y), press(b.x, b.y)}, scene);
        s.pass({release(b.x, b.y)}, scene);
        s.pass({}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out && !out->collapsed);
        EXPECT_TRUE(ran);
        EXPECT_LT(out->rect.width(), 100.0f) << closable;
        EXPECT_GT(out->rect.height(), 2.0f * st.spacing.interact_size.y) << closable;
        EXPECT_LT(out->rect.height(), 100.0f) << closable;
    }
}

TEST(ScrollArea, SolidBarsShowWithThePointerAwayFloatingOnlyWhenNear) {
    struct Case {
        bool floating;
        bool pointer_inside;
        bool bar_drawn;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        Script s;
        ScrollArea::Output out;
        auto scene = [&](Ui& ui) {
            ScrollStyle& ss = ui.spacing_mut().scroll;
            ss.floating = c.floating;
            ScrollArea sa;
            sa.max_size = {kInf, 100};
            out = sa.show(ui, [](Ui& in) {
                for (int i = 0; i < 20; ++i) label(in, "row " + std::to_string(i));
            });
        };
        s.ui_pass({}, scene);
        const Pos2 p = c.pointer_inside ? Pos2(20, 50) : Pos2(400, 400);
        const FullOutput o = s.ui_pass({move(p.x, p.y)}, scene);
        const ScrollStyle& ss = s.ctx->style()->spacing.scroll;
        int bar_rects = 0;
        for (const ClippedShape& cs : o.shapes)
            if (const auto* r = std::get_if<RectShape>(&cs.shape.v))
                if (r->rect.min.x >= out.inner_rect.max.x - ss.bar_width && r->rect.width() <= ss.bar_width &&
                    !(r->fill == Color32::CLEAR))
                    ++bar_rects;
        EXPECT_EQ(bar_rects > 0, c.bar_drawn) << c.floating << c.pointer_inside;
    }
}

TEST(Region, VisualTransformScalesAndMovesWhatTheScopePainted) {
    Script s;
    auto out = s.ui_pass({}, [](Ui& ui) {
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
    const std::size_t without = s.ui_pass({move(c.x, c.y)}, scene).shapes.size();
    EXPECT_FALSE(shown);
    int frames = 0;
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
    const Rect last = out.shapes.back().shape.visual_bounding_rect();
    EXPECT_GE(last.min.x, c.x + 12.0f);
    EXPECT_GE(last.min.y, c.y + 12.0f);
    // Moving hides it again until the pointer rests.
    s.ui_pass({move(c.x + 1, c.y)}, scene);
    EXPECT_FALSE(shown);
}

TEST(Grid, ColumnsTakeTheWidestCellAndRowsEndAfterTheColumnCount) {
    Script s;
    std::vector<Rect> cells;
    TextWrapMode mode = TextWrapMode::Wrap;
    auto scene = [&](Ui& ui) {
        cells.clear();
        Grid g;
        g.num_columns = 2;  // no end_row calls: rows end by themselves
        g.spacing = Vec2(4, 2);
        g.min_col_width = 10.0f;
        g.min_row_height = 5.0f;
        g.show(ui, [&](Grid::Rows& rows) {
            const Vec2 sizes[] = {{30, 10}, {20, 10}, {50, 12}, {10, 8}};
            for (Vec2 sz : sizes)
                cells.push_back(rows.cell([&](Ui& c) {
                                        mode = c.wrap_mode();
                                        c.allocate_space(sz);
                                    })
                                    .rect);
        });
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].min, Pos2(0, 0));
    EXPECT_EQ(cells[1].min.x, 50.0f + 4.0f);         // after the widest cell of column 0
    EXPECT_EQ(cells[2].min, Pos2(0, 10.0f + 2.0f));  // the first row is as tall as its tallest cell
    EXPECT_EQ(cells[3].min.x, 54.0f);
    EXPECT_EQ(mode, TextWrapMode::Extend);  // no maximum cell width
}

TEST(ComboBox, OpensOnClickSelectsAndClosesOnTheNextClick) {
    Script s;
    int choice = 0;
    ComboBox::Output out;
    std::vector<Response> items;
    auto scene = [&](Ui& ui) {
        items.clear();
        ComboBox cb;
        cb.label = "Pick";
        cb.selected_text = "item " + std::to_string(choice);
        out = cb.show(ui, [&](Ui& c) {
            for (int i = 0; i < 3; ++i) items.push_back(selectable_value(c, choice, i, "item " + std::to_string(i)));
        });
    };
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
    EXPECT_TRUE(items.empty());
    const Pos2 c = out.response.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    EXPECT_TRUE(out.popup_open);
    s.ui_pass({}, scene);  // the popup was measured; now it is shown
    s.ui_pass({}, scene);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_GE(items[0].rect.min.y, out.response.rect.max.y);  // below the box
    const Pos2 p = items[2].rect.center();
    s.ui_pass({move(p.x, p.y), press(p.x, p.y)}, scene);
    s.ui_pass({release(p.x, p.y)}, scene);
    EXPECT_EQ(choice, 2);
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
    // Escape closes it too.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    EXPECT_TRUE(out.popup_open);
    s.ui_pass({Event::key_event(Key::Escape, true)}, scene);
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
}

TEST(ComboBox, PopupIsAboutAsWideAsTheBox) {
    for (float width : {60.0f, 100.0f, 200.0f}) {
        Script s;
        int choice = 0;
        ComboBox::Output out;
        std::vector<Response> items;
        auto scene = [&](Ui& ui) {
            items.clear();
            ComboBox cb;
            cb.width = width;
            cb.selected_text = "a";
            out = cb.show(ui, [&](Ui& c) {
                for (int i = 0; i < 3; ++i) items.push_back(selectable_value(c, choice, i, std::to_string(i)));
            });
        };
        s.ui_pass({}, scene);
        const Pos2 c = out.response.rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({release(c.x, c.y)}, scene);
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        ASSERT_EQ(items.size(), 3u) << width;
        const float margins = Frame::popup(*s.ctx->style()).total_margin().x;
        for (const Response& r : items) {
            EXPECT_LE(r.rect.width(), width) << width;
            EXPECT_GE(r.rect.width(), width - margins - 1.0f) << width;
        }
    }
}

TEST(Frame, ContentSitsInsideMarginAndStroke) {
    Script s;
    Frame f;
    f.inner_margin = Margin{1, 2, 3, 4};
    f.outer_margin = Margin::same(5);
    f.stroke = Stroke{2.0f, Color32::WHITE};
    f.fill = Color32::RED;
    Rect content, outer;
    s.ui_pass({}, [&](Ui& ui) {
        outer = f.show(ui, [&](Ui& c) { content = c.allocate_space({50, 20}).second; }).response.rect;
    });
    EXPECT_EQ(content.min, Pos2(0 + 5 + 2 + 1, 0 + 5 + 2 + 3));
    EXPECT_EQ(outer, Rect({0, 0}, {content.max.x + 2 + 2 + 5, content.max.y + 4 + 2 + 5}));
}

TEST(Area, FramedLabelKeepsItsMeasuredLine) {
    Script s;
    Area a;
    a.id = Id::from_str("framed");
    a.default_pos = Pos2(270, 20);
    std::vector<Rect> labels;
    auto scene = [&](Context& ctx) {
        a.show(ctx, [&](Ui& ui) {
            Frame::popup(ui.style()).show(ui, [&](Ui& in) { labels.push_back(label(in, "A bare area, framed").rect); });
        });
    };
    for (int i = 0; i < 3; ++i) s.pass({}, scene);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].size(), labels[0].size());  // one line, as measured
    EXPECT_EQ(labels[2].size(), labels[0].size());
}

}  // namespace
}  // namespace velko::gui
