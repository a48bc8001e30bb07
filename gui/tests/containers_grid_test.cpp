/*
 * Lays out grids in repeated passes and compares cell positions, stripes and the space taken from
 * the parent. A grid learns its column widths and row heights while its content runs and uses them
 * in the next pass, so scenes run twice and the results of the second run are compared. The
 * context keeps those sizes between the passes, and scenes that collect lists clear them at the
 * start to drop the first run's rectangles.
 */
#include <gtest/gtest.h>

#include "gui/containers.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::Script;

// Rectangles of the allocations `sizes` made in a grid's region, after the grid settled.
std::vector<Rect> cells_of(Grid g, const std::vector<Vec2>& sizes, std::size_t end_row_after = 0) {
    Script s;
    std::vector<Rect> cells;
    auto scene = [&](Ui& ui) {
        cells.clear();
        g.show(ui, [&](Ui& grid) {
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                cells.push_back(grid.allocate_space(sizes[i]).second);
                // Zero means the content never ends a row itself; with 2, rows end after the
                // second and fourth cell.
                if (end_row_after && (i + 1) % end_row_after == 0) grid.end_row();
            }
        });
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    return cells;
}

TEST(Grid, EveryAllocationIsACellAndRowsEndAfterTheColumnCount) {
    Grid g;
    g.spacing = Vec2(4, 2);
    g.min_col_width = 10.0f;
    g.min_row_height = 5.0f;
    const std::vector<Vec2> sizes = {{30, 10}, {20, 10}, {50, 12}, {10, 8}, {5, 5}};
    struct Case {
        const char* what;
        std::optional<std::size_t> columns;
        std::size_t end_row_after;
        std::vector<Pos2> want;  // left-top corner of each cell's widget
    };
    // In the two-column case column 1 starts at 50 + 4 and row 1 at 10 + 2; its 8-point widget is
    // centred in a height of 12, so it lies 2 lower, at 14. In the three-column case widths of 30,
    // 20 and 50 put the columns at 0, 34 and 58. In a single row the fourth and fifth cells follow
    // at 112 and 126.
    const Case cases[] = {
        // Column 0 is as wide as its widest cell (50), row 0 as tall as its tallest (10);
        // smaller widgets are centred in their row's height.
        {"two columns", 2, 0, {{0, 0}, {54, 0}, {0, 12}, {54, 12 + 2}, {0, 12 + 12 + 2}}},
        {"three columns", 3, 0, {{0, 1}, {34, 1}, {58, 0}, {0, 14}, {34, 14 + 1.5f}}},
        // Without a column count there is one row, however many cells.
        {"no column count", std::nullopt, 0, {{0, 1}, {34, 1}, {58, 0}, {112, 2}, {126, 3.5f}}},
        // The region's own end of row works too.
        {"ended by the content", std::nullopt, 2, {{0, 0}, {54, 0}, {0, 12}, {54, 14}, {0, 26}}},
    };
    for (const Case& c : cases) {
        Grid gc = g;
        gc.num_columns = c.columns;
        const std::vector<Rect> cells = cells_of(gc, sizes, c.end_row_after);
        ASSERT_EQ(cells.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].min, c.want[i]) << c.what << ", cell " << i;
            // The widget gets the size it asked for, not that of its enlarged cell.
            EXPECT_EQ(cells[i].size(), sizes[i]) << c.what << ", cell " << i;
        }
    }
}

