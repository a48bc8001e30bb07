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

/* What a content callback saw, and what it is to do. */
typedef struct ContentLog {
    int calls;
    void* a; /* the context words of the last call */
    void* b;
    VelkoRect max_rect;     /* of the region it was given */
    VelkoLayerRecord layer; /* of that region */
    uint32_t first, end;    /* rows of the last row call */
    int close;              /* ask the enclosing popup or window to close */
    int cells;              /* allocations to make, each cell_w by cell_h */
    float cell_w, cell_h;
    VelkoRect cell_rects[PLUGIN_MAX_CELLS];
} ContentLog;

/* Every optional field absent, flags and sizes as a plug-in author starts them. */
VelkoGridSettings plugin_grid_defaults(void);
VelkoPopupRecord plugin_popup_defaults(uint64_t id);

/* The container calls: the content callback notes into `log`, with `b` as
 * its second context word. Release what they return with plugin_release. */
VelkoResponse plugin_grid(const VelkoRegionView* view, const VelkoGridSettings* settings, ContentLog* log, void* b);
VelkoOptResponse plugin_popup(const VelkoRegionView* view, const VelkoPopupRecord* popup, ContentLog* log, void* b);
/* A popup with a callback record whose function is null. */
VelkoOptResponse plugin_popup_without_function(const VelkoRegionView* view, const VelkoPopupRecord* popup);
/* The layer of the region the view is on. */
VelkoLayerRecord plugin_layer(const VelkoRegionView* view);
void plugin_release(VelkoResponse* r);

#ifdef __cplusplus
}
#endif

#endif
