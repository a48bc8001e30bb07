#include "config.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "globals.hpp"

namespace velko {

namespace {

std::timed_mutex& save_mutex() {
    static std::timed_mutex m;
    return m;
}

// Every writer has a temporary file of its own, so a writer that was stopped
// half-way (a thread ended at process exit) cannot block or spoil the next.
std::filesystem::path temp_path_for(const std::filesystem::path& path) {
    static std::atomic<std::uint32_t> counter{0};
    std::filesystem::path tmp = path;
    tmp += L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter.fetch_add(1));
    return tmp;
}

Error file_error(const char* what, const std::filesystem::path& p, DWORD code) {
    return Error(std::string(what) + path_text(p), Error::os(code));
}

// velko_manager.toml.bak, then .bak2, .bak3, ...: a backup is never overwritten.
constexpr int kMaxBackups = 20;

std::filesystem::path backup_name(const std::filesystem::path& path, int n) {
    std::filesystem::path bak = path;
    bak += n == 1 ? std::wstring(L".bak") : L".bak" + std::to_wstring(n);
    return bak;
}

// Copies the file to the first free backup name.
Result<std::filesystem::path> keep_backup(const std::filesystem::path& path) {
    for (int n = 1; n <= kMaxBackups; ++n) {
        const std::filesystem::path bak = backup_name(path, n);
        if (GetFileAttributesW(bak.c_str()) != INVALID_FILE_ATTRIBUTES) continue;  // a file or a folder: taken
        if (CopyFileW(path.c_str(), bak.c_str(), TRUE)) return bak;
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
        return file_error("Failed to copy the old config to ", bak, code);
    }
    return Error("Failed to keep the old config: " + path_text(backup_name(path, 1)) + " to " +
                 path_text(backup_name(path, kMaxBackups)) + " are all taken");
}

// Files found unusable whose copy could not be made: the savers of this
// process replace them only once a copy is kept.
struct AwaitingBackup {
    std::mutex m;
    std::set<std::filesystem::path> files;
};
AwaitingBackup& awaiting_backup() {
    static AwaitingBackup a;
    return a;
}

// Keeps a copy of an unusable file the savers are waiting on; nothing to do for other files.
Result<void> backup_if_awaited(const std::filesystem::path& path) {
    AwaitingBackup& a = awaiting_backup();
    std::lock_guard lock(a.m);
    auto it = a.files.find(path);
    if (it == a.files.end()) return {};
    Result<std::filesystem::path> kept = keep_backup(path);
    if (!kept)
        return Error("The unusable config at " + path_text(path) + " is left as it is until a copy of it is kept",
                     kept.error());
    log::info(kLogUiManager, "Old config kept as " + path_text(*kept));
    a.files.erase(it);
    return {};
}

}  // namespace

std::filesystem::path config_file_path() {
    const std::filesystem::path* dir = MODULE_DIR_PATH.get();
    if (!dir) fatal("MODULE_DIR_PATH not initialized before config init");
    return *dir / L"velko_config" / L"velko_manager.toml";
}

Result<Config> load_config(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Error::last_os();
    std::string text;
    char buf[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            DWORD code = GetLastError();
            CloseHandle(h);
            return Error::os(code);
        }
        if (got == 0) break;
        text.append(buf, got);
    }
    CloseHandle(h);
    return config_from_toml(text);
}

Result<void> save_config(const Config& config, const std::filesystem::path& path) {
    const std::string text = config_to_toml(config);
    const std::filesystem::path tmp = temp_path_for(path);
    // Writers take turns so the newest record lands last; a holder that
    // never lets go (ended while saving) is waited for only a while.
    std::unique_lock lock(save_mutex(), std::defer_lock);
    (void)lock.try_lock_for(std::chrono::seconds(2));
    if (Result<void> kept = backup_if_awaited(path); !kept) return kept.error();
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return file_error("Failed to create ", tmp, GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    DWORD code = ok ? 0 : GetLastError();
    // The rename must not overtake the data on its way to the disk.
    if (ok && !FlushFileBuffers(h)) ok = FALSE, code = GetLastError();
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return file_error("Failed to write ", tmp, code);
    }
    if (!MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileW(tmp.c_str());
        return file_error("Failed to replace ", path, code);
    }
    return {};
}

void save_config_or_log(const Config& config, const std::filesystem::path& path, std::string_view log_target) {
    Result<void> saved = save_config(config, path);
    if (!saved) log::error(log_target, "Config save error: " + saved.error().full_text());
}

Config load_or_create_config() { return load_or_create_config_at(config_file_path()); }

Config load_or_create_config_at(const std::filesystem::path& path) {
    Result<Config> loaded = load_config(path);
    if (loaded) return std::move(*loaded);
    log::warn(kLogUiManager,
              "Failed to load Velko Manager config at " + path_text(path) + ": " + loaded.error().full_text());
    log::info(kLogUiManager, "Using default config");
    // What the user had is kept before the defaults replace it; when no copy
    // can be made, the file stays as it is and the defaults only in memory.
    const DWORD attrs = GetFileAttributesW(path.c_str());
    const DWORD missing = attrs == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    const bool absent = missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND;
    if (!absent && !(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY))) {
        AwaitingBackup& a = awaiting_backup();
        std::lock_guard lock(a.m);
        Result<std::filesystem::path> kept = keep_backup(path);
        if (!kept) {
            a.files.insert(path);
            log::error(kLogUiManager,
                       "Failed to keep the old config, so it is left as it is and settings are not "
                       "saved until it is fixed or removed: " +
                           kept.error().full_text());
            return Config{};
        }
        log::info(kLogUiManager, "Old config kept as " + path_text(*kept));
    }
    Config defaults;
    Result<void> saved = save_config(defaults, path);
    if (!saved)
        log::error(kLogUiManager, "Failed to save new config: " + saved.error().full_text());
    else
        log::info(kLogUiManager, "Succesfully created new config");
    return defaults;
}

}  // namespace velko
