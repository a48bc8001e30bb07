/*
 * Edits UTF-8 text through cursors counted in characters. The free functions decode the text to
 * count characters and to find where words and lines begin and end; the TextBuffer defaults turn
 * those positions into calls of insert_text and delete_char_range, which a concrete buffer
 * supplies. No position is cached, so a step walks the text from its start again. A view from
 * as_str must be read before the buffer changes, since the change may invalidate it.
 */
#include "gui/text_buffer.hpp"

#include <algorithm>
#include <vector>

#include "gui/text.hpp"

namespace velko::gui {

namespace {

std::vector<char32_t> decode_all(std::string_view s) {
    std::vector<char32_t> out;
    // The byte count is an upper bound for the number of characters, so the pushes below never
    // reallocate.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) out.push_back(decode_utf8(s, i));
    return out;
}

}  // namespace

std::size_t utf8_char_count(std::string_view s) {
    std::size_t n = 0, i = 0;
    while (i < s.size()) {
        decode_utf8(s, i);
        ++n;
    }
    return n;
}

std::size_t utf8_byte_offset(std::string_view s, std::size_t char_index) {
    std::size_t i = 0;
    // decode_utf8 moves i past one character. An index past the end stops at s.size(): in a text
    // of a one-byte and a two-byte character, index 1 gives 1 and index 5 gives 3.
    for (std::size_t c = 0; c < char_index && i < s.size(); ++c) decode_utf8(s, i);
    return i;
}

bool is_word_char(char32_t c) {
    // Above ASCII, everything but the ideographic space and the no-break space counts as a word
    // character, so a run of Japanese text is one word.
    return c == U'_' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c > 0x7F && c != 0x3000 && c != 0xA0);
}

// Skips the gap before c first, then the word itself: in "foo bar" followed by two spaces, 9 goes
// to 7 and then to 4.
std::size_t previous_word_boundary(std::string_view text, std::size_t c) {
    const auto cs = decode_all(text);
    c = std::min(c, cs.size());
    while (c > 0 && !is_word_char(cs[c - 1])) --c;
    while (c > 0 && is_word_char(cs[c - 1])) --c;
    return c;
}

// Mirror of previous_word_boundary: in "foo, bar", 3 passes the comma and the space to 5, then the
// word to 8.
std::size_t next_word_boundary(std::string_view text, std::size_t c) {
    const auto cs = decode_all(text);
    c = std::min(c, cs.size());
    while (c < cs.size() && !is_word_char(cs[c])) ++c;
    while (c < cs.size() && is_word_char(cs[c])) ++c;
    return c;
}

// Stops just after a line break: in "ab\ncd", 4 gives 3, 3 stays 3, and 2 gives 0.
std::size_t line_start(std::string_view text, std::size_t c) {
    const auto cs = decode_all(text);
    c = std::min(c, cs.size());
    while (c > 0 && cs[c - 1] != U'\n') --c;
    return c;
}

std::size_t line_end(std::string_view text, std::size_t c) {
    const auto cs = decode_all(text);
    c = std::min(c, cs.size());
    while (c < cs.size() && cs[c] != U'\n') ++c;
    return c;
}

// ---------------------------------------------------------------- primitives

std::string TextBuffer::char_range(std::size_t start, std::size_t end) const {
    const std::string_view s = as_str();
    const std::size_t a = byte_index_from_char_index(start), b = byte_index_from_char_index(end);
    // Covers reversed ranges and ranges wholly past the end, where both offsets are the byte
    // length.
    if (a >= b) return {};
    return std::string(s.substr(a, b - a));
}

std::size_t TextBuffer::byte_index_from_char_index(std::size_t char_index) const {
    return utf8_byte_offset(as_str(), char_index);
}

std::size_t TextBuffer::char_index_from_byte_index(std::size_t byte_index) const {
    const std::string_view s = as_str();
    return utf8_char_count(s.substr(0, std::min(byte_index, s.size())));
}

void TextBuffer::clear() { delete_char_range(0, char_count()); }

void TextBuffer::replace_with(std::string_view text) {
    clear();
    insert_text(text, 0);
}

std::string TextBuffer::take() {
    // The copy has to come before clear, because as_str only views the buffer's own text.
    std::string s(as_str());
    clear();
    return s;
}

// ---------------------------------------------------------------- editing steps

