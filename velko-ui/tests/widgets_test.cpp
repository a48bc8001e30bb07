// Widgets through the region table as a plug-in adds them: the generic add of
// every record kind, the widget slots, a plug-in's string edited in place
// through its own table, the shortcut picker, numbers of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "gui/color_picker.hpp"
#include "gui/containers.hpp"
#include "pass_script.hpp"
#include "stable.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/testing/samples.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/velko_string.hpp"
#include "velko-ui/widget_records.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::move;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

// ---- a plug-in's string table, with its own allocator, counting its calls

struct PluginStrings {
    // Both count calls, not blocks: grows goes up even when the capacity already suffices,
    // destroys even when there is no buffer to free.
    int grows = 0, destroys = 0;
};
// A global, because the table's callbacks receive just the string's address and so have no other
// place to count into.
PluginStrings g_plugin;

// Leaves the string empty with capacity 0 and the placeholder pointer, so the same string can go
// through here again without freeing its block twice.
void VELKO_CALL plugin_destroy(void* p) {
    auto* s = static_cast<VelkoString*>(p);
    ++g_plugin.destroys;
    // Capacity 0 means the pointer is the placeholder 1 and was never allocated, so it must not
    // reach free.
    if (s->cap) std::free(s->ptr);
    s->ptr = reinterpret_cast<std::uint8_t*>(1);
    s->len = s->cap = 0;
}
// The capacity asked for is the total, not the extra. With "ab" (length and capacity 2) and a
// request for 4, a 4-byte block is made, 2 bytes are copied, the old block is freed and the
// capacity becomes 4. The length stays 2, since writing the new bytes is left to the caller. The
// return value 1 reports success.
std::uint8_t VELKO_CALL plugin_grow(void* p, std::uint32_t cap) {
    auto* s = static_cast<VelkoString*>(p);
    ++g_plugin.grows;
    if (cap <= s->cap) return 1;
    auto* n = static_cast<std::uint8_t*>(std::malloc(cap));
    // An empty string may still hold the placeholder pointer, which must not be read from.
    if (s->len) std::memcpy(n, s->ptr, s->len);
    if (s->cap) std::free(s->ptr);
    s->ptr = n;
    s->cap = cap;
    return 1;
}
// Tests compare a string's vtable with this address to tell whether the string still belongs to
// the plug-in or has been handed over to the host.
const VelkoVecTable kPluginTable = {VELKO_VEC_TABLE_MASK, nullptr, nullptr, plugin_destroy, plugin_grow, nullptr};
// A table that cannot grow its strings.
const VelkoVecTable kFixedTable = {
    VELKO_VEC_TABLE_MASK & ~std::uint64_t(4), nullptr, nullptr, plugin_destroy, nullptr, nullptr};

// Builds a string as a plug-in would own it. Empty text allocates nothing and keeps the
// placeholder pointer 1. The caller releases the result with free_string, because the struct frees
// nothing by itself.
VelkoString plugin_string(std::string_view text, const VelkoVecTable* table = &kPluginTable) {
    VelkoString s{reinterpret_cast<std::uint8_t*>(1), 0, 0, table};
    if (!text.empty()) {
        s.ptr = static_cast<std::uint8_t*>(std::malloc(text.size()));
        std::memcpy(s.ptr, text.data(), text.size());
        // Capacity equals length, leaving no spare room, so the first insertion has to ask the
        // table for more.
        s.len = s.cap = std::uint32_t(text.size());
    }
    return s;
}
// The view points into the string's own buffer, so it must be read or copied before the next edit,
// which may move that buffer.
std::string_view bytes(const VelkoString& s) { return stable::view(s); }
// Goes through the table the string holds now. After a replacement that is the host's table, so
// the plug-in's counter does not move and the plug-in's free is not used on a host block.
void free_string(VelkoString& s) {
    if (s.vtable && s.vtable->destroy) s.vtable->destroy(&s);
}

// Text counts as valid when mending it gives back the same bytes.
bool valid_utf8(std::string_view s) {
    return lossy_utf8(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()) == s;
}

class Widgets : public ::testing::Test {
protected:
    // The counters are global, so without this reset a test would start with the calls of the
    // tests run before it.
    void SetUp() override { g_plugin = {}; }
};

// The response a slot boxed, read, then released as a plug-in would.
gui::Response take(VelkoResponsePair p) {
    const VelkoResponse r = velko_response(p);
    const gui::Response* g = unbox(r.box);
    // The copy has to be made before the drop below releases the box. A response with nothing to
    // unbox becomes a default one, whose ctx is null; the check on an unknown widget kind relies
    // on that.
    gui::Response out = g ? *g : gui::Response{};
    r.table->drop(r.table, r.box);
    return out;
}

const VelkoRegionSlots* T() { return region_slots(); }

}  // namespace

// ---------------------------------------------------------------- the string edit table

TEST_F(Widgets, PluginStringEditedInPlaceGrowsOnlyThroughItsOwnTable) {
    VelkoString s = plugin_string("ab");
    {
        VelkoStringBuffer b(s);
        // Positions and the returned count are in characters, not bytes. Inserting the two-byte é
        // at 1 returns 1, while the string goes from 2 to 4 bytes and to 3 characters.
        EXPECT_EQ(b.insert_text("\u00e9", 1), 1u);
        EXPECT_EQ(bytes(s), "a\u00e9b");
        EXPECT_EQ(s.len, 4u);
        EXPECT_EQ(b.char_count(), 3u);
        EXPECT_EQ(s.vtable, &kPluginTable);
        // Four bytes do not fit the capacity of 2, so at least one call is certain. How many steps
        // the growth takes is left open.
        EXPECT_GE(g_plugin.grows, 1);
        // The range is half open: 1 to 2 removes the one character at 1, here both bytes of é.
        b.delete_char_range(1, 2);
        EXPECT_EQ(bytes(s), "ab");
        // An index past the last character gives the byte length, 2, and not an error.
        EXPECT_EQ(b.byte_index_from_char_index(9), 2u);
        EXPECT_EQ(b.char_range(0, 1), "a");
        b.clear();
        EXPECT_EQ(s.len, 0u);
        EXPECT_GE(s.cap, 2u);  // capacity kept
    }
    // Inserting, deleting and clearing all keep the string with its owner, so nothing has been
    // destroyed yet; s itself is freed at the end of the test.
    EXPECT_EQ(g_plugin.destroys, 0);
    {
        VelkoString t = plugin_string("gone");
        VelkoStringBuffer b(t);
        // Taking the text copies it out, releases the plug-in's buffer through the plug-in's table
        // and leaves an empty string under the host's table, as the next checks show one by one.
        EXPECT_EQ(b.take(), "gone");
        EXPECT_EQ(t.len, 0u);
        EXPECT_EQ(t.cap, 0u);
        EXPECT_EQ(t.ptr, reinterpret_cast<std::uint8_t*>(1));
        EXPECT_TRUE(stable::is_host(t));
        EXPECT_EQ(g_plugin.destroys, 1);
        // The string is the host's by now, so this text is stored through the host's table and the
        // plug-in's counters stay as they are.
        b.replace_with("new");
        EXPECT_EQ(bytes(t), "new");
        free_string(t);
    }
    {
        VelkoString t = plugin_string("old");
        VelkoStringBuffer b(t);
        b.replace_with("fresh");
        EXPECT_EQ(bytes(t), "fresh");
        EXPECT_TRUE(stable::is_host(t));
        // One destroy came from take() in the block before and one from this replacement. Freeing
        // the host-owned string in between did not count.
        EXPECT_EQ(g_plugin.destroys, 2);  // the old buffer, through the old table
        free_string(t);
    }
    free_string(s);
}

