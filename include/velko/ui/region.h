/* Velko Manager UI interface: the region table. Include velko/velko_ui.h.
 *
 * Whenever the host hands a plug-in a place to draw (overlay_ui, manager_ui,
 * the inside of any container), it passes a VelkoRegionView: RegionSlots and
 * one of its regions. Through the table the plug-in reads and changes the
 * region's style and geometry, allocates space, adds widgets, opens child
 * regions and containers, and reaches the GUI context (text layout, textures,
 * input). The view and every view obtained from it are valid until the
 * callback that received it returns; boxed responses and painters stay the
 * plug-in's until it releases them. All slots run on the render thread,
 * inside that callback. Slots that open a child region or container call the
 * plug-in's callback (at most once) before they return. */
#ifndef VELKO_UI_REGION_H
#define VELKO_UI_REGION_H

#include "velko/ui/containers.h"
#include "velko/ui/response.h"
#include "velko/ui/style.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records of the interfaces that come with their own headers. */
typedef struct VelkoWidgetRecord VelkoWidgetRecord;
/* These types stay incomplete until their own headers are included, which is enough here because
   the slots take them by pointer: grid settings in slot 160, modal settings in 161, panels in 163
   to 165, popups in 166 and sides settings in 169. A plug-in that fills one of these records needs
   the defining header first, since C can neither size nor initialise an incomplete type. */
typedef struct VelkoGridSettings VelkoGridSettings;
typedef struct VelkoModalSettings VelkoModalSettings;
typedef struct VelkoPanelRecord VelkoPanelRecord;
/* Slot 165 takes this record where slots 163 and 164 take a VelkoCallbackRecord. They are distinct
   types, so the record prepared for panel or panel_animated cannot be passed on to
   panel_animated_between. */
typedef struct VelkoExpansionCallbackRecord VelkoExpansionCallbackRecord;
typedef struct VelkoPopupRecord VelkoPopupRecord;
typedef struct VelkoSidesSettings VelkoSidesSettings;

/* A scope built from parts; absent parts are this region's. */
typedef struct VelkoRegionBuilderRecord {
    /* Says whether layout is present. The 16 bytes of layout are in the record either way, so an
       absent layout moves no later field. Do not take a zeroed tag to mean absent: in the optional
       alignments of slots 79 to 82 a zero tag means present. */
    uint8_t layout_tag;
    /* Fills bytes 1 to 3, so that layout starts at 4 on both sides of the call whatever padding a
       compiler would choose by itself. */
    uint8_t _pad0[3];
    VelkoLayoutRecord layout;
    /* Carries its own presence mark, unlike layout and sense, which have separate tag bytes in
       this record. The sizes show it: the field runs from 20 to 40, which is 20 bytes, while a
       plain VelkoRect takes 16. */
    VelkoOptRect max_rect; /* bounds the child */
    /* Tag and value are two neighbouring bytes, at 40 and 41. Sense is read together with its tag,
       so setting the value alone does not replace the region's own. */
    uint8_t sense_tag;
    uint8_t sense;
    /* This flag and the next describe the child that slot 127 opens. To change the region the
       plug-in already holds, there are the slots disable (18) and set_invisible (20), which take
       no builder. */
    uint8_t disabled;
    uint8_t invisible;
    /* An id from the counter depends on how many automatic ids the region has handed out before.
       If a widget is added earlier in the callback on one frame and not on the next, the child
       gets a different id, and a lookup by the old one, such as read_response (148), no longer
       refers to it. Where the content before the child varies, push_id (125) takes an explicit
       salt. */
    uint8_t id_from_counter; /* the child's id is this region's next automatic id */
    /* Bytes 45 to 47 round the record up to 48, a multiple of the 4-byte alignment its float parts
       need. Without a named field the compiler would add the same bytes silently. */
    uint8_t _pad1[3];
} VelkoRegionBuilderRecord;
/* The size follows from the fields: 4 bytes of tag and padding, 16 of layout, 20 of max_rect, five
   single bytes and 3 of padding give 48. Plug-in and host exchange the record as raw memory, so a
   field that is added, resized or moved changes the binary interface, and the numbers here must
   change with it. */
VELKO_LAYOUT(VelkoRegionBuilderRecord, 48);
VELKO_OFFSET(VelkoRegionBuilderRecord, layout, 4);
VELKO_OFFSET(VelkoRegionBuilderRecord, max_rect, 20);
VELKO_OFFSET(VelkoRegionBuilderRecord, sense_tag, 40);
VELKO_OFFSET(VelkoRegionBuilderRecord, sense, 41);
VELKO_OFFSET(VelkoRegionBuilderRecord, disabled, 42);
VELKO_OFFSET(VelkoRegionBuilderRecord, invisible, 43);
VELKO_OFFSET(VelkoRegionBuilderRecord, id_from_counter, 44);
VELKO_OFFSET(VelkoRegionBuilderRecord, _pad1, 45);

