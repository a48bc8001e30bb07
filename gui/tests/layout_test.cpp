/*
 * Checks where Placer puts items for a given Layout, and how its cursor and rectangles change on
 * the way. An item takes three steps: next_frame reserves space at the cursor, align_within_frame
 * sets the item inside that space, and advance_after_rects moves the cursor past it. Each step
 * relies on the one before, and each item on the cursor left by the last. Further tests compare
 * the one-step allocate with these three, and cover rounding to 1/32 point, row heights, broken
 * sizes and growth beyond the area.
 */
#include "gui/layout.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace velko::gui {
namespace {

// Places items of `sizes` one after another and returns their rectangles.
std::vector<Rect> place(const Layout& l, const Rect& max_rect, const std::vector<Vec2>& sizes, Vec2 spacing) {
    Placer p = Placer::start(l, max_rect);
    std::vector<Rect> out;
    for (Vec2 s : sizes) {
        const Rect frame = p.next_frame(s, spacing);
        const Rect w = p.align_within_frame(s, frame);
        p.advance_after_rects(frame, w, spacing);
        // Keeps the aligned item rectangle, not the frame, which can be larger than the item.
        out.push_back(w);
    }
    return out;
}

Rect R(float x0, float y0, float x1, float y1) { return Rect({x0, y0}, {x1, y1}); }

// With sizes 20 x 10 and spacing (5, 3), a column starts its items at y = 0, 13 and 26, and a row
// at x = 0, 25 and 50. Centring across a column gives x = (100 - 20) / 2 = 40, and across a row y
// = (40 - 10) / 2 = 15. Bottom up counts from 40: the first item is 30 to 40, and the next ends at
// 30 - 3 = 27. In the last case the first item fills the height of 40, so the second starts at 43,
// below the area, and keeps its own height of 10.
TEST(Layout, PlacesRowsAndColumnsTable) {
    const Rect area = R(0, 0, 100, 40);
    const std::vector<Vec2> three = {{20, 10}, {20, 10}, {20, 10}};
    // Rows use the x part and columns the y part; the two differ so that a mix-up shows.
    const Vec2 sp{5, 3};
    struct Case {
        const char* name;
        Layout layout;
        std::vector<Rect> want;
    } cases[] = {
        {"top down, left", Layout::top_down(Align::Min), {R(0, 0, 20, 10), R(0, 13, 20, 23), R(0, 26, 20, 36)}},
        {"top down, centred",
         Layout::top_down(Align::Center),
         {R(40, 0, 60, 10), R(40, 13, 60, 23), R(40, 26, 60, 36)}},
        {"top down, right", Layout::top_down(Align::Max), {R(80, 0, 100, 10), R(80, 13, 100, 23), R(80, 26, 100, 36)}},
        {"top down, justified",
         Layout::top_down_justified(Align::Min),
         {R(0, 0, 100, 10), R(0, 13, 100, 23), R(0, 26, 100, 36)}},
        {"bottom up, left", Layout::bottom_up(Align::Min), {R(0, 30, 20, 40), R(0, 17, 20, 27), R(0, 4, 20, 14)}},
        {"left to right, top",
         Layout::left_to_right(Align::Min),
         {R(0, 0, 20, 10), R(25, 0, 45, 10), R(50, 0, 70, 10)}},
        {"left to right, centred",
         Layout::left_to_right(Align::Center),
         {R(0, 15, 20, 25), R(25, 15, 45, 25), R(50, 15, 70, 25)}},
        {"left to right, bottom",
         Layout::left_to_right(Align::Max),
         {R(0, 30, 20, 40), R(25, 30, 45, 40), R(50, 30, 70, 40)}},
        {"left to right, cross justified",
         Layout::left_to_right(Align::Min).with_cross_justify(true),
         {R(0, 0, 20, 40), R(25, 0, 45, 40), R(50, 0, 70, 40)}},
        {"right to left, top",
         Layout::right_to_left(Align::Min),
         {R(80, 0, 100, 10), R(55, 0, 75, 10), R(30, 0, 50, 10)}},
        // Main alignment only shows when the item gets the whole main length.
        {"left to right, main centred, no justify",
         Layout::left_to_right(Align::Min).with_main_align(Align::Center),
         {R(0, 0, 20, 10), R(25, 0, 45, 10), R(50, 0, 70, 10)}},
        {"centred and justified",
         Layout::centered_and_justified(Direction::TopDown),
         // The first item takes the whole height; later ones get what is left.
         {R(0, 0, 100, 40), R(0, 43, 100, 53), R(0, 56, 100, 66)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place(c.layout, area, three, sp), c.want) << c.name;
    }
}

// Two items of 40 with a gap of 5 end at 85. A third would end at 130, past the width of 100, so
// it starts a new row at y = 10 + 3 = 13. The area is one row high, so the second row lies below
// it: wrapping is decided along the main direction and the cross direction may overflow. The
// column case works alike: two items end at 23, a third would end at 36 of 25, and the new column
// starts at x = 40 + 5 = 45.
TEST(Layout, WrappingTable) {
    const std::vector<Vec2> items = {{40, 10}, {40, 10}, {40, 10}, {40, 10}};
    const Vec2 sp{5, 3};
    struct Case {
        const char* name;
        Layout layout;
        Rect area;
        std::vector<Rect> want;
    } cases[] = {
        {"row wraps after two",
         Layout::left_to_right(Align::Min).with_main_wrap(true),
         R(0, 0, 100, 10),
         {R(0, 0, 40, 10), R(45, 0, 85, 10), R(0, 13, 40, 23), R(45, 13, 85, 23)}},
        {"right-to-left row wraps",
         Layout::right_to_left(Align::Min).with_main_wrap(true),
         R(0, 0, 100, 10),
         {R(60, 0, 100, 10), R(15, 0, 55, 10), R(60, 13, 100, 23), R(15, 13, 55, 23)}},
        {"without wrap the row overflows",
         Layout::left_to_right(Align::Min),
         R(0, 0, 100, 10),
         {R(0, 0, 40, 10), R(45, 0, 85, 10), R(90, 0, 130, 10), R(135, 0, 175, 10)}},
        {"column wraps into a new column",
         Layout::top_down(Align::Min).with_main_wrap(true),
         R(0, 0, 100, 25),
         {R(0, 0, 40, 10), R(0, 13, 40, 23), R(45, 0, 85, 10), R(45, 13, 85, 23)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place(c.layout, c.area, items, sp), c.want) << c.name;
    }
}

// allocate is next_frame, align_within_frame and advance_after_rects in one
// step: the same rectangles and the same cursor, off the 1/32 grid too, and
// on it (where it takes the item's rectangle from its frame), from -0 as well.
TEST(Layout, AllocateAgreesWithThePlacementSteps) {
    // Off-grid, zero, NaN, oversized and negative sizes run in this order through the same placer,
    // so an early difference in the cursor also shows in the items after it.
    const std::vector<Vec2> sizes = {{20.3f, 10.01f}, {0.0f, 0.0f}, {kNaN, 7.0f}, {130.0f, 12.5f}, {-4.0f, 3.3f}};
    const Vec2 sp{5.01f, 3.3f};
    const Layout layouts[] = {
        Layout::top_down(Align::Min),
        Layout::top_down(Align::Min).with_main_align(Align::Center),
        Layout::top_down(Align::Min).with_main_align(Align::Max),
        Layout::top_down(Align::Center),
        Layout::top_down_justified(Align::Min),
        Layout::top_down(Align::Min).with_main_wrap(true),
        Layout::bottom_up(Align::Max),
        Layout::left_to_right(Align::Center).with_main_align(Align::Center),
        Layout::right_to_left(Align::Min).with_main_wrap(true),
        Layout::centered_and_justified(Direction::TopDown),
    };
    for (const Rect& area :
         {R(0.3f, 0.7f, 100.45f, 40.2f), R(-50.51f, -20.49f, 10.0f, 5.0f), R(-0.0f, 8.0f, 120.0f, 60.0f)}) {
        for (std::size_t li = 0; li < std::size(layouts); ++li) {
            // b is copied before anything is placed, so both start from the same state and then
            // advance independently.
            Placer a = Placer::start(layouts[li], area), b = a;
            for (Vec2 s : sizes) {
                const auto [frame, widget] = a.allocate(s, sp);
                const Rect f = b.next_frame(s, sp);
                const Rect w = b.align_within_frame(s, f);
                b.advance_after_rects(f, w, sp);
                EXPECT_EQ(frame, f) << "layout " << li;
                EXPECT_EQ(widget, w) << "layout " << li;
            }
            // Equal rectangles alone would not show a wrong advance after the last item, so the
            // end state is compared too.
            EXPECT_EQ(a.cursor, b.cursor) << "layout " << li;
            EXPECT_EQ(a.min_rect, b.min_rect) << "layout " << li;
        }
    }
}

TEST(Layout, SpacingAndSizesRoundToA32ndOfAPoint) {
    Placer p = Placer::start(Layout::top_down(Align::Min), R(0, 0, 100, 100));
    p.add_space(0.01f);  // 0.32/32 rounds to nothing
    EXPECT_EQ(p.cursor.min.y, 0.0f);
    p.add_space(1.02f);  // 32.64/32 rounds to 33/32
    // 1.02 * 32 is 32.64, which rounds to 33. Taking 1/32 off again leaves exactly 1.
    EXPECT_EQ(p.cursor.min.y, 33.0f / 32.0f);
    p.add_space(-1.0f / 32.0f);
    EXPECT_EQ(p.cursor.min.y, 1.0f);
    const Vec2 sp{0.0f, 0.3f};  // rounds to 10/32
    const Rect f = p.next_frame({10.0f, 7.01f}, sp);
    // 7.01 * 32 is 224.32, which rounds to 224, or 7 points.
    EXPECT_EQ(f.height(), 7.0f);
    p.advance_after_rects(f, f, sp);
    // The frame runs from 1 to 8, and the spacing of 0.3 becomes 10/32 because 0.3 * 32 is 9.6.
    EXPECT_EQ(p.cursor.min.y, 8.0f + 10.0f / 32.0f);
    // min_rect ends at 8 and not at the cursor: it covers what was placed, without the spacing
    // after it.
    EXPECT_EQ(p.min_rect, R(0, 0, 10, 8));
}

TEST(Layout, RoundUiTable) {
    struct Case {
        // The two half-step cases fix that ties round away from zero, in both signs. Values
        // already on the grid, such as -7.25, must come back unchanged.
        float in, want;
    } cases[] = {{0.01f, 0.0f},
                 {1.02f, 33.0f / 32.0f},
                 {-1.02f, -33.0f / 32.0f},
                 {0.5f / 32.0f, 1.0f / 32.0f},
                 {-0.5f / 32.0f, -1.0f / 32.0f},
                 {1e9f, 1e9f},
                 {-7.25f, -7.25f}};
    for (const auto& c : cases) EXPECT_EQ(round_ui(c.in), c.want) << c.in;
    // NaN needs isnan, because it compares unequal even to itself.
    EXPECT_TRUE(std::isnan(round_ui(kNaN)));
    EXPECT_EQ(round_ui(kInf), kInf);
}

// round_ui_sum skips rounding a sum of two rounded values where that changes
// nothing: bit for bit what rounding the sum gives, also where rounding does
// change a sum (from 2^18 on, the grid is coarser than a float's step).
TEST(Layout, RoundUiSumIsRoundingTheSum) {
    const float values[] = {0.0f,        1.02f,     -1.02f, 7.5f,  -300000.0f, 299999.51f, 262000.0f,   144.03125f,
                            -262143.97f, 0.015625f, 1e9f,   -1e9f, kInf,       kNaN,       1048575.97f, -0.0f};
    // Tries each ordered pair, a value with itself included: 16 * 16 = 256 sums.
    for (float x : values) {
        for (float y : values) {
            // round_ui_sum expects two values that are already rounded, so both are rounded before
            // the call.
            const float a = round_ui(x), b = round_ui(y);
            const float want = round_ui(a + b);
            const float got = round_ui_sum(a, b);
            // Compares bits because == would take 0 and -0 as equal and would never accept a
            // matching NaN.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << a << " + " << b;
        }
    }
    // A sum just past 2^18 is not on the grid as it is: rounding moves it.
    EXPECT_NE(round_ui(262000.0f + 144.03125f), 262000.0f + 144.03125f);
}

TEST(Layout, RowHeightOnlyChangesWrappingRows) {
    // The area is 18 high and the requested row 30, so the cursor height tells whether the request
    // was taken. A row without wrapping keeps the 18.
    Placer wrap = Placer::start(Layout::left_to_right(Align::Min).with_main_wrap(true), R(0, 0, 100, 18));
    wrap.set_row_height(30);
    EXPECT_EQ(wrap.cursor.height(), 30.0f);
    Placer row = Placer::start(Layout::left_to_right(Align::Min), R(0, 0, 100, 18));
    row.set_row_height(30);
    EXPECT_EQ(row.cursor.height(), 18.0f);
    Placer col = Placer::start(Layout::top_down(Align::Min), R(0, 0, 100, 18));
    // The whole cursor is saved, since a column must ignore the call on all sides and not just in
    // height.
    const Rect before = col.cursor;
    col.set_row_height(30);
    EXPECT_EQ(col.cursor, before);
}

// NaN, negative and infinite sizes must each count as an empty item. If one of them reached the
// cursor, later items would be placed at NaN or infinity.
TEST(Layout, BrokenSizesDoNotBreakTheCursor) {
    Placer p = Placer::start(Layout::top_down(Align::Min), R(0, 0, 100, 100));
    const Vec2 sp{0, 3};
    for (Vec2 bad : {Vec2(kNaN, kNaN), Vec2(-5, -5), Vec2(kInf, kInf)}) {
        const Rect f = p.next_frame(bad, sp);
        p.advance_after_rects(f, f, sp);
        // A rectangle with a NaN edge must add nothing, not even spacing; otherwise the final y
        // would be more than 3 * 3 = 9.
        p.advance_after_rects(R(kNaN, 0, 1, 1), R(kNaN, 0, 1, 1), sp);
    }
    const Rect ok = p.next_frame({10, 10}, sp);
    EXPECT_TRUE(ok.is_finite());
    EXPECT_EQ(ok.min.y, 9.0f);  // three empty items, each followed by spacing
}

TEST(Layout, ExpandToIncludeIgnoresNan) {
    Placer p = Placer::start(Layout::top_down(Align::Min), R(0, 0, 100, 100));
    p.expand_to_include_x(kNaN);
    // Before anything is placed, min_rect is an empty rectangle at the corner where the layout
    // starts.
    EXPECT_EQ(p.min_rect, R(0, 0, 0, 0));
    p.expand_to_include_x(150);
    EXPECT_EQ(p.min_rect.max.x, 150.0f);
    // 150 lies beyond the area's right edge at 100, so the available rectangle has to grow along
    // with the used one.
    EXPECT_EQ(p.max_rect.max.x, 150.0f);
}

}  // namespace
}  // namespace velko::gui