// Two repairs with different outcomes: a string with no way to grow changes owner, while one with
// broken bytes is mended in its own buffer and keeps its table.
TEST_F(Widgets, AStringThatCannotGrowIsReplacedByAHostCopyAndBrokenBytesAreMended) {
    VelkoString s = plugin_string("abc", &kFixedTable);
    {
        VelkoStringBuffer b(s);
        // Needs 6 bytes where the capacity is 3 and the table offers no grow. The text moves to a
        // host buffer and the old one goes back through the plug-in's destroy, which is the single
        // call counted below.
        b.insert_text("def", 3);
    }
    EXPECT_EQ(bytes(s), "abcdef");
    EXPECT_TRUE(stable::is_host(s));
    EXPECT_EQ(g_plugin.destroys, 1);
    free_string(s);

    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the b would become part of the escape.
    VelkoString broken = plugin_string(
        "a\xff"
        "b");
    {
        VelkoStringBuffer b(broken);
        // The broken byte becomes U+FFFD, which takes three bytes in UTF-8, so the string grows
        // from 3 bytes to 5.
        EXPECT_EQ(b.as_str(),
                  "a\ufffd"
                  "b");
    }
    // Reading the text has changed the plug-in's string itself and not just a copy handed to the
    // reader.
    EXPECT_EQ(bytes(broken),
              "a\ufffd"
              "b");
    EXPECT_EQ(broken.vtable, &kPluginTable);
    free_string(broken);
}

// ---------------------------------------------------------------- text fields

namespace {

using gui::Event;
using gui::Key;
// Builds a key press. The scripts send no matching release, so they must not depend on one.
Event key(Key k, gui::Modifiers m = {}) { return Event::key_event(k, true, m); }
const gui::Modifiers kCtrl = gui::Modifiers::ctrl_only();
const gui::Modifiers kShift = gui::Modifiers::from_triple(false, false, true);

// A text field over a plug-in's string, shown by one of the ways a plug-in has.
struct Field {
    // Called once in each frame with the region and the address of text. It must add the field and
    // return the slot's response, which pass() unboxes and releases.
    std::function<VelkoResponsePair(VelkoRegion*, VelkoString*)> show;
    Script s;
    // Owned by the Field and freed in its destructor through the table it holds at that time.
    // Tests must read it while the Field is alive.
    VelkoString text;
    gui::Response r;
    gui::FullOutput out;
    std::vector<std::string> after;  // the string's bytes after each frame

    // Runs one frame without input, so that r.rect is known before focus() or a test aims the
    // pointer at it. That frame also puts the first entry into after.
    Field(std::string_view start, std::function<VelkoResponsePair(VelkoRegion*, VelkoString*)> f)
        : show(std::move(f)), text(plugin_string(start)) {
        pass({});
    }
    ~Field() { free_string(text); }
    void pass(std::vector<Event> ev) {
        out = s.ui_pass(std::move(ev), [&](gui::Ui& ui) { r = take(show(region_of(ui), &text)); });
        // Stored as a copy, since a later frame may move or rewrite the buffer.
        after.emplace_back(bytes(text));
    }
    // Press and release go in separate frames to make a click. The click leaves the caret
    // somewhere in the middle of the text, so Ctrl+End then moves it behind the last character,
    // where the scripts expect to start.
    void focus() {
        const gui::Pos2 c = r.rect.center();
        pass({move(c.x, c.y), press(c.x, c.y)});
        pass({release(c.x, c.y)});
        pass({key(Key::End, kCtrl)});
    }
};

VelkoResponsePair single(VelkoRegion* r, VelkoString* s) { return T()->text_edit_singleline(nullptr, r, s); }
VelkoResponsePair multi(VelkoRegion* r, VelkoString* s) { return T()->text_edit_multiline(nullptr, r, s); }
VelkoResponsePair code(VelkoRegion* r, VelkoString* s) { return T()->code_editor(nullptr, r, s); }

// Kind 13 with changes made to the default record.
std::function<VelkoResponsePair(VelkoRegion*, VelkoString*)> record(std::function<void(VelkoTextEditRecord&)> change,
                                                                    bool multiline = false) {
    // The captures are copies because the returned function is stored in a Field and runs long
    // after record() has returned.
    return [change, multiline](VelkoRegion* r, VelkoString* s) {
        // The record is rebuilt in each frame from the defaults for this string, and the change is
        // applied last so that it wins over them.
        VelkoWidgetRecord w{};
        w.kind = VELKO_WIDGET_TEXT_EDIT;
        w.as.text_edit = velko_text_edit_record(s, multiline);
        change(w.as.text_edit);
        return T()->add(nullptr, r, &w);
    };
}

}  // namespace

