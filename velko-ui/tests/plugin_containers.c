#include "plugin_containers.h"

#include <math.h>
#include <string.h>

static VelkoResponse response_of(VelkoResponsePair p) {
    VelkoResponse r;
    r.table = (const VelkoResponseSlots*)velko_pair_table(p);
    r.box = (VelkoResponseBox*)velko_pair_object(p);
    return r;
}

static void VELKO_CALL note_content(const VelkoRegionView* view, void* a, void* b) {
    ContentLog* log = (ContentLog*)a;
    const VelkoRegionSlots* t = view->table;
    ++log->calls;
    log->a = a;
    log->b = b;
    t->max_rect(&log->max_rect, t, view->region);
    t->layer_id(&log->layer, t, view->region);
    for (int i = 0; i < log->cells && i < PLUGIN_MAX_CELLS; ++i) {
        VelkoIdRect cell;
        t->allocate_space(&cell, t, view->region, log->cell_w, log->cell_h);
        log->cell_rects[i] = cell.rect;
    }
    if (log->close) t->close(t, view->region);
}

VelkoGridSettings plugin_grid_defaults(void) {
    VelkoGridSettings s;
    memset(&s, 0, sizeof s);
    s.columns_tag = VELKO_ABSENT;
    s.spacing_tag = VELKO_ABSENT;
    s.min_col_width.tag = VELKO_ABSENT;
    s.min_row_height.tag = VELKO_ABSENT;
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

VelkoResponse plugin_grid(const VelkoRegionView* view, const VelkoGridSettings* settings, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoResponsePair r = view->table->grid(view->table, view->region, settings, &cb);
    cb.fn = NULL; /* the host copied it: changing it now changes nothing */
    return response_of(r);
}

VelkoOptResponse plugin_popup(const VelkoRegionView* view, const VelkoPopupRecord* popup, ContentLog* log, void* b) {
    VelkoCallbackRecord cb = {log, note_content, b};
    VelkoOptResponse out;
    memset(&out, 0xAB, sizeof out);
    view->table->popup(&out, view->table, view->region, popup, &cb);
    return out;
}

VelkoOptResponse plugin_popup_without_function(const VelkoRegionView* view, const VelkoPopupRecord* popup) {
    VelkoCallbackRecord cb = {NULL, NULL, NULL};
    VelkoOptResponse out;
    view->table->popup(&out, view->table, view->region, popup, &cb);
    return out;
}

VelkoLayerRecord plugin_layer(const VelkoRegionView* view) {
    VelkoLayerRecord l;
    view->table->layer_id(&l, view->table, view->region);
    return l;
}

void plugin_release(VelkoResponse* r) { velko_response_drop(r); }
