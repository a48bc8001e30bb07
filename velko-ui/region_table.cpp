// The region table, in slot order, from the header's list.
#include "velko-ui/callbacks.hpp"
#include "velko-ui/region_slots.hpp"

namespace velko::ui {

const VelkoRegionSlots* region_slots() noexcept {
    static constexpr VelkoRegionSlots table = {VELKO_REGION_SLOTS(VELKO_UI_TABLE_ENTRY, region)};
    return &table;
}

}  // namespace velko::ui
