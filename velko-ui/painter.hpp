// Painters handed to plug-ins: owned boxes (a copy of a GUI painter and a
// reference to its context, released by the plug-in's `drop`) and the
// borrowed painter of a region, reached through a twin table whose slots
// work on the region's own painter.
#pragma once

#include <cstddef>
#include <memory>

#include "gui/painter.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

const VelkoPainterSlots* painter_slots() noexcept;
// The twin table of a region's own painter: the object is the region.
const VelkoPainterSlots* region_painter_slots() noexcept;

// A new owned painter box; it keeps `ctx` (the painter's context) alive
// until dropped. Without a context, a pair with no box, whose slots do nothing.
VelkoPainter boxed_painter(const gui::Painter& painter, std::shared_ptr<gui::Context> ctx);
VelkoPainterPair box_painter(const gui::Painter& painter, std::shared_ptr<gui::Context> ctx);
VelkoPainterPair no_painter() noexcept;

// The painter in a box handed out and not dropped yet; null otherwise.
gui::Painter* unbox_painter(VelkoPainterBox* box) noexcept;

// Boxes handed out and not dropped yet (for tests and leak checks).
std::size_t live_painter_boxes() noexcept;

// A layer the plug-in names: an order above 4 is the middle order, with a log line.
gui::LayerId layer_from_record(const VelkoLayerRecord& r, const char* slot);

}  // namespace velko::ui
