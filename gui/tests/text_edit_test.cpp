/*
 * Drives text_edit through scripted passes and checks the text, the response and the drawn shapes.
 * A pass runs the scene once with the given events, and focus, cursor and selection carry over to
 * later passes of the same Script. Tests that type therefore follow a fixed order: an empty pass
 * to learn the widget's rectangle, a press and a release inside it to give it the focus, then the
 * keys. The editing and undo tables share this sequence through run(), while the other tests spell
 * out their own passes for layout, dragging, focus changes and buffers other than a string.
 */
#include <gtest/gtest.h>

#include "gui/text_edit.hpp"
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
const Modifiers kCtrlShift{false, true, true, false, true};

// What is left after the last pass of run(). The copied text and the changed flag belong to that
// pass alone, so the clicks that set it up do not count.
struct Outcome {
    std::string text;
    std::string copied;
    bool focused = false;
    bool changed = false;
};

// Clicks into the edit, moves the cursor to the end, then sends `events` in one frame.
Outcome run(std::string text, const TextEditOptions& o, std::vector<Event> events) {
    // The text is run()'s own copy, edited in place by the scene, so the table's start values stay
    // as they are.
    Script s;
    Response r;
    auto scene = [&](Ui& ui) { r = text_edit(ui, text, o); };
    s.ui_pass({}, scene);
    // The rectangle is known only once a pass has laid the edit out, hence the empty pass before
    // the click.
    const Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    // The click leaves the cursor wherever the middle of the widget falls in the text, which
    // depends on glyph widths. This gives every case the same starting point.
    s.ui_pass({key(Key::End, kCtrl)}, scene);
    // The events are handled in order within one pass, so a later one must see the effect of those
    // before it, such as a cut after select all.
    auto out = s.ui_pass(std::move(events), scene);
    return {text, out.copied_text, r.has_focus(), r.changed};
}

TEST(TextEdit, EditingTable) {
    // The limit covers typing and pasting, and a selection is removed before the room is measured:
    // "abcde" with "e" selected has room for one character, so typing "XY" gives "abcdX".
    TextEditOptions five;
    five.char_limit = 5;
    TextEditOptions code;
    code.multiline = true;
    code.code = true;
    // Keeps Tab in the editor as input; without it Tab moves the focus, as the multi-line case in
    // the table shows.
    code.lock_focus = true;
    TextEditOptions single;
    TextEditOptions multi;
    multi.multiline = true;
    TextEditOptions limited;
    // "hello world" has 11 characters, so one more fits: typing "abc" adds just the "a".
    limited.char_limit = 12;
    TextEditOptions password;
    password.password = true;
    // Each case starts with the cursor at the very end of the text. For the word jump in "one two
    // three" it goes from 13 to 8 and then to 4, where "_" is typed. Copying and moving must leave
    // the changed flag false, and Enter in a single line gives up the focus without a change.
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
        {"a limit of 5 stops typing",
         "",
         five,
         {Event::text_input("abc"), Event::text_input("defg")},
         {"abcde", "", true, true}},
        {"a limit of 5 stops pasting", "ab", five, {Event::paste("123456")}, {"ab123", "", true, true}},
        {"a selection makes room",
         "abcde",
         five,
         {key(Key::ArrowLeft, kShift), Event::text_input("XY")},
         {"abcdX", "", true, true}},
        {"Tab is typed into a code editor",
         "int a;",
         code,
         {key(Key::Home), key(Key::Tab)},
         {"\tint a;", "", true, true}},
        {"Shift+Tab unindents", "    int a;", code, {key(Key::Tab, kShift)}, {"int a;", "", true, true}},
        {"Tab elsewhere is not typed (the focus goes round to the only field)",
         "a",
         multi,
         {key(Key::Tab)},
         {"a", "", true, false}},
        {"Ctrl+Shift+Backspace deletes to the line's start",
         "one\ntwo three",
         multi,
         {key(Key::Backspace, kCtrlShift)},
         {"one\n", "", true, true}},
        {"Ctrl+Shift+Delete deletes to the line's end",
         "one\ntwo",
         multi,
         {key(Key::Home, kCtrl), key(Key::Delete, kCtrlShift)},
         {"\ntwo", "", true, true}},
        {"Ctrl+Home, Shift+Down selects a line",
         "one\ntwo",
         multi,
         {key(Key::Home, kCtrl), key(Key::ArrowDown, kShift), Event::copy()},
         {"one\ntwo", "one\n", true, false}},
        {"Shift+Right selects, cut",
         "abc",
         multi,
         {key(Key::Home), key(Key::ArrowRight, kShift), key(Key::ArrowRight, kShift), Event::cut()},
         {"c", "ab", true, true}},
    };
    for (const auto& c : cases) {
        // Each run has its own Script, so no focus, selection or undo history leaks from one case
        // into the next.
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
    // Clicks the second edit, so that an edit taking input merely for being first in the scene
    // would show up as a change to a.
    const Pos2 c = rb.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    s.ui_pass({key(Key::End), Event::text_input("!")}, scene);
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b!");
    // Clicking outside gives the focus up.
    s.ui_pass({move(700, 500), press(700, 500)}, scene);
    // The text arrives in the same pass as the release, so the focus has to be gone before this
    // input is read.
    s.ui_pass({release(700, 500), Event::text_input("?")}, scene);
    EXPECT_EQ(b, "b!");
    EXPECT_FALSE(rb.has_focus());
}

