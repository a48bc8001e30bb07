/*
 * Checks the text buffers and the undo history without any user interface. Each StringBuffer is
 * bound to a local std::string, and the tests read that string directly, so an edit through the
 * buffer must show up in its owner's string at once. Positions are counted in characters while the
 * string holds UTF-8 bytes, which is why many inputs mix characters of one, two and three bytes.
 * The undo tests pass the time in with each record, so grouping by pauses does not depend on a
 * real clock.
 */
#include "gui/text_buffer.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "gui/text_edit.hpp"

namespace velko::gui {
namespace {

TEST(TextBuffer, CharacterAndByteIndices) {
    std::string s = "a\u00e9\u65e5z";  // 1, 2, 3 and 1 bytes
    StringBuffer b(s);
    // Characters start at bytes 0, 1, 3 and 6, and the text ends at byte 7. Index 4 is the end
    // itself, and 5 and 100 are clamped to it.
    struct Case {
        std::size_t c, byte;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 7}, {5, 7}, {100, 7}};
    for (const auto& c : cases) EXPECT_EQ(b.byte_index_from_char_index(c.c), c.byte) << c.c;
    // Byte 3 is where the third character starts, hence index 2. A byte offset beyond the text is
    // clamped to the character count, 4.
    EXPECT_EQ(b.char_index_from_byte_index(3), 2u);
    EXPECT_EQ(b.char_index_from_byte_index(100), 4u);
    EXPECT_EQ(b.char_count(), 4u);
    EXPECT_EQ(b.char_range(1, 3), "\u00e9\u65e5");
    // A reversed range yields an empty string, not swapped ends.
    EXPECT_EQ(b.char_range(3, 1), "");
}

TEST(TextBuffer, InsertAndDeleteByCharacters) {
    std::string s = "ab";
    StringBuffer b(s);
    // The result counts inserted characters, not bytes, so callers can add it to a character
    // cursor: 1 here, although the string grows by 2 bytes.
    EXPECT_EQ(b.insert_text("\u00e9", 1), 1u);  // a two-byte character at index 1
    EXPECT_EQ(s, "a\u00e9b");
    EXPECT_EQ(s.size(), 4u);
    // The range is half-open: [1, 2) removes one character, and both of its bytes must go.
    b.delete_char_range(1, 2);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(b.insert_text("xyz", 99), 3u);  // past the end: at the end
    EXPECT_EQ(s, "abxyz");
    // Taking the text leaves the bound string empty but the buffer usable, as the replacement that
    // follows shows.
    EXPECT_EQ(b.take(), "abxyz");
    EXPECT_EQ(s, "");
    b.replace_with("new");
    EXPECT_EQ(s, "new");
    b.clear();
    EXPECT_EQ(s, "");
}

// One editing step on a text with the cursor (and selection) given; the text and cursor after.
struct Step {
    const char* name;
    std::string text;
    CCursorRange cursor;
    // Gets the whole range; steps that work on a single cursor read r.primary. The result is the
    // cursor after the edit, in characters.
    std::function<std::size_t(TextBuffer&, CCursorRange)> step;
    std::string want;
    std::size_t want_cursor;
};

TEST(TextBuffer, EditingSteps) {
    using R = CCursorRange;
    // Builds an insertion step. The limit bounds the whole text in characters: "hello" with a
    // limit of 7 has room for 2, so "abc" becomes "ab" and the cursor ends at 2. The text is
    // captured by value because the step runs after this call has returned.
    auto limit = [](std::size_t lim, std::string t) {
        return [lim, t](TextBuffer& b, R r) {
            std::size_t c = r.primary;
            b.insert_text_at(c, t, lim);
            return c;
        };
    };
    // Word deletion takes the spaces next to the cursor along with the word: from 9 in "one two
    // three" it removes characters 4 to 8 and leaves the cursor at 4. Deleting a selection puts
    // the cursor at its lower end, whichever way it was made. Unindenting moves the cursor back by
    // the characters removed, but not below 0.
    const Step steps[] = {
        {"insert", "hello", R::one(5), limit(99, " you"), "hello you", 9},
        {"insert to the limit", "hello", R::one(0), limit(7, "abc"), "abhello", 2},
        {"insert at the limit", "hello", R::one(5), limit(5, "abc"), "hello", 5},
        {"insert counts characters", "\u00e9\u00e9", R::one(2), limit(3, "\u65e5\u65e5"), "\u00e9\u00e9\u65e5", 3},
        {"previous char", "h\u00e9llo", R::one(2), [](TextBuffer& b, R r) { return b.delete_previous_char(r.primary); },
         "hllo", 1},
        {"previous char at start", "abc", R::one(0),
         [](TextBuffer& b, R r) { return b.delete_previous_char(r.primary); }, "abc", 0},
        {"next char", "abc", R::one(1), [](TextBuffer& b, R r) { return b.delete_next_char(r.primary); }, "ac", 1},
        {"next char at end", "abc", R::one(3), [](TextBuffer& b, R r) { return b.delete_next_char(r.primary); }, "abc",
         3},
        {"previous word", "one two  three", R::one(9),
         [](TextBuffer& b, R r) { return b.delete_previous_word(r.primary); }, "one three", 4},
        {"previous word inside a word", "one two", R::one(6),
         [](TextBuffer& b, R r) { return b.delete_previous_word(r.primary); }, "one o", 4},
        {"next word", "one two three", R::one(3), [](TextBuffer& b, R r) { return b.delete_next_word(r.primary); },
         "one three", 3},
        {"selected", "hello world", R::two(2, 8), [](TextBuffer& b, R r) { return b.delete_selected(r); }, "herld", 2},
        {"selected backwards", "hello world", R::two(8, 2), [](TextBuffer& b, R r) { return b.delete_selected(r); },
         "herld", 2},
        {"paragraph before", "one\ntwo three\nfour", R::one(8),
         [](TextBuffer& b, R r) { return b.delete_paragraph_before_cursor(r); }, "one\nthree\nfour", 4},
        {"paragraph before at a line's start joins lines", "one\ntwo", R::one(4),
         [](TextBuffer& b, R r) { return b.delete_paragraph_before_cursor(r); }, "onetwo", 3},
        {"paragraph after", "one\ntwo three\nfour", R::one(7),
         [](TextBuffer& b, R r) { return b.delete_paragraph_after_cursor(r); }, "one\ntwo\nfour", 7},
        {"paragraph after at a line's end joins lines", "one\ntwo", R::one(3),
         [](TextBuffer& b, R r) { return b.delete_paragraph_after_cursor(r); }, "onetwo", 3},
        {"paragraph with a selection deletes it", "abcdef", R::two(1, 3),
         [](TextBuffer& b, R r) { return b.delete_paragraph_after_cursor(r); }, "adef", 1},
        {"unindent a tab", "x\n\tint a;", R::one(5),
         [](TextBuffer& b, R r) { return b.decrease_indentation(r.primary); }, "x\nint a;", 4},
        {"unindent four spaces", "      int", R::one(8),
         [](TextBuffer& b, R r) { return b.decrease_indentation(r.primary); }, "  int", 4},
        {"unindent fewer spaces", "  int", R::one(3),
         [](TextBuffer& b, R r) { return b.decrease_indentation(r.primary); }, "int", 1},
        {"unindent with the cursor in the indent", "    int", R::one(1),
         [](TextBuffer& b, R r) { return b.decrease_indentation(r.primary); }, "int", 0},
        {"nothing to unindent", "int", R::one(2), [](TextBuffer& b, R r) { return b.decrease_indentation(r.primary); },
         "int", 2},
    };
    for (const Step& st : steps) {
        // A fresh string for each step keeps the cases independent.
        std::string s = st.text;
        StringBuffer b(s);
        const std::size_t c = st.step(b, st.cursor);
        EXPECT_EQ(s, st.want) << st.name;
        EXPECT_EQ(c, st.want_cursor) << st.name;
    }
}

TEST(TextBuffer, ReadOnlyRefusesEveryChange) {
    ReadOnlyBuffer b("fixed");
    std::size_t c = 5;
    // The limit of 99 leaves plenty of room, so the 0 comes from the buffer's refusal. The cursor
    // is passed by reference and must stay at 5 too.
    EXPECT_EQ(b.insert_text_at(c, "x", 99), 0u);
    b.delete_previous_char(5);
    b.delete_paragraph_before_cursor(CCursorRange::one(5));
    EXPECT_EQ(b.as_str(), "fixed");
    EXPECT_EQ(c, 5u);
}

TEST(TextUndo, GroupsTypingUntilTheCursorMovesOrTimePasses) {
    TextUndo u;
    // An entry is the text and cursor as they were before the edit being recorded.
    auto at = [](const char* t, std::size_t c) { return TextUndo::Entry{t, CCursorRange::one(c)}; };
    u.record(TextUndo::Group::Typing, at("", 0), 0.0);
    u.record(TextUndo::Group::Typing, at("a", 1), 0.1);
    u.record(TextUndo::Group::Typing, at("ab", 2), 0.2);     // one group: "" .. "abc"
    u.record(TextUndo::Group::Deleting, at("abc", 3), 0.3);  // another kind: a new group
    u.break_group();
    u.record(TextUndo::Group::Deleting, at("ab", 2), 0.4);  // the cursor moved in between
    u.record(TextUndo::Group::Deleting, at("a", 1), 2.0);   // a pause
    ASSERT_EQ(u.undos.size(), 4u);
    EXPECT_EQ(u.undos[0].text, "");
    EXPECT_EQ(u.undos[1].text, "abc");
    EXPECT_EQ(u.undos[2].text, "ab");
    EXPECT_EQ(u.undos[3].text, "a");

    // Undo takes the current state so that redo can bring it back: "" goes in, "a" comes out, and
    // the redo below returns "" again.
    auto e = u.undo("", CCursorRange::one(0));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "a");
    e = u.redo("a", CCursorRange::one(1));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "");
    EXPECT_FALSE(u.redo("", CCursorRange::one(0)));
    // Fills the redo list again, so that finding it empty after the next record means something.
    u.undo("", CCursorRange::one(0));
    u.record(TextUndo::Group::None, at("a", 1), 3.0);  // a new edit drops what could be redone
    EXPECT_TRUE(u.redos.empty());
}

TEST(TextUndo, KeepsWithinItsBudget) {
    TextUndo u;
    // These texts add up to 3,000 bytes, so the number of entries is the limit that counts here.
    for (int i = 0; i < 300; ++i) u.record(TextUndo::Group::None, {std::string(10, 'x'), {}}, double(i));
    EXPECT_EQ(u.undos.size(), TextUndo::kMaxEntries);
    TextUndo big;
    for (int i = 0; i < 10; ++i) big.record(TextUndo::Group::None, {std::string(300000, 'y'), {}}, double(i));
    std::size_t bytes = 0;
    for (const auto& e : big.undos) bytes += e.text.size();
    EXPECT_LE(bytes, TextUndo::kMaxBytes);
    // Trimming to the byte budget must still leave a step to undo.
    EXPECT_GE(big.undos.size(), 1u);
}

}  // namespace
}  // namespace velko::gui
