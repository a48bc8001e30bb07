/* Velko Manager UI interface: the input and pointer views. Include
 * velko/velko_ui.h.
 *
 * The input view {InputSlots, the frame's input state} reaches a plug-in
 * only as the argument of an input callback (RegionSlots.input,
 * ResponseSlots.input); it and the pointer view taken from it are valid
 * until that callback returns. Consuming slots (take_*) remove key presses
 * from this frame's events, so readers after the plug-in (its own later
 * code, other plug-ins, the manager) no longer see them.
 *
 * Key codes: 0-3 ArrowDown, ArrowLeft, ArrowRight, ArrowUp; 4-8 Escape, Tab,
 * Backspace, Enter, Space; 9-14 Insert, Delete, Home, End, PageUp, PageDown;
 * 15-17 Copy, Cut, Paste; 18-24 Colon, Comma, Backslash, Slash, Pipe,
 * Questionmark, Exclamationmark; 25-28 OpenBracket, CloseBracket,
 * OpenCurlyBracket, CloseCurlyBracket; 29-35 Backtick, Minus, Period, Plus,
 * Equals, Semicolon, Quote; 36-45 Num0-Num9; 46-71 A-Z; 72-106 F1-F35;
 * 107 BrowserBack. A code of 108 or more matches no key: queries answer 0.
 * Pointer buttons: 0 primary, 1 secondary, 2 middle, 3 and 4 the extra
 * buttons; any other number answers 0. */
#ifndef VELKO_UI_INPUT_H
#define VELKO_UI_INPUT_H

#include "velko/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VelkoInputState VelkoInputState;     /* the frame's input, of the host */
typedef struct VelkoPointerState VelkoPointerState; /* the frame's pointer, of the host */
typedef struct VelkoInputSlots VelkoInputSlots;
typedef struct VelkoPointerSlots VelkoPointerSlots;

#define VELKO_KEY_COUNT 108u
#define VELKO_KEY_ESCAPE 4u
#define VELKO_KEY_ENTER 7u
#define VELKO_KEY_A 46u
#define VELKO_KEY_F1 72u

/* Alt, ctrl, shift as bytes 0 or 1. As one 32-bit value (the result of
 * modifier_state, the first argument of take_key_press and
 * take_key_presses) alt is the low byte, ctrl the next, shift the third:
 * their memory order in records; the top byte is 0 in results and not read
 * in arguments. A non-zero byte counts as held. The platform's command keys
 * are never held. */
#define VELKO_MODIFIERS(alt, ctrl, shift) \
    ((uint32_t)((alt) ? 1u : 0u) | ((ctrl) ? 0x100u : 0u) | ((shift) ? 0x10000u : 0u))

/* A key code and the modifiers (widgets.h). */
typedef struct VelkoShortcutRecord VelkoShortcutRecord;

/* Kinds of input event records. */
typedef enum VelkoInputEventKind {
    VELKO_EVENT_COPY = 0,
    VELKO_EVENT_CUT = 1,
    VELKO_EVENT_PASTE = 2,
    VELKO_EVENT_TEXT = 3,
    VELKO_EVENT_KEY = 4,
    VELKO_EVENT_POINTER_MOVED = 5,
    VELKO_EVENT_MOUSE_MOVED = 6,
    VELKO_EVENT_POINTER_BUTTON = 7,
    VELKO_EVENT_POINTER_GONE = 8,
    VELKO_EVENT_ZOOM = 9,
    VELKO_EVENT_ROTATE = 10,
    VELKO_EVENT_IME = 11,
    VELKO_EVENT_TOUCH = 12,
    VELKO_EVENT_MOUSE_WHEEL = 13,
    VELKO_EVENT_WINDOW_FOCUSED = 14,
    VELKO_EVENT_ACCESSIBILITY = 15,
    VELKO_EVENT_SCREENSHOT = 16
} VelkoInputEventKind;

