/* Velko Manager UI interface: style views and records. Include
 * velko/velko_ui.h.
 *
 * A region hands out views into its style: {StyleSlots, style} and the
 * views into its parts {SpacingSlots, spacing}, {InteractionSlots,
 * interaction settings}, {VisualsSlots, visuals}, and from the spacing view
 * {ScrollStyleSlots, scroll-bar style}. The objects are the host's own
 * records: pass them back to their table, never read or free them.
 *
 * Views from the region's non-_mut slots (style, spacing, interaction,
 * visuals) are read-only: their tables answer the getters and ignore every
 * write (one log line), and the views they hand out are read-only too, so
 * a plug-in cannot restyle the manager or other plug-ins by accident. The
 * _mut slots first make the region's style its own (copied if shared);
 * writes through those views reach this region and the regions made from
 * it afterwards, nothing else, until the frame ends.
 *
 * A view is valid until the callback that received the region returns; the
 * style it points into stays alive that long even if the region's style is
 * replaced (set_style, reset_style) or copied again in the meantime.
 *
 * Values: a flag is a byte (non-zero counts as 1 and reads back as 1);
 * floats are stored bit for bit, unchecked; a colour, a margin and corner
 * radii travel as one 32-bit word. Enumerations and sizes out of range get
 * a documented default and one log line.
 *
 * Record sizes: some records are not a multiple of their widest field
 * (VelkoTextCursorRecord 18 bytes, VelkoScrollStyleRecord 62,
 * VelkoInteractionCopyRecord 23). They are declared packed to exactly that
 * size, and the host writes exactly that many bytes; inside larger records
 * they are followed by reserved padding. Reserved bytes are never written
 * by the host and never read. */
#ifndef VELKO_UI_STYLE_H
#define VELKO_UI_STYLE_H

#include "velko/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VelkoStyle VelkoStyle;             /* a style of the host */
typedef struct VelkoSpacing VelkoSpacing;         /* the spacing part of a style */
typedef struct VelkoInteraction VelkoInteraction; /* the interaction settings of a style */
typedef struct VelkoVisuals VelkoVisuals;         /* the visuals of a style */
typedef struct VelkoScrollStyle VelkoScrollStyle; /* the scroll-bar style of a spacing */
typedef struct VelkoStyleSlots VelkoStyleSlots;
typedef struct VelkoSpacingSlots VelkoSpacingSlots;
typedef struct VelkoInteractionSlots VelkoInteractionSlots;
typedef struct VelkoVisualsSlots VelkoVisualsSlots;
typedef struct VelkoScrollStyleSlots VelkoScrollStyleSlots;

/* ---- views ---- */

typedef struct VelkoStyleView {
    const VelkoStyleSlots* table;
    VelkoStyle* style;
} VelkoStyleView;
VELKO_LAYOUT(VelkoStyleView, 8);

typedef struct VelkoSpacingView {
    const VelkoSpacingSlots* table;
    VelkoSpacing* spacing;
} VelkoSpacingView;
VELKO_LAYOUT(VelkoSpacingView, 8);

typedef struct VelkoInteractionView {
    const VelkoInteractionSlots* table;
    VelkoInteraction* interaction;
} VelkoInteractionView;
VELKO_LAYOUT(VelkoInteractionView, 8);

typedef struct VelkoVisualsView {
    const VelkoVisualsSlots* table;
    VelkoVisuals* visuals;
} VelkoVisualsView;
VELKO_LAYOUT(VelkoVisualsView, 8);

typedef struct VelkoScrollStyleView {
    const VelkoScrollStyleSlots* table;
    VelkoScrollStyle* scroll;
} VelkoScrollStyleView;
VELKO_LAYOUT(VelkoScrollStyleView, 8);

#define VELKO_VIEW_FROM_PAIR(ViewType, TableType, ObjectType, member, p) \
    ViewType v;                                                          \
    v.table = (const TableType*)velko_pair_table(p);                     \
    v.member = (ObjectType*)velko_pair_object(p);                        \
    return v
static inline VelkoStyleView velko_style_view(VelkoViewPair p) {
    VELKO_VIEW_FROM_PAIR(VelkoStyleView, VelkoStyleSlots, VelkoStyle, style, p);
}
static inline VelkoSpacingView velko_spacing_view(VelkoViewPair p) {
    VELKO_VIEW_FROM_PAIR(VelkoSpacingView, VelkoSpacingSlots, VelkoSpacing, spacing, p);
}
static inline VelkoInteractionView velko_interaction_view(VelkoViewPair p) {
    VELKO_VIEW_FROM_PAIR(VelkoInteractionView, VelkoInteractionSlots, VelkoInteraction, interaction, p);
}
static inline VelkoVisualsView velko_visuals_view(VelkoViewPair p) {
    VELKO_VIEW_FROM_PAIR(VelkoVisualsView, VelkoVisualsSlots, VelkoVisuals, visuals, p);
}
static inline VelkoScrollStyleView velko_scroll_style_view(VelkoViewPair p) {
    VELKO_VIEW_FROM_PAIR(VelkoScrollStyleView, VelkoScrollStyleSlots, VelkoScrollStyle, scroll, p);
}

/* ---- records of the visuals ---- */

typedef struct VelkoWidgetVisualsRecord {
    VelkoStrokeRecord bg_stroke; /* outline of the widget's frame */
    VelkoStrokeRecord fg_stroke; /* text and icons */
    VelkoColor32 bg_fill;        /* check boxes, radio buttons, slider rails */
    VelkoColor32 weak_bg_fill;   /* buttons, whose background may be transparent */
    VelkoCornerRadiusRecord corner_radius;
    float expansion; /* how far the frame grows beyond the widget's rectangle */
} VelkoWidgetVisualsRecord;
VELKO_LAYOUT(VelkoWidgetVisualsRecord, 32);
VELKO_OFFSET(VelkoWidgetVisualsRecord, fg_stroke, 8);
VELKO_OFFSET(VelkoWidgetVisualsRecord, bg_fill, 16);
VELKO_OFFSET(VelkoWidgetVisualsRecord, weak_bg_fill, 20);
VELKO_OFFSET(VelkoWidgetVisualsRecord, corner_radius, 24);
VELKO_OFFSET(VelkoWidgetVisualsRecord, expansion, 28);

typedef struct VelkoSelectionRecord {
    VelkoStrokeRecord stroke;
    VelkoColor32 bg_fill;
} VelkoSelectionRecord;
VELKO_LAYOUT(VelkoSelectionRecord, 12);
VELKO_OFFSET(VelkoSelectionRecord, bg_fill, 8);

/* A blinking cursor shows while the time since the last edit, modulo
 * (on + off), is below on; with on + off not above 0 it always shows.
 * Exactly 18 bytes. */
