#include "velko/velko_plugin.h"

#ifndef VELKO_ABI_TARGET
/* Native builds only check that the header compiles. */
#endif

uint32_t velko_header_check_c(const VelkoHostContext* ctx) {
    return (uint32_t)sizeof(VelkoPluginObject) + ctx->fonts.in_order.len;
}
