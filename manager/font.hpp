// Fonts: the user's TrueType and OpenType files from velko_fonts, the
// embedded "NotoSansJP-Regular" as the fallback of the standard families,
// and the manager's GUI style, applied to a GUI context at construction and
// after every device reset. Log target velko_manager::font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/gui.hpp"
#include "velko/velko_plugin.h"

namespace velko {

struct FontFile {
    std::string name;  // the file name without its last extension
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// Files whose extension is ttf or otf in any letter case, in listing order.
// Never fails: problems are logged and skip the file (or, for the folder, all files).
std::vector<FontFile> load_font_files(const std::filesystem::path& dir);

// The plug-ins' table of fonts: each file's name, its family (named the same), folder order.
VelkoFontTable make_font_table(const std::vector<FontFile>& fonts);

// The manager's look on the context's current theme; the rest stays as the library sets it.
void apply_manager_style(gui::Context& ctx);

// Each file into a family of its own named after it, at the highest
// priority; the standard families are left as they are.
void add_user_fonts(const std::vector<FontFile>& fonts, gui::FontDefinitions& definitions);

// Style, the embedded font at the lowest priority of both standard families,
// then the user's fonts. Data the font library refuses is logged and left out.
void load_fonts(gui::Context& ctx, const std::vector<FontFile>& fonts);

}  // namespace velko
