/* Velko Manager UI interface: the conventions and the records every UI table
 * shares. Include velko/velko_ui.h rather than this file.
 *
 * Tables. Each table is declared once, as a list VELKO_<NAME>_SLOTS(X, arg)
 * that applies X(arg, index, name, result type, (parameters)) to every slot
 * in slot order; VELKO_UI_DEFINE_TABLE turns a list into the table's struct
 * of function pointers with an offset assert per slot.
 *
 * Calling form of every slot: a plain C function (VELKO_CALL), arguments on
 * the stack, removed by the caller. A result that is not a machine word, a
 * float or a {table, pointer} pair comes back through a hidden result pointer
 * passed first (named `out` in the lists); the slot writes exactly
 * sizeof(*out) bytes and returns that pointer. Then comes the view as two
 * words: the table (never read), then the object. Then the slot's own
 * arguments.
 *
 * Results:
 *   flag or 32-bit value        EAX (a flag is 0 or 1, valid in AL)
 *   {table, pointer} pair       EAX = table, EDX = pointer (VelkoResponsePair,
 *                               VelkoViewPair, VelkoPainterPair)
 *   64-bit counter              EAX = low word, EDX = high word (uint64_t)
 *   32-bit float                XMM0 (VelkoFloatRet: read it with velko_f32)
 *   64-bit float                XMM0 (VelkoDoubleRet: read it with velko_f64)
 *   vec2, identifier, rectangle
 *   and every other record      through the hidden result pointer
 * A plain `float` or `double` result would come back in the x87 register
 * with GCC and MSVC, which is why the float results have vector types:
 * plug-ins are built with SSE2 enabled (-msse2 with GCC). No record is ever
 * returned by value.
 *
 * Arguments: a flag, sense or other byte value travels in a 32-bit stack
 * word of which only the low byte is read; a float is one word; a text is
 * two words, the address of UTF-8 bytes and their length (the host copies
 * them during the call and never keeps the address); a 64-bit value is two
 * words, low first. Records are passed by pointer.
 *
 * Ownership: text and setting records handed to the host are consumed by the
 * call (owned strings and boxes in them are released through their own
 * tables, exactly once; borrowed ones are only read). Boxed responses and
 * owned painters handed to the plug-in are the plug-in's: it releases each
 * exactly once through its table's drop slot. Views (region, style, input)
 * are borrowed and valid only until the callback that received them returns.
 *
 * Threads: every slot runs on the host's render thread, inside the plug-in
 * callback that received the view (manager_ui, overlay_ui or a container's
 * callback). Never call them from on_save or from threads of the plug-in.
 *
 * Outside input: kinds, enumerations, indices and sizes out of range get a
 * documented default and one log line; invalid UTF-8 is replaced. */
#ifndef VELKO_UI_BASE_H
#define VELKO_UI_BASE_H

#include <emmintrin.h>

#include "velko/velko_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- tables ---- */

