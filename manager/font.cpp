/*
 * Reads the font files of a folder into shared, read-only buffers and puts that one list to two
 * uses: the name table handed to plug-ins and the font definitions of a GUI context. Both uses
 * take the names from the same list, so a name a plug-in finds in the table is also a family name
 * in the GUI. load_fonts builds the complete definitions first and installs them in one step, then
 * logs what the font library refused. The buffers are shared with the definitions, so the list can
 * be applied to another context without reading the disk again.
 */
#include "font.hpp"

#include "core/log.hpp"
#include "dir_list.hpp"
#include "globals.hpp"
#include "gui/font_embedded.hpp"
#include "stable.hpp"

namespace velko {

namespace {

constexpr std::string_view kLog = kLogFont;

// Font files are read whole into memory; this bounds what one file may take
// of a 32-bit process.
constexpr std::int64_t kMaxFontFileBytes = std::int64_t(256) << 20;

// Opening with FILE_SHARE_READ alone fails while another process has the file open for writing, so
// a half-written font is reported as an error. An empty file succeeds with an empty vector.
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return Error::last_os();
    // Declared only after the handle is known to be valid, so every later return, or a throwing
    // allocation, closes it exactly once.
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) return Error::last_os();
    // Must come before the allocation: past this check the size fits both size_t and the DWORD
    // passed to ReadFile. A file of exactly 268,435,456 bytes still passes.
    if (size.QuadPart > kMaxFontFileBytes) return Error("the file is larger than 256 MiB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    // ReadFile may deliver less than asked, so each round continues at `done`. Zero bytes means
    // the end came before the measured size, and the resize below then cuts off the unread tail.
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(h, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr)) return Error::last_os();
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

std::vector<FontFile> load_font_files(const std::filesystem::path& dir) {
    auto listed = list_directory(
        dir, [](const Error& e) { log::error(kLog, "Error reading directory entry: " + e.full_text()); });
    if (!listed) {
        log::error(kLog, "Failed to read fonts dir at " + path_text(dir) + ": " + listed.error().full_text());
        return {};
    }
    std::vector<FontFile> fonts;
    for (const DirEntry& entry : *listed) {
        std::optional<std::wstring> ext = file_extension(entry.file_name);
        // Tested before reading, so other files in the folder are never opened.
        if (!ext || !(extension_is(*ext, L"ttf") || extension_is(*ext, L"otf"))) continue;
        Result<std::vector<std::uint8_t>> bytes = read_whole_file(entry.path);
        if (!bytes) {
            log::error(kLog, "Failed to read font file at " + path_text(entry.path) + ": " + bytes.error().full_text());
            continue;
        }
        const std::wstring stem = file_stem(entry.file_name);
        if (stem.empty()) {
            log::error(kLog, "Failed to extract file name from path " + path_text(entry.path));
            continue;
        }
        fonts.push_back({path_text(stem), std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes))});
    }
    return fonts;
}

VelkoFontTable make_font_table(const std::vector<FontFile>& fonts) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(fonts.size());
    // The second name must stay equal to the family add_user_fonts registers, or plug-ins would
    // ask for a family that does not exist.
    for (const FontFile& f : fonts) pairs.emplace_back(f.name, f.name);
    return stable::make_font_table(pairs);
}

void apply_manager_style(gui::Context& ctx) {
    gui::Style style = *ctx.style();
    gui::Visuals& v = style.visuals;
    v.window_corner_radius = gui::CornerRadius::same(0);
    v.window_shadow = gui::Shadow::none();
    v.window_fill = gui::Color32::from_gray(12);
    v.window_stroke = gui::Stroke{1.0f, gui::Color32::from_gray(60)};
    style.interaction.tooltip_delay = 0.1f;
    style.interaction.show_tooltips_only_when_still = false;
    ctx.set_style(std::move(style));
}

void add_user_fonts(const std::vector<FontFile>& fonts, gui::FontDefinitions& definitions) {
    for (const FontFile& f : fonts) {
        gui::FontData data;
        // The span only points into the file's buffer; `owner` shares ownership, so the bytes
        // outlive the FontFile list.
        data.bytes.bytes = std::span<const std::uint8_t>(*f.bytes);
        data.bytes.owner = f.bytes;
        definitions.set_font(f.name, std::move(data));
        definitions.insert_into_family(gui::FontFamily::named(f.name), f.name, gui::FontInsert::Highest);
        log::debug(kLog, "Loaded font " + f.name);
    }
}

void load_fonts(gui::Context& ctx, const std::vector<FontFile>& fonts) {
    // The context's image loaders (files, registered bytes, web addresses)
    // come with it; nothing to install here.
    apply_manager_style(ctx);
    gui::FontDefinitions definitions = gui::FontDefinitions::builtin();
    const std::string noto(gui::kFontNotoSansJp);
    definitions.set_font(noto, gui::FontData::from_static(gui::embedded_noto_sans_jp()));
    definitions.insert_into_family(gui::FontFamily::proportional(), noto, gui::FontInsert::Lowest);
    definitions.insert_into_family(gui::FontFamily::monospace(), noto, gui::FontInsert::Lowest);
    add_user_fonts(fonts, definitions);
    ctx.fonts().set_definitions(std::move(definitions));
    for (const std::string& refused : ctx.fonts().load_errors()) log::error(kLog, "Invalid font " + refused);
}

}  // namespace velko
