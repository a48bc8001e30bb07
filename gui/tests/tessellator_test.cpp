/*
 * Turns shapes into triangle meshes in physical pixels and checks them in two ways: by comparing
 * vertices, indices and primitives directly, or by drawing them on a small software canvas and
 * probing coverage. One helper tessellates a single shape with a fresh tessellator, the other runs
 * a list of clipped shapes through culling and merging. Several tests keep one tessellator across
 * shapes and scales and require the output of a fresh one, since nothing it remembers may show.
 * Other tests cover what happens to shapes beforehand: fading, opacity, clipping and transforms.
 */
#include "gui/tessellator.hpp"
#include "gui/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velko::gui {
namespace {

// Tiny software rasteriser: premultiplied "over" blending of vertex colours
// sampled at pixel centres. Textures are ignored (the tests draw untextured).
struct Canvas {
    // Size in physical pixels, the unit of mesh positions, so meshes are drawn without scaling.
    int w, h;
    std::vector<float> a;  // alpha 0..1 per pixel
    Canvas(int w_, int h_) : w(w_), h(h_), a(std::size_t(w_ * h_), 0.0f) {}

    // Blends onto what earlier calls left, so layers add up. The clip is tested at the sample
    // point and, like the mesh, is in pixels.
    void draw(const Mesh& m, const Rect& clip = Rect::everything()) {
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vertex& v0 = m.vertices[m.indices[t]];
            const Vertex& v1 = m.vertices[m.indices[t + 1]];
            const Vertex& v2 = m.vertices[m.indices[t + 2]];
            // Twice the signed area. The sign is kept, so triangles of either winding are filled.
            const float area = (v1.pos - v0.pos).cross(v2.pos - v0.pos);
            // A triangle without area covers nothing and would divide by zero below.
            if (area == 0.0f) continue;
            // The triangle's bounding box, cut to the canvas, so every index computed in the loop
            // is in range.
            const int x0 = std::max(0, int(std::floor(std::min({v0.pos.x, v1.pos.x, v2.pos.x}))));
            const int x1 = std::min(w - 1, int(std::ceil(std::max({v0.pos.x, v1.pos.x, v2.pos.x}))));
            const int y0 = std::max(0, int(std::floor(std::min({v0.pos.y, v1.pos.y, v2.pos.y}))));
            const int y1 = std::min(h - 1, int(std::ceil(std::max({v0.pos.y, v1.pos.y, v2.pos.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Nudged off the exact centre so a centre on a shared vertex is not lost.
                    const Pos2 p{x + 0.5f + 1.1e-4f, y + 0.5f + 1.7e-4f};
                    if (!clip.contains(p)) continue;
                    // Weights of the three corners. Dividing by the signed area makes them all
                    // non-negative inside the triangle whichever way it winds.
                    const float b0 = (v1.pos - p).cross(v2.pos - p) / area;
                    const float b1 = (v2.pos - p).cross(v0.pos - p) / area;
                    const float b2 = 1.0f - b0 - b1;
                    // Points exactly on an edge count as inside, so a sample on an edge shared by
                    // two triangles would be blended twice. The nudge above differs in x and y,
                    // which keeps samples off diagonals as well as off straight edges.
                    if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                    // Only alpha is tracked, so a test of colour has to look at the vertices
                    // instead.
                    const float sa = (b0 * v0.color.a + b1 * v1.color.a + b2 * v2.color.a) / 255.0f;
                    float& d = a[std::size_t(y * w + x)];
                    // Painting the same pixel twice shows up as extra alpha: two layers of 0.5
                    // give 0.5 + 0.5 * 0.5 = 0.75.
                    d = sa + d * (1.0f - sa);
                }
            }
        }
    }
    // Unchecked: x and y must lie within the canvas.
    float at(int x, int y) const { return a[std::size_t(y * w + x)]; }
};

// Builds a new Tessellator for each call, so nothing is remembered between shapes. That makes it
// the reference for the tests that keep one.
Mesh tess(const Shape& s, float ppp = 1.0f, TessellationOptions o = {}) {
    Mesh m;
    Tessellator(ppp, o).tessellate_shape(s, m);
    EXPECT_TRUE(m.is_valid());
    return m;
}

// The whole route from clipped shapes to primitives, including culling and the merging of
// neighbours.
std::vector<ClippedPrimitive> run(const std::vector<ClippedShape>& shapes, float ppp = 1.0f) {
    return tessellate_shapes(ppp, {}, shapes);
}

const Rect kScreen({0, 0}, {100, 100});
// The sample point sits a hair off the pixel centre, so "no ink" allows a trace.
constexpr float kNoInk = 0.002f;

// All three rectangles have their edges on whole pixels: at 1.5 pixels per point, 2..12 becomes
// 3..18. The feather then ends at pixel centres and leaves no pixel partly covered.
TEST(Tessellator, FilledRectCoversExactlyItsPixels) {
    struct Case {
        Rect rect;  // points
        float ppp;
    } cases[] = {
        {Rect({10, 10}, {20, 15}), 1.0f},
        {Rect({3, 4}, {30, 9}), 2.0f},
        {Rect({2, 2}, {12, 6}), 1.5f},
    };
    for (const auto& c : cases) {
        const Mesh m = tess(Shape::rect_filled(c.rect, {}, Color32::WHITE), c.ppp);
        Canvas cv(100, 100);
        cv.draw(m);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The pixel centre is taken back to points, the unit of the rectangle it is tested
                // against.
                const Pos2 centre{(x + 0.5f) / c.ppp, (y + 0.5f) / c.ppp};
                const bool inside = c.rect.contains(centre);
                ASSERT_NEAR(cv.at(x, y), inside ? 1.0f : 0.0f, 0.02f) << "ppp " << c.ppp << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(Tessellator, FeatherIsOnePhysicalPixel) {
    for (float ppp : {1.0f, 2.0f, 1.5f}) {
        const Rect r({10, 10}, {30, 20});
        const Mesh m = tess(Shape::rect_filled(r, {}, Color32::WHITE), ppp);
        // Whole pixels at all three scales, for example 15..45 by 15..30 at 1.5, so snapping moves
        // nothing and exact distances can be expected.
        const Rect px = Rect({10 * ppp, 10 * ppp}, {30 * ppp, 20 * ppp});
        ASSERT_EQ(m.vertices.size(), 8u);  // inner and outer ring of four corners
        for (const auto& v : m.vertices) {
            // Distance from the pixel-space edge: -0.5 inside (opaque), +0.5 outside (clear).
            const float dx = std::max(px.min.x - v.pos.x, v.pos.x - px.max.x);
            // The larger of the distances to two opposite edges: negative between them, positive
            // beyond. As each vertex is a corner, both axes must give the same half pixel.
            const float dy = std::max(px.min.y - v.pos.y, v.pos.y - px.max.y);
            const float expected = v.color.a == 0 ? 0.5f : -0.5f;
            EXPECT_NEAR(dx, expected, 1e-4f) << ppp;
            EXPECT_NEAR(dy, expected, 1e-4f) << ppp;
        }
    }
    // Feathering off: the bare rectangle.
    TessellationOptions o;
    o.feathering = false;
    // With no feather there is no second ring, and four corners are enough.
    EXPECT_EQ(tess(Shape::rect_filled(Rect({0, 0}, {5, 5}), {}, Color32::WHITE), 1.0f, o).vertices.size(), 4u);
}

TEST(Tessellator, StrokeKindsLandOnTheRightPixels) {
    // Rect 20..60, stroke 4 px; probe a row through the middle (y = 40).
    const Rect r({20, 20}, {60, 60});
    struct Case {
        StrokeKind kind;
        float ink_from, ink_to;  // x range of ink left of the rect's centre
    } cases[] = {
        {StrokeKind::Inside, 20, 24},
        {StrokeKind::Middle, 18, 22},
        {StrokeKind::Outside, 16, 20},
    };
    for (const auto& c : cases) {
        Canvas cv(100, 100);
        cv.draw(tess(Shape::rect_stroke(r, {}, {4.0f, Color32::WHITE}, c.kind)));
        // Covers the left half only, so the stroke on the right side cannot interfere.
        for (int x = 0; x < 40; ++x) {
            const float cx = x + 0.5f;
            // Pixel centres strictly within the range count as ink: 18..22 for Middle means
            // columns 18 to 21.
            const bool ink = cx > c.ink_from && cx < c.ink_to;
            EXPECT_NEAR(cv.at(x, 40), ink ? 1.0f : 0.0f, 0.02f) << int(c.kind) << " x " << x;
        }
        // The feather of an inside stroke has to have faded out by the first pixel centre beyond
        // the rectangle, corners included.
        if (c.kind == StrokeKind::Inside) {
            // Nothing at all outside the rectangle.
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    if (!r.contains({x + 0.5f, y + 0.5f})) {
                        ASSERT_LT(cv.at(x, y), kNoInk) << x << "," << y;
                    }
        }
    }
}

TEST(Tessellator, PerCornerRadii) {
    const Rect r({10, 10}, {50, 50});
    const CornerRadius cr{12, 0, 0, 6};  // nw, ne, sw, se
    Canvas cv(100, 100);
    const Mesh m = tess(Shape::rect_filled(r, cr, Color32::WHITE));
    cv.draw(m);
    // Rounded corners cut their tip; square corners keep it.
    EXPECT_LT(cv.at(10, 10), kNoInk);
    // Pixel 49 is the last one inside, as the rectangle ends at 50.
    EXPECT_LT(cv.at(49, 49), kNoInk);
    EXPECT_NEAR(cv.at(49, 10), 1.0f, 0.02f);
    EXPECT_NEAR(cv.at(10, 49), 1.0f, 0.02f);
    // Just inside the arc is covered.
    EXPECT_NEAR(cv.at(14, 14), 1.0f, 0.02f);
    // Every vertex of the north-west corner lies within radius + feather (+ the
    // arc tolerance the polygon may stray by) of its centre.
    const Pos2 c{22, 22};
    for (const auto& v : m.vertices) {
        // Vertices both left of and above the arc's centre belong to this corner alone.
        if (v.pos.x < c.x && v.pos.y < c.y) {
            EXPECT_LE(v.pos.distance(c), 12.0f + 0.5f + TessellationOptions{}.arc_tolerance_in_pixels);
        }
    }
}

TEST(Tessellator, RadiusLargerThanRectIsClamped) {
    Canvas cv(100, 100);
    // The rectangle is 20 by 10, so corners with a radius above 5 would overlap those opposite
    // them.
    cv.draw(tess(Shape::rect_filled(Rect({10, 10}, {30, 20}), CornerRadius::same(255), Color32::WHITE)));
    EXPECT_NEAR(cv.at(20, 15), 1.0f, 0.02f);  // the middle is still filled
    EXPECT_LT(cv.at(10, 10), kNoInk);
}

TEST(Tessellator, CircleCoverage) {
    Canvas cv(100, 100);
    const Pos2 c{50, 50};
    cv.draw(tess(Shape::circle_filled(c, 20.0f, Color32::WHITE)));
    float sum = 0.0f;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Pixels between 19.4 and 20.6 from the centre may be partly covered. They are left
            // out here and judged only through the sum.
            const float d = c.distance({x + 0.5f, y + 0.5f});
            if (d < 19.4f) {
                ASSERT_NEAR(cv.at(x, y), 1.0f, 0.02f) << x << "," << y;
            }
            if (d > 20.6f) {
                ASSERT_LT(cv.at(x, y), kNoInk) << x << "," << y;
            }
            sum += cv.at(x, y);
        }
    }
    // The summed alpha should equal the area, about 1257. The margin of 10 corresponds to a radius
    // wrong by less than a tenth of a pixel, since the circumference is about 126.
    EXPECT_NEAR(sum, 3.14159f * 400.0f, 10.0f);
}

// Distance from c of the point of segment p..q nearest to it.
float nearest_distance(Pos2 c, Pos2 p, Pos2 q) {
    const Vec2 e = q - p;
    const float len_sq = e.length_sq();
    // The projection is clamped to the segment's ends. A segment of no length takes t = 0 and so
    // measures to its one point, avoiding 0 / 0.
    const float t = len_sq > 0.0f ? std::clamp((c - p).dot(e) / len_sq, 0.0f, 1.0f) : 0.0f;
    return c.distance(p + e * t);
}

TEST(Tessellator, SmallCornerRingsStayWithinTheArcTolerance) {
    // Both feather rings of a corner (half a pixel outside and inside its arc)
    // must follow their own arc within the tolerance, at radii around where a
    // quarter needs two or three chords and at fractional pixel scales.
    struct Case {
        // Corner radii are whole numbers, so the fractional radii in the table are tested on
        // circles.
        float radius;  // points
        float ppp;
        float tolerance;  // pixels
        bool circle;      // a circle instead of a rounded rectangle
    } cases[] = {
        {1, 1.0f, 0.15f, false},    {2, 1.0f, 0.15f, false},   {3, 1.0f, 0.15f, false},    {2, 1.1f, 0.15f, false},
        {2, 1.25f, 0.15f, false},   {2, 1.5f, 0.15f, false},   {1, 2.5f, 0.15f, false},    {3, 2.0f, 0.15f, false},
        {2, 1.0f, 0.05f, false},    {3, 1.0f, 0.3f, false},    {2.25f, 1.0f, 0.15f, true}, {2.5f, 1.0f, 0.15f, true},
        {1.5f, 1.75f, 0.15f, true}, {4.0f, 1.0f, 0.15f, true},
    };
    for (const auto& c : cases) {
        TessellationOptions o;
        o.arc_tolerance_in_pixels = c.tolerance;
        const float r = c.radius * c.ppp;  // pixels
        // Rectangles start at the origin, which pixel snapping keeps in place.
        const Pos2 centre = c.circle ? Pos2{20.0f, 20.0f} : Pos2{r, r};
        // The circle is placed in points so that its centre lands on pixel (20, 20). The
        // rectangle's north-west arc has its centre one radius in from the origin.
        const Shape s = c.circle
                            ? Shape::circle_filled(Pos2{centre.x / c.ppp, centre.y / c.ppp}, c.radius, Color32::WHITE)
                            : Shape::rect_filled(Rect({0, 0}, {40, 30}), CornerRadius::same(std::uint8_t(c.radius)),
                                                 Color32::WHITE);
        const Mesh m = tess(s, c.ppp, o);
        for (const bool outer : {true, false}) {
            // The feather puts the two rings half a pixel either side of the true arc: a radius of
            // 2 gives rings at 2.5 and 1.5.
            const float ring = r + (outer ? 0.5f : -0.5f);
            // The ring's vertices of the north-west corner, ordered along the arc.
            std::vector<Pos2> pts;
            // Alpha 0 marks the outer ring. The small allowance keeps the vertices where the arc
            // meets the axes, which are needed as the ends of the quarter.
            for (const auto& v : m.vertices)
                if ((v.color.a == 0) == outer && v.pos.x <= centre.x + 1e-3f && v.pos.y <= centre.y + 1e-3f)
                    pts.push_back(v.pos);
            // Orders by angle from due west round to due north. All points lie in one quarter, so
            // the angle does not wrap.
            std::sort(pts.begin(), pts.end(), [&](Pos2 a, Pos2 b) {
                return std::atan2(centre.y - a.y, centre.x - a.x) < std::atan2(centre.y - b.y, centre.x - b.x);
            });
            ASSERT_GE(pts.size(), 2u) << c.radius << " @ " << c.ppp;
            // The ends must sit on the ring itself, not merely within tolerance, because the
            // straight sides or the next quarter continue from them.
            EXPECT_NEAR(pts.front().distance(centre), ring, 1e-3f);
            EXPECT_NEAR(pts.back().distance(centre), ring, 1e-3f);
            const float slack = c.tolerance + 1e-3f;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                // A vertex may lie a little outside its arc, which halves the error of a chord
                // that would otherwise only cut inside. At radius 2.5, two chords with their
                // vertices on the arc would stray by 2.5 * (1 - cos 22.5°) = 0.19, above a
                // tolerance of 0.15.
                EXPECT_LE(pts[i + 1].distance(centre), ring + slack)
                    << c.radius << " @ " << c.ppp << (outer ? " outer" : " inner") << " vertex " << i + 1;
                // The point of a chord nearest the centre is where it cuts furthest inside the
                // arc.
                EXPECT_GE(nearest_distance(centre, pts[i], pts[i + 1]), ring - slack)
                    << c.radius << " @ " << c.ppp << (outer ? " outer" : " inner") << " chord " << i;
            }
        }
    }
}

TEST(Tessellator, BlurSpreadsTheEdge) {
    RectShape s = RectShape::filled(Rect({20, 20}, {80, 80}), {}, Color32::BLACK);
    s.blur_width = 10.0f;
    Canvas cv(100, 100);
    cv.draw(tess(Shape(s)));
    // Linear falloff across 10 px centred on the edge.
    EXPECT_LT(cv.at(14, 50), kNoInk);
    // The ramp runs from x = 15 to 25. Pixel 19 has its centre at 19.5, so its alpha is 4.5 / 10,
    // and pixel 24 gets 9.5 / 10.
    EXPECT_NEAR(cv.at(19, 50), 0.45f, 0.02f);
    EXPECT_NEAR(cv.at(24, 50), 0.95f, 0.05f);
    EXPECT_NEAR(cv.at(50, 50), 1.0f, 0.01f);
}

TEST(Tessellator, ThinLineFadesByWidth) {
    Canvas cv(100, 100);
    // Half a pixel wide and centred on the middle of row 50. A line thinner than the feather
    // cannot reach full alpha, so it has to grow fainter instead of wider.
    cv.draw(tess(Shape::hline(10, 90, 50.5f, {0.5f, Color32::WHITE})));
    // Total ink across the line equals its width.
    float col = 0.0f;
    // Adds up one column far from both ends, where end feathering has no effect.
    for (int y = 45; y < 56; ++y) col += cv.at(50, y);
    EXPECT_NEAR(col, 0.5f, 0.05f);
}

TEST(Tessellator, ThickSegmentEndsAtItsEndPoints) {
    Canvas cv(100, 100);
    // Covers rows 48 to 51 and columns 20 to 59: the ends are cut square at the given points, with
    // no cap beyond them.
    cv.draw(tess(Shape::hline(20, 60, 50, {4.0f, Color32::WHITE})));
    EXPECT_NEAR(cv.at(20, 49), 1.0f, 0.02f);
    EXPECT_NEAR(cv.at(59, 50), 1.0f, 0.02f);
    EXPECT_LT(cv.at(19, 49), kNoInk);
    EXPECT_LT(cv.at(60, 49), kNoInk);
    EXPECT_LT(cv.at(40, 47), kNoInk);
    EXPECT_NEAR(cv.at(40, 48), 1.0f, 0.02f);
}

TEST(Tessellator, ConvexPathFillsEitherWinding) {
    // The same square in both directions. The outward side depends on the winding, so the probes
    // sit right at the edges, where a feather built on the wrong side would show.
    const std::vector<Pos2> cw{{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const std::vector<Pos2> ccw{{10, 10}, {10, 50}, {50, 50}, {50, 10}};
    for (const auto& pts : {cw, ccw}) {
        Canvas cv(100, 100);
        cv.draw(tess(Shape::convex_polygon(pts, Color32::WHITE, {})));
        EXPECT_NEAR(cv.at(30, 30), 1.0f, 0.02f);
        EXPECT_NEAR(cv.at(10, 30), 1.0f, 0.02f);
        EXPECT_LT(cv.at(9, 30), kNoInk);
        EXPECT_LT(cv.at(50, 30), kNoInk);
    }
}

TEST(Tessellator, OutsideStrokeOfPathStaysOutside) {
    const std::vector<Pos2> tri{{20, 20}, {80, 20}, {50, 80}};
    Canvas cv(100, 100);
    // The top edge lies at y = 20, so an outside stroke of 3 covers rows 17 to 19 and leaves row
    // 21 clear.
    cv.draw(tess(Shape::closed_line(tri, {3.0f, Color32::WHITE, StrokeKind::Outside})));
    EXPECT_LT(cv.at(50, 30), kNoInk);  // inside the triangle
    EXPECT_LT(cv.at(50, 21), kNoInk);
    EXPECT_NEAR(cv.at(50, 18), 1.0f, 0.02f);
}

TEST(Tessellator, BezierStaysWithinTolerance) {
    struct Case {
        Shape shape;
        // Largest distance allowed between the curve and its polyline, in the units of the points.
        float tol;
    } cases[] = {
        {Shape(QuadraticBezierShape{{Pos2(0, 0), Pos2(50, 100), Pos2(100, 0)}, false, {}, {}}), 0.1f},
        {Shape(QuadraticBezierShape{{Pos2(0, 0), Pos2(1, 1), Pos2(2, 0)}, false, {}, {}}), 0.01f},
        {Shape(CubicBezierShape{{Pos2(0, 0), Pos2(0, 100), Pos2(100, -100), Pos2(100, 0)}, false, {}, {}}), 0.1f},
        {Shape(CubicBezierShape{{Pos2(0, 0), Pos2(300, 0), Pos2(-200, 50), Pos2(100, 50)}, false, {}, {}}), 0.5f},
    };
    for (const auto& c : cases) {
        std::vector<Pos2> pts;
        std::function<Pos2(float)> sample;
        // `q`, like `cb` below, points into the case itself, which outlives the sampling closure
        // that captures it.
        if (auto* q = std::get_if<QuadraticBezierShape>(&c.shape.v)) {
            pts = q->flatten(c.tol);
            sample = [q](float t) { return q->sample(t); };
        } else {
            auto* cb = std::get_if<CubicBezierShape>(&c.shape.v);
            pts = cb->flatten(c.tol);
            sample = [cb](float t) { return cb->sample(t); };
        }
        ASSERT_GE(pts.size(), 2u);
        // The end points are compared exactly, so that a curve joins whatever starts or ends at
        // the same point without a gap.
        EXPECT_EQ(pts.front(), sample(0.0f));
        EXPECT_EQ(pts.back(), sample(1.0f));
        // Distance of dense true-curve samples to the polyline.
        float worst = 0.0f;
        // Takes 2001 samples of the curve and keeps the largest of their distances to the nearest
        // segment.
        for (int i = 0; i <= 2000; ++i) {
            const Pos2 p = sample(float(i) / 2000.0f);
            float best = INFINITY;
            for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                const Vec2 ab = pts[k + 1] - pts[k];
                // The lower bound on the squared length avoids dividing by zero where two polyline
                // points coincide.
                const float t = std::clamp((p - pts[k]).dot(ab) / std::max(ab.length_sq(), 1e-12f), 0.0f, 1.0f);
                best = std::min(best, p.distance(pts[k] + ab * t));
            }
            worst = std::max(worst, best);
        }
        // One percent is allowed for float error.
        EXPECT_LE(worst, c.tol * 1.01f);
        // And not absurdly fine either.
        EXPECT_LT(pts.size(), 400u);
    }
}

TEST(Tessellator, MergesRunsOfEqualTextureAndClip) {
    // The two clips share the edge x = 50, and each sample shape lies inside only one of them.
    const Rect a({0, 0}, {50, 50}), b({50, 0}, {100, 50});
    const Shape r1 = Shape::rect_filled(Rect({1, 1}, {5, 5}), {}, Color32::WHITE);
    const Shape r2 = Shape::circle_filled({60, 10}, 3, Color32::RED);
    // An image brings its own texture, while plain fills are expected under the font texture and
    // can therefore share a primitive with text.
    const Shape img = Shape::image(TextureId::user(3), Rect({10, 10}, {20, 20}), Rect({0, 0}, {1, 1}), Color32::WHITE);
    // Only neighbours may merge. With an image between two fills there must be three primitives,
    // as joining the first and last would change what is painted over what. A shape that yields no
    // triangles must not break a run, though, even if its clip differs.
    struct Case {
        const char* what;
        std::vector<ClippedShape> shapes;
        std::vector<std::pair<Rect, TextureId>> expected;
    } cases[] = {
        {"same clip and texture", {{kScreen, r1}, {kScreen, r2}}, {{kScreen, kFontTexture}}},
        {"different clip", {{a, r1}, {b, r2}}, {{a, kFontTexture}, {b, kFontTexture}}},
        {"image between",
         {{kScreen, r1}, {kScreen, img}, {kScreen, r2}},
         {{kScreen, kFontTexture}, {kScreen, TextureId::user(3)}, {kScreen, kFontTexture}}},
        {"clip culled shape does not split a run", {{kScreen, r1}, {b, r1}, {kScreen, r2}}, {{kScreen, kFontTexture}}},
        {"shape that draws nothing does not split a run",
         {{kScreen, r1}, {b, Shape::circle_filled({60, 10}, 3, Color32::CLEAR)}, {kScreen, r2}},
         {{kScreen, kFontTexture}}},
        {"nested list",
         {{kScreen, Shape::list({r1, Shape::list({r2, img})})}},
         {{kScreen, kFontTexture}, {kScreen, TextureId::user(3)}}},
    };
    for (const auto& c : cases) {
        const auto out = run(c.shapes);
        // Stops on a wrong count, so that the loop below does not index past the expected list.
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].clip_rect, c.expected[i].first) << c.what;
            EXPECT_EQ(out[i].mesh.texture_id, c.expected[i].second) << c.what;
            EXPECT_TRUE(out[i].mesh.is_valid()) << c.what;
            // A primitive without triangles would be a wasted draw, so none may be emitted.
            EXPECT_FALSE(out[i].mesh.indices.empty()) << c.what;
        }
    }
}