#define VELKO_UI_SLOT_FIELD(arg, index, name, Ret, Params) Ret(VELKO_CALL* name) Params;
#define VELKO_UI_SLOT_OFFSET(Type, index, name, Ret, Params)                      \
    VELKO_STATIC_ASSERT(offsetof(Type, name) == (index) * sizeof(void (*)(void)), \
                        #Type "." #name " is not at its slot number");
#define VELKO_UI_DEFINE_TABLE(Type, LIST, count)                                                       \
    struct Type {                                                                                      \
        LIST(VELKO_UI_SLOT_FIELD, ~)                                                                   \
    };                                                                                                 \
    VELKO_STATIC_ASSERT(sizeof(struct Type) == (count) * sizeof(void (*)(void)), #Type " slot count"); \
    LIST(VELKO_UI_SLOT_OFFSET, struct Type)

/* ---- result types ---- */

typedef __m128 VelkoFloatRet;   /* the float in the low lane of XMM0 */
typedef __m128d VelkoDoubleRet; /* the double in the low lane of XMM0 */
static inline float velko_f32(VelkoFloatRet v) { return _mm_cvtss_f32(v); }
static inline double velko_f64(VelkoDoubleRet v) { return _mm_cvtsd_f64(v); }

/* {table, pointer} in EAX:EDX. In C++ the three kinds are distinct types of
 * the same 64-bit form; read them with velko_pair_table / velko_pair_object. */
#if VELKO_ABI_TARGET
#ifdef __cplusplus
enum VelkoResponsePair : uint64_t {}; /* {ResponseSlots, box}: release through the box's table */
enum VelkoViewPair : uint64_t {};     /* {table, object}: borrowed */
enum VelkoPainterPair : uint64_t {};  /* {PainterSlots, box}: release through the box's table */
#else
typedef uint64_t VelkoResponsePair;
typedef uint64_t VelkoViewPair;
typedef uint64_t VelkoPainterPair;
#endif
#define velko_pair_table(p) ((void*)(uintptr_t)(uint32_t)(uint64_t)(p))
#define velko_pair_object(p) ((void*)(uintptr_t)(uint32_t)((uint64_t)(p) >> 32))
#else
/* The host's native test build, where a pointer takes 64 bits. */
typedef struct VelkoResponsePair {
    void* table;
    void* object;
} VelkoResponsePair;
typedef struct VelkoViewPair {
    void* table;
    void* object;
} VelkoViewPair;
typedef struct VelkoPainterPair {
    void* table;
    void* object;
} VelkoPainterPair;
#define velko_pair_table(p) ((p).table)
#define velko_pair_object(p) ((p).object)
#endif

/* ---- the objects and tables (opaque) ---- */

typedef struct VelkoRegion VelkoRegion;           /* a GUI region of the host */
typedef struct VelkoResponseBox VelkoResponseBox; /* a boxed widget response */
typedef struct VelkoPainterBox VelkoPainterBox;   /* an owned painter */
typedef struct VelkoRegionSlots VelkoRegionSlots;
typedef struct VelkoResponseSlots VelkoResponseSlots;
typedef struct VelkoPainterSlots VelkoPainterSlots;

/* ---- values ---- */

typedef struct VelkoVec2 {
    float x, y;
} VelkoVec2;
VELKO_LAYOUT(VelkoVec2, 8);
VELKO_OFFSET(VelkoVec2, y, 4);

/* Inverted rectangles are empty. */
typedef struct VelkoRect {
    VelkoVec2 min, max;
} VelkoRect;
VELKO_LAYOUT(VelkoRect, 16);
VELKO_OFFSET(VelkoRect, max, 8);

/* A widget or region identifier: a non-zero 64-bit hash. */
typedef struct VelkoId {
    uint64_t value;
} VelkoId;
VELKO_LAYOUT(VelkoId, 8);
VELKO_ALIGNMENT(VelkoId, 8);

/* Red, green, blue, alpha in memory order, colour already multiplied by
 * alpha; alpha 0 with colour set blends additively. One stack word. */
typedef struct VelkoColor32 {
    uint8_t r, g, b, a;
} VelkoColor32;
VELKO_LAYOUT(VelkoColor32, 4);
VELKO_OFFSET(VelkoColor32, g, 1);
VELKO_OFFSET(VelkoColor32, b, 2);
VELKO_OFFSET(VelkoColor32, a, 3);

/* Layer orders. */
typedef enum VelkoOrder {
    VELKO_ORDER_BACKGROUND = 0,
    VELKO_ORDER_MIDDLE = 1,
    VELKO_ORDER_FOREGROUND = 2,
    VELKO_ORDER_TOOLTIP = 3,
    VELKO_ORDER_DEBUG = 4
} VelkoOrder;

/* A layer identifier as a result: exactly 12 bytes are written (the order
 * zero-extended to 32 bits). As an argument only the 9 bytes up to the order
 * are read. */
#pragma pack(push, 4)
typedef struct VelkoLayerRecord {
    uint64_t id;
    uint8_t order; /* VelkoOrder */
    uint8_t _pad[3];
} VelkoLayerRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoLayerRecord, 12);
VELKO_OFFSET(VelkoLayerRecord, order, 8);
VELKO_OFFSET(VelkoLayerRecord, _pad, 9);

/* Sense flags, in a byte. */
#define VELKO_SENSE_HOVER 0u
#define VELKO_SENSE_CLICK 1u
#define VELKO_SENSE_DRAG 2u
#define VELKO_SENSE_FOCUSABLE 4u

/* Alignments: 0 start (left or top), 1 centre, 2 end (right or bottom). */
typedef enum VelkoAlign { VELKO_ALIGN_MIN = 0, VELKO_ALIGN_CENTER = 1, VELKO_ALIGN_MAX = 2 } VelkoAlign;

typedef enum VelkoDirection {
    VELKO_LEFT_TO_RIGHT = 0,
    VELKO_RIGHT_TO_LEFT = 1,
    VELKO_TOP_DOWN = 2,
    VELKO_BOTTOM_UP = 3
} VelkoDirection;

typedef enum VelkoTextWrapMode {
    VELKO_WRAP_EXTEND = 0,
    VELKO_WRAP_WRAP = 1,
    VELKO_WRAP_TRUNCATE = 2
} VelkoTextWrapMode;

/* Text style ids. */
typedef enum VelkoTextStyle {
    VELKO_TEXT_SMALL = 0,
    VELKO_TEXT_BODY = 1,
    VELKO_TEXT_MONOSPACE = 2,
    VELKO_TEXT_BUTTON = 3,
    VELKO_TEXT_HEADING = 4
} VelkoTextStyle;

/* ---- optional values: tag byte (VELKO_PRESENT or VELKO_ABSENT), then the value ---- */

typedef struct VelkoOptVec2 {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoVec2 value;
} VelkoOptVec2;
VELKO_LAYOUT(VelkoOptVec2, 12);
VELKO_OFFSET(VelkoOptVec2, value, 4);

typedef struct VelkoOptF32 {
    uint8_t tag;
    uint8_t _pad[3];
    float value;
} VelkoOptF32;
VELKO_LAYOUT(VelkoOptF32, 8);
VELKO_OFFSET(VelkoOptF32, value, 4);

typedef struct VelkoOptF64 {
    uint8_t tag;
    uint8_t _pad[7];
    double value;
} VelkoOptF64;
VELKO_LAYOUT(VelkoOptF64, 16);
VELKO_OFFSET(VelkoOptF64, value, 8);

typedef struct VelkoOptColor32 {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoColor32 value;
} VelkoOptColor32;
VELKO_LAYOUT(VelkoOptColor32, 8);
VELKO_OFFSET(VelkoOptColor32, value, 4);

typedef struct VelkoOptRect {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoRect value;
} VelkoOptRect;
VELKO_LAYOUT(VelkoOptRect, 20);
VELKO_OFFSET(VelkoOptRect, value, 4);

typedef struct VelkoOptU64 {
    uint8_t tag;
    uint8_t _pad[7];
    uint64_t value;
} VelkoOptU64;
VELKO_LAYOUT(VelkoOptU64, 16);
VELKO_OFFSET(VelkoOptU64, value, 8);

/* ---- layout ---- */

typedef struct VelkoLayoutRecord {
    uint32_t direction;   /* VelkoDirection */
    uint32_t main_align;  /* VelkoAlign */
    uint32_t cross_align; /* VelkoAlign */
    uint8_t cross_justify;
    uint8_t main_wrap; /* a row or column continues on a new line */
    uint8_t main_justify;
    uint8_t _pad;
} VelkoLayoutRecord;
VELKO_LAYOUT(VelkoLayoutRecord, 16);
VELKO_OFFSET(VelkoLayoutRecord, main_align, 4);
VELKO_OFFSET(VelkoLayoutRecord, cross_align, 8);
VELKO_OFFSET(VelkoLayoutRecord, cross_justify, 12);
VELKO_OFFSET(VelkoLayoutRecord, main_wrap, 13);
VELKO_OFFSET(VelkoLayoutRecord, main_justify, 14);
VELKO_OFFSET(VelkoLayoutRecord, _pad, 15);

/* ---- views and container callbacks ---- */

/* What a drawing callback receives (by address): the region table and a
 * region of the host. Valid until the callback returns. */
struct VelkoRegionView {
    const VelkoRegionSlots* table;
    VelkoRegion* region;
};
VELKO_LAYOUT(VelkoRegionView, 8);
VELKO_OFFSET(VelkoRegionView, region, 4);

/* Content callback of a container: called with a view on the container's
 * inside and the record's two context words, unchanged. The host never reads
 * what they point to. A null function is treated as no callback. */
typedef void(VELKO_CALL* VelkoContentFn)(const VelkoRegionView* view, void* context_a, void* context_b);

/* Passed by pointer; the host copies it during the call, so it may live on
 * the plug-in's stack. */
typedef struct VelkoCallbackRecord {
    void* context_a;
    VelkoContentFn fn;
    void* context_b;
} VelkoCallbackRecord;
VELKO_LAYOUT(VelkoCallbackRecord, 12);
VELKO_OFFSET(VelkoCallbackRecord, fn, 4);
VELKO_OFFSET(VelkoCallbackRecord, context_b, 8);

/* Rows [first, end) of a row callback. */
typedef struct VelkoRowRange {
    uint32_t first;
    uint32_t end;
} VelkoRowRange;
VELKO_LAYOUT(VelkoRowRange, 8);
VELKO_OFFSET(VelkoRowRange, end, 4);

typedef void(VELKO_CALL* VelkoRowFn)(const VelkoRegionView* view, const VelkoRowRange* rows, void* context_a,
                                     void* context_b);
typedef struct VelkoRowCallbackRecord {
    void* context_a;
    VelkoRowFn fn;
    void* context_b;
} VelkoRowCallbackRecord;
VELKO_LAYOUT(VelkoRowCallbackRecord, 12);
VELKO_OFFSET(VelkoRowCallbackRecord, fn, 4);
VELKO_OFFSET(VelkoRowCallbackRecord, context_b, 8);

/* ---- responses and painters ---- */

/* A boxed response: the plug-in's until it calls table->drop(table, box). */
typedef struct VelkoResponse {
    const VelkoResponseSlots* table;
    VelkoResponseBox* box;
} VelkoResponse;
VELKO_LAYOUT(VelkoResponse, 8);
VELKO_OFFSET(VelkoResponse, box, 4);

static inline VelkoResponse velko_response(VelkoResponsePair p) {
    VelkoResponse r;
    r.table = (const VelkoResponseSlots*)velko_pair_table(p);
    r.box = (VelkoResponseBox*)velko_pair_object(p);
    return r;
}

/* Tag 1 (absent): no response, nothing to release. */
typedef struct VelkoOptResponse {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoResponse response;
} VelkoOptResponse;
VELKO_LAYOUT(VelkoOptResponse, 12);
VELKO_OFFSET(VelkoOptResponse, response, 4);

/* An owned painter: the plug-in's until it releases it through its table. */
typedef struct VelkoPainter {
    const VelkoPainterSlots* table;
    VelkoPainterBox* box;
} VelkoPainter;
VELKO_LAYOUT(VelkoPainter, 8);
VELKO_OFFSET(VelkoPainter, box, 4);

/* ---- records shared by several tables ---- */

/* Scrolling to a target: points per second, then the duration's bounds in seconds. */
typedef struct VelkoScrollAnimation {
    float points_per_second;
    float min_duration;
    float max_duration;
} VelkoScrollAnimation;
VELKO_LAYOUT(VelkoScrollAnimation, 12);
VELKO_OFFSET(VelkoScrollAnimation, min_duration, 4);
VELKO_OFFSET(VelkoScrollAnimation, max_duration, 8);

typedef struct VelkoStrokeRecord {
    float width;
    VelkoColor32 color;
} VelkoStrokeRecord;
VELKO_LAYOUT(VelkoStrokeRecord, 8);
VELKO_OFFSET(VelkoStrokeRecord, color, 4);

typedef struct VelkoShadowRecord {
    VelkoColor32 color;
    int8_t offset_x, offset_y;
    uint8_t blur, spread;
} VelkoShadowRecord;
VELKO_LAYOUT(VelkoShadowRecord, 8);
VELKO_OFFSET(VelkoShadowRecord, offset_x, 4);
VELKO_OFFSET(VelkoShadowRecord, offset_y, 5);
VELKO_OFFSET(VelkoShadowRecord, blur, 6);
VELKO_OFFSET(VelkoShadowRecord, spread, 7);

/* Corner radii in points; one stack word as an argument. */
typedef struct VelkoCornerRadiusRecord {
    uint8_t nw, ne, sw, se;
} VelkoCornerRadiusRecord;
VELKO_LAYOUT(VelkoCornerRadiusRecord, 4);
VELKO_OFFSET(VelkoCornerRadiusRecord, ne, 1);
VELKO_OFFSET(VelkoCornerRadiusRecord, sw, 2);
VELKO_OFFSET(VelkoCornerRadiusRecord, se, 3);

/* Margins in points; one stack word as an argument. */
typedef struct VelkoMarginRecord {
    int8_t left, right, top, bottom;
} VelkoMarginRecord;
VELKO_LAYOUT(VelkoMarginRecord, 4);
VELKO_OFFSET(VelkoMarginRecord, right, 1);
VELKO_OFFSET(VelkoMarginRecord, top, 2);
VELKO_OFFSET(VelkoMarginRecord, bottom, 3);

/* A frame: shadow, fill and outline around the content, the inner margin
 * between outline and content, the outer margin outside the outline. All
 * zeros draws nothing and adds no margin. */
typedef struct VelkoFrameRecord {
    VelkoStrokeRecord stroke;
    VelkoShadowRecord shadow;
    VelkoMarginRecord inner_margin;
    VelkoColor32 fill;
    VelkoCornerRadiusRecord corner_radius;
    VelkoMarginRecord outer_margin;
} VelkoFrameRecord;
VELKO_LAYOUT(VelkoFrameRecord, 32);
VELKO_OFFSET(VelkoFrameRecord, shadow, 8);
VELKO_OFFSET(VelkoFrameRecord, inner_margin, 16);
VELKO_OFFSET(VelkoFrameRecord, fill, 20);
VELKO_OFFSET(VelkoFrameRecord, corner_radius, 24);
VELKO_OFFSET(VelkoFrameRecord, outer_margin, 28);

typedef struct VelkoOptFrameRecord {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoFrameRecord value;
} VelkoOptFrameRecord;
VELKO_LAYOUT(VelkoOptFrameRecord, 36);
VELKO_OFFSET(VelkoOptFrameRecord, value, 4);

/* ---- textures ---- */

/* Filters: 0 nearest, 1 linear. Wrap: 0 clamp, 1 repeat, 2 mirrored repeat. */
typedef struct VelkoTextureOptions {
    uint8_t mipmap_tag; /* VELKO_PRESENT: mipmaps with mipmap_filter */
    uint8_t _pad[3];
    uint32_t mipmap_filter;
    uint32_t magnification;
    uint32_t minification;
    uint32_t wrap;
} VelkoTextureOptions;
VELKO_LAYOUT(VelkoTextureOptions, 20);
VELKO_OFFSET(VelkoTextureOptions, mipmap_filter, 4);
VELKO_OFFSET(VelkoTextureOptions, magnification, 8);
VELKO_OFFSET(VelkoTextureOptions, minification, 12);
VELKO_OFFSET(VelkoTextureOptions, wrap, 16);

/* Size a loaded image is rasterised at (SVG): kind 0 scale factor, 1 width in
 * pixels, 2 height in pixels, 3 width and height (keeping the aspect ratio
 * when asked). */
typedef struct VelkoSizeHint {
    uint32_t kind;
    union {
        float scale;     /* kind 0 */
        uint32_t pixels; /* kind 1, 2; the width for kind 3 */
    } value;
    uint32_t height; /* kind 3 */
    uint8_t keep_aspect_ratio;
    uint8_t _pad[3];
} VelkoSizeHint;
VELKO_LAYOUT(VelkoSizeHint, 16);
VELKO_OFFSET(VelkoSizeHint, value, 4);
VELKO_OFFSET(VelkoSizeHint, height, 8);
VELKO_OFFSET(VelkoSizeHint, keep_aspect_ratio, 12);

typedef struct VelkoTextureLoading {
    uint8_t size_tag; /* VELKO_PRESENT once the size is known */
    uint8_t _pad[3];
    VelkoVec2 size;
} VelkoTextureLoading;
VELKO_LAYOUT(VelkoTextureLoading, 12);
VELKO_OFFSET(VelkoTextureLoading, size, 4);

typedef struct VelkoTextureReady {
    uint8_t kind; /* 0 managed by the GUI, 1 a user texture */
    uint8_t _pad[7];
    uint64_t id;
    VelkoVec2 size;
} VelkoTextureReady;
VELKO_LAYOUT(VelkoTextureReady, 24);
VELKO_OFFSET(VelkoTextureReady, id, 8);
VELKO_OFFSET(VelkoTextureReady, size, 16);

/* Result of try_load_texture (40 bytes). The loading form follows the
 * optional-value layout: size tag at +16, width and height at +20 and +24. */
typedef struct VelkoTextureLoadResult {
    uint8_t failed; /* 1: the load failed and nothing else is valid */
    uint8_t _pad0[7];
    uint32_t state; /* 0 still loading, 1 ready */
    uint32_t _pad1;
    union {
        VelkoTextureLoading loading;
        VelkoTextureReady ready;
    } as;
} VelkoTextureLoadResult;
VELKO_LAYOUT(VelkoTextureLoadResult, 40);
VELKO_ALIGNMENT(VelkoTextureLoadResult, 8);
VELKO_OFFSET(VelkoTextureLoadResult, state, 8);
VELKO_OFFSET(VelkoTextureLoadResult, as, 16);

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_BASE_H */
