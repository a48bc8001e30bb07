/*
 * Places items one after another in a region, along a row or column, with optional wrapping, or in
 * a grid when one is set. Each item gets a frame, the space reserved for it, and a widget
 * rectangle aligned inside that frame. The cursor marks where the next frame may go, min_rect
 * grows around what has been used, and max_rect bounds the region. Callers either use
 * allocate_sized, which does everything in one go, or call next_frame, align_within_frame and
 * advance_after_any in that order; only the last of these moves the cursor.
 */
#include "gui/layout.hpp"

#include <algorithm>
#include <limits>

namespace velko::gui {

// The cursor starts as the region with its far side on the main axis pushed out to infinity, so
// items can run past the region. Its near side is where the first item goes, and its cross-axis
// sides are those of the region.
Placer Placer::start(const Layout& layout, const Rect& max_rect) {
    Placer p;
    p.layout = layout;
    p.max_rect = max_rect;
    const Rect& m = max_rect;
    switch (layout.main_dir) {
        case Direction::LeftToRight: p.cursor = Rect({m.min.x, m.min.y}, {kInf, m.max.y}); break;
        case Direction::RightToLeft: p.cursor = Rect({-kInf, m.min.y}, {m.max.x, m.max.y}); break;
        case Direction::TopDown: p.cursor = Rect({m.min.x, m.min.y}, {m.max.x, kInf}); break;
        case Direction::BottomUp: p.cursor = Rect({m.min.x, -kInf}, {m.max.x, m.max.y}); break;
    }
    // A wrapped row is as tall as the first; a wrapped column as wide as its items.
    p.new_row_height = layout.is_horizontal() && std::isfinite(m.height()) ? m.height() : 0.0f;
    // Nothing used yet: a point where the first item will start.
    const Pos2 start =
        Align2{
            layout.horizontal_align() == Align::Center && layout.is_vertical()
                ? Align::Center
                : (layout.main_dir == Direction::RightToLeft || layout.horizontal_align() == Align::Max ? Align::Max
                                                                                                        : Align::Min),
            layout.main_dir == Direction::BottomUp ? Align::Max : Align::Min}
            .pos_in_rect(m.is_finite() ? m : Rect(m.min, m.min));
    // An empty rectangle at the starting corner, or at the middle of the top or bottom edge for a
    // centred column, so that later growth measures just what was used.
    p.min_rect = Rect(start, start);
    return p;
}

namespace {

// Widens the frame across the available space when the layout centres or justifies on that axis;
// the widget is positioned inside it later. In a centred column 200 wide, an item 40 wide gets a
// frame 200 wide. Taking the larger value keeps an oversized item at its full size.
Rect frame_in(const Layout& l, Vec2 child, const Rect& avail) {
    Vec2 size = child;
    if ((l.is_vertical() && l.horizontal_align() == Align::Center) || l.horizontal_justify())
        size.x = std::max(size.x, avail.width());
    if ((l.is_horizontal() && l.vertical_align() == Align::Center) || l.vertical_justify())
        size.y = std::max(size.y, avail.height());
    Align2 a;
    switch (l.main_dir) {
        // On the main axis the frame sits against the edge items start from; on the cross axis it
        // follows the layout's alignment.
        case Direction::LeftToRight: a = {Align::Min, l.vertical_align()}; break;
        case Direction::RightToLeft: a = {Align::Max, l.vertical_align()}; break;
        case Direction::TopDown: a = {l.horizontal_align(), Align::Min}; break;
        case Direction::BottomUp: a = {l.horizontal_align(), Align::Max}; break;
    }
    return a.align_size_within_rect(size, avail);
}

}  // namespace
namespace {

// Sizes from outside may be NaN, infinite or negative: such an axis gets no size.
Vec2 sane_size(Vec2 v) {
    return {std::isfinite(v.x) && v.x > 0.0f ? v.x : 0.0f, std::isfinite(v.y) && v.y > 0.0f ? v.y : 0.0f};
}

}  // namespace

// Only a proposal: nothing moves until the advance, so asking twice gives the same frame. The size
// is cleaned before it is rounded, which keeps NaN and infinity out of the geometry.
[[gnu::flatten]] Rect Placer::next_frame(Vec2 child_size, Vec2 item_spacing) const {
    return frame_for(layout, round_ui(sane_size(child_size)), item_spacing);
}

// Takes the layout as a parameter so that allocate_sized can pass a compile-time constant and have
// the branches folded. The child size is expected to be cleaned and rounded already.
[[gnu::always_inline]] inline Rect Placer::frame_for(const Layout& l, Vec2 child, Vec2 item_spacing) const {
    if (grid) return round_ui(grid->next_cell(child));
    Rect avail = available_rect_in(l);
    // Wrapping swaps the available space for a new row or column; the cursor itself follows later,
    // in advance.
    if (l.main_wrap) {
        const Rect& m = max_rect;
        const Rect& c = cursor;
        switch (l.main_dir) {
            case Direction::LeftToRight:
                // The first test requires something in the row already; otherwise an item wider
                // than the region would wrap away from an empty row. In a region 0..100 with the
                // cursor at 80, a child 30 wide would end at 110, so it wraps; with the row's
                // bottom at 20 and spacing 4, the new row starts at 24.
                if (c.min.x > m.min.x && c.min.x + child.x > m.max.x) {
                    const float top = c.max.y + item_spacing.y;
                    avail = Rect({m.min.x, top}, {m.max.x, top + std::max(new_row_height, child.y)});
                }
                break;
            case Direction::RightToLeft:
                // The mirror image: the row fills from the right, so the cursor's right edge is
                // what moves.
                if (c.max.x < m.max.x && c.max.x - child.x < m.min.x) {
                    const float top = c.max.y + item_spacing.y;
                    avail = Rect({m.min.x, top}, {m.max.x, top + std::max(new_row_height, child.y)});
                }
                break;
            case Direction::TopDown:
                // A new column starts to the right of everything used so far. That comes from
                // min_rect, because the cursor's right edge begins at the region's side rather
                // than at the widest item.
                if (c.min.y > m.min.y && c.min.y + child.y > m.max.y) {
                    const float left = min_rect.max.x + item_spacing.x;
                    avail = Rect({left, m.min.y}, {left + std::max(new_row_height, child.x), m.max.y});
                }
                break;
            case Direction::BottomUp:
                if (c.max.y < m.max.y && c.max.y - child.y < m.min.y) {
                    const float left = min_rect.max.x + item_spacing.x;
                    avail = Rect({left, m.min.y}, {left + std::max(new_row_height, child.x), m.max.y});
                }
                break;
        }
    }
    Rect frame = frame_in(l, child, avail);
    // An item taller than its row grows the row downwards, never above its top.
    if (l.is_horizontal() && frame.min.y < avail.min.y) frame = frame.translate({0.0f, avail.min.y - frame.min.y});
    // The same for columns: in a space 0..50, a centred item 80 wide would span -15..65 and is
    // moved to 0..80.
    if (l.is_vertical() && frame.min.x < avail.min.x) frame = frame.translate({avail.min.x - frame.min.x, 0.0f});
    return round_ui(frame);
}

// Expects the frame that next_frame gave for the same item, before the cursor advances.
Rect Placer::align_within_frame(Vec2 child_size, const Rect& frame) const {
    return widget_in(layout, round_ui(sane_size(child_size)), frame);
}

[[gnu::always_inline]] inline Rect Placer::widget_in(const Layout& l, Vec2 child, const Rect& frame) const {
    if (grid) return round_ui(grid->align_in_cell(child, frame));
    // Justified items take the frame's full extent, whatever size they asked for.
    if (l.horizontal_justify()) child.x = frame.width();
    if (l.vertical_justify()) child.y = frame.height();
    return round_ui(Align2{l.horizontal_align(), l.vertical_align()}.align_size_within_rect(child, frame));
}

// cs packs the child's width and height, then the spacing in x and y. Unlike next_frame, this does
// not clean or round the size, so it should arrive finite and on the rounding grid. The three
// branches share the same steps; the first two are shortcuts for common layouts.
[[gnu::flatten]] std::pair<Rect, Rect> Placer::allocate_sized(detail::Float4 cs, Vec2 item_spacing) {
    const Vec2 child(cs[0], cs[1]);
    const Vec2 sp(cs[2], cs[3]);
    Rect frame, widget;
    // In a plain column aligned to its start, the frame is just the child at the cursor's corner,
    // so the search for available space can be skipped. Wrapping, justification, other cross
    // alignments and grids need the general steps.
    if (!grid && layout.main_dir == Direction::TopDown && !layout.main_wrap && !layout.main_justify &&
        !layout.cross_justify && layout.cross_align == Align::Min) {
        // The column with its items aligned along it, or with a cursor off the grid.
        frame = round_ui(Rect::from_min_size(cursor.min, child));
        if (layout.main_align != Align::Min)
            widget = widget_in(layout, child, frame);
        else if (frame.min == cursor.min)
            widget = frame;  // the same rounding of the same rectangle
        else
            widget = round_ui(Rect::from_min_size(frame.min, child));
        advance(layout, frame, widget, sp, true);
    } else if (constexpr Layout row = Layout::left_to_right(Align::Center).with_main_align(Align::Center);
               !grid && layout == row) {
        // The row of a horizontal region: the general steps, folded for its layout.
        frame = frame_for(row, child, item_spacing);
        // Passing the constant row instead of the member is valid only because the condition found
        // the two equal.
        widget = widget_in(row, child, frame);
        advance(row, frame, widget, sp, true);
    } else {
        frame = frame_for(layout, child, item_spacing);
        widget = widget_in(layout, child, frame);
        advance(layout, frame, widget, sp, true);
    }
    return {frame, widget};
}

// These rectangles may come from anywhere and lie off the grid, so the next edge is rounded as a
// whole rather than as a sum of rounded parts.
[[gnu::flatten]] void Placer::advance_after_any(const Rect& frame, const Rect& widget_rect, Vec2 item_spacing) {
    advance(layout, frame, widget_rect, round_ui(item_spacing), false);
}

[[gnu::always_inline]] inline void Placer::advance(const Layout& l, const Rect& frame, const Rect& widget_rect, Vec2 sp,
                                                   bool rounded_frame) {
    // The next edge: the frame's far edge plus the spacing, on the grid.
    auto next_edge = [rounded_frame](float edge, float spacing) {
        return rounded_frame ? round_ui_sum(edge, spacing) : round_ui(edge + spacing);
    };
    if (!detail::finite4(frame)) return;  // a broken rectangle must not break the rest of the region
    // The grid tracks its own position, so the cursor stays put. It receives the widget's
    // rectangle, or the frame when that is not finite.
    if (grid) {
        grid->advance(widget_rect.is_finite() ? widget_rect : frame);
        expand_to_include_rect(frame);
        return;
    }
    Rect& c = cursor;
    switch (l.main_dir) {
        case Direction::LeftToRight:
        case Direction::RightToLeft:
            // The main-axis edge going backwards means the item began a new row.
            if (l.main_dir == Direction::LeftToRight ? frame.min.x < c.min.x : frame.max.x > c.max.x) {
                // A new row takes over the frame's top and bottom; keeping the old ones would
                // stretch it over the row above.
                c.min.y = frame.min.y;
                c.max.y = frame.max.y;
            } else {
                // The tallest item sets the row's bottom, which is where wrapping measures the
                // next row from.
                c.max.y = std::max(c.max.y, frame.max.y);
            }
            // A frame ending at x = 80 with spacing 8 puts the next item at 88. From the right,
            // the spacing is subtracted from the frame's left edge instead.
            if (l.main_dir == Direction::LeftToRight)
                c.min.x = next_edge(frame.max.x, sp.x);
            else
                c.max.x = next_edge(frame.min.x, -sp.x);
            break;
        case Direction::TopDown:
        case Direction::BottomUp:
            // Same rule for columns: moving back along y means a new column, which takes over the
            // frame's left and right sides.
            if (l.main_dir == Direction::TopDown ? frame.min.y < c.min.y : frame.max.y > c.max.y) {
                c.min.x = frame.min.x;
                c.max.x = frame.max.x;
            } else {
                c.max.x = std::max(c.max.x, frame.max.x);
            }
            if (l.main_dir == Direction::TopDown)
                c.min.y = next_edge(frame.max.y, sp.y);
            else
                c.max.y = next_edge(frame.min.y, -sp.y);
            break;
    }
    // A centred or justified item counts as using its whole frame (finite, so no NaN test).
    grow_to_include(frame);
}

// Moves the cursor without placing an item, and grows the used area up to it, so space after the
// last item still counts towards the region's size.
void Placer::add_space(float amount) {
    const float a = round_ui(amount);
    if (!std::isfinite(a) || grid) return;  // a grid's cells keep their places
    switch (layout.main_dir) {
        case Direction::LeftToRight:
            cursor.min.x += a;
            expand_to_include_x(cursor.min.x);
            break;
        case Direction::RightToLeft:
            cursor.max.x -= a;
            expand_to_include_x(cursor.max.x);
            break;
        case Direction::TopDown:
            cursor.min.y += a;
            expand_to_include_y(cursor.min.y);
            break;
        case Direction::BottomUp:
            cursor.max.y -= a;
            expand_to_include_y(cursor.max.y);
            break;
    }
}

// Separate from grow_to_include because callers may pass NaN, which would spread into both bounds;
// advance has already ruled that out for its frame.
void Placer::expand_to_include_rect(const Rect& r) {
    if (r.any_nan()) return;
    grow_to_include(r);
}

void Placer::expand_to_include_x(float x) {
    if (std::isnan(x)) return;
    min_rect.extend_with_x(x);
    max_rect.extend_with_x(x);
    // The cursor widens only when x is the cross axis. In a row, x is where the next item goes,
    // and extending it would disturb that position.
    if (layout.is_vertical()) cursor.extend_with_x(x);
}

void Placer::expand_to_include_y(float y) {
    if (std::isnan(y)) return;
    min_rect.extend_with_y(y);
    max_rect.extend_with_y(y);
    // The counterpart: in a row y is the cross axis, so the row grows to include it, while in a
    // column the cursor is left alone.
    if (layout.is_horizontal()) cursor.extend_with_y(y);
}

// Probes with an item of zero size, so the layout's alignment is taken into account, and nothing
// is reserved.
Pos2 Placer::next_widget_position() const {
    return align_within_frame(Vec2::zero(), next_frame(Vec2::zero(), Vec2::zero())).min;
}

// Sets the current row, measured from its top, and the minimum height of rows wrapped later. Other
// layouts ignore the call, as does a height that is not finite.
void Placer::set_row_height(float h) {
    if (!layout.horizontal_placement_wraps() || !std::isfinite(h)) return;
    cursor.max.y = cursor.min.y + h;
    new_row_height = h;
}

}  // namespace velko::gui
