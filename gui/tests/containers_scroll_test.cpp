/*
 * Runs scroll areas through scripted UI passes and checks the scroll offset, the range of rows
 * built and the bars drawn. In most tests a scene lambda rebuilds the area from variables captured
 * by reference, and Script::ui_pass runs it with a list of input events; changing a captured
 * variable between passes changes the next pass. Scroll state lives in the script's context, so it
 * carries over between passes until the script is replaced. Wheel input and animated requests take
 * effect over several passes, which is why runs of passes without events come before the final
 * checks. The row range arithmetic is also tested directly, without a UI.
 */
#include <gtest/gtest.h>

#include <limits>

#include "gui/containers.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::drag;
using testing::move;
using testing::press;
using testing::release;
using testing::Script;

TEST(ScrollArea, RowsAreBuiltOnlyWhileVisible) {
    Script s;
    // 99 matches none of the expected bounds, so the checks fail if the row callback does not run.
    std::size_t first = 99, end = 99;
    std::vector<Id> row_ids;
    float offset = 0.0f;
    auto scene = [&](Ui& ui) {
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {200, 100};
        sa.auto_shrink = {false, false};
        // Setting the offset on every pass lets the test place the view directly, without wheel
        // input.
        sa.offset_y = offset;
        sa.show_rows(ui, 17.0f, 1000, [&](Ui& rows, std::size_t f, std::size_t e) {
            first = f;
            end = e;
            // Cleared on each call, so index 0 is the id of row f, not of row 0.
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
    // Five rows of pitch 20 lie above the view, so the range moves from [0, 6) to [5, 11). Row 5
    // was at index 5 of row_ids and is now at index 0.
    offset = 100.0f;
    s.ui_pass({}, scene);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(end, 11u);
    EXPECT_EQ(row_ids[0], id_of_row_5);  // ids follow the row, not the scrolling
    // At the end (offset 19897 of 19997) the range is clamped to the last row and keeps its length.
    offset = 1e9f;
    // The content is 1000 * 20 - 3 = 19997 points high. From 19897 to 19997 the view touches rows
    // 994 to 999, and the extra row would make the end 1001. Clamping the end to 1000 and keeping
    // the length of 7 moves the start back to 993.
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
        // The callback still runs once with no rows, so a caller can rely on it being called. The
        // height must be 0 and not minus one spacing, which rows * pitch - spacing would give for
        // zero rows.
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
    // The pointer has to be over the area for the wheel events that follow to scroll it.
    s.ui_pass({move(50, 50)}, scene);
    // Negative wheel y moves down through the content: 60 passes of 5 points add up to 300. The
    // scrolling is smoothed, so the passes without events let the rest of the movement arrive, and
    // the check allows half a point of error.
    for (int i = 0; i < 60; ++i) s.ui_pass({Event::mouse_wheel(MouseWheelUnit::Point, {0, -5})}, scene);
    for (int i = 0; i < 60; ++i) s.ui_pass({}, scene);
    EXPECT_NEAR(out.state.offset.y, 300.0f, 0.5f);
    // 300 pages of travel go far beyond 50 lines, so the offset must stop exactly at content
    // height minus view height.
    for (int i = 0; i < 30; ++i) s.ui_pass({Event::mouse_wheel(MouseWheelUnit::Page, {0, -10})}, scene);
    for (int i = 0; i < 60; ++i) s.ui_pass({}, scene);
    EXPECT_EQ(out.state.offset.y, out.content_size.y - out.inner_rect.height());
    const float bottom = out.state.offset.y;
    // The new context is made from the old one and put back into the script. The next pass has no
    // input, so the offset can match only if the scroll state was carried over.
    s.ctx = Context::take_over(*s.ctx);
    s.ui_pass({}, scene);
    EXPECT_EQ(out.state.offset.y, bottom);
}

TEST(ScrollArea, RequestsFromTheContentGlideOnlyWhenAnimated) {
    enum class Request { Rect, RectAnimation, Delta, DeltaAnimation };
    struct Case {
        Request request;
        bool animated;
        bool glides;
    };
    // A plain delta jumps even in an animated area, while a plain rect request glides there. With
    // animated off, the requests that carry their own animation jump too.
    const Case cases[] = {
        {Request::Rect, true, true},   {Request::Rect, false, false},         {Request::RectAnimation, true, true},
        {Request::Delta, true, false}, {Request::DeltaAnimation, true, true}, {Request::DeltaAnimation, false, false},
    };
    for (const Case& c : cases) {
        Script s;
        ScrollArea::Output out;
        bool request = false;
        float line_40 = 0.0f, line_0 = 0.0f;
        auto scene = [&](Ui& ui) {
            ScrollArea sa = ScrollArea::vertical();
            sa.max_size = {200, 100};
            sa.animated = c.animated;
            out = sa.show(ui, [&](Ui& in) {
                for (int i = 0; i < 50; ++i) {
                    const Response r = label(in, "line " + std::to_string(i));
                    if (i == 0) line_0 = r.rect.min.y;
                    if (i == 40) line_40 = r.rect.min.y;
                    if (i != 40 || !request) continue;
                    switch (c.request) {
                        case Request::Rect: in.scroll_to_rect(r.rect, Align::Min); break;
                        case Request::RectAnimation:
                            in.scroll_to_rect_animation(r.rect, Align::Min, {500.0f, 0.2f, 0.2f});
                            break;
                        // A negative delta moves the view down, so -200 raises the offset from 0
                        // to 200.
                        case Request::Delta: in.scroll_with_delta({0, -200}); break;
                        case Request::DeltaAnimation:
                            in.scroll_with_delta_animation({0, -200}, {500.0f, 0.2f, 0.2f});
                            break;
                    }
                }
            });
        };
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        const bool to_rect = c.request == Request::Rect || c.request == Request::RectAnimation;
        const float target = to_rect ? line_40 - line_0 : 200.0f;
        // The flag is set for a single pass. Left on, it would issue a new request on every pass
        // and the test could not follow how one request plays out.
        request = true;
        s.ui_pass({}, scene);
        request = false;
        const float after_request = out.state.offset.y;
        s.ui_pass({}, scene);
        const float next = out.state.offset.y;
        for (int i = 0; i < 30; ++i) s.ui_pass({}, scene);
        const int k = int(c.request);
        // A glide leaves the offset at 0 in the pass that asks for it, is strictly between 0 and
        // the target one pass later, and ends exactly on the target. A jump is already there at
        // the end of the requesting pass.
        if (c.glides) {
            EXPECT_EQ(after_request, 0.0f) << k;
            EXPECT_GT(next, 0.0f) << k;
            EXPECT_LT(next, target) << k;
        } else {
            EXPECT_EQ(after_request, target) << k;
        }
        EXPECT_EQ(out.state.offset.y, target) << k;
    }
}

TEST(ScrollArea, VisibleRowRange) {
    struct Case {
        float top, bottom, pitch;
        std::uint32_t rows;
        std::pair<std::uint32_t, std::uint32_t> want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected ranges start at floor(top / pitch) and end one past ceil(bottom / pitch), held
    // within the rows. For 0..200 at pitch 21 the end is ceil(9.52) + 1 = 11; for 42..63 the range
    // is 2 to 3 + 1 = 4. A zero, negative, infinite or NaN pitch gives an empty range, as do NaN
    // edges.
    const Case cases[] = {
        {0, 200, 21, 0, {0, 0}},          {0, 200, 21, 100, {0, 11}},
        {1900, 2100, 21, 100, {89, 100}},  // past the end: the length (11) is kept
        {0, 5000, 21, 100, {0, 100}},      // taller than the content
        {-50, 100, 21, 100, {0, 6}},       // above the first row
        {42, 63, 21, 100, {2, 4}},         // exactly on row edges
        {0, 1e30f, 21, 100, {0, 100}},     // saturates instead of overflowing
        {0, 200, 0, 100, {0, 0}},         {0, 200, -5, 100, {0, 0}},
        {0, 200, nan, 100, {0, 0}},       {0, 200, kInf, 100, {0, 0}},
        {nan, nan, 21, 100, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visible_row_range(c.top, c.bottom, c.pitch, c.rows), c.want)
            << c.top << ".." << c.bottom << " pitch " << c.pitch << " rows " << c.rows;
}

TEST(ScrollArea, RowsWithAPitchOf21InA200PointViewport) {
    Script s;
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    std::size_t rows = 100;
    float offset = 0.0f;
    ScrollArea::Output out;
    auto scene = [&](Ui& ui) {
        // Cleared on each run, so comparing with a one-element list also proves that the row
        // callback ran exactly once.
        calls.clear();
        ui.spacing_mut().item_spacing.y = 3.0f;
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {300, 200};
        sa.auto_shrink = {false, false};
        // Without a margin the inner height is exactly 200, which the expected row ranges depend
        // on.
        sa.content_margin = Margin{};
        sa.offset_y = offset;
        out = sa.show_rows(ui, 18.0f, rows, [&](Ui& r, std::size_t first, std::size_t end) {
            calls.emplace_back(first, end);
            for (std::size_t i = first; i < end; ++i) r.allocate_space({100, 18});
        });
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    ASSERT_EQ(out.inner_rect.height(), 200.0f);
    // 100 rows of 18 points have 99 gaps of 3 between them: 2100 less the gap that would follow
    // the last row.
    EXPECT_EQ(out.content_size.y, 21.0f * 100 - 3);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 11}}));
    // Scrolled to the end (offset 1897 of 2097): the last 11 rows, once.
    offset = 1900.0f;
    s.ui_pass({}, scene);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{89, 100}}));
    // The offset is still 1900 here, so this also covers rows vanishing while the view is scrolled
    // far down.
    rows = 0;
    s.ui_pass({}, scene);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
    EXPECT_EQ(out.content_size.y, 0.0f);
}

