/* Velko Manager UI interface: widget responses. Include velko/velko_ui.h.
 *
 * Every widget and container slot answers with a boxed response (a
 * VelkoResponse: ResponseSlots and a box the host allocated): what the user
 * did with the widget in that frame and where it is. The plug-in owns the box
 * and releases it with `drop`, exactly once; until then it may keep it across
 * frames (it then describes the frame it was made in) and even across a
 * device reset of the game. The object of every slot is the box.
 *
 * Threads: the render thread only, inside a plug-in's drawing callback.
 * Buttons: 0 primary, 1 secondary, 2 middle, 3 and 4 the extra buttons; any
 * other number gives 0. */
#ifndef VELKO_UI_RESPONSE_H
#define VELKO_UI_RESPONSE_H

#include "velko/ui/input.h"
#include "velko/ui/text.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An incomplete type is enough here because the slot list names this record only behind a pointer,
   in `layout_job`, so this header compiles without the painter interface. Code that builds a job
   needs the full definition first. The typedef name and the struct tag must both match the real
   definition: a different tag would declare an unrelated type, and the compiler would reject the
   second typedef of the same name. */
typedef struct VelkoLayoutJobRecord VelkoLayoutJobRecord;   /* the painter interface */
/* Passed by const pointer to `layout`, `layout_no_wrap` and `layout_delayed_color`, next to a text
   pointer and its length. The three differ in what follows the font: `layout` takes a colour and
   then a wrap width, `layout_no_wrap` only the colour, `layout_delayed_color` only the width.
   `layout_job` has no font parameter of its own; its single input besides the table and the box is
   the job record. */
typedef struct VelkoFontIdRecord VelkoFontIdRecord;         /* the painter interface */
/* The four layout slots, 58 to 61, take a pointer to this type as their first argument, ahead of
   the table and the box, and have the same pointer type as their return type. The caller provides
   the storage behind `out`, so it must see the complete definition before it can declare a
   variable to pass. With this declaration alone, pointers can be formed and handed on, but
   `sizeof` or a local variable of the type does not compile. */
typedef struct VelkoTextLayoutHandle VelkoTextLayoutHandle; /* the painter interface */

/* Expands to two parameters, not one, and has no parentheses, so it can stand in the middle of a
   parameter list. It comes first in slots without a result pointer and directly after `out` in
   those with one. Slot 7 thus becomes (const void *table, VelkoResponseBox *box, uint32_t button),
   while slot 2 becomes (VelkoRect *out, const void *table, VelkoResponseBox *box). Swapping `out`
   and the pair would change the calling order that both sides rely on. As `table` is a const void
   pointer, callers can pass the typed table without a cast. */
#define VELKO_RESPONSE_SELF const void *table, VelkoResponseBox *box

/* Identifiers come back through the result pointer, like every other 8-byte
 * record. Text arguments are widget text records, by pointer, consumed. An
 * optional alignment is two words: a tag byte (0 present, anything else
 * absent) and the alignment byte. */
