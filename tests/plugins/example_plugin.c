/* Example plug-in for the demo, written against the public headers only: a
 * window of its own with a few widgets, a "Containers" window that uses every
 * container of the interface (panels, menus, a popup, a combo box, frames,
 * grids, scroll areas, a modal dialog), a free-floating badge in the screen's
 * corner, a section in the manager's plug-in list, and a line on standard
 * output for each game event. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velko/velko_plugin.h"
#include "velko/velko_ui.h"

/* Hands the host a set of callbacks through init, and from then on runs only when the host calls
   one of them. The drawing is immediate: a callback issues its widgets in order through the region
   table, reads the clicks at once and keeps the outcome in two static structs, state and tour.
   overlay_ui is the root of the drawing; it passes callback records for nested content, and those
   callbacks pass further records of their own. A widget call hands back a response that must be
   dropped once its questions are asked. Since the structs are shared, a click in one callback
   changes what a later one draws, in the same frame or the next depending on the order of calls. */
VELKO_DECLARE_API_VERSION;

/* Reached through string_table, so a buffer from this module's malloc is released by this module's
   free. The string is left empty with cap 0, so a second call on it frees nothing. */
static void VELKO_CALL destroy_string(void* p) {
    VelkoString* s = (VelkoString*)p;
    if (s->cap) free(s->ptr);
    s->ptr = NULL;
    s->len = s->cap = 0;
}

/* Static because the strings made from it keep a pointer to it after make_string has returned. */
static const VelkoVecTable string_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, destroy_string, NULL, NULL};

/* The result carries no terminator: "Example" becomes a 7-byte buffer with len and cap both 7, so
   readers must go by len. The caller owns it until it hands it over. */
static VelkoString make_string(const char* text) {
    VelkoString s;
    size_t n = strlen(text);
    s.ptr = (uint8_t*)malloc(n ? n : 1);
    memcpy(s.ptr, text, n);
    s.len = s.cap = (uint32_t)n;
    s.vtable = &string_table;
    return s;
}

/* The flush makes a line appear when the event happens, even if standard output is a pipe or a
   file and therefore buffered. */
static void say(const char* what) {
    printf("[example_plugin] %s\n", what);
    fflush(stdout);
}

/* What the window shows and changes; it lives as long as the module. */
static struct {
    /* Shared by the window's close glyph in overlay_ui and the checkbox in manager_ui, so a window
       closed with the glyph can be opened again from the manager. */
    uint8_t window_open;
    /* A whole byte and not a bit, because the checkbox is given its address. */
    uint8_t show_details;
    unsigned clicks;
    /* Raised by on_lobby and shown by details; it counts even while the window is closed. */
    unsigned lobby_updates;
} state = {1, 0, 0, 0};

/* A label from a C string; the host copies the text during the call. */
static void label(const VelkoRegionView* v, const char* text) {
    /* The record only borrows the text, so a caller may reuse its line buffer as soon as label
       returns, as details does. */
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoResponse r = velko_response(v->table->label(v->table, v->region, &t));
    velko_response_drop(&r);
}

/* Body of the group in window_content. It takes its data from the static state, so its record
   carries a null pointer and both extra arguments are ignored. */
static void VELKO_CALL details(const VelkoRegionView* v, void* a, void* b) {
    char line[64];
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "Lobby updates seen: %u", state.lobby_updates);
    label(v, line);
    snprintf(line, sizeof line, "Frame %llu", (unsigned long long)v->table->viewport_frame_number(v->table, v->region));
    label(v, line);
}

/* Widgets appear in the order they are called. One local response variable serves them in turn, so
   it has to be dropped before the next widget overwrites it. */
