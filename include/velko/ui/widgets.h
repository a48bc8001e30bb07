/* Velko Manager UI interface: widget records. Include velko/velko_ui.h.
 *
 * Any standard widget can be described in a VelkoWidgetRecord and handed to
 * the region's generic add slots (add, add_sized, put, put_scoped,
 * add_enabled, add_visible: 85 to 91). The record is read during the call:
 * texts in it are consumed (owned strings and boxes released through their
 * tables); numbers, flags, colours and strings it points to are read before
 * the widget is shown and written back after it, during the call; borrowed
 * image bytes must stay valid for the rest of the program (the image loaders
 * keep them by name). Offsets in the comments are from the start of the
 * widget record. */
#ifndef VELKO_UI_WIDGETS_H
#define VELKO_UI_WIDGETS_H

#include <math.h>

#include "velko/ui/region.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum VelkoWidgetKind {
    VELKO_WIDGET_BUTTON = 0,
    VELKO_WIDGET_CHECKBOX = 1,
    VELKO_WIDGET_COLOR_BUTTON = 2,
    VELKO_WIDGET_DRAG_VALUE = 3,
    VELKO_WIDGET_IMAGE = 4,
    VELKO_WIDGET_LABEL = 5,
    VELKO_WIDGET_LINK = 6,
    VELKO_WIDGET_PROGRESS_BAR = 7,
    VELKO_WIDGET_RADIO = 8,
    VELKO_WIDGET_SEPARATOR = 9,
    VELKO_WIDGET_SHORTCUT_PICKER = 10,
    VELKO_WIDGET_SLIDER = 11,
    VELKO_WIDGET_SPINNER = 12,
    VELKO_WIDGET_TEXT_EDIT = 13
} VelkoWidgetKind;

/* ---- small optional values of the widget records ---- */

typedef struct VelkoOptStroke {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoStrokeRecord value;
} VelkoOptStroke;
VELKO_LAYOUT(VelkoOptStroke, 12);
VELKO_OFFSET(VelkoOptStroke, value, 4);

/* The radii follow the tag byte directly. */
typedef struct VelkoOptCornerRadius {
    uint8_t tag;
    VelkoCornerRadiusRecord value;
} VelkoOptCornerRadius;
VELKO_LAYOUT(VelkoOptCornerRadius, 5);
VELKO_OFFSET(VelkoOptCornerRadius, value, 1);

typedef struct VelkoOptByte {
    uint8_t tag;
    uint8_t value;
} VelkoOptByte;
VELKO_LAYOUT(VelkoOptByte, 2);
VELKO_OFFSET(VelkoOptByte, value, 1);

/* A byte value in a 4-byte optional: tag, three bytes, the byte. */
typedef struct VelkoOptByteWord {
    uint8_t tag;
    uint8_t _pad[3];
    uint8_t value;
    uint8_t _pad1[3];
} VelkoOptByteWord;
VELKO_LAYOUT(VelkoOptByteWord, 8);
VELKO_OFFSET(VelkoOptByteWord, value, 4);

typedef struct VelkoOptCowString {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoCowString value;
} VelkoOptCowString;
VELKO_LAYOUT(VelkoOptCowString, 24);
VELKO_OFFSET(VelkoOptCowString, value, 4);

typedef struct VelkoOptWidgetText {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoWidgetTextRecord value;
} VelkoOptWidgetText;
VELKO_LAYOUT(VelkoOptWidgetText, 28);
VELKO_OFFSET(VelkoOptWidgetText, value, 4);

/* ---- numbers of the plug-in's ---- */

typedef enum VelkoNumericKind {
    VELKO_NUMERIC_F32 = 0,
    VELKO_NUMERIC_F64 = 1,
    VELKO_NUMERIC_U8 = 2,
    VELKO_NUMERIC_U16 = 3,
    VELKO_NUMERIC_U32 = 4,
    VELKO_NUMERIC_U64 = 5,
    VELKO_NUMERIC_USIZE = 6, /* 32 bits */
    VELKO_NUMERIC_I8 = 7,
    VELKO_NUMERIC_I16 = 8,
    VELKO_NUMERIC_I32 = 9,
    VELKO_NUMERIC_I64 = 10,
    VELKO_NUMERIC_ISIZE = 11 /* 32 bits */
} VelkoNumericKind;