std::size_t TextBuffer::insert_text_at(std::size_t& cursor, std::string_view text, std::size_t char_limit) {
    if (!is_editable()) return 0;
    const std::size_t n = char_count();
    // A text already over the limit gives no room; a plain unsigned subtraction would wrap to a
    // huge number. With a limit of 10 and 8 characters present, "hello" is cut to "he".
    const std::size_t room = char_limit > n ? char_limit - n : 0;
    const std::string_view piece = text.substr(0, utf8_byte_offset(text, room));
    if (piece.empty()) return 0;
    cursor = std::min(cursor, n);
    const std::size_t added = insert_text(piece, cursor);
    cursor += added;
    return added;
}

std::size_t TextBuffer::decrease_indentation(std::size_t cursor) {
    const std::string_view s = as_str();
    const std::size_t start = line_start(s, cursor);
    const std::size_t b = byte_index_from_char_index(start);
    // Tabs and spaces take one byte each, so this count serves both as a byte offset and as a
    // number of characters.
    std::size_t remove = 0;
    if (b < s.size() && s[b] == '\t') {
        remove = 1;
    } else {
        while (remove < 4 && b + remove < s.size() && s[b + remove] == ' ') ++remove;
    }
    if (remove == 0) return cursor;
    delete_char_range(start, start + remove);
    // A cursor inside the removed indentation lands on the line's start. With the line at 10 and
    // four spaces removed, 12 becomes 10 and 16 becomes 12.
    return cursor >= start + remove ? cursor - remove : start;
}

std::size_t TextBuffer::delete_selected(const CCursorRange& r) { return delete_selected_range(r.lo(), r.hi()); }

std::size_t TextBuffer::delete_selected_range(std::size_t from, std::size_t to) {
    if (from > to) std::swap(from, to);
    if (from < to) delete_char_range(from, to);
    // The lower end is where the cursor belongs once the characters between are gone, whichever
    // way the range was given.
    return from;
}

std::size_t TextBuffer::delete_previous_char(std::size_t cursor) {
    cursor = std::min(cursor, char_count());
    if (cursor == 0) return 0;
    delete_char_range(cursor - 1, cursor);
    return cursor - 1;
}

std::size_t TextBuffer::delete_next_char(std::size_t cursor) {
    const std::size_t n = char_count();
    cursor = std::min(cursor, n);
    if (cursor < n) delete_char_range(cursor, cursor + 1);
    return cursor;
}

std::size_t TextBuffer::delete_previous_word(std::size_t cursor) {
    cursor = std::min(cursor, char_count());
    return delete_selected_range(previous_word_boundary(as_str(), cursor), cursor);
}

std::size_t TextBuffer::delete_next_word(std::size_t cursor) {
    cursor = std::min(cursor, char_count());
    delete_selected_range(cursor, next_word_boundary(as_str(), cursor));
    return cursor;
}

std::size_t TextBuffer::delete_paragraph_before_cursor(const CCursorRange& r) {
    if (!r.is_empty()) return delete_selected(r);
    const std::size_t c = std::min(r.primary, char_count());
    const std::size_t start = line_start(as_str(), c);
    // At a line's start there is nothing left of the cursor in its line, so the break goes and the
    // line joins the one above; at the start of the text nothing happens.
    if (start == c) return delete_previous_char(c);
    return delete_selected_range(start, c);
}

std::size_t TextBuffer::delete_paragraph_after_cursor(const CCursorRange& r) {
    if (!r.is_empty()) return delete_selected(r);
    const std::size_t c = std::min(r.primary, char_count());
    const std::size_t end = line_end(as_str(), c);
    if (end == c) return delete_next_char(c);
    delete_selected_range(c, end);
    return c;
}

// ---------------------------------------------------------------- std::string

std::size_t StringBuffer::insert_text(std::string_view text, std::size_t char_index) {
    // The offset is at most the string's size, which std::string::insert requires: it throws for a
    // larger position.
    s_.insert(byte_index_from_char_index(char_index), text);
    return utf8_char_count(text);
}

void StringBuffer::delete_char_range(std::size_t start, std::size_t end) {
    if (start >= end) return;
    // Both offsets are taken before erasing, as they refer to the unchanged string.
    const std::size_t a = byte_index_from_char_index(start), b = byte_index_from_char_index(end);
    s_.erase(a, b - a);
}

}  // namespace velko::gui