#pragma pack(push, 2)
typedef struct VelkoTextCursorRecord {
    VelkoStrokeRecord stroke;
    float on_duration;
    float off_duration;
    uint8_t preview; /* show where a click would put the cursor */
    uint8_t blink;
} VelkoTextCursorRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoTextCursorRecord, 18);
VELKO_OFFSET(VelkoTextCursorRecord, on_duration, 8);
VELKO_OFFSET(VelkoTextCursorRecord, off_duration, 12);
VELKO_OFFSET(VelkoTextCursorRecord, preview, 16);
VELKO_OFFSET(VelkoTextCursorRecord, blink, 17);

/* Coverage modes (how a glyph pixel's coverage c becomes alpha): 0 c, 1 c to
 * the power of the exponent, 2 2c - c*c; another mode is taken as 0. The
 * atlas side is kept within 256 to 8192. The getter writes the 13
 * significant bytes. */
typedef struct VelkoTextOptionsRecord {
    uint32_t max_texture_side;
    uint32_t coverage_mode;
    float coverage_exponent; /* kept whatever the mode */
    uint8_t font_hinting;
    uint8_t _reserved[3];
} VelkoTextOptionsRecord;
VELKO_LAYOUT(VelkoTextOptionsRecord, 16);
VELKO_OFFSET(VelkoTextOptionsRecord, coverage_mode, 4);
VELKO_OFFSET(VelkoTextOptionsRecord, coverage_exponent, 8);
VELKO_OFFSET(VelkoTextOptionsRecord, font_hinting, 12);

/* An optional colour of the visuals: set when the lowest bit of the tag is
 * 0. The colour word is stored either way; a getter of an unset colour
 * writes only the tag byte. The reserved bytes are never written. */
typedef struct VelkoOptionalColorRecord {
    uint8_t tag;
    uint8_t _reserved[3];
    VelkoColor32 color;
} VelkoOptionalColorRecord;
VELKO_LAYOUT(VelkoOptionalColorRecord, 8);
VELKO_OFFSET(VelkoOptionalColorRecord, color, 4);

/* Slider handles: kind 0 a rectangle of the given aspect ratio, 1 a circle
 * (the ratio is then kept but unused; its getter writes only the kind).
 * Another kind is taken as 0. */
typedef struct VelkoHandleShapeRecord {
    uint32_t kind;
    float aspect_ratio;
} VelkoHandleShapeRecord;
VELKO_LAYOUT(VelkoHandleShapeRecord, 8);
VELKO_OFFSET(VelkoHandleShapeRecord, aspect_ratio, 4);

/* The whole visuals in one piece (get_visuals_record, set_visuals_record and
 * the front of VelkoStyleRecord). The getter writes every field, the colour
 * words of unset colours and the ratio of a circle handle included, and no
 * reserved byte. The setter replaces the whole visuals: what the record does
 * not carry (the cursor shown over interactive widgets) goes back to the
 * default. numeric_color_space: 0 bytes in gamma space, 1 fractions in
 * linear space; only its low byte is read, another value is taken as 0. */
typedef struct VelkoVisualsRecord {
    VelkoWidgetVisualsRecord widgets_noninteractive;
    VelkoWidgetVisualsRecord widgets_inactive;
    VelkoWidgetVisualsRecord widgets_hovered;
    VelkoWidgetVisualsRecord widgets_active;
    VelkoWidgetVisualsRecord widgets_open;
    VelkoTextCursorRecord text_cursor;
    uint8_t _reserved0[2];
    VelkoSelectionRecord selection;
    VelkoTextOptionsRecord text_options;
    VelkoOptionalColorRecord override_text_color;
    VelkoOptionalColorRecord weak_text_color;
    VelkoOptionalColorRecord text_edit_bg_color;
    VelkoShadowRecord window_shadow;
    VelkoStrokeRecord window_stroke;
    VelkoShadowRecord popup_shadow;
    VelkoHandleShapeRecord handle_shape;
    float weak_text_alpha;
    VelkoColor32 hyperlink_color;
    VelkoColor32 faint_bg_color;
    VelkoColor32 extreme_bg_color;
    VelkoColor32 code_bg_color;
    VelkoColor32 warn_fg_color;
    VelkoColor32 error_fg_color;
    VelkoCornerRadiusRecord window_corner_radius;
    VelkoColor32 window_fill;
    VelkoCornerRadiusRecord menu_corner_radius;
    VelkoColor32 panel_fill;
    float resize_corner_size;
    float clip_rect_margin;
    uint32_t numeric_color_space;
    float disabled_alpha;
    uint8_t dark_mode;
    uint8_t window_highlight_topmost;
    uint8_t button_frame;
    uint8_t collapsing_header_frame;
    uint8_t indent_has_left_vline;
    uint8_t striped;
    uint8_t slider_trailing_fill;
    uint8_t image_loading_spinners;
} VelkoVisualsRecord;
VELKO_LAYOUT(VelkoVisualsRecord, 332);
VELKO_ALIGNMENT(VelkoVisualsRecord, 4);
VELKO_OFFSET(VelkoVisualsRecord, widgets_inactive, 32);
VELKO_OFFSET(VelkoVisualsRecord, widgets_hovered, 64);
VELKO_OFFSET(VelkoVisualsRecord, widgets_active, 96);
VELKO_OFFSET(VelkoVisualsRecord, widgets_open, 128);
VELKO_OFFSET(VelkoVisualsRecord, text_cursor, 160);
VELKO_OFFSET(VelkoVisualsRecord, _reserved0, 178);
VELKO_OFFSET(VelkoVisualsRecord, selection, 180);
VELKO_OFFSET(VelkoVisualsRecord, text_options, 192);
VELKO_OFFSET(VelkoVisualsRecord, override_text_color, 208);
VELKO_OFFSET(VelkoVisualsRecord, weak_text_color, 216);
VELKO_OFFSET(VelkoVisualsRecord, text_edit_bg_color, 224);
VELKO_OFFSET(VelkoVisualsRecord, window_shadow, 232);
VELKO_OFFSET(VelkoVisualsRecord, window_stroke, 240);
VELKO_OFFSET(VelkoVisualsRecord, popup_shadow, 248);
VELKO_OFFSET(VelkoVisualsRecord, handle_shape, 256);
VELKO_OFFSET(VelkoVisualsRecord, weak_text_alpha, 264);
VELKO_OFFSET(VelkoVisualsRecord, hyperlink_color, 268);
VELKO_OFFSET(VelkoVisualsRecord, faint_bg_color, 272);
VELKO_OFFSET(VelkoVisualsRecord, extreme_bg_color, 276);
VELKO_OFFSET(VelkoVisualsRecord, code_bg_color, 280);
VELKO_OFFSET(VelkoVisualsRecord, warn_fg_color, 284);
VELKO_OFFSET(VelkoVisualsRecord, error_fg_color, 288);
VELKO_OFFSET(VelkoVisualsRecord, window_corner_radius, 292);
VELKO_OFFSET(VelkoVisualsRecord, window_fill, 296);
VELKO_OFFSET(VelkoVisualsRecord, menu_corner_radius, 300);
VELKO_OFFSET(VelkoVisualsRecord, panel_fill, 304);
VELKO_OFFSET(VelkoVisualsRecord, resize_corner_size, 308);
VELKO_OFFSET(VelkoVisualsRecord, clip_rect_margin, 312);
VELKO_OFFSET(VelkoVisualsRecord, numeric_color_space, 316);
VELKO_OFFSET(VelkoVisualsRecord, disabled_alpha, 320);
VELKO_OFFSET(VelkoVisualsRecord, dark_mode, 324);
VELKO_OFFSET(VelkoVisualsRecord, window_highlight_topmost, 325);
VELKO_OFFSET(VelkoVisualsRecord, button_frame, 326);
VELKO_OFFSET(VelkoVisualsRecord, collapsing_header_frame, 327);
VELKO_OFFSET(VelkoVisualsRecord, indent_has_left_vline, 328);
VELKO_OFFSET(VelkoVisualsRecord, striped, 329);
VELKO_OFFSET(VelkoVisualsRecord, slider_trailing_fill, 330);
VELKO_OFFSET(VelkoVisualsRecord, image_loading_spinners, 331);

