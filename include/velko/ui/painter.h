/* Velko Manager UI interface: painters, shape records and laid-out text.
 * Include velko/velko_ui.h.
 *
 * A painter appends shapes to one layer of the overlay for the current
 * frame, clipped to its rectangle, faded towards its fade colour and scaled
 * by its opacity. Two kinds reach a plug-in, both as {PainterSlots, object}:
 *
 *   borrowed  RegionSlots.painter: the region's own painter. Changing it
 *             (clip, layer, opacity, invisible) changes what the region
 *             paints afterwards. Valid while the region is; never dropped
 *             (drop on it does nothing and logs).
 *   owned     RegionSlots.painter_at, allocate_painter, layer_painter,
 *             debug_painter, ResponseSlots.layer_painter, debug_painter and
 *             PainterSlots.with_clip_rect: a box the plug-in releases with
 *             `drop`, exactly once. It may be kept across frames (and device
 *             resets) until then.
 *
 * Every slot that adds a shape returns the index of its entry in the layer's
 * list of this frame, also when the painter is invisible (the entry then
 * draws nothing), so indices stay consecutive. Invisible: the fade colour is
 * fully transparent (set_invisible), or the opacity is exactly 0.
 *
 * Memory handed over. Shape records, the vectors and boxes in them, point
 * vectors and text layout handles given to a slot are taken over: the host
 * copies what it draws, then releases them through their own tables,
 * exactly once, whether it draws them or not. Afterwards the plug-in must not
 * release them. Records whose tag, count or index is out of range are
 * refused with a log line (what they own is still released) and the frame
 * goes on.
 *
 * Text layout handles carry one reference each; `clone` adds one, `release`
 * drops one, and the last one frees the laid-out text. A handle stays valid
 * across frames, device resets and font changes: the host lays the text out
 * again when the fonts it was made with are gone. */
#ifndef VELKO_UI_PAINTER_H
#define VELKO_UI_PAINTER_H

#include "velko/ui/text.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- value records ---- */

/* Stroke kinds: where a stroke lies relative to its outline. */
typedef enum VelkoStrokeKind {
    VELKO_STROKE_INSIDE = 0,
    VELKO_STROKE_MIDDLE = 1,
    VELKO_STROKE_OUTSIDE = 2
} VelkoStrokeKind;

/* The stroke of a line or curve: always a solid colour. The first word is
 * not read. A kind above 2 is taken as 1 (middle), with a log line. */
typedef struct VelkoPathStrokeRecord {
    uint32_t _unread;
    VelkoColor32 color;
    float width;
    uint8_t kind; /* VelkoStrokeKind */
    uint8_t _pad[3];
} VelkoPathStrokeRecord;
VELKO_LAYOUT(VelkoPathStrokeRecord, 16);
VELKO_OFFSET(VelkoPathStrokeRecord, color, 4);
VELKO_OFFSET(VelkoPathStrokeRecord, width, 8);
VELKO_OFFSET(VelkoPathStrokeRecord, kind, 12);

/* Which point of a text's rectangle lies on the position given: VelkoAlign
 * for each axis (an alignment above 2 is taken as 0). */
typedef struct VelkoAnchorRecord {
    uint32_t horizontal;
    uint32_t vertical;
} VelkoAnchorRecord;
VELKO_LAYOUT(VelkoAnchorRecord, 8);
VELKO_OFFSET(VelkoAnchorRecord, vertical, 4);

/* A texture: kind 0 managed by the GUI library, 1 a user texture. A kind
 * above 1 draws nothing, with a log line. */
#pragma pack(push, 4)
typedef struct VelkoTextureRefRecord {
    uint32_t kind;
    uint32_t _unread;
    uint64_t id;
} VelkoTextureRefRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoTextureRefRecord, 16);
VELKO_OFFSET(VelkoTextureRefRecord, id, 8);

/* ---- text ---- */

/* A font: family 0 proportional, 1 monospace, 2 a named family (the name is
 * read during the call and looked up by its text among the host's families;
 * an unknown name, or a family above 2, gives the proportional family with a
 * log line). Size in points: a size that is not finite or not above 0 lays
 * out nothing; above 512 it is 512. */
