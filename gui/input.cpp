/*
 * Turns a frame's raw events into state that widgets can query, and converts keys and shortcuts to
 * and from text. InputState::begin_pass settles the clock and screen values, folds the events into
 * held keys, zoom, rotation and scrolling, then hands the same time and event list to
 * PointerState::begin_pass, which tracks presses, clicks and velocity. Queries read what that pass
 * left behind, so begin_pass has to run first in each frame. The consume functions remove key
 * presses from the shared event list, so whoever asks later in the frame no longer sees them.
 */
#include "gui/input.hpp"

#include <algorithm>
#include <cmath>

#include "core/key_names.hpp"

namespace velko::gui {

// Both checks tie the key count to its sources: the name table needs one entry per key, and
// BrowserBack has to stay the last enumerator. A key added in the middle shifts the codes after
// it, so the names must follow the same order.
static_assert(kKeyNames.size() == kKeyCount);
static_assert(std::size_t(Key::BrowserBack) + 1 == kKeyCount);

// A Key can hold a value outside the enumerators after a cast, so the index is tested before the
// table is read; such a value yields "?".
std::string_view key_name(Key k) {
    const auto i = std::size_t(k);
    return i < kKeyCount ? kKeyNames[i] : std::string_view("?");
}

std::optional<Key> key_from_name(std::string_view name) {
    if (const auto code = key_code_from_name(name)) return Key(*code);
    return std::nullopt;
}

// Codes run from 0 to kKeyCount - 1. The test comes before the cast because Key is one byte wide:
// 256 would otherwise wrap to 0 and pass for ArrowDown.
std::optional<Key> key_from_code(std::uint32_t code) {
    if (code >= kKeyCount) return std::nullopt;
    return Key(code);
}

std::string_view key_symbol_or_name(Key k) {
    switch (k) {
        case Key::ArrowDown: return "\u23F7";
        case Key::ArrowLeft: return "\u23F4";
        case Key::ArrowRight: return "\u23F5";
        case Key::ArrowUp: return "\u23F6";
        case Key::Colon: return ":";
        case Key::Comma: return ",";
        case Key::Backslash: return "\\";
        case Key::Slash: return "/";
        case Key::Pipe: return "|";
        case Key::Questionmark: return "?";
        case Key::Exclamationmark: return "!";
        case Key::OpenBracket: return "[";
        case Key::CloseBracket: return "]";
        case Key::OpenCurlyBracket: return "{";
        case Key::CloseCurlyBracket: return "}";
        case Key::Backtick: return "`";
        case Key::Minus: return "-";
        case Key::Period: return ".";
        case Key::Plus: return "+";
        case Key::Equals: return "=";
        case Key::Semicolon: return ";";
        case Key::Quote: return "'";
        default: break;
    }
    // Relies on Num0 to Num9 being consecutive and on their names starting with "Num": dropping
    // three characters turns "Num7" into "7".
    if (k >= Key::Num0 && k <= Key::Num9) return key_name(k).substr(3);
    return key_name(k);
}

// The order is fixed, whatever was pressed first. Ctrl and the command flag share one label, so
// ctrl_only(), which sets both, still gives a single "Ctrl". mac_cmd adds nothing to the text.
std::string ModifierNames::format(const Modifiers& m) const {
    std::string s;
    // The separator goes in front of a name only when something is already there, so the text
    // never starts or ends with it.
    auto add = [&](std::string_view n) {
        if (!s.empty()) s += concat;
        s += n;
    };
    if (m.ctrl || m.command) add(ctrl);
    if (m.alt) add(alt);
    if (m.shift) add(shift);
    return s;
}

std::string KeyboardShortcut::format(const ModifierNames& names) const {
    std::string s = names.format(modifiers);
    if (!s.empty()) s += names.concat;
    s += key_symbol_or_name(logical_key);
    return s;
}

// Like the factories below, sets the fields its kind uses and leaves the others at their defaults.
Event Event::paste(std::string t) {
    Event e = with_kind(Kind::Paste);
    e.text = std::move(t);
    return e;
}
Event Event::text_input(std::string t) {
    Event e = with_kind(Kind::Text);
    e.text = std::move(t);
    return e;
}
Event Event::key_event(gui::Key k, bool pressed, Modifiers m, bool repeat) {
    Event e = with_kind(Kind::Key);
    e.key = k;
    e.pressed = pressed;
    e.modifiers = m;
    e.repeat = repeat;
    return e;
}
Event Event::pointer_moved(Pos2 p) {
    Event e = with_kind(Kind::PointerMoved);
    e.pos = p;
    return e;
}
Event Event::mouse_moved(Vec2 d) {
    Event e = with_kind(Kind::MouseMoved);
    e.delta = d;
    return e;
}
Event Event::pointer_button(Pos2 p, PointerButton b, bool pressed, Modifiers m) {
    Event e = with_kind(Kind::PointerButton);
    e.pos = p;
    e.button = b;
    e.pressed = pressed;
    e.modifiers = m;
    return e;
}
Event Event::zoom(float factor) {
    Event e = with_kind(Kind::Zoom);
    e.value = factor;
    return e;
}
Event Event::rotate(float angle) {
    Event e = with_kind(Kind::Rotate);
    e.value = angle;
    return e;
}
Event Event::mouse_wheel(MouseWheelUnit u, Vec2 d, Modifiers m) {
    Event e = with_kind(Kind::MouseWheel);
    e.unit = u;
    e.delta = d;
    e.modifiers = m;
    return e;
}
Event Event::window_focused(bool f) {
    Event e = with_kind(Kind::WindowFocused);
    e.focused = f;
    return e;
}

// ---------------------------------------------------------------- pointer

std::optional<Vec2> PointerState::press_offset() const {
    if (!latest_pos_ || !press_origin_) return std::nullopt;
    return *latest_pos_ - *press_origin_;
}

// Looks at this pass's transitions, not at the held state. A press and release within one pass
// make any_pressed and any_released true while any_down is false.
bool PointerState::any_pressed() const {
    return std::any_of(events_.begin(), events_.end(), [](auto& e) { return e.kind == PointerEvent::Kind::Pressed; });
}
bool PointerState::any_released() const {
    return std::any_of(events_.begin(), events_.end(), [](auto& e) { return e.kind == PointerEvent::Kind::Released; });
}
bool PointerState::any_down() const {
    return std::any_of(down_.begin(), down_.end(), [](bool d) { return d; });
}
bool PointerState::any_click() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](auto& e) { return e.kind == PointerEvent::Kind::Released && e.click_count > 0; });
}
bool PointerState::button_pressed(PointerButton b) const {
    return std::any_of(events_.begin(), events_.end(),
                       [b](auto& e) { return e.kind == PointerEvent::Kind::Pressed && e.button == b; });
}
bool PointerState::button_released(PointerButton b) const {
    return std::any_of(events_.begin(), events_.end(),
                       [b](auto& e) { return e.kind == PointerEvent::Kind::Released && e.button == b; });
}
// Takes the largest count, so two quick clicks arriving in one pass, counted 1 and 2, report as a
// double click.
int PointerState::click_count(PointerButton b) const {
    int n = 0;
    for (auto& e : events_)
        if (e.kind == PointerEvent::Kind::Released && e.button == b) n = std::max(n, e.click_count);
    return n;
}