// Uses one tessellator and one output vector across scales, so results for the old scale must not
// leak into the next frame.
TEST(Tessellator, ScaleCanChangeBetweenFrames) {
    const std::vector<ClippedShape> frame{{kScreen, Shape::rect_filled(Rect({10, 10}, {20, 20}), {}, Color32::WHITE)}};
    Tessellator t(1.0f);
    std::vector<ClippedPrimitive> out;
    t.tessellate(frame, out);
    // In pixels and with the feather: 10..20 grows by half a pixel each way. At scale 2 the
    // rectangle becomes 20..40, but the feather stays at half a pixel.
    EXPECT_EQ(out[0].mesh.bounding_rect(), Rect({9.5f, 9.5f}, {20.5f, 20.5f}));
    t.set_pixels_per_point(2.0f);
    t.tessellate(frame, out);
    EXPECT_EQ(out[0].mesh.bounding_rect(), Rect({19.5f, 19.5f}, {40.5f, 40.5f}));
    t.set_pixels_per_point(kNaN);  // refused: back to 1
    EXPECT_EQ(t.pixels_per_point(), 1.0f);
}

TEST(Tessellator, OutputIsInPixels) {
    const auto out =
        run({{Rect({0, 0}, {50, 40}), Shape::rect_filled(Rect({10, 10}, {20, 20}), {}, Color32::WHITE)}}, 2.0f);
    ASSERT_EQ(out.size(), 1u);
    // The clip is scaled along with the mesh, so both reach the renderer in the same unit.
    EXPECT_EQ(out[0].clip_rect, Rect({0, 0}, {100, 80}));
    const Rect b = out[0].mesh.bounding_rect();
    EXPECT_EQ(b, Rect({19.5f, 19.5f}, {40.5f, 40.5f}));
}

