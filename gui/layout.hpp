// Layouts: in which direction a region places its items, how each item is
// aligned within the space it gets, and where the cursor goes after it. Pure
// geometry, so the placement rules can be checked on their own.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "gui/math.hpp"

namespace velko::gui {

enum class Direction : unsigned char { LeftToRight = 0, RightToLeft = 1, TopDown = 2, BottomUp = 3 };

// Layout lengths are kept on a 1/32 point grid, so sums of spacings stay exact.
inline float round_ui(float v) {
    // Halves round away from zero; |v| beyond 2^20 is already on the grid or not worth it.
    if (!(std::fabs(v) < 1048576.0f)) return v;
    const float s = v * 32.0f;
    const float r = float(long(s + (s < 0.0f ? -0.5f : 0.5f)));
    return r / 32.0f;
}
namespace detail {
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
// round_ui of four values at once (placing a widget rounds a dozen of them).
inline Float4 round_ui4(Float4 v) {
    Int4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    Float4 mag;
    const Int4 abs_bits = bits & 0x7fffffff;
    std::memcpy(&mag, &abs_bits, sizeof mag);
    const Int4 on_grid = mag < 1048576.0f;  // false for NaN and the infinities too
    const Float4 s = v * 32.0f;
    // 0.5 with the sign of v (a bit or, not a compare and a select).
    Int4 half_bits = bits & std::int32_t(0x80000000u);
    half_bits |= 0x3f000000;
    Float4 half;
    std::memcpy(&half, &half_bits, sizeof half);
    const Int4 r = __builtin_convertvector(on_grid ? s + half : Float4{}, Int4);
    const Float4 out = __builtin_convertvector(r, Float4) / 32.0f;
    return on_grid ? out : v;
}
}  // namespace detail
// round_ui(a + b) for a and b that are results of round_ui (so multiples of
// 1/32): below 2^18 their sum is exact and on the grid already, and rounding
// it would change nothing.
inline float round_ui_sum(float a, float b) {
    const float s = a + b;
    return std::fabs(s) < 262144.0f ? s : round_ui(s);
}
inline Rect round_ui(const Rect& r) {
    static_assert(sizeof(Rect) == sizeof(detail::Float4));
    return std::bit_cast<Rect>(detail::round_ui4(std::bit_cast<detail::Float4>(r)));
}
inline Vec2 round_ui(Vec2 v) {
    const detail::Float4 r = detail::round_ui4(detail::Float4{v.x, v.y, 0.0f, 0.0f});
    return {r[0], r[1]};
}
inline Pos2 round_ui(Pos2 p) {
    const detail::Float4 r = detail::round_ui4(detail::Float4{p.x, p.y, 0.0f, 0.0f});
    return {r[0], r[1]};
}

struct Layout {
    Direction main_dir = Direction::TopDown;
    bool main_wrap = false;  // continue on a new row (column) when an item does not fit
    Align main_align = Align::Min;
    bool main_justify = false;  // every item takes the whole available main length
    Align cross_align = Align::Min;
    bool cross_justify = false;  // every item takes the whole cross length

    static constexpr Layout top_down(Align cross) {
        return {Direction::TopDown, false, Align::Min, false, cross, false};
    }
    static constexpr Layout top_down_justified(Align cross) {
        return {Direction::TopDown, false, Align::Min, false, cross, true};
    }
    static constexpr Layout bottom_up(Align cross) {
        return {Direction::BottomUp, false, Align::Min, false, cross, false};
    }
    static constexpr Layout left_to_right(Align cross) {
        return {Direction::LeftToRight, false, Align::Min, false, cross, false};
    }
    static constexpr Layout right_to_left(Align cross) {
        return {Direction::RightToLeft, false, Align::Min, false, cross, false};
    }
    static constexpr Layout centered_and_justified(Direction d) {
        return {d, false, Align::Center, true, Align::Center, true};
    }
    constexpr Layout with_main_wrap(bool w) const {
        Layout l = *this;
        l.main_wrap = w;
        return l;
    }
    constexpr Layout with_main_align(Align a) const {
        Layout l = *this;
        l.main_align = a;
        return l;
    }
    constexpr Layout with_main_justify(bool j) const {
        Layout l = *this;
        l.main_justify = j;
        return l;
    }
    constexpr Layout with_cross_align(Align a) const {
        Layout l = *this;
        l.cross_align = a;
        return l;
    }
    constexpr Layout with_cross_justify(bool j) const {
        Layout l = *this;
        l.cross_justify = j;
        return l;
    }