// Each case starts with the caret at the end of the start text and sends its events together in
// one frame. For "hello", two Shift+Left select "lo", and typing "p!" replaces that to give
// "help!".
TEST_F(Widgets, TextFieldScriptsOnAPluginString) {
    struct Case {
        const char* name;
        std::function<VelkoResponsePair(VelkoRegion*, VelkoString*)> show;
        std::string start;
        std::vector<Event> events;
        std::string want;
        // The text put on the clipboard during the frame that handled the events; an empty string
        // expects that nothing was copied.
        std::string copied;
    } cases[] = {
        {"typing", single, "ab", {Event::text_input("c\u65e5")}, "abc\u65e5", ""},
        {"shift+arrows select, typing replaces",
         single,
         "hello",
         {key(Key::ArrowLeft, kShift), key(Key::ArrowLeft, kShift), Event::text_input("p!")},
         "help!",
         ""},
        {"copy",
         single,
         "hello",
         {key(Key::ArrowLeft, kShift), key(Key::ArrowLeft, kShift), Event::copy()},
         "hello",
         "lo"},
        {"cut", single, "hello", {key(Key::A, kCtrl), Event::cut()}, "", "hello"},
        {"paste", single, "a", {Event::paste("b\nc")}, "ab c", ""},
        {"paste keeps lines in several", multi, "a", {Event::paste("b\nc")}, "ab\nc", ""},
        {"undo", single, "a", {Event::text_input("bc"), key(Key::Z, kCtrl)}, "a", ""},
        {"redo", single, "a", {Event::text_input("bc"), key(Key::Z, kCtrl), key(Key::Y, kCtrl)}, "abc", ""},
        {"Tab typed into a code editor", code, "x", {key(Key::Home), key(Key::Tab)}, "\tx", ""},
        {"a limit of 5",
         record([](VelkoTextEditRecord& t) { t.char_limit = 5; }),
         "",
         {Event::text_input("abcdefgh")},
         "abcde",
         ""},
        {"a password is never copied",
         record([](VelkoTextEditRecord& t) { t.password = 1; }),
         "secret",
         {key(Key::A, kCtrl), Event::copy()},
         "secret",
         ""},
        {"enter in several lines",
         record([](VelkoTextEditRecord&) {}, true),
         "a",
         {key(Key::Enter), Event::text_input("b")},
         "a\nb",
         ""},
        {"not interactive",
         record([](VelkoTextEditRecord& t) { t.interactive = 0; }),
         "fixed",
         {Event::text_input("x")},
         "fixed",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Field of the previous case is destroyed at the end of its round and counts a
        // destroy, so the counters must be cleared before the next one starts.
        g_plugin = {};
        Field f(c.start, c.show);
        f.focus();
        f.pass(c.events);
        EXPECT_EQ(bytes(f.text), c.want);
        EXPECT_EQ(f.out.copied_text, c.copied);
        // Looks at the string after each frame, the first ones included, so a character split
        // halfway through the script would show even if the end result were right.
        for (const std::string& b : f.after) EXPECT_TRUE(valid_utf8(b)) << b;
        EXPECT_EQ(f.text.vtable, &kPluginTable);  // it grew only through its own table
        // Holds while f is alive, since its destructor does call destroy. Any other destroy would
        // mean that the string had been replaced.
        EXPECT_EQ(g_plugin.destroys, 0);
    }
}

TEST_F(Widgets, TextFieldMouseSelectionPasswordDotsAndWrapping) {
    Field f("select me", single);
    const float y = f.r.rect.center().y;
    f.pass({move(f.r.rect.min.x + 4, y), press(f.r.rect.min.x + 4, y)});
    // The pointer moves in a frame of its own while the button is down, which makes it a drag from
    // just inside the left edge to just inside the right one.
    f.pass({move(f.r.rect.max.x - 2, y)});
    f.pass({release(f.r.rect.max.x - 2, y)});
    // No focus() is needed: the press has already focused the field, and the selection outlasts
    // the release.
    f.pass({Event::copy()});
    EXPECT_EQ(f.out.copied_text, "select me");

    Field p("abc", record([](VelkoTextEditRecord& t) { t.password = 1; }));
    // Gathers the text that was really painted. The password "abc" must appear as three dots, one
    // for each character, while the stored text is untouched.
    std::string shown;
    for (const auto& cs : p.out.shapes)
        if (const auto* t = std::get_if<gui::TextShape>(&cs.shape.v)) shown += t->galley->text();
    EXPECT_EQ(shown, "\u2022\u2022\u2022");

    const std::string long_text = "several words that wrap in a narrow field of several lines";
    auto of_width = [](float w) {
        return record(
            [w](VelkoTextEditRecord& t) {
                t.desired_width.tag = VELKO_PRESENT;
                t.desired_width.value = w;
                // With the default of four rows for a multiline field, the wide field would be
                // padded to that height and the comparison below would say little about wrapping.
                t.desired_rows = 1;
            },
            true);
    };
    Field narrow(long_text, of_width(80));
    Field wide(long_text, of_width(600));
    // The margins are part of both heights. If the wide field shows one row, the narrow one must
    // have at least three to pass this factor.
    EXPECT_GT(narrow.r.rect.height(), 2.5f * wide.r.rect.height());
    EXPECT_EQ(bytes(narrow.text), long_text);  // wrapping is only shown
}

TEST_F(Widgets, TextEditRecordDefaultsAndOverrides) {
    VelkoString s = plugin_string("");
    VelkoTextEditRecord one = velko_text_edit_record(&s, 0);
    // Turns a record into the library's options. Everything up to the next record checks what the
    // untouched defaults mean.
    gui::TextEditOptions o = text_edit_options_from(one, gui::Style{});
    EXPECT_FALSE(o.multiline);
    EXPECT_EQ(o.desired_rows, 1u);
    EXPECT_EQ(o.margin, (gui::Margin{4, 4, 2, 2}));
    EXPECT_FALSE(o.char_limit.has_value());
    EXPECT_EQ(o.clip_text, true);
    EXPECT_TRUE(o.interactive);
    EXPECT_TRUE(o.cursor_at_end);
    EXPECT_FALSE(o.password);
    // These five are optional, and the default record must leave them unset instead of filling in
    // values of its own.
    EXPECT_FALSE(o.frame || o.id || o.text_color || o.background_color || o.desired_width);
    EXPECT_EQ(o.align, gui::Align2::left_top());

    VelkoTextEditRecord many = velko_text_edit_record(&s, 1);
    // Borrowed text comes with its length and stays owned by the caller; a literal lives long
    // enough for that.
    many.hint = velko_text_borrowed("hint", 4);
    many.font.kind = VELKO_FONT_CHOICE_FONT;
    many.font.family = VELKO_FONT_MONOSPACE;
    many.font.size = 20.0f;
    many.id.tag = VELKO_PRESENT;
    many.id.value = 77;
    many.halign = VELKO_ALIGN_CENTER;
    many.valign = 9;  // out of range: min
    many.margin = {1, 2, 3, 4};
    many.clip_text = 1;  // several lines never clip
    o = text_edit_options_from(many, gui::Style{});
    EXPECT_TRUE(o.multiline);
    EXPECT_EQ(o.desired_rows, 4u);
    EXPECT_EQ(o.hint_text.text, "hint");
    // Stops the test here if the font is missing, because the next lines dereference it.
    ASSERT_TRUE(o.font.has_value());
    EXPECT_EQ(o.font->size, 20.0f);
    EXPECT_EQ(o.font->family, gui::FontFamily::monospace());
    EXPECT_EQ(o.id, gui::Id::from_raw(77));
    // The horizontal alignment is taken over as given. The 9 in the vertical one names no
    // alignment and falls back to Min without disturbing the other axis.
    EXPECT_EQ(o.align, (gui::Align2{gui::Align::Center, gui::Align::Min}));
    EXPECT_EQ(o.margin, (gui::Margin{1, 2, 3, 4}));
    EXPECT_EQ(o.clip_text, false);
    free_string(s);
}

// ---------------------------------------------------------------- the generic add and the widget slots

namespace {

// The state is a byte held in the record, not an address, so a click on a box added this way has
// no plug-in flag to write to. That is the difference from the checkbox slot.
VelkoWidgetRecord checkbox_record(std::uint8_t checked) {
    VelkoWidgetRecord w{};
    w.kind = VELKO_WIDGET_CHECKBOX;
    w.as.checkbox.text = velko_text_borrowed("Box", 3);
    w.as.checkbox.checked = checked;
    return w;
}

}  // namespace

TEST_F(Widgets, CheckboxThroughTheGenericAddAndItsSlotRespondAlikeButOnlyTheSlotWrites) {
    std::uint8_t flag = 1;
    const VelkoWidgetRecord w = checkbox_record(1);
    gui::Response by_add, by_slot;
    // Each way gets its own Script, so both widgets sit at the same place in otherwise equal
    // windows and their rectangles and ids can be compared exactly.
    Script a, b;
    auto add_scene = [&](gui::Ui& ui) {
        // add() takes a record it could modify, so each frame passes a copy; w stays constant over
        // the frames.
        VelkoWidgetRecord copy = w;
        by_add = take(T()->add(nullptr, region_of(ui), &copy));
    };
    auto slot_scene = [&](gui::Ui& ui) {
        VelkoWidgetTextRecord t = velko_text_borrowed("Box", 3);
        by_slot = take(T()->checkbox(nullptr, region_of(ui), &flag, &t));
    };
    a.ui_pass({}, add_scene);
    b.ui_pass({}, slot_scene);
    // The point comes from the first window and is used in the second one too, which works because
    // the two rectangles are the same.
    const gui::Pos2 c = by_add.rect.center();
    a.ui_pass({move(c.x, c.y), press(c.x, c.y)}, add_scene);
    b.ui_pass({move(c.x, c.y), press(c.x, c.y)}, slot_scene);
    a.ui_pass({release(c.x, c.y)}, add_scene);
    b.ui_pass({release(c.x, c.y)}, slot_scene);
    EXPECT_EQ(by_add.rect, by_slot.rect);
    EXPECT_EQ(by_add.id, by_slot.id);
    EXPECT_TRUE(by_add.clicked());
    EXPECT_TRUE(by_slot.clicked());
    EXPECT_EQ(by_add.changed, by_slot.changed);
    EXPECT_EQ(flag, 0);  // the slot toggles the plug-in's flag
    EXPECT_EQ(w.as.checkbox.checked, 1);
    // Through add, the box is drawn from the record's byte: still checked next frame.
    const auto out = a.ui_pass({}, add_scene);
    std::size_t lines = 0;
    for (const auto& cs : out.shapes) lines += std::holds_alternative<gui::PathShape>(cs.shape.v);
    EXPECT_EQ(lines, 1u);  // the check mark
}

TEST_F(Widgets, GenericAddOfEveryKindMatchesItsWidget) {
    // Each kind against the library's own widget with the same settings: the same size.
    Script s;
    // One entry for each widget kind, 0 to 13. A new kind needs a larger size here, a higher loop
    // limit and a case in the switch.
    std::vector<gui::Rect> by_record(14), by_library(14);
    s.ui_pass({}, [&](gui::Ui& root) {
        for (std::uint32_t k = 0; k < 14; ++k) {
            root.scope([&](gui::Ui& ui) {
                // The samples own what the record points to, so they must live until add() has
                // returned.
                ui::testing::Samples samples(region_of(ui));
                by_record[k] = take(T()->add(nullptr, region_of(ui), samples.widget(k))).rect;
            });
            root.scope([&](gui::Ui& ui) {
                double d = 0.5;
                bool b = false;
                gui::Color32 c(200, 100, 50, 255);
                std::string t = "abc";
                gui::Response r;
                // The settings repeat those of the sample records. Changing a sample's text or
                // size means changing its case here as well.
                switch (k) {
                    case 0: r = gui::button(ui, "Button"); break;
                    case 1: r = gui::checkbox(ui, b, "Box"); break;
                    case 2: r = gui::color_edit_button_srgba(ui, c, gui::ColorAlpha::BlendOrAdditive); break;
                    case 3: r = gui::drag_value(ui, d); break;
                    case 4:
                        r = gui::image(ui, gui::ImageSource::from_texture(gui::TextureId::user(5), {32, 16}));
                        break;
                    case 5: r = gui::label(ui, "Label"); break;
                    case 6: r = gui::link(ui, "Link"); break;
                    case 7: {
                        gui::ProgressBarOptions o;
                        o.desired_width = 120.0f;
                        r = gui::progress_bar(ui, 0.5f, o);
                        break;
                    }
                    case 8: r = gui::radio(ui, false, "Radio"); break;
                    case 9: r = gui::separator(ui); break;
                    // The shortcut picker has no counterpart to call, so it is measured against a
                    // plain button that shows the same caption.
                    case 10: r = gui::button(ui, "Ctrl+Shift+F5"); break;
                    case 11: r = gui::slider(ui, d, gui::SliderOptions{}); break;
                    case 12: r = gui::spinner(ui); break;
                    case 13: r = gui::text_edit(ui, t); break;
                }
                by_library[k] = r.rect;
            });
        }
    });
    for (std::size_t k = 0; k < 14; ++k) {
        // Both versions are laid out one after the other in the same window, so their positions
        // differ and just the sizes can be compared.
        EXPECT_EQ(by_record[k].size(), by_library[k].size()) << "kind " << k;
        // Without this check, two empty rectangles would count as a match.
        EXPECT_GT(by_record[k].width(), 0.0f) << "kind " << k;
    }
    // An unknown kind adds nothing.
    s.ui_pass({}, [&](gui::Ui& ui) {
        ui::testing::Samples samples(region_of(ui));
        const gui::Pos2 before = ui.next_widget_position();
        // 14 is the first number past the known kinds. The null ctx comes from the default
        // response, and the unmoved cursor shows that no space was taken either.
        EXPECT_EQ(take(T()->add(nullptr, region_of(ui), samples.widget(14))).ctx, nullptr);
        EXPECT_EQ(ui.next_widget_position(), before);
    });
}

TEST_F(Widgets, SeparatorExtensionAndProgressText) {
    auto segment_length = [](float extension) {
        Script s;
        VelkoWidgetRecord w{};
        w.kind = VELKO_WIDGET_SEPARATOR;
        w.as.separator.spacing.tag = w.as.separator.orientation.tag = VELKO_ABSENT;
        w.as.separator.extension = extension;
        const auto out = s.ui_pass({}, [&](gui::Ui& ui) { take(T()->add(nullptr, region_of(ui), &w)); });
        // The separator's line is expected as the first shape painted. Both at() and get() throw
        // if it is missing or of another type, so the test fails instead of measuring something
        // else.
        const auto& seg = std::get<gui::SegmentShape>(out.shapes.at(0).shape.v);
        return seg.points[1].x - seg.points[0].x;
    };
    // The extension applies at both ends: -3 shortens the line by 3 on each side, 6 in total, and
    // +3 lengthens it by the same amount.
    EXPECT_EQ(segment_length(-3.0f), segment_length(0.0f) - 6.0f);
    EXPECT_EQ(segment_length(3.0f), segment_length(0.0f) + 6.0f);

    auto progress_texts = [](std::uint8_t tag, std::uint32_t form) {
        Script s;
        VelkoWidgetRecord w{};
        w.kind = VELKO_WIDGET_PROGRESS_BAR;
        w.as.progress_bar.text_tag = tag;
        w.as.progress_bar.text_form = form;
        w.as.progress_bar.text = velko_text_borrowed("loading", 7);
        w.as.progress_bar.desired_width.tag = w.as.progress_bar.desired_height.tag = VELKO_ABSENT;
        // Chosen to lie between whole percents: 50.4 is shown as "50%".
        w.as.progress_bar.progress = 0.504f;
        const auto out = s.ui_pass({}, [&](gui::Ui& ui) { take(T()->add(nullptr, region_of(ui), &w)); });
        std::string t;
        for (const auto& cs : out.shapes)
            if (const auto* ts = std::get_if<gui::TextShape>(&cs.shape.v)) t += ts->galley->text();
        return t;
    };
    // The tag decides first: when it says absent, the text "loading" in the record is ignored.
    // When present, the form chooses between the percentage and that text.
    EXPECT_EQ(progress_texts(VELKO_ABSENT, 0), "");
    EXPECT_EQ(progress_texts(VELKO_PRESENT, VELKO_PROGRESS_PERCENTAGE), "50%");
    EXPECT_EQ(progress_texts(VELKO_PRESENT, 0), "loading");
}

TEST_F(Widgets, PutAddSizedEnabledAndVisible) {
    Script s;
    VelkoWidgetRecord w = checkbox_record(0);
    const VelkoRect rect{{300, 300}, {400, 340}};
    gui::Response put, scoped, sized, disabled, hidden;
    gui::Pos2 after_put, after_scoped, start;
    auto scene = [&](gui::Ui& ui) {
        start = ui.next_widget_position();
        // The copy is renewed before each call, so that no slot sees a record which an earlier one
        // may have changed.
        VelkoWidgetRecord c = w;
        put = take(T()->put(nullptr, region_of(ui), &rect, &c));
        after_put = ui.next_widget_position();
        c = w;
        scoped = take(T()->put_scoped(nullptr, region_of(ui), &rect, &c));
        after_scoped = ui.next_widget_position();
        ui::testing::Samples samples(region_of(ui));
        sized = take(T()->add_sized(nullptr, region_of(ui), 150.0f, 40.0f, samples.widget(VELKO_WIDGET_BUTTON)));
        c = w;
        disabled = take(T()->add_enabled(nullptr, region_of(ui), 0, &c));
        c = w;
        hidden = take(T()->add_visible(nullptr, region_of(ui), 0, &c));
    };
    s.ui_pass({}, scene);
    EXPECT_EQ(after_put, start);        // put leaves the cursor
    EXPECT_GT(after_scoped.y, 340.0f);  // put_scoped moves past the rectangle
    EXPECT_TRUE(rect_from(rect).contains_rect(put.rect));
    EXPECT_EQ(sized.rect.size(), gui::Vec2(150, 40));  // a button fills the child
    EXPECT_FALSE(disabled.enabled);
    EXPECT_GT(hidden.rect.height(), 0.0f);  // it keeps its space
    // Clicks reach neither the disabled nor the hidden one; the hidden one paints nothing.
    for (const gui::Response* r : {&disabled, &hidden}) {
        const gui::Pos2 c = r->rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({release(c.x, c.y)}, scene);
        EXPECT_FALSE(r->clicked());
    }
    // Uses a fresh Script with nothing but the checkbox in it, so the number of shapes belongs to
    // that one widget.
    auto shapes_of = [&](std::uint8_t visible) {
        Script t;
        return t
            .ui_pass({},
                     [&](gui::Ui& ui) {
                         VelkoWidgetRecord c = w;
                         take(T()->add_visible(nullptr, region_of(ui), visible, &c));
                     })
            .shapes.size();
    };
    EXPECT_EQ(shapes_of(0), 0u);
    EXPECT_GT(shapes_of(1), 0u);
}

// ---------------------------------------------------------------- the shortcut picker

TEST_F(Widgets, ShortcutPickerTakesCtrlShiftF5AndMarksItChanged) {
    Script s;
    // The first number is the key, followed by the alt, ctrl and shift flags.
    VelkoShortcutRecord rec{4, 0, 0, 0, 0};  // Escape
    std::uint8_t unset = 1;
    gui::Response r;
    std::string caption;
    auto scene = [&](gui::Ui& ui) {
        // The record is rebuilt in each frame and carries unset by value, so a change to the
        // variable shows in the next frame. The shortcut goes in by address, which is how the
        // picker can write the new keys.
        VelkoWidgetRecord w{};
        w.kind = VELKO_WIDGET_SHORTCUT_PICKER;
        w.as.shortcut_picker.shortcut = &rec;
        w.as.shortcut_picker.id = 0x5150;
        w.as.shortcut_picker.corner_radius.tag = VELKO_ABSENT;
        w.as.shortcut_picker.unset = unset;
        r = take(T()->add(nullptr, region_of(ui), &w));
    };
    auto shown = [&](const gui::FullOutput& out) {
        std::string t;
        for (const auto& cs : out.shapes)
            if (const auto* ts = std::get_if<gui::TextShape>(&cs.shape.v)) t += ts->galley->text();
        return t;
    };
    // The caption follows the unset flag, even though rec already holds a key.
    EXPECT_EQ(shown(s.ui_pass({}, scene)), "Keybind not set");
    const gui::Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);  // clicked: waiting from now on
    s.ui_pass({}, scene);
    // Being clicked and waiting is not a change yet; just the captured key counts as one.
    EXPECT_FALSE(r.changed);
    const gui::Modifiers ctrl_shift{false, true, true, false, true};
    s.ui_pass({gui::Event::key_event(Key::F5, true, ctrl_shift)}, scene);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(rec.key, 76u);
    EXPECT_EQ(rec.alt, 0);
    EXPECT_EQ(rec.ctrl, 1);
    EXPECT_EQ(rec.shift, 1);
    // The picker has written the keys, but this flag belongs to the plug-in, which has to clear it
    // before the caption shows the shortcut.
    unset = 0;
    EXPECT_EQ(shown(s.ui_pass({}, scene)), "Ctrl+Shift+F5");
    // Not waiting any more: another key goes elsewhere.
    s.ui_pass({gui::Event::key_event(Key::A, true)}, scene);
    EXPECT_EQ(rec.key, 76u);

    // Waiting, then a click elsewhere: no longer waiting, unchanged.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    // A point well away from the picker, so the click ends the wait without choosing anything.
    s.ui_pass({move(700, 500), press(700, 500)}, scene);
    s.ui_pass({release(700, 500)}, scene);
    s.ui_pass({gui::Event::key_event(Key::B, true)}, scene);
    EXPECT_EQ(rec.key, 76u);
    EXPECT_FALSE(r.changed);

    // Enter starts the wait by keyboard and is not taken as the shortcut itself.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);  // waiting
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);  // clicked again: not waiting, the button keeps the focus
    // Enter presses the focused button and so begins a new wait. The same key press must not also
    // end that wait, or rec would hold Enter.
    s.ui_pass({gui::Event::key_event(Key::Enter, true)}, scene);
    EXPECT_EQ(rec.key, 76u);
    // Comes one frame later and is the first key that the new wait accepts.
    s.ui_pass({gui::Event::key_event(Key::G, true)}, scene);
    EXPECT_EQ(rec.key, std::uint32_t(Key::G));
    EXPECT_TRUE(r.changed);
}

