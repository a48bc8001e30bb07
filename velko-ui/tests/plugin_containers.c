/*
 * Calls the container entries of the host's region table from plugin-side C and records in a
 * ContentLog what each content callback saw. The plugin_*_defaults builders produce settings that
 * a caller adjusts. The wrappers pair a log with note_content or note_rows in a callback record,
 * pass it through the table and return the host's response or result struct. Results that carry
 * responses are the caller's to give back through the matching plugin_release function.
 * plugin_open drives one container chosen by number and does its own releasing where it holds a
 * response.
 */
#include "plugin_containers.h"

#include <math.h>
#include <string.h>

#include "tests/support/plugin_side.h"

/* Splits the packed pair the grid entry returns into its table and its box, giving the same
   two-pointer VelkoResponse that the other wrappers get from velko_response. */
static VelkoResponse response_of(VelkoResponsePair p) {
    VelkoResponse r;
    r.table = (const VelkoResponseSlots*)velko_pair_table(p);
    r.box = (VelkoResponseBox*)velko_pair_object(p);
    return r;
}

/* What every content callback records: the call, its words, its region. */
static ContentLog* note_call(const VelkoRegionView* view, void* a, void* b) {
    /* The first callback argument must be the ContentLog itself, because the wrappers put the log
       in the first field of the callback record. A null log would be dereferenced here. */
    ContentLog* log = (ContentLog*)a;
    const VelkoRegionSlots* t = view->table;
    /* Only this count accumulates. The fields below are overwritten on each call, so after two
       calls they describe the second. */
    ++log->calls;
    log->a = a;
    log->b = b;
    log->region = view->region;
    /* Read on entry, before the callback allocates any cell, so it holds the room the container
       offered rather than what was left afterwards. */
    t->max_rect(&log->max_rect, t, view->region);
    return log;
}

/* Content callback steered by its log: it allocates log->cells cells, then opens a group if
   log->nested is set, then closes the region if log->close is set. The order matters to what the
   log shows, since cells and nested content come before the close request. */
static void VELKO_CALL note_content(const VelkoRegionView* view, void* a, void* b) {
    ContentLog* log = note_call(view, a, b);
    const VelkoRegionSlots* t = view->table;
    t->layer_id(&log->layer, t, view->region);
    for (int i = 0; i < log->cells; ++i) {
        VelkoIdRect cell;
        t->allocate_space(&cell, t, view->region, log->cell_w, log->cell_h);
        /* Space is allocated for each requested cell, but only the first PLUGIN_MAX_CELLS
           rectangles are kept. The bound protects the array without changing the layout the host
           sees. */
        if (i < PLUGIN_MAX_CELLS) log->cell_rects[i] = cell.rect;
    }
    if (log->nested) {
        /* The group runs this same callback with the nested log, so that log's own cells, nested
           and close fields apply one level down. A log must not be reachable from itself through
           nested, or the recursion has no end. The group's second argument arrives as NULL. */
        VelkoResponse r = plugin_group(view, log->nested, NULL);
        plugin_release(&r);
    }
    if (log->close) t->close(t, view->region);
}

/* Row callback for plugin_scroll_rows. The range is half-open, so first equal to end allocates
   nothing but still counts as a call. */
static void VELKO_CALL note_rows(const VelkoRegionView* view, const VelkoRowRange* rows, void* a, void* b) {
    ContentLog* log = note_call(view, a, b);
    const VelkoRegionSlots* t = view->table;
    log->first = rows->first;
    log->end = rows->end;
    for (uint32_t i = rows->first; i < rows->end; ++i) {
        VelkoIdRect cell;
        t->allocate_space(&cell, t, view->region, log->cell_w, log->cell_h);
        if (i - rows->first < PLUGIN_MAX_CELLS) {
            /* Slots count from the start of the range, not from row zero: for first = 10 and end =
               13, rows 10, 11 and 12 land in slots 0, 1 and 2. */
            log->cell_rects[i - rows->first] = cell.rect;
            log->cell_ids[i - rows->first] = cell.id;
        }
    }
}

VelkoGridSettings plugin_grid_defaults(void) {
    VelkoGridSettings s;
    memset(&s, 0, sizeof s);
    /* Optional fields are marked absent by name after the zero fill, here and in the other
       builders, so the result does not depend on which value VELKO_ABSENT has. */
    s.columns_tag = VELKO_ABSENT;
    s.spacing_tag = VELKO_ABSENT;
    s.min_col_width.tag = VELKO_ABSENT;
    s.min_row_height.tag = VELKO_ABSENT;
    /* Infinity leaves the width without an upper limit; the zero from the memset would be a limit
       of nothing. */
    s.max_col_width = INFINITY;
    return s;
}

