/* A well-behaved plug-in: records what init received, counts every callback. */
#include <stdio.h>

#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

TEST_EXPORT volatile long init_calls = 0;
TEST_EXPORT uint32_t seen_mode = 99;
TEST_EXPORT uint32_t seen_address = 0;
TEST_EXPORT uint32_t seen_level = 99;
TEST_EXPORT char seen_config_dir[1024] = {0};
TEST_EXPORT volatile long event_calls[4] = {0, 0, 0, 0};
TEST_EXPORT volatile long save_calls = 0;

static void VELKO_CALL lobby(void) { ++event_calls[0]; }
static void VELKO_CALL quest(void) { ++event_calls[1]; }
static void VELKO_CALL quest_ending(void) { ++event_calls[2]; }
static void VELKO_CALL quest_complete(void) { ++event_calls[3]; }
static void VELKO_CALL save(void) { ++save_calls; }

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    uint32_t n = api->config_dir.len < sizeof seen_config_dir - 1 ? api->config_dir.len : sizeof seen_config_dir - 1;
    ++init_calls;
    seen_mode = api->info.game_mode;
    seen_address = api->info.address;
    seen_level = api->log_level;
    memcpy(seen_config_dir, api->config_dir.ptr, n);
    seen_config_dir[n] = 0;
    set_names(out, "OK plugin", "always fine");
    out->on_lobby_update.tag = VELKO_PRESENT;
    out->on_lobby_update.fn = lobby;
    out->on_quest_update.tag = VELKO_PRESENT;
    out->on_quest_update.fn = quest;
    out->on_quest_ending_update.tag = VELKO_PRESENT;
    out->on_quest_ending_update.fn = quest_ending;
    out->on_quest_complete_update.tag = VELKO_PRESENT;
    out->on_quest_complete_update.fn = quest_complete;
    out->on_save.tag = VELKO_PRESENT;
    out->on_save.fn = save;
    /* Present but null: the host must treat it as absent. */
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = NULL;
    out->stay_loaded = 0;
}
