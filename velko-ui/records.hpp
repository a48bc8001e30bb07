// Container settings records turned into the GUI library's containers, and
// their results back into records. Every enumeration is range-checked; an
// invalid value gets the library's default and one log line.
#pragma once

#include "gui/containers.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

gui::Frame frame_from(const VelkoFrameRecord& f) noexcept;
gui::Margin margin_from(const VelkoMarginRecord& m) noexcept;
gui::Order order_from(std::uint32_t value, const char* what);
// The library's default area for the record's identifier, with every field of
// the record that the library has taken over.
gui::Area area_from(const VelkoAreaSettings& a);
gui::ScrollArea scroll_area_from(const VelkoScrollAreaSettings& s);
VelkoScrollAreaResult to_record(const gui::ScrollArea::Output& o) noexcept;

}  // namespace velko::ui
