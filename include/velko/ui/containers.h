/* Velko Manager UI interface: settings and results of the containers a
 * plug-in opens from a region (areas, windows, scroll areas, collapsing
 * headers, combo boxes, the central panel). Include velko/velko_ui.h.
 *
 * Each container slot takes its settings record and a VelkoCallbackRecord by
 * pointer; the host reads both during the call, so they may live on the
 * plug-in's stack. Text records inside settings are consumed. The content
 * callback runs at most once per call, synchronously, and only when the
 * container shows its content this frame (never for a closed window or a
 * collapsed header). Every boxed response in a result must be released. */
#ifndef VELKO_UI_CONTAINERS_H
#define VELKO_UI_CONTAINERS_H

#include "velko/ui/text.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A floating area on its own layer (not placed in the region). */
typedef struct VelkoAreaSettings {
    VelkoFrameRecord frame; /* kept with the area's region; the area draws no frame */
    uint8_t region_kind_tag;
    uint8_t _pad0[3];
    uint32_t region_kind;      /* not used by this host */
    VelkoOptRect constrain_to; /* present: constrained to it, whatever `constrain` says */
    uint8_t anchor_tag;        /* present: placed by the anchor, not movable */
    uint8_t _pad1[3];
    uint32_t anchor_align_x; /* VelkoAlign */
    uint32_t anchor_align_y;
    VelkoVec2 anchor_offset;
    VelkoLayoutRecord layout;
    VelkoOptVec2 default_pos;
    VelkoOptVec2 current_pos; /* forced every frame */
    uint64_t id;
    VelkoVec2 default_size; /* NaN: none */
    uint32_t pivot_x;       /* VelkoAlign: which point of the area the position names */
    uint32_t pivot_y;
    uint32_t order; /* VelkoOrder, low byte */
    uint8_t sense_tag;
    uint8_t sense;
    uint8_t movable; /* taken as movable AND interactable */
    uint8_t interactable;
    uint8_t enabled;
    uint8_t constrain;
    uint8_t fade_in;
    uint8_t sizing_pass;
    uint8_t _pad2[4];
} VelkoAreaSettings;
VELKO_LAYOUT(VelkoAreaSettings, 160);
VELKO_ALIGNMENT(VelkoAreaSettings, 8);
VELKO_OFFSET(VelkoAreaSettings, region_kind_tag, 32);
VELKO_OFFSET(VelkoAreaSettings, region_kind, 36);
VELKO_OFFSET(VelkoAreaSettings, constrain_to, 40);
VELKO_OFFSET(VelkoAreaSettings, anchor_tag, 60);
VELKO_OFFSET(VelkoAreaSettings, anchor_align_x, 64);
VELKO_OFFSET(VelkoAreaSettings, anchor_align_y, 68);
VELKO_OFFSET(VelkoAreaSettings, anchor_offset, 72);
VELKO_OFFSET(VelkoAreaSettings, layout, 80);
VELKO_OFFSET(VelkoAreaSettings, default_pos, 96);
VELKO_OFFSET(VelkoAreaSettings, current_pos, 108);
VELKO_OFFSET(VelkoAreaSettings, id, 120);
VELKO_OFFSET(VelkoAreaSettings, default_size, 128);
VELKO_OFFSET(VelkoAreaSettings, pivot_x, 136);
VELKO_OFFSET(VelkoAreaSettings, pivot_y, 140);
VELKO_OFFSET(VelkoAreaSettings, order, 144);
VELKO_OFFSET(VelkoAreaSettings, sense_tag, 148);
VELKO_OFFSET(VelkoAreaSettings, sense, 149);
VELKO_OFFSET(VelkoAreaSettings, movable, 150);
VELKO_OFFSET(VelkoAreaSettings, interactable, 151);
VELKO_OFFSET(VelkoAreaSettings, enabled, 152);
VELKO_OFFSET(VelkoAreaSettings, constrain, 153);
VELKO_OFFSET(VelkoAreaSettings, fade_in, 154);
VELKO_OFFSET(VelkoAreaSettings, sizing_pass, 155);
VELKO_OFFSET(VelkoAreaSettings, _pad2, 156);

