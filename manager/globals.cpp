/*
 * Defines the process-wide write-once cells and their setters, each of which also passes a
 * function that renders the value as text.
 */
#include "globals.hpp"

#include <windows.h>

namespace velko {

OnceCell<LogLevel> LOG_LEVEL("LOG_LEVEL");
OnceCell<Addresses> ADDRESSES("ADDRESSES");
OnceCell<std::filesystem::path> MODULE_DIR_PATH("MODULE_DIR_PATH");

void set_log_level_once(LogLevel level) {
    LOG_LEVEL.set(level, [](LogLevel l) { return std::string(log_level_name(l)); });
}

void set_addresses_once(const Addresses& addresses) {
    ADDRESSES.set(addresses, [](const Addresses& a) { return addresses_debug(a); });
}

void set_module_dir_once(const std::filesystem::path& dir) {
    MODULE_DIR_PATH.set(dir, [](const std::filesystem::path& p) { return "\"" + path_text(p) + "\""; });
}

std::string path_text(const std::filesystem::path& path) {
    const std::wstring& w = path.native();
    if (w.empty()) return {};
    // The first call only measures, the second fills. With an explicit length no terminator is
    // counted, so a lone U+00E9 gives n = 2 and a two-byte string. A failed measurement gives an
    // empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace velko
