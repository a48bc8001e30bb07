/* Prints the camera it finds in the host context at every render_3d, as the
 * bit patterns of its floats, so a run can compare it with the game's. */
#include <stdio.h>
#include <windows.h>

#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

static int put_floats(char* out, size_t size, const char* key, const float* v, int n) {
    int used = snprintf(out, size, " %s=", key);
    for (int i = 0; i < n; ++i) {
        uint32_t bits;
        memcpy(&bits, &v[i], 4);
        used += snprintf(out + used, size - (size_t)used, i ? ",%08x" : "%08x", (unsigned)bits);
    }
    return used;
}

static void VELKO_CALL render_3d(void* velko3d, const void* host_context) {
    const VelkoHostContext* host = (const VelkoHostContext*)host_context;
    const VelkoGameCamera* c = &host->camera;
    char line[1024];
    int n = snprintf(line, sizeof line, "PLUGIN camera render_3d aligned=%s",
                     ((uintptr_t)host_context & 15) == 0 && velko3d ? "yes" : "no");
    n += put_floats(line + n, sizeof line - (size_t)n, "view", c->view, 16);
    n += put_floats(line + n, sizeof line - (size_t)n, "proj", c->projection, 16);
    n += put_floats(line + n, sizeof line - (size_t)n, "vp", c->view_projection, 16);
    n += put_floats(line + n, sizeof line - (size_t)n, "pos", c->position, 3);
    n += put_floats(line + n, sizeof line - (size_t)n, "viewport", c->viewport, 2);
    line[n++] = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)n, &written, NULL);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "camera", "prints the camera");
    out->render_3d.tag = VELKO_PRESENT;
    out->render_3d.fn = render_3d;
}
