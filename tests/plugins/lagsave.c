/* A plug-in whose save takes as long as it stays loaded: on_save runs until
 * no frame has reached it for 200 ms (it was unloaded from the manager's
 * list) or 15 s have passed, printing when it begins, on which thread, and
 * when it ends. Every frame sleeps 10 ms, so a frame count bounds the time
 * passed; at its 200th frame it tells whether the settings file on disk
 * still names the plug-in "gone". */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

static volatile LONG last_frame = 0;
static volatile LONG frames = 0;
static DWORD render_thread = 0;
static char config_file[1024];

static void report_config(void) {
    char text[4096];
    size_t n = 0;
    FILE* f = fopen(config_file, "rb");
    if (f) {
        n = fread(text, 1, sizeof text - 1, f);
        fclose(f);
    }
    text[n] = 0;
    printf("[lagsave] config at frame 200 names gone: %s\n", strstr(text, "\"gone\"") ? "yes" : "no");
    fflush(stdout);
}

static void VELKO_CALL frame(const VelkoRegionView* view, const VelkoHostContext* host) {
    (void)view;
    (void)host;
    render_thread = GetCurrentThreadId();
    InterlockedExchange(&last_frame, (LONG)GetTickCount());
    if (InterlockedIncrement(&frames) == 200) report_config();
    Sleep(10);
}

static void VELKO_CALL save(void) {
    const DWORD start = GetTickCount();
    printf("[lagsave] save begins on %s thread\n", GetCurrentThreadId() == render_thread ? "the render" : "another");
    fflush(stdout);
    while (GetTickCount() - (DWORD)InterlockedCompareExchange(&last_frame, 0, 0) < 200 &&
           GetTickCount() - start < 15000)
        Sleep(5);
    printf("[lagsave] save ends\n");
    fflush(stdout);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    uint32_t n = api->config_dir.len < sizeof config_file - 32 ? api->config_dir.len : 0;
    memcpy(config_file, api->config_dir.ptr, n);
    strcpy(config_file + n, "\\velko_manager.toml");
    InterlockedExchange(&last_frame, (LONG)GetTickCount());
    set_names(out, "Lagging saver", "saves while loaded");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = frame;
    out->on_save.tag = VELKO_PRESENT;
    out->on_save.fn = save;
}
