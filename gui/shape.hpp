// Shapes: what painters add to a layer and the tessellator turns into meshes.
// Coordinates in points; widths and radii in points.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "gui/color.hpp"
#include "gui/math.hpp"
#include "gui/mesh.hpp"
#include "gui/textures.hpp"

namespace velko::gui {

struct Galley;  // laid-out text (gui/text.hpp)

struct Stroke {
    float width = 0.0f;
    Color32 color;

    static constexpr Stroke none() { return {}; }
    // Draws nothing: zero (or negative, or NaN) width, or a fully transparent colour.
    bool is_empty() const { return !(width > 0.0f) || color.is_transparent(); }
    bool operator==(const Stroke&) const = default;
};

// Where a stroke lies relative to the outline it follows.
enum class StrokeKind : std::uint8_t { Inside = 0, Middle = 1, Outside = 2 };

// Stroke of paths and curves (solid colour).
struct PathStroke {
    float width = 0.0f;
    Color32 color;
    StrokeKind kind = StrokeKind::Middle;

    static constexpr PathStroke from(Stroke s, StrokeKind k = StrokeKind::Middle) { return {s.width, s.color, k}; }
    bool is_empty() const { return !(width > 0.0f) || color.is_transparent(); }
    bool operator==(const PathStroke&) const = default;
};

// Per-corner radii in points: north-west, north-east, south-west, south-east.
struct CornerRadius {
    std::uint8_t nw = 0, ne = 0, sw = 0, se = 0;

    static constexpr CornerRadius same(std::uint8_t r) { return {r, r, r, r}; }
    // Interface word: bytes nw, ne, sw, se in memory order.
    static constexpr CornerRadius from_word(std::uint32_t w) {
        return {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)};
    }
    constexpr std::uint32_t to_word() const {
        return std::uint32_t(nw) | (std::uint32_t(ne) << 8) | (std::uint32_t(sw) << 16) | (std::uint32_t(se) << 24);
    }
    constexpr bool is_zero() const { return nw == 0 && ne == 0 && sw == 0 && se == 0; }
    constexpr std::uint8_t max_radius() const { return std::max(std::max(nw, ne), std::max(sw, se)); }
    bool operator==(const CornerRadius&) const = default;
};

// Float radii used while tessellating (after scaling and clamping).
struct CornerRadiusF {
    float nw = 0, ne = 0, sw = 0, se = 0;
    static constexpr CornerRadiusF from(CornerRadius r) { return {float(r.nw), float(r.ne), float(r.sw), float(r.se)}; }
    static constexpr CornerRadiusF same(float r) { return {r, r, r, r}; }
    constexpr CornerRadiusF operator+(float d) const { return {nw + d, ne + d, sw + d, se + d}; }
    bool is_zero() const { return nw <= 0 && ne <= 0 && sw <= 0 && se <= 0; }
    bool operator==(const CornerRadiusF&) const = default;
};

// Drop shadow of frames, windows and popups.
struct Shadow {
    Color32 color;
    std::int8_t offset_x = 0, offset_y = 0;
    std::uint8_t blur = 0;    // width of the soft edge, points
    std::uint8_t spread = 0;  // growth of the shadow's rectangle, points

    static constexpr Shadow none() { return {}; }
    bool is_none() const { return color.is_transparent(); }
    // The blurred rectangle that draws this shadow under `rect`.
    struct RectShape as_shape(const Rect& rect, CornerRadius radius) const;
    // The area the shadow may paint.
    Rect visual_bounding_rect(const Rect& rect) const;
    bool operator==(const Shadow&) const = default;
};

struct Shape;

struct NoopShape {};

struct ShapeList {
    std::vector<Shape> shapes;
};

struct CircleShape {
    Pos2 center;
    float radius = 0.0f;
    Color32 fill;
    Stroke stroke;
};

struct EllipseShape {
    Pos2 center;
    Vec2 radius;
    Color32 fill;
    Stroke stroke;
    float angle = 0.0f;  // rotation in radians about the centre
};

