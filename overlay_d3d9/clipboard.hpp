// The Windows clipboard as Unicode text (CF_UNICODETEXT) only.
#pragma once

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace velko::overlay {

// UTF-8 text, cut at its first NUL; unpaired surrogates become U+FFFD.
Result<std::string> get_clipboard_text();
Result<void> set_clipboard_text(std::string text);

// UTF-16 code units to UTF-8, each unpaired surrogate becoming U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view units);
// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string utf8_to_utf16_lossy(std::string_view text);
// Appends the UTF-8 form of one Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

}  // namespace velko::overlay