static void VELKO_CALL window_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t;
    VelkoResponse r;
    VelkoCallbackRecord inside = {NULL, details, NULL};
    char line[64];
    (void)a;
    (void)b;

    /* Lengths given beside literals are byte counts without the terminator, here 20; change the
       text and the number must follow. */
    VelkoRichTextRecord heading = velko_rich_text(velko_cow_borrowed("Hello from a plug-in", 20));
    r = velko_response(v->table->heading(v->table, v->region, &heading));
    velko_response_drop(&r);
    label(v, "This window is drawn through the region table.");

    t = velko_text_borrowed("Click me", 8);
    r = velko_response(v->table->button(v->table, v->region, &t));
    /* Counting the click before the "Clicked" line is formatted lets the new total show in the
       same frame. */
    if (r.table->clicked(r.table, r.box)) ++state.clicks;
    t = velko_text_borrowed("Counts your clicks", 18);
    /* The tooltip hangs on the button's response, so it has to be set before that response is
       dropped. */
    r.table->hover_tooltip_text(r.table, r.box, &t);
    velko_response_drop(&r);
    snprintf(line, sizeof line, "Clicked %u times", state.clicks);
    label(v, line);

    r = velko_response(v->table->separator(v->table, v->region));
    velko_response_drop(&r);

    t = velko_text_borrowed("Show details", 12);
    r = velko_response(v->table->checkbox(v->table, v->region, &state.show_details, &t));
    velko_response_drop(&r);
    /* Read after the checkbox call, which was given the flag's address, so a change the host makes
       there takes effect at once. */
    if (state.show_details) {
        r = velko_response(v->table->group(v->table, v->region, &inside));
        velko_response_drop(&r);
    }
}

/* A window's settings: its identity, title, place and size; no open flag. */
static VelkoWindowSettings window_settings(uint64_t id, const char* title, float x, float y, float w, float h) {
    /* The clearing gives unset fields a zero; optional parts are then marked absent by name rather
       than left to that zero. Callers adjust the returned copy before they use it, as overlay_ui
       does with the open flag. */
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
    /* Borrowed, not copied: the title must outlive the settings. The callers pass literals. */
    s.title = velko_cow_borrowed(title, (uint32_t)strlen(title));
    s.open_tag = VELKO_ABSENT;
    s.frame.tag = VELKO_ABSENT;
    /* Far larger than a screen, so in practice no limit. */
    s.max_size.x = s.max_size.y = 1e9f;
    s.resizable_x = s.resizable_y = 1;
    s.default_open = 1;
    return s;
}

/* ---- a second window that shows every container of the interface ---- */

#define LOG_LINES 240u

/* The initial values follow the order of the fields: dialog closed; side panel, log and hint open;
   first choice selected; both counters at 0. */
static struct {
    uint8_t confirm_open; /* the modal */
    uint8_t side_open;    /* the animated side panel */
    uint8_t log_open;     /* the log panel, animated between its two sizes */
    uint8_t hint_open;    /* the popup under the "?" button; the host clears it on a click outside */
    /* An index into kChoices. It is set only from the loop in choices, so it stays between 0 and 2
       and body can use it without a check. */
    uint32_t choice;      /* the combo box's selection */
    unsigned menu_picks;
    /* Written by log_rows and read by badge_card. While the log is folded log_rows is not asked
       for, so the last number stays. */
    unsigned log_rows_drawn; /* rows the log drew in the last frame: only the visible ones */
} tour = {0, 1, 1, 1, 0, 0, 0};

/* The loop in choices spells out the count 3, so a new name needs a change there too. */
static const char* const kChoices[] = {"Sword", "Bow", "Lance"};
/* log_line picks from these with row % 4, so the count and that divisor must change together. */
static const char* const kLogEvents[] = {"lobby update", "quest update", "quest ending update",
                                         "quest complete update"};

/* For callbacks that need no data of their own. The first slot is what arrives as the callback's a
   argument; log_rows fills it by hand to pass a row number. */
static VelkoCallbackRecord record(VelkoContentFn fn) {
    VelkoCallbackRecord r = {NULL, fn, NULL};
    return r;
}

static VelkoColor32 rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    VelkoColor32 c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

/* A rounded card: fill, a thin outline and room around the content. */
static VelkoFrameRecord card(VelkoColor32 fill, VelkoColor32 outline) {
    /* Fields that are not set below stay zero. */
    VelkoFrameRecord f;
    memset(&f, 0, sizeof f);
    f.stroke.width = 1.0f;
    f.stroke.color = outline;
    f.fill = fill;
    f.inner_margin.left = f.inner_margin.right = 8;
    f.inner_margin.top = f.inner_margin.bottom = 6;
    f.corner_radius.nw = f.corner_radius.ne = f.corner_radius.sw = f.corner_radius.se = 6;
    return f;
}

/* For callers that need more than the click, such as the button's rectangle. The response passes
   to the caller, who must drop it. */
static VelkoResponse button_response(const VelkoRegionView* v, const char* text) {
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    return velko_response(v->table->button(v->table, v->region, &t));
}