/* ---- records of the spacing and interaction settings ---- */

/* The scroll-bar style: exactly 62 bytes. */
#pragma pack(push, 2)
typedef struct VelkoScrollStyleRecord {
    float fade_strength; /* edge fade of scrolled content: 0 none */
    float fade_size;     /* points */
    VelkoMarginRecord content_margin;
    float bar_width;
    float handle_min_length;
    float bar_inner_margin;
    float bar_outer_margin;
    float floating_width;
    float floating_allocated_width;
    float dormant_background_opacity;
    float active_background_opacity;
    float interact_background_opacity;
    float dormant_handle_opacity;
    float active_handle_opacity;
    float interact_handle_opacity;
    uint8_t floating; /* bars drawn over the content */
    uint8_t foreground_color;
} VelkoScrollStyleRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoScrollStyleRecord, 62);
VELKO_OFFSET(VelkoScrollStyleRecord, fade_size, 4);
VELKO_OFFSET(VelkoScrollStyleRecord, content_margin, 8);
VELKO_OFFSET(VelkoScrollStyleRecord, bar_width, 12);
VELKO_OFFSET(VelkoScrollStyleRecord, handle_min_length, 16);
VELKO_OFFSET(VelkoScrollStyleRecord, bar_inner_margin, 20);
VELKO_OFFSET(VelkoScrollStyleRecord, bar_outer_margin, 24);
VELKO_OFFSET(VelkoScrollStyleRecord, floating_width, 28);
VELKO_OFFSET(VelkoScrollStyleRecord, floating_allocated_width, 32);
VELKO_OFFSET(VelkoScrollStyleRecord, dormant_background_opacity, 36);
VELKO_OFFSET(VelkoScrollStyleRecord, active_background_opacity, 40);
VELKO_OFFSET(VelkoScrollStyleRecord, interact_background_opacity, 44);
VELKO_OFFSET(VelkoScrollStyleRecord, dormant_handle_opacity, 48);
VELKO_OFFSET(VelkoScrollStyleRecord, active_handle_opacity, 52);
VELKO_OFFSET(VelkoScrollStyleRecord, interact_handle_opacity, 56);
VELKO_OFFSET(VelkoScrollStyleRecord, floating, 60);
VELKO_OFFSET(VelkoScrollStyleRecord, foreground_color, 61);

/* The spacing settings in one piece, the scroll-bar style first. */
typedef struct VelkoSpacingCopyRecord {
    VelkoScrollStyleRecord scroll;
    uint8_t _reserved0[2];
    VelkoVec2 item_spacing; /* gap between neighbouring items */
    VelkoVec2 button_padding;
    VelkoVec2 interact_size; /* minimum size of an interactive item */
    VelkoVec2 default_area_size;
    VelkoMarginRecord window_margin;
    VelkoMarginRecord menu_margin;
    float indent;
    float slider_width;
    float slider_rail_height;
    float combo_width;
    float text_edit_width;
    float icon_width;
    float icon_width_inner;
    float icon_spacing;
    float tooltip_width;
    float menu_width;
    float menu_spacing;
    float combo_height; /* height of a combo box's popup */
    uint8_t indent_ends_with_horizontal_line;
    uint8_t _reserved1[3];
} VelkoSpacingCopyRecord;
VELKO_LAYOUT(VelkoSpacingCopyRecord, 156);
VELKO_ALIGNMENT(VelkoSpacingCopyRecord, 4);
VELKO_OFFSET(VelkoSpacingCopyRecord, _reserved0, 62);
VELKO_OFFSET(VelkoSpacingCopyRecord, item_spacing, 64);
VELKO_OFFSET(VelkoSpacingCopyRecord, button_padding, 72);
VELKO_OFFSET(VelkoSpacingCopyRecord, interact_size, 80);
VELKO_OFFSET(VelkoSpacingCopyRecord, default_area_size, 88);
VELKO_OFFSET(VelkoSpacingCopyRecord, window_margin, 96);
VELKO_OFFSET(VelkoSpacingCopyRecord, menu_margin, 100);
VELKO_OFFSET(VelkoSpacingCopyRecord, indent, 104);
VELKO_OFFSET(VelkoSpacingCopyRecord, slider_width, 108);
VELKO_OFFSET(VelkoSpacingCopyRecord, slider_rail_height, 112);
VELKO_OFFSET(VelkoSpacingCopyRecord, combo_width, 116);
VELKO_OFFSET(VelkoSpacingCopyRecord, text_edit_width, 120);
VELKO_OFFSET(VelkoSpacingCopyRecord, icon_width, 124);
VELKO_OFFSET(VelkoSpacingCopyRecord, icon_width_inner, 128);
VELKO_OFFSET(VelkoSpacingCopyRecord, icon_spacing, 132);
VELKO_OFFSET(VelkoSpacingCopyRecord, tooltip_width, 136);
VELKO_OFFSET(VelkoSpacingCopyRecord, menu_width, 140);
VELKO_OFFSET(VelkoSpacingCopyRecord, menu_spacing, 144);
VELKO_OFFSET(VelkoSpacingCopyRecord, combo_height, 148);
VELKO_OFFSET(VelkoSpacingCopyRecord, indent_ends_with_horizontal_line, 152);

