/* Example plug-in for the demo, written against the public headers only: a
 * window of its own with a few widgets, a section in the manager's plug-in
 * list, and a line on standard output for each game event. */
#include <math.h>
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

/* A window's settings: its identity, title, place and size; no open flag. */
static VelkoWindowSettings window_settings(uint64_t id, const char* title, float x, float y, float w, float h) {
    VelkoWindowSettings s;
    memset(&s, 0, sizeof s);
    s.area.id = id;
    s.area.region_kind_tag = VELKO_ABSENT;
    s.area.constrain_to.tag = VELKO_ABSENT;
    s.area.anchor_tag = VELKO_ABSENT;
    s.area.layout.direction = VELKO_TOP_DOWN;
    s.area.default_pos.tag = VELKO_PRESENT;
    s.area.default_pos.value.x = x;
    s.area.default_pos.value.y = y;
    s.area.current_pos.tag = VELKO_ABSENT;
    s.area.default_size.x = w;
    s.area.default_size.y = h;
    s.area.sense_tag = VELKO_ABSENT;
    s.area.movable = s.area.interactable = s.area.enabled = s.area.constrain = 1;
    s.scroll.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    s.title_bar_tag = VELKO_PRESENT;
    s.title = velko_cow_borrowed(title, (uint32_t)strlen(title));
    s.open_tag = VELKO_ABSENT;
    s.frame.tag = VELKO_ABSENT;
    s.max_size.x = s.max_size.y = 1e9f;
    s.resizable_x = s.resizable_y = 1;
    s.default_open = 1;
    return s;
}

/* ---- a second window that shows every container of the interface ---- */

static struct {
    uint8_t confirm_open; /* the modal */
    uint8_t side_open;    /* the animated side panel */
    uint32_t choice;      /* the combo box's selection */
    unsigned menu_picks;
} tour = {0, 1, 0, 0};

static const char* const kChoices[] = {"Sword", "Bow", "Lance"};

static VelkoCallbackRecord record(VelkoContentFn fn) {
    VelkoCallbackRecord r = {NULL, fn, NULL};
    return r;
}

static int button(const VelkoRegionView* v, const char* text) {
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoResponse r = velko_response(v->table->button(v->table, v->region, &t));
    int clicked = r.table->clicked(r.table, r.box);
    velko_response_drop(&r);
    return clicked;
}

static void VELKO_CALL recent_menu(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    if (button(v, "hunt.cfg")) ++tour.menu_picks;
    if (button(v, "route.cfg")) ++tour.menu_picks;
}

static void VELKO_CALL file_menu(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t = velko_text_borrowed("Recent", 6);
    VelkoCallbackRecord sub = record(recent_menu);
    VelkoPopupButtonResult r;
    (void)a;
    (void)b;
    if (button(v, "Open")) ++tour.menu_picks;
    v->table->menu_button(&r, v->table, v->region, &t, &sub); /* inside a menu: a submenu */
    velko_response_drop(&r.response);
    if (button(v, "Ask first...")) tour.confirm_open = 1;
}

static void VELKO_CALL bar_left(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t = velko_text_borrowed("File", 4);
    VelkoCallbackRecord menu = record(file_menu);
    VelkoPopupButtonResult r;
    (void)a;
    (void)b;
    v->table->menu_button(&r, v->table, v->region, &t, &menu);
    velko_response_drop(&r.response);
}

static void VELKO_CALL bar_right(const VelkoRegionView* v, void* a, void* b) {
    char line[32];
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "%u picks", tour.menu_picks);
    label(v, line);
}

static void VELKO_CALL top_bar(const VelkoRegionView* v, void* a, void* b) {
    VelkoSidesSettings s;
    VelkoCallbackRecord l = record(bar_left), r = record(bar_right);
    (void)a;
    (void)b;
    memset(&s, 0, sizeof s);
    s.wrap_mode_tag = VELKO_ABSENT;
    s.height.tag = VELKO_ABSENT;
    s.gap.tag = VELKO_ABSENT;
    v->table->sides(v->table, v->region, &s, &l, &r);
}

static void VELKO_CALL side_content(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    label(v, "Side panel");
    label(v, "drag its edge");
}

