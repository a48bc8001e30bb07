// Grids.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

struct GridState {
    std::vector<float> col_widths, row_heights;
    bool operator==(const GridState&) const = default;
};

}  // namespace

Grid::Rows::Rows(Ui& ui, const Grid& g, Pos2 origin) : ui_(ui), g_(g), origin_(origin) {
    const Style& st = ui.style();
    spacing_ = g.spacing.value_or(st.spacing.item_spacing);
    min_w_ = g.min_col_width.value_or(st.spacing.interact_size.x);
    min_h_ = g.min_row_height.value_or(st.spacing.interact_size.y);
    y_ = origin.y;
    used_ = Rect(origin, origin);
}

float Grid::Rows::col_x(std::size_t col) const {
    float x = origin_.x;
    for (std::size_t c = 0; c < col; ++c) x += (c < prev_w_.size() ? prev_w_[c] : min_w_) + spacing_.x;
    return x;
}

float Grid::Rows::row_h(std::size_t row) const { return row < prev_h_.size() ? prev_h_[row] : min_h_; }

Response Grid::Rows::cell(const std::function<void(Ui&)>& content) {
    if (g_.num_columns && col_ >= *g_.num_columns) end_row();
    if (col_ == 0 && g_.striped && (g_.start_row + row_) % 2 == 1) {
        float w = 0.0f;
        for (float cw : prev_w_) w += cw + spacing_.x;
        if (w > 0.0f)
            ui_.add_shape(Shape::rect_filled(
                Rect::from_min_size({origin_.x, y_}, {w - spacing_.x, row_h(row_)}).expand2(spacing_ * 0.5f),
                CornerRadius{}, ui_.visuals().faint_bg_color));
    }
    const float x = col_x(col_);
    const float w = col_ < prev_w_.size() ? prev_w_[col_] : min_w_;
    UiBuilder b;
    b.layout = Layout::left_to_right(Align::Center);
    b.max_rect = Rect::from_min_size(
        {x, y_}, {std::isfinite(g_.max_cell_width) ? g_.max_cell_width : std::max(w, min_w_), row_h(row_)});
    b.grid_max_cell_width = g_.max_cell_width;
    Ui c(ui_, b);
    content(c);
    const Rect r = c.min_rect();
    if (cur_w_.size() <= col_) cur_w_.resize(col_ + 1, min_w_);
    if (cur_h_.size() <= row_) cur_h_.resize(row_ + 1, min_h_);
    cur_w_[col_] = std::max(cur_w_[col_], std::min(r.width(), g_.max_cell_width));
    cur_h_[row_] = std::max(cur_h_[row_], r.height());
    used_ = used_.union_with(r);
    ++col_;
    return ui_.interact(r, c.id(), Sense::hover());
}

void Grid::Rows::end_row() {
    y_ += std::max(row_h(row_), row_ < cur_h_.size() ? cur_h_[row_] : 0.0f) + spacing_.y;
    ++row_;
    col_ = 0;
}

InnerResponse<void> Grid::show(Ui& ui, const std::function<void(Rows&)>& rows) const {
    const Id id = ui.id().with(id_salt).with("grid");
    Rows r(ui, *this, ui.next_widget_position());
    const GridState prev = ui.ctx().memory().data.get_or_insert<GridState>(id);
    r.prev_w_ = prev.col_widths;
    r.prev_h_ = prev.row_heights;
    rows(r);
    GridState cur{r.cur_w_, r.cur_h_};
    if (!(cur == prev)) ui.ctx().request_repaint();  // columns settle on the next pass
    ui.ctx().memory().data.insert(id, std::move(cur));
    return {ui.allocate_rect(r.used_, Sense::hover())};
}

}  // namespace velko::gui