static int button(const VelkoRegionView* v, const char* text) {
    VelkoResponse r = button_response(v, text);
    /* The answer is saved first because the response cannot be asked after the drop. */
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

/* "Open" and the entries of the submenu count as picks; "Delete the profile..." does not, it only
   raises the flag that show_tour looks at after the window is drawn. */
static void VELKO_CALL file_menu(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t = velko_text_borrowed("Recent", 6);
    VelkoCallbackRecord sub = record(recent_menu);
    VelkoPopupButtonResult r;
    VelkoResponse sep;
    (void)a;
    (void)b;
    if (button(v, "Open")) ++tour.menu_picks;
    v->table->menu_button(&r, v->table, v->region, &t, &sub); /* inside a menu: a submenu */
    velko_response_drop(&r.response);
    sep = velko_response(v->table->separator(v->table, v->region));
    velko_response_drop(&sep);
    if (button(v, "Delete the profile...")) tour.confirm_open = 1;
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

static void VELKO_CALL hint(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    label(v, "Right-click a line to copy it.");
}

/* The "?" button and the popup of a hint under it, right edges together. */
static void help_button(const VelkoRegionView* v) {
    VelkoResponse r = button_response(v, "?");
    VelkoCallbackRecord c = record(hint);
    VelkoPopupRecord p;
    VelkoOptResponse shown;
    /* Has to come before the rect call, which writes the button's place into p.anchor. */
    memset(&p, 0, sizeof p);
    /* The flag is flipped before the popup call, so a click shows or hides the hint in the same
       frame. */
    if (r.table->clicked(r.table, r.box)) tour.hint_open = (uint8_t)!tour.hint_open;
    /* The place must be fetched while the response is alive; the popup below needs it after the
       button is dropped. */
    r.table->rect(&p.anchor, r.table, r.box);
    velko_response_drop(&r);
    p.info_frame_tag = p.region_kind_tag = p.frame.tag = p.width.tag = VELKO_ABSENT;
    p.open_rule = VELKO_POPUP_WHILE_FLAG;
    p.open.flag = &tour.hint_open;
    p.anchor_kind = VELKO_ANCHOR_RECT;
    /* The button's right bottom corner is matched with the popup's right top corner. With a button
       ending at x 300, y 40, the popup's right edge is at 300 and its top 4 lower, at 44, because
       of the gap. */
    p.anchor_align_x = p.anchor_align_y = VELKO_ALIGN_MAX;
    p.popup_align_x = VELKO_ALIGN_MAX;
    p.popup_align_y = VELKO_ALIGN_MIN;
    v->table->layer_id(&p.layer, v->table, v->region);
    p.layout.direction = VELKO_TOP_DOWN;
    p.id = 0x68696e74;
    p.close = VELKO_CLOSE_ON_CLICK_OUTSIDE;
    p.kind = VELKO_POPUP_KIND_POPUP;
    p.gap = 4.0f;
    v->table->popup(&shown, v->table, v->region, &p, &c);
    /* There is a response to drop only when the tag says so; otherwise the field must not be
       touched. */
    if (shown.tag == VELKO_PRESENT) velko_response_drop(&shown.response);
}

static void VELKO_CALL bar_right(const VelkoRegionView* v, void* a, void* b) {
    char line[32];
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "%u picks", tour.menu_picks);
    label(v, line);
}

/* Used for the top bar and for the log's header. Both records live on this stack frame, so they
   are good only for the length of the sides call. */
static void two_sided(const VelkoRegionView* v, VelkoContentFn left, VelkoContentFn right) {
    VelkoSidesSettings s;
    VelkoCallbackRecord l = record(left), r = record(right);
    memset(&s, 0, sizeof s);
    s.wrap_mode_tag = VELKO_ABSENT;
    s.height.tag = VELKO_ABSENT;
    s.gap.tag = VELKO_ABSENT;
    v->table->sides(v->table, v->region, &s, &l, &r);
}

static void VELKO_CALL top_bar(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    two_sided(v, bar_left, bar_right);
}

static void VELKO_CALL side_card(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    label(v, "Side panel");
    label(v, "Drag its edge");
}

static void VELKO_CALL side_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoFrameRecord f = card(rgba(24, 40, 56, 255), rgba(70, 110, 150, 255));
    VelkoCallbackRecord c = record(side_card);
    VelkoResponse r;
    (void)a;
    (void)b;
    r = velko_response(v->table->show_frame(v->table, v->region, &f, &c));
    velko_response_drop(&r);
}

