/* The plug-in's side of the menu, modal, panel and two-sided row tests, in C
 * against the public header only. */
#ifndef VELKO_UI_TESTS_PLUGIN_MENUS_H
#define VELKO_UI_TESTS_PLUGIN_MENUS_H

#include "velko/velko_ui.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a callback saw. */
typedef struct CallLog {
    int calls;
    float expansion;    /* of the last expansion call */
    VelkoRect max_rect; /* of the region it was given */
    float cell_w;       /* a cell this wide (and 10 high) is allocated when not 0 */
    VelkoRect cell;
} CallLog;

/* Range [0, infinity), no default, no frame, resizable with a line. */
VelkoPanelRecord plugin_panel_defaults(uint64_t id, uint32_t edge);
VelkoResponse plugin_panel(const VelkoRegionView* view, const VelkoPanelRecord* panel, CallLog* log);
VelkoOptResponse plugin_panel_animated(const VelkoRegionView* view, const VelkoPanelRecord* panel, uint8_t expanded,
                                       CallLog* log);
VelkoResponse plugin_panel_between(const VelkoRegionView* view, uint8_t expanded, const VelkoPanelRecord* collapsed,
                                   const VelkoPanelRecord* expanded_panel, CallLog* log);
VelkoPopupButtonResult plugin_menu_button(const VelkoRegionView* view, const char* text, CallLog* log);
/* A modal of the given id at (300, 300), the style's frame, a grey backdrop. */
VelkoModalResult plugin_modal(const VelkoRegionView* view, uint64_t id, CallLog* log);
void plugin_sides(const VelkoRegionView* view, uint32_t sizing, CallLog* left, CallLog* right);
void plugin_release_response(VelkoResponse* r);

#ifdef __cplusplus
}
#endif

#endif
