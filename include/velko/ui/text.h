/* Velko Manager UI interface: text records. Include velko/velko_ui.h.
 *
 * Labels, buttons, tooltips, headers and menu entries take their text in a
 * VelkoWidgetTextRecord (plain or rich) or a VelkoRichTextRecord. The host
 * consumes the record during the call: it copies the text, then releases an
 * owned string, or a box, through its own table, exactly once. Borrowed
 * texts are only read, never kept. Texts are UTF-8; invalid bytes are shown
 * as U+FFFD. */
#ifndef VELKO_UI_TEXT_H
#define VELKO_UI_TEXT_H

#include "velko/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum VelkoCowKind { VELKO_COW_BORROWED = 0, VELKO_COW_OWNED = 1 } VelkoCowKind;

/* A borrowed text (address and length, copied by the host) or an owned
 * stable string (released by the host after copying). */
typedef struct VelkoCowString {
    uint32_t kind; /* VelkoCowKind */
    union {
        struct {
            const uint8_t* ptr;
            uint32_t len;
        } borrowed;
        VelkoString owned;
    } as;
} VelkoCowString;
VELKO_LAYOUT(VelkoCowString, 20);
VELKO_OFFSET(VelkoCowString, as, 4);

typedef enum VelkoFontFamilyKind {
    VELKO_FONT_PROPORTIONAL = 0,
    VELKO_FONT_MONOSPACE = 1,
    VELKO_FONT_NAMED = 2
} VelkoFontFamilyKind;

/* Optional font family; a named family's name is borrowed (copied by the
 * host) and looked up by its text. */
typedef struct VelkoOptFontFamily {
    uint8_t tag;
    uint8_t _pad[3];
    uint32_t family; /* VelkoFontFamilyKind */
    const uint8_t* name;
    uint32_t name_len;
} VelkoOptFontFamily;
VELKO_LAYOUT(VelkoOptFontFamily, 16);
VELKO_OFFSET(VelkoOptFontFamily, family, 4);
VELKO_OFFSET(VelkoOptFontFamily, name, 8);
VELKO_OFFSET(VelkoOptFontFamily, name_len, 12);

typedef struct VelkoOptTextStyle {
    uint8_t tag;
    uint8_t _pad[3];
    uint32_t id; /* VelkoTextStyle; an id above 4 counts as absent */
} VelkoOptTextStyle;
VELKO_LAYOUT(VelkoOptTextStyle, 8);
VELKO_OFFSET(VelkoOptTextStyle, id, 4);

/* Text with styling. Applied in this order, each only when present: family,
 * size, text style, colour; then background and letter spacing (always);
 * then the flags (code also selects the monospace style). */
typedef struct VelkoRichTextRecord {
    VelkoOptFontFamily family;
    VelkoCowString text;
    VelkoOptF32 size;        /* points */
    VelkoOptF32 line_height; /* points */
    VelkoOptTextStyle text_style;
    VelkoOptColor32 color;
    VelkoColor32 background;
    float extra_letter_spacing;
    uint8_t code;
    uint8_t strong;
    uint8_t weak;
    uint8_t strikethrough;
    uint8_t underline;
    uint8_t italics;
    uint8_t raised;
    uint8_t _pad;
} VelkoRichTextRecord;
VELKO_LAYOUT(VelkoRichTextRecord, 84);
VELKO_OFFSET(VelkoRichTextRecord, text, 16);
VELKO_OFFSET(VelkoRichTextRecord, size, 36);
VELKO_OFFSET(VelkoRichTextRecord, line_height, 44);
VELKO_OFFSET(VelkoRichTextRecord, text_style, 52);
VELKO_OFFSET(VelkoRichTextRecord, color, 60);
VELKO_OFFSET(VelkoRichTextRecord, background, 68);
VELKO_OFFSET(VelkoRichTextRecord, extra_letter_spacing, 72);
VELKO_OFFSET(VelkoRichTextRecord, code, 76);
VELKO_OFFSET(VelkoRichTextRecord, strong, 77);
VELKO_OFFSET(VelkoRichTextRecord, weak, 78);
VELKO_OFFSET(VelkoRichTextRecord, strikethrough, 79);
VELKO_OFFSET(VelkoRichTextRecord, underline, 80);
VELKO_OFFSET(VelkoRichTextRecord, italics, 81);
VELKO_OFFSET(VelkoRichTextRecord, raised, 82);
VELKO_OFFSET(VelkoRichTextRecord, _pad, 83);

/* Kind 2 (no text) is accepted wherever a widget text record is and means an
 * empty text with nothing to release; other kinds are treated the same way,
 * with a log line. */
typedef enum VelkoWidgetTextKind { VELKO_TEXT_PLAIN = 0, VELKO_TEXT_RICH = 1, VELKO_TEXT_NONE = 2 } VelkoWidgetTextKind;

/* Plain text, or a box holding a VelkoRichTextRecord. The host copies the
 * rich record out of the box, frees the box through its table without
 * releasing the contents, and releases the record's owned text itself. */
typedef struct VelkoWidgetTextRecord {
    uint32_t kind; /* VelkoWidgetTextKind */
    union {
        VelkoCowString plain;
        VelkoBox rich;
    } as;
} VelkoWidgetTextRecord;
VELKO_LAYOUT(VelkoWidgetTextRecord, 24);
VELKO_OFFSET(VelkoWidgetTextRecord, as, 4);

/* ---- helpers for plug-ins ---- */

/* A borrowed UTF-8 text of `len` bytes. */
static inline VelkoCowString velko_cow_borrowed(const char* text, uint32_t len) {
    VelkoCowString s;
    s.kind = VELKO_COW_BORROWED;
    s.as.borrowed.ptr = (const uint8_t*)text;
    s.as.borrowed.len = len;
    return s;
}

static inline VelkoWidgetTextRecord velko_text_borrowed(const char* text, uint32_t len) {
    VelkoWidgetTextRecord t;
    t.kind = VELKO_TEXT_PLAIN;
    t.as.plain = velko_cow_borrowed(text, len);
    return t;
}

/* A rich text record with nothing but the text: every option absent. */
static inline VelkoRichTextRecord velko_rich_text(VelkoCowString text) {
    VelkoRichTextRecord r;
    uint32_t i;
    uint8_t* bytes = (uint8_t*)&r;
    for (i = 0; i < sizeof r; ++i) bytes[i] = 0;
    r.family.tag = VELKO_ABSENT;
    r.text = text;
    r.size.tag = VELKO_ABSENT;
    r.line_height.tag = VELKO_ABSENT;
    r.text_style.tag = VELKO_ABSENT;
    r.color.tag = VELKO_ABSENT;
    return r;
}

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_TEXT_H */