/* Scroll-bar visibility. */
typedef enum VelkoScrollBars {
    VELKO_SCROLL_BARS_HIDDEN = 0,
    VELKO_SCROLL_BARS_WHEN_NEEDED = 1,
    VELKO_SCROLL_BARS_VISIBLE = 2
} VelkoScrollBars;

typedef struct VelkoScrollAreaSettings {
    VelkoOptRect bar_rect; /* where the bars go; absent: the area's own rectangle */
    uint8_t _pad0[4];
    VelkoOptU64 id_salt;
    VelkoOptF32 offset_x; /* scroll to it */
    VelkoOptF32 offset_y;
    VelkoVec2 max_size;
    VelkoVec2 wheel_multiplier;
    VelkoVec2 min_scrolled_size;
    uint8_t content_margin_tag;
    VelkoMarginRecord content_margin; /* unaligned */
    uint8_t _pad1[3];
    uint32_t visibility; /* VelkoScrollBars, low byte */
    uint8_t scroll_by_bar;
    uint8_t scroll_by_drag;
    uint8_t scroll_by_wheel;
    uint8_t horizontal;
    uint8_t vertical;
    uint8_t stick_to_bottom; /* the vertical flag comes first */
    uint8_t stick_to_right;
    uint8_t shrink_x;
    uint8_t shrink_y;
    uint8_t animated;
    uint8_t _pad2[2];
} VelkoScrollAreaSettings;
VELKO_LAYOUT(VelkoScrollAreaSettings, 104);
VELKO_ALIGNMENT(VelkoScrollAreaSettings, 8);
VELKO_OFFSET(VelkoScrollAreaSettings, _pad0, 20);
VELKO_OFFSET(VelkoScrollAreaSettings, id_salt, 24);
VELKO_OFFSET(VelkoScrollAreaSettings, offset_x, 40);
VELKO_OFFSET(VelkoScrollAreaSettings, offset_y, 48);
VELKO_OFFSET(VelkoScrollAreaSettings, max_size, 56);
VELKO_OFFSET(VelkoScrollAreaSettings, wheel_multiplier, 64);
VELKO_OFFSET(VelkoScrollAreaSettings, min_scrolled_size, 72);
VELKO_OFFSET(VelkoScrollAreaSettings, content_margin_tag, 80);
VELKO_OFFSET(VelkoScrollAreaSettings, content_margin, 81);
VELKO_OFFSET(VelkoScrollAreaSettings, _pad1, 85);
VELKO_OFFSET(VelkoScrollAreaSettings, visibility, 88);
VELKO_OFFSET(VelkoScrollAreaSettings, scroll_by_bar, 92);
VELKO_OFFSET(VelkoScrollAreaSettings, scroll_by_drag, 93);
VELKO_OFFSET(VelkoScrollAreaSettings, scroll_by_wheel, 94);
VELKO_OFFSET(VelkoScrollAreaSettings, horizontal, 95);
VELKO_OFFSET(VelkoScrollAreaSettings, vertical, 96);
VELKO_OFFSET(VelkoScrollAreaSettings, stick_to_bottom, 97);
VELKO_OFFSET(VelkoScrollAreaSettings, stick_to_right, 98);
VELKO_OFFSET(VelkoScrollAreaSettings, shrink_x, 99);
VELKO_OFFSET(VelkoScrollAreaSettings, shrink_y, 100);
VELKO_OFFSET(VelkoScrollAreaSettings, animated, 101);
VELKO_OFFSET(VelkoScrollAreaSettings, _pad2, 102);

/* The scroll state bytes hold the offset and the viewport size (two vec2). */
typedef struct VelkoScrollAreaResult {
    VelkoRect inner_rect;
    uint64_t id;
    uint8_t state[16];
    VelkoVec2 content_size;
} VelkoScrollAreaResult;
VELKO_LAYOUT(VelkoScrollAreaResult, 48);
VELKO_ALIGNMENT(VelkoScrollAreaResult, 8);
VELKO_OFFSET(VelkoScrollAreaResult, id, 16);
VELKO_OFFSET(VelkoScrollAreaResult, state, 24);
VELKO_OFFSET(VelkoScrollAreaResult, content_size, 40);

