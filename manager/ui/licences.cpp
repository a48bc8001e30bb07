#include "ui/assets.hpp"
#include "ui/ui_manager.hpp"

namespace velko {

namespace {

// Ours first, then every work built into the DLL: the two fonts and the
// libraries linked in.
struct Licence {
    const char* heading;
    const char* file;
};
constexpr Licence kLicences[] = {
    {"Velko Manager license:", "licenses/velko_manager.txt"},
    {"Noto Sans CJK JP font (built in as NotoSansJP-Regular) license:", "licenses/noto_sans_cjk.txt"},
    {"Symbola font (built-in symbols) license:", "licenses/symbola.txt"},
    {"FreeType font engine license:", "licenses/freetype.txt"},
    {"stb_image image decoder license:", "licenses/stb.txt"},
    {"toml++ configuration reader license:", "licenses/tomlplusplus.txt"},
    {"tinyobjloader mesh reader license:", "licenses/tinyobjloader.txt"},
    {"Zydis x86 decoder license:", "licenses/zydis.txt"},
    {"Zycore library license:", "licenses/zycore.txt"},
    {"mingw-w64 thread library license:", "licenses/mingw_w64.txt"},
};

}  // namespace

void licences_page(gui::Ui& ui) {
    ui.style_mut().wrap_mode = gui::TextWrapMode::Wrap;
    const std::size_t n = std::size(kLicences);
    for (std::size_t i = 0; i < n; ++i) {
        gui::label(ui, kLicences[i].heading);
        gui::label(ui, std::string(embedded_text(kLicences[i].file)));
        if (i + 1 < n) gui::separator(ui);
    }
}

}  // namespace velko
