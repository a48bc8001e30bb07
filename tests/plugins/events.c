/* Prints one line per game event it is called for ("PLUGIN <name> <event>"),
 * so a run shows which handlers the host called and in what order. Built in
 * three forms: EVENTS_QUEST adds the quest handlers to the lobby one,
 * EVENTS_FAIL makes init report an error after filling every handler. */
#include <stdio.h>
#include <windows.h>

#include "test_plugin.h"

VELKO_DECLARE_API_VERSION;

static void say(const char* what) {
    char line[128];
    int n = snprintf(line, sizeof line, "PLUGIN %s %s\n", EVENTS_NAME, what);
    DWORD written = 0;
    /* One write per line, so lines of other threads never cut into it. */
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)n, &written, NULL);
}

static void VELKO_CALL lobby(void) { say("lobby_update"); }
#if EVENTS_QUEST
static void VELKO_CALL quest(void) { say("quest_update"); }
static void VELKO_CALL quest_ending(void) { say("quest_ending_update"); }
static void VELKO_CALL quest_complete(void) { say("quest_complete_update"); }
#endif

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    say("init");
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
    out->init_error.value = test_string("refuses to start");
#endif
}
