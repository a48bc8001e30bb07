// The input and pointer views, and the input callbacks of the region and
// response tables. The view is built on the host's stack over the frame's
// input state; no lock is held while the plug-in runs (everything runs on
// the render thread under the overlay lock).
#include <cmath>

#include "core/fatal.hpp"
#include "gui/context.hpp"
#include "stable.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/view_slots.hpp"

namespace velko::ui {

namespace {

gui::InputState& in(VelkoInputState* i) { return input_of(i); }
gui::PointerState& pt(VelkoPointerState* p) { return pointer_of(p); }

std::optional<gui::Key> key_arg(std::uint32_t code, const char* slot) {
    if (auto k = gui::key_from_code(code)) return k;
    log_once(std::string(slot) + ": key code " + std::to_string(code) + " is not one of 0 to 107, the answer is 0");
    return std::nullopt;
}

std::optional<gui::PointerButton> button_arg(std::uint32_t b, const char* slot) {
    if (b < gui::kPointerButtonCount) return gui::PointerButton(b);
    log_once(std::string(slot) + ": pointer button " + std::to_string(b) + " is not one of 0 to 4, the answer is 0");
    return std::nullopt;
}

// Alt in the low byte, then ctrl, then shift.
gui::Modifiers modifiers_from_word(std::uint32_t w) {
    return gui::Modifiers::from_triple((w & 0xff) != 0, ((w >> 8) & 0xff) != 0, ((w >> 16) & 0xff) != 0);
}
std::uint32_t modifiers_word(const gui::Modifiers& m) { return VELKO_MODIFIERS(m.alt, m.ctrl || m.command, m.shift); }

// ---- the vector of event records: its destroy releases the texts inside

void VELKO_CALL events_type_id(VelkoTypeId* out) {
    out->lo = 0x76656c6b6f657674ull;  // any value unique to this table
    out->hi = sizeof(VelkoInputEventRecord);
}

bool has_text(const VelkoInputEventRecord& e) { return e.kind == VELKO_EVENT_PASTE || e.kind == VELKO_EVENT_TEXT; }

void VELKO_CALL events_destroy(void* v) {
    auto* vec = static_cast<VelkoVec*>(v);
    for (VelkoInputEventRecord& e : stable::items<VelkoInputEventRecord>(*vec))
        if (has_text(e)) stable::release(e.as.text);
    stable::vec_table<VelkoInputEventRecord>()->destroy(v);
}

std::uint8_t VELKO_CALL events_grow_to(void* v, std::uint32_t capacity) {
    return stable::vec_table<VelkoInputEventRecord>()->grow_to(v, capacity);
}
void VELKO_CALL events_shrink_to_fit(void* v) { stable::vec_table<VelkoInputEventRecord>()->shrink_to_fit(v); }

constexpr VelkoVecTable kEventsTable = {VELKO_VEC_TABLE_MASK, nullptr,         &events_type_id,
                                        &events_destroy,      &events_grow_to, &events_shrink_to_fit};

VelkoInputEventRecord event_record(const gui::Event& e) {
    using K = gui::Event::Kind;
    VelkoInputEventRecord r{};
    r.kind = std::uint32_t(e.kind);
    switch (e.kind) {
        case K::Paste:
        case K::Text: r.as.text = stable::make_string(e.text); break;
        case K::Key:
            r.as.key.key = std::uint32_t(e.key);
            r.as.key.physical_tag = e.physical_key ? VELKO_PRESENT : VELKO_ABSENT;
            r.as.key.physical_key = e.physical_key ? std::uint32_t(*e.physical_key) : 0;
            r.as.key.pressed = flag(e.pressed);
            r.as.key.repeat = flag(e.repeat);
            r.as.key.alt = flag(e.modifiers.alt);
            r.as.key.ctrl = flag(e.modifiers.ctrl);
            r.as.key.shift = flag(e.modifiers.shift);
            break;
        case K::PointerMoved: r.as.pointer_moved = {e.pos.x, e.pos.y}; break;
        case K::MouseMoved: r.as.mouse_moved = {e.delta.x, e.delta.y}; break;
        case K::PointerButton:
            r.as.pointer_button.x = e.pos.x;
            r.as.pointer_button.y = e.pos.y;
            r.as.pointer_button.button = std::uint32_t(e.button);
            r.as.pointer_button.pressed = flag(e.pressed);
            r.as.pointer_button.alt = flag(e.modifiers.alt);
            r.as.pointer_button.ctrl = flag(e.modifiers.ctrl);
            r.as.pointer_button.shift = flag(e.modifiers.shift);
            break;
        case K::Zoom: r.as.zoom_factor = e.value; break;
        case K::Rotate: r.as.rotation = e.value; break;
        case K::MouseWheel:
            r.as.wheel.unit = std::uint32_t(e.unit);
            r.as.wheel.dx = e.delta.x;
            r.as.wheel.dy = e.delta.y;
            r.as.wheel.alt = flag(e.modifiers.alt);
            r.as.wheel.ctrl = flag(e.modifiers.ctrl);
            r.as.wheel.shift = flag(e.modifiers.shift);
            break;
        case K::WindowFocused: r.as.focused = flag(e.focused); break;
        default: break;
    }
    return r;
}

}  // namespace

const VelkoInputSlots* input_slots() noexcept {
    static constexpr VelkoInputSlots table = {VELKO_INPUT_SLOTS(VELKO_UI_TABLE_ENTRY, input)};
    return &table;
}

const VelkoPointerSlots* pointer_slots() noexcept {
    static constexpr VelkoPointerSlots table = {VELKO_POINTER_SLOTS(VELKO_UI_TABLE_ENTRY, pointer)};
    return &table;
}

VelkoInputView input_view(gui::InputState& input) noexcept {
    return {input_slots(), reinterpret_cast<VelkoInputState*>(&input)};
}

void call_input_callback(const VelkoInputCallbackRecord* record, gui::InputState& input, const char* slot) {
    if (!record || !record->fn) {
        log_once(std::string(slot) + ": no input callback given, nothing called");
        return;
    }
    const VelkoInputCallbackRecord copy = *record;
    const VelkoInputView view = input_view(input);
    copy.fn(&view, copy.context_a, copy.context_b);
}

// ---- the input view

namespace input {

VelkoViewPair pointer_view(const void*, VelkoInputState* i) noexcept {
    return make_pair<VelkoViewPair>(pointer_slots(), &in(i).pointer);
}
VelkoVec2* smoothed_scroll(VelkoVec2* out, const void*, VelkoInputState* i) noexcept {
    return write(out, to_record(in(i).smooth_scroll_delta));
}
VelkoFloatRet pixel_scale(const void*, VelkoInputState* i) noexcept { return f32(in(i).pixels_per_point); }
std::uint32_t max_texture_size(const void*, VelkoInputState* i) noexcept {
    return std::uint32_t(std::min<std::size_t>(in(i).max_texture_side, UINT32_MAX));
}
VelkoDoubleRet input_time(const void*, VelkoInputState* i) noexcept { return f64(in(i).time); }
VelkoFloatRet delta_seconds_raw(const void*, VelkoInputState* i) noexcept { return f32(in(i).unstable_dt); }
VelkoFloatRet delta_seconds_predicted(const void*, VelkoInputState* i) noexcept { return f32(in(i).predicted_dt); }
VelkoFloatRet delta_seconds_stable(const void*, VelkoInputState* i) noexcept { return f32(in(i).stable_dt); }
std::uint8_t window_focused(const void*, VelkoInputState* i) noexcept { return flag(in(i).focused); }
std::uint32_t modifier_state(const void*, VelkoInputState* i) noexcept { return modifiers_word(in(i).modifiers); }

VelkoVec* held_keys(VelkoVec* out, const void*, VelkoInputState* i) noexcept {
    VelkoVec v = stable::make_vec<std::uint32_t>();
    for (gui::Key k : in(i).keys_down())
        if (!stable::push(v, std::uint32_t(k))) fatal("out of memory for the held keys");
    return write(out, v);
}

VelkoVec* input_events(VelkoVec* out, const void*, VelkoInputState* i) noexcept {
    VelkoVec v = stable::make_vec<VelkoInputEventRecord>();
    v.vtable = &kEventsTable;
    const auto& events = in(i).events;
    if (!events.empty() && !v.vtable->grow_to(&v, std::uint32_t(events.size())))
        fatal("out of memory for the input events");
    for (const gui::Event& e : events) stable::push(v, event_record(e));
    return write(out, v);
}

VelkoRect* safe_rect(VelkoRect* out, const void*, VelkoInputState* i) noexcept {
    return write(out, to_record(in(i).content_rect()));
}
VelkoRect* screen_area(VelkoRect* out, const void*, VelkoInputState* i) noexcept {
    return write(out, to_record(in(i).screen_rect));
}
// No touch gestures on this platform: the wheel and zoom events of the frame.
VelkoFloatRet zoom_step(const void*, VelkoInputState* i) noexcept { return f32(in(i).zoom_factor); }
VelkoVec2* zoom_step_2d(VelkoVec2* out, const void*, VelkoInputState* i) noexcept {
    return write(out, to_record(in(i).zoom_delta_2d()));
}
VelkoFloatRet rotation_step(const void*, VelkoInputState* i) noexcept { return f32(in(i).rotation); }
VelkoVec2* pan_step(VelkoVec2* out, const void*, VelkoInputState* i) noexcept {
    return write(out, to_record(in(i).smooth_scroll_delta));
}
std::uint8_t scrolling_flag(const void*, VelkoInputState* i) noexcept { return flag(in(i).is_scrolling()); }
VelkoFloatRet seconds_since_scroll(const void*, VelkoInputState* i) noexcept {
    return f32(in(i).time_since_last_scroll());
}

std::uint32_t take_key_presses(const void*, VelkoInputState* i, std::uint32_t modifiers, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.take_key_presses");
    return k ? std::uint32_t(in(i).count_and_consume_key(modifiers_from_word(modifiers), *k)) : 0;
}
std::uint8_t take_key_press(const void*, VelkoInputState* i, std::uint32_t modifiers, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.take_key_press");
    return flag(k && in(i).consume_key(modifiers_from_word(modifiers), *k));
}
std::uint8_t take_shortcut(const void*, VelkoInputState* i, const VelkoShortcutRecord* s) noexcept {
    if (!s) {
        log_once("InputSlots.take_shortcut: no shortcut given (address 0), the answer is 0");
        return 0;
    }
    const auto k = key_arg(s->key, "InputSlots.take_shortcut");
    if (!k) return 0;
    const gui::KeyboardShortcut sc{
        gui::Modifiers::from_triple(s->alt != 0, s->ctrl != 0, s->shift != 0), *k};
    return flag(in(i).consume_shortcut(sc));
}
std::uint8_t key_was_pressed(const void*, VelkoInputState* i, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.key_was_pressed");
    return flag(k && in(i).key_pressed(*k));
}
std::uint32_t key_press_count(const void*, VelkoInputState* i, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.key_press_count");
    return k ? std::uint32_t(in(i).num_presses(*k)) : 0;
}
std::uint8_t key_is_held(const void*, VelkoInputState* i, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.key_is_held");
    return flag(k && in(i).key_down(*k));
}
std::uint8_t key_was_released(const void*, VelkoInputState* i, std::uint32_t key) noexcept {
    const auto k = key_arg(key, "InputSlots.key_was_released");
    return flag(k && in(i).key_released(*k));
}
VelkoFloatRet point_scale(const void*, VelkoInputState* i) noexcept { return f32(in(i).points_per_pixel()); }
VelkoFloatRet physical_pixel(const void* t, VelkoInputState* i) noexcept { return point_scale(t, i); }

}  // namespace input

// ---- the pointer view

namespace pointer {

VelkoVec2* delta(VelkoVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).delta()));
}
VelkoOptVec2* motion(VelkoOptVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).motion()));
}
VelkoVec2* velocity(VelkoVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).velocity()));
}
VelkoVec2* direction(VelkoVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).direction()));
}
VelkoOptVec2* press_origin(VelkoOptVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).press_origin()));
}
VelkoOptVec2* press_offset(VelkoOptVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).press_offset()));
}
VelkoOptF64* press_start_time(VelkoOptF64* out, const void*, VelkoPointerState* p) noexcept {
    VelkoOptF64 r{};
    const auto t = pt(p).press_start_time();
    r.tag = t ? VELKO_PRESENT : VELKO_ABSENT;
    r.value = t.value_or(0.0);
    return write(out, r);
}
VelkoOptVec2* latest_pos(VelkoOptVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).latest_pos()));
}
VelkoOptVec2* hover_pos(VelkoOptVec2* out, const void* t, VelkoPointerState* p) noexcept {
    return latest_pos(out, t, p);
}
VelkoOptVec2* interact_pos(VelkoOptVec2* out, const void*, VelkoPointerState* p) noexcept {
    return write(out, to_record(pt(p).interact_pos()));
}
std::uint8_t has_pointer(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).has_pointer()); }
std::uint8_t is_still(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).is_still()); }
std::uint8_t is_moving(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).is_moving()); }
VelkoFloatRet seconds_since_movement(const void*, VelkoPointerState* p) noexcept {
    return f32(pt(p).time_since_last_movement());
}
VelkoFloatRet seconds_since_click(const void*, VelkoPointerState* p) noexcept {
    return f32(pt(p).time_since_last_click());
}
std::uint8_t any_pressed(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).any_pressed()); }
std::uint8_t any_released(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).any_released()); }
std::uint8_t button_pressed(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_pressed");
    return flag(b && pt(p).button_pressed(*b));
}
std::uint8_t button_released(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_released");
    return flag(b && pt(p).button_released(*b));
}
std::uint8_t primary_pressed(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).primary_pressed()); }
std::uint8_t secondary_pressed(const void*, VelkoPointerState* p) noexcept {
    return flag(pt(p).button_pressed(gui::PointerButton::Secondary));
}
std::uint8_t primary_released(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).primary_released()); }
std::uint8_t secondary_released(const void*, VelkoPointerState* p) noexcept {
    return flag(pt(p).button_released(gui::PointerButton::Secondary));
}
std::uint8_t any_down(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).any_down()); }
std::uint8_t any_click(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).any_click()); }
std::uint8_t button_clicked(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_clicked");
    return flag(b && pt(p).button_clicked(*b));
}
std::uint8_t button_double_clicked(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_double_clicked");
    return flag(b && pt(p).button_double_clicked(*b));
}
std::uint8_t button_triple_clicked(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_triple_clicked");
    return flag(b && pt(p).button_triple_clicked(*b));
}
std::uint8_t primary_clicked(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).primary_clicked()); }
std::uint8_t secondary_clicked(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).secondary_clicked()); }
std::uint8_t button_down(const void*, VelkoPointerState* p, std::uint32_t button) noexcept {
    const auto b = button_arg(button, "PointerSlots.button_down");
    return flag(b && pt(p).button_down(*b));
}
std::uint8_t may_still_click(const void*, VelkoPointerState* p) noexcept {
    return flag(pt(p).could_any_button_be_click());
}
std::uint8_t is_dragging_for_sure(const void*, VelkoPointerState* p) noexcept {
    return flag(pt(p).is_decidedly_dragging());
}
std::uint8_t primary_down(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).primary_down()); }
std::uint8_t secondary_down(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).secondary_down()); }
std::uint8_t middle_down(const void*, VelkoPointerState* p) noexcept { return flag(pt(p).middle_down()); }
std::uint8_t moving_towards_rect(const void*, VelkoPointerState* p, const VelkoRect* rect) noexcept {
    const auto r = rect_arg(rect, "PointerSlots.moving_towards_rect");
    return flag(r && pt(p).is_moving_towards_rect(*r));
}

}  // namespace pointer

// ---- the callbacks that receive the input view

namespace region {
void input(const void*, VelkoRegion* r, const VelkoInputCallbackRecord* content) noexcept {
    call_input_callback(content, ui_of(r).ctx().input_mut(), "RegionSlots.input");
}
}  // namespace region

namespace response {
void input(const void*, VelkoResponseBox* box, const VelkoInputCallbackRecord* content) noexcept {
    const gui::Response* r = unbox(box);
    if (!r || !r->ctx) {
        log_once("ResponseSlots.input: a response without a GUI context, nothing called");
        return;
    }
    call_input_callback(content, r->ctx->input_mut(), "ResponseSlots.input");
}
}  // namespace response

}  // namespace velko::ui
