/*
 * Exercises the TOML settings file from text to record and back: what is written, which texts
 * load, which are refused, and what happens to a file that cannot be used. Many cases start from
 * the default text with one piece replaced. The file tests work in fresh temporary folders and
 * check the log lines, the bytes on disk and the names of backups. The last test starts this
 * executable again as a child that saves without end, kills it, and loads what it left.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config.hpp"
#include "core/log.hpp"
#include "globals.hpp"
#include "tests/support/default_config.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;
namespace fs = std::filesystem;

namespace {

// Each name gets one folder per process, so two runs at once do not collide. Whatever an earlier
// call with the same name left is deleted first, which lets a loop over cases ask for the same
// name again and start empty.
fs::path fresh_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("velko_config_" + name + "_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps line ends as they are, so results can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_bytes(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Sits between the level and the message of a log line. Levels are padded to five characters, so
// the checks put " WARN", " INFO" or "ERROR" in front.
const std::string kUi = " velko_manager::ui::ui_manager: ";

fs::path hostile(const std::string& name) { return fs::path(VELKO_TEST_DATA) / "hostile" / name; }

}  // namespace

TEST(ConfigFile, DefaultRecordIsWrittenByteForByte) {
    EXPECT_EQ(config_to_toml(Config{}), test::kDefaultConfig);
    fs::path dir = fresh_dir("golden");
    ASSERT_TRUE(save_config(Config{}, dir / "velko_manager.toml").ok());
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml"), test::kDefaultConfig);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
    Result<Config> back = load_config(dir / "velko_manager.toml");
    ASSERT_TRUE(back.ok()) << back.error().full_text();
    EXPECT_EQ(*back, Config{});
}

TEST(ConfigFile, UsableFilesLoad) {
    // `text` is what is loaded and `expect` makes the same change to a default record, so a field
    // that the case does not mention must come out with its default.
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Config&)> expect;  // applied to the default record
    };
    const std::vector<Case> cases = {
        {"opacity 100", test::default_config_with("opacity = 80", "opacity = 100"), [](Config& c) { c.opacity = 100; }},
        {"opacity 255", test::default_config_with("opacity = 80", "opacity = 255"), [](Config& c) { c.opacity = 255; }},
        {"autosave off", test::default_config_with("autosave_interval_seconds = 60", "autosave_interval_seconds = 0"),
         [](Config& c) { c.autosave_interval_seconds = 0; }},
        {"name twice",
         test::default_config_with("manually_disabled_plugins = []", "manually_disabled_plugins = [\"a\", \"a\"]"),
         [](Config& c) { c.manually_disabled_plugins = {"a"}; }},
        {"extra key", "foo = 1\n" + std::string(test::kDefaultConfig), [](Config&) {}},
        {"inline tables",
         "opacity = 1\nopen_on_startup = false\ncollect_stats = true\nautosave_interval_seconds = 5\n"
         "hide_cursor_outside_manager = true\nmanually_disabled_plugins = [\"x\"]\nremember_window_size_position = "
         "false\n"
         "window_size = { x = 1.5, y = 2.0 }\nwindow_position = { y = -3.25, x = -35.5 }\n"
         "toggle_manager_shortcut = { logical_key = \"F1\", modifiers = { alt = true, ctrl = false, shift = true, "
         "mac_cmd = false, command = true } }\n",
         [](Config& c) {
             c.opacity = 1;
             c.open_on_startup = false;
             c.collect_stats = true;
             c.autosave_interval_seconds = 5;
             c.hide_cursor_outside_manager = true;
             c.manually_disabled_plugins = {"x"};
             c.remember_window_size_position = false;
             c.window_size = {1.5f, 2.0f};
             // The text gives y before x here, while this initialiser is in x, y order: keys are
             // matched by name.
             c.window_position = {-35.5f, -3.25f};
             c.toggle_manager_shortcut = {{true, false, true, false, true}, "F1"};
         }},
        {"dotted keys",
         "window_size.x = 10.0\nwindow_size.y = 20.0\n" +
             test::default_config_with("[window_size]\nx = 400.0\ny = 500.0\n", ""),
         [](Config& c) {
             // The dotted keys go in front of the default text because after a table header they
             // would belong to that table. The `[window_size]` table is taken out, since defining
             // it a second time is an error in TOML.
             c.window_size = {10.0f, 20.0f};
         }},
        {"integer for a float", test::default_config_with("x = 400.0", "x = 400"), [](Config&) {}},
        {"byte order mark", "\xEF\xBB\xBF" + std::string(test::kDefaultConfig), [](Config&) {}},
        {"CRLF and comments",
         [] {
             // Turns each line end into a trailing comment plus CRLF, so values, table headers and
             // blank lines are followed by both.
             std::string s = "# settings\r\n";
             for (char ch : std::string(test::kDefaultConfig))
                 s += ch == '\n' ? std::string("  # c\r\n") : std::string(1, ch);
             return s;
         }(),
         [](Config&) {}},
        {"Japanese name",
         test::default_config_with("manually_disabled_plugins = []", "manually_disabled_plugins = [\"ツール\"]"),
         [](Config& c) { c.manually_disabled_plugins = {"ツール"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<Config> got = config_from_toml(c.text);
        ASSERT_TRUE(got.ok()) << got.error().full_text();
        Config want;
        c.expect(want);
        EXPECT_EQ(*got, want);
    }
}

// Runs each unusable text through the whole start-up path: the load fails with a warning, the
// defaults are used, the old file is kept under a new name and a default file takes its place. The
// four log lines must come in that order.
TEST(ConfigFile, UnusableFileIsKeptAsBakAndReplacedByDefaults) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // must appear in the warning
    };
    const std::vector<Case> cases = {
        {"empty file", "", "missing field `opacity`"},
        {"no window_position", test::default_config_with("\n[window_position]\nx = 20.0\ny = 20.0\n", ""),
         "missing field `window_position`"},
        {"no y", test::default_config_with("y = 500.0\n", ""), "missing field `y` in `window_size`"},
        {"no modifier", test::default_config_with("mac_cmd = false\n", ""),
         "missing field `mac_cmd` in `toggle_manager_shortcut.modifiers`"},
        {"no logical_key", test::default_config_with("logical_key = \"Num0\"\n", ""), "missing field `logical_key`"},
        {"opacity 256", test::default_config_with("opacity = 80", "opacity = 256"), "`opacity`: 256"},
        {"opacity -1", test::default_config_with("opacity = 80", "opacity = -1"), "`opacity`: -1"},
        {"opacity float", test::default_config_with("opacity = 80", "opacity = 80.0"), "invalid type for `opacity`"},
        {"negative interval",
         test::default_config_with("autosave_interval_seconds = 60", "autosave_interval_seconds = -5"),
         "`autosave_interval_seconds`: -5"},
        {"string for bool", test::default_config_with("collect_stats = false", "collect_stats = \"no\""),
         "invalid type for `collect_stats`"},
        {"number in the set",
         test::default_config_with("manually_disabled_plugins = []", "manually_disabled_plugins = [1]"),
         "`manually_disabled_plugins`"},
        {"lower-case key name", test::default_config_with("\"Num0\"", "\"num0\""), "unknown key name `num0`"},
        {"key name past F35", test::default_config_with("\"Num0\"", "\"F36\""), "unknown key name `F36`"},
        {"duplicate key", "opacity = 1\n" + std::string(test::kDefaultConfig), "TOML parse error at line 2"},
        {"duplicate table", std::string(test::kDefaultConfig) + "\n[window_size]\nx = 1.0\ny = 1.0\n",
         "TOML parse error"},
        {"capitalised key", test::default_config_with("opacity = 80", "Opacity = 80"), "missing field `opacity`"},
        {"bad syntax", test::default_config_with("opacity = 80", "opacity = "), "TOML parse error at line 1"},
        {"invalid UTF-8", test::default_config_with("[]", "[\"\xC3\x28\"]"), "valid UTF-8"},
        {"not TOML", read_bytes(hostile("config_bad_for_bak_tests.toml")), "TOML parse error at line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same folder name is emptied for each case. A `.bak` left by the case before would
        // push this copy to another name and fail the checks below.
        fs::path dir = fresh_dir("bad");
        fs::path file = dir / "velko_manager.toml";
        write_bytes(file, c.text);
        test::LogCapture log;
        Config got = load_or_create_config_at(file);
        EXPECT_EQ(got, Config{});
        ASSERT_EQ(log.lines().size(), 4u);
        const std::string warn_head =
            " WARN" + kUi + "Failed to load Velko Manager config at " + path_text(file) + ": ";
        EXPECT_EQ(log.lines()[0].substr(0, warn_head.size()), warn_head) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.lines()[1], " INFO" + kUi + "Using default config\n");
        EXPECT_EQ(log.lines()[2],
                  " INFO" + kUi + "Old config kept as " + path_text(dir / "velko_manager.toml.bak") + "\n");
        EXPECT_EQ(log.lines()[3], " INFO" + kUi + "Succesfully created new config\n");
        EXPECT_EQ(read_bytes(file), test::kDefaultConfig);
        EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak"), c.text);
    }
}

// With no file there is nothing to keep: the warning, the notice about defaults and the notice
// about the new file make three lines, one fewer than for an unusable file.
TEST(ConfigFile, MissingFileIsCreatedWithoutBackup) {
    fs::path dir = fresh_dir("missing");
    fs::path file = dir / "velko_manager.toml";
    test::LogCapture log;
    EXPECT_EQ(load_or_create_config_at(file), Config{});
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("(os error 2)"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[2], " INFO" + kUi + "Succesfully created new config\n");
    EXPECT_EQ(read_bytes(file), test::kDefaultConfig);
    EXPECT_FALSE(fs::exists(dir / "velko_manager.toml.bak"));
    // The second start finds the file and says nothing.
    test::LogCapture again;
    EXPECT_EQ(load_or_create_config_at(file), Config{});
    EXPECT_TRUE(again.lines().empty());
}

TEST(ConfigFile, UnwritableFolderKeepsDefaultsInMemory) {
    // `gone` is never created, so both the load and the attempt to write a new file fail. The
    // caller still gets a usable default record.
    fs::path file = fresh_dir("nofolder") / "gone" / "velko_manager.toml";
    test::LogCapture log;
    EXPECT_EQ(load_or_create_config_at(file), Config{});
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[2].rfind("ERROR" + kUi + "Failed to save new config: Failed to create ", 0), 0u)
        << log.lines()[2];
    EXPECT_FALSE(fs::exists(file));
}

TEST(ConfigFile, SaveErrorsBecomeOneLogLine) {
    fs::path dir = fresh_dir("savelog");
    test::LogCapture log;
    save_config_or_log(Config{}, dir / "velko_manager.toml", kLogRoot);
    EXPECT_TRUE(log.lines().empty());
    save_config_or_log(Config{}, dir / "gone" / "velko_manager.toml", kLogRoot);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("ERROR velko_manager: Config save error: Failed to create ", 0), 0u)
        << log.lines()[0];
}

// Eight threads save to one path, five times each. Whichever save lands last, the file must hold
// the record of a single saver, and no temporary file may remain beside it.
TEST(ConfigFile, ConcurrentSavesLeaveOneCompleteRecord) {
    fs::path file = fresh_dir("concurrent") / "velko_manager.toml";
    std::vector<std::thread> savers;
    for (int i = 0; i < 8; ++i)
        savers.emplace_back([&file, i] {
            Config c;
            c.opacity = static_cast<std::uint8_t>(i);
            // The saver's number is in both the opacity and the names, so a file mixed from two
            // records gives itself away.
            for (int k = 0; k < 200; ++k)
                c.manually_disabled_plugins.insert(std::to_string(i) + "_" + std::to_string(k));
            for (int round = 0; round < 5; ++round) EXPECT_TRUE(save_config(c, file).ok());
        });
    for (auto& t : savers) t.join();
    Result<Config> c = load_config(file);
    ASSERT_TRUE(c.ok()) << c.error().full_text();
    ASSERT_EQ(c->manually_disabled_plugins.size(), 200u);
    // The set is sorted, and for saver 3 `3_0` comes before `3_1`, `3_10` and the rest, so the
    // first name must carry the same number as the opacity.
    EXPECT_EQ(*c->manually_disabled_plugins.begin(), std::to_string(c->opacity) + "_0");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(ConfigFile, ExtraKeyIsDroppedAtNextSave) {
    fs::path dir = fresh_dir("extra");
    fs::path file = dir / "velko_manager.toml";
    write_bytes(file, test::default_config_with("opacity = 80", "foo = 1\nopacity = 42"));
    Result<Config> c = load_config(file);
    ASSERT_TRUE(c.ok()) << c.error().full_text();
    EXPECT_EQ(c->opacity, 42);
    ASSERT_TRUE(save_config(*c, file).ok());
    EXPECT_EQ(read_bytes(file), test::default_config_with("opacity = 80", "opacity = 42"));
}

// Uses values that are hard to carry through text: names with quotes, backslashes and control
// characters, floats such as 1.1 with no exact binary form, and an interval at the top of the
// signed 64-bit range.
TEST(ConfigFile, RecordsRoundTrip) {
    Config c;
    c.opacity = 0;
    c.manually_disabled_plugins = {"ツール", "日本語プラグイン", "quote\"back\\slash", "tab\tand\x01", "B", "a"};
    c.window_size = {1.1f, 99999.99f};
    c.window_position = {-35.5f, 98765.43f};
    c.autosave_interval_seconds = UINT64_C(9223372036854775807);
    c.toggle_manager_shortcut = {{true, true, true, true, true}, "BrowserBack"};
    fs::path file = fresh_dir("roundtrip") / "velko_manager.toml";
    ASSERT_TRUE(save_config(c, file).ok());
    std::string text = read_bytes(file);
    // Names are sorted by byte, so `B` (0x42) comes before `a` (0x61), and the names starting with
    // `q`, `t` or a Japanese character follow.
    EXPECT_NE(text.find("manually_disabled_plugins = [\"B\", \"a\", "), std::string::npos) << text;
    EXPECT_NE(text.find("\"ツール\""), std::string::npos) << text;
    Result<Config> back = load_config(file);
    ASSERT_TRUE(back.ok()) << back.error().full_text();
    EXPECT_EQ(*back, c);
    std::uint32_t a, b;
    // Compares the stored bits, so the decimal text must carry enough digits to give back exactly
    // the same float.
    std::memcpy(&a, &back->window_size.x, 4);
    std::memcpy(&b, &c.window_size.x, 4);
    EXPECT_EQ(a, b);
}

// ---- text the TOML reader would trip over ----

// Non-ASCII characters where the reader looks for whitespace, and table
// headers without a key, are refused with the reader's error form; the same
// characters in strings and comments are the user's text.
TEST(ConfigText, MalformedTextIsRefusedBeforeTheReader) {
    // `reason` is a fragment of the error text. Columns count characters from 1: in `a =
    // 1979-05-27 0é` the é follows four characters, the ten of the date, a space and the 0, which
    // puts it at column 17.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"U+FEEF alone", read_bytes(hostile("config_U+FEEF.toml")),
         "TOML parse error at line 1, column 1: unexpected character U+FEEF"},
        {"U+FEEF in a value", read_bytes(hostile("config_U+FEEF_in_value.toml")),
         "TOML parse error at line 1, column 10: unexpected character U+FEEF"},
        {"header without a key", read_bytes(hostile("config_table_header_paren.toml")),
         "TOML parse error at line 1, column 2: expected a key in the table header, saw '('"},
        {"array header without a key", "[[ (a]]\n", "line 1, column 4: expected a key"},
        {"header cut by a line end", "a = 1\n[\n", "line 2, column 2: expected a key in the table header, saw U+000A"},
        {"accent after a number", "a = 1é\n", "line 1, column 6: unexpected character U+00E9"},
        {"accent after a quote in a number", "a = [1\"é\"]\n", "line 1, column 8: unexpected character U+00E9"},
        {"accent after a string", "a = \"x\"é\n", "line 1, column 8"},
        {"accent after a date and a space", "a = 1979-05-27 0é\n", "line 1, column 17"},
        {"accent as a key", "é = 1\n", "line 1, column 1"},
        {"ideographic space between values", "a = [1,\u30002]\n", "unexpected character U+3000"},
        {"accent after a backslash", "a = \"\"\"x\\é\"\"\"\n", "unexpected character U+00E9 after a backslash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<Config> got = config_from_toml(c.text);
        ASSERT_FALSE(got.ok());
        EXPECT_NE(got.error().full_text().find(c.reason), std::string::npos) << got.error().full_text();
    }
}

// Each pair holds a TOML string and the name it must load as. The strings cover the basic, literal
// and multi-line forms, since a check for stray characters has to follow each form's own rules to
// know where the text ends.
TEST(ConfigText, NonAsciiTextInStringsAndCommentsIsKept) {
    const std::pair<std::string, std::string> names[] = {
        {"\"été ﻯ\"", "été ﻯ"},
        {"'ツール'", "ツール"},
        {"'''ﻯ'''", "ﻯ"},
        {"\"\"\"a\\\n   ﻯb\"\"\"", "aﻯb"},  // a line-ending backslash, then U+FEEF
        {"\"\"\"a\\\n\n  \tébc\"\"\"", "aébc"},
        {"\"[(a] # \\u00e9\"", "[(a] # é"},
    };
    for (const auto& [toml, name] : names) {
        SCOPED_TRACE(toml);
        const std::string text =
            "# réglages ﻯ\n" + test::default_config_with("manually_disabled_plugins = []",
                                                         "manually_disabled_plugins = [ # ﻯ\n  " + toml + ", # é\n]");
        Result<Config> got = config_from_toml(text);
        ASSERT_TRUE(got.ok()) << got.error().full_text();
        EXPECT_EQ(got->manually_disabled_plugins, std::set<std::string>{name});
    }
    // A quoted header key is the reader's to read.
    Result<Config> quoted = config_from_toml(
        test::default_config_with("[window_size]\nx = 400.0\ny = 500.0\n", "[ \"window_size\" ]\nx = 1.0\ny = 2.0\n"));
    ASSERT_TRUE(quoted.ok()) << quoted.error().full_text();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(quoted->window_size, (ConfigVec2{1.0f, 2.0f}));
}

// Window values that are no size or position keep the default, with a
// warning; the rest of the file is used.
TEST(ConfigText, UnusableWindowValuesKeepTheDefault) {
    // `kept` says whether the x from the text survives. Zero and negative numbers are refused for
    // a size but accepted for a position; a size of 1 passes and 100001 does not.
    struct Case {
        const char* table;
        const char* x;
        bool kept;
    };
    const Case cases[] = {
        {"window_size", "nan", false},       {"window_size", "inf", false},        {"window_size", "-inf", false},
        {"window_size", "0.0", false},       {"window_size", "0", false},          {"window_size", "-400.0", false},
        {"window_size", "1e300", false},     {"window_size", "100001", false},     {"window_size", "1", true},
        {"window_size", "640", true},        {"window_position", "nan", false},    {"window_position", "inf", false},
        {"window_position", "1e300", false}, {"window_position", "-1e300", false}, {"window_position", "0", true},
        {"window_position", "-400", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ".x = " + c.x);
        const bool size = std::string_view(c.table) == "window_size";
        // The position's x is found together with its table header. Both searches must match the
        // default text exactly, since replacing at `npos` throws.
        const std::string old_x = size ? "x = 400.0" : "[window_position]\nx = 20.0";
        const std::string new_x = size ? std::string("x = ") + c.x : std::string("[window_position]\nx = ") + c.x;
        // A changed opacity shows whether the rest of the file was used: a fall back to the
        // defaults would give 80.
        std::string text = test::default_config_with("opacity = 80", "opacity = 42");
        text.replace(text.find(old_x), old_x.size(), new_x);
        test::LogCapture log;
        Result<Config> got = config_from_toml(text);
        ASSERT_TRUE(got.ok()) << got.error().full_text();
        EXPECT_EQ(got->opacity, 42);
        const ConfigVec2& v = size ? got->window_size : got->window_position;
        if (c.kept) {
            EXPECT_EQ(v.x, std::strtof(c.x, nullptr));
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        EXPECT_EQ(v, size ? Config{}.window_size : Config{}.window_position);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind(" WARN" + kUi + "Invalid `" + c.table + "` in the config (x = ", 0), 0u)
            << log.lines()[0];
    }
}

// ---- an unusable file is replaced only once a copy of it is kept ----

TEST(ConfigBackup, TakenNamesAreSkippedAndEarlierBackupsKept) {
    fs::path dir = fresh_dir("bak_taken");
    fs::path file = dir / "velko_manager.toml";
    // A folder and a read-only file hold the first two names.
    fs::create_directories(dir / "velko_manager.toml.bak");
    write_bytes(dir / "velko_manager.toml.bak2", "older");
    SetFileAttributesW((dir / "velko_manager.toml.bak2").c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string first = read_bytes(hostile("config_bad_for_bak_tests.toml"));
    write_bytes(file, first);
    {
        test::LogCapture log;
        EXPECT_EQ(load_or_create_config_at(file), Config{});
        ASSERT_EQ(log.lines().size(), 4u);
        EXPECT_EQ(log.lines()[2],
                  " INFO" + kUi + "Old config kept as " + path_text(dir / "velko_manager.toml.bak3") + "\n");
    }
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak3"), first);
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak2"), "older");
    EXPECT_EQ(read_bytes(file), test::kDefaultConfig);
    // A second unusable file goes to the next name; the first backup stays.
    const std::string second = first + "second\n";
    write_bytes(file, second);
    EXPECT_EQ(load_or_create_config_at(file), Config{});
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak3"), first);
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak4"), second);
    SetFileAttributesW((dir / "velko_manager.toml.bak2").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// When no copy can be made the defaults are used in memory only, and the unusable file must
// survive both this start and later saves.
TEST(ConfigBackup, FileWithoutACopyIsLeftAsItIs) {
    fs::path dir = fresh_dir("bak_failed");
    fs::path file = dir / "velko_manager.toml";
    fs::create_directories(dir / "velko_manager.toml.bak");
    // Folders take `.bak` and `.bak2` to `.bak20`, twenty names. The test counts on the search
    // ending there; a search that went on to `.bak21` would find a free name and replace the file.
    for (int n = 2; n <= 20; ++n) fs::create_directories(dir / ("velko_manager.toml.bak" + std::to_string(n)));
    const std::string text = read_bytes(hostile("config_bad_for_bak_tests.toml"));
    write_bytes(file, text);
    {
        test::LogCapture log;
        EXPECT_EQ(load_or_create_config_at(file), Config{});
        ASSERT_EQ(log.lines().size(), 3u);
        EXPECT_EQ(log.lines()[2].rfind("ERROR" + kUi + "Failed to keep the old config, so it is left as it is", 0), 0u)
            << log.lines()[2];
    }
    EXPECT_EQ(read_bytes(file), text);
    // Later saves (autosave, detach) leave it too, until a copy can be made.
    Config changed;
    changed.opacity = 7;
    // The refusal comes from `save_config` itself, so a save long after the failed load is stopped
    // as well and reports it as an error.
    Result<void> refused = save_config(changed, file);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().full_text().find("is left as it is"), std::string::npos) << refused.error().full_text();
    EXPECT_EQ(read_bytes(file), text);
    // Frees one name in the middle. The next save can then put its copy there, and with the old
    // text kept it may write the new record.
    fs::remove(dir / "velko_manager.toml.bak7");
    ASSERT_TRUE(save_config(changed, file).ok());
    EXPECT_EQ(read_bytes(dir / "velko_manager.toml.bak7"), text);
    EXPECT_EQ(load_config(file)->opacity, 7);
}

// ---- a saver killed at random points never leaves a file that fails to load ----

namespace {

// Child mode: with VELKO_SAVE_LOOP_FILE set, the process saves varying
// records to that file until it is killed, and sets VELKO_SAVE_LOOP_EVENT
// after the first save.
std::wstring env_text(const wchar_t* name) {
    wchar_t buf[1024];
    // The call returns 0 for an unset variable and the needed size when the buffer is too small;
    // both come out as an empty string here.
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

// The work is done in the constructor of a global, which runs before `main`, so a child never
// reaches the test runner. Without the variable the constructor returns at once, as in a normal
// test run. With it the loop has no exit of its own: the process ends when it is killed or when a
// save fails.
struct SaveLoopChild {
    SaveLoopChild() {
        std::wstring file_name = env_text(L"VELKO_SAVE_LOOP_FILE");
        if (file_name.empty()) return;
        fs::path file = file_name;
        Config c;
        // 3000 names make a large file, which gives a kill more time to fall inside a write. The
        // count also marks the child's records, as the default record has no names.
        for (int i = 0; i < 3000; ++i) c.manually_disabled_plugins.insert("plugin_" + std::to_string(i) + "_ツール");
        for (std::uint32_t n = 0;; ++n) {
            c.opacity = static_cast<std::uint8_t>(n % 101);
            c.window_size.x = static_cast<float>(n);
            // Code 3 differs from the 9 used by the parent's kill, so a failed save is not
            // mistaken for one.
            if (!save_config(c, file).ok()) ExitProcess(3);
            if (n == 0) {
                // Signalled after the first save only, when a record of this child has been
                // written. Opening needs the event to exist, so the parent creates it before
                // starting the process.
                HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, env_text(L"VELKO_SAVE_LOOP_EVENT").c_str());
                if (ready) SetEvent(ready), CloseHandle(ready);
            }
        }
    }
} g_save_loop_child;

}  // namespace

// Each round starts a child, waits for its first save, kills it after a random pause and loads the
// file. A write cut off halfway would show as a load error.
TEST(ConfigFile, KilledSaverAlwaysLeavesALoadableFile) {
    fs::path dir = fresh_dir("killed");
    fs::path file = dir / "velko_manager.toml";
    ASSERT_TRUE(save_config(Config{}, file).ok());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::mt19937 rng(12345);
    int saw_new = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::wstring event_name =
            L"velko_config_test_ready_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(round);
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, event_name.c_str());
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\"";
        // The child inherits this environment. The variables are cleared straight after the start,
        // so that processes started later do not enter the save loop; this process is already past
        // its own check.
        SetEnvironmentVariableW(L"VELKO_SAVE_LOOP_FILE", file.c_str());
        SetEnvironmentVariableW(L"VELKO_SAVE_LOOP_EVENT", event_name.c_str());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // `CreateProcessW` may write to the command line, hence the buffer of `cmd` instead of a
        // literal.
        BOOL started = CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableW(L"VELKO_SAVE_LOOP_FILE", nullptr);
        SetEnvironmentVariableW(L"VELKO_SAVE_LOOP_EVENT", nullptr);
        ASSERT_TRUE(started);
        // The process handle is waited on as well: a child that dies early gives `WAIT_OBJECT_0 +
        // 1` and fails at once instead of using up the 30 seconds.
        HANDLE both[2] = {ready, pi.hProcess};
        ASSERT_EQ(WaitForMultipleObjects(2, both, FALSE, 30000), WAIT_OBJECT_0) << "child did not start saving";
        Sleep(std::uniform_int_distribution<int>(0, 40)(rng));
        TerminateProcess(pi.hProcess, 9);
        // `TerminateProcess` only starts the ending. Waiting makes sure the child's file handles
        // are closed before the file is read.
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(code, 9u) << "the saver failed instead of being killed";
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        CloseHandle(ready);
        Result<Config> c = load_config(file);
        ASSERT_TRUE(c.ok()) << c.error().full_text();
        if (c->manually_disabled_plugins.size() == 3000) ++saw_new;
    }
    // Without this the test would also pass if each load found just the default record saved at
    // the start.
    EXPECT_GT(saw_new, 0);
}