    bool is_horizontal() const { return main_dir == Direction::LeftToRight || main_dir == Direction::RightToLeft; }
    bool is_vertical() const { return !is_horizontal(); }
    bool prefer_right_to_left() const {
        return main_dir == Direction::RightToLeft || (is_vertical() && cross_align == Align::Max);
    }
    Align horizontal_align() const { return is_horizontal() ? main_align : cross_align; }
    Align vertical_align() const { return is_horizontal() ? cross_align : main_align; }
    bool horizontal_justify() const { return is_horizontal() ? main_justify : cross_justify; }
    bool vertical_justify() const { return is_horizontal() ? cross_justify : main_justify; }
    bool horizontal_placement_wraps() const { return is_horizontal() && main_wrap; }
    // All six bytes at once (every placed item compares its region's layout).
    bool operator==(const Layout& o) const { return std::memcmp(this, &o, sizeof(Layout)) == 0; }
};
static_assert(sizeof(Layout) == 6, "no padding: == compares the bytes");

// The cells of a grid region: every item is one cell, left to right, and a row
// ends after `num_columns` cells (0: only on request). Columns and rows take the
// sizes of the previous pass, grown by this one's, so a grid settles in a pass.
// Built by the grid container (containers_grid.cpp).
struct GridLayout {
    Pos2 origin;
    Vec2 spacing;
    Vec2 min_cell;  // minimum column width and row height
    float max_cell_width = kInf;
    std::size_t num_columns = 0;
    std::vector<float> prev_widths, prev_heights;
    std::vector<float> widths, heights;  // of this pass so far
    std::size_t col = 0, row = 0;
    float row_top = 0.0f;

    float col_width(std::size_t c) const;
    float row_height(std::size_t r) const;
    float col_left(std::size_t c) const;
    Rect available_rect() const;  // the current cell
    Rect next_cell(Vec2 child_size) const;
    Rect align_in_cell(Vec2 child_size, const Rect& cell) const;
    void advance(const Rect& widget_rect);
    void end_row();
};

// Where a region is in its placement: what it may use, what it used, and
// where the next item goes.
struct Placer {
    Layout layout;
    Rect max_rect;  // what the contents may use
    Rect min_rect;  // what they occupy so far (starts as an empty rect at the cursor)
    // Horizontal: min.x (LTR) or max.x (RTL) is the next item's edge, min.y..max.y the
    // current row. Vertical: min.y (top down) or max.y (bottom up) is the next edge.
    Rect cursor;
    float new_row_height = 0.0f;  // height of a row begun by wrapping
    GridLayout* grid = nullptr;   // a grid region: items go into its cells

    static Placer start(const Layout& layout, const Rect& max_rect);