TEST(ScrollArea, StuckToTheBottomWhileContentGrows) {
    Script s;
    int lines = 10;
    bool stick_bottom = true;
    ScrollArea::Output out;
    std::vector<Rect> rects;
    auto scene = [&](Ui& ui) {
        rects.clear();
        ScrollArea sa = ScrollArea::both();
        sa.max_size = {200, 100};
        // Read on each run, so the last part of the test can reuse this scene with sticking turned
        // off.
        sa.stick_to_bottom = stick_bottom;  // the right end is not sticky
        out = sa.show(ui, [&](Ui& in) {
            for (int i = 0; i < lines; ++i)
                rects.push_back(label(in, "a line that is wider than the view " + std::to_string(i)).rect);
        });
    };
    s.ui_pass({}, scene);
    for (int i = 0; i < 20; ++i) {
        ++lines;
        s.ui_pass({}, scene);
        // The offset must reach the new maximum in the same pass that adds the line. If the
        // content fitted the view, the maximum would be 0 and the comparison would prove nothing,
        // hence the assertion.
        const float max = out.content_size.y - out.inner_rect.height();
        ASSERT_GT(max, 0.0f);
        EXPECT_EQ(out.state.offset.y, max) << i;
        EXPECT_TRUE(out.state.at_bottom) << i;
        EXPECT_EQ(out.state.offset.x, 0.0f) << i;
        // The line before the new one is in view (the new one comes into view next pass).
        EXPECT_TRUE(out.inner_rect.contains(rects[rects.size() - 2].center())) << i;
    }
    // Scrolled up by the user: no longer stuck.
    const Pos2 in_view = out.inner_rect.center();
    for (int i = 0; i < 10; ++i)
        s.ui_pass({move(in_view.x, in_view.y), Event::mouse_wheel(MouseWheelUnit::Point, {0, 20})}, scene);
    // The smoothed wheel movement has to finish first; otherwise the offset could still change
    // after it is saved in up, and the comparison below would fail for the wrong reason.
    for (int i = 0; i < 30; ++i) s.ui_pass({}, scene);
    const float up = out.state.offset.y;
    ++lines;
    s.ui_pass({}, scene);
    EXPECT_EQ(out.state.offset.y, up);
    EXPECT_FALSE(out.state.at_bottom);
    // Without the flag the view stays where it is as content grows.
    Script t;
    // A fresh script drops the scroll state, so the second half starts at offset 0 and not where
    // the wheel left the view.
    s = std::move(t);
    stick_bottom = false;
    lines = 10;
    s.ui_pass({}, scene);
    for (int i = 0; i < 5; ++i) {
        ++lines;
        s.ui_pass({}, scene);
    }
    EXPECT_EQ(out.state.offset.y, 0.0f);
}