/* Wheel units: 0 points, 1 lines, 2 pages. */
typedef struct VelkoInputEventRecord {
    uint32_t kind; /* VelkoInputEventKind */
    union {
        VelkoString text; /* paste, text: the host's string, released with the vector */
        struct {
            uint32_t key;
            uint8_t physical_tag; /* VELKO_PRESENT when the physical key is known */
            uint8_t _pad0[3];
            uint32_t physical_key; /* 0 when absent */
            uint8_t pressed, repeat, alt, ctrl, shift;
            uint8_t _pad1[3];
        } key;
        struct {
            float x, y; /* points */
        } pointer_moved;
        struct {
            float dx, dy; /* raw device motion */
        } mouse_moved;
        struct {
            float x, y;
            uint32_t button;
            uint8_t pressed, alt, ctrl, shift;
        } pointer_button;
        float zoom_factor;
        float rotation; /* radians */
        struct {
            uint32_t unit;
            float dx, dy;
            uint8_t alt, ctrl, shift;
            uint8_t _pad;
        } wheel;
        uint8_t focused;
        uint8_t _size[20];
    } as;
} VelkoInputEventRecord;
VELKO_LAYOUT(VelkoInputEventRecord, 24);
VELKO_OFFSET(VelkoInputEventRecord, as, 4);
VELKO_OFFSET(VelkoInputEventRecord, as.key.physical_tag, 8);
VELKO_OFFSET(VelkoInputEventRecord, as.key.physical_key, 12);
VELKO_OFFSET(VelkoInputEventRecord, as.key.pressed, 16);
VELKO_OFFSET(VelkoInputEventRecord, as.key.shift, 20);
VELKO_OFFSET(VelkoInputEventRecord, as.pointer_button.button, 12);
VELKO_OFFSET(VelkoInputEventRecord, as.pointer_button.pressed, 16);
VELKO_OFFSET(VelkoInputEventRecord, as.pointer_button.shift, 19);
VELKO_OFFSET(VelkoInputEventRecord, as.wheel.dx, 8);
VELKO_OFFSET(VelkoInputEventRecord, as.wheel.dy, 12);
VELKO_OFFSET(VelkoInputEventRecord, as.wheel.alt, 16);

/* What an input callback receives (by address). */
typedef struct VelkoInputView {
    const VelkoInputSlots* table;
    VelkoInputState* input;
} VelkoInputView;
VELKO_LAYOUT(VelkoInputView, 8);
VELKO_OFFSET(VelkoInputView, input, 4);

typedef struct VelkoPointerView {
    const VelkoPointerSlots* table;
    VelkoPointerState* pointer;
} VelkoPointerView;
VELKO_LAYOUT(VelkoPointerView, 8);
VELKO_OFFSET(VelkoPointerView, pointer, 4);

static inline VelkoPointerView velko_pointer_view(VelkoViewPair p) {
    VelkoPointerView v;
    v.table = (const VelkoPointerSlots*)velko_pair_table(p);
    v.pointer = (VelkoPointerState*)velko_pair_object(p);
    return v;
}

/* Called once, with the input view and the record's two words, unchanged. */
typedef void(VELKO_CALL* VelkoInputFn)(const VelkoInputView* view, void* context_a, void* context_b);

/* Passed by pointer and copied during the call. A null function is no callback. */
typedef struct VelkoInputCallbackRecord {
    void* context_a;
    VelkoInputFn fn;
    void* context_b;
} VelkoInputCallbackRecord;
VELKO_LAYOUT(VelkoInputCallbackRecord, 12);
VELKO_OFFSET(VelkoInputCallbackRecord, fn, 4);
VELKO_OFFSET(VelkoInputCallbackRecord, context_b, 8);

#define VELKO_INPUT_SELF const void *table, VelkoInputState *input

/* The input view, 29 slots. held_keys and input_events hand out stable
 * vectors carrying the host's table: release each through its own table
 * (vtable->destroy), which also releases the texts inside the event records;
 * never release those texts on their own. */