bool PointerState::could_any_button_be_click() const {
    // The release pass has to count too: the button is already up by then, but the press it ended
    // is still being judged.
    if (!any_down() && !any_released()) return false;
    if (moved_too_much_for_click_) return false;
    if (press_start_time_ && time_ - *press_start_time_ > opts_.max_click_duration) return false;
    return true;
}

// The pass of the press itself is excluded. After that, a press becomes a drag once it has moved
// too far or lasted too long to be a click.
bool PointerState::is_decidedly_dragging() const {
    return (any_down() || any_released()) && !any_pressed() && !could_any_button_be_click() && !any_click();
}

// Slab test: for each axis, finds the range of t in which p + t * d lies between the rectangle's
// sides, then checks whether the two ranges overlap. From (0, 0) heading (1, 0) towards x 10..20,
// y -5..5, x gives 10..20 and y is unbounded, so it meets the rectangle at t = 10.
bool PointerState::is_moving_towards_rect(const Rect& rect) const {
    if (is_still() || !latest_pos_) return false;
    const Vec2 d = direction();
    if (d == Vec2::zero()) return false;
    const Pos2 p = *latest_pos_;
    float entry[2], exit_[2];
    const float pv[2] = {p.x, p.y}, dv[2] = {d.x, d.y};
    const float mn[2] = {rect.min.x, rect.min.y}, mx[2] = {rect.max.x, rect.max.y};
    for (int a = 0; a < 2; ++a) {
        if (dv[a] == 0.0f) {
            // A still axis only meets the rectangle when the pointer lies in its range.
            const bool inside = mn[a] <= pv[a] && pv[a] <= mx[a];
            // An unbounded range leaves the decision to the other axis, and a reversed one makes
            // the overlap test fail. Handling zero here also avoids dividing by it.
            entry[a] = inside ? -kInf : kInf;
            exit_[a] = inside ? kInf : -kInf;
        } else {
            const float t1 = (mn[a] - pv[a]) / dv[a], t2 = (mx[a] - pv[a]) / dv[a];
            // Moving in the negative direction reaches the far side first, so the two times need
            // sorting.
            entry[a] = std::min(t1, t2);
            exit_[a] = std::max(t1, t2);
        }
    }
    const float t_in = std::max(entry[0], entry[1]);
    const float t_out = std::min(exit_[0], exit_[1]);
    // A negative t_out means the rectangle lies wholly behind the pointer. A negative t_in alone
    // is fine: the pointer is already inside.
    return t_in <= t_out && t_out >= 0.0f;
}

