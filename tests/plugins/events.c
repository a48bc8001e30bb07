/* Prints one line per game event it is called for ("PLUGIN <name> <event>"),
 * so a run shows which handlers the host called and in what order. Built in
 * three forms: EVENTS_QUEST adds the quest handlers to the lobby one,
 * EVENTS_FAIL makes init report an error after filling every handler. */
#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

static void event(const char* what) { say("PLUGIN %s %s", EVENTS_NAME, what); }

static void VELKO_CALL lobby(void) { event("lobby_update"); }
#if EVENTS_QUEST
static void VELKO_CALL quest(void) { event("quest_update"); }
static void VELKO_CALL quest_ending(void) { event("quest_ending_update"); }
static void VELKO_CALL quest_complete(void) { event("quest_complete_update"); }
#endif

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    event("init");
    set_names(out, EVENTS_NAME, "prints its events");
    out->on_lobby_update.tag = VELKO_PRESENT;
    out->on_lobby_update.fn = lobby;
#if EVENTS_QUEST
    out->on_quest_update.tag = VELKO_PRESENT;
    out->on_quest_update.fn = quest;
    out->on_quest_ending_update.tag = VELKO_PRESENT;
    out->on_quest_ending_update.fn = quest_ending;
    out->on_quest_complete_update.tag = VELKO_PRESENT;
    out->on_quest_complete_update.fn = quest_complete;
#endif
#if EVENTS_FAIL
    out->init_error.tag = VELKO_PRESENT;
    out->init_error.value = own_string("refuses to start");
#endif
}