/* A number of the plug-in's, read and written in place during the call.
 * Writing saturates: integers clamp to their type's range, NaN stores 0 in
 * an integer; a 32-bit float is rounded. The number is written only when
 * the widget changed it (so a 64-bit integer beyond 2^53 is never touched
 * by being shown). A kind above 11 shows nothing and writes nothing. */
typedef struct VelkoNumericRef {
    uint32_t kind; /* VelkoNumericKind */
    void* value;
} VelkoNumericRef;
VELKO_LAYOUT(VelkoNumericRef, 8);
VELKO_OFFSET(VelkoNumericRef, value, 4);

typedef enum VelkoNumberBase { VELKO_BINARY = 0, VELKO_OCTAL = 1, VELKO_HEXADECIMAL = 2 } VelkoNumberBase;

/* Whole numbers shown and typed in another base, padded with zeros to
 * min_digits (at most 64); negative numbers as their two's complement in the
 * number's own width when asked. */
typedef struct VelkoOptNumberFormat {
    uint8_t tag;
    uint8_t _pad[3];
    uint32_t base; /* VelkoNumberBase */
    uint32_t min_digits;
    uint8_t twos_complement;
    uint8_t upper_case; /* hexadecimal digits A-F */
    uint8_t _pad1[2];
} VelkoOptNumberFormat;
VELKO_LAYOUT(VelkoOptNumberFormat, 16);
VELKO_OFFSET(VelkoOptNumberFormat, base, 4);
VELKO_OFFSET(VelkoOptNumberFormat, min_digits, 8);
VELKO_OFFSET(VelkoOptNumberFormat, twos_complement, 12);
VELKO_OFFSET(VelkoOptNumberFormat, upper_case, 13);

/* ---- the payloads ---- */

/* Kind 0. A stroke turns the frame on; a present frame flag wins over it. */
typedef struct VelkoButtonRecord {
    VelkoWidgetTextRecord text;
    VelkoOptStroke stroke;
    VelkoOptColor32 fill;
    VelkoOptCornerRadius corner_radius;
    VelkoOptByte frame;
    uint8_t _pad0;
    uint8_t selected;
    uint8_t small; /* the small form, for use inside text */
    uint8_t _pad1[2];
} VelkoButtonRecord;
VELKO_LAYOUT(VelkoButtonRecord, 56);
VELKO_OFFSET(VelkoButtonRecord, stroke, 24);
VELKO_OFFSET(VelkoButtonRecord, fill, 36);
VELKO_OFFSET(VelkoButtonRecord, corner_radius, 44);
VELKO_OFFSET(VelkoButtonRecord, frame, 49);
VELKO_OFFSET(VelkoButtonRecord, selected, 52);
VELKO_OFFSET(VelkoButtonRecord, small, 53);

/* Kind 1. A copy of `checked` is shown; nothing is written back (the
 * response says whether it was clicked). Text kind 2: a box without text. */
typedef struct VelkoCheckboxRecord {
    VelkoWidgetTextRecord text;
    uint8_t checked;
    uint8_t indeterminate;
    uint8_t _pad[2];
} VelkoCheckboxRecord;
VELKO_LAYOUT(VelkoCheckboxRecord, 28);
VELKO_OFFSET(VelkoCheckboxRecord, checked, 24);
VELKO_OFFSET(VelkoCheckboxRecord, indeterminate, 25);

/* Kind 2: a colour (premultiplied, as everywhere) edited in place; alpha
 * blends or adds. */
typedef struct VelkoColorButtonRecord {
    VelkoColor32* color;
} VelkoColorButtonRecord;
VELKO_LAYOUT(VelkoColorButtonRecord, 4);

/* Kind 3, 112 bytes. The two flags: keep an existing value clamped to the
 * range (not only edited ones), and change the value while its text is
 * being typed (not only when done). */