TEST_F(Widgets, ShortcutCaptions) {
    struct Case {
        // Key numbers run in blocks: 36 to 45 are the digits 0 to 9, and 46 is A. Key 0 is Down,
        // so zero does not mean "no key"; that is said by the unset flag or by a number past the
        // last named key, such as 108.
        VelkoShortcutRecord s;
        bool unset;
        const char* want;
    } cases[] = {
        {{76, 0, 1, 1, 0}, false, "Ctrl+Shift+F5"},
        {{46, 1, 1, 1, 0}, false, "Ctrl+Alt+Shift+A"},
        {{3, 0, 0, 0, 0}, false, "Up"},
        {{0, 1, 0, 0, 0}, false, "Alt+Down"},
        {{36, 0, 1, 0, 0}, false, "Ctrl+0"},
        {{45, 0, 0, 0, 0}, false, "9"},
        {{107, 0, 0, 0, 0}, false, "BrowserBack"},
        {{108, 0, 0, 0, 0}, false, "Keybind not set"},
        {{76, 0, 1, 1, 0}, true, "Keybind not set"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcut_caption(c.s, c.unset), c.want) << c.want;
}

// ---------------------------------------------------------------- numbers

TEST_F(Widgets, NumbersOfEveryKindSaturateWhenStored) {
    // Values out of range stop at the nearest limit of the kind and NaN becomes 0 for the
    // integers. USIZE and ISIZE have 32-bit limits here. The I64 maximum has no exact double, so
    // the expected literal rounds to 2^63.
    struct Case {
        std::uint32_t kind;
        double v, want;
    } cases[] = {
        {VELKO_NUMERIC_U8, -1, 0},
        {VELKO_NUMERIC_U8, 256, 255},
        {VELKO_NUMERIC_U8, std::nan(""), 0},
        {VELKO_NUMERIC_U16, 1e30, 65535},
        {VELKO_NUMERIC_U32, -1e30, 0},
        {VELKO_NUMERIC_USIZE, 1e30, 4294967295.0},
        {VELKO_NUMERIC_U64, -5, 0},
        {VELKO_NUMERIC_I8, -1e30, -128},
        {VELKO_NUMERIC_I8, 0.5, 0},
        {VELKO_NUMERIC_I16, 40000, 32767},
        {VELKO_NUMERIC_I32, std::nan(""), 0},
        {VELKO_NUMERIC_ISIZE, -1e30, -2147483648.0},
        {VELKO_NUMERIC_I64, 1e300, 9223372036854775807.0},
        {VELKO_NUMERIC_F32, 0.1, double(0.1f)},
        {VELKO_NUMERIC_F64, 0.1, 0.1},
    };
    for (const auto& c : cases) {
        // Eight aligned bytes hold the widest of the kinds, so one variable serves them all.
        std::uint64_t storage = 0;
        const auto n = NumberRef::from({c.kind, &storage}, "test");
        ASSERT_TRUE(n);
        // set() returns what was stored and not what was asked for: 256 put into a U8 returns 255.
        // The get() below then reads the same value back from the storage.
        EXPECT_EQ(n->set(c.v), c.want) << c.kind << " " << c.v;
        EXPECT_EQ(n->get(), c.want) << c.kind << " " << c.v;
    }
    std::uint64_t storage = 0;
    // An unknown kind and a null address are both refused when the reference is made, so callers
    // must test the result before using it.
    EXPECT_FALSE(NumberRef::from({12, &storage}, "test"));
    EXPECT_FALSE(NumberRef::from({VELKO_NUMERIC_U8, nullptr}, "test"));
}

namespace {

// A drag value or slider record over a number, clicked, typed into, ended with Enter.
template <class N>
N typed(VelkoWidgetRecord w, N start, const char* text) {
    N value = start;
    if (w.kind == VELKO_WIDGET_DRAG_VALUE)
        w.as.drag_value.value.value = &value;
    else
        w.as.slider.value.value = &value;
    Script s;
    gui::Response r;
    gui::Rect box;
    auto scene = [&](gui::Ui& ui) {
        // The copies share the address of value, so an edit in one frame is seen by the next.
        VelkoWidgetRecord c = w;
        r = take(T()->add(nullptr, region_of(ui), &c));
    };
    s.ui_pass({}, scene);
    // The value box is at the right end of a slider's row, the whole of a drag value.
    const gui::Pos2 p =
        w.kind == VELKO_WIDGET_DRAG_VALUE ? r.rect.center() : gui::Pos2(r.rect.max.x - 6, r.rect.center().y);
    // A press and release without movement opens the box for typing; movement would drag the
    // number instead. The text typed next replaces the old number, and Enter ends the edit.
    s.ui_pass({move(p.x, p.y), press(p.x, p.y)}, scene);
    s.ui_pass({release(p.x, p.y)}, scene);
    s.ui_pass({gui::Event::text_input(text)}, scene);
    s.ui_pass({key(Key::Enter)}, scene);
    return value;
}

// The address is left null and must be set before the record is added, as typed() does.
VelkoWidgetRecord drag(std::uint32_t kind) {
    VelkoWidgetRecord w{};
    w.kind = VELKO_WIDGET_DRAG_VALUE;
    w.as.drag_value = velko_drag_value_record(kind, nullptr);
    return w;
}

VelkoWidgetRecord with_format(VelkoWidgetRecord w, std::uint32_t base, bool twos, bool upper) {
    // Any kind other than a drag value is treated as a slider, so this must be given one of those
    // two.
    VelkoOptNumberFormat& f = w.kind == VELKO_WIDGET_DRAG_VALUE ? w.as.drag_value.format : w.as.slider.format;
    f.tag = VELKO_PRESENT;
    f.base = base;
    f.twos_complement = twos;
    f.upper_case = upper;
    return w;
}

VelkoWidgetRecord slide(std::uint32_t kind, double min, double max) {
    VelkoWidgetRecord w{};
    w.kind = VELKO_WIDGET_SLIDER;
    w.as.slider = velko_slider_record(kind, nullptr, min, max);
    return w;
}

}  // namespace

TEST_F(Widgets, DragValuesAndSlidersTakeTypedNumbersInEveryFormat) {
    VelkoWidgetRecord ranged = drag(VELKO_NUMERIC_F64);
    ranged.as.drag_value.min = 0;
    ranged.as.drag_value.max = 10;
    EXPECT_EQ(typed<double>(drag(VELKO_NUMERIC_F64), 1.0, "2.25"), 2.25);
    EXPECT_EQ(typed<float>(drag(VELKO_NUMERIC_F32), 1.0f, "0.1"), 0.1f);
    // 99 is above the maximum set on this record and is held at 10.
    EXPECT_EQ(typed<double>(ranged, 1.0, "99"), 10.0);
    // No range is set here, but 300 does not fit a U8 and is stored as 255.
    EXPECT_EQ(typed<std::uint8_t>(drag(VELKO_NUMERIC_U8), 1, "300"), 255);
    // fe is 15 * 16 + 14 = 254. Lower-case digits are accepted although the format shows upper
    // case.
    EXPECT_EQ(typed<std::uint8_t>(with_format(drag(VELKO_NUMERIC_U8), VELKO_HEXADECIMAL, false, true), 0, "fe"), 254);
    // With two's complement, FF is read as the eight bits of an I8, giving -1 instead of 255 cut
    // down to 127.
    EXPECT_EQ(typed<std::int8_t>(with_format(drag(VELKO_NUMERIC_I8), VELKO_HEXADECIMAL, true, true), 0, "FF"), -1);
    // Without two's complement the sign is written out: 101 in binary is 5, so this is -5.
    EXPECT_EQ(typed<std::int16_t>(with_format(drag(VELKO_NUMERIC_I16), VELKO_BINARY, false, false), 0, "-101"), -5);
    // 7 * 64 + 7 * 8 + 7 = 511.
    EXPECT_EQ(typed<std::uint32_t>(with_format(drag(VELKO_NUMERIC_U32), VELKO_OCTAL, false, false), 0, "777"), 511u);
    // Text that is no number leaves the old value in place.
    EXPECT_EQ(typed<std::int32_t>(drag(VELKO_NUMERIC_I32), 7, "not a number"), 7);
    EXPECT_EQ(typed<std::int64_t>(slide(VELKO_NUMERIC_I64, 0, 100), 5, "250"), 100);
    EXPECT_EQ(
        typed<std::int32_t>(with_format(slide(VELKO_NUMERIC_I32, 0, 255), VELKO_HEXADECIMAL, false, false), 5, "80"),
        128);
    // With clamping turned off, a typed 7 goes past the slider's maximum of 1.
    VelkoWidgetRecord never = slide(VELKO_NUMERIC_F64, 0, 1);
    never.as.slider.clamping = VELKO_CLAMP_NEVER;
    EXPECT_EQ(typed<double>(never, 0.5, "7"), 7.0);
}

TEST_F(Widgets, NumbersAreWrittenOnlyWhenChangedAndLogSlidersMapByRatio) {
    // A 64-bit integer beyond 2^53 survives being shown, by drag value and slider alike.
    std::uint64_t big = (std::uint64_t(1) << 53) + 1;
    // Doubles of this size lie 256 apart, so the odd 3 at the end would be lost if the number were
    // converted and written back. The U64 above would lose its last 1 in the same way.
    std::int64_t neg = -((std::int64_t(1) << 60) + 3);
    Script s;
    s.ui_pass({}, [&](gui::Ui& ui) {
        VelkoWidgetRecord a = drag(VELKO_NUMERIC_U64);
        a.as.drag_value.value.value = &big;
        take(T()->add(nullptr, region_of(ui), &a));
        // The range includes neg, so clamping gives the slider no reason to write a new value.
        VelkoWidgetRecord b = slide(VELKO_NUMERIC_I64, -1e30, 0);
        b.as.slider.value.value = &neg;
        take(T()->add(nullptr, region_of(ui), &b));
    });
    EXPECT_EQ(big, (std::uint64_t(1) << 53) + 1);
    EXPECT_EQ(neg, -((std::int64_t(1) << 60) + 3));

    // A logarithmic slider over 1..10000 pressed at its middle: 100.
    double v = 1.0;
    VelkoWidgetRecord w = slide(VELKO_NUMERIC_F64, 1, 10000);
    w.as.slider.logarithmic = 1;
    w.as.slider.value.value = &v;
    gui::Response r;
    auto scene = [&](gui::Ui& ui) {
        VelkoWidgetRecord c = w;
        r = take(T()->add(nullptr, region_of(ui), &c));
    };
    Script t;
    t.ui_pass({}, scene);
    // Half of a slider track 100 wide; another default width would need another offset. On a
    // logarithmic scale the middle of 1 to 10000 is the square root of their product, 100, where a
    // linear one would give about 5000.
    const float x = r.rect.min.x + 50.0f, y = r.rect.center().y;
    t.ui_pass({move(x, y), press(x, y)}, scene);
    t.ui_pass({release(x, y)}, scene);
    EXPECT_EQ(v, 100.0);
}

// ---------------------------------------------------------------- colour slots

TEST_F(Widgets, ColourSlotsWriteBackOnlyWhenTheUserChangedTheColour) {
    // Zero alpha is the hard case: multiplied by it, all three colours become 0, and a write-back
    // after such a conversion would lose 200, 100 and 50.
    std::uint8_t srgba_un[4] = {200, 100, 50, 0};
    float rgba_un[4] = {0.5f, 0.2f, 0.1f, 0.0f};
    float hsva[4] = {0.3f, 0.5f, 0.5f, 1.0f};
    std::uint8_t srgb[3] = {1, 2, 3};
    float rgb[3] = {0.2f, 0.3f, 0.4f};
    std::uint8_t pre[4] = {100, 50, 25, 128};
    float pre_f[4] = {0.25f, 0.1f, 0.05f, 0.5f};
    VelkoColor32 c32{200, 100, 50, 128};
    Script s;
    std::vector<gui::Response> rs;
    auto scene = [&](gui::Ui& root) {
        // Each frame fills the list again, so an index stands for the same button throughout.
        rs.clear();
        // In a row, so that no picker covers another button.
        root.horizontal([&](gui::Ui& ui) {
            VelkoRegion* r = region_of(ui);
            rs.push_back(take(T()->color_edit_button_srgba(nullptr, r, &c32)));
            rs.push_back(take(T()->color_edit_button_hsva(nullptr, r, hsva)));
            rs.push_back(take(T()->color_edit_button_srgb(nullptr, r, srgb)));
            rs.push_back(take(T()->color_edit_button_rgb(nullptr, r, rgb)));
            rs.push_back(take(T()->color_edit_button_srgba_premultiplied(nullptr, r, pre)));
            rs.push_back(take(T()->color_edit_button_srgba_unmultiplied(nullptr, r, srgba_un)));
            rs.push_back(take(T()->color_edit_button_rgba_premultiplied(nullptr, r, pre_f)));
            rs.push_back(take(T()->color_edit_button_rgba_unmultiplied(nullptr, r, rgba_un)));
            // The response is released but not stored, so the list keeps its eight entries.
            take(T()->color_edit_button_srgba(nullptr, r, nullptr));  // no address: nothing
        });
    };
    s.ui_pass({}, scene);
    // Open each picker in turn and look at it for a few frames.
    for (std::size_t i = 0; i < 8; ++i) {
        // Copied before the frames below, since each of them replaces the contents of rs.
        const gui::Pos2 c = rs[i].rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({release(c.x, c.y)}, scene);
        for (int k = 0; k < 3; ++k) s.ui_pass({}, scene);
        for (const gui::Response& r : rs) EXPECT_FALSE(r.changed) << i;
    }
    // Exact comparisons, for the floats too: values that were not written back have gone through
    // no conversion or rounding.
    EXPECT_EQ(c32.r, 200);
    EXPECT_EQ(c32.a, 128);
    EXPECT_EQ(hsva[0], 0.3f);
    EXPECT_EQ(srgb[2], 3);
    EXPECT_EQ(rgb[1], 0.3f);
    EXPECT_EQ(pre[0], 100);
    EXPECT_EQ(srgba_un[0], 200);  // alpha 0: not zeroed by being shown
    EXPECT_EQ(rgba_un[0], 0.5f);
    EXPECT_EQ(pre_f[3], 0.5f);
}

TEST_F(Widgets, TheHsvaSlotRoundTrips) {
    float hsva[4] = {0.3f, 0.5f, 0.5f, 1.0f};
    Script s;
    gui::Response r;
    gui::FullOutput out;
    auto scene = [&](gui::Ui& ui) { r = take(T()->color_edit_button_hsva(nullptr, region_of(ui), hsva)); };
    s.ui_pass({}, scene);
    const gui::Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    // Gives the picker a few frames to open and settle before its shapes are read from the next
    // one.
    for (int k = 0; k < 2; ++k) s.ui_pass({}, scene);
    out = s.ui_pass({}, scene);
    // Starts from an empty rectangle, so that the union with the vertices gives exactly the bounds
    // of the mesh.
    gui::Rect sv = gui::Rect::nothing();
    for (const auto& cs : out.shapes)
        if (const auto* m = std::get_if<gui::MeshShape>(&cs.shape.v)) {
            for (const gui::Vertex& v : m->mesh->vertices) sv = sv.union_with(gui::Rect(v.pos, v.pos));
            // Stops at the first mesh, which is taken to be the square for saturation and value.
            // Painting another mesh before it would make the click below land elsewhere.
            break;
        }
    ASSERT_TRUE(sv.is_positive());
    // Saturation runs across the square and value along its height, so this point halves the
    // saturation from 0.5 to 0.25 and leaves the value at 0.5.
    const gui::Pos2 p = sv.lerp_inside({0.25f, 0.5f});  // saturation 1/4, value 1/2
    s.ui_pass({move(p.x, p.y), press(p.x, p.y)}, scene);
    s.ui_pass({release(p.x, p.y)}, scene);
    EXPECT_NEAR(hsva[0], 0.3f, 1e-6f);  // the hue as it was
    EXPECT_NEAR(hsva[1], 0.25f, 0.01f);
    EXPECT_NEAR(hsva[2], 0.5f, 0.01f);
    EXPECT_EQ(hsva[3], 1.0f);
}