void PointerState::begin_pass(double time, const std::vector<Event>& events, const InputOptions& opts) {
    // Kept because could_any_button_be_click applies the duration limit between passes, when no
    // options are passed in.
    opts_ = opts;
    time_ = time;
    events_.clear();
    motion_.reset();
    // Must be taken before the events overwrite latest_pos_; delta_ is the difference across the
    // whole pass, however many moves it holds.
    const std::optional<Pos2> prev_pos = latest_pos_;
    bool moved = false;
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Kind::PointerMoved:
                latest_pos_ = e.pos;
                interact_pos_ = e.pos;
                moved = true;
                events_.push_back({PointerEvent::Kind::Moved, e.pos, {}, {}, 0});
                // The flag sticks until the next press, so moving away and back to the origin does
                // not make the press a click again.
                if (press_origin_ && press_origin_->distance(e.pos) > opts.max_click_dist)
                    moved_too_much_for_click_ = true;
                break;
            // motion_ stays empty unless such an event arrives, which keeps "no report" distinct
            // from a reported zero.
            case Event::Kind::MouseMoved: motion_ = motion_.value_or(Vec2::zero()) + e.delta; break;
            case Event::Kind::PointerButton: {
                latest_pos_ = e.pos;
                interact_pos_ = e.pos;
                const std::size_t b = std::size_t(e.button);
                // Guards the down_ array; an unknown button still updates the position but records
                // no press or release.
                if (b >= kPointerButtonCount) break;
                if (e.pressed) {
                    // One origin and one start time serve all buttons, so pressing a second button
                    // while another is held restarts both.
                    press_origin_ = e.pos;
                    press_start_time_ = time;
                    moved_too_much_for_click_ = false;
                    down_[b] = true;
                    events_.push_back({PointerEvent::Kind::Pressed, e.pos, e.button, e.modifiers, 0});
                } else {
                    // Checked again here because the release can carry a position that no move
                    // event reported.
                    if (press_origin_ && press_origin_->distance(e.pos) > opts.max_click_dist)
                        moved_too_much_for_click_ = true;
                    int count = 0;
                    // Read before down_ is cleared below. A release whose press was not seen gets
                    // count 0 and is no click.
                    const bool was_down = down_[b];
                    const bool quick = press_start_time_ && time - *press_start_time_ <= opts.max_click_duration;
                    if (was_down && !moved_too_much_for_click_ && quick) {
                        // With the default delay of 0.3, clicks at 1.0, 1.2 and 1.4 s count 1, 2
                        // and 3: the last is 0.2 s after the second and 0.4 s after the first,
                        // under the 0.6 s limit. A further click at 1.6 s counts 3 again.
                        const bool dbl = time - last_click_time_ < opts.max_double_click_delay;
                        const bool tpl = dbl && time - last_last_click_time_ < 2.0 * opts.max_double_click_delay;
                        count = tpl ? 3 : (dbl ? 2 : 1);
                        // The older time must be saved before the newer one replaces it. Presses
                        // that fail as clicks leave both times alone.
                        last_last_click_time_ = last_click_time_;
                        last_click_time_ = time;
                    }
                    down_[b] = false;
                    events_.push_back({PointerEvent::Kind::Released, e.pos, e.button, e.modifiers, count});
                }
                break;
            }
            case Event::Kind::PointerGone:
                // interact_pos_ keeps the last known place, and held buttons stay down until their
                // release arrives.
                latest_pos_.reset();
                moved = true;
                break;
            default: break;
        }
    }
    // Runs after the loop so that the pass containing the last release still knows its origin and
    // start time; they are dropped in the next pass.
    if (!any_down() && !any_released()) {
        press_origin_.reset();
        press_start_time_.reset();
    }
    // A pointer that has just appeared or left has nothing to compare with, so it reports no jump.
    if (!latest_pos_ || !prev_pos)
        delta_ = Vec2::zero();
    else
        delta_ = *latest_pos_ - *prev_pos;

    // Velocity over a short history of positions; it dies down once the pointer rests.
    if (moved && latest_pos_) {
        history_.push_back({time, *latest_pos_});
        last_move_time_ = time;
    }
    // Without this, a pointer returning elsewhere would get a velocity measured across its
    // absence.
    if (!latest_pos_) history_.clear();
    constexpr double kWindow = 0.1;
    history_.erase(std::remove_if(history_.begin(), history_.end(), [&](auto& s) { return time - s.time > kWindow; }),
                   history_.end());
    velocity_ = Vec2::zero();
    if (history_.size() >= 2) {
        // Oldest to newest sample: 10 points in 0.05 s give 200 points per second. Samples sharing
        // one time would divide by zero, hence the test on dt.
        const double dt = history_.back().time - history_.front().time;
        if (dt > 0.0) velocity_ = (history_.back().pos - history_.front().pos) / float(dt);
    }
    if (!moved && time - last_move_time_ > kWindow) velocity_ = Vec2::zero();
}

