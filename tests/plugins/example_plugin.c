/* Example plug-in for the demo, written against the public headers only: a
 * window of its own with a few widgets, a section in the manager's plug-in
 * list, and a line on standard output for each game event. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velko/velko_plugin.h"
#include "velko/velko_ui.h"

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

/* What the window shows and changes; it lives as long as the module. */
static struct {
    uint8_t window_open;
    uint8_t show_details;
    unsigned clicks;
    unsigned lobby_updates;
} state = {1, 1, 0, 0};

/* A label from a C string; the host copies the text during the call. */
static void label(const VelkoRegionView* v, const char* text) {
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoResponse r = velko_response(v->table->label(v->table, v->region, &t));
    velko_response_drop(&r);
}

static void VELKO_CALL details(const VelkoRegionView* v, void* a, void* b) {
    char line[64];
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "Lobby updates seen: %u", state.lobby_updates);
    label(v, line);
    snprintf(line, sizeof line, "Frame %llu", (unsigned long long)v->table->viewport_frame_number(v->table, v->region));
    label(v, line);
}

static void VELKO_CALL window_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t;
    VelkoResponse r;
    VelkoCallbackRecord inside = {NULL, details, NULL};
    char line[64];
    (void)a;
    (void)b;

    VelkoRichTextRecord heading = velko_rich_text(velko_cow_borrowed("Hello from a plug-in", 20));
    r = velko_response(v->table->heading(v->table, v->region, &heading));
    velko_response_drop(&r);
    label(v, "This window is drawn through the region table.");

    t = velko_text_borrowed("Click me", 8);
    r = velko_response(v->table->button(v->table, v->region, &t));
    if (r.table->clicked(r.table, r.box)) ++state.clicks;
    t = velko_text_borrowed("Counts your clicks", 18);
    r.table->hover_tooltip_text(r.table, r.box, &t);
    velko_response_drop(&r);
    snprintf(line, sizeof line, "Clicked %u times", state.clicks);
    label(v, line);

    r = velko_response(v->table->separator(v->table, v->region));
    velko_response_drop(&r);

    t = velko_text_borrowed("Show details", 12);
    r = velko_response(v->table->checkbox(v->table, v->region, &state.show_details, &t));
    velko_response_drop(&r);
    if (state.show_details) {
        r = velko_response(v->table->group(v->table, v->region, &inside));
        velko_response_drop(&r);
    }
}

/* Every frame: the plug-in's own window, with the host's title bar and a
 * close glyph that clears state.window_open. */
static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoWindowSettings w;
    VelkoCallbackRecord content = {NULL, window_content, NULL};
    VelkoWindowResult result;
    (void)host;
    memset(&w, 0, sizeof w);
    w.area.id = 0x6578616d706c65ull; /* any fixed value: the window's identity */
    w.area.region_kind_tag = VELKO_ABSENT;
    w.area.constrain_to.tag = VELKO_ABSENT;
    w.area.anchor_tag = VELKO_ABSENT;
    w.area.layout.direction = VELKO_TOP_DOWN;
    w.area.default_pos.tag = VELKO_PRESENT;
    w.area.default_pos.value.x = 460.0f;
    w.area.default_pos.value.y = 60.0f;
    w.area.current_pos.tag = VELKO_ABSENT;
    w.area.default_size.x = 280.0f;
    w.area.default_size.y = 260.0f;
    w.area.sense_tag = VELKO_ABSENT;
    w.area.movable = w.area.interactable = w.area.enabled = w.area.constrain = 1;
    w.scroll.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    w.scroll.vertical = 1;
    w.title_bar_tag = VELKO_PRESENT;
    w.title = velko_cow_borrowed("Example", 7);
    w.open_tag = VELKO_PRESENT;
    w.open = &state.window_open;
    w.frame.tag = VELKO_ABSENT;
    w.max_size.x = w.max_size.y = 1e9f;
    w.resizable_x = w.resizable_y = 1;
    w.default_open = 1;
    v->table->window(&result, v->table, v->region, &w, &content);
    if (!result.hidden) velko_response_drop(&result.response);
}

/* Inside the plug-in's section of the manager's list. */
static void VELKO_CALL manager_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoWidgetTextRecord t = velko_text_borrowed("Show the example window", 23);
    VelkoResponse r = velko_response(v->table->checkbox(v->table, v->region, &state.window_open, &t));
    (void)host;
    velko_response_drop(&r);
}

static void VELKO_CALL on_lobby(void) {
    ++state.lobby_updates;
    say("lobby update");
}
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
    out->manager_ui.tag = VELKO_PRESENT;
    out->manager_ui.fn = manager_ui;
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
    out->render_3d.tag = VELKO_ABSENT;
    out->init_error.tag = VELKO_ABSENT;
    out->stay_loaded = 0;
}