static void VELKO_CALL choices(const VelkoRegionView* v, void* a, void* b) {
    uint32_t i;
    (void)a;
    (void)b;
    for (i = 0; i < 3; ++i) {
        VelkoWidgetTextRecord t = velko_text_borrowed(kChoices[i], (uint32_t)strlen(kChoices[i]));
        /* The mark is decided before the click is read. With choice 0, a click on "Lance" (i = 2)
           comes after row 0 was drawn as selected and row 2 as not; the mark moves when the list
           is next drawn. */
        VelkoResponse r = velko_response(v->table->selectable_label(v->table, v->region, tour.choice == i, &t));
        if (r.table->clicked(r.table, r.box)) tour.choice = i;
        velko_response_drop(&r);
    }
}

/* The cells come in name, value order to suit the two columns set in character. */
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

static void VELKO_CALL quests(const VelkoRegionView* v, void* a, void* b) {
    static const char* const kQuests[] = {"Gather herbs",         "Hunt in the forest",    "Deliver the eggs",
                                          "Slay the great beast", "Mine ore in the caves", "Fish at the lake"};
    unsigned i;
    (void)a;
    (void)b;
    /* The count comes from the array itself, so a quest can be added without touching the loop. */
    for (i = 0; i < sizeof kQuests / sizeof kQuests[0]; ++i) label(v, kQuests[i]);
}

/* Scrolls up and down only: the horizontal switch keeps its cleared zero. The quest list passes a
   height of 60, the log 1e9 to have no limit of its own. */
static VelkoScrollAreaSettings scroll_settings(float max_height) {
    VelkoScrollAreaSettings s;
    memset(&s, 0, sizeof s);
    s.bar_rect.tag = VELKO_ABSENT;
    s.id_salt.tag = VELKO_ABSENT;
    s.offset_x.tag = s.offset_y.tag = VELKO_ABSENT;
    s.content_margin_tag = VELKO_ABSENT;
    s.max_size.x = 1e9f;
    s.max_size.y = max_height;
    s.wheel_multiplier.x = s.wheel_multiplier.y = 1.0f;
    s.min_scrolled_size.x = s.min_scrolled_size.y = 40.0f;
    s.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    s.scroll_by_bar = s.scroll_by_wheel = 1;
    s.vertical = 1;
    s.shrink_y = 1;
    return s;
}

/* The record c is refilled for one container after another, so a container's content must have run
   by the time its call returns. */
static void VELKO_CALL body(const VelkoRegionView* v, void* a, void* b) {
    VelkoComboBoxSettings combo;
    VelkoScrollAreaSettings scroll = scroll_settings(60.0f);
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
    /* The text is chosen before the list runs, so a new pick shows on the box from the next frame
       on. */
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
    /* The header has a response in either case; the body has one only when its tag is present. */
    if (cr.body_tag == VELKO_PRESENT) velko_response_drop(&cr.body);

    label(v, "Quests");
    c = record(quests);
    v->table->scroll_area(&sr, v->table, v->region, &scroll, &c);

    t = velko_text_borrowed("Side panel", 10);
    /* tour_content has already drawn the side panel by the time this checkbox runs, so the panel
       reacts in the next frame. */
    r = velko_response(v->table->checkbox(v->table, v->region, &tour.side_open, &t));
    velko_response_drop(&r);
}

/* Both the drawing and the copying go through here, so the copied text matches the row shown. Row
   5 gives "0006  quest update": numbers start at 1, and 5 % 4 picks entry 1. */
static void log_line(char* out, size_t n, uint32_t row) {
    snprintf(out, n, "%04u  %s", (unsigned)row + 1, kLogEvents[row % 4u]);
}

/* Here a is a row number stored in a pointer. Row 0 arrives as a null pointer, so a must be
   neither tested for null nor followed. */
static void VELKO_CALL copy_line(const VelkoRegionView* v, void* a, void* b) {
    char line[64];
    (void)b;
    if (!button(v, "Copy line")) return;
    log_line(line, sizeof line, (uint32_t)(uintptr_t)a);
    v->table->copy_text(v->table, v->region, (const uint8_t*)line, (uint32_t)strlen(line));
}