TEST(Tessellator, BadClipOrGeometryDrawsNothing) {
    const Shape ok = Shape::rect_filled(Rect({10, 10}, {20, 20}), {}, Color32::WHITE);
    // Besides NaN, these cover a clip turned inside out, one of zero width, and a sound one that
    // the shape misses.
    const std::vector<ClippedShape> bad_clips[] = {
        {{Rect::nan(), ok}},
        {{Rect({0, kNaN}, {100, 100}), ok}},
        {{Rect({50, 50}, {40, 40}), ok}},
        {{Rect({0, 0}, {0, 100}), ok}},
        {{Rect({30, 30}, {40, 40}), ok}},  // shape entirely outside
    };
    // Nothing at all may come out, not even a primitive with an empty mesh.
    for (const auto& shapes : bad_clips) EXPECT_TRUE(run(shapes).empty());

    // Each of these has a visible colour, so the geometry or the stroke width has to be the reason
    // that nothing is drawn.
    const Shape bad_shapes[] = {
        Shape::rect_filled(Rect({kNaN, 10}, {20, 20}), {}, Color32::WHITE),
        Shape::rect_filled(Rect({0, 0}, {INFINITY, 20}), {}, Color32::WHITE),
        Shape::circle_filled({kNaN, 5}, 3, Color32::WHITE),
        Shape::circle_filled({5, 5}, INFINITY, Color32::WHITE),
        Shape::circle_filled({5, 5}, -3, Color32::WHITE),
        Shape::line({{0, 0}, {kNaN, 4}, {5, 5}}, {1, Color32::WHITE, StrokeKind::Middle}),
        Shape::convex_polygon({{0, 0}, {INFINITY, 0}, {5, 5}}, Color32::WHITE, {}),
        Shape::line_segment({1, 1}, {9, 9}, {kNaN, Color32::WHITE}),
        Shape::line_segment({1, kNaN}, {9, 9}, {1, Color32::WHITE}),
        Shape::line_segment({3, 3}, {3, 3}, {1, Color32::WHITE}),  // no direction
        Shape::rect_stroke(Rect({0, 0}, {10, 10}), {}, {INFINITY, Color32::WHITE}, StrokeKind::Middle),
        Shape(EllipseShape{{5, 5}, {3, kNaN}, Color32::WHITE, {}, 0.0f}),
        Shape(CubicBezierShape{{Pos2(0, 0), Pos2(kNaN, 0), Pos2(1, 1), Pos2(2, 2)}, false, {}, {1, Color32::WHITE}}),
        Shape::line({{5, 5}}, {1, Color32::WHITE, StrokeKind::Middle}),
        Shape::line({{5, 5}, {5, 5}, {5, 5}}, {1, Color32::WHITE, StrokeKind::Middle}),
    };
    for (const auto& s : bad_shapes) {
        EXPECT_TRUE(run({{kScreen, s}}).empty());
        // An unbounded clip culls nothing by position, so the shape has to be rejected on its own
        // account.
        EXPECT_TRUE(run({{Rect::everything(), s}}).empty());
    }
}