/* Exactly 23 bytes: the three flags follow the floats in this order, which
 * differs from the order of the interaction view's slots. */
#pragma pack(push, 1)
typedef struct VelkoInteractionCopyRecord {
    float interact_radius;
    float resize_grab_radius_side;
    float resize_grab_radius_corner;
    float tooltip_delay;      /* seconds */
    float tooltip_grace_time; /* seconds */
    uint8_t selectable_labels;
    uint8_t multi_widget_text_select;
    uint8_t show_tooltips_only_when_still;
} VelkoInteractionCopyRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoInteractionCopyRecord, 23);
VELKO_OFFSET(VelkoInteractionCopyRecord, resize_grab_radius_side, 4);
VELKO_OFFSET(VelkoInteractionCopyRecord, resize_grab_radius_corner, 8);
VELKO_OFFSET(VelkoInteractionCopyRecord, tooltip_delay, 12);
VELKO_OFFSET(VelkoInteractionCopyRecord, tooltip_grace_time, 16);
VELKO_OFFSET(VelkoInteractionCopyRecord, selectable_labels, 20);
VELKO_OFFSET(VelkoInteractionCopyRecord, multi_widget_text_select, 21);
VELKO_OFFSET(VelkoInteractionCopyRecord, show_tooltips_only_when_still, 22);

/* What frames of groups, windows, menus and popups are made of. */
typedef struct VelkoFrameStyleRecord {
    VelkoStrokeRecord noninteractive_bg_stroke;
    VelkoShadowRecord window_shadow;
    VelkoStrokeRecord window_stroke;
    VelkoShadowRecord popup_shadow;
    VelkoCornerRadiusRecord noninteractive_corner_radius;
    VelkoMarginRecord window_margin;
    VelkoCornerRadiusRecord window_corner_radius;
    VelkoColor32 window_fill;
    VelkoMarginRecord menu_margin;
    VelkoCornerRadiusRecord menu_corner_radius;
    VelkoColor32 extreme_bg_color;
} VelkoFrameStyleRecord;
VELKO_LAYOUT(VelkoFrameStyleRecord, 60);
VELKO_OFFSET(VelkoFrameStyleRecord, window_shadow, 8);
VELKO_OFFSET(VelkoFrameStyleRecord, window_stroke, 16);
VELKO_OFFSET(VelkoFrameStyleRecord, popup_shadow, 24);
VELKO_OFFSET(VelkoFrameStyleRecord, noninteractive_corner_radius, 32);
VELKO_OFFSET(VelkoFrameStyleRecord, window_margin, 36);
VELKO_OFFSET(VelkoFrameStyleRecord, window_corner_radius, 40);
VELKO_OFFSET(VelkoFrameStyleRecord, window_fill, 44);
VELKO_OFFSET(VelkoFrameStyleRecord, menu_margin, 48);
VELKO_OFFSET(VelkoFrameStyleRecord, menu_corner_radius, 52);
VELKO_OFFSET(VelkoFrameStyleRecord, extreme_bg_color, 56);

/* Font families: 0 proportional, 1 monospace, 2 named (the name is a
 * borrowed text; the host copies it and finds the family by that text). A
 * getter reports a named family as 0 without a name. Sizes are kept within
 * 0 (exclusive) to 512 points; another size or family is taken as the body
 * text's. */
typedef struct VelkoOptFontRecord {
    uint8_t tag; /* VELKO_PRESENT / VELKO_ABSENT */
    uint8_t _pad[3];
    uint32_t family;
    const uint8_t* name;
    uint32_t name_len;
    float size;
} VelkoOptFontRecord;
VELKO_LAYOUT(VelkoOptFontRecord, 20);
VELKO_OFFSET(VelkoOptFontRecord, family, 4);
VELKO_OFFSET(VelkoOptFontRecord, name, 8);
VELKO_OFFSET(VelkoOptFontRecord, name_len, 12);
VELKO_OFFSET(VelkoOptFontRecord, size, 16);

/* A whole style in one piece (RegionSlots get_style and set_style). Setting
 * one starts from the library's default style: what the record does not
 * carry (forced font, the sizes of the text styles, ...) goes back to the
 * default. Text style ids: VelkoTextStyle. */
typedef struct VelkoStyleRecord {
    VelkoVisualsRecord visuals;
    VelkoSpacingCopyRecord spacing;
    VelkoInteractionCopyRecord interaction;
    uint8_t _reserved0;
    VelkoScrollAnimation scroll_animation;
    VelkoOptU32 forced_text_style;  /* value 0 when absent */
    VelkoOptU32 forced_text_valign; /* VelkoAlign */
    VelkoOptU32 text_wrap_mode;     /* VelkoTextWrapMode */
    uint32_t drag_number_text_style;
    float animation_seconds;
    uint8_t compact_menus;
    uint8_t explanation_hints;
    uint8_t single_axis_scroll; /* scroll only along the one scrollable axis */
    uint8_t _reserved1;
} VelkoStyleRecord;
VELKO_LAYOUT(VelkoStyleRecord, 560);
VELKO_ALIGNMENT(VelkoStyleRecord, 4);
VELKO_OFFSET(VelkoStyleRecord, spacing, 332);
VELKO_OFFSET(VelkoStyleRecord, interaction, 488);
VELKO_OFFSET(VelkoStyleRecord, _reserved0, 511);
VELKO_OFFSET(VelkoStyleRecord, scroll_animation, 512);
VELKO_OFFSET(VelkoStyleRecord, forced_text_style, 524);
VELKO_OFFSET(VelkoStyleRecord, forced_text_valign, 532);
VELKO_OFFSET(VelkoStyleRecord, text_wrap_mode, 540);
VELKO_OFFSET(VelkoStyleRecord, drag_number_text_style, 548);
VELKO_OFFSET(VelkoStyleRecord, animation_seconds, 552);
VELKO_OFFSET(VelkoStyleRecord, compact_menus, 556);
VELKO_OFFSET(VelkoStyleRecord, explanation_hints, 557);
VELKO_OFFSET(VelkoStyleRecord, single_axis_scroll, 558);

/* An optional 32-bit value as a result in EAX:EDX: EAX's low byte the tag
 * (VELKO_ABSENT when absent), EDX the value (0 when absent). */
typedef uint64_t VelkoOptWordPair;
#define velko_opt_pair_tag(p) ((uint8_t)(p))
#define velko_opt_pair_value(p) ((uint32_t)((uint64_t)(p) >> 32))

/* ---- the tables ---- */

#define VELKO_STYLE_SELF const void *table, VelkoStyle *style

