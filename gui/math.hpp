// Small value types for the GUI: vectors, positions, rectangles, alignment and
// transforms. All coordinates are in points unless a function says otherwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velko::gui {

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// std::fmin and std::fmax (a NaN argument yields the other one), inline:
// the library calls cost more than the rectangle code around them.
constexpr float nan_min(float a, float b) { return (a < b || b != b) ? a : b; }
constexpr float nan_max(float a, float b) { return (a > b || b != b) ? a : b; }

// std::round (halves away from zero), inline: without SSE4.1 the library
// call costs more than the arithmetic around it.
inline float round_away(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return v;  // 2^23 and up are whole already; NaN stays
    const float t = float(std::int32_t(v));
    const float d = v - t;  // exact: the fraction of v
    return std::copysign(d >= 0.5f ? t + 1.0f : (d <= -0.5f ? t - 1.0f : t), v);
}

template <class T>
constexpr T lerp(T a, T b, float t) {
    return a + (b - a) * t;
}

// Maps x from [from_a, from_b] onto [to_a, to_b]; a zero-width source maps to to_a.
float remap(float x, float from_a, float from_b, float to_a, float to_b);
// Same, with x clamped to the source range first.
float remap_clamp(float x, float from_a, float from_b, float to_a, float to_b);

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vec2 splat(float v) { return {v, v}; }
    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 x_axis() { return {1.0f, 0.0f}; }
    static constexpr Vec2 y_axis() { return {0.0f, 1.0f}; }
    static Vec2 angled(float radians) { return {std::cos(radians), std::sin(radians)}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr float length_sq() const { return x * x + y * y; }
    float length() const { return std::sqrt(x * x + y * y); }
    // Unit vector in the same direction; a zero (or non-finite) vector stays as it is.
    Vec2 normalized() const;
    // Rotated 90 degrees clockwise on screen (y points down).
    constexpr Vec2 rot90() const { return {y, -x}; }
    float angle() const { return std::atan2(y, x); }
    constexpr Vec2 min(Vec2 o) const { return {std::min(x, o.x), std::min(y, o.y)}; }
    constexpr Vec2 max(Vec2 o) const { return {std::max(x, o.x), std::max(y, o.y)}; }
    constexpr float min_elem() const { return std::min(x, y); }
    constexpr float max_elem() const { return std::max(x, y); }
    Vec2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    Vec2 round() const { return {round_away(x), round_away(y)}; }
    Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vec2 ceil() const { return {std::ceil(x), std::ceil(y)}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    bool any_nan() const { return std::isnan(x) || std::isnan(y); }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Pos2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Pos2() = default;
    constexpr Pos2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Pos2 zero() { return {0.0f, 0.0f}; }

    constexpr Vec2 to_vec2() const { return {x, y}; }
    constexpr Pos2 operator+(Vec2 v) const { return {x + v.x, y + v.y}; }
    constexpr Pos2 operator-(Vec2 v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-(Pos2 o) const { return {x - o.x, y - o.y}; }
    constexpr Pos2& operator+=(Vec2 v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Pos2& operator-=(Vec2 v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr bool operator==(const Pos2&) const = default;

    float distance(Pos2 o) const { return (*this - o).length(); }
    constexpr float distance_sq(Pos2 o) const { return (*this - o).length_sq(); }
    constexpr Pos2 min(Pos2 o) const { return {std::min(x, o.x), std::min(y, o.y)}; }
    constexpr Pos2 max(Pos2 o) const { return {std::max(x, o.x), std::max(y, o.y)}; }
    Pos2 round() const { return {round_away(x), round_away(y)}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    bool any_nan() const { return std::isnan(x) || std::isnan(y); }
};

constexpr Pos2 to_pos2(Vec2 v) { return {v.x, v.y}; }
constexpr Pos2 lerp(Pos2 a, Pos2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Axis-aligned rectangle. A rectangle whose min exceeds its max on an axis is
// empty: it contains nothing and intersects nothing.
struct Rect {
    Pos2 min;
    Pos2 max;

    constexpr Rect() = default;
    constexpr Rect(Pos2 min_, Pos2 max_) : min(min_), max(max_) {}
    static constexpr Rect from_min_max(Pos2 a, Pos2 b) { return {a, b}; }
    static constexpr Rect from_min_size(Pos2 m, Vec2 s) { return {m, m + s}; }
    static constexpr Rect from_center_size(Pos2 c, Vec2 s) { return {c - s * 0.5f, c + s * 0.5f}; }
    // Smallest rectangle containing both points.
    static constexpr Rect from_two_pos(Pos2 a, Pos2 b) { return {a.min(b), a.max(b)}; }
    static constexpr Rect from_x_y_ranges(float x0, float x1, float y0, float y1) { return {{x0, y0}, {x1, y1}}; }
    static constexpr Rect everything() { return {{-kInf, -kInf}, {kInf, kInf}}; }
    // The inverted "nothing": union with it gives the other rectangle.
    static constexpr Rect nothing() { return {{kInf, kInf}, {-kInf, -kInf}}; }
    static constexpr Rect nan() { return {{kNaN, kNaN}, {kNaN, kNaN}}; }

    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return max - min; }
    constexpr Pos2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    constexpr float area() const { return width() * height(); }
    constexpr Pos2 left_top() const { return min; }
    constexpr Pos2 right_top() const { return {max.x, min.y}; }
    constexpr Pos2 left_bottom() const { return {min.x, max.y}; }
    constexpr Pos2 right_bottom() const { return max; }
    constexpr float left() const { return min.x; }
    constexpr float right() const { return max.x; }
    constexpr float top() const { return min.y; }
    constexpr float bottom() const { return max.y; }

    // False for NaN coordinates as well: comparisons with NaN fail.
    constexpr bool is_positive() const { return min.x < max.x && min.y < max.y; }
    // Empty: nothing inside, including NaN and inverted rectangles.
    constexpr bool is_empty() const { return !(min.x <= max.x && min.y <= max.y); }
    constexpr bool is_negative() const { return max.x < min.x || max.y < min.y; }
    bool is_finite() const { return min.is_finite() && max.is_finite(); }
    bool any_nan() const { return min.any_nan() || max.any_nan(); }

    // Inclusive on all edges; never true for an empty or NaN rectangle.
    constexpr bool contains(Pos2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
    constexpr bool contains_rect(const Rect& o) const { return contains(o.min) && contains(o.max); }
    // True when the two overlap with positive area or touch.
    constexpr bool intersects(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && !is_empty() &&
               !o.is_empty();
    }
    // Where a coordinate of `o` is NaN, this rectangle's own coordinate remains.
    constexpr Rect intersect(const Rect& o) const {
        return {{nan_max(min.x, o.min.x), nan_max(min.y, o.min.y)}, {nan_min(max.x, o.max.x), nan_min(max.y, o.max.y)}};
    }
    constexpr Rect union_with(const Rect& o) const {
        return {{nan_min(min.x, o.min.x), nan_min(min.y, o.min.y)}, {nan_max(max.x, o.max.x), nan_max(max.y, o.max.y)}};
    }
    constexpr Rect expand(float amnt) const { return expand2({amnt, amnt}); }
    constexpr Rect expand2(Vec2 amnt) const { return {min - amnt, max + amnt}; }
    constexpr Rect shrink(float amnt) const { return expand(-amnt); }
    constexpr Rect shrink2(Vec2 amnt) const { return expand2(-amnt); }
    constexpr Rect translate(Vec2 d) const { return {min + d, max + d}; }
    // Scales about the centre.
    constexpr Rect scale_from_center(float s) const { return from_center_size(center(), size() * s); }
    constexpr Rect scale_from_center2(Vec2 s) const { return from_center_size(center(), size() * s); }
    constexpr Rect with_min_x(float v) const { return {{v, min.y}, max}; }
    constexpr Rect with_max_x(float v) const { return {min, {v, max.y}}; }
    constexpr Rect with_min_y(float v) const { return {{min.x, v}, max}; }
    constexpr Rect with_max_y(float v) const { return {min, {max.x, v}}; }
    // Grows to include p; a NaN coordinate leaves that axis unchanged.
    void extend_with(Pos2 p);
    void extend_with_x(float x);
    void extend_with_y(float y);
    Pos2 clamp(Pos2 p) const;
    // Point at fractions (0..1) of the size, from min.
    constexpr Pos2 lerp_inside(Vec2 t) const { return {min.x + width() * t.x, min.y + height() * t.y}; }
    // Squared distance from p to the rectangle (0 inside).
    float distance_sq_to_pos(Pos2 p) const;
    Rect round_to_pixels(float pixels_per_point) const;

    constexpr bool operator==(const Rect&) const = default;
};

enum class Align : unsigned char { Min = 0, Center = 1, Max = 2 };

constexpr float align_to_factor(Align a) { return a == Align::Min ? 0.0f : (a == Align::Center ? 0.5f : 1.0f); }
// Position of an item of `size` inside [min, max] by this alignment.
constexpr float align_range(Align a, float min, float max, float size) {
    switch (a) {
        case Align::Min: return min;
        case Align::Center: return (min + max) * 0.5f - size * 0.5f;
        case Align::Max: return max - size;
    }
    return min;
}

struct Align2 {
    Align x = Align::Min;
    Align y = Align::Min;

    static constexpr Align2 left_top() { return {Align::Min, Align::Min}; }
    static constexpr Align2 center_top() { return {Align::Center, Align::Min}; }
    static constexpr Align2 right_top() { return {Align::Max, Align::Min}; }
    static constexpr Align2 left_center() { return {Align::Min, Align::Center}; }
    static constexpr Align2 center_center() { return {Align::Center, Align::Center}; }
    static constexpr Align2 right_center() { return {Align::Max, Align::Center}; }
    static constexpr Align2 left_bottom() { return {Align::Min, Align::Max}; }
    static constexpr Align2 center_bottom() { return {Align::Center, Align::Max}; }
    static constexpr Align2 right_bottom() { return {Align::Max, Align::Max}; }

    constexpr Vec2 to_factor() const { return {align_to_factor(x), align_to_factor(y)}; }
    // Point of `r` named by this alignment (left_top -> r.min, center_center -> centre).
    constexpr Pos2 pos_in_rect(const Rect& r) const { return r.lerp_inside(to_factor()); }
    // Rectangle of `size` whose aligned corner sits at `pos` (e.g. right_bottom: pos is its max).
    Rect anchor_size(Pos2 pos, Vec2 size) const;
    // Rectangle of `size` placed inside `frame` by this alignment.
    constexpr Rect align_size_within_rect(Vec2 size, const Rect& frame) const {
        return Rect::from_min_size(
            {align_range(x, frame.min.x, frame.max.x, size.x), align_range(y, frame.min.y, frame.max.y, size.y)}, size);
    }
    constexpr bool operator==(const Align2&) const = default;
};

// Uniform scale then translation: p' = p * scaling + translation.
struct TSTransform {
    float scaling = 1.0f;
    Vec2 translation{};

    static constexpr TSTransform identity() { return {}; }
    constexpr Pos2 apply(Pos2 p) const { return to_pos2(p.to_vec2() * scaling + translation); }
    constexpr Vec2 apply_vec(Vec2 v) const { return v * scaling; }
    Rect apply(const Rect& r) const { return Rect::from_two_pos(apply(r.min), apply(r.max)); }
    constexpr TSTransform inverse() const { return {1.0f / scaling, -translation / scaling}; }
    // (a * b).apply(p) == a.apply(b.apply(p))
    constexpr TSTransform operator*(const TSTransform& b) const {
        return {scaling * b.scaling, translation + b.translation * scaling};
    }
    constexpr bool operator==(const TSTransform&) const = default;
};

// Maps one rectangle onto another, axis by axis.
struct RectTransform {
    Rect from;
    Rect to;

    static constexpr RectTransform identity(const Rect& r) { return {r, r}; }
    Vec2 scale() const { return to.size() / from.size(); }
    Pos2 transform_pos(Pos2 p) const;
    Rect transform_rect(const Rect& r) const;
    RectTransform inverse() const { return {to, from}; }
};

}  // namespace velko::gui