typedef struct VelkoFontIdRecord {
    uint32_t family; /* VelkoFontFamilyKind */
    const uint8_t* name;
    uint32_t name_len;
    float size;
} VelkoFontIdRecord;
VELKO_LAYOUT(VelkoFontIdRecord, 16);
VELKO_OFFSET(VelkoFontIdRecord, name, 4);
VELKO_OFFSET(VelkoFontIdRecord, name_len, 8);
VELKO_OFFSET(VelkoFontIdRecord, size, 12);

typedef struct VelkoTextLayoutHandle VelkoTextLayoutHandle;

/* Laid-out text. `text` designates the host's laid-out text (opaque); the
 * measures are copies for the plug-in's convenience: the rectangle relative
 * to the text's top-left origin, the vertex and index counts of the mesh it
 * is drawn with, the scale it was laid out for. A copy of the 40 bytes
 * passed to `clone` is a second handle with its own reference. */
struct VelkoTextLayoutHandle {
    const void* text;
    void(VELKO_CALL* clone)(VelkoTextLayoutHandle* handle);
    void(VELKO_CALL* release)(VelkoTextLayoutHandle* handle);
    VelkoRect rect;
    uint32_t vertex_count;
    uint32_t index_count;
    float pixels_per_point;
};
VELKO_LAYOUT(VelkoTextLayoutHandle, 40);
VELKO_OFFSET(VelkoTextLayoutHandle, clone, 4);
VELKO_OFFSET(VelkoTextLayoutHandle, release, 8);
VELKO_OFFSET(VelkoTextLayoutHandle, rect, 12);
VELKO_OFFSET(VelkoTextLayoutHandle, vertex_count, 28);
VELKO_OFFSET(VelkoTextLayoutHandle, index_count, 32);
VELKO_OFFSET(VelkoTextLayoutHandle, pixels_per_point, 36);

/* One run of uniformly formatted text: bytes [byte_start, byte_end) of the
 * job's text. Ranges are clamped to the text and moved back to the start of
 * a character. Vertical alignment within the row: VelkoAlign. */
typedef struct VelkoTextSectionRecord {
    VelkoFontIdRecord font;
    VelkoOptF32 line_height; /* points; absent: the font's own */
    VelkoStrokeRecord underline;
    VelkoStrokeRecord strikethrough;
    float extra_letter_spacing; /* points */
    VelkoColor32 color;
    VelkoColor32 background;
    float background_expansion; /* points on each side; the library's default is 1 */
    uint32_t valign;
    uint8_t italics;
    uint8_t _pad[3];
    uint32_t byte_start;
    uint32_t byte_end;
    float leading_space; /* points before the section */
} VelkoTextSectionRecord;
VELKO_LAYOUT(VelkoTextSectionRecord, 76);
VELKO_OFFSET(VelkoTextSectionRecord, line_height, 16);
VELKO_OFFSET(VelkoTextSectionRecord, underline, 24);
VELKO_OFFSET(VelkoTextSectionRecord, strikethrough, 32);
VELKO_OFFSET(VelkoTextSectionRecord, extra_letter_spacing, 40);
VELKO_OFFSET(VelkoTextSectionRecord, color, 44);
VELKO_OFFSET(VelkoTextSectionRecord, background, 48);
VELKO_OFFSET(VelkoTextSectionRecord, background_expansion, 52);
VELKO_OFFSET(VelkoTextSectionRecord, valign, 56);
VELKO_OFFSET(VelkoTextSectionRecord, italics, 60);
VELKO_OFFSET(VelkoTextSectionRecord, byte_start, 64);
VELKO_OFFSET(VelkoTextSectionRecord, byte_end, 68);
VELKO_OFFSET(VelkoTextSectionRecord, leading_space, 72);

/* A whole layout job, consumed by the call: an owned text is released by
 * the host once copied; the section vector (of VelkoTextSectionRecord) is
 * read, then destroyed through its own table with its length set to 0. */
