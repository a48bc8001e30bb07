/*
 * Checks the geometry types and helpers: rectangles, alignment, transforms, remapping and vectors.
 * Besides plain arithmetic, the tests fix what happens with NaN, inverted rectangles, zero lengths
 * and empty ranges. A rectangle is given by its min and max corners, and an inverted one stands
 * for the empty set.
 */
#include "gui/math.hpp"

#include <gtest/gtest.h>

namespace velko::gui {
namespace {

// Empty means min beyond max on some axis, or a NaN corner. Zero size is not empty, because edges
// belong to the rectangle.
TEST(Rect, InvertedAndNanAreEmpty) {
    struct Case {
        Rect r;
        bool empty;
    } cases[] = {
        {Rect({0, 0}, {10, 10}), false},   {Rect({0, 0}, {0, 0}), false},  // a point still contains itself
        {Rect({10, 0}, {0, 10}), true},    {Rect({0, 10}, {10, 0}), true}, {Rect::nothing(), true}, {Rect::nan(), true},
        {Rect({0, kNaN}, {10, 10}), true}, {Rect::everything(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.is_empty(), c.empty) << c.r.min.x << "," << c.r.min.y << " " << c.r.max.x << "," << c.r.max.y;
        if (c.empty) {
            // The point (5, 5) lies between the swapped corners of the inverted cases, so an
            // order-blind test would wrongly accept it.
            EXPECT_FALSE(c.r.contains({5, 5}));
            EXPECT_FALSE(c.r.is_positive());
            EXPECT_FALSE(c.r.intersects(Rect::everything()));
        }
    }
}

TEST(Rect, ContainsIsInclusive) {
    const Rect r({0, 0}, {10, 20});
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_FALSE(r.contains({10.001f, 5}));
    EXPECT_FALSE(r.contains({-0.001f, 5}));
    EXPECT_FALSE(r.contains({kNaN, 5}));
    EXPECT_TRUE(r.contains_rect(Rect({1, 1}, {9, 19})));
    EXPECT_FALSE(r.contains_rect(Rect({1, 1}, {11, 19})));
}

TEST(Rect, IntersectKeepsOwnCoordinateWhereOtherIsNan) {
    const Rect own({0, 0}, {100, 100});
    const Rect r = own.intersect(Rect({kNaN, 10}, {50, kNaN}));
    // The NaN left edge falls back to own 0 and the NaN bottom edge to own 100; the other two come
    // from the argument.
    EXPECT_EQ(r, Rect({0, 10}, {50, 100}));
    EXPECT_EQ(own.intersect(Rect::nan()), own);
    // Disjoint rectangles give an inverted (empty) result.
    EXPECT_TRUE(own.intersect(Rect({200, 200}, {300, 300})).is_empty());
    EXPECT_FALSE(own.intersects(Rect({200, 200}, {300, 300})));
    // Sharing just the corner (100, 100) counts, in line with contains including the edges.
    EXPECT_TRUE(own.intersects(Rect({100, 100}, {300, 300})));
}

TEST(Rect, UnionWithNothingIsIdentity) {
    const Rect r({1, 2}, {3, 4});
    // nothing() has to give way to any other rectangle, which makes it the right start for
    // collecting bounds.
    EXPECT_EQ(Rect::nothing().union_with(r), r);
    EXPECT_EQ(r.union_with(Rect({-1, 3}, {2, 9})), Rect({-1, 2}, {3, 9}));
}

TEST(Rect, ExpandShrinkTranslateScale) {
    const Rect r({10, 10}, {20, 30});
    EXPECT_EQ(r.expand(2), Rect({8, 8}, {22, 32}));
    EXPECT_EQ(r.shrink(5).width(), 0.0f);
    // The width is 10, so shrinking by 6 puts the left edge at 16 and the right at 14.
    EXPECT_TRUE(r.shrink(6).is_empty());
    EXPECT_EQ(r.translate({5, -5}), Rect({15, 5}, {25, 25}));
    // The centre (15, 20) stays put while the half sizes 5 and 10 double to 10 and 20.
    EXPECT_EQ(r.scale_from_center(2), Rect({5, 0}, {25, 40}));
    EXPECT_EQ(r.center(), Pos2(15, 20));
}

TEST(Rect, ExtendWithIgnoresNan) {
    Rect r = Rect::nothing();
    r.extend_with({1, 2});
    r.extend_with({kNaN, 5});
    r.extend_with_x(kNaN);
    // Each axis is handled by itself: (NaN, 5) leaves x alone but still extends y to 5.
    EXPECT_EQ(r, Rect({1, 2}, {1, 5}));
}

TEST(Rect, ClampAndDistance) {
    const Rect r({0, 0}, {10, 10});
    EXPECT_EQ(r.clamp({-5, 20}), Pos2(0, 10));
    // The point is 3 past the right edge and 4 past the bottom, so 9 + 16 = 25.
    EXPECT_EQ(r.distance_sq_to_pos({13, 14}), 25.0f);
    EXPECT_EQ(r.distance_sq_to_pos({5, 5}), 0.0f);
}

TEST(Align2, PlacesSizeWithinFrame) {
    const Rect frame({0, 0}, {100, 50});
    const Vec2 size{10, 20};
    EXPECT_EQ(Align2::left_top().align_size_within_rect(size, frame), Rect({0, 0}, {10, 20}));
    EXPECT_EQ(Align2::center_center().align_size_within_rect(size, frame), Rect({45, 15}, {55, 35}));
    EXPECT_EQ(Align2::right_bottom().align_size_within_rect(size, frame), Rect({90, 30}, {100, 50}));
    // Here the point is where the rectangle's own right bottom corner goes, so it extends left and
    // up from it.
    EXPECT_EQ(Align2::right_bottom().anchor_size({100, 50}, size), Rect({90, 30}, {100, 50}));
    EXPECT_EQ(Align2::center_top().pos_in_rect(frame), Pos2(50, 0));
}

TEST(TSTransform, ComposeAndInverse) {
    const TSTransform a{2.0f, {10, 0}};
    const TSTransform b{0.5f, {0, 4}};
    const Pos2 p{3, 7};
    // b applies first: (3, 7) becomes (1.5, 7.5), then a gives (13, 15). Scaling comes before
    // translation in each.
    EXPECT_EQ((a * b).apply(p), a.apply(b.apply(p)));
    const Pos2 q = a.inverse().apply(a.apply(p));
    EXPECT_FLOAT_EQ(q.x, p.x);
    EXPECT_FLOAT_EQ(q.y, p.y);
    EXPECT_EQ(a.apply(Rect({0, 0}, {1, 1})), Rect({10, 0}, {12, 2}));
}

TEST(RectTransform, MapsCorners) {
    const RectTransform t{Rect({0, 0}, {1, 1}), Rect({10, 20}, {30, 60})};
    // 10 + 0.5 * 20 = 20 and 20 + 0.25 * 40 = 30.
    EXPECT_EQ(t.transform_pos({0.5f, 0.25f}), Pos2(20, 30));
    EXPECT_EQ(t.inverse().transform_pos({30, 60}), Pos2(1, 1));
}

TEST(Remap, ClampAndDegenerate) {
    EXPECT_EQ(remap_clamp(5, 0, 10, 100, 200), 150.0f);
    EXPECT_EQ(remap_clamp(-1, 0, 10, 100, 200), 100.0f);
    EXPECT_EQ(remap_clamp(11, 10, 0, 100, 200), 100.0f);  // reversed source range
    // An empty source range gives the start of the target instead of dividing by zero.
    EXPECT_EQ(remap(3, 2, 2, 7, 9), 7.0f);
    EXPECT_EQ(remap_clamp(kNaN, 0, 10, 100, 200), 100.0f);
}

TEST(Vec2, NormalizedLeavesZeroAlone) {
    // Dividing by a length of zero would give NaN, so a zero vector comes back as it is.
    EXPECT_EQ(Vec2(0, 0).normalized(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(Vec2(3, 4).normalized().length(), 1.0f);
    EXPECT_EQ(Vec2(1, 0).rot90(), Vec2(0, -1));
}

}  // namespace
}  // namespace velko::gui
