// GUI passes for the gallery's sheets: a context run over scripted pointer
// events, with a root region to put widgets in.
#pragma once

#include <functional>
#include <vector>

#include "gui/context.hpp"
#include "gui/testing/sheets.hpp"
#include "gui/ui.hpp"

namespace velko::gui::testing {

// A context over `screen` in `theme`: one pass per entry of `passes` (its
// events), half a second apart so animations settle; the frame gets the last
// pass's shapes and every pass's texture changes.
void run_gui(Fonts& fonts, Frame& f, Rect screen, Theme theme, const std::vector<std::vector<Event>>& passes,
             const std::function<void(Context&)>& ui);
// Passes that lay out (first appearances are measured, columns sized), then one with the pointer at `p`.
std::vector<std::vector<Event>> hover_at(Pos2 p);
// A root region over the screen on the background, filled with the panel colour.
void root_ui(Context& c, const std::function<void(Ui&)>& content);
// A top-down column of `parent`, `x` from its left, `width` wide.
Ui column(Ui& parent, float x, float width);

// The containers' sheets (sheets_containers.cpp).
std::vector<Sheet> container_sheets();
// The input widgets' sheets (sheets_inputs.cpp).
std::vector<Sheet> input_sheets();
// Menus, panels and a modal (sheets_menus.cpp).
std::vector<Sheet> menu_sheets();

}  // namespace velko::gui::testing