typedef struct VelkoLayoutJobRecord {
    VelkoCowString text;
    VelkoVec sections;
    uint32_t max_rows;              /* all bits set: no limit */
    VelkoOptU32 overflow_character; /* a Unicode code point; drawn where rows are cut */
    float max_width;                /* points; infinity: no wrapping */
    uint8_t break_anywhere;         /* wrap inside words too */
    uint8_t _pad0[3];
    float first_row_min_height;
    uint32_t halign; /* VelkoAlign of the rows */
    uint8_t break_on_newline;
    uint8_t justify;
    uint8_t round_output_to_gui;
    uint8_t _pad1;
} VelkoLayoutJobRecord;
VELKO_LAYOUT(VelkoLayoutJobRecord, 68);
VELKO_OFFSET(VelkoLayoutJobRecord, sections, 20);
VELKO_OFFSET(VelkoLayoutJobRecord, max_rows, 36);
VELKO_OFFSET(VelkoLayoutJobRecord, overflow_character, 40);
VELKO_OFFSET(VelkoLayoutJobRecord, max_width, 48);
VELKO_OFFSET(VelkoLayoutJobRecord, break_anywhere, 52);
VELKO_OFFSET(VelkoLayoutJobRecord, first_row_min_height, 56);
VELKO_OFFSET(VelkoLayoutJobRecord, halign, 60);
VELKO_OFFSET(VelkoLayoutJobRecord, break_on_newline, 64);
VELKO_OFFSET(VelkoLayoutJobRecord, justify, 65);
VELKO_OFFSET(VelkoLayoutJobRecord, round_output_to_gui, 66);

/* ---- shape records ---- */

typedef enum VelkoShapeTag {
    VELKO_SHAPE_NOTHING = 0,
    VELKO_SHAPE_LIST = 1,
    VELKO_SHAPE_CIRCLE = 2,
    VELKO_SHAPE_ELLIPSE = 3,
    VELKO_SHAPE_SEGMENT = 4,
    VELKO_SHAPE_POLYLINE = 5,
    VELKO_SHAPE_RECT = 6,
    VELKO_SHAPE_TEXT = 7,
    VELKO_SHAPE_MESH = 8,
    VELKO_SHAPE_QUADRATIC_BEZIER = 9,
    VELKO_SHAPE_CUBIC_BEZIER = 10
} VelkoShapeTag;

/* In the box of a rectangle's brush: the texture it is filled with and the
 * part of it (normalised texture coordinates). */
#pragma pack(push, 4)
typedef struct VelkoBrushRecord {
    VelkoTextureRefRecord texture;
    VelkoRect uv;
} VelkoBrushRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoBrushRecord, 32);
VELKO_OFFSET(VelkoBrushRecord, uv, 16);

typedef struct VelkoVertexRecord {
    VelkoVec2 pos;
    VelkoVec2 uv; /* normalised texture coordinates */
    VelkoColor32 color;
} VelkoVertexRecord;
VELKO_LAYOUT(VelkoVertexRecord, 20);
VELKO_OFFSET(VelkoVertexRecord, uv, 8);
VELKO_OFFSET(VelkoVertexRecord, color, 16);

/* In the box of a mesh: 32-bit indices, three per triangle, each naming one
 * of the vertices (a mesh with another index draws nothing, with a log
 * line); vertices; the texture. */
#pragma pack(push, 4)
typedef struct VelkoMeshRecord {
    VelkoVec indices;  /* uint32_t */
    VelkoVec vertices; /* VelkoVertexRecord */
    VelkoTextureRefRecord texture;
} VelkoMeshRecord;
#pragma pack(pop)
VELKO_LAYOUT(VelkoMeshRecord, 48);
VELKO_OFFSET(VelkoMeshRecord, vertices, 16);
VELKO_OFFSET(VelkoMeshRecord, texture, 32);

typedef struct VelkoShapeRecord VelkoShapeRecord;

typedef struct VelkoCircleShape {
    VelkoVec2 center;
    float radius;
    VelkoColor32 fill;
    VelkoStrokeRecord stroke;
} VelkoCircleShape;