/* The style view, 34 slots. Optional values are set with two words: a tag
 * byte (VELKO_PRESENT, anything else absent) and the value. The forced font
 * is set with the five words of a VelkoOptFontRecord (tag, family, name
 * address, name length, size), the scroll motion with its three floats. An
 * id, alignment or wrap mode out of range leaves the field as it was. */
#define VELKO_STYLE_SLOTS(X, arg)                                                                             \
    X(arg, 0, get_forced_text_style, VelkoOptWordPair, (VELKO_STYLE_SELF))                                    \
    X(arg, 1, get_forced_font, VelkoOptFontRecord*, (VelkoOptFontRecord * out, VELKO_STYLE_SELF))             \
    X(arg, 2, get_forced_text_valign, VelkoOptWordPair, (VELKO_STYLE_SELF))                                   \
    X(arg, 3, get_drag_number_text_style, uint32_t, (VELKO_STYLE_SELF))                                       \
    X(arg, 4, get_text_wrap, VelkoOptWordPair, (VELKO_STYLE_SELF))                                            \
    X(arg, 5, get_animation_seconds, VelkoFloatRet, (VELKO_STYLE_SELF))                                       \
    X(arg, 6, get_explanation_hints, uint8_t, (VELKO_STYLE_SELF))                                             \
    X(arg, 7, get_single_axis_scroll, uint8_t, (VELKO_STYLE_SELF))                                            \
    X(arg, 8, get_scroll_motion, VelkoScrollAnimation*, (VelkoScrollAnimation * out, VELKO_STYLE_SELF))       \
    X(arg, 9, get_compact_menus, uint8_t, (VELKO_STYLE_SELF))                                                 \
    X(arg, 10, set_forced_text_style, void, (VELKO_STYLE_SELF, uint8_t tag, uint32_t id))                     \
    X(arg, 11, set_forced_font, void,                                                                         \
      (VELKO_STYLE_SELF, uint8_t tag, uint32_t family, const uint8_t* name, uint32_t name_len, float size))   \
    X(arg, 12, set_forced_text_valign, void, (VELKO_STYLE_SELF, uint8_t tag, uint32_t align))                 \
    X(arg, 13, set_drag_number_text_style, void, (VELKO_STYLE_SELF, uint32_t id))                             \
    X(arg, 14, set_text_wrap, void, (VELKO_STYLE_SELF, uint8_t tag, uint32_t mode))                           \
    X(arg, 15, set_animation_seconds, void, (VELKO_STYLE_SELF, float seconds))                                \
    X(arg, 16, set_explanation_hints, void, (VELKO_STYLE_SELF, uint8_t on))                                   \
    X(arg, 17, set_single_axis_scroll, void, (VELKO_STYLE_SELF, uint8_t on))                                  \
    X(arg, 18, set_scroll_motion, void,                                                                       \
      (VELKO_STYLE_SELF, float points_per_second, float min_duration, float max_duration))                    \
    X(arg, 19, set_compact_menus, void, (VELKO_STYLE_SELF, uint8_t on))                                       \
    X(arg, 20, spacing, VelkoViewPair, (VELKO_STYLE_SELF))                                                    \
    X(arg, 21, spacing_mut, VelkoViewPair, (VELKO_STYLE_SELF))                                                \
    X(arg, 22, get_spacing_record, VelkoSpacingCopyRecord*, (VelkoSpacingCopyRecord * out, VELKO_STYLE_SELF)) \
    X(arg, 23, set_spacing_record, void, (VELKO_STYLE_SELF, const VelkoSpacingCopyRecord* record))            \
    X(arg, 24, interaction, VelkoViewPair, (VELKO_STYLE_SELF))                                                \
    X(arg, 25, interaction_mut, VelkoViewPair, (VELKO_STYLE_SELF))                                            \
    X(arg, 26, get_interaction_record, VelkoInteractionCopyRecord*,                                           \
      (VelkoInteractionCopyRecord * out, VELKO_STYLE_SELF))                                                   \
    X(arg, 27, set_interaction_record, void, (VELKO_STYLE_SELF, const VelkoInteractionCopyRecord* record))    \
    X(arg, 28, visuals, VelkoViewPair, (VELKO_STYLE_SELF))                                                    \
    X(arg, 29, visuals_mut, VelkoViewPair, (VELKO_STYLE_SELF))                                                \
    X(arg, 30, get_visuals_record, VelkoVisualsRecord*, (VelkoVisualsRecord * out, VELKO_STYLE_SELF))         \
    X(arg, 31, set_visuals_record, void, (VELKO_STYLE_SELF, const VelkoVisualsRecord* record))                \
    X(arg, 32, get_frame_style, VelkoFrameStyleRecord*, (VelkoFrameStyleRecord * out, VELKO_STYLE_SELF))      \
    /* button padding (2, 0), no frame strokes at rest, hovered or pressed, a transparent resting fill */     \
    X(arg, 33, apply_menu_look, void, (VELKO_STYLE_SELF))

#define VELKO_STYLE_SLOT_COUNT 34
VELKO_UI_DEFINE_TABLE(VelkoStyleSlots, VELKO_STYLE_SLOTS, VELKO_STYLE_SLOT_COUNT)

#define VELKO_INTERACTION_SELF const void *table, VelkoInteraction *interaction

/* The interaction view, 16 slots: getters 0-7, setters 8-15 of the same
 * fields in the same order. Radii in points, times in seconds. */
#define VELKO_INTERACTION_SLOTS(X, arg)                                                       \
    X(arg, 0, get_interact_radius, VelkoFloatRet, (VELKO_INTERACTION_SELF))                   \
    X(arg, 1, get_resize_grab_radius_side, VelkoFloatRet, (VELKO_INTERACTION_SELF))           \
    X(arg, 2, get_resize_grab_radius_corner, VelkoFloatRet, (VELKO_INTERACTION_SELF))         \
    X(arg, 3, get_show_tooltips_only_when_still, uint8_t, (VELKO_INTERACTION_SELF))           \
    X(arg, 4, get_tooltip_delay, VelkoFloatRet, (VELKO_INTERACTION_SELF))                     \
    X(arg, 5, get_tooltip_grace_time, VelkoFloatRet, (VELKO_INTERACTION_SELF))                \
    X(arg, 6, get_selectable_labels, uint8_t, (VELKO_INTERACTION_SELF))                       \
    X(arg, 7, get_multi_widget_text_select, uint8_t, (VELKO_INTERACTION_SELF))                \
    X(arg, 8, set_interact_radius, void, (VELKO_INTERACTION_SELF, float value))               \
    X(arg, 9, set_resize_grab_radius_side, void, (VELKO_INTERACTION_SELF, float value))       \
    X(arg, 10, set_resize_grab_radius_corner, void, (VELKO_INTERACTION_SELF, float value))    \
    X(arg, 11, set_show_tooltips_only_when_still, void, (VELKO_INTERACTION_SELF, uint8_t on)) \
    X(arg, 12, set_tooltip_delay, void, (VELKO_INTERACTION_SELF, float value))                \
    X(arg, 13, set_tooltip_grace_time, void, (VELKO_INTERACTION_SELF, float value))           \
    X(arg, 14, set_selectable_labels, void, (VELKO_INTERACTION_SELF, uint8_t on))             \
    X(arg, 15, set_multi_widget_text_select, void, (VELKO_INTERACTION_SELF, uint8_t on))