TEST(Tessellator, MeshesAreValidatedAndKeepTheirTexture) {
    auto good = std::make_shared<Mesh>(TextureId::user(7));
    // One quad: four vertices and six indices, of which the copies below each spoil one thing.
    good->add_rect_with_uv(Rect({0, 0}, {4, 4}), Rect({0, 0}, {1, 1}), Color32::WHITE);
    auto out_of_range = std::make_shared<Mesh>(*good);
    // Valid indices run from 0 to 3, so this one is just past the end.
    out_of_range->indices[4] = 4;
    auto not_triangles = std::make_shared<Mesh>(*good);
    // Leaves five indices, which do not make whole triangles.
    not_triangles->indices.pop_back();
    auto nan_uv = std::make_shared<Mesh>(*good);
    nan_uv->vertices[2].uv.x = kNaN;

    const auto ok = run({{kScreen, Shape(MeshShape{good})}});
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].mesh.texture_id, TextureId::user(7));
    EXPECT_EQ(ok[0].mesh.indices, good->indices);
    // One bad value drops the whole mesh, not just the triangle it belongs to.
    for (const auto& bad : {out_of_range, not_triangles, nan_uv})
        EXPECT_TRUE(run({{kScreen, Shape(MeshShape{bad})}}).empty());
    // A mesh shape may hold no mesh; it draws nothing.
    EXPECT_TRUE(run({{kScreen, Shape(MeshShape{nullptr})}}).empty());
}

TEST(Tessellator, BrushedRectWithStrokeSplitsTextures) {
    RectShape s = RectShape::filled(Rect({10, 10}, {20, 20}), {}, Color32::WHITE);
    // The brush covers the right half of its texture across and the first half down.
    s.brush = std::make_shared<Brush>(Brush{TextureId::user(1), Rect({0.5f, 0}, {1, 0.5f})});
    s.stroke = {1.0f, Color32::RED};
    const auto out = run({{kScreen, Shape(s)}});
    // The fill uses the brush's texture and the stroke the font texture, so one shape gives two
    // primitives, with the fill first so that the stroke lies over it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mesh.texture_id, TextureId::user(1));
    EXPECT_EQ(out[1].mesh.texture_id, kFontTexture);
    // Uvs follow the position across the brush's rectangle.
    for (const auto& v : out[0].mesh.vertices) {
        // Maps x 10..20 to 0.5..1, so x = 15 gives 0.75. The same line has to hold for any vertex
        // outside the rectangle, where 9.5 gives 0.475.
        EXPECT_NEAR(v.uv.x, 0.5f + (v.pos.x - 10.0f) / 20.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, (v.pos.y - 10.0f) / 20.0f, 1e-5f);
    }
}

TEST(Tessellator, NestingBeyondTheDepthLimitIsDropped) {
    auto nest = [](int depth) {
        Shape s = Shape::circle_filled({5, 5}, 2, Color32::WHITE);
        // Wraps the shape in one more list per round, moving it so that deep nests are not copied
        // each time.
        for (int i = 0; i < depth; ++i) {
            ShapeList l;
            l.shapes.push_back(std::move(s));
            s = Shape(std::move(l));
        }
        return s;
    };
    // Too deep means dropped without output. The limit itself is not pinned here: 20 levels must
    // draw and 200 must not.
    EXPECT_TRUE(run({{kScreen, nest(200)}}).empty());
    EXPECT_EQ(run({{kScreen, nest(20)}}).size(), 1u);
}

