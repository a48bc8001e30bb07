// Structured logging to standard output: one line per event with the level,
// the target module path and the message; no time stamps, no colour codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "error.hpp"

namespace velko {

// The numbers cross the plug-in boundary.
enum class LogLevel : std::uint32_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "Off", "Error", ... (the debug text form).
const char* log_level_name(LogLevel level);

// Exact, upper-case names only: "OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
Result<LogLevel> parse_log_level(std::string_view text);

struct LogLevelReading {
    LogLevel level = LogLevel::Info;
    bool has_error = false;
    Error error;
};
// Reads QUINTARA_LOG_LEVEL; never fails, every error case yields Info.
LogLevelReading read_log_level();

namespace log {

// Installs the process-wide subscriber; false when one is already installed.
bool install_subscriber(LogLevel level);
// Removes the subscriber (tests only).
void reset_subscriber_for_tests();

bool enabled(LogLevel level);
void write(LogLevel level, std::string_view target, std::string_view message);

// Where lines go; standard output unless a test captures them.
using Sink = void (*)(std::string_view line, void* user);
void set_sink_for_tests(Sink sink, void* user);

inline void error(std::string_view target, std::string_view message) { write(LogLevel::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(LogLevel::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(LogLevel::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(LogLevel::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { write(LogLevel::Trace, target, message); }

}  // namespace log

// Targets used by the manager.
inline constexpr std::string_view kLogRoot = "velko_manager";
inline constexpr std::string_view kLogHooks = "velko_manager::hooks";
inline constexpr std::string_view kLogAddress = "velko_manager::address";
inline constexpr std::string_view kLogD3d9Hook = "velko_manager::d3d9_hook";
inline constexpr std::string_view kLogUiManager = "velko_manager::ui::ui_manager";
inline constexpr std::string_view kLogFont = "velko_manager::font";
inline constexpr std::string_view kLogTexture = "velko_manager::texture";
inline constexpr std::string_view kLogPluginManager = "velko_manager::plugin_manager";
inline constexpr std::string_view kLog3dBackend = "velko_3d::backend";

// "0x" + lower-case hexadecimal.
std::string hex_address(std::uintptr_t value);

}  // namespace velko
