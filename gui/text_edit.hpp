// Text edits: a field that edits a text buffer in place. Typing, paste, copy
// and cut; arrows (Shift selects, Ctrl moves by words), Home/End, Up/Down in
// several lines; Backspace/Delete (Ctrl: a word, Ctrl+Shift: to the line's
// start or end); Enter (a new line, or done for one line); Tab typed and
// Shift+Tab unindenting where focus is locked; Ctrl+A selects all; Ctrl+Z
// undoes, Ctrl+Y or Ctrl+Shift+Z redoes; the pointer places the cursor, drags
// a selection, double click selects a word and triple click a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/containers.hpp"
#include "gui/text_buffer.hpp"

namespace velko::gui {

struct TextEditOptions {
    bool multiline = false;
    bool password = false;                    // shown as dots; never copied
    std::optional<std::size_t> char_limit;    // in characters
    RichText hint_text;                       // shown while empty
    RichText prefix, suffix;                  // fixed texts before and after the text, inside the field
    std::optional<float> desired_width;       // absent: the style's text edit width
    std::optional<std::size_t> desired_rows;  // absent: 1, or 4 for several lines
    bool interactive = true;
    bool lock_focus = false;              // Tab is typed instead of moving the focus
    bool code = false;                    // monospace
    std::optional<FontId> font;           // wins over text_style and code
    std::optional<TextStyle> text_style;  // absent: body (monospace with code)
    // Replaces the field's look (fill, stroke, corner radius, shadow, outer margin).
    std::optional<Frame> frame;
    std::optional<Color32> text_color;
    std::optional<Color32> background_color;
    Vec2 min_size;
    Align2 align = Align2::left_top();  // of the text inside the field
    Margin margin{4, 4, 2, 2};          // between the field's edge and the text
    bool cursor_at_end = true;          // where the cursor goes when focus comes by keyboard
    std::optional<bool> clip_text;      // absent: on; a single line that does not clip grows
    std::optional<Id> id;               // absent: the region's next automatic id
};

// Undo history of a text edit: each entry is the text and cursor before a
// group of edits (typing or deleting in a row, until the cursor moves or a
// second passes); the oldest entries go beyond a count and a byte budget.
struct TextUndo {
    struct Entry {
        std::string text;
        CCursorRange cursor;
    };
    enum class Group : std::uint8_t { None, Typing, Deleting };
    std::vector<Entry> undos, redos;
    Group group = Group::None;
    double group_time = 0.0;

    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // After an edit of `kind` (None: an edit that is its own group) changed the
    // text; `before` is the state it started from.
    void record(Group kind, Entry before, double now);
    // The entry to restore, or nothing; `now` is the present state, kept for the way back.
    std::optional<Entry> undo(std::string_view text, const CCursorRange& cursor);
    std::optional<Entry> redo(std::string_view text, const CCursorRange& cursor);
    void break_group() { group = Group::None; }
};

// What a text edit keeps between passes, under its id.
struct TextEditState {
    CCursorRange cursor;
    double last_edit_time = 0.0;
    float scroll_x = 0.0f;  // a clipped single line scrolled to keep the cursor in view
    bool had_focus = false;
    TextUndo undo;
};

Response text_edit(Ui& ui, TextBuffer& text, const TextEditOptions& o = {});
Response text_edit(Ui& ui, std::string& text, const TextEditOptions& o = {});

}  // namespace velko::gui