typedef struct VelkoDragValueRecord {
    VelkoOptCowString prefix;
    VelkoOptCowString suffix;
    VelkoOptNumberFormat format;
    VelkoNumericRef value;
    double min, max;
    VelkoOptU32 max_decimals;
    double speed; /* value change per point dragged */
    uint32_t min_decimals;
    uint8_t clamp_existing_to_range;
    uint8_t update_while_editing;
    uint8_t _pad[2];
} VelkoDragValueRecord;
VELKO_LAYOUT(VelkoDragValueRecord, 112);
VELKO_ALIGNMENT(VelkoDragValueRecord, 8);
VELKO_OFFSET(VelkoDragValueRecord, suffix, 24);
VELKO_OFFSET(VelkoDragValueRecord, format, 48);
VELKO_OFFSET(VelkoDragValueRecord, value, 64);
VELKO_OFFSET(VelkoDragValueRecord, min, 72);
VELKO_OFFSET(VelkoDragValueRecord, max, 80);
VELKO_OFFSET(VelkoDragValueRecord, max_decimals, 88);
VELKO_OFFSET(VelkoDragValueRecord, speed, 96);
VELKO_OFFSET(VelkoDragValueRecord, min_decimals, 104);
VELKO_OFFSET(VelkoDragValueRecord, clamp_existing_to_range, 108);
VELKO_OFFSET(VelkoDragValueRecord, update_while_editing, 109);

typedef enum VelkoImageFitKind {
    VELKO_IMAGE_FIT_ORIGINAL = 0, /* the image's own size times fit_x */
    VELKO_IMAGE_FIT_FRACTION = 1, /* fit_x, fit_y of the space available */
    VELKO_IMAGE_FIT_EXACT = 2     /* fit_x by fit_y points */
} VelkoImageFitKind;

/* Kind 4 (widget record offsets: source at 8). */
typedef struct VelkoImageRecord {
    VelkoImageSourceRecord source; /* consumed */
    VelkoRect uv;                  /* the part of the texture shown; 0,0 to 1,1 for all of it */
    uint8_t rotation_tag;
    uint8_t _pad0[3];
    float rotation_angle;     /* radians */
    VelkoVec2 rotation_pivot; /* fraction of the image's size */
    VelkoColor32 bg_fill;
    VelkoColor32 tint;
    VelkoCornerRadiusRecord corner_radius;
    VelkoOptCowString alt_text; /* shown when the image cannot be loaded */
    uint32_t fit;               /* VelkoImageFitKind; others count as original */
    float fit_x, fit_y;
    VelkoVec2 max_size;
    uint8_t keep_aspect_ratio;
    uint8_t _pad1[3];
    VelkoTextureOptions texture_options;
    VelkoOptByte show_loading_spinner; /* absent: the style's */
    uint8_t sense;                     /* VELKO_SENSE_* bits */
    uint8_t _pad2[5];
} VelkoImageRecord;
VELKO_LAYOUT(VelkoImageRecord, 168);
VELKO_ALIGNMENT(VelkoImageRecord, 8);
VELKO_OFFSET(VelkoImageRecord, uv, 48);
VELKO_OFFSET(VelkoImageRecord, rotation_tag, 64);
VELKO_OFFSET(VelkoImageRecord, rotation_angle, 68);
VELKO_OFFSET(VelkoImageRecord, rotation_pivot, 72);
VELKO_OFFSET(VelkoImageRecord, bg_fill, 80);
VELKO_OFFSET(VelkoImageRecord, tint, 84);
VELKO_OFFSET(VelkoImageRecord, corner_radius, 88);
VELKO_OFFSET(VelkoImageRecord, alt_text, 92);
VELKO_OFFSET(VelkoImageRecord, fit, 116);
VELKO_OFFSET(VelkoImageRecord, fit_x, 120);
VELKO_OFFSET(VelkoImageRecord, fit_y, 124);
VELKO_OFFSET(VelkoImageRecord, max_size, 128);
VELKO_OFFSET(VelkoImageRecord, keep_aspect_ratio, 136);
VELKO_OFFSET(VelkoImageRecord, texture_options, 140);
VELKO_OFFSET(VelkoImageRecord, show_loading_spinner, 160);
VELKO_OFFSET(VelkoImageRecord, sense, 162);

/* Kind 5. Absent options follow the style and layout. */
typedef struct VelkoLabelRecord {
    VelkoWidgetTextRecord text;
    VelkoOptByteWord wrap_mode; /* VelkoTextWrapMode */
    VelkoOptByteWord halign;    /* VelkoAlign */
    VelkoOptByte sense;         /* VELKO_SENSE_* bits */
    VelkoOptByte selectable;
    uint8_t show_tooltip_when_elided;
    uint8_t _pad[3];
} VelkoLabelRecord;
VELKO_LAYOUT(VelkoLabelRecord, 48);
VELKO_OFFSET(VelkoLabelRecord, wrap_mode, 24);
VELKO_OFFSET(VelkoLabelRecord, halign, 32);
VELKO_OFFSET(VelkoLabelRecord, sense, 40);
VELKO_OFFSET(VelkoLabelRecord, selectable, 42);
VELKO_OFFSET(VelkoLabelRecord, show_tooltip_when_elided, 44);