/* Only the rows in view are drawn; each has a context menu. */
static void VELKO_CALL log_rows(const VelkoRegionView* v, const VelkoRowRange* rows, void* a, void* b) {
    uint32_t i;
    char line[64];
    (void)a;
    (void)b;
    /* The range excludes its end: first 10 and end 18 mean rows 10 to 17, eight in all. */
    tour.log_rows_drawn = rows->end - rows->first;
    for (i = rows->first; i < rows->end; ++i) {
        VelkoWidgetTextRecord t;
        VelkoResponse r;
        /* Carries the row number and not the text, because line is overwritten for the next row;
           copy_line builds the text again when it is needed. */
        VelkoCallbackRecord menu = {(void*)(uintptr_t)i, copy_line, NULL};
        VelkoOptResponse m;
        log_line(line, sizeof line, i);
        t = velko_text_borrowed(line, (uint32_t)strlen(line));
        r = velko_response(v->table->label(v->table, v->region, &t));
        /* The menu belongs to the label's response, so it is attached before that response is
           dropped. */
        r.table->context_menu(&m, r.table, r.box, &menu);
        if (m.tag == VELKO_PRESENT) velko_response_drop(&m.response);
        velko_response_drop(&r);
    }
}

static void VELKO_CALL fold_button(const VelkoRegionView* v, void* a, void* b) {
    char line[48];
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "%s Log (%u lines)", tour.log_open ? "\xe2\x96\xbe" : "\xe2\x96\xb8", LOG_LINES);
    /* The caption is already drawn when the click is read, and tour_content has already passed the
       old flag to the panel, so arrow and size change in the next frame. */
    if (button(v, line)) tour.log_open = (uint8_t)!tour.log_open;
}

static void VELKO_CALL log_help(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    help_button(v);
}

/* The log panel: one row folded, the log unfolded; the expansion runs 0 to 1 in between. */
static void VELKO_CALL log_panel(const VelkoRegionView* v, float expansion, void* a, void* b) {
    (void)a;
    (void)b;
    two_sided(v, fold_button, log_help);
    /* While the panel moves, say at 0.6, just the header row is drawn; the rows wait until it is
       fully unfolded. */
    if (expansion >= 1.0f) {
        VelkoScrollAreaSettings s = scroll_settings(1e9f);
        VelkoRowCallbackRecord rows = {NULL, log_rows, NULL};
        VelkoScrollAreaResult sr;
        /* Each row is one label of body text. */
        float row = velko_f32(v->table->text_style_height(v->table, v->region, VELKO_TEXT_BODY));
        s.stick_to_bottom = 1;
        /* Overrides the 1 from scroll_settings, so the log keeps the panel's full height rather
           than fitting its content. */
        s.shrink_y = 0;
        /* The host gets one row height and a count of 240 and asks log_rows for a range, which is
           why the rows must share the same height. */
        v->table->scroll_area_rows(&sr, v->table, v->region, &s, row, LOG_LINES, &rows);
    }
}

static void VELKO_CALL answers(const VelkoRegionView* v, void* a, void* b) {
    (void)a;
    (void)b;
    /* Both answers merely close the dialog; no profile is touched. After a click on "Delete" the
       || skips "Keep" for that one frame. */
    if (button(v, "Delete") || button(v, "Keep")) tour.confirm_open = 0;
}

static void VELKO_CALL confirm(const VelkoRegionView* v, void* a, void* b) {
    VelkoRichTextRecord h = velko_rich_text(velko_cow_borrowed("Delete the profile?", 19));
    VelkoResponse r = velko_response(v->table->heading(v->table, v->region, &h));
    VelkoCallbackRecord row = record(answers);
    (void)a;
    (void)b;
    velko_response_drop(&r);
    label(v, "Its settings cannot be brought back.");
    r = velko_response(v->table->horizontal(v->table, v->region, &row));
    velko_response_drop(&r);
}

/* Defaults for a panel that can be dragged and has a line at its edge; callers then narrow the
   sizes. The id is split into halves, so 0x746f70 is stored as low 0x746f70 and high 0. */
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

/* The edge panels come first and the central panel last, because it is meant for the room they
   leave. Changing the order changes the layout. */
