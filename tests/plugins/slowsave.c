/* on_save waits until the test lets it go, so unloads and loads meet a held save lock. */
#include <windows.h>

#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

TEST_EXPORT volatile long in_save = 0;
TEST_EXPORT volatile long release_save = 0;
TEST_EXPORT volatile long saves_done = 0;

static void VELKO_CALL save(void) {
    InterlockedExchange(&in_save, 1);
    while (!InterlockedCompareExchange(&release_save, 0, 0)) Sleep(1);
    InterlockedIncrement(&saves_done);
    InterlockedExchange(&in_save, 0);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    set_names(out, "Slow saver", "takes its time");
    out->on_save.tag = VELKO_PRESENT;
    out->on_save.fn = save;
}
