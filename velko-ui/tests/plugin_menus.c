/*
 * Drives panels, menus, modals and side-by-side layouts through the slot table carried by a region
 * view, and records what the content callbacks see. Each wrapper fills a settings or callback
 * record on its own stack, passes it with the table and region to one slot, and hands back the
 * result. The caller's CallLog travels as the callback's first user pointer, so it is the one
 * channel from inside the content to the caller. Responses that come back hold a table and a box,
 * which plugin_release_response gives up.
 */
#include "plugin_menus.h"

#include <math.h>
#include <string.h>

static VelkoResponse response_of(VelkoResponsePair p) {
    VelkoResponse r;
    r.table = (const VelkoResponseSlots*)velko_pair_table(p);
    r.box = (VelkoResponseBox*)velko_pair_object(p);
    return r;
}

/* Rectangles are overwritten on each call while the counter accumulates, so after several calls
   the log holds the total count but just the latest geometry. */
static void note(const VelkoRegionView* view, CallLog* log) {
    const VelkoRegionSlots* t = view->table;
    ++log->calls;
    t->max_rect(&log->max_rect, t, view->region);
    /* cell_w is an input set by the caller beforehand: 40 requests a 40 by 10 cell, while zero or
       a negative leaves log->cell untouched. */
    if (log->cell_w > 0.0f) {
        VelkoIdRect cell;
        t->allocate_space(&cell, t, view->region, log->cell_w, 10.0f);
        log->cell = cell.rect;
    }
}

static void VELKO_CALL on_content(const VelkoRegionView* view, void* a, void* b) {
    (void)b;
    note(view, (CallLog*)a);
}

static void VELKO_CALL on_expansion(const VelkoRegionView* view, float expansion, void* a, void* b) {
    (void)b;
    ((CallLog*)a)->expansion = expansion;
    note(view, (CallLog*)a);
}

VelkoPanelRecord plugin_panel_defaults(uint64_t id, uint32_t edge) {
    VelkoPanelRecord p;
    memset(&p, 0, sizeof p);
    p.frame.tag = VELKO_ABSENT;
    /* The 64-bit id travels as two halves: 0x0000000500000007 gives id_low 7 and id_high 5. */
    p.id_low = (uint32_t)id;
    p.id_high = (uint32_t)(id >> 32);
    p.default_size.tag = VELKO_ABSENT;
    p.min_size = 0.0f;
    /* No finite size exceeds infinity, so this default sets no upper limit. */
    p.max_size = INFINITY;
    p.edge = edge;
    p.resizable = 1;
    p.separator_line = 1;
    return p;
}

VelkoResponse plugin_panel(const VelkoRegionView* view, const VelkoPanelRecord* panel, CallLog* log) {
    VelkoCallbackRecord rec = {log, on_content, NULL};
    return response_of(view->table->panel(view->table, view->region, panel, &rec));
}

VelkoOptResponse plugin_panel_animated(const VelkoRegionView* view, const VelkoPanelRecord* panel, uint8_t expanded,
                                       CallLog* log) {
    VelkoCallbackRecord rec = {log, on_content, NULL};
    VelkoOptResponse out;
    view->table->panel_animated(&out, view->table, view->region, panel, expanded, &rec);
    return out;
}

VelkoResponse plugin_panel_between(const VelkoRegionView* view, uint8_t expanded, const VelkoPanelRecord* collapsed,
                                   const VelkoPanelRecord* expanded_panel, CallLog* log) {
    /* One callback and one log serve both panels, so the log alone doesn't tell which of them ran
       the content. */
    VelkoExpansionCallbackRecord rec = {log, on_expansion, NULL};
    return response_of(
        view->table->panel_animated_between(view->table, view->region, expanded, collapsed, expanded_panel, &rec));
}

VelkoPopupButtonResult plugin_menu_button(const VelkoRegionView* view, const char* text, CallLog* log) {
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoCallbackRecord rec = {log, on_content, NULL};
    VelkoPopupButtonResult out;
    view->table->menu_button(&out, view->table, view->region, &t, &rec);
    return out;
}

VelkoModalResult plugin_modal(const VelkoRegionView* view, uint64_t id, CallLog* log) {
    VelkoModalSettings s;
    memset(&s, 0, sizeof s);
    s.area.region_kind_tag = VELKO_ABSENT;
    s.area.constrain_to.tag = VELKO_ABSENT;
    s.area.anchor_tag = VELKO_ABSENT;
    s.area.default_pos.tag = VELKO_PRESENT;
    s.area.default_pos.value.x = 300.0f;
    s.area.default_pos.value.y = 300.0f;
    s.area.current_pos.tag = VELKO_ABSENT;
    s.area.id = id;
    /* NaN never compares equal, even to itself, so code reading these sizes has to test them with
       isnan, not ==. */
    s.area.default_size.x = NAN;
    s.area.default_size.y = NAN;
    s.area.order = 2;
    s.area.sense_tag = VELKO_ABSENT;
    s.area.movable = 1;
    s.area.interactable = 1;
    s.area.enabled = 1;
    s.area.constrain = 1;
    s.area.sizing_pass = 1;
    s.frame.tag = VELKO_ABSENT;
    s.backdrop.r = s.backdrop.g = s.backdrop.b = 0;
    s.backdrop.a = 100;
    VelkoCallbackRecord rec = {log, on_content, NULL};
    VelkoModalResult out;
    view->table->modal(&out, view->table, view->region, &s, &rec);
    return out;
}

void plugin_sides(const VelkoRegionView* view, uint32_t sizing, CallLog* left, CallLog* right) {
    VelkoSidesSettings s;
    memset(&s, 0, sizeof s);
    s.wrap_mode_tag = VELKO_ABSENT;
    s.height.tag = VELKO_ABSENT;
    s.gap.tag = VELKO_ABSENT;
    s.sizing = sizing;
    /* Separate records keep the sides apart; passing the same log twice would merge the counts and
       keep one side's rectangle. */
    VelkoCallbackRecord l = {left, on_content, NULL};
    VelkoCallbackRecord r = {right, on_content, NULL};
    view->table->sides(view->table, view->region, &s, &l, &r);
}

/* Clearing both pointers makes a second call on the same struct a no-op, but other copies of it
   still hold the old pointers and must not be released again. */
void plugin_release_response(VelkoResponse* r) {
    if (r->table) r->table->drop(r->table, r->box);
    r->table = NULL;
    r->box = NULL;
}