TEST(Tessellator, RotatedRectKeepsItsArea) {
    RectShape s = RectShape::filled(Rect({30, 40}, {70, 60}), {}, Color32::WHITE);
    // A quarter turn about the centre (50, 50) takes x 30..70, y 40..60 to x 40..60, y 30..70.
    s.angle = 3.14159265f / 2.0f;
    Canvas cv(100, 100);
    cv.draw(tess(Shape(s)));
    EXPECT_NEAR(cv.at(50, 32), 1.0f, 0.02f);  // now 20 wide and 40 tall
    // This pixel was inside before the turn.
    EXPECT_LT(cv.at(35, 50), kNoInk);
    float sum = 0;
    for (float v : cv.a) sum += v;
    // The area stays 40 * 20 = 800, so the turn neither scales the rectangle nor widens its edges.
    EXPECT_NEAR(sum, 800.0f, 4.0f);
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

// Builds a galley by hand, with no fonts involved, so that positions, texels and colours are
// known. The caller picks the first quad's colour; the second is red.
std::shared_ptr<const Galley> two_quad_galley(Color32 first) {
    auto g = std::make_shared<Galley>();
    g->job = std::make_shared<LayoutJob>();
    auto atlas = std::make_shared<AtlasExtent>();
    // With ten texels a side, texel 5 is texture coordinate 0.5, which the text test uses to
    // recognise a corner.
    atlas->width = 10;
    atlas->height = 10;
    g->atlas = atlas;
    g->quads.push_back({Rect({0, 0}, {4, 8}), TexelRect{5, 5, 6, 7}, first});
    g->quads.push_back({Rect({5, 0}, {9, 8}), TexelRect{6, 5, 7, 7}, Color32::RED});
    // The box around both quads: x 0..9, y 0..8.
    g->rect = g->mesh_bounds = Rect({0, 0}, {9, 8});
    return g;
}

TEST(Tessellator, TextJoinsTheFontTextureRun) {
    TextShape t;
    t.pos = {10, 20};
    t.galley = two_quad_galley(Color32::PLACEHOLDER);
    t.fallback_color = Color32::GREEN;
    const auto out = run({{kScreen, Shape::rect_filled(Rect({0, 0}, {5, 5}), {}, Color32::WHITE)},
                          {kScreen, Shape(t)},
                          {kScreen, Shape::circle_filled({50, 50}, 4, Color32::BLUE)}},
                         2.0f);
    // Rectangle, glyphs and circle share clip and texture, so they must end up in a single
    // primitive.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mesh.texture_id, kFontTexture);
    // The glyph quads, in pixels, with the fallback colour for the placeholder.
    bool found = false;
    for (const auto& v : out[0].mesh.vertices) {
        // Texel (5, 5) of a 10 by 10 atlas: the left top corner of the first glyph.
        if (v.uv == Pos2(0.5f, 0.5f)) {
            found = true;
            // The shape's position (10, 20) plus the quad's (0, 0), times two pixels per point.
            EXPECT_EQ(v.pos, Pos2(20, 40));
            EXPECT_EQ(v.color, Color32::GREEN);
        }
    }
    // Without this the test would pass if the glyph were missing altogether.
    EXPECT_TRUE(found);
}

TEST(Tessellator, TextColoursAndUnderlineQuads) {
    // Per case: override colour, opacity; the colours of the placeholder
    // glyph, the red glyph and the shape's white underline.
    struct Case {
        // An override replaces the colours of both glyphs but leaves the underline alone, whereas
        // opacity reaches all three.
        std::optional<Color32> override_color;
        float opacity;
        Color32 placeholder, red, underline;
    };
    const Color32 fallback = Color32::GREEN;
    const Case cases[] = {
        {std::nullopt, 1.0f, fallback, Color32::RED, Color32::WHITE},
        {std::nullopt, 0.5f, fallback.gamma_multiply(0.5f), Color32::RED.gamma_multiply(0.5f),
         Color32::WHITE.gamma_multiply(0.5f)},
        {Color32::BLUE, 1.0f, Color32::BLUE, Color32::BLUE, Color32::WHITE},
        {Color32::BLUE, 0.5f, Color32::BLUE.gamma_multiply(0.5f), Color32::BLUE.gamma_multiply(0.5f),
         Color32::WHITE.gamma_multiply(0.5f)},
    };
    // The cast is allowed because the helper made the galley as a non-const object. It is needed
    // to add the row that the underline is drawn for.
    auto g = std::const_pointer_cast<Galley>(two_quad_galley(Color32::PLACEHOLDER));
    Row row;
    row.glyphs.resize(2);
    row.rect = Rect({0, 0}, {9, 10});
    g->rows.push_back(row);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << ", override " << c.override_color.has_value());
        TextShape t;
        t.pos = {10, 20};
        t.galley = g;
        t.fallback_color = fallback;
        t.override_text_color = c.override_color;
        t.opacity_factor = c.opacity;
        t.underline = Stroke{1.0f, Color32::WHITE};
        // After a rectangle, so the text's indices start past other vertices.
        Mesh m;
        // A named object instead of the helper, as both shapes have to go into the same mesh.
        Tessellator tess(1.0f);
        tess.tessellate_shape(Shape::rect_filled(Rect({0, 0}, {5, 5}), {}, Color32::WHITE), m);
        // Where the text starts. Its indices count from the start of the mesh, so they must be
        // offset by v0.
        const std::size_t v0 = m.vertices.size(), i0 = m.indices.size();
        tess.tessellate_shape(Shape(t), m);
        // Three quads, two glyphs and one underline, with four vertices and six indices each.
        ASSERT_EQ(m.vertices.size(), v0 + 12);
        ASSERT_EQ(m.indices.size(), i0 + 18);
        const Color32 want[3] = {c.placeholder, c.red, c.underline};
        for (std::size_t q = 0; q < 3; ++q) {
            for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(m.vertices[v0 + 4 * q + k].color, want[q]) << "quad " << q;
            // Each quad's two triangles over its own four corners.
            const std::uint32_t b = std::uint32_t(v0 + 4 * q);
            const std::vector<std::uint32_t> tri(m.indices.begin() + std::ptrdiff_t(i0 + 6 * q),
                                                 m.indices.begin() + std::ptrdiff_t(i0 + 6 * q + 6));
            // The two triangles share the diagonal between corners 1 and 2.
            EXPECT_EQ(tri, (std::vector<std::uint32_t>{b, b + 1, b + 2, b + 2, b + 1, b + 3})) << "quad " << q;
        }
    }
}

TEST(Tessellator, TextOutsideItsClipIsCulled) {
    TextShape t;
    t.pos = {200, 200};
    t.galley = two_quad_galley(Color32::WHITE);
    EXPECT_TRUE(run({{kScreen, Shape(t)}}).empty());
    // The galley is 9 wide and 8 high, so at 95 it reaches past 100 and is still drawn.
    t.pos = {95, 95};  // partly inside
    EXPECT_EQ(run({{kScreen, Shape(t)}}).size(), 1u);
    // Text without a galley has to be skipped, not dereferenced.
    t.galley = nullptr;
    EXPECT_TRUE(run({{kScreen, Shape(t)}}).empty());
}

TEST(PainterTransform, FadeAndOpacityReachEveryColour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_colored_rect(Rect({0, 0}, {1, 1}), Color32::WHITE);
    TextShape t;
    t.galley = two_quad_galley(Color32::PLACEHOLDER);
    t.fallback_color = Color32::WHITE;
    // Text sits one list deeper than the rest, so the change has to work its way down through
    // nested lists.
    Shape s =
        Shape::list({Shape::circle_filled({0, 0}, 1, Color32::WHITE), Shape(MeshShape{mesh}), Shape::list({Shape(t)})});
    // A fade of 1 goes all the way to black, so white ends as black at half opacity.
    apply_fade_and_opacity(s, Color32::BLACK, 1.0f, 0.5f);
    const auto& l = std::get<ShapeList>(s.v).shapes;
    const Color32 faded_half = Color32::BLACK.gamma_multiply(0.5f);
    EXPECT_EQ(std::get<CircleShape>(l[0].v).fill, faded_half);
    const auto& m = *std::get<MeshShape>(l[1].v).mesh;
    EXPECT_EQ(m.vertices[0].color, faded_half);
    // Meshes are held by shared pointer, so recolouring has to work on a copy or it would alter
    // every other holder's mesh.
    EXPECT_EQ(mesh->vertices[0].color, Color32::WHITE);  // the shared original is untouched
    const auto& text = std::get<TextShape>(std::get<ShapeList>(l[2].v).shapes[0].v);
    EXPECT_FLOAT_EQ(text.opacity_factor, 0.5f);
    EXPECT_EQ(text.fallback_color, faded_half);
    EXPECT_EQ(text.galley->quads[1].color, Color32::BLACK);        // own colour faded (opacity via the factor)
    EXPECT_EQ(text.galley->quads[0].color, Color32::PLACEHOLDER);  // still takes the fallback
    // The same holds for the galley: `t` still refers to the original, whose red glyph must keep
    // its colour.
    EXPECT_EQ(t.galley->quads[1].color, Color32::RED);
}

