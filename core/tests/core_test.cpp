#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/key_names.hpp"
#include "core/log.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace velko;

TEST(LogLevel, ParseAcceptsExactUpperCaseNamesOnly) {
    struct Case {
        const char* text;
        bool ok;
        LogLevel level;
    };
    const Case cases[] = {
        {"OFF", true, LogLevel::Off},
        {"ERROR", true, LogLevel::Error},
        {"WARN", true, LogLevel::Warn},
        {"INFO", true, LogLevel::Info},
        {"DEBUG", true, LogLevel::Debug},
        {"TRACE", true, LogLevel::Trace},
        {"info", false, {}},
        {"Info", false, {}},
        {" INFO", false, {}},
        {"INFO ", false, {}},
        {"", false, {}},
        {"debug", false, {}},
        {"WARNING", false, {}},
    };
    for (const auto& c : cases) {
        auto r = parse_log_level(c.text);
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        if (c.ok && r.ok()) {
            EXPECT_EQ(*r, c.level) << c.text;
        }
        if (!c.ok && !r.ok()) {
            EXPECT_EQ(r.error().full_text(), "Failed to parse LogLevel from str");
        }
    }
}

TEST(Error, FullTextJoinsTheChainOfCauses) {
    EXPECT_EQ(Error("alone").full_text(), "alone");
    Error inner("Failed to parse LogLevel from str");
    Error outer("Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct", inner);
    Error top("top", outer);
    EXPECT_EQ(top.full_text(),
              "top: Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct: "
              "Failed to parse LogLevel from str");
}

TEST(Error, OsErrorTextEndsWithTheCode) {
    std::string t = os_error_text(5);
    EXPECT_NE(t.find("(os error 5)"), std::string::npos) << t;
    EXPECT_EQ(t.find('\n'), std::string::npos);
}

namespace {
void set_env(const char* value) {
#ifdef _WIN32
    if (value == nullptr) {
        SetEnvironmentVariableW(L"QUINTARA_LOG_LEVEL", nullptr);
    } else {
        std::wstring w(value, value + std::strlen(value));
        SetEnvironmentVariableW(L"QUINTARA_LOG_LEVEL", w.c_str());
    }
#else
    if (value == nullptr)
        unsetenv("QUINTARA_LOG_LEVEL");
    else
        setenv("QUINTARA_LOG_LEVEL", value, 1);
#endif
}
}  // namespace

TEST(LogLevel, ReadFromTheEnvironment) {
    struct Case {
        const char* value;
        LogLevel level;
        const char* error;
    };
    const Case cases[] = {
        {"DEBUG", LogLevel::Debug, nullptr},
        {"OFF", LogLevel::Off, nullptr},
        {"TRACE", LogLevel::Trace, nullptr},
        {"debug", LogLevel::Info,
         "Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct: Failed to parse LogLevel from "
         "str"},
        {"", LogLevel::Info,
         "Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct: Failed to parse LogLevel from "
         "str"},
        {nullptr, LogLevel::Info, "Environment variable QUINTRARA_LOG_LEVEL not found"},
    };
    for (const auto& c : cases) {
        set_env(c.value);
        auto r = read_log_level();
        EXPECT_EQ(r.level, c.level) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(r.has_error, c.error != nullptr);
        if (c.error && r.has_error) {
            EXPECT_EQ(r.error.full_text(), c.error);
        }
    }
#ifdef _WIN32
    // A lone surrogate cannot be converted to UTF-8.
    SetEnvironmentVariableW(L"QUINTARA_LOG_LEVEL", L"\xD800");
    auto r = read_log_level();
    EXPECT_EQ(r.level, LogLevel::Info);
    ASSERT_TRUE(r.has_error);
    EXPECT_EQ(r.error.full_text(), "Environment variable QUINTARA_LOG_LEVEL is invalid Unicode");
#endif
    set_env(nullptr);
}

namespace {
void capture(std::string_view line, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(line); }
}  // namespace

TEST(Log, LinesCarryLevelTargetAndMessageOnly) {
    struct Case {
        LogLevel installed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {LogLevel::Off, {}},
        {LogLevel::Error, {"ERROR velko_manager: e\n"}},
        {LogLevel::Warn, {"ERROR velko_manager: e\n", " WARN velko_manager::hooks: w\n"}},
        {LogLevel::Info, {"ERROR velko_manager: e\n", " WARN velko_manager::hooks: w\n", " INFO velko_manager: i\n"}},
        {LogLevel::Debug,
         {"ERROR velko_manager: e\n", " WARN velko_manager::hooks: w\n", " INFO velko_manager: i\n",
          "DEBUG velko_manager::address: d\n"}},
        {LogLevel::Trace,
         {"ERROR velko_manager: e\n", " WARN velko_manager::hooks: w\n", " INFO velko_manager: i\n",
          "DEBUG velko_manager::address: d\n", "TRACE velko_3d::backend: t\n"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        log::reset_subscriber_for_tests();
        log::set_sink_for_tests(capture, &lines);
        ASSERT_TRUE(log::install_subscriber(c.installed));
        EXPECT_FALSE(log::install_subscriber(LogLevel::Trace)) << "a second subscriber must be refused";
        log::error(kLogRoot, "e");
        log::warn(kLogHooks, "w");
        log::info(kLogRoot, "i");
        log::debug(kLogAddress, "d");
        log::trace(kLog3dBackend, "t");
        EXPECT_EQ(lines, c.expected) << log_level_name(c.installed);
        for (const auto& l : lines) EXPECT_EQ(l.find('\x1b'), std::string::npos);
    }
    log::set_sink_for_tests(nullptr, nullptr);
    log::reset_subscriber_for_tests();
}

TEST(Log, HexAddressIsLowerCaseWithPrefix) {
    EXPECT_EQ(hex_address(0x10ABCDEF), "0x10abcdef");
    EXPECT_EQ(hex_address(0), "0x0");
}

TEST(KeyNames, ANamesPositionIsItsKeyCode) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> code;
    };
    const Case cases[] = {
        {"ArrowDown", 0}, {"Escape", 4}, {"PageDown", 14}, {"Quote", 35}, {"Num0", 36},         {"Num9", 45},
        {"A", 46},        {"Z", 71},     {"F1", 72},       {"F35", 106},  {"BrowserBack", 107}, {"num0", {}},
        {"F36", {}},      {"Num", {}},   {"A ", {}},       {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_code_from_name(c.name), c.code) << c.name;
        if (c.code) {
            EXPECT_EQ(kKeyNames[*c.code], c.name);
        }
    }
}