TEST(TextEdit, UndoAndRedoTable) {
    TextEditOptions single;
    auto t = [](const char* x) { return Event::text_input(x); };
    // All events of a case share one pass, so no pause splits the typing; a cursor move or another
    // kind of edit does. With "x" at the start, "ab", a step left and "c" give "xacb". Two undos
    // go back through "xab" to "x", and Ctrl+Y and Ctrl+Shift+Z each redo one step. The changed
    // flag reports that edits took place, so it is true even when undo restores the starting text.
    struct Case {
        const char* name;
        std::vector<Event> events;
        Outcome want;
    } cases[] = {
        {"typing is one step", {t("a"), t("b"), t("c"), key(Key::Z, kCtrl)}, {"x", "", true, true}},
        {"redo", {t("a"), t("b"), key(Key::Z, kCtrl), key(Key::Y, kCtrl)}, {"xab", "", true, true}},
        {"moving the cursor starts a new step",
         {t("a"), t("b"), key(Key::ArrowLeft), t("c"), key(Key::Z, kCtrl)},
         {"xab", "", true, true}},
        {"two undos, then redo twice",
         {t("a"), t("b"), key(Key::ArrowLeft), t("c"), key(Key::Z, kCtrl), key(Key::Z, kCtrl), key(Key::Y, kCtrl),
          key(Key::Z, kCtrlShift)},
         {"xacb", "", true, true}},
        {"deleting is one step", {key(Key::Backspace), key(Key::Home), key(Key::Z, kCtrl)}, {"x", "", true, true}},
        {"paste", {Event::paste("zz"), key(Key::Z, kCtrl)}, {"x", "", true, true}},
        {"cut", {key(Key::A, kCtrl), Event::cut(), key(Key::Z, kCtrl)}, {"x", "x", true, true}},
        {"nothing to undo", {key(Key::Z, kCtrl)}, {"x", "", true, false}},
        {"a new edit drops the redo", {t("a"), key(Key::Z, kCtrl), t("b"), key(Key::Y, kCtrl)}, {"xb", "", true, true}},
    };
    for (const auto& c : cases) {
        const Outcome got = run("x", single, c.events);
        EXPECT_EQ(got.text, c.want.text) << c.name;
        EXPECT_EQ(got.copied, c.want.copied) << c.name;
        EXPECT_EQ(got.changed, c.want.changed) << c.name;
    }
}