TEST(PainterTransform, OpacityIsClampedAndNanIgnored) {
    // Values are limited to 0..1 and NaN changes nothing. At 0.5 all four channels are halved,
    // 127.5 rounding to 128, because colours are premultiplied.
    struct Case {
        float opacity;
        Color32 expected;
    } cases[] = {
        {2.0f, Color32::WHITE}, {kNaN, Color32::WHITE}, {-1.0f, Color32::CLEAR}, {0.5f, Color32(128, 128, 128, 128)}};
    for (const auto& c : cases) {
        Shape s = Shape::circle_filled({0, 0}, 1, Color32::WHITE);
        // With no fade colour the fade amount of 0 plays no part, and only opacity acts.
        apply_fade_and_opacity(s, std::nullopt, 0.0f, c.opacity);
        EXPECT_EQ(std::get<CircleShape>(s.v).fill, c.expected) << c.opacity;
    }
}

TEST(Shapes, ArrowHeadIsAQuarterAt36Degrees) {
    const Shape a = Shape::arrow({0, 0}, {40, 0}, {1, Color32::WHITE});
    const auto& parts = std::get<ShapeList>(a.v).shapes;
    ASSERT_EQ(parts.size(), 3u);
    // The shaft runs the whole way to the tip, where both strokes of the head begin.
    EXPECT_EQ(std::get<SegmentShape>(parts[0].v).points[1], Pos2(40, 0));
    for (int i = 1; i < 3; ++i) {
        const auto& seg = std::get<SegmentShape>(parts[i].v);
        const Vec2 d = seg.points[1] - seg.points[0];
        EXPECT_NEAR(d.length(), 10.0f, 1e-4f);
        // Negating d.x measures the angle from the direction back along the shaft, and fabs
        // accepts the stroke on either side of it.
        EXPECT_NEAR(std::fabs(std::atan2(d.y, -d.x)), 36.0f * 3.14159265f / 180.0f, 1e-5f);
    }
}

TEST(Shapes, ImageIsTwoTrianglesWithTint) {
    const Shape s = Shape::image(TextureId::user(2), Rect({1, 2}, {3, 4}), Rect({0, 0}, {1, 1}), Color32::RED);
    const auto& m = *std::get<MeshShape>(s.v).mesh;
    // Corners go left top, right top, left bottom, right bottom, which is why vertex 1 is at (3,
    // 2) and vertex 2 has the texture coordinate (0, 1).
    EXPECT_EQ(m.indices, (IndexBuffer{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(m.vertices[1].pos, Pos2(3, 2));
    EXPECT_EQ(m.vertices[1].uv, Pos2(1, 0));
    EXPECT_EQ(m.vertices[2].uv, Pos2(0, 1));
    for (const auto& v : m.vertices) EXPECT_EQ(v.color, Color32::RED);
}

TEST(Shapes, TransformScalesWidthsAndRadii) {
    Shape s = Shape::rect_stroke(Rect({1, 1}, {3, 3}), CornerRadius::same(4), {2, Color32::WHITE}, StrokeKind::Inside);
    s.transform({2.0f, {10, 0}});
    const auto& r = std::get<RectShape>(s.v);
    // Scaled, then shifted: x 1..3 becomes 2..6 and then 12..16, while y is only scaled.
    EXPECT_EQ(r.rect, Rect({12, 2}, {16, 6}));
    EXPECT_EQ(r.stroke.width, 4.0f);
    EXPECT_EQ(r.corner_radius, CornerRadius::same(8));
}

TEST(Shapes, ShadowShapeIsOffsetSpreadAndBlurred) {
    // Colour, offset x and y, blur, spread. The spread takes 0..10 to -4..14, then the offset
    // shifts it to -2..16 across and -7..11 down.
    const Shadow sh{Color32::from_black_alpha(96), 2, -3, 10, 4};
    const RectShape r = sh.as_shape(Rect({0, 0}, {10, 10}), CornerRadius::same(6));
    EXPECT_EQ(r.rect, Rect({-2, -7}, {16, 11}));
    // The spread adds to the radius: 6 + 4.
    EXPECT_EQ(r.corner_radius, CornerRadius::same(10));
    EXPECT_EQ(r.blur_width, 10.0f);
    EXPECT_EQ(r.fill, sh.color);
    // The lowest byte of the word is the first corner.
    EXPECT_EQ(CornerRadius::from_word(0x04030201u), (CornerRadius{1, 2, 3, 4}));
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

// A kept tessellator remembers the rings of recent rectangles; any change of
// look, size or scale must draw what a fresh tessellator draws.
TEST(Tessellator, KeptTessellatorDrawsEveryRectangleAsAFreshOneDoes) {
    // The looks below each start from this one; several then differ from the one before in a
    // single property, so a memory that ignored that property would draw the wrong look.
    const RectShape base = RectShape::filled(Rect({10, 10}, {50, 36}), CornerRadius::same(2), Color32::WHITE);
    auto with = [&](auto change) {
        RectShape s = base;
        change(s);
        return s;
    };
    const std::vector<RectShape> looks{
        base,
        with([](RectShape& s) {
            // A shift by fractions of a pixel: a remembered rectangle may be reused elsewhere only
            // if it lands where a fresh one would after snapping.
            s.rect = s.rect.translate({7.3f, 2.6f});
        }),
        with([](RectShape& s) { s.fill = Color32::RED; }),
        with([](RectShape& s) {
            s.stroke = {1.0f, Color32::BLUE};
        }),
        with([](RectShape& s) {
            s.stroke = {2.0f, Color32::BLUE};
        }),
        with([](RectShape& s) {
            s.stroke = {2.0f, Color32::GREEN};
        }),
        with([](RectShape& s) {
            s.stroke = {2.0f, Color32::GREEN};
            s.stroke_kind = StrokeKind::Inside;
        }),
        with([](RectShape& s) { s.corner_radius = CornerRadius::same(4); }),
        with([](RectShape& s) {
            s.corner_radius = {0, 4, 2, 6};
        }),
        // Radii and ring depth clamp to a smaller size.
        with([](RectShape& s) {
            // Three points wide, too narrow for two corners of radius 2 side by side.
            s.rect = Rect({10, 10}, {13, 14});
        }),
        with([](RectShape& s) {
            // The same sides swapped, which must not be taken for the previous size.
            s.rect = Rect({10, 10}, {14, 13});
        }),
        with([](RectShape& s) { s.blur_width = 4.0f; }),
        with([](RectShape& s) { s.fill = Color32::CLEAR; }),
        with([](RectShape& s) { s.angle = 0.3f; }),
    };
    Tessellator kept(1.0f);
    for (float ppp : {1.0f, 1.5f}) {
        // Applied to the tessellator already in use, so what it holds from scale 1 is still there
        // when 1.5 begins.
        kept.set_pixels_per_point(ppp);
        // Twice over: the second round finds every look remembered.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < looks.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "ppp " << ppp << ", look " << i << ", round " << round);
                Mesh got;
                kept.tessellate_shape(Shape(looks[i]), got);
                const Mesh want = tess(Shape(looks[i]), ppp);
                // Exact equality: a remembered rectangle has to give the very same floats, not
                // just similar ones.
                EXPECT_EQ(got.vertices, want.vertices);
                EXPECT_EQ(got.indices, want.indices);
            }
        }
    }
}

// Both rectangles measure 40 by 26 pixels at their own scale, but the corner radius is 2 pixels
// for `a` and 3 for `b`. Remembering by pixel size alone would confuse them.
TEST(Tessellator, RememberedRectangleFollowsScaleAndEvictedCorners) {
    const RectShape a = RectShape::filled(Rect({10, 10}, {50, 36}), CornerRadius::same(2), Color32::WHITE);
    // As many pixels at 1.5 pixels per point as `a` at 1, larger corners.
    const RectShape b =
        RectShape::filled(Rect({10, 10}, {10 + 40 / 1.5f, 10 + 26 / 1.5f}), CornerRadius::same(2), Color32::WHITE);
    Tessellator kept(1.0f);
    Mesh m;
    kept.tessellate_shape(Shape(a), m);
    kept.set_pixels_per_point(1.5f);
    // Cleared before each shape to be compared, since tessellate_shape appends to the mesh.
    m.clear();
    kept.tessellate_shape(Shape(b), m);
    EXPECT_EQ(m.vertices, tess(Shape(b), 1.5f).vertices);

    // Circles of many radii replace every cached corner shape; the remembered
    // rectangle must not draw with what took its place.
    kept.set_pixels_per_point(1.0f);
    m.clear();
    kept.tessellate_shape(Shape(a), m);
    // Radii from 3 to 77.75 in steps of a quarter, all different, so each circle asks for a corner
    // shape of its own.
    for (int i = 0; i < 300; ++i) {
        m.clear();
        kept.tessellate_shape(Shape::circle_filled({50, 50}, 3.0f + 0.25f * float(i), Color32::WHITE), m);
    }
    m.clear();
    kept.tessellate_shape(Shape(a), m);
    // `a` was drawn just before the circles, so a stale reference to its corners would show as
    // different vertices here.
    EXPECT_EQ(m.vertices, tess(Shape(a)).vertices);
}

// Small filled outlines are remembered too: the same outline elsewhere, or a
// changed one, must draw what a fresh tessellator draws, where it stands.
TEST(Tessellator, KeptTessellatorDrawsEverySmallFillAsAFreshOneDoes) {
    struct Case {
        std::vector<Pos2> pts;
        Color32 fill;
        // Given at one pixel per point and multiplied by the scale before probing.
        Pos2 inside, outside;  // pixels with and without ink
    };
    const std::vector<Pos2> tri{{10, 10}, {30, 20}, {10, 30}};
    // Takes the points by value, so the caller's outline is left alone.
    auto moved = [](std::vector<Pos2> p, Vec2 d) {
        for (Pos2& q : p) q += d;
        return p;
    };
    // The second case moves the first by a fraction of a pixel, the third changes only its colour
    // and the fourth only its winding. In the one with a repeated point the outline is really a
    // triangle with its long side on x + y = 130, so (68, 68) lies outside.
    const std::vector<Case> cases{
        {tri, Color32::WHITE, {14, 20}, {32, 20}},
        {moved(tri, {40.3f, 17.6f}), Color32::WHITE, {54, 37}, {72, 37}},
        {moved(tri, {40.3f, 17.6f}), Color32::RED, {54, 37}, {72, 37}},
        {{{10, 10}, {10, 30}, {30, 20}}, Color32::WHITE, {14, 20}, {32, 20}},  // the other winding
        {{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, Color32::WHITE, {30, 30}, {52, 30}},
        {{{60, 60}, {70, 60}, {70, 60}, {60, 70}}, Color32::WHITE, {62, 62}, {68, 68}},            // a repeated point
        {{{10, 60}, {30, 60}, {35, 70}, {30, 80}, {10, 80}}, Color32::WHITE, {20, 70}, {37, 70}},  // five points
    };
    Tessellator kept(1.0f);
    for (float ppp : {1.0f, 1.5f}) {
        kept.set_pixels_per_point(ppp);
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "ppp " << ppp << ", case " << i << ", round " << round);
                const Case& c = cases[i];
                const Shape shape = Shape::convex_polygon(c.pts, c.fill, {});
                Mesh got;
                kept.tessellate_shape(shape, got);
                EXPECT_TRUE(got.is_valid());
                const Mesh want = tess(shape, ppp);
                EXPECT_EQ(got.vertices, want.vertices);
                EXPECT_EQ(got.indices, want.indices);
                // At scale 1.5 the outlines reach x = 105 and y = 120, which a canvas of 100 would
                // not hold.
                Canvas cv(150, 150);
                cv.draw(got);
                // Comparing with a fresh tessellator cannot reveal a mistake both make, so the ink
                // is checked as well.
                EXPECT_NEAR(cv.at(int(c.inside.x * ppp), int(c.inside.y * ppp)), 1.0f, 0.02f);
                EXPECT_LT(cv.at(int(c.outside.x * ppp), int(c.outside.y * ppp)), kNoInk);
            }
        }
    }
}

