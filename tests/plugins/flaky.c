/* init succeeds the first time and fails every later time, as a plug-in
 * whose state went bad would; the first object's lobby callback counts its calls. */
#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

TEST_EXPORT volatile long init_calls = 0;
TEST_EXPORT volatile long lobby_calls = 0;

static void VELKO_CALL lobby(void) { ++lobby_calls; }

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "Flaky", "works once");
    if (++init_calls > 1) {
        out->init_error.tag = VELKO_PRESENT;
        out->init_error.value = own_string("went bad");
        return;
    }
    out->on_lobby_update.tag = VELKO_PRESENT;
    out->on_lobby_update.fn = lobby;
}
