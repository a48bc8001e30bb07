/* Copies the file named by VELKO_TEST_DROP_FROM to VELKO_TEST_DROP_TO at its
 * 20th frame, as a user dropping a plug-in into the folder while the game
 * runs would, and says so. */
#include <windows.h>

#include <stdio.h>

#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

static int frames = 0;

static void VELKO_CALL frame(const VelkoRegionView* view, const VelkoHostContext* host) {
    char from[1024], to[1024];
    (void)view;
    (void)host;
    if (++frames != 20) return;
    if (!GetEnvironmentVariableA("VELKO_TEST_DROP_FROM", from, sizeof from) ||
        !GetEnvironmentVariableA("VELKO_TEST_DROP_TO", to, sizeof to))
        return;
    printf("[dropper] copied: %s\n", CopyFileA(from, to, FALSE) ? "yes" : "no");
    fflush(stdout);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "Dropper", "drops a plug-in in");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = frame;
}