TEST(ScrollArea, ContentMarginAbsentIsTheScrollStylesMargin) {
    for (bool present : {false, true}) {
        Script s;
        ScrollArea::Output out;
        Rect first;
        s.ui_pass({}, [&](Ui& ui) {
            // The margin's first value is the left side and its third the top, so content that
            // takes this margin starts at (5, 7). The inner rectangle starts at the same point, so
            // it excludes the margin.
            ui.spacing_mut().scroll.content_margin = Margin{5, 6, 7, 8};
            ScrollArea sa = ScrollArea::vertical();
            if (present) sa.content_margin = Margin{1, 1, 1, 1};
            out = sa.show(ui, [&](Ui& in) { first = in.allocate_space({10, 10}).second; });
        });
        EXPECT_EQ(first.min, present ? Pos2(1, 1) : Pos2(5, 7)) << present;
        EXPECT_EQ(out.inner_rect.min, first.min) << present;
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
        // (20, 50) is inside the 100-point-high area but away from its right edge, so being over
        // the content is enough to bring out a floating bar. (400, 400) is below the area.
        const Pos2 p = c.pointer_inside ? Pos2(20, 50) : Pos2(400, 400);
        const FullOutput o = s.ui_pass({move(p.x, p.y)}, scene);
        // The scene changes just the floating flag, so the bar width in the context's style also
        // holds for the area.
        const ScrollStyle& ss = s.ctx->style()->spacing.scroll;
        int bar_rects = 0;
        // A bar is recognised by its shape: a visible rectangle no wider than bar_width that
        // starts at most bar_width left of the inner right edge. That matches a floating bar over
        // the content as well as a solid one beside it.
        for (const ClippedShape& cs : o.shapes)
            if (const auto* r = std::get_if<RectShape>(&cs.shape.v))
                if (r->rect.min.x >= out.inner_rect.max.x - ss.bar_width && r->rect.width() <= ss.bar_width &&
                    !(r->fill == Color32::CLEAR))
                    ++bar_rects;
        EXPECT_EQ(bar_rects > 0, c.bar_drawn) << c.floating << c.pointer_inside;
    }
}

}  // namespace
}  // namespace velko::gui