typedef struct VelkoEllipseShape {
    VelkoVec2 center;
    VelkoVec2 radius;
    VelkoColor32 fill;
    VelkoStrokeRecord stroke;
    float angle; /* radians about the centre */
} VelkoEllipseShape;

typedef struct VelkoSegmentShape {
    VelkoVec2 points[2];
    VelkoStrokeRecord stroke;
} VelkoSegmentShape;

/* Open or closed; the fill is right for convex outlines only. */
typedef struct VelkoPolylineShape {
    VelkoVec points; /* VelkoVec2 */
    VelkoPathStrokeRecord stroke;
    VelkoColor32 fill;
    uint8_t closed;
    uint8_t _pad[3];
} VelkoPolylineShape;

typedef struct VelkoRectShape {
    uint8_t brush_tag; /* VELKO_PRESENT: `brush` holds a VelkoBrushRecord */
    uint8_t _pad0[3];
    VelkoBox brush;
    VelkoRect rect;
    float stroke_width;
    VelkoColor32 stroke_color;
    VelkoCornerRadiusRecord corner_radius;
    VelkoColor32 fill;
    uint8_t stroke_kind; /* VelkoStrokeKind */
    uint8_t _pad1[3];
    float blur_width;            /* points; 0: sharp edges */
    float angle;                 /* radians about the centre */
    uint8_t round_to_pixels_tag; /* VELKO_ABSENT: the host decides */
    uint8_t round_to_pixels;
    uint8_t _pad2[2];
} VelkoRectShape;

/* The handle's reference is taken over. */
typedef struct VelkoTextShape {
    VelkoTextLayoutHandle layout;
    VelkoVec2 pos; /* the text's top-left origin */
    VelkoStrokeRecord underline;
    VelkoOptColor32 override_color; /* present: every part in this colour */
    VelkoColor32 fallback_color;    /* parts without a colour of their own */
    float opacity;
    float angle; /* radians about pos */
} VelkoTextShape;

typedef struct VelkoMeshShape {
    VelkoBox mesh; /* of a VelkoMeshRecord */
} VelkoMeshShape;

typedef struct VelkoQuadraticBezierShape {
    VelkoVec2 points[3];
    VelkoPathStrokeRecord stroke;
    VelkoColor32 fill;
    uint8_t closed;
    uint8_t _pad[3];
} VelkoQuadraticBezierShape;

typedef struct VelkoCubicBezierShape {
    VelkoVec2 points[4];
    VelkoPathStrokeRecord stroke;
    VelkoColor32 fill;
    uint8_t closed;
    uint8_t _pad[3];
} VelkoCubicBezierShape;

/* 80 bytes: a tag (VelkoShapeTag) and its shape. A list holds a vector of
 * VelkoShapeRecord, nested up to 32 deep (deeper lists are released, not
 * drawn). A tag above 10 draws nothing and releases nothing, with a log
 * line. */