static void VELKO_CALL choices(const VelkoRegionView* v, void* a, void* b) {
    uint32_t i;
    (void)a;
    (void)b;
    for (i = 0; i < 3; ++i) {
        VelkoWidgetTextRecord t = velko_text_borrowed(kChoices[i], (uint32_t)strlen(kChoices[i]));
        VelkoResponse r = velko_response(v->table->selectable_label(v->table, v->region, tour.choice == i, &t));
        if (r.table->clicked(r.table, r.box)) tour.choice = i;
        velko_response_drop(&r);
    }
}

static void VELKO_CALL grid_cells(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    label(v, "Level");
    label(v, "12");
    label(v, "Zone");
    label(v, "Forest");
}

/* The collapsing header's body: a striped grid of two columns. */
static void VELKO_CALL character(const VelkoRegionView* v, void* a, void* b) {
    VelkoGridSettings grid;
    VelkoCallbackRecord c = record(grid_cells);
    VelkoResponse r;
    (void)a;
    (void)b;
    memset(&grid, 0, sizeof grid);
    grid.columns_tag = VELKO_PRESENT;
    grid.columns = 2;
    grid.spacing_tag = VELKO_ABSENT;
    grid.id_salt = 0x67726964;
    grid.min_col_width.tag = grid.min_row_height.tag = VELKO_ABSENT;
    grid.max_col_width = 1e9f;
    grid.striped = 1;
    r = velko_response(v->table->grid(v->table, v->region, &grid, &c));
    velko_response_drop(&r);
}

static void VELKO_CALL rows(const VelkoRegionView* v, void* a, void* b) {
    int i;
    char line[32];
    (void)a;
    (void)b;
    for (i = 0; i < 8; ++i) {
        snprintf(line, sizeof line, "Log line %d", i);
        label(v, line);
    }
}

static void VELKO_CALL body(const VelkoRegionView* v, void* a, void* b) {
    VelkoComboBoxSettings combo;
    VelkoScrollAreaSettings scroll;
    VelkoCallbackRecord c;
    VelkoPopupButtonResult pr;
    VelkoCollapsingResult cr;
    VelkoScrollAreaResult sr;
    VelkoWidgetTextRecord t;
    VelkoResponse r;
    (void)a;
    (void)b;

    memset(&combo, 0, sizeof combo);
    combo.label_tag = VELKO_PRESENT;
    combo.label = velko_text_borrowed("Weapon", 6);
    combo.selected = velko_text_borrowed(kChoices[tour.choice], (uint32_t)strlen(kChoices[tour.choice]));
    combo.id_salt = 0x77656170;
    combo.width.tag = combo.height.tag = VELKO_ABSENT;
    combo.wrap_mode_tag = combo.close_tag = VELKO_ABSENT;
    c = record(choices);
    v->table->combo_box(&pr, v->table, v->region, &combo, &c);
    velko_response_drop(&pr.response);

    t = velko_text_borrowed("Character", 9);
    c = record(character);
    v->table->collapsing(&cr, v->table, v->region, &t, &c);
    velko_response_drop(&cr.header);
    if (cr.body_tag == VELKO_PRESENT) velko_response_drop(&cr.body);

    memset(&scroll, 0, sizeof scroll);
    scroll.bar_rect.tag = VELKO_ABSENT;
    scroll.id_salt.tag = VELKO_ABSENT;
    scroll.offset_x.tag = scroll.offset_y.tag = VELKO_ABSENT;
    scroll.max_size.x = 1e9f;
    scroll.max_size.y = 60.0f;
    scroll.wheel_multiplier.x = scroll.wheel_multiplier.y = 1.0f;
    scroll.min_scrolled_size.x = scroll.min_scrolled_size.y = 40.0f;
    scroll.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    scroll.scroll_by_bar = scroll.scroll_by_wheel = 1;
    scroll.vertical = 1;
    scroll.shrink_x = scroll.shrink_y = 1;
    c = record(rows);
    v->table->scroll_area(&sr, v->table, v->region, &scroll, &c);

    t = velko_text_borrowed("Side panel", 10);
    r = velko_response(v->table->checkbox(v->table, v->region, &tour.side_open, &t));
    velko_response_drop(&r);
    if (button(v, "Delete the profile...")) tour.confirm_open = 1;
}

