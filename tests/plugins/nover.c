/* No version export: the host keeps it loaded but never calls it. */
#include "test_plugin.h"

TEST_EXPORT volatile long init_calls = 0;

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    ++init_calls;
    set_names(out, "nover", "");
}