struct VelkoShapeRecord {
    uint32_t tag;
    union {
        VelkoVec list;
        VelkoCircleShape circle;
        VelkoEllipseShape ellipse;
        VelkoSegmentShape segment;
        VelkoPolylineShape polyline;
        VelkoRectShape rect;
        VelkoTextShape text;
        VelkoMeshShape mesh;
        VelkoQuadraticBezierShape quadratic;
        VelkoCubicBezierShape cubic;
    } as;
};
VELKO_LAYOUT(VelkoShapeRecord, 80);
VELKO_OFFSET(VelkoShapeRecord, as, 4);
VELKO_OFFSET(VelkoShapeRecord, as.circle.radius, 12);
VELKO_OFFSET(VelkoShapeRecord, as.circle.fill, 16);
VELKO_OFFSET(VelkoShapeRecord, as.circle.stroke, 20);
VELKO_OFFSET(VelkoShapeRecord, as.ellipse.radius, 12);
VELKO_OFFSET(VelkoShapeRecord, as.ellipse.fill, 20);
VELKO_OFFSET(VelkoShapeRecord, as.ellipse.stroke, 24);
VELKO_OFFSET(VelkoShapeRecord, as.ellipse.angle, 32);
VELKO_OFFSET(VelkoShapeRecord, as.segment.stroke, 20);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.stroke, 20);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.stroke.color, 24);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.stroke.width, 28);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.stroke.kind, 32);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.fill, 36);
VELKO_OFFSET(VelkoShapeRecord, as.polyline.closed, 40);
VELKO_OFFSET(VelkoShapeRecord, as.rect.brush, 8);
VELKO_OFFSET(VelkoShapeRecord, as.rect.rect, 16);
VELKO_OFFSET(VelkoShapeRecord, as.rect.stroke_width, 32);
VELKO_OFFSET(VelkoShapeRecord, as.rect.stroke_color, 36);
VELKO_OFFSET(VelkoShapeRecord, as.rect.corner_radius, 40);
VELKO_OFFSET(VelkoShapeRecord, as.rect.fill, 44);
VELKO_OFFSET(VelkoShapeRecord, as.rect.stroke_kind, 48);
VELKO_OFFSET(VelkoShapeRecord, as.rect.blur_width, 52);
VELKO_OFFSET(VelkoShapeRecord, as.rect.angle, 56);
VELKO_OFFSET(VelkoShapeRecord, as.rect.round_to_pixels_tag, 60);
VELKO_OFFSET(VelkoShapeRecord, as.rect.round_to_pixels, 61);
VELKO_OFFSET(VelkoShapeRecord, as.text.pos, 44);
VELKO_OFFSET(VelkoShapeRecord, as.text.underline, 52);
VELKO_OFFSET(VelkoShapeRecord, as.text.override_color, 60);
VELKO_OFFSET(VelkoShapeRecord, as.text.override_color.value, 64);
VELKO_OFFSET(VelkoShapeRecord, as.text.fallback_color, 68);
VELKO_OFFSET(VelkoShapeRecord, as.text.opacity, 72);
VELKO_OFFSET(VelkoShapeRecord, as.text.angle, 76);
VELKO_OFFSET(VelkoShapeRecord, as.quadratic.stroke, 28);
VELKO_OFFSET(VelkoShapeRecord, as.quadratic.fill, 44);
VELKO_OFFSET(VelkoShapeRecord, as.quadratic.closed, 48);
VELKO_OFFSET(VelkoShapeRecord, as.cubic.stroke, 36);
VELKO_OFFSET(VelkoShapeRecord, as.cubic.fill, 52);
VELKO_OFFSET(VelkoShapeRecord, as.cubic.closed, 56);

/* ---- the painter table ---- */

#define VELKO_PAINTER_SELF const void *table, VelkoPainterBox *painter

/* The object is the painter of the pair (for a region's own painter, the
 * region). Text arguments are (address, length). Positions and vectors are
 * two floats, x first; rectangles are passed by address (an address of 0 is
 * no rectangle: the slot adds an empty entry or does nothing, with a log
 * line). A texture is three words: its kind (0 managed, 1 user) and its
 * 64-bit id, low word first. */