/* Shapes painted inside are scaled, then translated. */
typedef struct VelkoVisualTransformRecord {
    /* The order matters because the translation is not scaled. With scale 2 and translate_x 10, a
       point at x = 5 lands at 5 * 2 + 10 = 20; translating first would give (5 + 10) * 2 = 30. For
       an identity transform scale has to be 1, because a zeroed record collapses all shapes into
       one point. */
    float scale;
    float translate_x;
    float translate_y;
} VelkoVisualTransformRecord;
/* Three 4-byte floats leave no gaps, so 12 bytes need no padding field. The offset of scale needs
   no line of its own, since C places the first member of a struct at 0. */
VELKO_LAYOUT(VelkoVisualTransformRecord, 12);
VELKO_OFFSET(VelkoVisualTransformRecord, translate_x, 4);
VELKO_OFFSET(VelkoVisualTransformRecord, translate_y, 8);

/* Combined results: the parts in the order of the slot's name. */
typedef struct VelkoRectResponse {
    /* Filled by allocate_exact_size (69) and allocate_at_least (70). The caller passes a width and
       a height but no position, so this rect is where it learns where the space lies. Paint and
       place by it instead of computing a position from the size that was asked for. */
    VelkoRect rect;
    /* Owned by the plug-in just like a response returned directly. A caller interested in the rect
       alone still has this one to release. */
    VelkoResponse response;
} VelkoRectResponse;
/* The rect takes four 4-byte floats, 16 bytes, and the response the remaining 8, which gives 24
   without padding. */
VELKO_LAYOUT(VelkoRectResponse, 24);
VELKO_OFFSET(VelkoRectResponse, response, 16);

/* Result of allocate_space (71), which takes no sense and therefore yields no response. To make
   the space react to the pointer, pass the rect and the id on to interact (61) with a sense; that
   call returns the response. Nothing in this record has to be released. */
typedef struct VelkoIdRect {
    VelkoId id;
    VelkoRect rect;
} VelkoIdRect;
/* An 8-byte id followed by the 16-byte rect. Keeping the id first avoids a gap: it is at offset 0,
   and the rect, with its smaller alignment, can start right at 8. */
VELKO_LAYOUT(VelkoIdRect, 24);
VELKO_OFFSET(VelkoIdRect, rect, 8);

/* Result of allocate_painter (78). It holds two separate boxed objects, and releasing one does not
   release the other, so a plug-in that only paints still has to release the response as well. */
typedef struct VelkoResponsePainter {
    VelkoResponse response;
    VelkoPainter painter;
} VelkoResponsePainter;
/* Response and painter take 8 bytes each. The painter starts where the response ends, at 8, and
   the whole is 16. */
VELKO_LAYOUT(VelkoResponsePainter, 16);
VELKO_OFFSET(VelkoResponsePainter, painter, 8);

/* Bytes, borrowed or owned (a stable vector of bytes, released by the host
 * once copied). */
typedef struct VelkoCowBytes {
    /* Decides which union member is read, so set it together with that member. It is a uint32_t
       and not the enum type because C leaves the size of an enum to the implementation, while this
       field must be 4 bytes on both sides. */
    uint32_t kind; /* VelkoCowKind */
    /* Both members start at offset 4 of the record and share the same 16 bytes. A borrowed slice
       uses the first 8 of them, a pointer and a length; the rest has no meaning then. Filling one
       member overwrites the other. */
    union {
        struct {
            /* Stays the property of the plug-in: the host copies from it and does not release it.
               The memory must remain readable and unchanged until that copy is made, so a buffer
               freed before the call is too short-lived. */
            const uint8_t* ptr;
            /* Number of bytes at ptr. The data needs no terminator, and zero bytes inside it are
               ordinary content, as is usual in encoded images. */
            uint32_t len;
        } borrowed;
        /* Handing over this member gives up the vector. The host releases it after copying, so
           releasing it in the plug-in as well would free the same memory twice. A plug-in that
           wants to keep its buffer uses borrowed instead. */
        VelkoVec owned;
    } as;
} VelkoCowBytes;
/* The total of 20 is 4 for kind and 16 for the union, whose size comes from VelkoVec. These
   numbers hold for 4-byte pointers: with 8-byte pointers the union would be aligned to 8, could
   not start at 4, and the record would grow. */
VELKO_LAYOUT(VelkoCowBytes, 20);
VELKO_OFFSET(VelkoCowBytes, as, 4);

/* Each value selects the member of the same name in VelkoImageSourceRecord. The record stores it
   as a uint32_t, so the numbers are part of the binary interface: a new kind takes a new number,
   and the existing ones keep theirs. */
typedef enum VelkoImageSourceKind {
    VELKO_IMAGE_URI = 0,
    VELKO_IMAGE_TEXTURE = 1,
    VELKO_IMAGE_BYTES = 2
} VelkoImageSourceKind;

