/* Velko Manager UI: records of the modal dialog, panels and the two-sided
 * row. Include velko/velko_ui.h. */
#ifndef VELKO_UI_MENUS_H
#define VELKO_UI_MENUS_H

#include "velko/ui/base.h"
#include "velko/ui/containers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A modal dialog: its area over a backdrop that covers the screen. */
typedef struct VelkoModalSettings {
    VelkoAreaSettings area;
    VelkoOptFrameRecord frame; /* of the content; absent: the style's popup frame */
    VelkoColor32 backdrop;
} VelkoModalSettings;
VELKO_LAYOUT(VelkoModalSettings, 200);
VELKO_ALIGNMENT(VelkoModalSettings, 8);
VELKO_OFFSET(VelkoModalSettings, frame, 160);
VELKO_OFFSET(VelkoModalSettings, backdrop, 196);

/* A strip along one edge of the region's free space. Its size is remembered
 * under the id; the id is two words, low first (the record is 4-aligned). */
typedef struct VelkoPanelRecord {
    VelkoOptFrameRecord frame; /* absent: inner margin 8 and the panel fill */
    uint8_t _pad0[4];
    uint32_t id_low;
    uint32_t id_high;
    VelkoOptF32 default_size; /* width for left/right, height for top/bottom; widens the range */
    float min_size;
    float max_size;
    uint32_t edge; /* 0 left, 1 right, 2 top, 3 bottom */
    uint8_t resizable;
    uint8_t separator_line;
    uint8_t _pad1[2];
} VelkoPanelRecord;
VELKO_LAYOUT(VelkoPanelRecord, 72);
VELKO_OFFSET(VelkoPanelRecord, _pad0, 36);
VELKO_OFFSET(VelkoPanelRecord, id_low, 40);
VELKO_OFFSET(VelkoPanelRecord, id_high, 44);
VELKO_OFFSET(VelkoPanelRecord, default_size, 48);
VELKO_OFFSET(VelkoPanelRecord, min_size, 56);
VELKO_OFFSET(VelkoPanelRecord, max_size, 60);
VELKO_OFFSET(VelkoPanelRecord, edge, 64);
VELKO_OFFSET(VelkoPanelRecord, resizable, 68);
VELKO_OFFSET(VelkoPanelRecord, separator_line, 69);
VELKO_OFFSET(VelkoPanelRecord, _pad1, 70);

/* Content of panel_animated_between: the expansion (0 collapsed, 1 expanded)
 * is the second argument, a float on the stack. */
typedef void(VELKO_CALL* VelkoExpansionFn)(const VelkoRegionView* view, float expansion, void* context_a,
                                           void* context_b);
typedef struct VelkoExpansionCallbackRecord {
    void* context_a;
    VelkoExpansionFn fn;
    void* context_b;
} VelkoExpansionCallbackRecord;
VELKO_LAYOUT(VelkoExpansionCallbackRecord, 12);
VELKO_OFFSET(VelkoExpansionCallbackRecord, fn, 4);
VELKO_OFFSET(VelkoExpansionCallbackRecord, context_b, 8);

/* One row: the left callback from the left edge, the right one from the right. */
typedef struct VelkoSidesSettings {
    uint8_t wrap_mode_tag;
    uint8_t _pad0[3];
    uint32_t wrap_mode; /* of the giving side: VelkoTextWrapMode, low byte */
    VelkoOptF32 height; /* absent: the interact height */
    VelkoOptF32 gap;    /* absent: the horizontal item spacing */
    uint32_t sizing;    /* 0 both keep their size, 1 the left gives way, 2 or more the right */
} VelkoSidesSettings;
VELKO_LAYOUT(VelkoSidesSettings, 28);
VELKO_OFFSET(VelkoSidesSettings, wrap_mode, 4);
VELKO_OFFSET(VelkoSidesSettings, height, 8);
VELKO_OFFSET(VelkoSidesSettings, gap, 16);
VELKO_OFFSET(VelkoSidesSettings, sizing, 24);

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_MENUS_H */