typedef struct VelkoCollapsingHeaderSettings {
    VelkoWidgetTextRecord text; /* consumed */
    VelkoOptU64 id_salt;        /* absent: the id of the text */
    uint8_t open_tag;           /* present: forced open or closed every frame */
    uint8_t open;
    uint8_t show_background;
    uint8_t indent_body;
    uint8_t default_open;
    uint8_t _pad[3];
} VelkoCollapsingHeaderSettings;
VELKO_LAYOUT(VelkoCollapsingHeaderSettings, 48);
VELKO_ALIGNMENT(VelkoCollapsingHeaderSettings, 8);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, id_salt, 24);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, open_tag, 40);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, open, 41);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, show_background, 42);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, indent_body, 43);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, default_open, 44);
VELKO_OFFSET(VelkoCollapsingHeaderSettings, _pad, 45);

/* Two boxes to release when the body tag is VELKO_PRESENT, one otherwise. */
typedef struct VelkoCollapsingResult {
    uint8_t body_tag;
    uint8_t _pad0[3];
    VelkoResponse body;
    VelkoResponse header;
    float openness; /* 0 closed .. 1 open */
    uint8_t body_ran;
    uint8_t _pad1[3];
} VelkoCollapsingResult;
VELKO_LAYOUT(VelkoCollapsingResult, 28);
VELKO_OFFSET(VelkoCollapsingResult, body, 4);
VELKO_OFFSET(VelkoCollapsingResult, header, 12);
VELKO_OFFSET(VelkoCollapsingResult, openness, 20);
VELKO_OFFSET(VelkoCollapsingResult, body_ran, 24);
VELKO_OFFSET(VelkoCollapsingResult, _pad1, 25);

/* Popup close behaviours. */
typedef enum VelkoPopupClose {
    VELKO_CLOSE_ON_CLICK = 0,
    VELKO_CLOSE_ON_CLICK_OUTSIDE = 1,
    VELKO_CLOSE_IGNORE_CLICKS = 2
} VelkoPopupClose;

typedef struct VelkoComboBoxSettings {
    uint8_t label_tag;
    uint8_t _pad0[3];
    VelkoWidgetTextRecord label;    /* beside the selector; consumed */
    VelkoWidgetTextRecord selected; /* on the button; consumed */
    uint8_t _pad1[4];
    uint64_t id_salt; /* the label does not change the id */
    VelkoOptF32 width;
    VelkoOptF32 height; /* of the list */
    uint8_t wrap_mode_tag;
    uint8_t _pad2[3];
    uint32_t wrap_mode; /* VelkoTextWrapMode, low byte */
    uint8_t close_tag;
    uint8_t _pad3[3];
    uint32_t close; /* VelkoPopupClose, low byte */
} VelkoComboBoxSettings;
VELKO_LAYOUT(VelkoComboBoxSettings, 96);
VELKO_ALIGNMENT(VelkoComboBoxSettings, 8);
VELKO_OFFSET(VelkoComboBoxSettings, label, 4);
VELKO_OFFSET(VelkoComboBoxSettings, selected, 28);
VELKO_OFFSET(VelkoComboBoxSettings, _pad1, 52);
VELKO_OFFSET(VelkoComboBoxSettings, id_salt, 56);
VELKO_OFFSET(VelkoComboBoxSettings, width, 64);
VELKO_OFFSET(VelkoComboBoxSettings, height, 72);
VELKO_OFFSET(VelkoComboBoxSettings, wrap_mode_tag, 80);
VELKO_OFFSET(VelkoComboBoxSettings, wrap_mode, 84);
VELKO_OFFSET(VelkoComboBoxSettings, close_tag, 88);
VELKO_OFFSET(VelkoComboBoxSettings, close, 92);