/* Kinds 6 (link) and 8 (radio, selected per the flag). */
typedef struct VelkoTextWidgetRecord {
    VelkoWidgetTextRecord text;
    uint8_t selected; /* radio only */
    uint8_t _pad[3];
} VelkoTextWidgetRecord;
VELKO_LAYOUT(VelkoTextWidgetRecord, 28);
VELKO_OFFSET(VelkoTextWidgetRecord, selected, 24);

#define VELKO_PROGRESS_PERCENTAGE 1u

/* Kind 7. Text present: form 1 shows the rounded percentage, any other form
 * the text record. Bytes 48 to 63 of the payload are reserved (not read). */
typedef struct VelkoProgressBarRecord {
    uint8_t text_tag;
    uint8_t _pad0[3];
    uint32_t text_form;
    VelkoWidgetTextRecord text;
    VelkoOptF32 desired_width;
    VelkoOptF32 desired_height;
    uint8_t _reserved[16];
    float progress; /* 0 to 1 */
    uint8_t animate;
    uint8_t _pad1[3];
} VelkoProgressBarRecord;
VELKO_LAYOUT(VelkoProgressBarRecord, 72);
VELKO_OFFSET(VelkoProgressBarRecord, text_form, 4);
VELKO_OFFSET(VelkoProgressBarRecord, text, 8);
VELKO_OFFSET(VelkoProgressBarRecord, desired_width, 32);
VELKO_OFFSET(VelkoProgressBarRecord, desired_height, 40);
VELKO_OFFSET(VelkoProgressBarRecord, progress, 64);
VELKO_OFFSET(VelkoProgressBarRecord, animate, 68);

/* Kind 9. A positive extension lengthens the line by that many points at
 * both ends, a negative one shortens it. Orientation 1: a horizontal line,
 * 0: a vertical one; absent: across the layout. */
typedef struct VelkoSeparatorRecord {
    VelkoOptF32 spacing;
    float extension;
    VelkoOptByte orientation;
    uint8_t _pad[2];
} VelkoSeparatorRecord;
VELKO_LAYOUT(VelkoSeparatorRecord, 16);
VELKO_OFFSET(VelkoSeparatorRecord, extension, 8);
VELKO_OFFSET(VelkoSeparatorRecord, orientation, 12);

/* A key with modifiers (key codes 0 to 107, the input interface's list). */
typedef struct VelkoShortcutRecord {
    uint32_t key;
    uint8_t alt, ctrl, shift;
    uint8_t _pad;
} VelkoShortcutRecord;
VELKO_LAYOUT(VelkoShortcutRecord, 8);
VELKO_OFFSET(VelkoShortcutRecord, alt, 4);
VELKO_OFFSET(VelkoShortcutRecord, ctrl, 5);
VELKO_OFFSET(VelkoShortcutRecord, shift, 6);

/* Kind 10: a button showing the shortcut ("Keybind not set" while `unset`);
 * clicked, it waits for the next key press and writes it into the record
 * (the response is then changed). The waiting state is kept under `id`
 * between frames; pickers with the same id share it. A key code above 107
 * reads as no shortcut. */
typedef struct VelkoShortcutPickerRecord {
    VelkoShortcutRecord* shortcut;
    uint32_t _pad0;
    uint64_t id;
    VelkoOptCornerRadius corner_radius;
    uint8_t unset;
    uint8_t _pad1[2];
} VelkoShortcutPickerRecord;
VELKO_LAYOUT(VelkoShortcutPickerRecord, 24);
VELKO_ALIGNMENT(VelkoShortcutPickerRecord, 8);
VELKO_OFFSET(VelkoShortcutPickerRecord, id, 8);
VELKO_OFFSET(VelkoShortcutPickerRecord, corner_radius, 16);
VELKO_OFFSET(VelkoShortcutPickerRecord, unset, 21);

