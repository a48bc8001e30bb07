/*
 * Turns high-level shapes into concrete geometry, measures them and alters them in place. Shadows
 * become blurred rectangles, Bézier curves become polylines, and images and arrows are assembled
 * from simpler shapes. Bounds, transforms and colour changes dispatch on the variant held by a
 * Shape and descend into nested lists. Meshes and galleys sit behind shared pointers to const, so
 * code that edits their contents clones them first and swaps the clone in; other shapes holding
 * the same pointer stay unchanged.
 */
#include "gui/shape.hpp"

#include <algorithm>
#include <cmath>

#include "gui/text.hpp"

namespace velko::gui {

namespace {

// Rounds to the nearest byte and saturates. The negated comparison also sends NaN to 0, so lround
// sees only values between 0 and 255: 254.6 gives 255, 0.4 gives 0.
std::uint8_t sat_u8(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return std::uint8_t(std::lround(v));
}

// A centred stroke puts half its width outside the outline. Negative and NaN widths count as 0, so
// they can't shrink a bound or poison it.
float half_width(float w) { return w > 0.0f ? w * 0.5f : 0.0f; }

// Segment count that keeps a chord within `tol` of a curve whose second
// derivative is bounded by `dd_max` (chord error <= dd_max * h^2 / 8).
std::size_t flatten_segments(float dd_max, float tol) {
    // A zero, negative, NaN or infinite tolerance falls back to a tenth of a point, which keeps
    // the division below meaningful.
    if (!(tol > 0.0f) || !std::isfinite(tol)) tol = 0.1f;
    if (!std::isfinite(dd_max)) return 1;
    // With h = 1/n, the error bound solves to n >= sqrt(dd_max / (8 tol)). For dd_max 100 and tol
    // 0.5 that is sqrt(25), so 5 segments.
    const float n = std::ceil(std::sqrt(dd_max / (8.0f * tol)));
    // A straight, evenly spaced curve has dd_max 0 and lands here; the callers divide by the
    // count, so it must be at least 1.
    if (!(n >= 1.0f)) return 1;
    // The cap limits the points made for huge curves; once it applies, the tolerance is no longer
    // guaranteed.
    return std::size_t(std::min(n, 1000.0f));
}

}  // namespace

// Spread enlarges both the rectangle and each corner radius, so a square corner with spread 4 gets
// radius 4. Radii saturate at 255.
RectShape Shadow::as_shape(const Rect& rect, CornerRadius r) const {
    const float sp = float(spread);
    RectShape s =
        RectShape::filled(rect.translate({float(offset_x), float(offset_y)}).expand(sp),
                          {sat_u8(r.nw + sp), sat_u8(r.ne + sp), sat_u8(r.sw + sp), sat_u8(r.se + sp)}, color);
    s.blur_width = float(blur);
    return s;
}

// Half of the blur width falls outside the spread rectangle, matching how RectShape grows its own
// bounds: spread 4 and blur 8 add 8 points per side.
Rect Shadow::visual_bounding_rect(const Rect& rect) const {
    return rect.translate({float(offset_x), float(offset_y)}).expand(float(spread) + float(blur) * 0.5f);
}

// Uses half the diagonal as the radius, so the result holds for whatever the angle is: a 6 by 8
// rectangle gives a 10 by 10 square. The caller passes a rectangle already grown by stroke and
// blur.
Rect RectShape::rotated_bounds(const Rect& r) {
    const float rad = r.size().length() * 0.5f;
    return Rect::from_center_size(r.center(), Vec2::splat(rad * 2.0f));
}

Rect TextShape::rotated_bounds() const {
    // Rotation about pos: the circle through the farthest corner bounds it.
    const Rect b = galley->mesh_bounds;
    // The mesh bounds are relative to pos, so a corner's vector length is its distance from the
    // pivot. The extra 2 in the size below leaves one point of margin per side.
    const float r = std::max({b.min.to_vec2().length(), b.max.to_vec2().length(), b.right_top().to_vec2().length(),
                              b.left_bottom().to_vec2().length()});
    return Rect::from_center_size(pos, Vec2::splat(2.0f * r + 2.0f)).expand(half_width(underline.width));
}

Pos2 QuadraticBezierShape::sample(float t) const {
    const float u = 1.0f - t;
    const Vec2 p = points[0].to_vec2() * (u * u) + points[1].to_vec2() * (2.0f * u * t) + points[2].to_vec2() * (t * t);
    return to_pos2(p);
}

// Returns n + 1 points evenly spaced in t. The first and last have t exactly 0 and 1, so the
// polyline starts and ends on the outer control points.
std::vector<Pos2> QuadraticBezierShape::flatten(float tolerance) const {
    // B'' = 2 (p0 - 2 p1 + p2), constant.
    const Vec2 dd = (points[0].to_vec2() - points[1].to_vec2() * 2.0f + points[2].to_vec2()) * 2.0f;
    const std::size_t n = flatten_segments(dd.length(), tolerance);
    std::vector<Pos2> out;
    out.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) out.push_back(sample(float(i) / float(n)));
    return out;
}

