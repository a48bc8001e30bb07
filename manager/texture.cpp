#include "texture.hpp"

#include <windows.h>

#include "core/log.hpp"
#include "dir_list.hpp"
#include "globals.hpp"

namespace velko {

namespace {

constexpr std::string_view kLog = kLogTexture;

// The system's canonical name of the file: the extended-length form.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Error::last_os();
    std::wstring buf(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, buf.data(), DWORD(buf.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, buf.data(), DWORD(buf.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    Result<std::filesystem::path> out = Error::last_os();
    if (n > 0 && n < buf.size()) out = std::filesystem::path(buf.substr(0, n));
    CloseHandle(h);
    return out;
}

}  // namespace

Result<std::vector<SharedTexture>> load_texture_folder(const std::filesystem::path& dir) {
    auto listed = list_directory(
        dir, [](const Error& e) { log::error(kLog, "Error reading directory entry: " + e.full_text()); });
    if (!listed) return Error("Failed to read textures dir at " + path_text(dir), listed.take_error());
    std::vector<SharedTexture> textures;
    for (const DirEntry& entry : *listed) {
        if (entry.is_directory() || entry.is_link()) continue;
        Result<std::filesystem::path> absolute = canonical_path(entry.path);
        if (!absolute) {
            log::error(kLog, "Failed to convert path at " + path_text(entry.path) +
                                 " to absolute: " + absolute.error().full_text());
            continue;
        }
        SharedTexture t;
        t.uri = "file://" + path_text(*absolute);
        t.name = path_text(entry.file_name);
        textures.push_back(std::move(t));
    }
    return textures;
}

std::optional<std::vector<std::pair<std::string, gui::TextureHandle>>> poll_shared_textures(
    std::vector<SharedTexture>& textures, gui::Context& ctx) {
    for (SharedTexture& t : textures) {
        if (t.state != SharedTexture::State::Pending) continue;
        gui::TexturePoll poll = ctx.try_load_texture(t.uri, gui::TextureOptions{}, gui::SizeHint::scale_by(1.0f));
        if (poll.is_pending()) return std::nullopt;
        if (poll.is_failed()) {
            log::error(kLog, "Image load error for uri " + t.uri + ": " + poll.error);
            t.state = SharedTexture::State::Failed;
        } else {
            t.handle = poll.handle;
            t.state = SharedTexture::State::Loaded;
        }
    }
    std::vector<std::pair<std::string, gui::TextureHandle>> loaded;
    for (SharedTexture& t : textures) {
        if (!t.handle) continue;
        log::debug(kLog, "Loaded texture " + t.name);
        loaded.emplace_back(t.name, std::move(*t.handle));
        t.handle.reset();
    }
    return loaded;
}

}  // namespace velko