VelkoPopupRecord plugin_popup_defaults(uint64_t id) {
    VelkoPopupRecord p;
    memset(&p, 0, sizeof p);
    p.info_frame_tag = VELKO_ABSENT;
    p.region_kind_tag = VELKO_ABSENT;
    p.frame.tag = VELKO_ABSENT;
    p.open_rule = VELKO_POPUP_ALWAYS;
    p.anchor_kind = VELKO_ANCHOR_RECT;
    p.anchor_align_x = VELKO_ALIGN_MIN;
    p.anchor_align_y = VELKO_ALIGN_MAX; /* below the anchor, */
    p.popup_align_x = VELKO_ALIGN_MIN;
    p.popup_align_y = VELKO_ALIGN_MIN; /* left edges together */
    p.layout.direction = VELKO_TOP_DOWN;
    p.id = id;
    p.width.tag = VELKO_ABSENT;
    p.close = VELKO_CLOSE_ON_CLICK_OUTSIDE;
    p.kind = VELKO_POPUP_KIND_POPUP;
    return p;
}

VelkoAreaSettings plugin_area_defaults(uint64_t id) {
    VelkoAreaSettings a;
    memset(&a, 0, sizeof a);
    a.region_kind_tag = VELKO_ABSENT;
    a.constrain_to.tag = VELKO_ABSENT;
    a.anchor_tag = VELKO_ABSENT;
    a.layout.direction = VELKO_TOP_DOWN;
    a.default_pos.tag = VELKO_ABSENT;
    a.current_pos.tag = VELKO_ABSENT;
    a.id = id;
    /* NaN compares unequal even to itself, so code that looks for this value has to use isnan and
       not ==. */
    a.default_size.x = a.default_size.y = NAN;
    a.order = VELKO_ORDER_MIDDLE;
    a.sense_tag = VELKO_ABSENT;
    a.movable = a.interactable = a.enabled = a.constrain = 1;
    return a;
}

/* The height limit is finite while the width is unbounded, so tall content is what overflows. With
   rows 20 high and no spacing, 200 / 20 = 10 rows fit. */
VelkoScrollAreaSettings plugin_scroll_defaults(void) {
    VelkoScrollAreaSettings s;
    memset(&s, 0, sizeof s);
    s.bar_rect.tag = VELKO_ABSENT;
    s.id_salt.tag = VELKO_ABSENT;
    s.offset_x.tag = s.offset_y.tag = VELKO_ABSENT;
    s.max_size.x = INFINITY;
    s.max_size.y = 200;
    s.wheel_multiplier.x = s.wheel_multiplier.y = 1;
    s.min_scrolled_size.x = s.min_scrolled_size.y = 64;
    s.content_margin_tag = VELKO_ABSENT;
    s.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    s.scroll_by_bar = s.scroll_by_wheel = s.vertical = 1;
    s.shrink_x = s.shrink_y = 1;
    return s;
}

VelkoWindowSettings plugin_window_defaults(uint64_t id) {
    VelkoWindowSettings w;
    memset(&w, 0, sizeof w);
    /* Area and scroll settings come from their own builders, so a change to either of those
       defaults also changes each window built here. */
    w.area = plugin_area_defaults(id);
    w.scroll = plugin_scroll_defaults();
    w.title_bar_tag = VELKO_ABSENT;
    w.open_tag = VELKO_ABSENT;
    w.frame.tag = VELKO_ABSENT;
    w.max_size.x = w.max_size.y = INFINITY;
    w.default_open = 1;
    return w;
}

VelkoCollapsingHeaderSettings plugin_header_defaults(const char* text) {
    VelkoCollapsingHeaderSettings h;
    memset(&h, 0, sizeof h);
    /* The text is borrowed, not copied: the caller's characters must stay valid for as long as the
       settings are used. The length leaves out the terminating zero, so "Header" gives 6, and
       strlen rules out a null pointer. */
    h.text = velko_text_borrowed(text, (uint32_t)strlen(text));
    h.id_salt.tag = VELKO_ABSENT;
    h.open_tag = VELKO_ABSENT;
    h.indent_body = 1;
    return h;
}

/* Makes a string in the owned form, which has to be destroyed through its own vtable.
   plugin_drop_text does that when the string is still on the plugin side. */