Pos2 CubicBezierShape::sample(float t) const {
    const float u = 1.0f - t;
    const Vec2 p = points[0].to_vec2() * (u * u * u) + points[1].to_vec2() * (3.0f * u * u * t) +
                   points[2].to_vec2() * (3.0f * u * t * t) + points[3].to_vec2() * (t * t * t);
    return to_pos2(p);
}

std::vector<Pos2> CubicBezierShape::flatten(float tolerance) const {
    // |B''| <= 6 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|) (linear in t between the two).
    const Vec2 a = points[0].to_vec2() - points[1].to_vec2() * 2.0f + points[2].to_vec2();
    const Vec2 b = points[1].to_vec2() - points[2].to_vec2() * 2.0f + points[3].to_vec2();
    // The larger end value bounds the whole curve, so flat stretches get the same step in t as the
    // most curved one.
    const std::size_t n = flatten_segments(6.0f * std::max(a.length(), b.length()), tolerance);
    std::vector<Pos2> out;
    out.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) out.push_back(sample(float(i) / float(n)));
    return out;
}

// The mesh is filled while this function is its sole owner; after the move it is reachable only as
// const and may be shared by copies of the shape.
Shape Shape::image(TextureId texture, const Rect& rect, const Rect& uv, Color32 tint) {
    auto m = std::make_shared<Mesh>(texture);
    m->add_rect_with_uv(rect, uv, tint);
    return Shape(MeshShape{std::move(m)});
}

Shape Shape::arrow(Pos2 origin, Vec2 vec, Stroke s) {
    const Pos2 tip = origin + vec;
    const float head = vec.length() * 0.25f;
    const Vec2 back = -vec.normalized();
    const float a = 36.0f * 3.14159265358979f / 180.0f;
    // Rotates the unit vector pointing from tip to tail. For an arrow from (0, 0) along (40, 0),
    // the head strokes are 10 long and end near (31.9, -5.9) and (31.9, 5.9).
    auto turned = [&](float ang) {
        const float c = std::cos(ang), sn = std::sin(ang);
        return Vec2(back.x * c - back.y * sn, back.x * sn + back.y * c);
    };
    std::vector<Shape> parts;
    parts.push_back(line_segment(origin, tip, s));
    parts.push_back(line_segment(tip, tip + turned(a) * head, s));
    parts.push_back(line_segment(tip, tip + turned(-a) * head, s));
    return list(std::move(parts));
}

namespace {

// Starting from the empty rectangle keeps the origin out of the bounds; with no points the result
// stays Rect::nothing().
Rect points_rect(const Pos2* p, std::size_t n) {
    Rect r = Rect::nothing();
    for (std::size_t i = 0; i < n; ++i) r.extend_with(p[i]);
    return r;
}

// Inside strokes get the full width too, which is conservative: an open path is stroked centred
// whatever its kind, so it may reach half the width outside.
float path_stroke_grow(const PathStroke& s) {
    if (s.is_empty()) return 0.0f;
    return s.kind == StrokeKind::Middle ? s.width * 0.5f : s.width;
}

}  // namespace

Rect Shape::visual_bounding_rect() const {
    return std::visit(
        [](const auto& s) -> Rect {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, NoopShape>) {
                return Rect::nothing();
            } else if constexpr (std::is_same_v<T, ShapeList>) {
                Rect r = Rect::nothing();
                for (const auto& c : s.shapes) r = r.union_with(c.visual_bounding_rect());
                return r;
            } else if constexpr (std::is_same_v<T, CircleShape>) {
                return Rect::from_center_size(s.center, Vec2::splat(2.0f * (s.radius + half_width(s.stroke.width))));
            } else if constexpr (std::is_same_v<T, EllipseShape>) {
                Vec2 r = s.radius;
                // A rotated ellipse fits in the circle of its larger radius, so radii (10, 4) are
                // measured as (10, 10) at any nonzero angle.
                if (s.angle != 0.0f) r = Vec2::splat(r.max_elem());
                return Rect::from_center_size(s.center, (r + Vec2::splat(half_width(s.stroke.width))) * 2.0f);
            } else if constexpr (std::is_same_v<T, SegmentShape>) {
                return Rect::from_two_pos(s.points[0], s.points[1]).expand(half_width(s.stroke.width));
            } else if constexpr (std::is_same_v<T, PathShape>) {
                return points_rect(s.points.data(), s.points.size()).expand(path_stroke_grow(s.stroke));
            } else if constexpr (std::is_same_v<T, RectShape> || std::is_same_v<T, TextShape>) {
                return s.visual_bounding_rect();
            } else if constexpr (std::is_same_v<T, MeshShape>) {
                return s.mesh ? s.mesh->bounding_rect() : Rect::nothing();
            } else {
                // The curve stays inside its control points' hull.
                return points_rect(s.points.data(), s.points.size()).expand(path_stroke_grow(s.stroke));
            }
        },
        v);
}

