// The probe's "painter" content (painter_scene.h), painted with the GUI library.
#pragma once

#include "gui/context.hpp"

namespace velko::probe {

void paint_scene(gui::Context& ctx);

}  // namespace velko::probe