static void VELKO_CALL confirm(const VelkoRegionView* v, void* a, void* b) {
    VelkoRichTextRecord h = velko_rich_text(velko_cow_borrowed("Delete the profile?", 19));
    VelkoResponse r = velko_response(v->table->heading(v->table, v->region, &h));
    (void)a;
    (void)b;
    velko_response_drop(&r);
    if (button(v, "Delete") || button(v, "Keep")) tour.confirm_open = 0;
}

static VelkoPanelRecord panel_record(uint64_t id, uint32_t edge) {
    VelkoPanelRecord p;
    memset(&p, 0, sizeof p);
    p.frame.tag = VELKO_ABSENT;
    p.id_low = (uint32_t)id;
    p.id_high = (uint32_t)(id >> 32);
    p.default_size.tag = VELKO_ABSENT;
    p.max_size = 1e9f;
    p.edge = edge;
    p.resizable = 1;
    p.separator_line = 1;
    return p;
}

static void VELKO_CALL tour_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoPanelRecord top = panel_record(0x746f70, 2), side = panel_record(0x73696465, 0);
    VelkoCallbackRecord c = record(top_bar);
    VelkoCentralPanelSettings central;
    VelkoOptResponse o;
    VelkoResponse r;
    (void)a;
    (void)b;
    top.resizable = 0;
    r = velko_response(v->table->panel(v->table, v->region, &top, &c));
    velko_response_drop(&r);
    side.min_size = 90.0f;
    side.max_size = 160.0f;
    c = record(side_content);
    v->table->panel_animated(&o, v->table, v->region, &side, tour.side_open, &c);
    if (o.tag == VELKO_PRESENT) velko_response_drop(&o.response);
    central.frame.tag = VELKO_ABSENT;
    c = record(body);
    r = velko_response(v->table->central_panel(v->table, v->region, &central, &c));
    velko_response_drop(&r);
}

static void show_tour(const VelkoRegionView* v) {
    VelkoWindowSettings w = window_settings(0x746f7572ull, "Containers", 60.0f, 60.0f, 380.0f, 330.0f);
    VelkoCallbackRecord content = record(tour_content);
    VelkoWindowResult result;
    v->table->window(&result, v->table, v->region, &w, &content);
    if (!result.hidden) velko_response_drop(&result.response);

    if (tour.confirm_open) {
        VelkoModalSettings m;
        VelkoModalResult mr;
        VelkoCallbackRecord c = record(confirm);
        memset(&m, 0, sizeof m);
        m.area = w.area;
        m.area.id = 0x636f6e6669726dull;
        m.area.default_size.x = m.area.default_size.y = NAN;
        m.area.default_pos.value.x = 300.0f;
        m.area.default_pos.value.y = 220.0f;
        m.area.order = 2;
        m.area.sizing_pass = 1;
        m.frame.tag = VELKO_ABSENT;
        m.backdrop.a = 110;
        v->table->modal(&mr, v->table, v->region, &m, &c);
        /* A click beside the dialog dismisses it. */
        if (mr.backdrop.table->clicked(mr.backdrop.table, mr.backdrop.box)) tour.confirm_open = 0;
        velko_response_drop(&mr.area);
        velko_response_drop(&mr.backdrop);
    }
}

/* Every frame: the plug-in's own window, with the host's title bar and a
 * close glyph that clears state.window_open. */
static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    /* any fixed value: the window's identity */
    VelkoWindowSettings w = window_settings(0x6578616d706c65ull, "Example", 460.0f, 60.0f, 280.0f, 260.0f);
    VelkoCallbackRecord content = {NULL, window_content, NULL};
    VelkoWindowResult result;
    (void)host;
    w.scroll.vertical = 1;
    w.open_tag = VELKO_PRESENT;
    w.open = &state.window_open;
    v->table->window(&result, v->table, v->region, &w, &content);
    if (!result.hidden) velko_response_drop(&result.response);
    show_tour(v);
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
