// Grids: a region whose allocations are cells.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// Lays widgets out in columns and rows whose sizes are learned from pass to pass. Grid::show loads
// the sizes measured last time, hands a GridLayout to the child region, runs the content and
// stores the new measures. While these differ from the stored ones it asks for another pass, so
// the cells line up once two passes agree.
struct GridState {
    std::vector<float> col_widths, row_heights;
    bool operator==(const GridState&) const = default;
};

// A column or row not measured yet counts as 0, which leaves the minimum to decide.
float at(const std::vector<float>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0f; }

}  // namespace

// ---------------------------------------------------------------- cells

float GridLayout::col_width(std::size_t c) const { return std::max({min_cell.x, at(prev_widths, c), at(widths, c)}); }

// Takes the previous measure into account, so a row shrinks only in the next pass: with a minimum
// of 20, 50 before and 30 now, it is 50 in this pass and 30 in the next.
float GridLayout::row_height(std::size_t r) const {
    return std::max({min_cell.y, at(prev_heights, r), at(heights, r)});
}

// Widths of 50 and 70 with a spacing of 8 put column 2 at 136 from the origin.
float GridLayout::col_left(std::size_t c) const {
    float x = origin.x;
    for (std::size_t i = 0; i < c; ++i) x += col_width(i) + spacing.x;
    return x;
}

Rect GridLayout::available_rect() const {
    // With a finite maximum, a cell may take that much (text wraps there); else its column's width.
    const float w = std::isfinite(max_cell_width) ? max_cell_width : col_width(col);
    return Rect::from_min_size({col_left(col), row_top}, {w, row_height(row)});
}

Rect GridLayout::next_cell(Vec2 child_size) const {
    return Rect::from_min_size({col_left(col), row_top},
                               {std::max(child_size.x, col_width(col)), std::max(child_size.y, row_height(row))});
}

// Keeps the left edge and centres vertically: a child 10 tall in a cell 20 tall starts 5 below its
// top.
Rect GridLayout::align_in_cell(Vec2 child_size, const Rect& cell) const {
    return Rect::from_min_size({cell.min.x, cell.center().y - child_size.y * 0.5f}, child_size);
}

void GridLayout::advance(const Rect& widget_rect) {
    if (widths.size() <= col) widths.resize(col + 1, 0.0f);
    if (heights.size() <= row) heights.resize(row + 1, 0.0f);
    // A child wider than the maximum does not widen its column past it.
    widths[col] = std::max(widths[col], std::min(widget_rect.width(), max_cell_width));
    heights[row] = std::max(heights[row], widget_rect.height());
    ++col;
    // With num_columns at 0, rows end only through a call to end_row().
    if (num_columns > 0 && col >= num_columns) end_row();
}

void GridLayout::end_row() {
    if (heights.size() <= row) heights.resize(row + 1, 0.0f);
    // Must come before the row index moves on, since it reads the height of the row being ended.
    row_top += row_height(row) + spacing.y;
    ++row;
    col = 0;
}

// ---------------------------------------------------------------- grid

Id Grid::id_in(const Ui& ui) const { return ui.id().with(id_salt).with("grid"); }

InnerResponse<void> Grid::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = id_in(ui);
    const Style& st = ui.style();
    const Rect avail = ui.available_rect_before_wrap();
    auto sane = [](float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; };
    GridLayout g;
    g.origin = avail.min;
    const Vec2 sp = spacing.value_or(st.spacing.item_spacing);
    g.spacing = {sane(sp.x, 0.0f), sane(sp.y, 0.0f)};
    g.min_cell = {sane(min_col_width.value_or(st.spacing.interact_size.x), 0.0f),
                  sane(min_row_height.value_or(st.spacing.interact_size.y), 0.0f)};
    g.max_cell_width = std::isnan(max_cell_width) || max_cell_width < 0.0f ? kInf : max_cell_width;
    g.num_columns = num_columns.value_or(0);
    g.row_top = avail.min.y;
    if (const GridState* prev = ctx.memory().data.get<GridState>(id)) {
        g.prev_widths = prev->col_widths;
        g.prev_heights = prev->row_heights;
    }

    // Stripes go behind the cells, placed as the previous pass laid the rows out.
    if (striped && !g.prev_widths.empty()) {
        // Starts one gap short because the loop adds a gap for each column: widths of 50 and 70
        // with a spacing of 8 give 128.
        float w = -g.spacing.x;
        for (std::size_t c = 0; c < g.prev_widths.size(); ++c) w += g.col_width(c) + g.spacing.x;
        float y = g.origin.y;
        for (std::size_t r = 0; r < g.prev_heights.size(); ++r) {
            const float h = g.row_height(r);
            // start_row shifts the parity, so a grid that shows rows from the middle of a list
            // keeps their stripes.
            if ((start_row + r) % 2 == 1)
                ui.add_shape(Shape::rect_filled(Rect::from_min_size({g.origin.x, y}, {w, h}).expand2(g.spacing * 0.5f),
                                                CornerRadius{}, ui.visuals().faint_bg_color));
            y += h + g.spacing.y;
        }
    }

    UiBuilder b;
    b.id = id;
    b.layout = Layout::left_to_right(Align::Center);
    b.max_rect = avail;
    // The region writes its measures into this local layout through the pointer, so they can be
    // read back after the content has run.
    b.grid = &g;
    b.grid_max_cell_width = g.max_cell_width;
    Ui cells(ui, b);
    content(cells);
    // Holds this pass's measures alone, without the previous ones, which is what lets columns
    // become narrower.
    GridState cur{g.widths, g.heights};
    const GridState* prev = ctx.memory().data.get<GridState>(id);
    if (!prev || !(cur == *prev)) ctx.request_repaint();  // columns settle in the next pass
    ctx.memory().data.insert(id, std::move(cur));
    return {ui.allocate_child(cells)};
}

}  // namespace velko::gui