typedef enum VelkoSliderClamping {
    VELKO_CLAMP_NEVER = 0,
    VELKO_CLAMP_EDITS = 1,
    VELKO_CLAMP_ALWAYS = 2
} VelkoSliderClamping;

typedef enum VelkoHandleShapeKind { VELKO_HANDLE_RECT = 0, VELKO_HANDLE_CIRCLE = 1 } VelkoHandleShapeKind;

typedef struct VelkoOptHandleShape {
    uint8_t tag;
    uint8_t _pad[3];
    uint32_t kind;      /* VelkoHandleShapeKind; others count as a circle */
    float aspect_ratio; /* width over height of a rectangle */
} VelkoOptHandleShape;
VELKO_LAYOUT(VelkoOptHandleShape, 12);
VELKO_OFFSET(VelkoOptHandleShape, kind, 4);
VELKO_OFFSET(VelkoOptHandleShape, aspect_ratio, 8);

/* Kind 11, 216 bytes. The setting bytes at 200 to 212 of the payload:
 * clamping (VelkoSliderClamping), orientation (0 horizontal, 1 vertical),
 * smart aim (a drag lands on the simplest value under the pointer), the
 * value shown beside the rail, and the value changed while its text is
 * being typed. Only the named byte of each is read. */
typedef struct VelkoSliderRecord {
    VelkoOptWidgetText text;
    VelkoOptCowString prefix;
    VelkoOptCowString suffix;
    VelkoOptNumberFormat format;
    uint8_t _pad0[4];
    double smallest_positive; /* logarithmic scale: where it turns to 0 */
    double largest_finite;    /* logarithmic scale: stands for an infinite end */
    uint8_t logarithmic;
    uint8_t _pad1[7];
    double min, max; /* min above max: an inverted slider */
    VelkoOptF64 drag_speed;
    VelkoOptU32 max_decimals;
    VelkoOptF64 step; /* 0 counts as no step */
    VelkoNumericRef value;
    VelkoOptHandleShape handle_shape;
    uint32_t min_decimals;
    uint8_t clamping;
    uint8_t _pad2[3];
    uint8_t vertical;
    uint8_t _pad3[3];
    VelkoOptByte trailing_fill;
    uint8_t smart_aim;
    uint8_t show_value;
    uint8_t update_while_editing;
    uint8_t _pad4[3];
} VelkoSliderRecord;
VELKO_LAYOUT(VelkoSliderRecord, 216);
VELKO_ALIGNMENT(VelkoSliderRecord, 8);
VELKO_OFFSET(VelkoSliderRecord, prefix, 28);
VELKO_OFFSET(VelkoSliderRecord, suffix, 52);
VELKO_OFFSET(VelkoSliderRecord, format, 76);
VELKO_OFFSET(VelkoSliderRecord, smallest_positive, 96);
VELKO_OFFSET(VelkoSliderRecord, largest_finite, 104);
VELKO_OFFSET(VelkoSliderRecord, logarithmic, 112);
VELKO_OFFSET(VelkoSliderRecord, min, 120);
VELKO_OFFSET(VelkoSliderRecord, max, 128);
VELKO_OFFSET(VelkoSliderRecord, drag_speed, 136);
VELKO_OFFSET(VelkoSliderRecord, max_decimals, 152);
VELKO_OFFSET(VelkoSliderRecord, step, 160);
VELKO_OFFSET(VelkoSliderRecord, value, 176);
VELKO_OFFSET(VelkoSliderRecord, handle_shape, 184);
VELKO_OFFSET(VelkoSliderRecord, min_decimals, 196);
VELKO_OFFSET(VelkoSliderRecord, clamping, 200);
VELKO_OFFSET(VelkoSliderRecord, vertical, 204);
VELKO_OFFSET(VelkoSliderRecord, trailing_fill, 208);
VELKO_OFFSET(VelkoSliderRecord, smart_aim, 210);
VELKO_OFFSET(VelkoSliderRecord, show_value, 211);
VELKO_OFFSET(VelkoSliderRecord, update_while_editing, 212);

/* Kind 12. Absent size and colour: the style's. */
typedef struct VelkoSpinnerRecord {
    VelkoOptF32 size;
    VelkoOptColor32 color;
} VelkoSpinnerRecord;
VELKO_LAYOUT(VelkoSpinnerRecord, 16);
VELKO_OFFSET(VelkoSpinnerRecord, color, 8);