/* Refers to a texture that already exists, by kind and id, and carries no pixels. Neither the kind
   nor the id is enough alone: an id has to be passed on with the kind it belongs to. As there is
   no string or vector inside, this form of an image source hands no memory to the host. */
typedef struct VelkoImageTexture {
    uint32_t kind; /* 0 managed by the GUI, 1 a user texture */
    /* Keeps id at offset 8 even for compilers that align a 64-bit integer in a struct to 4 bytes,
       as some 32-bit ABIs do. Without it id would move to 4 there and the two sides would
       disagree. */
    uint32_t _pad;
    uint64_t id;
    VelkoVec2 size;
} VelkoImageTexture;
/* Two 4-byte words, the 8-byte id and two 4-byte floats make 24, with size starting at 16. */
VELKO_LAYOUT(VelkoImageTexture, 24);
VELKO_OFFSET(VelkoImageTexture, id, 8);
VELKO_OFFSET(VelkoImageTexture, size, 16);

typedef struct VelkoImageBytes {
    VelkoCowString name; /* the bytes are kept under "bytes://" + name */
    /* Has its own kind, independent of that of name. A borrowed name can go with owned bytes and
       the other way round, and each part follows the ownership rule of its own kind. */
    VelkoCowBytes bytes; /* copied by the host, borrowed or owned */
} VelkoImageBytes;
/* The name and the bytes take 20 each, so bytes starts at 20 and the total is 40. This is the
   largest member of the union in VelkoImageSourceRecord and sets that union's size. */
VELKO_LAYOUT(VelkoImageBytes, 40);
VELKO_OFFSET(VelkoImageBytes, bytes, 20);

/* An image: a file path, a texture, or encoded bytes. Consumed. */
typedef struct VelkoImageSourceRecord {
    /* Must match the member that was filled. With the wrong value the host would read the words of
       a string as a texture id, or a texture id as a pointer, and would also release the wrong
       thing, because it takes over whatever owned memory the selected member holds. */
    uint32_t kind; /* VelkoImageSourceKind */
    /* Moves the union to offset 8, where the 64-bit id inside texture is aligned. */
    uint32_t _pad;
    /* Because the record is consumed by image (115), owned strings and vectors in here belong to
       the host after the call. Build a new record for the next frame instead of passing the old
       one again; its pointers may refer to released memory. */
    union {
        VelkoCowString uri;
        VelkoImageTexture texture;
        VelkoImageBytes bytes;
    } as;
} VelkoImageSourceRecord;
/* 8 bytes for kind and padding plus 40 for the largest member, VelkoImageBytes, give 48. A texture
   (24) or a uri (20) leaves the end of the union unused, but the caller still provides all 48
   bytes. */
VELKO_LAYOUT(VelkoImageSourceRecord, 48);
/* The alignment comes from the uint64_t in VelkoImageTexture and applies whichever member is in
   use. A plug-in that builds the record in a raw byte buffer has to align that buffer to 8 even
   when it only stores a uri. */
VELKO_ALIGNMENT(VelkoImageSourceRecord, 8);
VELKO_OFFSET(VelkoImageSourceRecord, as, 8);

/* The two parameters that lead every slot's own arguments: table and region of the view the
   callback received. Inside a child's callback use the child's pair, not the parent's, or the
   widgets go to the wrong region. Slots with a larger result take one more pointer before these
   two: for allocate_space (71) the order is out, table, region, width, height. The caller provides
   the storage behind out. The commas in this macro do no harm to X, since each parameter list is
   in parentheses. */
#define VELKO_REGION_SELF const void *table, VelkoRegion *region
/* Names its parameter content, so it can stand only once in a signature; sides (169) needs two
   callbacks and spells them out as left and right. Slots 143, 165 and 168 also name their
   parameter content, but with callback records of other types. Containers may skip the call, for
   example when a popup is closed, so a variable that the callback sets needs a value beforehand. */
#define VELKO_REGION_CALLBACK const VelkoCallbackRecord* content

/* The region table, 171 slots. Child-region slots (124 to 141) call the
 * content callback once with a view on the child and return the child's
 * boxed response. Optional alignments (79 to 82) are two words: a tag byte
 * (0 present, anything else absent) and the alignment byte. */
