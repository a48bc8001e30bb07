#include "log.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velko {

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Off: return "Off";
        case LogLevel::Error: return "Error";
        case LogLevel::Warn: return "Warn";
        case LogLevel::Info: return "Info";
        case LogLevel::Debug: return "Debug";
        case LogLevel::Trace: return "Trace";
    }
    return "Info";
}

Result<LogLevel> parse_log_level(std::string_view text) {
    static constexpr struct {
        std::string_view name;
        LogLevel level;
    } kNames[] = {
        {"OFF", LogLevel::Off},   {"ERROR", LogLevel::Error}, {"WARN", LogLevel::Warn},
        {"INFO", LogLevel::Info}, {"DEBUG", LogLevel::Debug}, {"TRACE", LogLevel::Trace},
    };
    for (const auto& n : kNames)
        if (n.name == text) return n.level;
    return Error("Failed to parse LogLevel from str");
}

namespace {

// True when the UTF-16 text holds a lone surrogate.
template <class C>
bool has_lone_surrogate(const C* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        unsigned c = static_cast<unsigned>(s[i]) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && (static_cast<unsigned>(s[i + 1]) & 0xFFFF) >= 0xDC00 &&
                (static_cast<unsigned>(s[i + 1]) & 0xFFFF) <= 0xDFFF) {
                ++i;
                continue;
            }
            return true;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) return true;
    }
    return false;
}

}  // namespace

LogLevelReading read_log_level() {
    LogLevelReading r;
    std::string value;
#ifdef _WIN32
    const wchar_t* name = L"QUINTARA_LOG_LEVEL";
    SetLastError(0);
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        r.has_error = true;
        r.error = Error("Environment variable QUINTRARA_LOG_LEVEL not found");
        return r;
    }
    std::wstring w(n, L'\0');
    if (n > 0) {
        DWORD got = GetEnvironmentVariableW(name, w.data(), n);
        w.resize(got);
    }
    if (has_lone_surrogate(w.data(), w.size())) {
        r.has_error = true;
        r.error = Error("Environment variable QUINTARA_LOG_LEVEL is invalid Unicode");
        return r;
    }
    int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    value.resize(len > 0 ? len : 0);
    if (len > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), value.data(), len, nullptr, nullptr);
#else
    const char* v = std::getenv("QUINTARA_LOG_LEVEL");
    if (v == nullptr) {
        r.has_error = true;
        r.error = Error("Environment variable QUINTRARA_LOG_LEVEL not found");
        return r;
    }
    value = v;
#endif
    auto parsed = parse_log_level(value);
    if (parsed) {
        r.level = *parsed;
        return r;
    }
    r.has_error = true;
    r.error = Error("Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct", parsed.take_error());
    return r;
}

std::string hex_address(std::uintptr_t value) {
    char buf[2 + 2 * sizeof(value) + 1];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(value));
    return buf;
}

namespace log {
namespace {

std::atomic<bool> g_installed{false};
std::atomic<std::uint32_t> g_level{0};
std::atomic<Sink> g_sink{nullptr};
std::atomic<void*> g_sink_user{nullptr};

const char* padded_level(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "ERROR";
        case LogLevel::Warn: return " WARN";
        case LogLevel::Info: return " INFO";
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Trace: return "TRACE";
        default: return " INFO";
    }
}

void write_stdout(std::string_view line) {
#ifdef _WIN32
    // One WriteFile per line, so lines of several threads never interleave;
    // a game without a console simply has no handle and loses nothing else.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
#else
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
#endif
}

}  // namespace

bool install_subscriber(LogLevel level) {
    bool expected = false;
    if (!g_installed.compare_exchange_strong(expected, true)) return false;
    g_level.store(static_cast<std::uint32_t>(level));
    return true;
}

void reset_subscriber_for_tests() {
    g_installed.store(false);
    g_level.store(0);
}

bool enabled(LogLevel level) {
    if (!g_installed.load(std::memory_order_relaxed)) return false;
    auto l = static_cast<std::uint32_t>(level);
    return l != 0 && l <= g_level.load(std::memory_order_relaxed);
}

void write(LogLevel level, std::string_view target, std::string_view message) {
    if (!enabled(level)) return;
    std::string line;
    line.reserve(8 + target.size() + message.size());
    line += padded_level(level);
    line += ' ';
    line += target;
    line += ": ";
    line += message;
    line += '\n';
    if (Sink sink = g_sink.load()) {
        sink(line, g_sink_user.load());
        return;
    }
    write_stdout(line);
}

void set_sink_for_tests(Sink sink, void* user) {
    g_sink_user.store(user);
    g_sink.store(sink);
}

}  // namespace log
}  // namespace velko