TEST(Grid, AbsentSettingsComeFromTheRegionsStyle) {
    Script s;
    std::vector<Rect> cells;
    Vec2 item_spacing, interact;
    auto scene = [&](Ui& ui) {
        cells.clear();
        item_spacing = ui.spacing().item_spacing;
        interact = ui.spacing().interact_size;
        Grid g;
        g.num_columns = 2;
        g.show(ui, [&](Ui& grid) {
            for (int i = 0; i < 3; ++i) cells.push_back(grid.allocate_space({4, 4}).second);
        });
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    ASSERT_EQ(cells.size(), 3u);
    // Cells are at least the interact size, the item spacing apart.
    EXPECT_EQ(cells[1].min.x, interact.x + item_spacing.x);
    // The third widget is the first of row 1: one row height and one gap down, then centred
    // because it is only 4 tall. Sideways there is no centring, as the second widget shows above.
    EXPECT_EQ(cells[2].min.y, interact.y + item_spacing.y + (interact.y - 4) * 0.5f);
}

TEST(Grid, ChildRegionIsOneCellAndTextWrapsOnlyWithAFiniteCellWidth) {
    for (float max_w : {kInf, 60.0f}) {
        Script s;
        std::vector<Rect> cells;
        // Truncate is neither of the expected answers, so the comparison fails if the grid's
        // content never runs.
        TextWrapMode mode = TextWrapMode::Truncate;
        auto scene = [&](Ui& ui) {
            cells.clear();
            Grid g;
            g.num_columns = 2;
            g.max_cell_width = max_w;
            g.show(ui, [&](Ui& grid) {
                cells.push_back(grid.horizontal([&](Ui& row) {
                                        row.allocate_space({20, 10});
                                        row.allocate_space({20, 10});
                                    })
                                    .response.rect);
                mode = grid.wrap_mode();
                cells.push_back(grid.allocate_space({10, 10}).second);
                cells.push_back(grid.allocate_space({10, 10}).second);
            });
        };
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        ASSERT_EQ(cells.size(), 3u);
        // The horizontal row counts as one cell 48 wide, below the limit of 60, with 8 as the
        // default gap.
        EXPECT_EQ(cells[0].width(), 20 + 8 + 20) << max_w;
        EXPECT_EQ(cells[1].min.x, cells[0].max.x + 8) << max_w;
        EXPECT_EQ(cells[2].min.x, 0.0f) << max_w;  // the third item starts the second row
        EXPECT_EQ(mode, std::isfinite(max_w) ? TextWrapMode::Wrap : TextWrapMode::Extend);
    }
}

TEST(Grid, StripesShadeOddRowsCountedFromTheFirstRowIndex) {
    struct Case {
        bool striped;
        std::size_t start_row;
        std::vector<std::size_t> shaded;  // rows of the grid (0 = first) with a stripe
    };
    // A row is shaded when its index plus start_row is odd: starting at 1 shades rows 0 and 2,
    // while 6 is even and leaves rows 1 and 3.
    const Case cases[] = {{false, 0, {}}, {true, 0, {1, 3}}, {true, 1, {0, 2}}, {true, 6, {1, 3}}};
    for (const Case& c : cases) {
        Script s;
        std::vector<Rect> rows;
        FullOutput out;
        auto scene = [&](Ui& ui) {
            rows.clear();
            Grid g;
            g.num_columns = 2;
            g.striped = c.striped;
            g.start_row = c.start_row;
            g.show(ui, [&](Ui& grid) {
                for (int r = 0; r < 4; ++r) {
                    rows.push_back(grid.allocate_space({30, 10}).second);
                    grid.allocate_space({30, 10});
                }
            });
        };
        s.ui_pass({}, scene);
        out = s.ui_pass({}, scene);
        const Color32 faint = s.ctx->style()->visuals.faint_bg_color;
        std::vector<std::size_t> shaded;
        for (const ClippedShape& cs : out.shapes) {
            const auto* r = std::get_if<RectShape>(&cs.shape.v);
            if (!r || r->fill != faint) continue;
            // The row is found by the centre of its first cell, since the stripe may be larger
            // than the widget.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (r->rect.contains(rows[i].center())) {
                    shaded.push_back(i);
                    // The stripe spans both columns.
                    EXPECT_LE(r->rect.min.x, 0.0f);
                    EXPECT_GE(r->rect.max.x, 30 + 8 + 30);
                }
        }
        EXPECT_EQ(shaded, c.shaded) << c.striped << " from " << c.start_row;
    }
}

TEST(Grid, AllocatesWhatItsCellsUsedInTheParent) {
    Script s;
    Rect grid_rect, after;
    auto scene = [&](Ui& ui) {
        Grid g;
        g.num_columns = 2;
        g.spacing = Vec2(4, 2);
        grid_rect = g.show(ui, [&](Ui& grid) {
                         for (int i = 0; i < 4; ++i) grid.allocate_space({50, 20});
                     }).response.rect;
        after = ui.allocate_space({10, 10}).second;
    };
    s.ui_pass({}, scene);
    s.ui_pass({}, scene);
    // Two columns of 50 and a gap of 4 give 104; two rows of 20 and a gap of 2 give 42.
    EXPECT_EQ(grid_rect, Rect({0, 0}, {104, 42}));
    // The next widget follows by the parent's own item spacing, not the grid's 2.
    EXPECT_EQ(after.min, Pos2(0, 42 + s.ctx->style()->spacing.item_spacing.y));
}

}  // namespace
}  // namespace velko::gui
