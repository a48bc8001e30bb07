/* The plug-in's side of the container tests, in C against the public header
 * only: records filled with their defaults, container calls made with the
 * callback record on the plug-in's stack, and callbacks that note what they
 * were given. */
#ifndef VELKO_UI_TESTS_PLUGIN_CONTAINERS_H
#define VELKO_UI_TESTS_PLUGIN_CONTAINERS_H

#include "velko/velko_ui.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLUGIN_MAX_CELLS 16

/* What a content or row callback saw, and what it is to do. */
typedef struct ContentLog {
    int calls;
    void* a; /* the context words of the last call */
    void* b;
    VelkoRegion* region;    /* of the last call */
    VelkoRect max_rect;     /* of that region */
    VelkoLayerRecord layer; /* of that region */
    uint32_t first, end;    /* rows of the last row call */
    int close;              /* ask the enclosing popup or window to close */
    int cells;              /* allocations to make, each cell_w by cell_h (a row call: one per row) */
    float cell_w, cell_h;
    VelkoRect cell_rects[PLUGIN_MAX_CELLS];
    VelkoId cell_ids[PLUGIN_MAX_CELLS]; /* a row call: of the visible rows' cells, first row first */
    struct ContentLog* nested;          /* set: a group is opened inside, noting into it */
} ContentLog;

/* Every optional field absent, flags and sizes as a plug-in author starts them. */
VelkoGridSettings plugin_grid_defaults(void);
VelkoPopupRecord plugin_popup_defaults(uint64_t id);
VelkoAreaSettings plugin_area_defaults(uint64_t id);
VelkoScrollAreaSettings plugin_scroll_defaults(void); /* vertical, 200 points high at most */
VelkoWindowSettings plugin_window_defaults(uint64_t id);
VelkoCollapsingHeaderSettings plugin_header_defaults(const char* text);

/* A text owned by this module: the host releases it through the module's
 * table, which counts every release. */
VelkoCowString plugin_owned_text(const char* text);
long plugin_own_releases(void);
void plugin_drop_text(VelkoCowString* s); /* what the host did not take */

/* The container calls: the content callback notes into `log`, with `b` as
 * its second context word. Release what they return with plugin_release
 * (plugin_release_collapsing, plugin_release_window). */
VelkoResponse plugin_grid(const VelkoRegionView* view, const VelkoGridSettings* settings, ContentLog* log, void* b);
VelkoOptResponse plugin_popup(const VelkoRegionView* view, const VelkoPopupRecord* popup, ContentLog* log, void* b);
/* A popup with a callback record whose function is null. */
VelkoOptResponse plugin_popup_without_function(const VelkoRegionView* view, const VelkoPopupRecord* popup);
VelkoResponse plugin_area(const VelkoRegionView* view, const VelkoAreaSettings* area, ContentLog* log, void* b);
VelkoResponse plugin_frame(const VelkoRegionView* view, const VelkoFrameRecord* frame, ContentLog* log, void* b);
VelkoResponse plugin_group(const VelkoRegionView* view, ContentLog* log, void* b);
/* `frame` null: the frame absent. */
VelkoResponse plugin_central_panel(const VelkoRegionView* view, const VelkoFrameRecord* frame, ContentLog* log,
                                   void* b);
VelkoWindowResult plugin_window(const VelkoRegionView* view, VelkoWindowSettings* window, ContentLog* log, void* b);
VelkoScrollAreaResult plugin_scroll_area(const VelkoRegionView* view, const VelkoScrollAreaSettings* settings,
                                         ContentLog* log, void* b);
/* The row callback notes the range and allocates one cell_w by row_height cell per row. */
VelkoScrollAreaResult plugin_scroll_rows(const VelkoRegionView* view, const VelkoScrollAreaSettings* settings,
                                         float row_height, uint32_t rows, ContentLog* log, void* b);
VelkoCollapsingResult plugin_collapsing(const VelkoRegionView* view, const char* text, ContentLog* log, void* b);
VelkoCollapsingResult plugin_collapsing_header(const VelkoRegionView* view, VelkoCollapsingHeaderSettings* settings,
                                               ContentLog* log, void* b);

/* The containers that take nothing but the callback record (or settings a
 * plug-in would pass to show its content), one call each, for tables. */
typedef enum PluginContainer {
    PLUGIN_SCOPE,
    PLUGIN_GROUP,
    PLUGIN_PUSH_ID,
    PLUGIN_INDENT,
    PLUGIN_FRAME,
    PLUGIN_CENTRAL_PANEL,
    PLUGIN_AREA,
    PLUGIN_WINDOW,
    PLUGIN_HEADER_FORCED_OPEN,
    PLUGIN_SCROLL_AREA,
    PLUGIN_CONTAINERS
} PluginContainer;
const char* plugin_container_name(int which);
/* Opens it once, releases all it returns; 1 or 0: the host's word on whether
 * the content ran, -1 where the result carries none. */
int plugin_open(const VelkoRegionView* view, int which, ContentLog* log, void* b);

/* The layer of the region the view is on. */
VelkoLayerRecord plugin_layer(const VelkoRegionView* view);
void plugin_release(VelkoResponse* r);
void plugin_release_collapsing(VelkoCollapsingResult* r); /* the body when present, and the header */
void plugin_release_window(VelkoWindowResult* r);         /* the response when shown */

#ifdef __cplusplus
}
#endif

#endif
