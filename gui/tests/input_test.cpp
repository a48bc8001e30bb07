/*
 * Feeds scripted frames to InputState and checks what it derives from them: clicks, drags, pointer
 * motion, key presses, shortcuts, scrolling and zoom. Each begin_pass takes one RawInput with a
 * time and a list of events. Results such as clicks and deltas belong to the pass just begun and
 * are read before the next one, while held keys and the press origin carry over. The order of
 * passes within a test therefore matters, and later checks build on earlier frames.
 */
#include "gui/input.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velko::gui {
namespace {

constexpr auto kP = PointerButton::Primary;

// One frame of a script: its time and events.
struct Frame {
    // An absolute time, not the step since the previous frame. Click and drag timing is judged
    // from the differences.
    double t;
    std::vector<Event> events;
};

// What a whole script produced: the counts are summed over its frames, and the drag flag stays set
// once any frame has set it.
struct Observed {
    int clicks = 0, doubles = 0, triples = 0;
    bool dragging_for_sure = false;
};

// Starts from a new InputState, so clicks of one script cannot turn the first click of the next
// into a double click.
Observed run(const std::vector<Frame>& frames) {
    InputState in;
    Observed o;
    for (const Frame& f : frames) {
        RawInput raw;
        raw.time = f.t;
        raw.events = f.events;
        in.begin_pass(raw);
        // Read after each pass, since the next begin_pass replaces these answers. A double click
        // adds to both counts: two clicks and one double.
        o.clicks += in.pointer.button_clicked(kP);
        o.doubles += in.pointer.button_double_clicked(kP);
        o.triples += in.pointer.button_triple_clicked(kP);
        o.dragging_for_sure |= in.pointer.is_decidedly_dragging();
    }
    return o;
}

// Button events carry their own position, so a script can press without moving the pointer there
// first.
Event press(float x, float y) { return Event::pointer_button({x, y}, kP, true); }
Event release(float x, float y) { return Event::pointer_button({x, y}, kP, false); }
Event move(float x, float y) { return Event::pointer_moved({x, y}); }

// The cases bracket the limits rather than name them. A wobble from (10, 10) to (14, 13) is 5
// points and still clicks, while a move of 10 points drags. Releases 0.1 s apart make a double
// click and releases 0.5 s apart do not. The long press has an empty frame at 1.0 s so that the
// drag can be seen while the button is still down.
TEST(Pointer, ClickDoubleTripleAndDragTable) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        Observed want;
    } cases[] = {
        {"single click", {{0.0, {press(10, 10)}}, {0.1, {release(10, 10)}}}, {1, 0, 0, false}},
        {"press and release in one frame", {{0.0, {press(10, 10), release(10, 10)}}}, {1, 0, 0, false}},
        {"double click",
         {{0.0, {press(10, 10)}}, {0.05, {release(10, 10)}}, {0.1, {press(10, 10)}}, {0.15, {release(10, 10)}}},
         {2, 1, 0, false}},
        {"triple click",
         {{0.0, {press(10, 10)}},
          {0.05, {release(10, 10)}},
          {0.1, {press(10, 10)}},
          {0.15, {release(10, 10)}},
          {0.2, {press(10, 10)}},
          {0.25, {release(10, 10)}}},
         {3, 1, 1, false}},
        {"two slow clicks are not a double click",
         {{0.0, {press(10, 10)}}, {0.05, {release(10, 10)}}, {0.5, {press(10, 10)}}, {0.55, {release(10, 10)}}},
         {2, 0, 0, false}},
        {"small wobble still clicks",
         {{0.0, {press(10, 10)}}, {0.05, {move(14, 13)}}, {0.1, {release(14, 13)}}},
         {1, 0, 0, false}},
        {"moving beyond the threshold drags",
         {{0.0, {press(10, 10)}}, {0.05, {move(20, 10)}}, {0.1, {release(20, 10)}}},
         {0, 0, 0, true}},
        {"moving back does not undo a drag",
         {{0.0, {press(10, 10)}}, {0.05, {move(30, 10)}}, {0.1, {move(10, 10)}}, {0.15, {release(10, 10)}}},
         {0, 0, 0, true}},
        {"a long press is no click", {{0.0, {press(10, 10)}}, {1.0, {}}, {1.5, {release(10, 10)}}}, {0, 0, 0, true}},
        {"release without press is no click", {{0.0, {release(10, 10)}}}, {0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const Observed o = run(c.frames);
        EXPECT_EQ(o.clicks, c.want.clicks) << c.name;
        EXPECT_EQ(o.doubles, c.want.doubles) << c.name;
        // The third quick click counts as a triple and not as another double, hence 3, 1, 1 for
        // that script.
        EXPECT_EQ(o.triples, c.want.triples) << c.name;
        EXPECT_EQ(o.dragging_for_sure, c.want.dragging_for_sure) << c.name;
    }
}

TEST(Pointer, PressOriginDeltaAndVelocity) {
    InputState in;
    RawInput r;
    r.time = 0.0;
    r.events = {move(0, 0)};
    in.begin_pass(r);
    EXPECT_FALSE(in.pointer.press_origin());
    r.time = 0.02;
    // Both events fall in one pass. The origin must stay where the button went down, (0, 0), while
    // the delta covers the whole frame and ends at (10, 0).
    r.events = {press(0, 0), move(10, 0)};
    in.begin_pass(r);
    ASSERT_TRUE(in.pointer.press_origin());
    EXPECT_EQ(*in.pointer.press_origin(), Pos2(0, 0));
    EXPECT_EQ(in.pointer.delta(), Vec2(10, 0));
    EXPECT_EQ(*in.pointer.press_offset(), Vec2(10, 0));
    // Only the sign is checked, so the way velocity is smoothed can change without breaking this.
    EXPECT_GT(in.pointer.velocity().x, 0.0f);
    EXPECT_TRUE(in.pointer.is_moving_towards_rect(Rect({20, -5}, {30, 5})));
    EXPECT_FALSE(in.pointer.is_moving_towards_rect(Rect({-30, -5}, {-20, 5})));
    // Moving along x only: a rectangle beside the ray is missed.
    EXPECT_FALSE(in.pointer.is_moving_towards_rect(Rect({20, 50}, {30, 60})));
    r.time = 0.5;
    // The release is at the last position and 0.48 s later, so there is no delta and the old
    // motion must no longer count. A still pointer moves towards nothing, not even the rectangle
    // that was ahead before.
    r.events = {release(10, 0)};
    in.begin_pass(r);
    EXPECT_EQ(in.pointer.delta(), Vec2(0, 0));
    EXPECT_TRUE(in.pointer.is_still());
    EXPECT_FALSE(in.pointer.is_moving_towards_rect(Rect({20, -5}, {30, 5})));
    r.time = 0.6;
    r.events = {};
    in.begin_pass(r);
    // Checked one pass after the release, when the origin must be gone.
    EXPECT_FALSE(in.pointer.press_origin());
}

TEST(Keys, RepeatsCountAndShortcutsAreConsumedOnce) {
    InputState in;
    RawInput r;
    const Modifiers ctrl = Modifiers::from_triple(false, true, false);
    // The last argument marks a repeat. The press and its repeat both count, which gives two
    // presses of S.
    r.events = {Event::key_event(Key::S, true, ctrl), Event::key_event(Key::S, true, ctrl, true),
                Event::key_event(Key::A, true)};
    in.begin_pass(r);
    EXPECT_TRUE(in.key_down(Key::S));
    EXPECT_EQ(in.num_presses(Key::S), 2);
    // Ctrl and the command flag are one key for matching; alt and shift must agree.
    EXPECT_FALSE(in.consume_key(Modifiers::from_triple(false, true, true), Key::S));
    // A refused match must leave the presses in place, or the shortcut below would find nothing to
    // consume.
    EXPECT_FALSE(in.consume_key(Modifiers::none(), Key::S));
    // Takes both presses of S at once, so the next reader gets none. The press of A is untouched.
    EXPECT_TRUE(in.consume_shortcut({Modifiers::ctrl_only(), Key::S}));
    EXPECT_FALSE(in.consume_key(ctrl, Key::S));
    EXPECT_EQ(in.num_presses(Key::S), 0);
    EXPECT_TRUE(in.key_pressed(Key::A));
    // One at a time: the second press stays for the next reader.
    r.events = {Event::key_event(Key::B, true), Event::key_event(Key::B, true, {}, true)};
    in.begin_pass(r);
    EXPECT_TRUE(in.consume_one_key(Modifiers::none(), Key::B));
    EXPECT_EQ(in.num_presses(Key::B), 1);
    EXPECT_TRUE(in.consume_one_key(Modifiers::none(), Key::B));
    EXPECT_FALSE(in.consume_one_key(Modifiers::none(), Key::B));
    r.events = {Event::key_event(Key::S, false)};
    in.begin_pass(r);
    EXPECT_FALSE(in.key_down(Key::S));
    EXPECT_TRUE(in.key_released(Key::S));
    // A and B were pressed in earlier passes and not released since, so they are still down
    // although this pass has no event for them.
    EXPECT_EQ(in.keys_down(), (std::vector<Key>{Key::A, Key::B}));
    // Losing the window focus releases every key.
    r.events = {Event::window_focused(false)};
    in.begin_pass(r);
    EXPECT_TRUE(in.keys_down().empty());
}

TEST(Keys, NamesCodesAndShortcutText) {
    // The numeric values are pinned here, so inserting or reordering keys makes this fail. Code
    // 107 is the last valid one, and 108 must give no key rather than one out of range.
    EXPECT_EQ(std::size_t(Key::Num0), 36u);
    EXPECT_EQ(std::size_t(Key::S), 64u);
    EXPECT_EQ(key_name(Key::Num0), "Num0");
    EXPECT_EQ(key_from_name("F35"), Key::F35);
    EXPECT_EQ(key_from_name("Nope"), std::nullopt);
    EXPECT_EQ(key_from_code(107), Key::BrowserBack);
    EXPECT_EQ(key_from_code(108), std::nullopt);
    // Going through the name and back also fails if two keys share a name, since a lookup can
    // return just one of them.
    for (std::size_t i = 0; i < kKeyCount; ++i) EXPECT_EQ(key_from_name(key_name(Key(i))), Key(i));
    // Shortcut text shows the digit as 0, while key_name gives Num0.
    EXPECT_EQ((KeyboardShortcut{Modifiers::from_triple(true, true, true), Key::Num0}.format()), "Ctrl+Alt+Shift+0");
    EXPECT_EQ((KeyboardShortcut{Modifiers::none(), Key::F5}.format()), "F5");
}

TEST(Scroll, WheelLinesBecomePointsAndCtrlWheelZooms) {
    InputState in;
    RawInput r;
    r.time = 0.0;
    r.events = {Event::mouse_wheel(MouseWheelUnit::Line, {0, -1})};
    in.begin_pass(r);
    // One wheel line stands for 40 points, so -1 line becomes -40.
    EXPECT_EQ(in.raw_scroll_delta, Vec2(0, -40));
    EXPECT_EQ(in.zoom_factor, 1.0f);
    // The smoothed delta adds up to the raw one over the following frames.
    float total = in.smooth_scroll_delta.y;
    // Runs 199 more frames at 60 per second, a little over 3 seconds, which must be long enough
    // for the smoothing to finish. The total already holds the share of the first pass.
    for (int i = 1; i < 200; ++i) {
        r.time = i / 60.0;
        r.events = {};
        in.begin_pass(r);
        total += in.smooth_scroll_delta.y;
    }
    EXPECT_NEAR(total, -40.0f, 1e-3f);
    EXPECT_FALSE(in.is_scrolling());
    // With Ctrl held the 100 points go to zoom and leave no scroll. The factor passes 2 only if
    // the wheel adds to the zoom event instead of one replacing the other.
    r.events = {Event::mouse_wheel(MouseWheelUnit::Point, {0, 100}, Modifiers::ctrl_only()), Event::zoom(2.0f)};
    in.begin_pass(r);
    EXPECT_EQ(in.raw_scroll_delta, Vec2(0, 0));
    EXPECT_GT(in.zoom_factor, 2.0f);
}

}  // namespace
}  // namespace velko::gui