/* Result of combo_box and menu_button: the button's response (release it)
 * and whether the popup's content callback ran. */
typedef struct VelkoPopupButtonResult {
    VelkoResponse response;
    uint8_t content_ran;
    uint8_t _pad[3];
} VelkoPopupButtonResult;
VELKO_LAYOUT(VelkoPopupButtonResult, 12);
VELKO_OFFSET(VelkoPopupButtonResult, content_ran, 8);
VELKO_OFFSET(VelkoPopupButtonResult, _pad, 9);

/* Absent frame: inner margin 8, the style's panel fill, nothing else. */
typedef struct VelkoCentralPanelSettings {
    VelkoOptFrameRecord frame;
} VelkoCentralPanelSettings;
VELKO_LAYOUT(VelkoCentralPanelSettings, 36);

typedef struct VelkoWindowSettings {
    VelkoAreaSettings area;         /* id, default size, pivot, flags, constraint, anchor, positions */
    VelkoScrollAreaSettings scroll; /* visibility, dragging the content, the two directions */
    uint8_t title_bar_tag;
    uint8_t _pad0[3];
    VelkoCowString title; /* consumed */
    uint8_t open_tag;     /* read only with a title bar: a close button clears *open */
    uint8_t _pad1[3];
    uint8_t* open;             /* shown while it is 1 */
    VelkoOptFrameRecord frame; /* absent: the style's window frame */
    VelkoVec2 min_size;
    VelkoVec2 max_size;
    uint8_t _unused0[8];
    uint8_t resizable_x;
    uint8_t resizable_y;
    uint8_t _unused1[2];
    uint8_t default_open;
    uint8_t _pad2[7];
} VelkoWindowSettings;
VELKO_LAYOUT(VelkoWindowSettings, 368);
VELKO_ALIGNMENT(VelkoWindowSettings, 8);
VELKO_OFFSET(VelkoWindowSettings, scroll, 160);
VELKO_OFFSET(VelkoWindowSettings, title_bar_tag, 264);
VELKO_OFFSET(VelkoWindowSettings, title, 268);
VELKO_OFFSET(VelkoWindowSettings, open_tag, 288);
VELKO_OFFSET(VelkoWindowSettings, open, 292);
VELKO_OFFSET(VelkoWindowSettings, frame, 296);
VELKO_OFFSET(VelkoWindowSettings, min_size, 332);
VELKO_OFFSET(VelkoWindowSettings, max_size, 340);
VELKO_OFFSET(VelkoWindowSettings, _unused0, 348);
VELKO_OFFSET(VelkoWindowSettings, resizable_x, 356);
VELKO_OFFSET(VelkoWindowSettings, resizable_y, 357);
VELKO_OFFSET(VelkoWindowSettings, _unused1, 358);
VELKO_OFFSET(VelkoWindowSettings, default_open, 360);
VELKO_OFFSET(VelkoWindowSettings, _pad2, 361);

typedef struct VelkoWindowResult {
    uint8_t hidden; /* 1: not shown this frame, no response */
    uint8_t _pad0[3];
    VelkoResponse response;
    uint8_t content_ran;
    uint8_t _pad1[3];
} VelkoWindowResult;
VELKO_LAYOUT(VelkoWindowResult, 16);
VELKO_OFFSET(VelkoWindowResult, response, 4);
VELKO_OFFSET(VelkoWindowResult, content_ran, 12);

typedef struct VelkoModalResult {
    VelkoResponse area;
    VelkoResponse backdrop; /* clicks and drags outside the content */
    uint8_t top_most;
    uint8_t any_popup_open;
    uint8_t _pad[2];
} VelkoModalResult;
VELKO_LAYOUT(VelkoModalResult, 20);
VELKO_OFFSET(VelkoModalResult, backdrop, 8);
VELKO_OFFSET(VelkoModalResult, top_most, 16);
VELKO_OFFSET(VelkoModalResult, any_popup_open, 17);

/* A grid filled by the content callback: every widget or child region the
 * callback adds is one cell, left to right. The interface has no way to end a
 * row, so with a column count a row ends after that many cells; without one
 * the grid is a single row. */