struct SegmentShape {
    std::array<Pos2, 2> points;
    Stroke stroke;
};

// Points of a path. Up to three stay in place, so a widget's arrow or tick
// mark allocates nothing per frame; more live in a vector.
class PathPoints {
public:
    PathPoints() : small_{} {}
    PathPoints(std::initializer_list<Pos2> pts) : small_{} {
        if (pts.size() <= kInline) {
            std::copy(pts.begin(), pts.end(), small_);
            n_ = std::uint8_t(pts.size());
        } else {
            adopt(std::vector<Pos2>(pts));
        }
    }
    // Takes the vector's buffer as it is, whatever its length.
    PathPoints(std::vector<Pos2> pts) : small_{} { adopt(std::move(pts)); }
    PathPoints(const PathPoints& o) : small_{} {
        if (o.on_heap())
            adopt(std::vector<Pos2>(o.heap_));
        else
            copy_small(o);
    }
    PathPoints(PathPoints&& o) noexcept : small_{} {
        if (o.on_heap())
            adopt(std::move(o.heap_));
        else
            copy_small(o);
    }
    PathPoints& operator=(PathPoints o) noexcept {
        std::destroy_at(this);
        std::construct_at(this, std::move(o));
        return *this;
    }
    ~PathPoints() {
        if (on_heap()) std::destroy_at(&heap_);
    }

    std::size_t size() const { return on_heap() ? heap_.size() : n_; }
    bool empty() const { return size() == 0; }
    const Pos2* data() const { return on_heap() ? heap_.data() : small_; }
    Pos2* data() { return on_heap() ? heap_.data() : small_; }
    const Pos2& operator[](std::size_t i) const { return data()[i]; }
    Pos2& operator[](std::size_t i) { return data()[i]; }
    const Pos2* begin() const { return data(); }
    const Pos2* end() const { return data() + size(); }
    Pos2* begin() { return data(); }
    Pos2* end() { return data() + size(); }
    operator std::span<const Pos2>() const { return {data(), size()}; }

    void push_back(Pos2 p) {
        if (!on_heap() && n_ < kInline) {
            small_[n_++] = p;
            return;
        }
        if (!on_heap()) adopt(std::vector<Pos2>(small_, small_ + n_));
        heap_.push_back(p);
    }

private:
    static constexpr std::uint8_t kInline = 3;
    static constexpr std::uint8_t kHeap = 0xff;  // n_ while the vector holds the points

    bool on_heap() const { return n_ == kHeap; }
    // All the places, used or not (they start zeroed): a copy of fixed size
    // is three moves, one of the used count a loop.
    void copy_small(const PathPoints& o) {
        std::copy(o.small_, o.small_ + kInline, small_);
        n_ = o.n_;
    }
    // Only while the points are in place (the vector starts its life over them).
    void adopt(std::vector<Pos2>&& v) {
        std::construct_at(&heap_, std::move(v));
        n_ = kHeap;
    }

    union {
        Pos2 small_[kInline];
        std::vector<Pos2> heap_;
    };
    std::uint8_t n_ = 0;
};

struct PathShape {
    PathPoints points;
    bool closed = false;
    // Fills a closed path; the fill is only correct for convex outlines.
    Color32 fill;
    // Inside/outside apply to closed paths (either winding); open paths are stroked centred.
    PathStroke stroke;
};

// Texture brush of a rectangle.
struct Brush {
    TextureId fill_texture_id;
    Rect uv;
};

struct RectShape {
    Rect rect;
    CornerRadius corner_radius;
    Color32 fill;
    Stroke stroke;
    StrokeKind stroke_kind = StrokeKind::Outside;
    // Width of the soft edge in points (shadows); 0 = sharp, anti-aliased edge.
    float blur_width = 0.0f;
    float angle = 0.0f;  // rotation in radians about the centre
    // Absent: rounded to pixels unless rotated.
    std::optional<bool> round_to_pixels;
    std::shared_ptr<const Brush> brush;