typedef enum VelkoFontChoiceKind {
    VELKO_FONT_CHOICE_DEFAULT = 0,
    VELKO_FONT_CHOICE_FONT = 1,      /* family and size */
    VELKO_FONT_CHOICE_TEXT_STYLE = 2 /* a VelkoTextStyle */
} VelkoFontChoiceKind;

typedef struct VelkoFontChoice {
    uint32_t kind;       /* VelkoFontChoiceKind; others count as the default */
    uint32_t family;     /* FONT: VelkoFontFamilyKind; TEXT_STYLE: the style id */
    const uint8_t* name; /* a named family's name, looked up by its text */
    uint32_t name_len;
    float size; /* FONT: points */
} VelkoFontChoice;
VELKO_LAYOUT(VelkoFontChoice, 20);
VELKO_OFFSET(VelkoFontChoice, family, 4);
VELKO_OFFSET(VelkoFontChoice, name, 8);
VELKO_OFFSET(VelkoFontChoice, name_len, 12);
VELKO_OFFSET(VelkoFontChoice, size, 16);

#define VELKO_NO_CHAR_LIMIT 0xFFFFFFFFu

/* Kind 13, 208 bytes, aligned to 8 (it holds a 64-bit id): a text field over
 * the plug-in's string, edited in place. The three texts are the hint shown
 * while the field is empty, then fixed texts before and after the text inside
 * the field. Every field that is not optional replaces the library's default
 * (one row, four for several lines; margin 4, 4, 2, 2; no limit; interactive;
 * cursor at the end; clipped when on one line), so start from
 * velko_text_edit_record(). A field of several lines never clips. */
typedef struct VelkoTextEditRecord {
    VelkoFontChoice font;
    VelkoWidgetTextRecord hint;
    VelkoWidgetTextRecord prefix;
    VelkoWidgetTextRecord suffix;
    VelkoOptFrameRecord frame; /* replaces the field's look */
    VelkoOptU64 id;            /* absent: the region's next automatic id */
    VelkoString* text;
    VelkoOptColor32 text_color;
    VelkoOptF32 desired_width;
    uint32_t desired_rows;
    VelkoVec2 min_size;
    uint8_t halign; /* VelkoAlign */
    uint8_t _pad0[3];
    uint8_t valign;
    uint8_t _pad1[3];
    uint32_t char_limit; /* characters; VELKO_NO_CHAR_LIMIT: none */
    VelkoOptColor32 background_color;
    VelkoMarginRecord margin;
    uint8_t password; /* shown as dots, never copied */
    uint8_t multiline;
    uint8_t interactive;
    uint8_t cursor_at_end; /* where the cursor goes when focus comes by keyboard */
    uint8_t clip_text;
    uint8_t _pad2[3];
} VelkoTextEditRecord;
VELKO_LAYOUT(VelkoTextEditRecord, 208);
VELKO_ALIGNMENT(VelkoTextEditRecord, 8);
VELKO_OFFSET(VelkoTextEditRecord, hint, 20);
VELKO_OFFSET(VelkoTextEditRecord, prefix, 44);
VELKO_OFFSET(VelkoTextEditRecord, suffix, 68);
VELKO_OFFSET(VelkoTextEditRecord, frame, 92);
VELKO_OFFSET(VelkoTextEditRecord, id, 128);
VELKO_OFFSET(VelkoTextEditRecord, text, 144);
VELKO_OFFSET(VelkoTextEditRecord, text_color, 148);
VELKO_OFFSET(VelkoTextEditRecord, desired_width, 156);
VELKO_OFFSET(VelkoTextEditRecord, desired_rows, 164);
VELKO_OFFSET(VelkoTextEditRecord, min_size, 168);
VELKO_OFFSET(VelkoTextEditRecord, halign, 176);
VELKO_OFFSET(VelkoTextEditRecord, valign, 180);
VELKO_OFFSET(VelkoTextEditRecord, char_limit, 184);
VELKO_OFFSET(VelkoTextEditRecord, background_color, 188);
VELKO_OFFSET(VelkoTextEditRecord, margin, 196);
VELKO_OFFSET(VelkoTextEditRecord, password, 200);
VELKO_OFFSET(VelkoTextEditRecord, multiline, 201);
VELKO_OFFSET(VelkoTextEditRecord, interactive, 202);
VELKO_OFFSET(VelkoTextEditRecord, cursor_at_end, 203);
VELKO_OFFSET(VelkoTextEditRecord, clip_text, 204);