typedef struct VelkoGridSettings {
    uint8_t columns_tag;
    uint8_t _pad0[3];
    uint32_t columns; /* 0 counts as absent */
    uint8_t spacing_tag;
    uint8_t _pad1[3];
    VelkoVec2 spacing; /* between cells; absent: the region's item spacing */
    uint8_t _pad2[4];
    uint64_t id_salt;           /* two words, low first */
    VelkoOptF32 min_col_width;  /* absent: the interact width */
    VelkoOptF32 min_row_height; /* absent: the interact height */
    float max_col_width;        /* infinite: text in cells does not wrap */
    uint32_t first_row;         /* index of the first row, for striping */
    uint8_t striped;            /* rows with an odd index get the faint background */
    uint8_t _pad3[7];
} VelkoGridSettings;
VELKO_LAYOUT(VelkoGridSettings, 64);
VELKO_ALIGNMENT(VelkoGridSettings, 8);
VELKO_OFFSET(VelkoGridSettings, columns, 4);
VELKO_OFFSET(VelkoGridSettings, spacing_tag, 8);
VELKO_OFFSET(VelkoGridSettings, spacing, 12);
VELKO_OFFSET(VelkoGridSettings, _pad2, 20);
VELKO_OFFSET(VelkoGridSettings, id_salt, 24);
VELKO_OFFSET(VelkoGridSettings, min_col_width, 32);
VELKO_OFFSET(VelkoGridSettings, min_row_height, 40);
VELKO_OFFSET(VelkoGridSettings, max_col_width, 48);
VELKO_OFFSET(VelkoGridSettings, first_row, 52);
VELKO_OFFSET(VelkoGridSettings, striped, 56);
VELKO_OFFSET(VelkoGridSettings, _pad3, 57);

/* Kinds of regions (kept in a region's information). */
typedef enum VelkoRegionKind {
    VELKO_REGION_GENERIC = 0,
    VELKO_REGION_WINDOW = 1,
    VELKO_REGION_MENU = 2,
    VELKO_REGION_POPUP = 3,
    VELKO_REGION_SCROLL_AREA = 4,
    VELKO_REGION_FRAME = 5
} VelkoRegionKind;

/* When a popup is open. */
typedef enum VelkoPopupOpenRule {
    VELKO_POPUP_ALWAYS = 0,
    VELKO_POPUP_CLOSED = 1,
    VELKO_POPUP_WHILE_FLAG = 2, /* while the byte at `open.flag` is not 0; set to 0 when it closes itself */
    VELKO_POPUP_REMEMBERED = 3  /* the host remembers it under the popup's id */
} VelkoPopupOpenRule;

/* What a popup is placed against. */
typedef enum VelkoPopupAnchorKind {
    VELKO_ANCHOR_RECT = 0,            /* the rectangle */
    VELKO_ANCHOR_POINTER = 1,         /* the pointer, following it */
    VELKO_ANCHOR_POINTER_AT_OPEN = 2, /* where the pointer was when it opened */
    VELKO_ANCHOR_POSITION = 3         /* the position (the first two floats) */
} VelkoPopupAnchorKind;

typedef enum VelkoPopupKind {
    VELKO_POPUP_KIND_POPUP = 0,
    VELKO_POPUP_KIND_TOOLTIP = 1,
    VELKO_POPUP_KIND_MENU = 2
} VelkoPopupKind;

/* A popup: a framed area above the layer it belongs to, whose `align.popup_*`
 * point is put on the anchor's `align.anchor_*` point, `gap` points apart
 * where it lies beyond the anchor's side; where it does not fit on the screen
 * it is flipped to the other side. It closes itself on a click (by `close`),
 * on Escape and when its content asks (region slot `close`). */