    static RectShape filled(const Rect& r, CornerRadius cr, Color32 fill) {
        RectShape s;
        s.rect = r;
        s.corner_radius = cr;
        s.fill = fill;
        return s;
    }
    static RectShape stroked(const Rect& r, CornerRadius cr, Stroke st, StrokeKind kind) {
        RectShape s;
        s.rect = r;
        s.corner_radius = cr;
        s.stroke = st;
        s.stroke_kind = kind;
        return s;
    }
    // Rectangle after the stroke kind is applied (the outermost edge of ink).
    // Inline: culling asks it of every rectangle, and a rectangle returned from
    // a call goes through memory in two halves.
    Rect visual_bounding_rect() const {
        if (fill.is_transparent() && stroke.is_empty() && !brush) return Rect::nothing();
        float grow = 0.0f;
        if (!stroke.is_empty()) {
            if (stroke_kind == StrokeKind::Outside) grow = stroke.width;
            if (stroke_kind == StrokeKind::Middle) grow = stroke.width * 0.5f;
        }
        if (blur_width > 0.0f) grow += blur_width * 0.5f;
        const Rect r = rect.expand(grow);
        return angle != 0.0f && std::isfinite(angle) ? rotated_bounds(r) : r;
    }

private:
    // A rotated rectangle stays inside the circle through its corners.
    static Rect rotated_bounds(const Rect& r);
};

struct TextShape {
    Pos2 pos;  // top-left of the galley's origin
    std::shared_ptr<const Galley> galley;
    Stroke underline;
    Color32 fallback_color;
    std::optional<Color32> override_text_color;
    float opacity_factor = 1.0f;
    float angle = 0.0f;  // radians about pos

    // Defined inline with the galley (gui/text.hpp), for culling as RectShape's.
    inline Rect visual_bounding_rect() const;
    Rect rotated_bounds() const;
};

struct MeshShape {
    std::shared_ptr<const Mesh> mesh;
};

struct QuadraticBezierShape {
    std::array<Pos2, 3> points;
    bool closed = false;
    Color32 fill;
    PathStroke stroke;

    // Points along the curve, spaced so the polyline stays within `tolerance` of it.
    std::vector<Pos2> flatten(float tolerance) const;
    Pos2 sample(float t) const;
};

struct CubicBezierShape {
    std::array<Pos2, 4> points;
    bool closed = false;
    Color32 fill;
    PathStroke stroke;

    std::vector<Pos2> flatten(float tolerance) const;
    Pos2 sample(float t) const;
};

using ShapeVariant = std::variant<NoopShape, ShapeList, CircleShape, EllipseShape, SegmentShape, PathShape, RectShape,
                                  TextShape, MeshShape, QuadraticBezierShape, CubicBezierShape>;

struct Shape {
    ShapeVariant v;

    Shape() = default;
    template <class T, class = std::enable_if_t<std::is_constructible_v<ShapeVariant, T&&> &&
                                                !std::is_same_v<std::decay_t<T>, Shape>>>
    Shape(T&& s) : v(std::forward<T>(s)) {}