    // Space the next item could use, ignoring wrapping.
    Rect available_rect_before_wrap() const;
    Vec2 available_size_before_wrap() const { return available_rect_before_wrap().size(); }
    // The frame (whole slot) the next item of `child_size` gets, wrapping if needed.
    Rect next_frame(Vec2 child_size, Vec2 item_spacing) const;
    // The item's own rectangle inside its frame.
    Rect align_within_frame(Vec2 child_size, const Rect& frame) const;
    // next_frame, align_within_frame and advance_after_rects in one step: the
    // frame and the item's rectangle.
    std::pair<Rect, Rect> allocate(Vec2 child_size, Vec2 item_spacing);
    // Marks `frame` used (with `widget_rect` inside it) and moves the cursor past it.
    void advance_after_rects(const Rect& frame, const Rect& widget_rect, Vec2 item_spacing);
    void add_space(float amount);
    void expand_to_include_rect(const Rect& r);
    void expand_to_include_x(float x);
    void expand_to_include_y(float y);
    // The position the next item would start at.
    Pos2 next_widget_position() const;
    void set_row_height(float h);

private:
    // allocate past the child's sizing (`sized`: the child's size made sane and
    // the item spacing, both rounded), for any layout.
    std::pair<Rect, Rect> allocate_sized(detail::Float4 sized, Vec2 item_spacing);
    // advance_after_rects for any layout.
    void advance_after_any(const Rect& frame, const Rect& widget_rect, Vec2 item_spacing);
    // The steps of placing an item, with the child's size already made sane and
    // rounded, for the placer's layout `l` (passed, so that a caller that knows
    // the layout gets the steps folded for it).
    Rect available_rect_in(const Layout& l) const;
    Rect frame_for(const Layout& l, Vec2 child, Vec2 item_spacing) const;
    Rect widget_in(const Layout& l, Vec2 child, const Rect& frame) const;
    // advance_after_rects with the item spacing already rounded (and the frame
    // too, where `rounded_frame` says so).
    void advance(const Layout& l, const Rect& frame, const Rect& widget_rect, Vec2 sp, bool rounded_frame);
    // expand_to_include_rect of a rectangle known to hold no NaN.
    void grow_to_include(const Rect& r) {
        // union_with, four lanes at a time (r has no NaN, so plain min and max agree
        // with it); the max corner goes negated, so one min serves both corners.
        using F4 = detail::Float4;
        constexpr F4 flip{1.0f, 1.0f, -1.0f, -1.0f};
        const F4 lo = std::bit_cast<F4>(r) * flip;
        auto grow = [&lo, &flip](Rect& t) {
            const F4 cur = std::bit_cast<F4>(t) * flip;
            t = std::bit_cast<Rect>((cur < lo ? cur : lo) * flip);
        };
        grow(min_rect);
        grow(max_rect);
    }
};

namespace detail {

// All four coordinates finite, tested at once (every placed item is checked).
inline bool finite4(const Rect& r) {
    const Float4 v = std::bit_cast<Float4>(r);
    // x - x is 0 for a finite x, NaN for NaN and the infinities.
    const Int4 ok = (v - v) == Float4{};
    struct Halves {
        std::uint64_t lo, hi;
    };
    const auto h = std::bit_cast<Halves>(ok);
    return (h.lo & h.hi) == ~std::uint64_t(0);
}

// Per lane: `a` where it is greater than `b` or `b` is NaN, else `b` (nan_max
// four lanes at a time; with lanes negated, nan_min).
inline Float4 nan_max4(Float4 a, Float4 b) { return (a > b) | (b != b) ? a : b; }

// The child's size made sane (lanes 0 and 1: NaN, infinite or negative gives
// no size on that axis) and the item spacing (lanes 2 and 3, as it is), both
// rounded in one step.
inline Float4 sized_with_spacing(Vec2 child, Vec2 item_spacing) {
    const Float4 v{child.x, child.y, item_spacing.x, item_spacing.y};
    const Int4 keep = ((v > 0.0f) & (v <= std::numeric_limits<float>::max())) | Int4{0, 0, -1, -1};
    return round_ui4(keep ? v : Float4{});
}

}  // namespace detail

// Inline for the common column (what the general steps give for it, without
// their general alignment): the item at the cursor, the next one below it.
// Everything else, and a cursor off the grid, goes the general way.
inline std::pair<Rect, Rect> Placer::allocate(Vec2 child_size, Vec2 item_spacing) {
    const detail::Float4 cs = detail::sized_with_spacing(child_size, item_spacing);
    if (!grid && layout == Layout::top_down(Align::Min)) {
        const Rect frame = round_ui(Rect::from_min_size(cursor.min, {cs[0], cs[1]}));
        if (frame.min == cursor.min && detail::finite4(frame)) {
            cursor.max.x = std::max(cursor.max.x, frame.max.x);
            cursor.min.y = round_ui_sum(frame.max.y, cs[3]);
            grow_to_include(frame);
            return {frame, frame};
        }
    }
    return allocate_sized(cs, item_spacing);
}

// Inline for a column's next item below the last (what the general step does
// for it); a new column, a broken rectangle and other layouts go the general way.
inline void Placer::advance_after_rects(const Rect& frame, const Rect& widget_rect, Vec2 item_spacing) {
    if (!grid && layout.main_dir == Direction::TopDown && detail::finite4(frame) && !(frame.min.y < cursor.min.y)) {
        cursor.max.x = std::max(cursor.max.x, frame.max.x);
        cursor.min.y = round_ui(frame.max.y + round_ui(item_spacing.y));
        grow_to_include(frame);
        return;
    }
    advance_after_any(frame, widget_rect, item_spacing);
}

// Inline: an out-of-line call returns the rectangle through memory, and
// reading it back in halves waits for the store.
inline Rect Placer::available_rect_before_wrap() const { return available_rect_in(layout); }

inline Rect Placer::available_rect_in(const Layout& l) const {
    if (grid) return grid->available_rect();
    const Rect& c = cursor;
    const Rect& m = max_rect;
    switch (l.main_dir) {
        case Direction::LeftToRight: return Rect({c.min.x, c.min.y}, {std::max(m.max.x, c.min.x), c.max.y});
        case Direction::RightToLeft: return Rect({std::min(m.min.x, c.max.x), c.min.y}, {c.max.x, c.max.y});
        case Direction::TopDown: return Rect({c.min.x, c.min.y}, {c.max.x, std::max(m.max.y, c.min.y)});
        case Direction::BottomUp: return Rect({c.min.x, std::min(m.min.y, c.max.y)}, {c.max.x, c.max.y});
    }
    return m;
}

}  // namespace velko::gui
