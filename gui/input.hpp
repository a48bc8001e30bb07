// Input: the raw input a platform layer collects for one frame (RawInput),
// and the state derived from it pass by pass (InputState, PointerState):
// keys held and pressed, clicks, double and triple clicks, drags, velocity,
// scrolling and zoom, and consumption of key presses for shortcuts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/math.hpp"

namespace velko::gui {

// Logical keys, in the interface's code order (code = the enumerator's value).
enum class Key : std::uint8_t {
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    Escape,
    Tab,
    Backspace,
    Enter,
    Space,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Copy,
    Cut,
    Paste,
    Colon,
    Comma,
    Backslash,
    Slash,
    Pipe,
    Questionmark,
    Exclamationmark,
    OpenBracket,
    CloseBracket,
    OpenCurlyBracket,
    CloseCurlyBracket,
    Backtick,
    Minus,
    Period,
    Plus,
    Equals,
    Semicolon,
    Quote,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    F25,
    F26,
    F27,
    F28,
    F29,
    F30,
    F31,
    F32,
    F33,
    F34,
    F35,
    BrowserBack,
};
inline constexpr std::size_t kKeyCount = 108;

// The key's name as stored in settings ("Num0", "ArrowUp", "F12").
std::string_view key_name(Key k);
std::optional<Key> key_from_name(std::string_view name);
// Short text for display ("0", "↑", "F12", "A").
std::string_view key_symbol_or_name(Key k);
// Out-of-range codes give nothing.
std::optional<Key> key_from_code(std::uint32_t code);

enum class PointerButton : std::uint8_t { Primary = 0, Secondary = 1, Middle = 2, Extra1 = 3, Extra2 = 4 };
inline constexpr std::size_t kPointerButtonCount = 5;

struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;  // the Cmd key on a Mac; never set on our platform
    bool command = false;  // "the platform's command key": Ctrl here

    static constexpr Modifiers none() { return {}; }
    static constexpr Modifiers ctrl_only() { return {false, true, false, false, true}; }
    static constexpr Modifiers from_triple(bool alt, bool ctrl, bool shift) { return {alt, ctrl, shift, false, false}; }
    constexpr bool is_none() const { return !alt && !ctrl && !shift && !mac_cmd && !command; }
    constexpr bool any() const { return !is_none(); }
    // Shortcut matching: alt and shift must agree exactly; Ctrl and the command
    // flag count as one key; the Mac command key is ignored.
    constexpr bool matches_logically(Modifiers pattern) const {
        return alt == pattern.alt && shift == pattern.shift && (ctrl || command) == (pattern.ctrl || pattern.command);
    }
    constexpr bool operator==(const Modifiers&) const = default;
};

// Names used when a shortcut is written out.
struct ModifierNames {
    std::string_view alt = "Alt";
    std::string_view ctrl = "Ctrl";
    std::string_view shift = "Shift";
    std::string_view mac_cmd = "Cmd";
    std::string_view mac_alt = "Option";
    std::string_view concat = "+";
    // Non-Mac form: Ctrl, Alt, Shift in that order, joined by concat.
    std::string format(const Modifiers& m) const;
};

struct KeyboardShortcut {
    Modifiers modifiers;
    Key logical_key = Key::A;
    // "Ctrl+Shift+S"; a shortcut without modifiers is just the key.
    std::string format(const ModifierNames& names = {}) const;
    bool operator==(const KeyboardShortcut&) const = default;
};

enum class MouseWheelUnit : std::uint8_t { Point = 0, Line = 1, Page = 2 };

struct Event {
    enum class Kind : std::uint8_t {
        Copy = 0,
        Cut = 1,
        Paste = 2,
        Text = 3,
        Key = 4,
        PointerMoved = 5,
        MouseMoved = 6,
        PointerButton = 7,
        PointerGone = 8,
        Zoom = 9,
        Rotate = 10,
        Ime = 11,
        Touch = 12,
        MouseWheel = 13,
        WindowFocused = 14,
        AccessKitActionRequest = 15,
        Screenshot = 16,
    };
    Kind kind = Kind::PointerGone;
    std::string text;            // Paste, Text
    gui::Key key = gui::Key::A;  // Key
    std::optional<gui::Key> physical_key;
    bool pressed = false;  // Key, PointerButton
    bool repeat = false;   // Key
    Modifiers modifiers;   // Key, PointerButton, MouseWheel
    Pos2 pos;              // PointerMoved, PointerButton
    Vec2 delta;            // MouseMoved, MouseWheel
    PointerButton button = PointerButton::Primary;
    float value = 0.0f;  // Zoom factor, Rotate angle
    MouseWheelUnit unit = MouseWheelUnit::Point;
    bool focused = false;  // WindowFocused