// ---------------------------------------------------------------- input state

void InputState::begin_pass(RawInput raw, const InputOptions& opts) {
    const double prev_time = time;
    // Must come before time is worked out, since a missing timestamp advances the clock by this
    // value.
    predicted_dt = raw.predicted_dt > 0.0f && std::isfinite(raw.predicted_dt) ? raw.predicted_dt : 1.0f / 60.0f;
    time = raw.time.value_or(time + predicted_dt);
    if (first_pass_) {
        unstable_dt = predicted_dt;
    } else {
        // A clock that steps backwards gives 0 rather than a negative frame time.
        unstable_dt = std::max(0.0f, float(time - prev_time));
    }
    first_pass_ = false;
    // After a long pause the measured time would make animations jump, so a gap of 0.5 s is
    // replaced by the predicted frame time.
    stable_dt = unstable_dt <= 0.1f ? unstable_dt : predicted_dt;
    // A missing, infinite or empty rectangle keeps the previous one, so layout does not collapse
    // while the platform has no usable size.
    if (raw.screen_rect && raw.screen_rect->is_finite() && !raw.screen_rect->is_empty()) screen_rect = *raw.screen_rect;
    auto inset = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    safe_area_insets = {inset(raw.safe_area_insets.left), inset(raw.safe_area_insets.right),
                        inset(raw.safe_area_insets.top), inset(raw.safe_area_insets.bottom)};
    pixels_per_point = raw.pixels_per_point > 0.0f && std::isfinite(raw.pixels_per_point) ? raw.pixels_per_point : 1.0f;
    max_texture_side = raw.max_texture_side ? raw.max_texture_side : 2048;
    focused = raw.focused;
    modifiers = raw.modifiers;
    events = std::move(raw.events);

    zoom_factor = 1.0f;
    rotation = 0.0f;
    raw_scroll_delta = Vec2::zero();
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Kind::Key: {
                const std::size_t k = std::size_t(e.key);
                // Events apply in order, so the last one wins: a key pressed and released in one
                // pass ends up not held, yet num_presses still counts it.
                if (k < kKeyCount) keys_down_[k] = e.pressed;
                break;
            }
            case Event::Kind::Zoom:
                // Steps multiply, so zero or a negative factor would ruin the product for the
                // whole pass.
                if (std::isfinite(e.value) && e.value > 0.0f) zoom_factor *= e.value;
                break;
            case Event::Kind::Rotate:
                if (std::isfinite(e.value)) rotation += e.value;
                break;
            case Event::Kind::MouseWheel: {
                if (!e.delta.is_finite()) break;
                Vec2 d = e.delta;
                if (e.unit == MouseWheelUnit::Line) d = d * opts.line_scroll_speed;
                // Uses the rectangle already updated for this pass.
                if (e.unit == MouseWheelUnit::Page) d = d * screen_rect.height();
                // The exponential makes opposite steps cancel out. By default one line of 40
                // points gives exp(40 / 200), about 1.22, and one line back returns to 1.
                if (e.modifiers.ctrl || e.modifiers.command) {
                    // Ctrl with the wheel zooms instead of scrolling.
                    zoom_factor *= std::exp(d.y * opts.scroll_zoom_speed);
                } else {
                    // Shift turns vertical wheel motion sideways.
                    if (e.modifiers.shift && d.x == 0.0f) d = Vec2(d.y, 0.0f);
                    raw_scroll_delta += d;
                }
                break;
            }
            case Event::Kind::WindowFocused:
                focused = e.focused;
                // Releases made while another window has the focus may not arrive here, which
                // would leave keys stuck down.
                if (!e.focused) keys_down_.fill(false);
                break;
            default: break;
        }
    }
    if (raw_scroll_delta != Vec2::zero()) last_scroll_time = time;

    // Spread each wheel step over a few frames so scrolling looks smooth.
    unprocessed_scroll_ += raw_scroll_delta;
    // The share t makes 90 % of the remainder pass in 0.1 s at any frame rate. At 1/60 s it is
    // about 0.32, so a 100 point step moves 32 points, then 22, and so on.
    const float dt = std::min(stable_dt, 0.1f);
    const float t = 1.0f - std::pow(1.0f - 0.9f, dt / 0.1f);
    float* un[2] = {&unprocessed_scroll_.x, &unprocessed_scroll_.y};
    float* sm[2] = {&smooth_scroll_delta.x, &smooth_scroll_delta.y};
    // A remainder under one point is paid out at once; shrinking by a share alone would not reach
    // zero, and is_scrolling would stay true.
    for (int a = 0; a < 2; ++a) {
        if (std::fabs(*un[a]) < 1.0f) {
            *sm[a] = *un[a];
            *un[a] = 0.0f;
        } else {
            *sm[a] = *un[a] * t;
            *un[a] -= *sm[a];
        }
    }
    // Needs the time and events settled above, before any consumer removes entries.
    pointer.begin_pass(time, events, opts);
}

