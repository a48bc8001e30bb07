// Text records: the plug-in's plain and rich texts turned into the GUI
// library's. Conversions consume the record: the text is copied, then an
// owned string or box is released through its own table, exactly once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/widgets.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

// UTF-8 copy of outside bytes; invalid sequences become U+FFFD.
std::string lossy_utf8(const std::uint8_t* bytes, std::size_t len);
// A text argument (address and length); a null address with a length is empty, with a log line.
std::string text_arg(const std::uint8_t* bytes, std::uint32_t len, const char* slot);

// Releases a string of any module through its own table (on a copy: the
// plug-in's record is never written).
void release_string(VelkoString s) noexcept;

std::string take_cow_string(VelkoCowString& s);
gui::RichText rich_text_from_record(VelkoRichTextRecord& r);
// Kind 0 plain, 1 rich (the box is freed without releasing its contents, whose
// owned text is then released here), 2 or anything else: no text. A null
// record is no text too.
gui::RichText widget_text_from_record(VelkoWidgetTextRecord* r);

std::optional<gui::TextStyle> text_style_from_id(std::uint32_t id);

}  // namespace velko::ui