#define VELKO_INPUT_SLOTS(X, arg)                                                                \
    X(arg, 0, pointer_view, VelkoViewPair, (VELKO_INPUT_SELF))                                   \
    X(arg, 1, smoothed_scroll, VelkoVec2*, (VelkoVec2 * out, VELKO_INPUT_SELF))                  \
    X(arg, 2, pixel_scale, VelkoFloatRet, (VELKO_INPUT_SELF))                                    \
    X(arg, 3, max_texture_size, uint32_t, (VELKO_INPUT_SELF))                                    \
    X(arg, 4, input_time, VelkoDoubleRet, (VELKO_INPUT_SELF))                                    \
    X(arg, 5, delta_seconds_raw, VelkoFloatRet, (VELKO_INPUT_SELF))                              \
    X(arg, 6, delta_seconds_predicted, VelkoFloatRet, (VELKO_INPUT_SELF))                        \
    X(arg, 7, delta_seconds_stable, VelkoFloatRet, (VELKO_INPUT_SELF))                           \
    X(arg, 8, window_focused, uint8_t, (VELKO_INPUT_SELF))                                       \
    X(arg, 9, modifier_state, uint32_t, (VELKO_INPUT_SELF))                                      \
    /* a vector of uint32_t key codes, in no particular order */                                 \
    X(arg, 10, held_keys, VelkoVec*, (VelkoVec * out, VELKO_INPUT_SELF))                         \
    /* a vector of VelkoInputEventRecord, in arrival order */                                    \
    X(arg, 11, input_events, VelkoVec*, (VelkoVec * out, VELKO_INPUT_SELF))                      \
    X(arg, 12, safe_rect, VelkoRect*, (VelkoRect * out, VELKO_INPUT_SELF))                       \
    X(arg, 13, screen_area, VelkoRect*, (VelkoRect * out, VELKO_INPUT_SELF))                     \
    X(arg, 14, zoom_step, VelkoFloatRet, (VELKO_INPUT_SELF))                                     \
    X(arg, 15, zoom_step_2d, VelkoVec2*, (VelkoVec2 * out, VELKO_INPUT_SELF))                    \
    X(arg, 16, rotation_step, VelkoFloatRet, (VELKO_INPUT_SELF))                                 \
    X(arg, 17, pan_step, VelkoVec2*, (VelkoVec2 * out, VELKO_INPUT_SELF))                        \
    /* 1 while a wheel scroll of this frame or an earlier one is still being applied */          \
    X(arg, 18, scrolling_flag, uint8_t, (VELKO_INPUT_SELF))                                      \
    X(arg, 19, seconds_since_scroll, VelkoFloatRet, (VELKO_INPUT_SELF))                          \
    /* presses of the key with exactly these modifiers (repeats included) */                     \
    X(arg, 20, take_key_presses, uint32_t, (VELKO_INPUT_SELF, uint32_t modifiers, uint32_t key)) \
    X(arg, 21, take_key_press, uint8_t, (VELKO_INPUT_SELF, uint32_t modifiers, uint32_t key))    \
    X(arg, 22, take_shortcut, uint8_t, (VELKO_INPUT_SELF, const VelkoShortcutRecord* shortcut))  \
    X(arg, 23, key_was_pressed, uint8_t, (VELKO_INPUT_SELF, uint32_t key))                       \
    X(arg, 24, key_press_count, uint32_t, (VELKO_INPUT_SELF, uint32_t key))                      \
    X(arg, 25, key_is_held, uint8_t, (VELKO_INPUT_SELF, uint32_t key))                           \
    X(arg, 26, key_was_released, uint8_t, (VELKO_INPUT_SELF, uint32_t key))                      \
    X(arg, 27, point_scale, VelkoFloatRet, (VELKO_INPUT_SELF))                                   \
    X(arg, 28, physical_pixel, VelkoFloatRet, (VELKO_INPUT_SELF))

#define VELKO_INPUT_SLOT_COUNT 29
VELKO_UI_DEFINE_TABLE(VelkoInputSlots, VELKO_INPUT_SLOTS, VELKO_INPUT_SLOT_COUNT)

#define VELKO_POINTER_SELF const void *table, VelkoPointerState *pointer