typedef struct VelkoPopupRecord {
    uint8_t info_frame_tag;
    uint8_t _pad0[3];
    VelkoFrameRecord info_frame; /* not used by this host: nothing reads it back */
    uint8_t region_kind_tag;
    uint8_t _pad1[3];
    uint32_t region_kind;      /* VelkoRegionKind, low byte; absent: menu for menus, popup otherwise */
    VelkoOptFrameRecord frame; /* drawn around the content; absent: the style's popup (menu) frame */
    uint32_t open_rule;        /* VelkoPopupOpenRule */
    union {
        uint8_t* flag; /* VELKO_POPUP_WHILE_FLAG */
        struct {
            uint8_t command_tag; /* VELKO_POPUP_REMEMBERED: VELKO_PRESENT applies the command first */
            uint8_t _pad[3];
        } remembered;
    } open;
    uint8_t command; /* 1 toggle, anything else: set to `command_value` (0 closed, otherwise open) */
    uint8_t _pad2[3];
    uint8_t command_value;
    uint8_t _pad3[3];
    uint32_t anchor_kind;    /* VelkoPopupAnchorKind */
    VelkoRect anchor;        /* VELKO_ANCHOR_RECT: the rectangle; VELKO_ANCHOR_POSITION: min is the position */
    uint32_t anchor_align_x; /* VelkoAlign: the anchor's point */
    uint32_t anchor_align_y;
    uint32_t popup_align_x; /* the popup's point put on it */
    uint32_t popup_align_y;
    uint8_t _pad_layer[4];
    VelkoLayerRecord layer; /* the layer it belongs to: drawn above it, a popup in it counts as inside */
    uint8_t _pad4[4];
    VelkoLayoutRecord layout; /* of the content */
    uint64_t id;              /* the popup's identity; two words, low first */
    VelkoOptF32 width;        /* of the whole popup; absent: its content's */
    uint32_t close;           /* VelkoPopupClose, low byte */
    uint32_t kind;            /* VelkoPopupKind, low byte: tooltips go on the tooltip layer, menus get the menu frame */
    float gap;
    uint8_t anchor_click_is_outside; /* 1: with VELKO_CLOSE_ON_CLICK_OUTSIDE a click on the anchor closes it too */
    uint8_t menu_look;               /* 1: buttons in it look like menu entries */
    uint8_t _pad5[2];
} VelkoPopupRecord;
VELKO_LAYOUT(VelkoPopupRecord, 200);
VELKO_ALIGNMENT(VelkoPopupRecord, 8);
VELKO_OFFSET(VelkoPopupRecord, info_frame, 4);
VELKO_OFFSET(VelkoPopupRecord, region_kind_tag, 36);
VELKO_OFFSET(VelkoPopupRecord, region_kind, 40);
VELKO_OFFSET(VelkoPopupRecord, frame, 44);
VELKO_OFFSET(VelkoPopupRecord, open_rule, 80);
VELKO_OFFSET(VelkoPopupRecord, open, 84);
VELKO_OFFSET(VelkoPopupRecord, command, 88);
VELKO_OFFSET(VelkoPopupRecord, command_value, 92);
VELKO_OFFSET(VelkoPopupRecord, anchor_kind, 96);
VELKO_OFFSET(VelkoPopupRecord, anchor, 100);
VELKO_OFFSET(VelkoPopupRecord, anchor_align_x, 116);
VELKO_OFFSET(VelkoPopupRecord, popup_align_y, 128);
VELKO_OFFSET(VelkoPopupRecord, _pad_layer, 132);
VELKO_OFFSET(VelkoPopupRecord, layer, 136);
VELKO_OFFSET(VelkoPopupRecord, layout, 152);
VELKO_OFFSET(VelkoPopupRecord, id, 168);
VELKO_OFFSET(VelkoPopupRecord, width, 176);
VELKO_OFFSET(VelkoPopupRecord, close, 184);
VELKO_OFFSET(VelkoPopupRecord, kind, 188);
VELKO_OFFSET(VelkoPopupRecord, gap, 192);
VELKO_OFFSET(VelkoPopupRecord, anchor_click_is_outside, 196);
VELKO_OFFSET(VelkoPopupRecord, menu_look, 197);

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_CONTAINERS_H */