VelkoCowString plugin_owned_text(const char* text) {
    VelkoCowString s;
    s.kind = VELKO_COW_OWNED;
    s.as.owned = own_string(text);
    return s;
}

/* Returns the running counter without resetting it, so a caller interested in one operation
   compares the values before and after. */
long plugin_own_releases(void) { return own_releases; }

/* Borrowed text is left alone. The kind is not changed after destroying, so call this at most once
   for an owned string. */
void plugin_drop_text(VelkoCowString* s) {
    if (s->kind == VELKO_COW_OWNED) s->as.owned.vtable->destroy(&s->as.owned);
}

VelkoResponse plugin_grid(const VelkoRegionView* view, const VelkoGridSettings* settings, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoResponsePair r = view->table->grid(view->table, view->region, settings, &cb);
    cb.fn = NULL; /* the host copied it: changing it now changes nothing */
    return response_of(r);
}

VelkoOptResponse plugin_popup(const VelkoRegionView* view, const VelkoPopupRecord* popup, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoOptResponse out;
    /* The fill pattern makes bytes the host did not write stand out as 0xAB instead of passing for
       a plausible zero. The window, scroll and collapsing wrappers do the same. */
    memset(&out, 0xAB, sizeof out);
    view->table->popup(&out, view->table, view->region, popup, &cb);
    return out;
}

/* Passes a callback record whose three fields are all null, to exercise the popup entry with no
   function to call. */
VelkoOptResponse plugin_popup_without_function(const VelkoRegionView* view, const VelkoPopupRecord* popup) {
    VelkoCallbackRecord cb = {NULL, NULL, NULL};
    VelkoOptResponse out;
    view->table->popup(&out, view->table, view->region, popup, &cb);
    return out;
}

VelkoResponse plugin_area(const VelkoRegionView* view, const VelkoAreaSettings* area, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    return velko_response(view->table->show_area(view->table, view->region, area, &cb));
}

VelkoResponse plugin_frame(const VelkoRegionView* view, const VelkoFrameRecord* frame, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    return velko_response(view->table->show_frame(view->table, view->region, frame, &cb));
}

VelkoResponse plugin_group(const VelkoRegionView* view, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    return velko_response(view->table->group(view->table, view->region, &cb));
}

VelkoResponse plugin_central_panel(const VelkoRegionView* view, const VelkoFrameRecord* frame, ContentLog* log,
                                   void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoCentralPanelSettings s;
    memset(&s, 0, sizeof s);
    /* A null frame becomes an absent option, with its value left zeroed. Otherwise the frame is
       copied into the local settings. */
    s.frame.tag = frame ? VELKO_PRESENT : VELKO_ABSENT;
    if (frame) s.frame.value = *frame;
    return velko_response(view->table->central_panel(view->table, view->region, &s, &cb));
}

/* The caller's own settings struct goes to the host through a non-const pointer, so whatever the
   host writes there is visible to the caller afterwards. */
VelkoWindowResult plugin_window(const VelkoRegionView* view, VelkoWindowSettings* window, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoWindowResult out;
    memset(&out, 0xAB, sizeof out);
    view->table->window(&out, view->table, view->region, window, &cb);
    cb.fn = NULL;
    return out;
}

VelkoScrollAreaResult plugin_scroll_area(const VelkoRegionView* view, const VelkoScrollAreaSettings* settings,
                                         ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoScrollAreaResult out;
    memset(&out, 0xAB, sizeof out);
    view->table->scroll_area(&out, view->table, view->region, settings, &cb);
    return out;
}

VelkoScrollAreaResult plugin_scroll_rows(const VelkoRegionView* view, const VelkoScrollAreaSettings* settings,
                                         float row_height, uint32_t rows, ContentLog* log, void* b) {
    VelkoRowCallbackRecord cb = {log, note_rows, b};
    VelkoScrollAreaResult out;
    memset(&out, 0xAB, sizeof out);
    /* note_rows allocates cells of log->cell_h, so the log must carry the same height the host is
       told. This replaces any height the caller had set; cell_w is still the caller's to choose. */
    log->cell_h = row_height;
    view->table->scroll_area_rows(&out, view->table, view->region, settings, row_height, rows, &cb);
    return out;
}

VelkoCollapsingResult plugin_collapsing(const VelkoRegionView* view, const char* text, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoCollapsingResult out;
    memset(&out, 0xAB, sizeof out);
    view->table->collapsing(&out, view->table, view->region, &t, &cb);
    return out;
}

