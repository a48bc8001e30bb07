#include "velko/velko_plugin.h"
#include "velko/velko_ui.h"

#ifndef VELKO_ABI_TARGET
/* Native builds only check that the header compiles. */
#endif

uint32_t velko_header_check_c(const VelkoHostContext* ctx) {
    return (uint32_t)sizeof(VelkoPluginObject) + ctx->fonts.in_order.len;
}

/* A C plug-in reads a float result from XMM0 and a pair from EDX:EAX. */
float velko_header_check_ui(const VelkoRegionView* view) {
    VelkoResponse r = velko_response(view->table->allocate_response(view->table, view->region, 1.0f, 1.0f, 0));
    velko_response_drop(&r);
    return velko_f32(view->table->available_width(view->table, view->region));
}
