/* Asks not to be unloaded from the list. */
#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    set_names(out, "Stay", "resident");
    out->stay_loaded = 1;
}