TEST(Tessellator, SteadyFrameReusesTheOutputBuffers) {
    // Neighbours differ in clip or texture, so the three shapes stay three primitives.
    const std::vector<ClippedShape> frame{
        {kScreen, Shape::rect_filled(Rect({1, 1}, {9, 9}), CornerRadius::same(3), Color32::WHITE)},
        {Rect({0, 0}, {50, 50}), Shape::circle_filled({20, 20}, 5, Color32::RED)},
        {kScreen, Shape::image(TextureId::user(1), Rect({0, 0}, {4, 4}), Rect({0, 0}, {1, 1}), Color32::WHITE)}};
    Tessellator t(1.0f);
    std::vector<ClippedPrimitive> out;
    t.tessellate(frame, out);
    ASSERT_EQ(out.size(), 3u);
    // A copy by value, since the second run writes over `out`.
    const auto first = out;
    // Addresses are kept to show that the second run fills the same memory; equal contents alone
    // would not prove that nothing was allocated anew.
    const Vertex* v0 = out[0].mesh.vertices.data();
    const std::uint32_t* i1 = out[1].mesh.indices.data();
    t.tessellate(frame, out);
    ASSERT_EQ(out.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].mesh.vertices, first[i].mesh.vertices);
        EXPECT_EQ(out[i].mesh.indices, first[i].mesh.indices);
        EXPECT_EQ(out[i].mesh.texture_id, first[i].mesh.texture_id);
        EXPECT_EQ(out[i].clip_rect, first[i].clip_rect);
    }
    EXPECT_EQ(out[0].mesh.vertices.data(), v0);
    EXPECT_EQ(out[1].mesh.indices.data(), i1);
    // A shorter frame drops the meshes it no longer needs.
    t.tessellate({frame[0]}, out);
    EXPECT_EQ(out.size(), 1u);
    // An empty frame must leave no primitives from the frame before.
    t.tessellate({}, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

TEST(Tessellator, PixelRoundingKeepsThinStrokesCrisp) {
    // Unsnapped, the left stroke would cover 9.8..10.8 for Middle at 10.3, 10.4..11.4 for Inside
    // and 9.6..10.6 for Outside. In each case it has to move to 10..11 as a whole, keeping its
    // width of one pixel.
    struct Case {
        StrokeKind kind;
        Rect rect;
        int ink_x;  // the one column of ink on the left edge
    } cases[] = {
        {StrokeKind::Middle, Rect({10, 10}, {30, 30}), 10},
        {StrokeKind::Middle, Rect({10.3f, 10}, {30, 30}), 10},
        {StrokeKind::Inside, Rect({10.4f, 10}, {30, 30}), 10},
        {StrokeKind::Outside, Rect({10.6f, 10}, {30, 30}), 10},
    };
    for (const auto& c : cases) {
        Canvas cv(100, 100);
        cv.draw(tess(Shape::rect_stroke(c.rect, {}, {1.0f, Color32::WHITE}, c.kind)));
        // The columns on both sides are checked too, because a smeared stroke could still be
        // strong in the middle.
        EXPECT_NEAR(cv.at(c.ink_x, 20), 1.0f, 0.02f) << int(c.kind) << " " << c.rect.min.x;
        EXPECT_LT(cv.at(c.ink_x - 1, 20), kNoInk) << int(c.kind) << " " << c.rect.min.x;
        EXPECT_LT(cv.at(c.ink_x + 1, 20), kNoInk) << int(c.kind) << " " << c.rect.min.x;
    }
    // Without rounding the centred stroke straddles two pixels at half strength.
    RectShape s = RectShape::stroked(Rect({10, 10}, {30, 30}), {}, {1.0f, Color32::WHITE}, StrokeKind::Middle);
    s.round_to_pixels = false;
    Canvas cv(100, 100);
    cv.draw(tess(Shape(s)));
    // The stroke covers 9.5..10.5, half of each column.
    EXPECT_NEAR(cv.at(9, 20), 0.5f, 0.02f);
    EXPECT_NEAR(cv.at(10, 20), 0.5f, 0.02f);
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

TEST(PainterTransform, FadeKeepsCoverage) {
    // Colours are premultiplied, so the target is weighted by the alpha of the colour being faded
    // and alpha itself stays. Alpha 0 with colour is additive and simply dims towards nothing.
    struct Case {
        Color32 c;
        float t;
        Color32 expected;
    } cases[] = {
        {Color32::WHITE, 0.5f, Color32(128, 128, 128, 255)},
        {Color32(100, 100, 100, 100), 1.0f, Color32(0, 0, 0, 100)},  // translucent stays translucent
        {Color32(40, 40, 40, 0), 0.5f, Color32(20, 20, 20, 0)},      // additive fades out, stays additive
        {Color32::RED, 0.0f, Color32::RED},
    };
    for (const auto& c : cases) EXPECT_EQ(fade_towards(c.c, Color32::BLACK, c.t), c.expected);
    // White at alpha 128 is 128 in every channel, not 255, so a fade to white cannot make a
    // translucent colour brighter than its coverage allows.
    EXPECT_EQ(fade_towards(Color32(0, 0, 0, 128), Color32::WHITE, 1.0f), Color32(128, 128, 128, 128));
    // The placeholder is a marker that is swapped for the fallback colour later. Faded, it would
    // no longer be recognised.
    Shape s = Shape::rect_filled(Rect({0, 0}, {1, 1}), {}, Color32::PLACEHOLDER);
    apply_fade_and_opacity(s, Color32::BLACK, 0.5f, 0.5f);
    EXPECT_EQ(std::get<RectShape>(s.v).fill, Color32::PLACEHOLDER);
}

}  // namespace
}  // namespace velko::gui