VelkoCollapsingResult plugin_collapsing_header(const VelkoRegionView* view, VelkoCollapsingHeaderSettings* settings,
                                               ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoCollapsingResult out;
    memset(&out, 0xAB, sizeof out);
    view->table->collapsing_header(&out, view->table, view->region, settings, &cb);
    return out;
}

/* Indexed by the PLUGIN_ container numbers that plugin_open switches on, so a new container needs
   its name at the matching position. */
static const char* const container_names[PLUGIN_CONTAINERS] = {
    "scope",      "group",      "push_id",
    "indent",     "show_frame", "central_panel",
    "show_area",  "window",     "collapsing_header (forced open)",
    "scroll_area"};

const char* plugin_container_name(int which) {
    return which >= 0 && which < PLUGIN_CONTAINERS ? container_names[which] : "?";
}

/* Opens the container numbered by which and returns whether its content ran, as reported by the
   host for the window and the forced-open header. The others return -1, meaning no report, and
   log->calls tells instead. An unknown number opens nothing, leaves the log untouched and also
   returns -1. */
int plugin_open(const VelkoRegionView* view, int which, ContentLog* log, void* b) {
    const VelkoRegionSlots* t = view->table;
    VelkoCallbackRecord cb = {log, note_content, b};
    /* Stays null in the arms that get a result struct instead of a plain response, which is how
       the release at the end knows to skip them. */
    VelkoResponse r = {NULL, NULL};
    int ran = -1;
    switch (which) {
        case PLUGIN_SCOPE: r = velko_response(t->scope(t, view->region, &cb)); break;
        case PLUGIN_GROUP: r = velko_response(t->group(t, view->region, &cb)); break;
        case PLUGIN_PUSH_ID: r = velko_response(t->push_id(t, view->region, 77, &cb)); break;
        case PLUGIN_INDENT: r = velko_response(t->indent(t, view->region, &cb)); break;
        case PLUGIN_FRAME: {
            VelkoFrameRecord none;
            /* An all-zero frame is still a frame passed to the host, unlike the central panel arm
               below, which passes NULL and so marks its frame absent. */
            memset(&none, 0, sizeof none);
            r = velko_response(t->show_frame(t, view->region, &none, &cb));
            break;
        }
        case PLUGIN_CENTRAL_PANEL: r = plugin_central_panel(view, NULL, log, b); break;
        case PLUGIN_AREA: {
            VelkoAreaSettings a = plugin_area_defaults(0xA4EA);
            r = velko_response(t->show_area(t, view->region, &a, &cb));
            break;
        }
        case PLUGIN_WINDOW: {
            VelkoWindowSettings w = plugin_window_defaults(0x51D0);
            VelkoWindowResult out = plugin_window(view, &w, log, b);
            /* Copy the flag out before the result is released. */
            ran = out.content_ran;
            plugin_release_window(&out);
            break;
        }
        case PLUGIN_HEADER_FORCED_OPEN: {
            VelkoCollapsingHeaderSettings h = plugin_header_defaults("Header");
            VelkoCollapsingResult out;
            /* Both fields are needed: the tag makes the host see a value, and open supplies it.
               The defaults leave the tag absent. */
            h.open_tag = VELKO_PRESENT;
            h.open = 1;
            out = plugin_collapsing_header(view, &h, log, b);
            ran = out.body_ran;
            plugin_release_collapsing(&out);
            break;
        }
        case PLUGIN_SCROLL_AREA: {
            VelkoScrollAreaSettings s = plugin_scroll_defaults();
            (void)plugin_scroll_area(view, &s, log, b);
            break;
        }
        default: break;
    }
    cb.fn = NULL; /* the host copied it: changing it now changes nothing */
    if (r.box) plugin_release(&r);
    return ran;
}

VelkoLayerRecord plugin_layer(const VelkoRegionView* view) {
    VelkoLayerRecord l;
    view->table->layer_id(&l, view->table, view->region);
    return l;
}

void plugin_release(VelkoResponse* r) { velko_response_drop(r); }

void plugin_release_collapsing(VelkoCollapsingResult* r) {
    /* The body response counts only when its tag says present; otherwise its bytes may still be
       the 0xAB fill and must not be dropped. The header is dropped in either case. */
    if (r->body_tag == VELKO_PRESENT) velko_response_drop(&r->body);
    velko_response_drop(&r->header);
}

void plugin_release_window(VelkoWindowResult* r) {
    /* A hidden window's response is not dropped, so hidden must be checked before response is
       used. */
    if (!r->hidden) velko_response_drop(&r->response);
}
