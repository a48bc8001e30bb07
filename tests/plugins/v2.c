/* Built for an older host. */
#include "test_plugin.h"

VELKO_PLUGIN_EXPORT uint32_t VELKO_API_VERSION = 2;
/* Counts the runs of init; it stays 0 while nothing calls init. */
TEST_EXPORT volatile long init_calls = 0;

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    ++init_calls;
    set_names(out, "v2", "");
}