#define VELKO_REGION_SLOTS(X, arg)                                                                                     \
    /* identity, style and appearance */                                                                               \
    X(arg, 0, is_sizing_pass, uint8_t, (VELKO_REGION_SELF))                                                            \
    X(arg, 1, id, VelkoId*, (VelkoId * out, VELKO_REGION_SELF))                                                        \
    X(arg, 2, unique_id, VelkoId*, (VelkoId * out, VELKO_REGION_SELF))                                                 \
    X(arg, 3, style, VelkoViewPair, (VELKO_REGION_SELF))                                                               \
    X(arg, 4, style_mut, VelkoViewPair, (VELKO_REGION_SELF))                                                           \
    X(arg, 5, get_style, VelkoStyleRecord*, (VelkoStyleRecord * out, VELKO_REGION_SELF))                               \
    X(arg, 6, set_style, void, (VELKO_REGION_SELF, const VelkoStyleRecord* style))                                     \
    X(arg, 7, reset_style, void, (VELKO_REGION_SELF))                                                                  \
    X(arg, 8, spacing, VelkoViewPair, (VELKO_REGION_SELF))                                                             \
    X(arg, 9, spacing_mut, VelkoViewPair, (VELKO_REGION_SELF))                                                         \
    X(arg, 10, interaction, VelkoViewPair, (VELKO_REGION_SELF))                                                        \
    X(arg, 11, interaction_mut, VelkoViewPair, (VELKO_REGION_SELF))                                                    \
    X(arg, 12, visuals, VelkoViewPair, (VELKO_REGION_SELF))                                                            \
    X(arg, 13, visuals_mut, VelkoViewPair, (VELKO_REGION_SELF))                                                        \
    X(arg, 14, is_tooltip, uint8_t, (VELKO_REGION_SELF))                                                               \
    X(arg, 15, painter, VelkoViewPair, (VELKO_REGION_SELF))                                                            \
    X(arg, 16, pixels_per_point, VelkoFloatRet, (VELKO_REGION_SELF))                                                   \
    X(arg, 17, is_enabled, uint8_t, (VELKO_REGION_SELF))                                                               \
    X(arg, 18, disable, void, (VELKO_REGION_SELF))                                                                     \
    X(arg, 19, is_visible, uint8_t, (VELKO_REGION_SELF))                                                               \
    X(arg, 20, set_invisible, void, (VELKO_REGION_SELF))                                                               \
    X(arg, 21, set_opacity, void, (VELKO_REGION_SELF, float opacity))                                                  \
    X(arg, 22, multiply_opacity, void, (VELKO_REGION_SELF, float factor))                                              \
    X(arg, 23, opacity, VelkoFloatRet, (VELKO_REGION_SELF))                                                            \
    X(arg, 24, layout, VelkoLayoutRecord*, (VelkoLayoutRecord * out, VELKO_REGION_SELF))                               \
    /* VelkoTextWrapMode as a 32-bit value */                                                                          \
    X(arg, 25, wrap_mode, uint32_t, (VELKO_REGION_SELF))                                                               \
    X(arg, 26, text_valign, uint8_t, (VELKO_REGION_SELF))                                                              \
    X(arg, 27, painter_at, VelkoPainterPair, (VELKO_REGION_SELF, const VelkoRect* rect))                               \
    X(arg, 28, layer_id, VelkoLayerRecord*, (VelkoLayerRecord * out, VELKO_REGION_SELF))                               \
    X(arg, 29, text_style_height, VelkoFloatRet, (VELKO_REGION_SELF, uint32_t text_style))                             \
    /* geometry and sizing, in points */                                                                               \
    X(arg, 30, clip_rect, VelkoRect*, (VelkoRect * out, VELKO_REGION_SELF))                                            \
    X(arg, 31, shrink_clip_rect, void, (VELKO_REGION_SELF, const VelkoRect* rect))                                     \
    X(arg, 32, set_clip_rect, void, (VELKO_REGION_SELF, const VelkoRect* rect))                                        \
    X(arg, 33, is_rect_visible, uint8_t, (VELKO_REGION_SELF, const VelkoRect* rect))                                   \
    X(arg, 34, min_rect, VelkoRect*, (VelkoRect * out, VELKO_REGION_SELF))                                             \
    X(arg, 35, min_size, VelkoVec2*, (VelkoVec2 * out, VELKO_REGION_SELF))                                             \
    X(arg, 36, max_rect, VelkoRect*, (VelkoRect * out, VELKO_REGION_SELF))                                             \
    X(arg, 37, set_max_size, void, (VELKO_REGION_SELF, float width, float height))                                     \
    X(arg, 38, set_max_width, void, (VELKO_REGION_SELF, float width))                                                  \
    X(arg, 39, set_max_height, void, (VELKO_REGION_SELF, float height))                                                \
    X(arg, 40, set_min_size, void, (VELKO_REGION_SELF, float width, float height))                                     \
    X(arg, 41, set_min_width, void, (VELKO_REGION_SELF, float width))                                                  \
    X(arg, 42, set_min_height, void, (VELKO_REGION_SELF, float height))                                                \
    X(arg, 43, take_available_space, void, (VELKO_REGION_SELF))                                                        \
    X(arg, 44, take_available_width, void, (VELKO_REGION_SELF))                                                        \
    X(arg, 45, take_available_height, void, (VELKO_REGION_SELF))                                                       \
    X(arg, 46, shrink_width_to_current, void, (VELKO_REGION_SELF))                                                     \
    X(arg, 47, expand_to_include_rect, void, (VELKO_REGION_SELF, const VelkoRect* rect))                               \
    X(arg, 48, set_width_range, void, (VELKO_REGION_SELF, float min, float max))                                       \
    X(arg, 49, set_height_range, void, (VELKO_REGION_SELF, float min, float max))                                      \
    X(arg, 50, set_width, void, (VELKO_REGION_SELF, float width))                                                      \
    X(arg, 51, set_height, void, (VELKO_REGION_SELF, float height))                                                    \
    X(arg, 52, expand_to_include_x, void, (VELKO_REGION_SELF, float x))                                                \
    X(arg, 53, expand_to_include_y, void, (VELKO_REGION_SELF, float y))                                                \
    X(arg, 54, available_size, VelkoVec2*, (VelkoVec2 * out, VELKO_REGION_SELF))                                       \
    X(arg, 55, available_width, VelkoFloatRet, (VELKO_REGION_SELF))                                                    \
    X(arg, 56, available_height, VelkoFloatRet, (VELKO_REGION_SELF))                                                   \
    X(arg, 57, available_size_before_wrap, VelkoVec2*, (VelkoVec2 * out, VELKO_REGION_SELF))                           \
    X(arg, 58, available_rect_before_wrap, VelkoRect*, (VelkoRect * out, VELKO_REGION_SELF))                           \
    X(arg, 59, next_auto_id, VelkoId*, (VelkoId * out, VELKO_REGION_SELF))                                             \
    X(arg, 60, skip_ahead_auto_ids, void, (VELKO_REGION_SELF, uint32_t count))                                         \
    /* interaction, closing and allocation */                                                                          \
    X(arg, 61, interact, VelkoResponsePair,                                                                            \
      (VELKO_REGION_SELF, const VelkoRect* rect, const VelkoId* id, uint8_t sense))                                    \
    X(arg, 62, response, VelkoResponsePair, (VELKO_REGION_SELF))                                                       \
    X(arg, 63, rect_contains_pointer, uint8_t, (VELKO_REGION_SELF, const VelkoRect* rect))                             \
    X(arg, 64, contains_pointer, uint8_t, (VELKO_REGION_SELF))                                                         \
    X(arg, 65, close, void, (VELKO_REGION_SELF))                                                                       \
    X(arg, 66, should_close, uint8_t, (VELKO_REGION_SELF))                                                             \
    X(arg, 67, will_parent_close, uint8_t, (VELKO_REGION_SELF))                                                        \
    X(arg, 68, allocate_response, VelkoResponsePair, (VELKO_REGION_SELF, float width, float height, uint8_t sense))    \
    X(arg, 69, allocate_exact_size, VelkoRectResponse*,                                                                \
      (VelkoRectResponse * out, VELKO_REGION_SELF, float width, float height, uint8_t sense))                          \
    X(arg, 70, allocate_at_least, VelkoRectResponse*,                                                                  \
      (VelkoRectResponse * out, VELKO_REGION_SELF, float width, float height, uint8_t sense))                          \
    X(arg, 71, allocate_space, VelkoIdRect*, (VelkoIdRect * out, VELKO_REGION_SELF, float width, float height))        \
    X(arg, 72, allocate_rect, VelkoResponsePair, (VELKO_REGION_SELF, const VelkoRect* rect, uint8_t sense))            \
    X(arg, 73, advance_cursor_after_rect, VelkoId*, (VelkoId * out, VELKO_REGION_SELF, const VelkoRect* rect))         \
    X(arg, 74, cursor, VelkoRect*, (VelkoRect * out, VELKO_REGION_SELF))                                               \
    X(arg, 75, next_widget_position, VelkoVec2*, (VelkoVec2 * out, VELKO_REGION_SELF))                                 \
    X(arg, 76, allocate_ui, VelkoResponsePair, (VELKO_REGION_SELF, float width, float height, VELKO_REGION_CALLBACK))  \
    X(arg, 77, allocate_ui_with_layout, VelkoResponsePair,                                                             \
      (VELKO_REGION_SELF, float width, float height, const VelkoLayoutRecord* layout, VELKO_REGION_CALLBACK))          \
    X(arg, 78, allocate_painter, VelkoResponsePainter*,                                                                \
      (VelkoResponsePainter * out, VELKO_REGION_SELF, float width, float height, uint8_t sense))                       \
    /* scrolling */                                                                                                    \
    X(arg, 79, scroll_to_rect, void, (VELKO_REGION_SELF, const VelkoRect* rect, uint8_t align_tag, uint8_t align))     \
    X(arg, 80, scroll_to_rect_animation, void,                                                                         \
      (VELKO_REGION_SELF, const VelkoRect* rect, uint8_t align_tag, uint8_t align,                                     \
       const VelkoScrollAnimation* animation))                                                                         \
    X(arg, 81, scroll_to_cursor, void, (VELKO_REGION_SELF, uint8_t align_tag, uint8_t align))                          \
    X(arg, 82, scroll_to_cursor_animation, void,                                                                       \
      (VELKO_REGION_SELF, uint8_t align_tag, uint8_t align, const VelkoScrollAnimation* animation))                    \
    X(arg, 83, scroll_with_delta, void, (VELKO_REGION_SELF, float dx, float dy))                                       \
    X(arg, 84, scroll_with_delta_animation, void,                                                                      \
      (VELKO_REGION_SELF, float dx, float dy, const VelkoScrollAnimation* animation))                                  \
    /* widgets */                                                                                                      \
    X(arg, 85, add, VelkoResponsePair, (VELKO_REGION_SELF, VelkoWidgetRecord * widget))                                \
    X(arg, 86, add_sized, VelkoResponsePair,                                                                           \
      (VELKO_REGION_SELF, float width, float height, VelkoWidgetRecord* widget))                                       \
    X(arg, 87, put, VelkoResponsePair, (VELKO_REGION_SELF, const VelkoRect* rect, VelkoWidgetRecord* widget))          \
    X(arg, 88, put_scoped, VelkoResponsePair, (VELKO_REGION_SELF, const VelkoRect* rect, VelkoWidgetRecord* widget))   \
    X(arg, 89, add_enabled, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t enabled, VelkoWidgetRecord * widget))       \
    X(arg, 90, add_enabled_ui, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t enabled, VELKO_REGION_CALLBACK))         \
    X(arg, 91, add_visible, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t visible, VelkoWidgetRecord * widget))       \
    X(arg, 92, add_space, void, (VELKO_REGION_SELF, float amount))                                                     \
    X(arg, 93, label, VelkoResponsePair, (VELKO_REGION_SELF, VelkoWidgetTextRecord * text))                            \
    X(arg, 94, colored_label, VelkoResponsePair, (VELKO_REGION_SELF, VelkoColor32 color, VelkoRichTextRecord * text))  \
    X(arg, 95, heading, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                            \
    X(arg, 96, monospace, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                          \
    X(arg, 97, code, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                               \
    X(arg, 98, small, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                              \
    X(arg, 99, strong, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                             \
    X(arg, 100, weak, VelkoResponsePair, (VELKO_REGION_SELF, VelkoRichTextRecord * text))                              \
    X(arg, 101, link, VelkoResponsePair, (VELKO_REGION_SELF, VelkoWidgetTextRecord * text))                            \
    /* text fields edit the plug-in's string in place, through its own table */                                        \
    X(arg, 102, text_edit_singleline, VelkoResponsePair, (VELKO_REGION_SELF, VelkoString * text))                      \
    X(arg, 103, text_edit_multiline, VelkoResponsePair, (VELKO_REGION_SELF, VelkoString * text))                       \
    X(arg, 104, code_editor, VelkoResponsePair, (VELKO_REGION_SELF, VelkoString * text))                               \
    X(arg, 105, button, VelkoResponsePair, (VELKO_REGION_SELF, VelkoWidgetTextRecord * text))                          \
    X(arg, 106, small_button, VelkoResponsePair, (VELKO_REGION_SELF, VelkoWidgetTextRecord * text))                    \
    X(arg, 107, checkbox, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t * checked, VelkoWidgetTextRecord * text))     \
    X(arg, 108, toggle_value, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t * value, VelkoWidgetTextRecord * text))   \
    X(arg, 109, radio, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t selected, VelkoWidgetTextRecord * text))         \
    X(arg, 110, selectable_label, VelkoResponsePair,                                                                   \
      (VELKO_REGION_SELF, uint8_t selected, VelkoWidgetTextRecord * text))                                             \
    X(arg, 111, separator, VelkoResponsePair, (VELKO_REGION_SELF))                                                     \
    X(arg, 112, spinner, VelkoResponsePair, (VELKO_REGION_SELF))                                                       \
    X(arg, 113, drag_angle, VelkoResponsePair, (VELKO_REGION_SELF, float* radians))                                    \
    X(arg, 114, drag_angle_tau, VelkoResponsePair, (VELKO_REGION_SELF, float* radians))                                \
    X(arg, 115, image, VelkoResponsePair, (VELKO_REGION_SELF, VelkoImageSourceRecord * source))                        \
    X(arg, 116, color_edit_button_srgba, VelkoResponsePair, (VELKO_REGION_SELF, VelkoColor32 * color))                 \
    X(arg, 117, color_edit_button_hsva, VelkoResponsePair, (VELKO_REGION_SELF, float* hsva))                           \
    X(arg, 118, color_edit_button_srgb, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t * rgb))                         \
    X(arg, 119, color_edit_button_rgb, VelkoResponsePair, (VELKO_REGION_SELF, float* rgb))                             \
    X(arg, 120, color_edit_button_srgba_premultiplied, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t * rgba))         \
    X(arg, 121, color_edit_button_srgba_unmultiplied, VelkoResponsePair, (VELKO_REGION_SELF, uint8_t * rgba))          \
    X(arg, 122, color_edit_button_rgba_premultiplied, VelkoResponsePair, (VELKO_REGION_SELF, float* rgba))             \
    X(arg, 123, color_edit_button_rgba_unmultiplied, VelkoResponsePair, (VELKO_REGION_SELF, float* rgba))              \
    /* child regions */                                                                                                \
    X(arg, 124, group, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                                  \
    X(arg, 125, push_id, VelkoResponsePair, (VELKO_REGION_SELF, uint64_t salt, VELKO_REGION_CALLBACK))                 \
    X(arg, 126, scope, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                                  \
    X(arg, 127, scope_builder, VelkoResponsePair,                                                                      \
      (VELKO_REGION_SELF, const VelkoRegionBuilderRecord* builder, VELKO_REGION_CALLBACK))                             \
    X(arg, 128, collapsing, VelkoCollapsingResult*,                                                                    \
      (VelkoCollapsingResult * out, VELKO_REGION_SELF, VelkoWidgetTextRecord * text, VELKO_REGION_CALLBACK))           \
    X(arg, 129, indent, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                                 \
    X(arg, 130, horizontal, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                             \
    X(arg, 131, horizontal_centered, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                    \
    X(arg, 132, horizontal_top, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                         \
    X(arg, 133, horizontal_wrapped, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                     \
    X(arg, 134, vertical, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                               \
    X(arg, 135, vertical_centered, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                      \
    X(arg, 136, vertical_centered_justified, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))            \
    X(arg, 137, with_layout, VelkoResponsePair,                                                                        \
      (VELKO_REGION_SELF, const VelkoLayoutRecord* layout, VELKO_REGION_CALLBACK))                                     \
    X(arg, 138, centered_and_justified, VelkoResponsePair, (VELKO_REGION_SELF, VELKO_REGION_CALLBACK))                 \
    X(arg, 139, debug_paint_cursor, void, (VELKO_REGION_SELF))                                                         \
    X(arg, 140, set_row_height, void, (VELKO_REGION_SELF, float height))                                               \
    X(arg, 141, with_visual_transform, VelkoResponsePair,                                                              \
      (VELKO_REGION_SELF, const VelkoVisualTransformRecord* transform, VELKO_REGION_CALLBACK))                         \
    X(arg, 142, menu_button, VelkoPopupButtonResult*,                                                                  \
      (VelkoPopupButtonResult * out, VELKO_REGION_SELF, VelkoWidgetTextRecord * text, VELKO_REGION_CALLBACK))          \
    X(arg, 143, input, void, (VELKO_REGION_SELF, const VelkoInputCallbackRecord* content))                             \
    /* the GUI context, reached through the region */                                                                  \
    X(arg, 144, layout_text_job, VelkoTextLayoutHandle*,                                                               \
      (VelkoTextLayoutHandle * out, VELKO_REGION_SELF, const VelkoLayoutJobRecord* job))                               \
    X(arg, 145, layout_text, VelkoTextLayoutHandle*,                                                                   \
      (VelkoTextLayoutHandle * out, VELKO_REGION_SELF, const uint8_t* text, uint32_t len,                              \
       const VelkoFontIdRecord* font, VelkoColor32 color, float wrap_width))                                           \
    X(arg, 146, layout_text_no_wrap, VelkoTextLayoutHandle*,                                                           \
      (VelkoTextLayoutHandle * out, VELKO_REGION_SELF, const uint8_t* text, uint32_t len,                              \
       const VelkoFontIdRecord* font, VelkoColor32 color))                                                             \
    X(arg, 147, layout_text_uncoloured, VelkoTextLayoutHandle*,                                                        \
      (VelkoTextLayoutHandle * out, VELKO_REGION_SELF, const uint8_t* text, uint32_t len,                              \
       const VelkoFontIdRecord* font, float wrap_width))                                                               \
    X(arg, 148, read_response, VelkoOptResponse*, (VelkoOptResponse * out, VELKO_REGION_SELF, const VelkoId* id))      \
    X(arg, 149, layer_painter, VelkoPainterPair, (VELKO_REGION_SELF, const VelkoLayerRecord* layer))                   \
    X(arg, 150, debug_painter, VelkoPainterPair, (VELKO_REGION_SELF))                                                  \
    X(arg, 151, input_time, VelkoDoubleRet, (VELKO_REGION_SELF))                                                       \
    X(arg, 152, copy_text, void, (VELKO_REGION_SELF, const uint8_t* text, uint32_t len))                               \
    X(arg, 153, viewport_frame_number, uint64_t, (VELKO_REGION_SELF))                                                  \
    X(arg, 154, viewport_pass_number, uint64_t, (VELKO_REGION_SELF))                                                   \
    X(arg, 155, try_load_texture, VelkoTextureLoadResult*,                                                             \
      (VelkoTextureLoadResult * out, VELKO_REGION_SELF, const uint8_t* uri, uint32_t len,                              \
       const VelkoTextureOptions* options, const VelkoSizeHint* size_hint))                                            \
    /* containers */                                                                                                   \
    X(arg, 156, show_area, VelkoResponsePair,                                                                          \
      (VELKO_REGION_SELF, const VelkoAreaSettings* area, VELKO_REGION_CALLBACK))                                       \
    X(arg, 157, collapsing_header, VelkoCollapsingResult*,                                                             \
      (VelkoCollapsingResult * out, VELKO_REGION_SELF, VelkoCollapsingHeaderSettings * settings,                       \
       VELKO_REGION_CALLBACK))                                                                                         \
    X(arg, 158, combo_box, VelkoPopupButtonResult*,                                                                    \
      (VelkoPopupButtonResult * out, VELKO_REGION_SELF, VelkoComboBoxSettings * settings, VELKO_REGION_CALLBACK))      \
    X(arg, 159, show_frame, VelkoResponsePair,                                                                         \
      (VELKO_REGION_SELF, const VelkoFrameRecord* frame, VELKO_REGION_CALLBACK))                                       \
    X(arg, 160, grid, VelkoResponsePair,                                                                               \
      (VELKO_REGION_SELF, const VelkoGridSettings* settings, VELKO_REGION_CALLBACK))                                   \
    X(arg, 161, modal, VelkoModalResult*,                                                                              \
      (VelkoModalResult * out, VELKO_REGION_SELF, const VelkoModalSettings* settings, VELKO_REGION_CALLBACK))          \
    X(arg, 162, central_panel, VelkoResponsePair,                                                                      \
      (VELKO_REGION_SELF, const VelkoCentralPanelSettings* settings, VELKO_REGION_CALLBACK))                           \
    X(arg, 163, panel, VelkoResponsePair, (VELKO_REGION_SELF, const VelkoPanelRecord* panel, VELKO_REGION_CALLBACK))   \
    X(arg, 164, panel_animated, VelkoOptResponse*,                                                                     \
      (VelkoOptResponse * out, VELKO_REGION_SELF, const VelkoPanelRecord* panel, uint8_t expanded,                     \
       VELKO_REGION_CALLBACK))                                                                                         \
    X(arg, 165, panel_animated_between, VelkoResponsePair,                                                             \
      (VELKO_REGION_SELF, uint8_t expanded, const VelkoPanelRecord* collapsed, const VelkoPanelRecord* expanded_panel, \
       const VelkoExpansionCallbackRecord* content))                                                                   \
    X(arg, 166, popup, VelkoOptResponse*,                                                                              \
      (VelkoOptResponse * out, VELKO_REGION_SELF, const VelkoPopupRecord* popup, VELKO_REGION_CALLBACK))               \
    X(arg, 167, scroll_area, VelkoScrollAreaResult*,                                                                   \
      (VelkoScrollAreaResult * out, VELKO_REGION_SELF, const VelkoScrollAreaSettings* settings,                        \
       VELKO_REGION_CALLBACK))                                                                                         \
    X(arg, 168, scroll_area_rows, VelkoScrollAreaResult*,                                                              \
      (VelkoScrollAreaResult * out, VELKO_REGION_SELF, const VelkoScrollAreaSettings* settings, float row_height,      \
       uint32_t rows, const VelkoRowCallbackRecord* content))                                                          \
    X(arg, 169, sides, void,                                                                                           \
      (VELKO_REGION_SELF, const VelkoSidesSettings* settings, const VelkoCallbackRecord* left,                         \
       const VelkoCallbackRecord* right))                                                                              \
    X(arg, 170, window, VelkoWindowResult*,                                                                            \
      (VelkoWindowResult * out, VELKO_REGION_SELF, VelkoWindowSettings * settings, VELKO_REGION_CALLBACK))

/* One more than the last index, because numbering starts at 0 and ends at 170. A new slot goes at
   the end with index 171, and the count becomes 172. Inserting or removing one in the middle would
   shift those behind it, and plug-ins built earlier would then call the wrong function with the
   wrong arguments. */
#define VELKO_REGION_SLOT_COUNT 171
/* Builds the table type from the list, whose entries give index, name, return type and parameters.
   The return type also tells who owns a result. painter (15) returns a VelkoViewPair, which is a
   view that ends with the callback, while painter_at (27), layer_painter (149) and debug_painter
   (150) return a VelkoPainterPair that the plug-in releases. A VelkoOptResponse, from slots 148,
   164 and 166, may hold no response, so check it before use. */
VELKO_UI_DEFINE_TABLE(VelkoRegionSlots, VELKO_REGION_SLOTS, VELKO_REGION_SLOT_COUNT)

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_REGION_H */