// Scaling is uniform, so one factor serves widths and radii, and rotation angles need no change.
void Shape::transform(const TSTransform& t) {
    const float k = t.scaling;
    std::visit(
        [&](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, ShapeList>) {
                for (auto& c : s.shapes) c.transform(t);
            } else if constexpr (std::is_same_v<T, CircleShape>) {
                s.center = t.apply(s.center);
                s.radius *= k;
                s.stroke.width *= k;
            } else if constexpr (std::is_same_v<T, EllipseShape>) {
                s.center = t.apply(s.center);
                s.radius = s.radius * k;
                s.stroke.width *= k;
            } else if constexpr (std::is_same_v<T, SegmentShape>) {
                for (auto& p : s.points) p = t.apply(p);
                s.stroke.width *= k;
            } else if constexpr (std::is_same_v<T, PathShape> || std::is_same_v<T, QuadraticBezierShape> ||
                                 std::is_same_v<T, CubicBezierShape>) {
                // Moving the control points moves the whole curve with them, so curves need no
                // flattening here.
                for (auto& p : s.points) p = t.apply(p);
                s.stroke.width *= k;
            } else if constexpr (std::is_same_v<T, RectShape>) {
                s.rect = t.apply(s.rect);
                s.stroke.width *= k;
                s.blur_width *= k;
                auto& r = s.corner_radius;
                // Radii are stored as bytes, so each transform rounds them: 3 scaled by 1.5
                // becomes 5. Scaling down and back up may not restore the old value.
                r = {sat_u8(r.nw * k), sat_u8(r.ne * k), sat_u8(r.sw * k), sat_u8(r.se * k)};
            } else if constexpr (std::is_same_v<T, TextShape>) {
                s.pos = t.apply(s.pos);
                s.underline.width *= k;
            } else if constexpr (std::is_same_v<T, MeshShape>) {
                if (s.mesh) {
                    auto m = std::make_shared<Mesh>(*s.mesh);
                    for (auto& vx : m->vertices) vx.pos = t.apply(vx.pos);
                    s.mesh = std::move(m);
                }
            }
        },
        v);
}

// Each channel moves towards target * alpha. With alpha 51, channel 11, target 255 and t 0.5, the
// goal is 51 and the result 31. The target's own alpha is ignored, and a NaN t leaves the colour
// unchanged.
Color32 fade_towards(Color32 c, Color32 target, float t) {
    if (!(t > 0.0f)) return c;
    if (t > 1.0f) t = 1.0f;
    // Premultiplied: the target is taken at this colour's own coverage, so
    // fading never makes a translucent colour opaque (or an additive one solid).
    const float k = float(c.a) / 255.0f;
    auto mix = [&](std::uint8_t x, std::uint8_t y) {
        const float v = float(x) + (float(y) * k - float(x)) * t;
        return std::uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
    };
    return {mix(c.r, target.r), mix(c.g, target.g), mix(c.b, target.b), c.a};
}

void apply_fade_and_opacity(Shape& shape, std::optional<Color32> fade_to, float fade, float opacity) {
    if (!(opacity >= 0.0f)) opacity = std::isnan(opacity) ? 1.0f : 0.0f;
    if (opacity > 1.0f) opacity = 1.0f;
    const bool do_fade = fade_to.has_value() && fade > 0.0f;
    // Leaves early when nothing would change, which spares the copies of meshes and galleys made
    // below.
    if (!do_fade && opacity >= 1.0f) return;
    // Fading comes before opacity, so the target is weighted by the colour's original alpha.
    shape.for_each_color([&](Color32 c) {
        if (c == Color32::PLACEHOLDER) return c;  // stands for a colour chosen later
        if (do_fade) c = fade_towards(c, *fade_to, fade);
        return opacity < 1.0f ? c.gamma_multiply(opacity) : c;
    });
    if (do_fade) {
        // The galley's own colours fade too; it is shared, so fade a copy.
        std::vector<Shape*> stack{&shape};
        // An explicit stack walks nested lists. The stored pointers stay valid because no list is
        // resized during the walk.
        while (!stack.empty()) {
            Shape* s = stack.back();
            stack.pop_back();
            if (auto* t = std::get_if<TextShape>(&s->v); t && t->galley) {
                auto g = std::make_shared<Galley>(*t->galley);
                // Placeholder quads keep their marker, since a faded value would no longer compare
                // equal to PLACEHOLDER.
                for (auto& q : g->quads)
                    if (q.color != Color32::PLACEHOLDER) q.color = fade_towards(q.color, *fade_to, fade);
                t->galley = std::move(g);
            }
            if (auto* l = std::get_if<ShapeList>(&s->v))
                for (auto& c : l->shapes) stack.push_back(&c);
        }
    }
    if (opacity < 1.0f) {
        // Text draws its galley colours scaled by the opacity factor.
        std::vector<Shape*> stack{&shape};
        while (!stack.empty()) {
            Shape* s = stack.back();
            stack.pop_back();
            // The factor multiplies, so repeated calls compound: 0.5 twice leaves 0.25. No galley
            // copy is needed, as the factor belongs to the shape.
            if (auto* t = std::get_if<TextShape>(&s->v)) t->opacity_factor *= opacity;
            if (auto* l = std::get_if<ShapeList>(&s->v))
                for (auto& c : l->shapes) stack.push_back(&c);
        }
    }
}

}  // namespace velko::gui