    static Event copy() { return with_kind(Kind::Copy); }
    static Event cut() { return with_kind(Kind::Cut); }
    static Event paste(std::string t);
    static Event text_input(std::string t);
    static Event key_event(gui::Key k, bool pressed, Modifiers m = {}, bool repeat = false);
    static Event pointer_moved(Pos2 p);
    static Event mouse_moved(Vec2 d);
    static Event pointer_button(Pos2 p, PointerButton b, bool pressed, Modifiers m = {});
    static Event pointer_gone() { return with_kind(Kind::PointerGone); }
    static Event zoom(float factor);
    static Event rotate(float angle);
    static Event mouse_wheel(MouseWheelUnit u, Vec2 d, Modifiers m = {});
    static Event window_focused(bool f);

private:
    static Event with_kind(Kind k) {
        Event e;
        e.kind = k;
        return e;
    }
};

// Edges of the screen the platform keeps for itself (a notch, a task bar), in points.
struct SafeAreaInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool operator==(const SafeAreaInsets&) const = default;
};

// What the platform collected since the last frame.
struct RawInput {
    std::optional<Rect> screen_rect;  // absent: keep the last one
    SafeAreaInsets safe_area_insets;
    std::optional<double> time;  // seconds; absent: last time + predicted_dt
    float predicted_dt = 1.0f / 60.0f;
    float pixels_per_point = 1.0f;
    std::size_t max_texture_side = 2048;
    Modifiers modifiers;
    std::vector<Event> events;
    bool focused = true;
};

// Thresholds of click and drag detection.
struct InputOptions {
    float max_click_dist = 6.0f;          // points the pointer may move and still click
    double max_click_duration = 0.8;      // seconds a press may last and still click
    double max_double_click_delay = 0.3;  // seconds between clicks of a double click
    float line_scroll_speed = 40.0f;      // points per wheel line
    float scroll_zoom_speed = 1.0f / 200.0f;
};

struct PointerEvent {
    enum class Kind : std::uint8_t { Moved, Pressed, Released };
    Kind kind = Kind::Moved;
    Pos2 pos;
    PointerButton button = PointerButton::Primary;
    Modifiers modifiers;
    // Released only: the press became a click (count 1, 2 or 3).
    int click_count = 0;
};

class PointerState {
public:
    // Movement since the last pass.
    Vec2 delta() const { return delta_; }
    std::optional<Vec2> motion() const { return motion_; }
    Vec2 velocity() const { return velocity_; }
    Vec2 direction() const { return velocity_.normalized(); }
    std::optional<Pos2> latest_pos() const { return latest_pos_; }
    std::optional<Pos2> hover_pos() const { return latest_pos_; }
    // Where a press happens counts for interaction even if the pointer moved on.
    std::optional<Pos2> interact_pos() const { return interact_pos_; }
    std::optional<Pos2> press_origin() const { return press_origin_; }
    std::optional<double> press_start_time() const { return press_start_time_; }
    std::optional<Vec2> press_offset() const;
    bool has_pointer() const { return latest_pos_.has_value(); }
    bool is_still() const { return velocity_ == Vec2::zero(); }
    bool is_moving() const { return !is_still(); }
    float time_since_last_movement() const { return float(time_ - last_move_time_); }
    float time_since_last_click() const { return float(time_ - last_click_time_); }