// Looks for release events, so keys dropped by a loss of focus are not reported here.
bool InputState::key_released(Key k) const {
    return std::any_of(events.begin(), events.end(),
                       [k](auto& e) { return e.kind == Event::Kind::Key && e.key == k && !e.pressed; });
}

// Repeats of a held key count as presses; consumed presses no longer do.
int InputState::num_presses(Key k) const {
    return int(std::count_if(events.begin(), events.end(),
                             [k](auto& e) { return e.kind == Event::Kind::Key && e.key == k && e.pressed; }));
}

// Ordered by key code, not by when the keys went down.
std::vector<Key> InputState::keys_down() const {
    std::vector<Key> out;
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (keys_down_[i]) out.push_back(Key(i));
    return out;
}

// Releases stay in the list and the held state is untouched, so key_down remains true after a
// press is consumed. Because Shift must agree, asking for Ctrl+S does not swallow Ctrl+Shift+S.
int InputState::count_and_consume_key(Modifiers m, Key k) {
    int n = 0;
    std::erase_if(events, [&](const Event& e) {
        const bool hit = e.kind == Event::Kind::Key && e.pressed && e.key == k && e.modifiers.matches_logically(m);
        n += hit;
        return hit;
    });
    return n;
}

// Later matching presses stay queued in order, so a caller can loop until this returns false and
// act once per press.
bool InputState::consume_one_key(Modifiers m, Key k) {
    auto it = std::find_if(events.begin(), events.end(), [&](const Event& e) {
        return e.kind == Event::Kind::Key && e.pressed && e.key == k && e.modifiers.matches_logically(m);
    });
    if (it == events.end()) return false;
    events.erase(it);
    return true;
}

bool InputState::consume_key(Modifiers m, Key k) {
    // Every matching press goes: two presses of a toggle in one frame toggle once.
    return count_and_consume_key(m, k) > 0;
}

}  // namespace velko::gui
