/* Example plug-in for the demo: says when it starts and when the game's events arrive. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velko/velko_plugin.h"

VELKO_DECLARE_API_VERSION;

static void VELKO_CALL destroy_string(void* p) {
    VelkoString* s = (VelkoString*)p;
    if (s->cap) free(s->ptr);
    s->ptr = NULL;
    s->len = s->cap = 0;
}

static const VelkoVecTable string_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, destroy_string, NULL, NULL};

static VelkoString make_string(const char* text) {
    VelkoString s;
    size_t n = strlen(text);
    s.ptr = (uint8_t*)malloc(n ? n : 1);
    memcpy(s.ptr, text, n);
    s.len = s.cap = (uint32_t)n;
    s.vtable = &string_table;
    return s;
}

static void say(const char* what) {
    printf("[example_plugin] %s\n", what);
    fflush(stdout);
}

static void VELKO_CALL on_lobby(void) { say("lobby update"); }
static void VELKO_CALL on_quest(void) { say("quest update"); }
static void VELKO_CALL on_quest_ending(void) { say("quest ending update"); }
static void VELKO_CALL on_quest_complete(void) { say("quest complete update"); }
static void VELKO_CALL on_save(void) { say("save"); }

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    printf("[example_plugin] init: edition %u, module at 0x%x, log level %u, config in %.*s\n",
           (unsigned)api->info.game_mode, (unsigned)api->info.address, (unsigned)api->log_level,
           (int)api->config_dir.len, (const char*)api->config_dir.ptr);
    fflush(stdout);
    out->name = make_string("Example");
    out->subtitle = make_string("prints what it sees");
    out->on_lobby_update.tag = VELKO_PRESENT;
    out->on_lobby_update.fn = on_lobby;
    out->on_quest_update.tag = VELKO_PRESENT;
    out->on_quest_update.fn = on_quest;
    out->on_quest_ending_update.tag = VELKO_PRESENT;
    out->on_quest_ending_update.fn = on_quest_ending;
    out->on_quest_complete_update.tag = VELKO_PRESENT;
    out->on_quest_complete_update.fn = on_quest_complete;
    out->on_save.tag = VELKO_PRESENT;
    out->on_save.fn = on_save;
    out->manager_ui.tag = VELKO_ABSENT;
    out->overlay_ui.tag = VELKO_ABSENT;
    out->render_3d.tag = VELKO_ABSENT;
    out->init_error.tag = VELKO_ABSENT;
    out->stay_loaded = 0;
}