    static Shape noop() { return Shape(NoopShape{}); }
    static Shape list(std::vector<Shape> shapes) { return Shape(ShapeList{std::move(shapes)}); }
    static Shape line_segment(Pos2 a, Pos2 b, Stroke s) { return Shape(SegmentShape{{a, b}, s}); }
    static Shape hline(float x0, float x1, float y, Stroke s) { return line_segment({x0, y}, {x1, y}, s); }
    static Shape vline(float x, float y0, float y1, Stroke s) { return line_segment({x, y0}, {x, y1}, s); }
    static Shape line(PathPoints points, PathStroke s) { return Shape(PathShape{std::move(points), false, {}, s}); }
    static Shape closed_line(PathPoints points, PathStroke s) {
        return Shape(PathShape{std::move(points), true, {}, s});
    }
    static Shape convex_polygon(PathPoints points, Color32 fill, PathStroke s) {
        return Shape(PathShape{std::move(points), true, fill, s});
    }
    static Shape circle_filled(Pos2 c, float r, Color32 fill) { return Shape(CircleShape{c, r, fill, {}}); }
    static Shape circle_stroke(Pos2 c, float r, Stroke s) { return Shape(CircleShape{c, r, {}, s}); }
    static Shape ellipse_filled(Pos2 c, Vec2 r, Color32 fill) { return Shape(EllipseShape{c, r, fill, {}, 0.0f}); }
    static Shape rect_filled(const Rect& r, CornerRadius cr, Color32 fill) {
        return Shape(RectShape::filled(r, cr, fill));
    }
    static Shape rect_stroke(const Rect& r, CornerRadius cr, Stroke s, StrokeKind k) {
        return Shape(RectShape::stroked(r, cr, s, k));
    }
    // Textured rectangle: two triangles with indices 0, 1, 2, 2, 1, 3, every vertex tinted.
    static Shape image(TextureId texture, const Rect& rect, const Rect& uv, Color32 tint);
    // Three segments: the shaft and two head strokes a quarter of the length long, 36 degrees off the shaft.
    static Shape arrow(Pos2 origin, Vec2 vec, Stroke s);

    bool is_noop() const { return std::holds_alternative<NoopShape>(v); }
    // Conservative bounds of the ink (strokes and feathering excluded only where noted).
    Rect visual_bounding_rect() const;
    // Scales positions, widths and radii, then translates (visual transforms).
    void transform(const TSTransform& t);
    // Applies `f` to every colour the shape draws with (fills, strokes, mesh
    // vertices, nested shapes). Text colours are carried by the galley, so for text
    // only the fallback, override and underline colours change; `opacity_factor`
    // carries opacity to the galley's own colours.
    template <class F>
    void for_each_color(F&& f);
};

// Moves the colour's RGB towards `target` by t (0..1) at the colour's own
// alpha; alpha is kept.
Color32 fade_towards(Color32 c, Color32 target, float t);

// Fade towards `fade_to` by `fade` (0..1), then scale by `opacity` (0..1, NaN
// counts as 1): the painter's colour transform. PLACEHOLDER colours are left
// alone. Text also gets its opacity factor scaled.
void apply_fade_and_opacity(Shape& shape, std::optional<Color32> fade_to, float fade, float opacity);

template <class F>
void Shape::for_each_color(F&& f) {
    std::visit(
        [&](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, ShapeList>) {
                for (auto& c : s.shapes) c.for_each_color(f);
            } else if constexpr (std::is_same_v<T, CircleShape> || std::is_same_v<T, EllipseShape> ||
                                 std::is_same_v<T, RectShape>) {
                s.fill = f(s.fill);
                s.stroke.color = f(s.stroke.color);
            } else if constexpr (std::is_same_v<T, SegmentShape>) {
                s.stroke.color = f(s.stroke.color);
            } else if constexpr (std::is_same_v<T, PathShape> || std::is_same_v<T, QuadraticBezierShape> ||
                                 std::is_same_v<T, CubicBezierShape>) {
                s.fill = f(s.fill);
                s.stroke.color = f(s.stroke.color);
            } else if constexpr (std::is_same_v<T, TextShape>) {
                s.fallback_color = f(s.fallback_color);
                if (s.override_text_color) s.override_text_color = f(*s.override_text_color);
                s.underline.color = f(s.underline.color);
            } else if constexpr (std::is_same_v<T, MeshShape>) {
                if (s.mesh) {
                    auto m = std::make_shared<Mesh>(*s.mesh);
                    for (auto& vx : m->vertices) vx.color = f(vx.color);
                    s.mesh = std::move(m);
                }
            }
        },
        v);
}

// A shape with the clip rectangle it is drawn with.
struct ClippedShape {
    Rect clip_rect;
    Shape shape;
};

}  // namespace velko::gui