#define VELKO_PAINTER_SLOTS(X, arg)                                                                                    \
    /* A new owned painter: this one with its clip rectangle intersected with `rect`. */                               \
    X(arg, 0, with_clip_rect, VelkoPainterPair, (VELKO_PAINTER_SELF, const VelkoRect* rect))                           \
    /* An order above 4 is taken as 1 (middle), with a log line. */                                                    \
    X(arg, 1, set_layer, void, (VELKO_PAINTER_SELF, const VelkoLayerRecord* layer))                                    \
    /* Not finite: ignored; otherwise clamped to [0, 1]. */                                                            \
    X(arg, 2, set_opacity, void, (VELKO_PAINTER_SELF, float opacity))                                                  \
    X(arg, 3, multiply_opacity, void, (VELKO_PAINTER_SELF, float factor))                                              \
    X(arg, 4, opacity, VelkoFloatRet, (VELKO_PAINTER_SELF))                                                            \
    /* 0 once set_invisible was called (an opacity of 0 still answers 1). */                                           \
    X(arg, 5, is_visible, uint8_t, (VELKO_PAINTER_SELF))                                                               \
    X(arg, 6, set_invisible, void, (VELKO_PAINTER_SELF))                                                               \
    X(arg, 7, pixels_per_point, VelkoFloatRet, (VELKO_PAINTER_SELF))                                                   \
    /* 12 bytes, the order zero-extended. */                                                                           \
    X(arg, 8, layer, VelkoLayerRecord*, (VelkoLayerRecord * out, VELKO_PAINTER_SELF))                                  \
    X(arg, 9, clip_rect, VelkoRect*, (VelkoRect * out, VELKO_PAINTER_SELF))                                            \
    /* Where a coordinate of `rect` is NaN, the painter's own remains. */                                              \
    X(arg, 10, shrink_clip_rect, void, (VELKO_PAINTER_SELF, const VelkoRect* rect))                                    \
    X(arg, 11, set_clip_rect, void, (VELKO_PAINTER_SELF, const VelkoRect* rect))                                       \
    X(arg, 12, round_to_pixel_center, VelkoFloatRet, (VELKO_PAINTER_SELF, float x))                                    \
    X(arg, 13, add_shape, uint32_t, (VELKO_PAINTER_SELF, VelkoShapeRecord * shape))                                    \
    /* A vector of VelkoShapeRecord, taken over; an invisible painter adds no entries. */                              \
    X(arg, 14, extend_shapes, void, (VELKO_PAINTER_SELF, VelkoVec * shapes))                                           \
    /* No result. The record is released without replacing anything when the index is not one of this frame's          \
     * entries of the layer, or when the painter is set invisible. */                                                  \
    X(arg, 15, set_shape, void, (VELKO_PAINTER_SELF, uint32_t index, VelkoShapeRecord * shape))                        \
    X(arg, 16, debug_rect, void,                                                                                       \
      (VELKO_PAINTER_SELF, const VelkoRect* rect, VelkoColor32 color, const uint8_t* text, uint32_t len))              \
    X(arg, 17, error_text, VelkoRect*,                                                                                 \
      (VelkoRect * out, VELKO_PAINTER_SELF, float x, float y, const uint8_t* text, uint32_t len))                      \
    X(arg, 18, debug_text, VelkoRect*,                                                                                 \
      (VelkoRect * out, VELKO_PAINTER_SELF, float x, float y, const VelkoAnchorRecord* anchor, VelkoColor32 color,     \
       const uint8_t* text, uint32_t len))                                                                             \
    /* `points`: the address of two positions. */                                                                      \
    X(arg, 19, line_segment, uint32_t, (VELKO_PAINTER_SELF, const VelkoVec2* points, const VelkoStrokeRecord* stroke)) \
    /* A vector of VelkoVec2, taken over: an open polyline with no fill. */                                            \
    X(arg, 20, line, uint32_t, (VELKO_PAINTER_SELF, VelkoVec * points, const VelkoPathStrokeRecord* stroke))           \
    X(arg, 21, hline, uint32_t,                                                                                        \
      (VELKO_PAINTER_SELF, float x_from, float x_to, float y, const VelkoStrokeRecord* stroke))                        \
    X(arg, 22, vline, uint32_t,                                                                                        \
      (VELKO_PAINTER_SELF, float x, float y_from, float y_to, const VelkoStrokeRecord* stroke))                        \
    X(arg, 23, circle, uint32_t,                                                                                       \
      (VELKO_PAINTER_SELF, float x, float y, float radius, VelkoColor32 fill, const VelkoStrokeRecord* stroke))        \
    X(arg, 24, circle_filled, uint32_t, (VELKO_PAINTER_SELF, float x, float y, float radius, VelkoColor32 fill))       \
    X(arg, 25, circle_stroke, uint32_t,                                                                                \
      (VELKO_PAINTER_SELF, float x, float y, float radius, const VelkoStrokeRecord* stroke))                           \
    X(arg, 26, rect, uint32_t,                                                                                         \
      (VELKO_PAINTER_SELF, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius, VelkoColor32 fill,            \
       const VelkoStrokeRecord* stroke, uint8_t stroke_kind))                                                          \
    X(arg, 27, rect_filled, uint32_t,                                                                                  \
      (VELKO_PAINTER_SELF, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius, VelkoColor32 fill))           \
    X(arg, 28, rect_stroke, uint32_t,                                                                                  \
      (VELKO_PAINTER_SELF, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius,                               \
       const VelkoStrokeRecord* stroke, uint8_t stroke_kind))                                                          \
    /* No result: three entries, the shaft and the two head strokes (a quarter of the length, 36 degrees off). */      \
    X(arg, 29, arrow, void,                                                                                            \
      (VELKO_PAINTER_SELF, float x, float y, float dx, float dy, const VelkoStrokeRecord* stroke))                     \
    X(arg, 30, image, uint32_t,                                                                                        \
      (VELKO_PAINTER_SELF, uint32_t texture_kind, uint64_t texture_id, const VelkoRect* rect, const VelkoRect* uv,     \
       VelkoColor32 tint))                                                                                             \
    /* One line; the anchor point of its rectangle lies on (x, y). Result: that rectangle. */                          \
    X(arg, 31, text, VelkoRect*,                                                                                       \
      (VelkoRect * out, VELKO_PAINTER_SELF, float x, float y, const VelkoAnchorRecord* anchor, const uint8_t* text,    \
       uint32_t len, const VelkoFontIdRecord* font, VelkoColor32 color))                                               \
    X(arg, 32, layout_text, VelkoTextLayoutHandle*,                                                                    \
      (VelkoTextLayoutHandle * out, VELKO_PAINTER_SELF, const uint8_t* text, uint32_t len,                             \
       const VelkoFontIdRecord* font, VelkoColor32 color, float wrap_width))                                           \
    X(arg, 33, layout_text_no_wrap, VelkoTextLayoutHandle*,                                                            \
      (VelkoTextLayoutHandle * out, VELKO_PAINTER_SELF, const uint8_t* text, uint32_t len,                             \
       const VelkoFontIdRecord* font, VelkoColor32 color))                                                             \
    X(arg, 34, layout_text_job, VelkoTextLayoutHandle*,                                                                \
      (VelkoTextLayoutHandle * out, VELKO_PAINTER_SELF, const VelkoLayoutJobRecord* job))                              \
    /* The handle's reference is taken over. An empty text adds no entry. */                                           \
    X(arg, 35, draw_text_layout, void,                                                                                 \
      (VELKO_PAINTER_SELF, float x, float y, VelkoTextLayoutHandle* layout, VelkoColor32 fallback))                    \
    X(arg, 36, draw_text_layout_with_color, void,                                                                      \
      (VELKO_PAINTER_SELF, float x, float y, VelkoTextLayoutHandle* layout, VelkoColor32 color))                       \
    /* Owned painters: releases the box. */                                                                            \
    X(arg, 37, drop, void, (VELKO_PAINTER_SELF))

#define VELKO_PAINTER_SLOT_COUNT 38
VELKO_UI_DEFINE_TABLE(VelkoPainterSlots, VELKO_PAINTER_SLOTS, VELKO_PAINTER_SLOT_COUNT)

/* ---- helpers for plug-ins ---- */

static inline VelkoPainter velko_painter(VelkoPainterPair p) {
    VelkoPainter r;
    r.table = (const VelkoPainterSlots*)velko_pair_table(p);
    r.box = (VelkoPainterBox*)velko_pair_object(p);
    return r;
}

/* Releases an owned painter and clears it. */
static inline void velko_painter_drop(VelkoPainter* p) {
    if (p->box) p->table->drop(p->table, p->box);
    p->box = NULL;
}

/* Releases a text layout handle's reference and clears it. */
static inline void velko_text_layout_release(VelkoTextLayoutHandle* h) {
    if (h->text) h->release(h);
    h->text = NULL;
}

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_PAINTER_H */