// Texts drawn in a pass, in order.
std::vector<std::string> texts(const FullOutput& out) {
    // Reads the text of the laid-out galley, so it gives what is shown on screen, which can differ
    // from the edited string. Shapes of other kinds are skipped.
    std::vector<std::string> v;
    for (const auto& cs : out.shapes)
        if (const auto* t = std::get_if<TextShape>(&cs.shape.v)) v.push_back(t->galley->text());
    return v;
}

TEST(TextEdit, MouseDragSelectsAndPasswordsShowDots) {
    Script s;
    std::string text = "secret words";
    TextEditOptions o;
    Response r;
    auto scene = [&](Ui& ui) { r = text_edit(ui, text, o); };
    s.ui_pass({}, scene);
    const float y = r.rect.center().y;
    // Pressing 4 points inside the left edge and dragging to 2 points from the right edge spans
    // the whole text.
    s.ui_pass({move(r.rect.min.x + 4, y), press(r.rect.min.x + 4, y)}, scene);
    s.ui_pass({move(r.rect.max.x - 2, y)}, scene);
    s.ui_pass({release(r.rect.max.x - 2, y)}, scene);
    // The copy comes a pass after the release, so the selection must outlast the drag.
    EXPECT_EQ(s.ui_pass({Event::copy()}, scene).copied_text, "secret words");

    // The scene holds the options by reference, so this takes effect in the next pass on the same
    // edit.
    o.password = true;
    const auto shown = texts(s.ui_pass({}, scene));
    ASSERT_EQ(shown.size(), 1u);
    // One dot for each of the 12 characters, the space included.
    EXPECT_EQ(shown[0], "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(s.ui_pass({Event::copy()}, scene).copied_text, "");
}

TEST(TextEdit, SeveralLinesWrapAndMoveByRows) {
    Script s;
    std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    TextEditOptions o;
    o.multiline = true;
    o.desired_width = 90;
    // With a single row asked for, extra height can come only from the wrapped text.
    o.desired_rows = 1;
    Response r;
    auto scene = [&](Ui& ui) { r = text_edit(ui, text, o); };
    s.ui_pass({}, scene);
    const float row = 20.0f;
    EXPECT_GT(r.rect.height(), 3 * row);  // grown to its wrapped rows
    const Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    // From the very end one row up, then type: the mark lands inside the text, on a wrapped row.
    s.ui_pass({key(Key::End, kCtrl), key(Key::ArrowUp), Event::text_input("#")}, scene);
    const std::size_t at = text.find('#');
    ASSERT_NE(at, std::string::npos);
    // After the insertion the last index is size() - 1, and "#" would sit there if the arrow had
    // not left the last row. The text has no line breaks, so moving up must go by wrapped rows.
    EXPECT_LT(at, text.size() - 1);
    EXPECT_EQ(text.find('\n'), std::string::npos);  // wrapping adds no line breaks
}

TEST(TextEdit, CursorGoesToTheEndWhenFocusComesByKeyboard) {
    // Runs both settings, since the option decides where typing lands when Tab brings the focus:
    // "second!" with it, "!second" without.
    for (bool at_end : {true, false}) {
        Script s;
        std::string a = "first", b = "second";
        TextEditOptions o;
        o.cursor_at_end = at_end;
        Response ra, rb;
        auto scene = [&](Ui& ui) {
            ra = text_edit(ui, a, o);
            rb = text_edit(ui, b, o);
        };
        s.ui_pass({}, scene);
        const Pos2 c = ra.rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({release(c.x, c.y)}, scene);
        s.ui_pass({key(Key::Tab)}, scene);
        // Sent a pass after the Tab, when the second edit has the focus. The first must keep its
        // text, which also shows that the Tab was not typed into it.
        s.ui_pass({Event::text_input("!")}, scene);
        EXPECT_EQ(b, at_end ? "second!" : "!second") << at_end;
        EXPECT_EQ(a, "first");
    }
}

TEST(TextEdit, ClippedLinesKeepTheirWidthAndOthersGrow) {
    Script s;
    std::string text = "a single line much longer than sixty points";
    Response clipped, grown;
    TextEditOptions c;
    c.desired_width = 60;
    // Copies the desired width of 60, so the grown edit differs from the clipped one in clipping
    // alone.
    TextEditOptions g = c;
    g.clip_text = false;
    TextEditOptions m = c;
    m.multiline = true;
    m.clip_text = true;  // several lines never clip: they wrap
    Response multi;
    // One pass without input is enough, as only the rectangles are compared. The same text fills
    // all three.
    s.ui_pass({}, [&](Ui& ui) {
        clipped = text_edit(ui, text, c);
        grown = text_edit(ui, text, g);
        multi = text_edit(ui, text, m);
    });
    EXPECT_EQ(clipped.rect.width(), 60.0f);
    EXPECT_GT(grown.rect.width(), 150.0f);
    EXPECT_EQ(multi.rect.width(), 60.0f);
    // The multi-line edit keeps its width of 60 and has to grow downwards instead.
    EXPECT_GT(multi.rect.height(), clipped.rect.height());
}

TEST(TextEdit, FixedTextsHintAlignmentAndColours) {
    Script s;
    std::string empty, value = "42";
    TextEditOptions o;
    o.hint_text = "type here";
    o.prefix = "$";
    o.suffix = "kg";
    TextEditOptions right;
    right.align = Align2::right_top();
    // Wider than "42" needs, so right alignment is told apart from left.
    right.desired_width = 200;
    right.text_color = Color32::RED;
    right.background_color = Color32::BLUE;
    right.margin = Margin{10, 10, 5, 5};
    Response a, b;
    const auto out = s.ui_pass({}, [&](Ui& ui) {
        a = text_edit(ui, empty, o);
        b = text_edit(ui, value, right);
    });
    const auto shown = texts(out);
    // The prefix and suffix are drawn before the content of their edit, and the hint stands in for
    // the empty text. The second edit adds only its value.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "$");
    EXPECT_EQ(shown[1], "kg");
    EXPECT_EQ(shown[2], "type here");
    EXPECT_EQ(shown[3], "42");
    // Both pointers refer to shapes inside out. The loop keeps the last text, which is "42"
    // because the second edit is drawn last, and finds the background by its rectangle, which
    // equals that of the response.
    const TextShape* t = nullptr;
    const RectShape* bg = nullptr;
    for (const auto& cs : out.shapes) {
        if (const auto* ts = std::get_if<TextShape>(&cs.shape.v)) t = ts;
        if (const auto* rs = std::get_if<RectShape>(&cs.shape.v); rs && rs->rect == b.rect) bg = rs;
    }
    ASSERT_TRUE(t && bg);
    EXPECT_EQ(t->fallback_color, Color32::RED);
    EXPECT_EQ(bg->fill, Color32::BLUE);
    // Right-aligned inside the right margin; below the top margin.
    EXPECT_NEAR(t->pos.x + t->galley->rect.max.x, b.rect.max.x - 10.0f, 0.5f);
    // The galley's rectangle is relative to the shape's position, so the two are added to get a
    // place on screen. Half a point of tolerance leaves room for rounding.
    EXPECT_NEAR(t->pos.y + t->galley->rect.min.y, b.rect.min.y + 5.0f, 0.5f);
}

// A buffer that lives elsewhere, like a plug-in's: edits must come through its
// primitive operations, never by replacing or taking the whole text.
class ForeignBuffer final : public TextBuffer {
public:
    std::string bytes;
    // Tell how the editor reached its result, which the final text alone cannot show.
    int inserts = 0, deletes = 0, replaces = 0;
    bool is_editable() const override { return true; }
    std::string_view as_str() const override { return bytes; }
    std::size_t insert_text(std::string_view t, std::size_t ci) override {
        ++inserts;
        // The index counts characters, so it is turned into a byte offset first; the result is
        // again in characters, as the editor's cursor is.
        bytes.insert(byte_index_from_char_index(ci), t);
        return utf8_char_count(t);
    }
    void delete_char_range(std::size_t a, std::size_t b) override {
        ++deletes;
        // Both offsets are worked out before erasing, because the erase shifts the bytes they are
        // counted over. Needs a <= b, as the length y - x is unsigned.
        const std::size_t x = byte_index_from_char_index(a), y = byte_index_from_char_index(b);
        bytes.erase(x, y - x);
    }
    // Counts the call and leaves the text alone, as take() does below, so an editor relying on
    // either would fail on the text as well as on the counter.
    void replace_with(std::string_view) override { ++replaces; }
    std::string take() override {
        ++replaces;
        return {};
    }
    TextBufferType type_identity() const override { return {1, 2}; }
};

TEST(TextEdit, EditsAForeignBufferInPlaceAndReadOnlyOnesNotAtAll) {
    Script s;
    ForeignBuffer buf;
    buf.bytes = "h\u00e9llo";
    Response r;
    auto scene = [&](Ui& ui) { r = text_edit(ui, buf); };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    s.ui_pass({key(Key::End), Event::text_input(" w\u00f6rld"), key(Key::Backspace, kCtrl), Event::text_input("\u65e5"),
               key(Key::Z, kCtrl), key(Key::Y, kCtrl), Event::paste("\xff\xfe!")},
              scene);
    EXPECT_EQ(buf.bytes, "h\u00e9llo \u65e5\ufffd\ufffd!");  // a broken paste arrives as replacement characters
    // Covers undo and redo too: they also have to go through inserting and deleting.
    EXPECT_EQ(buf.replaces, 0);
    EXPECT_GT(buf.inserts, 0);
    EXPECT_GT(buf.deletes, 0);

    ReadOnlyBuffer ro("read only");
    auto ro_scene = [&](Ui& ui) { r = text_edit(ui, ro); };
    // A new Script, so no focus or undo history is left from the first buffer. The click position
    // is reused, as each scene holds a single edit with default options.
    Script t;
    t.ui_pass({}, ro_scene);
    t.ui_pass({move(c.x, c.y), press(c.x, c.y)}, ro_scene);
    t.ui_pass({release(c.x, c.y)}, ro_scene);
    // Typing and Backspace must do nothing, while selecting and copying still work, so a read-only
    // text can have the focus.
    auto out = t.ui_pass({Event::text_input("x"), key(Key::Backspace), key(Key::A, kCtrl), Event::copy()}, ro_scene);
    EXPECT_EQ(ro.as_str(), "read only");
    EXPECT_EQ(out.copied_text, "read only");
    EXPECT_FALSE(r.changed);
}

TEST(TextEdit, ACodeEditorGivesTabBackWhenItLosesTheFocus) {
    Script s;
    std::string code = "x";
    TextEditOptions ce;
    ce.multiline = true;
    // This option alone makes the editor keep Tab; the code option is not set here.
    ce.lock_focus = true;
    Response rc, rb;
    auto scene = [&](Ui& ui) {
        rc = text_edit(ui, code, ce);
        rb = button(ui, "next");
    };
    s.ui_pass({}, scene);
    const Pos2 c = rc.rect.center(), b = rb.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    s.ui_pass({key(Key::End, kCtrl), key(Key::Tab)}, scene);
    // The Tab was typed, and the focus stayed in the editor.
    EXPECT_EQ(code, "x\t");
    s.ui_pass({move(b.x, b.y), press(b.x, b.y)}, scene);
    s.ui_pass({release(b.x, b.y)}, scene);
    EXPECT_TRUE(rb.has_focus());
    // From the button, Tab moves the focus on (round to the code editor).
    s.ui_pass({key(Key::Tab)}, scene);
    // Runs the scene once more, so the response reflects the focus that the Tab moved.
    s.ui_pass({}, scene);
    EXPECT_TRUE(rc.has_focus());
    // This Tab only moved the focus: the editor got no second tab character, though it ends up
    // focused.
    EXPECT_EQ(code, "x\t");
}

}  // namespace
}  // namespace velko::gui