    bool any_pressed() const;
    bool any_released() const;
    bool any_down() const;
    bool any_click() const;
    bool button_pressed(PointerButton b) const;
    bool button_released(PointerButton b) const;
    bool button_down(PointerButton b) const { return down_[std::size_t(b)]; }
    bool button_clicked(PointerButton b) const { return click_count(b) >= 1; }
    bool button_double_clicked(PointerButton b) const { return click_count(b) == 2; }
    bool button_triple_clicked(PointerButton b) const { return click_count(b) == 3; }
    // Largest click count among releases of `b` this pass (0: no click).
    int click_count(PointerButton b) const;
    bool primary_pressed() const { return button_pressed(PointerButton::Primary); }
    bool primary_released() const { return button_released(PointerButton::Primary); }
    bool primary_clicked() const { return button_clicked(PointerButton::Primary); }
    bool secondary_clicked() const { return button_clicked(PointerButton::Secondary); }
    bool primary_down() const { return button_down(PointerButton::Primary); }
    bool secondary_down() const { return button_down(PointerButton::Secondary); }
    bool middle_down() const { return button_down(PointerButton::Middle); }
    // The current press (or the one released this pass) can still be a click.
    bool could_any_button_be_click() const;
    bool is_decidedly_dragging() const;
    // Whether the pointer's ray along its direction meets `rect`.
    bool is_moving_towards_rect(const Rect& rect) const;
    const std::vector<PointerEvent>& events() const { return events_; }

    void begin_pass(double time, const std::vector<Event>& events, const InputOptions& opts);

private:
    double time_ = 0.0;
    Vec2 delta_;
    std::optional<Vec2> motion_;
    Vec2 velocity_;
    std::optional<Pos2> latest_pos_;
    std::optional<Pos2> interact_pos_;
    std::optional<Pos2> press_origin_;
    std::optional<double> press_start_time_;
    bool moved_too_much_for_click_ = false;
    double last_click_time_ = -1e9;
    double last_last_click_time_ = -1e9;
    double last_move_time_ = 0.0;
    std::array<bool, kPointerButtonCount> down_{};
    std::vector<PointerEvent> events_;
    struct Sample {
        double time;
        Pos2 pos;
    };
    std::vector<Sample> history_;
    InputOptions opts_;
};

class InputState {
public:
    // Folds one frame's raw input into the state (previous values feed deltas).
    void begin_pass(RawInput raw, const InputOptions& opts = {});

    PointerState pointer;
    Rect screen_rect = Rect::from_min_size({0, 0}, {10000, 10000});
    SafeAreaInsets safe_area_insets;
    double time = 0.0;
    float unstable_dt = 1.0f / 60.0f;
    float predicted_dt = 1.0f / 60.0f;
    float stable_dt = 1.0f / 60.0f;
    float pixels_per_point = 1.0f;
    std::size_t max_texture_side = 2048;
    bool focused = true;
    Modifiers modifiers;
    std::vector<Event> events;  // this pass, in arrival order; consumers remove theirs
    Vec2 raw_scroll_delta;
    Vec2 smooth_scroll_delta;
    float zoom_factor = 1.0f;  // product of this pass's zoom (and Ctrl+wheel) steps
    float rotation = 0.0f;
    double last_scroll_time = -1e9;

    // The screen without its safe-area insets.
    Rect content_rect() const {
        return {{screen_rect.min.x + safe_area_insets.left, screen_rect.min.y + safe_area_insets.top},
                {screen_rect.max.x - safe_area_insets.right, screen_rect.max.y - safe_area_insets.bottom}};
    }
    float points_per_pixel() const { return 1.0f / pixels_per_point; }
    bool is_scrolling() const { return smooth_scroll_delta != Vec2::zero() || unprocessed_scroll_ != Vec2::zero(); }
    float time_since_last_scroll() const { return float(time - last_scroll_time); }
    Vec2 zoom_delta_2d() const { return Vec2::splat(zoom_factor); }

    bool key_down(Key k) const { return keys_down_[std::size_t(k)]; }
    bool key_pressed(Key k) const { return num_presses(k) > 0; }
    bool key_released(Key k) const;
    int num_presses(Key k) const;
    std::vector<Key> keys_down() const;

    // Removes matching key presses (repeats included) from the events; their count.
    int count_and_consume_key(Modifiers modifiers, Key k);
    bool consume_key(Modifiers modifiers, Key k);
    // Removes the first matching press only.
    bool consume_one_key(Modifiers modifiers, Key k);
    bool consume_shortcut(const KeyboardShortcut& s) { return consume_key(s.modifiers, s.logical_key); }

private:
    std::array<bool, kKeyCount> keys_down_{};
    Vec2 unprocessed_scroll_;
    bool first_pass_ = true;
};

}  // namespace velko::gui
