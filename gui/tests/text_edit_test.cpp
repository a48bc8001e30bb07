#include <gtest/gtest.h>

#include "gui/widgets.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

Event key(Key k, Modifiers m = {}) { return Event::key_event(k, true, m); }
const Modifiers kCtrl = Modifiers::ctrl_only();
const Modifiers kShift = Modifiers::from_triple(false, false, true);

struct Outcome {
    std::string text;
    std::string copied;
    bool focused = false;
    bool changed = false;
};

// Clicks into the edit, moves the cursor to the end, then sends `events` in one frame.
Outcome run(std::string text, const TextEditOptions& o, std::vector<Event> events) {
    Script s;
    Response r;
    auto scene = [&](Ui& ui) { r = text_edit(ui, text, o); };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    s.ui_pass({key(Key::End, kCtrl)}, scene);
    auto out = s.ui_pass(std::move(events), scene);
    return {text, out.copied_text, r.has_focus(), r.changed};
}

TEST(TextEdit, EditingTable) {
    TextEditOptions single;
    TextEditOptions multi;
    multi.multiline = true;
    TextEditOptions limited;
    limited.char_limit = 12;
    TextEditOptions password;
    password.password = true;
    struct Case {
        const char* name;
        std::string start;
        TextEditOptions opts;
        std::vector<Event> events;
        Outcome want;
    } cases[] = {
        {"type", "hello world", single, {Event::text_input("!")}, {"hello world!", "", true, true}},
        {"backspace twice",
         "hello world",
         single,
         {key(Key::Backspace), key(Key::Backspace)},
         {"hello wor", "", true, true}},
        {"ctrl backspace deletes a word",
         "hello world",
         single,
         {key(Key::Backspace, kCtrl)},
         {"hello ", "", true, true}},
        {"home then delete", "hello world", single, {key(Key::Home), key(Key::Delete)}, {"ello world", "", true, true}},
        {"shift home selects, typing replaces",
         "hello world",
         single,
         {key(Key::Home, kShift), Event::text_input("X")},
         {"X", "", true, true}},
        {"select all and cut",
         "hello world",
         single,
         {key(Key::A, kCtrl), Event::cut()},
         {"", "hello world", true, true}},
        {"copy leaves the text",
         "hello world",
         single,
         {key(Key::ArrowLeft, kShift), Event::copy()},
         {"hello world", "d", true, false}},
        {"multi-byte characters", "h\u00e9\u00e9", single, {key(Key::Backspace)}, {"h\u00e9", "", true, true}},
        {"char limit", "hello world", limited, {Event::text_input("abc")}, {"hello worlda", "", true, true}},
        {"enter ends a single line", "hi", single, {key(Key::Enter)}, {"hi", "", false, false}},
        {"enter in a multi-line edit",
         "hi",
         multi,
         {key(Key::Enter), Event::text_input("x")},
         {"hi\nx", "", true, true}},
        {"paste into one line flattens newlines", "a", single, {Event::paste("b\nc")}, {"ab c", "", true, true}},
        {"password is never copied",
         "secret",
         password,
         {key(Key::A, kCtrl), Event::copy()},
         {"secret", "", true, false}},
        {"word jump",
         "one two three",
         single,
         {key(Key::ArrowLeft, kCtrl), key(Key::ArrowLeft, kCtrl), Event::text_input("_")},
         {"one _two three", "", true, true}},
    };
    for (const auto& c : cases) {
        const Outcome got = run(c.start, c.opts, c.events);
        EXPECT_EQ(got.text, c.want.text) << c.name;
        EXPECT_EQ(got.copied, c.want.copied) << c.name;
        EXPECT_EQ(got.focused, c.want.focused) << c.name;
        EXPECT_EQ(got.changed, c.want.changed) << c.name;
    }
}

TEST(TextEdit, TypingGoesOnlyToTheFocusedEdit) {
    Script s;
    std::string a = "a", b = "b";
    Response ra, rb;
    auto scene = [&](Ui& ui) {
        ra = text_edit(ui, a);
        rb = text_edit(ui, b);
    };
    s.ui_pass({}, scene);
    const Pos2 c = rb.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    s.ui_pass({key(Key::End), Event::text_input("!")}, scene);
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b!");
    // Clicking outside gives the focus up.
    s.ui_pass({move(700, 500), press(700, 500)}, scene);
    s.ui_pass({release(700, 500), Event::text_input("?")}, scene);
    EXPECT_EQ(b, "b!");
    EXPECT_FALSE(rb.has_focus());
}

}  // namespace
}  // namespace velko::gui
