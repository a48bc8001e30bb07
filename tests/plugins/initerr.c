/* init reports a failure; the host must release all three strings, once each. */
#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

static void VELKO_CALL never(void) { abort(); }

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    set_names(out, "Broken", "cannot start");
    out->on_lobby_update.tag = VELKO_PRESENT;
    out->on_lobby_update.fn = never;
    out->init_error.tag = VELKO_PRESENT;
    out->init_error.value = own_string("bad cfg");
}