/* The pointer view, 37 slots. Positions and vectors in points. */
#define VELKO_POINTER_SLOTS(X, arg)                                                            \
    X(arg, 0, delta, VelkoVec2*, (VelkoVec2 * out, VELKO_POINTER_SELF))                        \
    X(arg, 1, motion, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))                 \
    X(arg, 2, velocity, VelkoVec2*, (VelkoVec2 * out, VELKO_POINTER_SELF))                     \
    X(arg, 3, direction, VelkoVec2*, (VelkoVec2 * out, VELKO_POINTER_SELF))                    \
    X(arg, 4, press_origin, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))           \
    X(arg, 5, press_offset, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))           \
    X(arg, 6, press_start_time, VelkoOptF64*, (VelkoOptF64 * out, VELKO_POINTER_SELF))         \
    X(arg, 7, latest_pos, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))             \
    X(arg, 8, hover_pos, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))              \
    X(arg, 9, interact_pos, VelkoOptVec2*, (VelkoOptVec2 * out, VELKO_POINTER_SELF))           \
    X(arg, 10, has_pointer, uint8_t, (VELKO_POINTER_SELF))                                     \
    X(arg, 11, is_still, uint8_t, (VELKO_POINTER_SELF))                                        \
    X(arg, 12, is_moving, uint8_t, (VELKO_POINTER_SELF))                                       \
    X(arg, 13, seconds_since_movement, VelkoFloatRet, (VELKO_POINTER_SELF))                    \
    X(arg, 14, seconds_since_click, VelkoFloatRet, (VELKO_POINTER_SELF))                       \
    X(arg, 15, any_pressed, uint8_t, (VELKO_POINTER_SELF))                                     \
    X(arg, 16, any_released, uint8_t, (VELKO_POINTER_SELF))                                    \
    X(arg, 17, button_pressed, uint8_t, (VELKO_POINTER_SELF, uint32_t button))                 \
    X(arg, 18, button_released, uint8_t, (VELKO_POINTER_SELF, uint32_t button))                \
    X(arg, 19, primary_pressed, uint8_t, (VELKO_POINTER_SELF))                                 \
    X(arg, 20, secondary_pressed, uint8_t, (VELKO_POINTER_SELF))                               \
    X(arg, 21, primary_released, uint8_t, (VELKO_POINTER_SELF))                                \
    X(arg, 22, secondary_released, uint8_t, (VELKO_POINTER_SELF))                              \
    X(arg, 23, any_down, uint8_t, (VELKO_POINTER_SELF))                                        \
    X(arg, 24, any_click, uint8_t, (VELKO_POINTER_SELF))                                       \
    X(arg, 25, button_clicked, uint8_t, (VELKO_POINTER_SELF, uint32_t button))                 \
    X(arg, 26, button_double_clicked, uint8_t, (VELKO_POINTER_SELF, uint32_t button))          \
    X(arg, 27, button_triple_clicked, uint8_t, (VELKO_POINTER_SELF, uint32_t button))          \
    X(arg, 28, primary_clicked, uint8_t, (VELKO_POINTER_SELF))                                 \
    X(arg, 29, secondary_clicked, uint8_t, (VELKO_POINTER_SELF))                               \
    X(arg, 30, button_down, uint8_t, (VELKO_POINTER_SELF, uint32_t button))                    \
    X(arg, 31, may_still_click, uint8_t, (VELKO_POINTER_SELF))                                 \
    X(arg, 32, is_dragging_for_sure, uint8_t, (VELKO_POINTER_SELF))                            \
    X(arg, 33, primary_down, uint8_t, (VELKO_POINTER_SELF))                                    \
    X(arg, 34, secondary_down, uint8_t, (VELKO_POINTER_SELF))                                  \
    X(arg, 35, middle_down, uint8_t, (VELKO_POINTER_SELF))                                     \
    /* whether the pointer, moving on as it does now, meets the rectangle (or is inside it) */ \
    X(arg, 36, moving_towards_rect, uint8_t, (VELKO_POINTER_SELF, const VelkoRect* rect))

#define VELKO_POINTER_SLOT_COUNT 37
VELKO_UI_DEFINE_TABLE(VelkoPointerSlots, VELKO_POINTER_SLOTS, VELKO_POINTER_SLOT_COUNT)

#ifdef __cplusplus
}
#endif

#endif /* VELKO_UI_INPUT_H */
