/* Reads the frame's input through the input view in every overlay_ui and
 * prints what it sees ("PLUGIN views ..."): the event records, the held
 * modifiers and keys, the pointer; it takes ctrl+S and then reads the same
 * frame again as a later reader would. It also changes its own region's
 * spacing through spacing_mut and reads the manager's style through the
 * read-only view, to show that a write there is ignored. */
#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

/* Letter keys are numbered in alphabetical order from A, and S comes 18 places after it. */
#define KEY_S (VELKO_KEY_A + 18)

static unsigned frame;
/* Holds the result of first_reader's first take. overlay_ui clears it before the two readers run,
   so later_reader never acts on an earlier frame's take. */
static int took_this_frame;

static void print_event(const VelkoInputEventRecord* e) {
    switch (e->kind) {
        /* Both kinds carry their characters in as.text, and the printed kind number tells them
           apart. The length bounds the print, so the bytes need no terminator. */
        case VELKO_EVENT_TEXT:
        case VELKO_EVENT_PASTE:
            say("PLUGIN views frame=%u event=%u text=%.*s", frame, e->kind, (int)e->as.text.len,
                (const char*)e->as.text.ptr);
            break;
        case VELKO_EVENT_KEY:
            say("PLUGIN views frame=%u event=key key=%u pressed=%u ctrl=%u shift=%u", frame, e->as.key.key,
                e->as.key.pressed, e->as.key.ctrl, e->as.key.shift);
            break;
        case VELKO_EVENT_POINTER_BUTTON:
            say("PLUGIN views frame=%u event=button button=%u pressed=%u at=%.0f,%.0f", frame,
                e->as.pointer_button.button, e->as.pointer_button.pressed, e->as.pointer_button.x,
                e->as.pointer_button.y);
            break;
        case VELKO_EVENT_MOUSE_WHEEL:
            say("PLUGIN views frame=%u event=wheel unit=%u dy=%.0f", frame, e->as.wheel.unit, e->as.wheel.dy);
            break;
        case VELKO_EVENT_POINTER_MOVED:
            say("PLUGIN views frame=%u event=moved at=%.0f,%.0f", frame, e->as.pointer_moved.x, e->as.pointer_moved.y);
            break;
        default: break;
    }
}

/* Prints the frame's events, modifiers, held keys and pointer, then takes ctrl+S last, so the
   event list printed is the one from before the take. The two extra arguments go unused. */
static void VELKO_CALL first_reader(const VelkoInputView* v, void* a, void* b) {
    const VelkoInputSlots* t = v->table;
    VelkoVec events, held;
    uint32_t i, mods;
    VelkoPointerView p;
    VelkoOptVec2 pos;
    (void)a;
    (void)b;
    t->input_events(&events, t, v->input);
    for (i = 0; i < events.len; ++i) print_event((const VelkoInputEventRecord*)events.ptr + i);
    /* The records live in the vector's memory, so it is released after the loop has printed them,
       and through its own table because that table knows which heap the memory came from. */
    events.vtable->destroy(&events);

    mods = t->modifier_state(t, v->input);
    if (mods) say("PLUGIN views frame=%u modifiers=%06x", frame, mods);
    t->held_keys(&held, t, v->input);
    for (i = 0; i < held.len; ++i) say("PLUGIN views frame=%u held=%u", frame, ((const uint32_t*)held.ptr)[i]);
    held.vtable->destroy(&held);

    p = velko_pointer_view(t->pointer_view(t, v->input));
    p.table->latest_pos(&pos, p.table, p.pointer);
    /* The position is optional; value counts only when the tag says it is present. */
    if (pos.tag == VELKO_PRESENT && p.table->primary_clicked(p.table, p.pointer))
        say("PLUGIN views frame=%u clicked at=%.0f,%.0f", frame, pos.value.x, pos.value.y);

    /* key_was_pressed looks at S with no modifiers given, while take_key_press asks for S with
       ctrl. S pressed alone can therefore enter this block and report took=0. */
    if (t->key_was_pressed(t, v->input, KEY_S)) {
        uint8_t took = t->take_key_press(t, v->input, VELKO_MODIFIERS(0, 1, 0), KEY_S);
        took_this_frame = took;
        /* The second take is made while the arguments are built, after the first has returned, so
           again shows whether a matching press was still left. */
        say("PLUGIN views frame=%u took ctrl+S=%u again=%u", frame, took,
            t->take_key_press(t, v->input, VELKO_MODIFIERS(0, 1, 0), KEY_S));
    }
}

/* Silent unless first_reader took the press this frame; prints what remains of S as both a press
   and a held key. */
static void VELKO_CALL later_reader(const VelkoInputView* v, void* a, void* b) {
    (void)a;
    (void)b;
    if (took_this_frame)
        say("PLUGIN views frame=%u later reader sees S=%u held=%u", frame,
            v->table->key_was_pressed(v->table, v->input, KEY_S), v->table->key_is_held(v->table, v->input, KEY_S));
}

static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoInputCallbackRecord first = {NULL, first_reader, NULL};
    VelkoInputCallbackRecord later = {NULL, later_reader, NULL};
    VelkoSpacingView ro, rw;
    VelkoVec2 gap;
    (void)host;
    ++frame;
    took_this_frame = 0;
    /* The order matters: later_reader relies on the flag first_reader sets. */
    v->table->input(v->table, v->region, &first);
    v->table->input(v->table, v->region, &later);

    /* The shared style cannot be changed through the read-only view; this region's can. */
    ro = velko_spacing_view(v->table->spacing(v->table, v->region));
    /* Tries to write 50,50 here; the first read through rw below would show those numbers if the
       write had reached this region. */
    ro.table->set_item_spacing(ro.table, ro.spacing, 50, 50);
    rw = velko_spacing_view(v->table->spacing_mut(v->table, v->region));
    rw.table->get_item_spacing(&gap, rw.table, rw.spacing);
    if (frame == 1) say("PLUGIN views item spacing through the read-only view=%.0f,%.0f", gap.x, gap.y);
    /* Written on every frame, though the values before and after are printed on the first frame
       only. */
    rw.table->set_item_spacing(rw.table, rw.spacing, 9, 4);
    rw.table->get_item_spacing(&gap, rw.table, rw.spacing);
    if (frame == 1) say("PLUGIN views item spacing after spacing_mut=%.0f,%.0f", gap.x, gap.y);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "views", "prints what its input view sees");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
}