#define VELKO_INTERACTION_SLOT_COUNT 16
VELKO_UI_DEFINE_TABLE(VelkoInteractionSlots, VELKO_INTERACTION_SLOTS, VELKO_INTERACTION_SLOT_COUNT)

#define VELKO_SPACING_SELF const void *table, VelkoSpacing *spacing

/* The spacing view, 41 slots: 18 getters, 19 setters (menu spacing has a
 * setter and no getter), the scroll-bar style as a view and as a record.
 * Vectors are set with two floats, margins with one word. */
#define VELKO_SPACING_SLOTS(X, arg)                                                                     \
    X(arg, 0, get_item_spacing, VelkoVec2*, (VelkoVec2 * out, VELKO_SPACING_SELF))                      \
    X(arg, 1, get_window_margin, uint32_t, (VELKO_SPACING_SELF))                                        \
    X(arg, 2, get_button_padding, VelkoVec2*, (VelkoVec2 * out, VELKO_SPACING_SELF))                    \
    X(arg, 3, get_menu_margin, uint32_t, (VELKO_SPACING_SELF))                                          \
    X(arg, 4, get_indent, VelkoFloatRet, (VELKO_SPACING_SELF))                                          \
    X(arg, 5, get_interact_size, VelkoVec2*, (VelkoVec2 * out, VELKO_SPACING_SELF))                     \
    X(arg, 6, get_slider_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                    \
    X(arg, 7, get_slider_rail_height, VelkoFloatRet, (VELKO_SPACING_SELF))                              \
    X(arg, 8, get_combo_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                     \
    X(arg, 9, get_text_edit_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                 \
    X(arg, 10, get_icon_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                     \
    X(arg, 11, get_icon_width_inner, VelkoFloatRet, (VELKO_SPACING_SELF))                               \
    X(arg, 12, get_icon_spacing, VelkoFloatRet, (VELKO_SPACING_SELF))                                   \
    X(arg, 13, get_default_area_size, VelkoVec2*, (VelkoVec2 * out, VELKO_SPACING_SELF))                \
    X(arg, 14, get_tooltip_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                  \
    X(arg, 15, get_menu_width, VelkoFloatRet, (VELKO_SPACING_SELF))                                     \
    X(arg, 16, get_indent_ends_with_horizontal_line, uint8_t, (VELKO_SPACING_SELF))                     \
    X(arg, 17, get_combo_height, VelkoFloatRet, (VELKO_SPACING_SELF))                                   \
    X(arg, 18, set_item_spacing, void, (VELKO_SPACING_SELF, float x, float y))                          \
    X(arg, 19, set_window_margin, void, (VELKO_SPACING_SELF, VelkoMarginRecord margin))                 \
    X(arg, 20, set_button_padding, void, (VELKO_SPACING_SELF, float x, float y))                        \
    X(arg, 21, set_menu_margin, void, (VELKO_SPACING_SELF, VelkoMarginRecord margin))                   \
    X(arg, 22, set_indent, void, (VELKO_SPACING_SELF, float value))                                     \
    X(arg, 23, set_interact_size, void, (VELKO_SPACING_SELF, float x, float y))                         \
    X(arg, 24, set_slider_width, void, (VELKO_SPACING_SELF, float value))                               \
    X(arg, 25, set_slider_rail_height, void, (VELKO_SPACING_SELF, float value))                         \
    X(arg, 26, set_combo_width, void, (VELKO_SPACING_SELF, float value))                                \
    X(arg, 27, set_text_edit_width, void, (VELKO_SPACING_SELF, float value))                            \
    X(arg, 28, set_icon_width, void, (VELKO_SPACING_SELF, float value))                                 \
    X(arg, 29, set_icon_width_inner, void, (VELKO_SPACING_SELF, float value))                           \
    X(arg, 30, set_icon_spacing, void, (VELKO_SPACING_SELF, float value))                               \
    X(arg, 31, set_default_area_size, void, (VELKO_SPACING_SELF, float x, float y))                     \
    X(arg, 32, set_tooltip_width, void, (VELKO_SPACING_SELF, float value))                              \
    X(arg, 33, set_menu_width, void, (VELKO_SPACING_SELF, float value))                                 \
    X(arg, 34, set_menu_spacing, void, (VELKO_SPACING_SELF, float value))                               \
    X(arg, 35, set_indent_ends_with_horizontal_line, void, (VELKO_SPACING_SELF, uint8_t on))            \
    X(arg, 36, set_combo_height, void, (VELKO_SPACING_SELF, float value))                               \
    X(arg, 37, scroll, VelkoViewPair, (VELKO_SPACING_SELF))                                             \
    X(arg, 38, scroll_mut, VelkoViewPair, (VELKO_SPACING_SELF))                                         \
    X(arg, 39, get_scroll, VelkoScrollStyleRecord*, (VelkoScrollStyleRecord * out, VELKO_SPACING_SELF)) \
    X(arg, 40, set_scroll, void, (VELKO_SPACING_SELF, const VelkoScrollStyleRecord* record))

#define VELKO_SPACING_SLOT_COUNT 41
VELKO_UI_DEFINE_TABLE(VelkoSpacingSlots, VELKO_SPACING_SLOTS, VELKO_SPACING_SLOT_COUNT)

#define VELKO_SCROLL_STYLE_SELF const void *table, VelkoScrollStyle *scroll

/* The scroll-bar style view, 32 slots: getters 0-15, setters 16-31 of the
 * same fields in the same order. */
#define VELKO_SCROLL_STYLE_SLOTS(X, arg)                                                      \
    X(arg, 0, get_floating, uint8_t, (VELKO_SCROLL_STYLE_SELF))                               \
    X(arg, 1, get_content_margin, uint32_t, (VELKO_SCROLL_STYLE_SELF))                        \
    X(arg, 2, get_bar_width, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))                        \
    X(arg, 3, get_handle_min_length, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))                \
    X(arg, 4, get_bar_inner_margin, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))                 \
    X(arg, 5, get_bar_outer_margin, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))                 \
    X(arg, 6, get_floating_width, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))                   \
    X(arg, 7, get_floating_allocated_width, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))         \
    X(arg, 8, get_foreground_color, uint8_t, (VELKO_SCROLL_STYLE_SELF))                       \
    X(arg, 9, get_dormant_background_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))       \
    X(arg, 10, get_active_background_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))       \
    X(arg, 11, get_interact_background_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))     \
    X(arg, 12, get_dormant_handle_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))          \
    X(arg, 13, get_active_handle_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))           \
    X(arg, 14, get_interact_handle_opacity, VelkoFloatRet, (VELKO_SCROLL_STYLE_SELF))         \
    /* strength (0 no fade), then size in points */                                           \
    X(arg, 15, get_edge_fade, VelkoVec2*, (VelkoVec2 * out, VELKO_SCROLL_STYLE_SELF))         \
    X(arg, 16, set_floating, void, (VELKO_SCROLL_STYLE_SELF, uint8_t on))                     \
    X(arg, 17, set_content_margin, void, (VELKO_SCROLL_STYLE_SELF, VelkoMarginRecord margin)) \
    X(arg, 18, set_bar_width, void, (VELKO_SCROLL_STYLE_SELF, float value))                   \
    X(arg, 19, set_handle_min_length, void, (VELKO_SCROLL_STYLE_SELF, float value))           \
    X(arg, 20, set_bar_inner_margin, void, (VELKO_SCROLL_STYLE_SELF, float value))            \
    X(arg, 21, set_bar_outer_margin, void, (VELKO_SCROLL_STYLE_SELF, float value))            \
    X(arg, 22, set_floating_width, void, (VELKO_SCROLL_STYLE_SELF, float value))              \
    X(arg, 23, set_floating_allocated_width, void, (VELKO_SCROLL_STYLE_SELF, float value))    \
    X(arg, 24, set_foreground_color, void, (VELKO_SCROLL_STYLE_SELF, uint8_t on))             \
    X(arg, 25, set_dormant_background_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value))  \
    X(arg, 26, set_active_background_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value))   \
    X(arg, 27, set_interact_background_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value)) \
    X(arg, 28, set_dormant_handle_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value))      \
    X(arg, 29, set_active_handle_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value))       \
    X(arg, 30, set_interact_handle_opacity, void, (VELKO_SCROLL_STYLE_SELF, float value))     \
    X(arg, 31, set_edge_fade, void, (VELKO_SCROLL_STYLE_SELF, float strength, float size))