/* Any widget: its kind, then its payload at offset 8. 224 bytes, aligned to
 * 8. A kind above 13 adds nothing (an empty response, one log line). */
typedef struct VelkoWidgetRecord {
    uint32_t kind; /* VelkoWidgetKind */
    uint32_t _pad;
    union {
        VelkoButtonRecord button;
        VelkoCheckboxRecord checkbox;
        VelkoColorButtonRecord color_button;
        VelkoDragValueRecord drag_value;
        VelkoImageRecord image;
        VelkoLabelRecord label;
        VelkoTextWidgetRecord link;
        VelkoProgressBarRecord progress_bar;
        VelkoTextWidgetRecord radio;
        VelkoSeparatorRecord separator;
        VelkoShortcutPickerRecord shortcut_picker;
        VelkoSliderRecord slider;
        VelkoSpinnerRecord spinner;
        VelkoTextEditRecord text_edit;
    } as;
} VelkoWidgetRecord;
VELKO_LAYOUT(VelkoWidgetRecord, 224);
VELKO_ALIGNMENT(VelkoWidgetRecord, 8);
VELKO_OFFSET(VelkoWidgetRecord, as, 8);

/* ---- helpers for plug-ins: records with every option absent ---- */

static inline void velko_widget_zero(void* p, uint32_t n) {
    uint8_t* b = (uint8_t*)p;
    uint32_t i;
    for (i = 0; i < n; ++i) b[i] = 0;
}

/* A text field over `text` with the library's defaults for one line or several. */
static inline VelkoTextEditRecord velko_text_edit_record(VelkoString* text, uint8_t multiline) {
    VelkoTextEditRecord r;
    velko_widget_zero(&r, sizeof r);
    r.hint.kind = r.prefix.kind = r.suffix.kind = VELKO_TEXT_NONE;
    r.frame.tag = VELKO_ABSENT;
    r.id.tag = VELKO_ABSENT;
    r.text = text;
    r.text_color.tag = VELKO_ABSENT;
    r.desired_width.tag = VELKO_ABSENT;
    r.desired_rows = multiline ? 4 : 1;
    r.char_limit = VELKO_NO_CHAR_LIMIT;
    r.background_color.tag = VELKO_ABSENT;
    r.margin.left = r.margin.right = 4;
    r.margin.top = r.margin.bottom = 2;
    r.multiline = multiline;
    r.interactive = 1;
    r.cursor_at_end = 1;
    r.clip_text = 1;
    return r;
}

/* A drag value over a number, range unbounded, speed 1. */
static inline VelkoDragValueRecord velko_drag_value_record(uint32_t kind, void* value) {
    VelkoDragValueRecord r;
    velko_widget_zero(&r, sizeof r);
    r.prefix.tag = r.suffix.tag = r.format.tag = r.max_decimals.tag = VELKO_ABSENT;
    r.value.kind = kind;
    r.value.value = value;
    r.min = -INFINITY;
    r.max = INFINITY;
    r.speed = 1.0;
    r.clamp_existing_to_range = 1;
    r.update_while_editing = 1;
    return r;
}

/* A slider over a number in [min, max], with the library's defaults. */
static inline VelkoSliderRecord velko_slider_record(uint32_t kind, void* value, double min, double max) {
    VelkoSliderRecord r;
    velko_widget_zero(&r, sizeof r);
    r.text.tag = r.prefix.tag = r.suffix.tag = r.format.tag = VELKO_ABSENT;
    r.drag_speed.tag = r.max_decimals.tag = r.step.tag = r.handle_shape.tag = r.trailing_fill.tag = VELKO_ABSENT;
    r.smallest_positive = 1e-6;
    r.largest_finite = INFINITY;
    r.min = min;
    r.max = max;
    r.value.kind = kind;
    r.value.value = value;
    r.clamping = VELKO_CLAMP_ALWAYS;
    r.smart_aim = 1;
    r.show_value = 1;
    r.update_while_editing = 1;
    return r;
}

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_WIDGETS_H */
