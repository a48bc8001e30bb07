#include "velko/velko_plugin.h"
#include "velko/velko_ui.h"

#include <type_traits>

static_assert(std::is_standard_layout_v<VelkoPluginObject> && std::is_trivial_v<VelkoPluginObject>);
static_assert(std::is_standard_layout_v<VelkoHostContext> && std::is_trivial_v<VelkoHostContext>);
static_assert(std::is_standard_layout_v<VelkoRegionSlots> && std::is_trivial_v<VelkoRegionSlots>);
static_assert(std::is_standard_layout_v<VelkoWindowSettings> && std::is_trivial_v<VelkoWindowSettings>);

uint32_t velko_header_check_cpp(const VelkoHostContext* ctx) {
    return static_cast<uint32_t>(sizeof(VelkoApiBundle)) + ctx->fonts.in_order.len;
}