static void VELKO_CALL tour_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoPanelRecord top = panel_record(0x746f70, 2), side = panel_record(0x73696465, 0);
    VelkoPanelRecord folded = panel_record(0x6c6f6731, 3), unfolded = panel_record(0x6c6f6732, 3);
    VelkoCallbackRecord c = record(top_bar);
    VelkoExpansionCallbackRecord log = {NULL, log_panel, NULL};
    VelkoCentralPanelSettings central;
    VelkoOptResponse o;
    VelkoResponse r;
    (void)a;
    (void)b;
    top.resizable = 0;
    r = velko_response(v->table->panel(v->table, v->region, &top, &c));
    velko_response_drop(&r);
    folded.resizable = 0;
    folded.default_size.tag = VELKO_PRESENT;
    folded.default_size.value = 40.0f;
    unfolded.default_size.tag = VELKO_PRESENT;
    unfolded.default_size.value = 130.0f;
    unfolded.min_size = 80.0f;
    unfolded.max_size = 220.0f;
    /* The two records have different ids and sizes: fixed at 40 when folded, and 130 at first when
       unfolded, where dragging can take it from 80 to 220. */
    r = velko_response(v->table->panel_animated_between(v->table, v->region, tour.log_open, &folded, &unfolded, &log));
    velko_response_drop(&r);
    side.min_size = 100.0f;
    side.max_size = 125.0f;
    c = record(side_content);
    v->table->panel_animated(&o, v->table, v->region, &side, tour.side_open, &c);
    /* A hidden panel gives no response, so the tag decides whether there is one to drop. */
    if (o.tag == VELKO_PRESENT) velko_response_drop(&o.response);
    central.frame.tag = VELKO_ABSENT;
    c = record(body);
    r = velko_response(v->table->central_panel(v->table, v->region, &central, &c));
    velko_response_drop(&r);
}

static void VELKO_CALL badge_card(const VelkoRegionView* v, void* a, void* b) {
    char line[64];
    VelkoRichTextRecord t;
    VelkoResponse r;
    (void)a;
    (void)b;
    snprintf(line, sizeof line, "Example: %u clicks, %u log rows drawn", state.clicks, tour.log_rows_drawn);
    t = velko_rich_text(velko_cow_borrowed(line, (uint32_t)strlen(line)));
    r = velko_response(v->table->colored_label(v->table, v->region, rgba(200, 225, 255, 255), &t));
    velko_response_drop(&r);
}

static void VELKO_CALL badge(const VelkoRegionView* v, void* a, void* b) {
    VelkoFrameRecord f = card(rgba(16, 24, 36, 220), rgba(60, 90, 130, 255));
    VelkoCallbackRecord c = record(badge_card);
    VelkoResponse r;
    (void)a;
    (void)b;
    r = velko_response(v->table->show_frame(v->table, v->region, &f, &c));
    velko_response_drop(&r);
}

/* A free-floating area in the screen's left-bottom corner. */
static void show_badge(const VelkoRegionView* v, const VelkoAreaSettings* like) {
    /* Starts from a copy of the window's area to inherit its settled tags, then replaces identity,
       place and size. The window's own settings stay untouched. */
    VelkoAreaSettings s = *like;
    VelkoCallbackRecord c = record(badge);
    VelkoResponse r;
    s.id = 0x6261646765ull;
    s.anchor_tag = VELKO_PRESENT;
    s.anchor_align_x = VELKO_ALIGN_MIN;
    s.anchor_align_y = VELKO_ALIGN_MAX;
    /* Measured from the anchored corner, with y growing downwards: on a 1920 by 1080 screen the
       badge's left bottom corner lies at 10, 1070. */
    s.anchor_offset.x = 10.0f;
    s.anchor_offset.y = -10.0f;
    s.default_pos.tag = VELKO_ABSENT;
    /* Replaces the 330 by 380 copied from the window, which would be far too large for one line of
       text. */
    s.default_size.x = s.default_size.y = NAN;
    s.interactable = 0;
    s.sizing_pass = 1;
    r = velko_response(v->table->show_area(v->table, v->region, &s, &c));
    velko_response_drop(&r);
}

