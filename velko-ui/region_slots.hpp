// The region table's slot functions, one per slot of VELKO_REGION_SLOTS,
// defined in the region_*.cpp files by family.
#pragma once

#include "velko-ui/slots.hpp"

namespace velko::ui::region {
VELKO_UI_DECLARE_SLOTS(VELKO_REGION_SLOTS, VelkoRegionSlots)
}  // namespace velko::ui::region
