// Editable text: what a text edit works on. The edit speaks in character
// indices (Unicode scalar values), the buffer holds UTF-8 bytes. A buffer
// implements the primitive operations; the editing steps (typing with a
// character limit, deleting words and paragraphs, indentation) are built on
// them, so a buffer that lives elsewhere (a plug-in's string) is edited in
// place without copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace velko::gui {

// A cursor range in characters: `primary` is where the cursor is, `secondary`
// where the selection started (equal: no selection).
struct CCursorRange {
    std::size_t primary = 0;
    std::size_t secondary = 0;

    static constexpr CCursorRange one(std::size_t c) { return {c, c}; }
    static constexpr CCursorRange two(std::size_t from, std::size_t to) { return {to, from}; }
    constexpr std::size_t lo() const { return primary < secondary ? primary : secondary; }
    constexpr std::size_t hi() const { return primary < secondary ? secondary : primary; }
    constexpr bool is_empty() const { return primary == secondary; }
    constexpr bool operator==(const CCursorRange&) const = default;
};

// 128 bits naming a buffer's type.
struct TextBufferType {
    std::uint64_t lo = 0, hi = 0;
    constexpr bool operator==(const TextBufferType&) const = default;
};

class TextBuffer {
public:
    virtual ~TextBuffer() = default;

    // ---- primitives
    virtual bool is_editable() const = 0;
    // The whole text, valid UTF-8.
    virtual std::string_view as_str() const = 0;
    // Inserts valid UTF-8 at a character index (past the end: at the end); the characters inserted.
    virtual std::size_t insert_text(std::string_view text, std::size_t char_index) = 0;
    // Removes characters [start, end); start must not exceed end.
    virtual void delete_char_range(std::size_t start, std::size_t end) = 0;
    virtual std::string char_range(std::size_t start, std::size_t end) const;
    // A character index past the end gives the byte length.
    virtual std::size_t byte_index_from_char_index(std::size_t char_index) const;
    virtual std::size_t char_index_from_byte_index(std::size_t byte_index) const;
    virtual void clear();
    virtual void replace_with(std::string_view text);
    virtual std::string take();

    // ---- editing steps; each returns where the cursor goes
    // Inserts as much of `text` as `char_limit` (total characters) allows at the cursor, moving it past.
    virtual std::size_t insert_text_at(std::size_t& cursor, std::string_view text, std::size_t char_limit);
    // Removes one level of indentation (a tab, or up to four spaces) at the start of the cursor's line.
    virtual std::size_t decrease_indentation(std::size_t cursor);
    virtual std::size_t delete_selected(const CCursorRange& r);
    virtual std::size_t delete_selected_range(std::size_t from, std::size_t to);
    virtual std::size_t delete_previous_char(std::size_t cursor);
    virtual std::size_t delete_next_char(std::size_t cursor);
    virtual std::size_t delete_previous_word(std::size_t cursor);
    virtual std::size_t delete_next_word(std::size_t cursor);
    // From the start of the cursor's line to the cursor (at the line's start: the line break before it).
    virtual std::size_t delete_paragraph_before_cursor(const CCursorRange& r);
    // From the cursor to the end of its line (at the line's end: the line break after it).
    virtual std::size_t delete_paragraph_after_cursor(const CCursorRange& r);

    virtual TextBufferType type_identity() const = 0;

    std::size_t char_count() const { return char_index_from_byte_index(as_str().size()); }
};

// A text buffer over a std::string.
class StringBuffer final : public TextBuffer {
public:
    static constexpr TextBufferType kType{0x7665'6c6b'6f2e'7374ull, 0x7269'6e67'2e62'7566ull};

    explicit StringBuffer(std::string& s) : s_(s) {}
    bool is_editable() const override { return true; }
    std::string_view as_str() const override { return s_; }
    std::size_t insert_text(std::string_view text, std::size_t char_index) override;
    void delete_char_range(std::size_t start, std::size_t end) override;
    void clear() override { s_.clear(); }
    void replace_with(std::string_view text) override { s_.assign(text); }
    std::string take() override { return std::exchange(s_, std::string()); }
    TextBufferType type_identity() const override { return kType; }

private:
    std::string& s_;
};

// A read-only view: every change is refused.
class ReadOnlyBuffer final : public TextBuffer {
public:
    static constexpr TextBufferType kType{0x7665'6c6b'6f2e'726full, 0x2e62'7566'6665'7200ull};

    explicit ReadOnlyBuffer(std::string_view s) : s_(s) {}
    bool is_editable() const override { return false; }
    std::string_view as_str() const override { return s_; }
    std::size_t insert_text(std::string_view, std::size_t) override { return 0; }
    void delete_char_range(std::size_t, std::size_t) override {}
    void clear() override {}
    void replace_with(std::string_view) override {}
    std::string take() override { return std::string(s_); }
    TextBufferType type_identity() const override { return kType; }

private:
    std::string_view s_;
};

// UTF-8 text by characters (invalid bytes count one each).
std::size_t utf8_char_count(std::string_view s);
std::size_t utf8_byte_offset(std::string_view s, std::size_t char_index);

// Word characters for word-wise movement and deletion.
bool is_word_char(char32_t c);
// Character index of the start of the word before `c` and of the end of the word after it.
std::size_t previous_word_boundary(std::string_view text, std::size_t c);
std::size_t next_word_boundary(std::string_view text, std::size_t c);
// Start and end (before the line break) of the line holding character `c`.
std::size_t line_start(std::string_view text, std::size_t c);
std::size_t line_end(std::string_view text, std::size_t c);

}  // namespace velko::gui