#define VELKO_SCROLL_STYLE_SLOT_COUNT 32
VELKO_UI_DEFINE_TABLE(VelkoScrollStyleSlots, VELKO_SCROLL_STYLE_SLOTS, VELKO_SCROLL_STYLE_SLOT_COUNT)

#define VELKO_VISUALS_SELF const void *table, VelkoVisuals *visuals

/* The visuals view, 76 slots: slot k (0-37) reads a field, slot k + 38
 * writes it. Colours and corner radii come back as one word in EAX (bytes
 * in memory order), flags and numeric_color_space as a byte, floats in
 * XMM0, records through the result pointer. Writes store the value as
 * given (floats bit for bit, unclamped). */
#define VELKO_VISUALS_SLOTS(X, arg)                                                                                  \
    X(arg, 0, get_dark_mode, uint8_t, (VELKO_VISUALS_SELF))                                                          \
    X(arg, 1, get_text_options, VelkoTextOptionsRecord*, (VelkoTextOptionsRecord * out, VELKO_VISUALS_SELF))         \
    X(arg, 2, get_override_text_color, VelkoOptionalColorRecord*,                                                    \
      (VelkoOptionalColorRecord * out, VELKO_VISUALS_SELF))                                                          \
    X(arg, 3, get_weak_text_alpha, VelkoFloatRet, (VELKO_VISUALS_SELF))                                              \
    X(arg, 4, get_weak_text_color, VelkoOptionalColorRecord*, (VelkoOptionalColorRecord * out, VELKO_VISUALS_SELF))  \
    X(arg, 5, get_widgets_noninteractive, VelkoWidgetVisualsRecord*,                                                 \
      (VelkoWidgetVisualsRecord * out, VELKO_VISUALS_SELF))                                                          \
    X(arg, 6, get_widgets_inactive, VelkoWidgetVisualsRecord*, (VelkoWidgetVisualsRecord * out, VELKO_VISUALS_SELF)) \
    X(arg, 7, get_widgets_hovered, VelkoWidgetVisualsRecord*, (VelkoWidgetVisualsRecord * out, VELKO_VISUALS_SELF))  \
    X(arg, 8, get_widgets_active, VelkoWidgetVisualsRecord*, (VelkoWidgetVisualsRecord * out, VELKO_VISUALS_SELF))   \
    X(arg, 9, get_widgets_open, VelkoWidgetVisualsRecord*, (VelkoWidgetVisualsRecord * out, VELKO_VISUALS_SELF))     \
    X(arg, 10, get_selection, VelkoSelectionRecord*, (VelkoSelectionRecord * out, VELKO_VISUALS_SELF))               \
    X(arg, 11, get_hyperlink_color, uint32_t, (VELKO_VISUALS_SELF))                                                  \
    X(arg, 12, get_faint_bg_color, uint32_t, (VELKO_VISUALS_SELF))                                                   \
    X(arg, 13, get_extreme_bg_color, uint32_t, (VELKO_VISUALS_SELF))                                                 \
    X(arg, 14, get_text_edit_bg_color, VelkoOptionalColorRecord*,                                                    \
      (VelkoOptionalColorRecord * out, VELKO_VISUALS_SELF))                                                          \
    X(arg, 15, get_code_bg_color, uint32_t, (VELKO_VISUALS_SELF))                                                    \
    X(arg, 16, get_warn_fg_color, uint32_t, (VELKO_VISUALS_SELF))                                                    \
    X(arg, 17, get_error_fg_color, uint32_t, (VELKO_VISUALS_SELF))                                                   \
    X(arg, 18, get_window_corner_radius, uint32_t, (VELKO_VISUALS_SELF))                                             \
    X(arg, 19, get_window_shadow, VelkoShadowRecord*, (VelkoShadowRecord * out, VELKO_VISUALS_SELF))                 \
    X(arg, 20, get_window_fill, uint32_t, (VELKO_VISUALS_SELF))                                                      \
    X(arg, 21, get_window_stroke, VelkoStrokeRecord*, (VelkoStrokeRecord * out, VELKO_VISUALS_SELF))                 \
    X(arg, 22, get_window_highlight_topmost, uint8_t, (VELKO_VISUALS_SELF))                                          \
    X(arg, 23, get_menu_corner_radius, uint32_t, (VELKO_VISUALS_SELF))                                               \
    X(arg, 24, get_panel_fill, uint32_t, (VELKO_VISUALS_SELF))                                                       \
    X(arg, 25, get_popup_shadow, VelkoShadowRecord*, (VelkoShadowRecord * out, VELKO_VISUALS_SELF))                  \
    X(arg, 26, get_resize_corner_size, VelkoFloatRet, (VELKO_VISUALS_SELF))                                          \
    X(arg, 27, get_text_cursor, VelkoTextCursorRecord*, (VelkoTextCursorRecord * out, VELKO_VISUALS_SELF))           \
    X(arg, 28, get_clip_rect_margin, VelkoFloatRet, (VELKO_VISUALS_SELF))                                            \
    X(arg, 29, get_button_frame, uint8_t, (VELKO_VISUALS_SELF))                                                      \
    X(arg, 30, get_collapsing_header_frame, uint8_t, (VELKO_VISUALS_SELF))                                           \
    X(arg, 31, get_indent_has_left_vline, uint8_t, (VELKO_VISUALS_SELF))                                             \
    X(arg, 32, get_striped, uint8_t, (VELKO_VISUALS_SELF))                                                           \
    X(arg, 33, get_slider_trailing_fill, uint8_t, (VELKO_VISUALS_SELF))                                              \
    X(arg, 34, get_handle_shape, VelkoHandleShapeRecord*, (VelkoHandleShapeRecord * out, VELKO_VISUALS_SELF))        \
    X(arg, 35, get_image_loading_spinners, uint8_t, (VELKO_VISUALS_SELF))                                            \
    X(arg, 36, get_numeric_color_space, uint8_t, (VELKO_VISUALS_SELF))                                               \
    X(arg, 37, get_disabled_alpha, VelkoFloatRet, (VELKO_VISUALS_SELF))                                              \
    X(arg, 38, set_dark_mode, void, (VELKO_VISUALS_SELF, uint8_t on))                                                \
    X(arg, 39, set_text_options, void, (VELKO_VISUALS_SELF, const VelkoTextOptionsRecord* value))                    \
    X(arg, 40, set_override_text_color, void, (VELKO_VISUALS_SELF, const VelkoOptionalColorRecord* value))           \
    X(arg, 41, set_weak_text_alpha, void, (VELKO_VISUALS_SELF, float value))                                         \
    X(arg, 42, set_weak_text_color, void, (VELKO_VISUALS_SELF, const VelkoOptionalColorRecord* value))               \
    X(arg, 43, set_widgets_noninteractive, void, (VELKO_VISUALS_SELF, const VelkoWidgetVisualsRecord* value))        \
    X(arg, 44, set_widgets_inactive, void, (VELKO_VISUALS_SELF, const VelkoWidgetVisualsRecord* value))              \
    X(arg, 45, set_widgets_hovered, void, (VELKO_VISUALS_SELF, const VelkoWidgetVisualsRecord* value))               \
    X(arg, 46, set_widgets_active, void, (VELKO_VISUALS_SELF, const VelkoWidgetVisualsRecord* value))                \
    X(arg, 47, set_widgets_open, void, (VELKO_VISUALS_SELF, const VelkoWidgetVisualsRecord* value))                  \
    X(arg, 48, set_selection, void, (VELKO_VISUALS_SELF, const VelkoSelectionRecord* value))                         \
    X(arg, 49, set_hyperlink_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                  \
    X(arg, 50, set_faint_bg_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                   \
    X(arg, 51, set_extreme_bg_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                 \
    X(arg, 52, set_text_edit_bg_color, void, (VELKO_VISUALS_SELF, const VelkoOptionalColorRecord* value))            \
    X(arg, 53, set_code_bg_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                    \
    X(arg, 54, set_warn_fg_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                    \
    X(arg, 55, set_error_fg_color, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                   \
    X(arg, 56, set_window_corner_radius, void, (VELKO_VISUALS_SELF, VelkoCornerRadiusRecord value))                  \
    X(arg, 57, set_window_shadow, void, (VELKO_VISUALS_SELF, const VelkoShadowRecord* value))                        \
    X(arg, 58, set_window_fill, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                      \
    X(arg, 59, set_window_stroke, void, (VELKO_VISUALS_SELF, const VelkoStrokeRecord* value))                        \
    X(arg, 60, set_window_highlight_topmost, void, (VELKO_VISUALS_SELF, uint8_t on))                                 \
    X(arg, 61, set_menu_corner_radius, void, (VELKO_VISUALS_SELF, VelkoCornerRadiusRecord value))                    \
    X(arg, 62, set_panel_fill, void, (VELKO_VISUALS_SELF, VelkoColor32 value))                                       \
    X(arg, 63, set_popup_shadow, void, (VELKO_VISUALS_SELF, const VelkoShadowRecord* value))                         \
    X(arg, 64, set_resize_corner_size, void, (VELKO_VISUALS_SELF, float value))                                      \
    X(arg, 65, set_text_cursor, void, (VELKO_VISUALS_SELF, const VelkoTextCursorRecord* value))                      \
    X(arg, 66, set_clip_rect_margin, void, (VELKO_VISUALS_SELF, float value))                                        \
    X(arg, 67, set_button_frame, void, (VELKO_VISUALS_SELF, uint8_t on))                                             \
    X(arg, 68, set_collapsing_header_frame, void, (VELKO_VISUALS_SELF, uint8_t on))                                  \
    X(arg, 69, set_indent_has_left_vline, void, (VELKO_VISUALS_SELF, uint8_t on))                                    \
    X(arg, 70, set_striped, void, (VELKO_VISUALS_SELF, uint8_t on))                                                  \
    X(arg, 71, set_slider_trailing_fill, void, (VELKO_VISUALS_SELF, uint8_t on))                                     \
    /* kind, then aspect ratio, as two words */                                                                      \
    X(arg, 72, set_handle_shape, void, (VELKO_VISUALS_SELF, uint32_t kind, float aspect_ratio))                      \
    X(arg, 73, set_image_loading_spinners, void, (VELKO_VISUALS_SELF, uint8_t on))                                   \
    X(arg, 74, set_numeric_color_space, void, (VELKO_VISUALS_SELF, uint8_t value))                                   \
    X(arg, 75, set_disabled_alpha, void, (VELKO_VISUALS_SELF, float value))

#define VELKO_VISUALS_SLOT_COUNT 76
VELKO_UI_DEFINE_TABLE(VelkoVisualsSlots, VELKO_VISUALS_SLOTS, VELKO_VISUALS_SLOT_COUNT)

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_STYLE_H */