#define VELKO_RESPONSE_SLOTS(X, arg)                                                                               \
    X(arg, 0, layer, VelkoLayerRecord*, (VelkoLayerRecord * out, VELKO_RESPONSE_SELF))                             \
    X(arg, 1, widget_id, VelkoId*, (VelkoId * out, VELKO_RESPONSE_SELF))                                           \
    X(arg, 2, rect, VelkoRect*, (VelkoRect * out, VELKO_RESPONSE_SELF))                                            \
    X(arg, 3, hit_rect, VelkoRect*, (VelkoRect * out, VELKO_RESPONSE_SELF))                                        \
    X(arg, 4, sense, uint8_t, (VELKO_RESPONSE_SELF))                                                               \
    /* All ones when the widget has no parent widget. */                                                           \
    X(arg, 5, parent_widget_id, VelkoId*, (VelkoId * out, VELKO_RESPONSE_SELF))                                    \
    X(arg, 6, clicked, uint8_t, (VELKO_RESPONSE_SELF))                                                             \
    X(arg, 7, clicked_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                         \
    X(arg, 8, secondary_clicked, uint8_t, (VELKO_RESPONSE_SELF))                                                   \
    X(arg, 9, middle_clicked, uint8_t, (VELKO_RESPONSE_SELF))                                                      \
    X(arg, 10, double_clicked, uint8_t, (VELKO_RESPONSE_SELF))                                                     \
    X(arg, 11, triple_clicked, uint8_t, (VELKO_RESPONSE_SELF))                                                     \
    X(arg, 12, double_clicked_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                 \
    X(arg, 13, triple_clicked_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                 \
    X(arg, 14, clicked_to_open_in_background, uint8_t, (VELKO_RESPONSE_SELF))                                      \
    X(arg, 15, clicked_outside, uint8_t, (VELKO_RESPONSE_SELF))                                                    \
    X(arg, 16, is_enabled, uint8_t, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 17, is_hovered, uint8_t, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 18, pointer_inside, uint8_t, (VELKO_RESPONSE_SELF))                                                     \
    X(arg, 19, lost_focus, uint8_t, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 20, gained_focus, uint8_t, (VELKO_RESPONSE_SELF))                                                       \
    X(arg, 21, request_focus, void, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 22, release_focus, void, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 23, drag_started, uint8_t, (VELKO_RESPONSE_SELF))                                                       \
    X(arg, 24, drag_started_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                   \
    X(arg, 25, dragged, uint8_t, (VELKO_RESPONSE_SELF))                                                            \
    X(arg, 26, dragged_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                        \
    X(arg, 27, drag_stopped, uint8_t, (VELKO_RESPONSE_SELF))                                                       \
    X(arg, 28, drag_stopped_by, uint8_t, (VELKO_RESPONSE_SELF, uint32_t button))                                   \
    X(arg, 29, drag_step, VelkoVec2*, (VelkoVec2 * out, VELKO_RESPONSE_SELF))                                      \
    X(arg, 30, drag_total, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_RESPONSE_SELF))                               \
    X(arg, 31, drag_motion, VelkoVec2*, (VelkoVec2 * out, VELKO_RESPONSE_SELF))                                    \
    X(arg, 32, interaction_pos, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_RESPONSE_SELF))                          \
    X(arg, 33, get_intrinsic_size, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_RESPONSE_SELF))                       \
    X(arg, 34, set_intrinsic_size, void, (VELKO_RESPONSE_SELF, float width, float height))                         \
    X(arg, 35, hover_pos, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_RESPONSE_SELF))                                \
    X(arg, 36, button_held_on, uint8_t, (VELKO_RESPONSE_SELF))                                                     \
    X(arg, 37, changed, uint8_t, (VELKO_RESPONSE_SELF))                                                            \
    X(arg, 38, mark_changed, void, (VELKO_RESPONSE_SELF))                                                          \
    X(arg, 39, close_requested, uint8_t, (VELKO_RESPONSE_SELF))                                                    \
    X(arg, 40, request_close, void, (VELKO_RESPONSE_SELF))                                                         \
    X(arg, 41, hover_tooltip_ui, void, (VELKO_RESPONSE_SELF, const VelkoCallbackRecord* content))                  \
    X(arg, 42, disabled_hover_tooltip_ui, void, (VELKO_RESPONSE_SELF, const VelkoCallbackRecord* content))         \
    X(arg, 43, hover_tooltip_ui_at_pointer, void, (VELKO_RESPONSE_SELF, const VelkoCallbackRecord* content))       \
    X(arg, 44, show_tooltip_ui, void, (VELKO_RESPONSE_SELF, const VelkoCallbackRecord* content))                   \
    X(arg, 45, show_tooltip_text, void, (VELKO_RESPONSE_SELF, VelkoWidgetTextRecord * text))                       \
    X(arg, 46, is_tooltip_open, uint8_t, (VELKO_RESPONSE_SELF))                                                    \
    X(arg, 47, hover_tooltip_text_at_pointer, void, (VELKO_RESPONSE_SELF, VelkoWidgetTextRecord * text))           \
    X(arg, 48, hover_tooltip_text, void, (VELKO_RESPONSE_SELF, VelkoWidgetTextRecord * text))                      \
    X(arg, 49, highlight, void, (VELKO_RESPONSE_SELF))                                                             \
    X(arg, 50, disabled_hover_tooltip_text, void, (VELKO_RESPONSE_SELF, VelkoWidgetTextRecord * text))             \
    /* A new box for the same widget with the senses combined; release both. */                                    \
    X(arg, 51, interact, VelkoResponsePair, (VELKO_RESPONSE_SELF, uint8_t sense))                                  \
    X(arg, 52, scroll_into_view, void, (VELKO_RESPONSE_SELF, uint8_t align_tag, uint8_t align))                    \
    X(arg, 53, scroll_into_view_animated, void,                                                                    \
      (VELKO_RESPONSE_SELF, uint8_t align_tag, uint8_t align, const VelkoScrollAnimation* animation))              \
    X(arg, 54, context_menu, VelkoOptResponse*,                                                                    \
      (VelkoOptResponse * out, VELKO_RESPONSE_SELF, const VelkoCallbackRecord* content))                           \
    X(arg, 55, context_menu_open, uint8_t, (VELKO_RESPONSE_SELF))                                                  \
    X(arg, 56, paint_debug_frame, void, (VELKO_RESPONSE_SELF))                                                     \
    X(arg, 57, input, void, (VELKO_RESPONSE_SELF, const VelkoInputCallbackRecord* content))                        \
    X(arg, 58, layout_job, VelkoTextLayoutHandle*,                                                                 \
      (VelkoTextLayoutHandle * out, VELKO_RESPONSE_SELF, const VelkoLayoutJobRecord* job))                         \
    X(arg, 59, layout, VelkoTextLayoutHandle*,                                                                     \
      (VelkoTextLayoutHandle * out, VELKO_RESPONSE_SELF, const uint8_t* text, uint32_t len,                        \
       const VelkoFontIdRecord* font, VelkoColor32 color, float wrap_width))                                       \
    X(arg, 60, layout_no_wrap, VelkoTextLayoutHandle*,                                                             \
      (VelkoTextLayoutHandle * out, VELKO_RESPONSE_SELF, const uint8_t* text, uint32_t len,                        \
       const VelkoFontIdRecord* font, VelkoColor32 color))                                                         \
    X(arg, 61, layout_delayed_color, VelkoTextLayoutHandle*,                                                       \
      (VelkoTextLayoutHandle * out, VELKO_RESPONSE_SELF, const uint8_t* text, uint32_t len,                        \
       const VelkoFontIdRecord* font, float wrap_width))                                                           \
    /* This frame's response of the widget, else the previous frame's. */                                          \
    X(arg, 62, read_response, VelkoOptResponse*, (VelkoOptResponse * out, VELKO_RESPONSE_SELF, const VelkoId* id)) \
    X(arg, 63, layer_painter, VelkoPainterPair, (VELKO_RESPONSE_SELF, const VelkoLayerRecord* layer))              \
    X(arg, 64, debug_painter, VelkoPainterPair, (VELKO_RESPONSE_SELF))                                             \
    X(arg, 65, input_time, VelkoDoubleRet, (VELKO_RESPONSE_SELF))                                                  \
    X(arg, 66, copy_text, void, (VELKO_RESPONSE_SELF, const uint8_t* text, uint32_t len))                          \
    X(arg, 67, frame_nr, uint64_t, (VELKO_RESPONSE_SELF))                                                          \
    X(arg, 68, cumulative_pass_nr, uint64_t, (VELKO_RESPONSE_SELF))                                                \
    X(arg, 69, try_load_texture, VelkoTextureLoadResult*,                                                          \
      (VelkoTextureLoadResult * out, VELKO_RESPONSE_SELF, const uint8_t* uri, uint32_t len,                        \
       const VelkoTextureOptions* options, const VelkoSizeHint* size_hint))                                        \
    /* Releases the box; the response must not be used afterwards. */                                              \
    X(arg, 70, drop, void, (VELKO_RESPONSE_SELF))

/* One more than the highest slot number: the list runs from 0 for `layer` to 70 for `drop` without
   a gap, which makes 71 entries. A slot appended to the list would take number 71, and this count
   would then have to become 72. Keep the order of the entries and their numbers in step, because
   host and plug-in have to agree on which position holds which function. */
#define VELKO_RESPONSE_SLOT_COUNT 71
/* The slot list is handed over as a macro that applies X to each entry and passes `arg` through
   untouched. An entry supplies a number, a name, a return type and a parenthesised parameter list;
   those parentheses keep the commas inside it from splitting it into further macro arguments. Slot
   7 arrives as 7, clicked_by, uint8_t and its parameters, and is called as
   r->table->clicked_by(r->table, r->box, 1) for the secondary button. Notes inside the list must
   be block comments, since a line comment would run on through the backslashes and swallow the
   entries below it. */
VELKO_UI_DEFINE_TABLE(VelkoResponseSlots, VELKO_RESPONSE_SLOTS, VELKO_RESPONSE_SLOT_COUNT)

/* Releases a boxed response and clears it. */
static inline void velko_response_drop(VelkoResponse* r) {
    /* A null box marks an empty response, and the test comes before `table` is touched, so a
       zeroed VelkoResponse can be passed even though its table is null too. The pointer `r` itself
       is not tested and must not be null. The table is used twice: once to find the `drop`
       function and once as its first argument, as with every slot. A box obtained from `interact`
       is separate and needs its own release. */
    if (r->box) r->table->drop(r->table, r->box);
    /* Must follow the call above, which still needs the pointer. Once it is null, a second call on
       the same struct does nothing. Only this struct is cleared: if b is a copy of a, dropping a
       leaves b.box holding the released pointer, and dropping b would release it again. `table`
       keeps its value, so test `box`, not `table`, to learn whether a response is still held. */
    r->box = NULL;
}

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_RESPONSE_H */
