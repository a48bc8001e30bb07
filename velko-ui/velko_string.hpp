// A plug-in's VelkoString as the GUI library's editable text, edited in place
// while a text field runs. Its bytes grow only through the string's own
// table; a table without a grow operation, or one that fails, gets the string
// replaced by a host string with the new text (the old buffer released
// through the old table), as replace_with does. Text that is not UTF-8 is
// replaced in place first, so the bytes are valid UTF-8 after every edit.
//
// The library reaches the string through gui::TextBuffer, whose operations
// are, in order, the 21 of the string's edit table: is_editable, as_text,
// insert_text, delete_char_range, char_range, the two index conversions,
// clear, replace_with, take, the ten editing steps, type_identity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/text_buffer.hpp"
#include "velko/velko_plugin.h"

namespace velko::ui {

class VelkoStringBuffer final : public gui::TextBuffer {
public:
    static constexpr gui::TextBufferType kType{0x5665'6c6b'6f53'7472ull, 0x696e'6745'6469'7400ull};

    explicit VelkoStringBuffer(VelkoString& s);

    bool is_editable() const override { return true; }
    std::string_view as_str() const override;
    std::size_t insert_text(std::string_view text, std::size_t char_index) override;
    // A start past the end is fatal: the library never asks for it.
    void delete_char_range(std::size_t start, std::size_t end) override;
    void clear() override { s_.len = 0; }
    void replace_with(std::string_view text) override;
    std::string take() override;
    gui::TextBufferType type_identity() const override { return kType; }

private:
    // Room for `bytes`: through the string's table, else a host string of the same text.
    void reserve(std::uint32_t bytes);
    void replace_buffer(std::string_view text, std::uint32_t capacity);

    VelkoString& s_;
};

}  // namespace velko::ui