#include "gui/painter.hpp"

namespace velko::gui {
namespace {

TEST(Painter, OpacityRules) {
    // Setting clamps to 0..1, and values that are not finite are ignored, except that both follow
    // their own rule when multiplying: the factor is clamped, not the product. Hence 0.5 times 3
    // stays 0.5 instead of reaching 1.
    struct Case {
        float start;
        bool multiply;
        float arg;
        float expected;
    } cases[] = {
        {1.0f, false, 2.0f, 1.0f},    {1.0f, false, 1.5f, 1.0f},     {1.0f, false, -1.0f, 0.0f},
        {0.7f, false, kNaN, 0.7f},    {0.7f, false, INFINITY, 0.7f}, {0.5f, true, 0.5f, 0.25f},
        {0.5f, true, INFINITY, 0.5f}, {0.5f, true, -1.0f, 0.0f},     {0.5f, true, 3.0f, 0.5f},
    };
    for (const auto& c : cases) {
        PainterState p;
        p.opacity = c.start;
        if (c.multiply)
            p.multiply_opacity(c.arg);
        else
            p.set_opacity(c.arg);
        EXPECT_FLOAT_EQ(p.opacity, c.expected) << c.start << " " << c.multiply << " " << c.arg;
    }
}

TEST(Painter, VisibilityRule) {
    PainterState p;
    EXPECT_FALSE(p.is_invisible());
    p.opacity = kNaN;
    EXPECT_FALSE(p.is_invisible());  // NaN counts as visible
    p.opacity = 0.0f;
    EXPECT_TRUE(p.is_invisible());
    // Keeps its default opacity, so only the fade colour decides. A fade that is almost clear does
    // not count as invisible; the one set by set_invisible does.
    PainterState q;
    q.fade_to_color = Color32(0, 0, 0, 1);
    EXPECT_FALSE(q.is_invisible());
    q.set_invisible();
    EXPECT_TRUE(q.is_invisible());
    // An invisible painter's shapes still take a slot but draw nothing.
    EXPECT_TRUE(q.transform(Shape::circle_filled({1, 1}, 1, Color32::WHITE)).is_noop());
}

TEST(Painter, ClipIntersectionKeepsOwnWhereArgumentIsNan) {
    PainterState p;
    p.clip_rect = Rect({0, 0}, {100, 100});
    // NaN edges keep the painter's own values: min.y stays 0 and max.x stays 100. The result is a
    // new state, and `p` is unchanged.
    const PainterState q = p.with_clip_rect(Rect({10, kNaN}, {kNaN, 50}));
    EXPECT_EQ(q.clip_rect, Rect({10, 0}, {100, 50}));
    EXPECT_EQ(p.clip_rect, Rect({0, 0}, {100, 100}));
    // Disjoint: an empty clip, so nothing drawn through it shows.
    const PainterState e = p.with_clip_rect(Rect({200, 200}, {300, 300}));
    EXPECT_TRUE(e.clip_rect.is_empty());
    // The rectangle covers the whole area of both clips, so the empty clip is the only reason for
    // it to vanish.
    EXPECT_TRUE(run({{e.clip_rect, Shape::rect_filled(Rect({0, 0}, {500, 500}), {}, Color32::WHITE)}}).empty());
}

TEST(Painter, RoundToPixelCenter) {
    // The position is scaled to pixels, lowered by a half, rounded, raised by a half and scaled
    // back. For 3.2 at scale 2 that is 6.4, 5.9, 6, 6.5 and then 3.25. A scale of 0 is treated as
    // 1.
    struct Case {
        float ppp, x, expected;
    } cases[] = {{1.0f, 3.2f, 3.5f},  {1.0f, 3.9f, 3.5f},   {1.0f, 4.0f, 4.5f},
                 {2.0f, 3.2f, 3.25f}, {1.0f, -0.2f, -0.5f}, {1.0f, 0.0f, -0.5f} /* a half rounds away from zero */,
                 {0.0f, 3.2f, 3.5f}};
    for (const auto& c : cases) {
        PainterState p;
        p.pixels_per_point = c.ppp;
        EXPECT_FLOAT_EQ(p.round_to_pixel_center(c.x), c.expected) << c.ppp << " " << c.x;
    }
}

TEST(Painter, TransformFadesHalfwayAndScalesOpacity) {
    PainterState p;
    // A default state changes nothing, so its shapes need no transform.
    EXPECT_TRUE(p.is_identity());
    p.fade_to_color = Color32::BLACK;
    p.opacity = 0.5f;
    const Shape s = p.transform(Shape::circle_filled({1, 1}, 1, Color32::WHITE));
    // Fade comes first, to mid grey at full alpha, and opacity then scales the result.
    EXPECT_EQ(std::get<CircleShape>(s.v).fill, Color32(128, 128, 128, 255).gamma_multiply(0.5f));
}

TEST(Painter, DebugHelpers) {
    EXPECT_EQ(debug_text_backdrop(Color32::WHITE), Color32::from_black_alpha(150));
    // Alpha 0 must not make it count as dark: an additive colour brightens what is under it and
    // needs the dark backdrop.
    EXPECT_EQ(debug_text_backdrop(Color32(200, 0, 0, 0)), Color32::from_black_alpha(150));  // additive
    EXPECT_EQ(debug_text_backdrop(Color32::DARK_BLUE), Color32::from_white_alpha(150));
    const Shape d = debug_rect_shape(Rect({10, 10}, {20, 20}), Color32::RED);
    const auto& r = std::get<RectShape>(d.v);
    EXPECT_EQ(r.stroke, (Stroke{1.0f, Color32::RED}));
    EXPECT_EQ(r.stroke_kind, StrokeKind::Outside);
    // The fill is faint and adds to what lies beneath, so the marked area stays readable under it.
    EXPECT_TRUE(r.fill.is_additive());
    EXPECT_LT(r.fill.r, 40);
    EXPECT_GT(r.fill.r, 0);
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

TEST(Tessellator, WideStrokeNeverPaintsAPixelTwice) {
    // Alpha is 0.502 when painted once and about 0.75 when painted twice, which makes overlap easy
    // to tell.
    const Color32 half = Color32::from_black_alpha(128);
    // The strokes reach further in than the shape has room: 12 from each side of a height of 10,
    // 15 inwards, and 10 inwards on a radius of 6. In the last case the fill is translucent too
    // and must not show through the stroke.
    const Shape cases[] = {
        Shape::rect_stroke(Rect({10, 10}, {30, 20}), {}, {12.0f, half}, StrokeKind::Inside),
        Shape::rect_stroke(Rect({10, 10}, {30, 20}), CornerRadius::same(3), {30.0f, half}, StrokeKind::Middle),
        Shape::circle_stroke({50, 50}, 6, {20.0f, half}),
        Shape(RectShape{Rect({10, 10}, {30, 20}), {}, half, {12.0f, half}, StrokeKind::Inside, 0.0f, 0.0f, {}, {}}),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Canvas cv(100, 100);
        cv.draw(tess(cases[i]));
        for (float a : cv.a) ASSERT_LE(a, 128.0f / 255.0f + 0.01f) << i;
    }
    Canvas cv(100, 100);
    cv.draw(tess(cases[0]));
    // Leaving the middle empty would also pass the upper bound, so this checks that the stroke
    // really fills it.
    EXPECT_NEAR(cv.at(20, 15), 128.0f / 255.0f, 0.01f);  // the middle is inked
}

}  // namespace
}  // namespace velko::gui

namespace velko::gui {
namespace {

TEST(Tessellator, BlurWiderThanTheCornersStaysSingleAndBounded) {
    const Color32 half = Color32::from_black_alpha(128);
    const Rect r({30, 30}, {70, 60});
    // Blur 20 with neither offset nor spread. The ramp reaches 10 inwards, more than the corner
    // radius of 3, so the inner ring cannot keep a round corner without folding over itself.
    Shadow sh{half, 0, 0, 20, 0};
    Canvas cv(100, 100);
    cv.draw(tess(Shape(sh.as_shape(r, CornerRadius::same(3)))));
    // Half the blur lies outside the edge, so no ink may appear beyond 10 points from the
    // rectangle.
    const Rect reach = r.expand(10.0f);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_LE(cv.at(x, y), 128.0f / 255.0f + 0.01f) << x << "," << y;
            if (!reach.contains({x + 0.5f, y + 0.5f})) {
                ASSERT_LT(cv.at(x, y), kNoInk) << x << "," << y;
            }
        }
    }
    // The centre is 15 from the nearest edge, past the end of the ramp, and must have the full
    // shadow alpha.
    EXPECT_NEAR(cv.at(50, 45), 128.0f / 255.0f, 0.01f);
}

}  // namespace
}  // namespace velko::gui
