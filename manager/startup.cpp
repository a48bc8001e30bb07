#include "startup.hpp"

#include <string>

#include "address.hpp"
#include "core/log.hpp"
#include "d3d9_hook.hpp"
#include "globals.hpp"
#include "hooks.hpp"
#include "overlay.hpp"

namespace velko {
namespace {

std::wstring widen(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

struct BoxRequest {
    std::wstring text;
};

DWORD WINAPI box_thread(LPVOID param) {
    auto* req = static_cast<BoxRequest*>(param);
    MessageBoxW(nullptr, req->text.c_str(), L"Velko Manager error", MB_OK);
    return 0;
}

}  // namespace

void show_error_box(Error error) {
    std::wstring text = widen(error.full_text());
    MessageBoxW(nullptr, text.c_str(), L"Velko Manager error", MB_OK);
}

std::string fatal_text(const FatalInfo& info, const char* thread_name) {
    std::string text = "thread '";
    text += thread_name;
    text += "' failed at ";
    text += info.file ? info.file : "<unknown>";
    text += ":" + std::to_string(info.line) + ":" + std::to_string(info.column) + ":\n";
    text += info.message ? info.message : "<no message>";
    return text;
}

void panic_hook_error_box(const FatalInfo& info) {
    // A frame that dies holding the overlay lock leaves it broken: whoever
    // takes it next fails too instead of running on half-updated state.
    overlay_note_fatal_on_current_thread();
    // The box runs on a thread of its own: its message loop then cannot
    // dispatch the game window's messages into a frame that holds the
    // overlay lock on this thread.
    BoxRequest req{widen(fatal_text(info, current_thread_name()))};
    HANDLE thread = CreateThread(nullptr, 0, box_thread, &req, 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    } else {
        MessageBoxW(nullptr, req.text.c_str(), L"Velko Manager error", MB_OK);
    }
    fast_fail(7);
}

Result<std::filesystem::path> find_module_dir(HMODULE module) {
    wchar_t buffer[1024];
    DWORD n = GetModuleFileNameW(module, buffer, 1024);
    if (n == 0) return Error("Failed to get own module path: " + Error::last_os().full_text());
    std::filesystem::path path(std::wstring(buffer, n));
    return path.parent_path();
}

Result<void> create_manager_folders(const std::filesystem::path& dir) {
    static constexpr struct {
        const wchar_t* name;
        const char* what;
    } kFolders[] = {
        {L"velko_plugins", "plugins"},
        {L"velko_config", "config"},
        {L"velko_fonts", "fonts"},
        {L"velko_textures", "textures"},
    };
    for (const auto& f : kFolders) {
        std::filesystem::path path = dir / f.name;
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!CreateDirectoryW(path.c_str(), nullptr)) {
            Error cause = Error::last_os();
            return Error(std::string("Failed to create ") + f.what + " directory at " + path_text(path), cause);
        }
        log::info(kLogRoot, std::string("Created ") + f.what + " directory at " + path_text(path));
    }
    return {};
}

namespace {

[[noreturn]] void failure_exit(HMODULE module, Error error, bool keep_loaded) {
    log::error(kLogRoot, error.full_text());
    show_error_box(std::move(error));
    // Live detours still point into the library: then it must stay loaded.
    if (keep_loaded) ExitThread(0);
    FreeLibraryAndExitThread(module, 0);
}

}  // namespace

DWORD WINAPI manager_init(LPVOID param) {
    HMODULE module = static_cast<HMODULE>(param);

    set_fatal_hook(panic_hook_error_box);

    LogLevelReading reading = read_log_level();
    if (!log::install_subscriber(reading.level)) fatal("Unable to install global subscriber");
    if (reading.has_error) log::error(kLogRoot, reading.error.full_text());
    set_log_level_once(reading.level);

    Addresses addresses = wait_for_game_module();
    log::info(kLogRoot, std::string("Running ") + game_mode_display(addresses.mhfo_info.game_mode) +
                            ", found main dll at " + hex_address(addresses.mhfo_info.address));

    while (*reinterpret_cast<volatile const std::uint8_t*>(static_cast<std::uintptr_t>(addresses.game_state)) == 0)
        Sleep(100);
    set_addresses_once(addresses);

    auto dir = find_module_dir(module);
    if (!dir) failure_exit(module, dir.take_error(), false);
    log::debug(kLogRoot, "Module directory: " + path_text(*dir));

    if (auto made = create_manager_folders(*dir); !made) failure_exit(module, made.take_error(), false);
    set_module_dir_once(*dir);

    log::info(kLogRoot, "Hooking D3D9");
    // A detour enabled before the failure keeps the library.
    if (auto hooked = install_d3d9_hooks(game_window(addresses)); !hooked)
        failure_exit(module, hooked.take_error(), d3d9_detours_went_live());
    log::info(kLogRoot, "D3D9 hooks done");
    log::info(kLogRoot, "Hooking game functions");

    auto game_hooks = install_game_hooks(addresses);
    // The Present and Reset detours are live from here on: the library stays.
    if (!game_hooks) failure_exit(module, game_hooks.take_error(), true);
    log::info(kLogRoot, "Game function hooks done");

    // This thread owns the game hooks for the life of the process.
    for (;;) Sleep(1000);
}

}  // namespace velko