static void show_tour(const VelkoRegionView* v) {
    VelkoWindowSettings w = window_settings(0x746f7572ull, "Containers", 446.0f, 10.0f, 330.0f, 380.0f);
    VelkoCallbackRecord content = record(tour_content);
    VelkoWindowResult result;
    v->table->window(&result, v->table, v->region, &w, &content);
    /* A hidden window has no response to drop. The badge below is drawn either way, since it needs
       only the settings. */
    if (!result.hidden) velko_response_drop(&result.response);
    show_badge(v, &w.area);

    /* Tested after the window call, so choosing "Delete the profile..." in its menu can bring up
       the dialog in the same frame. */
    if (tour.confirm_open) {
        VelkoModalSettings m;
        VelkoModalResult mr;
        VelkoCallbackRecord c = record(confirm);
        memset(&m, 0, sizeof m);
        m.area = w.area;
        /* The area is copied from the window, so it needs an id of its own to be told apart from
           it. */
        m.area.id = 0x636f6e6669726dull;
        m.area.default_size.x = m.area.default_size.y = NAN;
        m.area.anchor_tag = VELKO_PRESENT;
        m.area.anchor_align_x = m.area.anchor_align_y = VELKO_ALIGN_CENTER;
        m.area.order = 2;
        m.area.sizing_pass = 1;
        m.frame.tag = VELKO_ABSENT;
        /* The colour itself stays zero, so this is black at 110 of 255, about 43 percent. */
        m.backdrop.a = 110;
        v->table->modal(&mr, v->table, v->region, &m, &c);
        /* A click beside the dialog dismisses it. */
        if (mr.backdrop.table->clicked(mr.backdrop.table, mr.backdrop.box)) tour.confirm_open = 0;
        /* Both responses are dropped on each call, and only after the backdrop has been asked for
           its click. */
        velko_response_drop(&mr.area);
        velko_response_drop(&mr.backdrop);
    }
}

/* Every frame: the plug-in's own window, with the host's title bar and a
 * close glyph that clears state.window_open. */
static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    /* any fixed value: the window's identity */
    VelkoWindowSettings w = window_settings(0x6578616d706c65ull, "Example", 446.0f, 430.0f, 330.0f, 130.0f);
    VelkoCallbackRecord content = {NULL, window_content, NULL};
    VelkoWindowResult result;
    (void)host;
    w.scroll.vertical = 1;
    w.open_tag = VELKO_PRESENT;
    /* The host keeps the address for the call and clears the byte through it, so it must point at
       lasting storage and not at a local. */
    w.open = &state.window_open;
    v->table->window(&result, v->table, v->region, &w, &content);
    if (!result.hidden) velko_response_drop(&result.response);
    /* Called whether or not the example window is open, so closing that one leaves the containers
       and the badge on screen. */
    show_tour(v);
}

/* Inside the plug-in's section of the manager's list. */
static void VELKO_CALL manager_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoWidgetTextRecord t = velko_text_borrowed("Show the example window", 23);
    /* Works on the same byte as the window's close glyph, so the two stay in step without further
       code. */
    VelkoResponse r = velko_response(v->table->checkbox(v->table, v->region, &state.window_open, &t));
    (void)host;
    velko_response_drop(&r);
}

/* The one event that also changes state; the other handlers just print. */
static void VELKO_CALL on_lobby(void) {
    ++state.lobby_updates;
    say("lobby update");
}
static void VELKO_CALL on_quest(void) { say("quest update"); }
static void VELKO_CALL on_quest_ending(void) { say("quest ending update"); }
static void VELKO_CALL on_quest_complete(void) { say("quest complete update"); }
static void VELKO_CALL on_save(void) { say("save"); }

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    /* The folder is printed by its length, because the string need not end in a zero byte. */
    printf("[example_plugin] init: edition %u, module at 0x%x, log level %u, config in %.*s\n",
           (unsigned)api->info.game_mode, (unsigned)api->info.address, (unsigned)api->log_level,
           (int)api->config_dir.len, (const char*)api->config_dir.ptr);
    fflush(stdout);
    /* Name and subtitle are allocated because they outlive init; each carries the table whose
       destroy function gives its memory back. */
    out->name = make_string("Example");
    out->subtitle = make_string("prints what it sees");
    /* A handler takes two settings, the function and the tag that marks it as present. */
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
    /* Parts this plug-in does not use are marked absent explicitly. No init_error means that the
       start succeeded. */
    out->render_3d.tag = VELKO_ABSENT;
    out->init_error.tag = VELKO_ABSENT;
    out->stay_loaded = 0;
}
