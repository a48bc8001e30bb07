// Start-up of the manager inside the stand-in game: edition detection, the
// module folder, the four working folders, waiting for the game, a folder
// that cannot be made, and the log level taken from the environment.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.hpp"
#include "tests/support/default_config.hpp"

using namespace velko::e2e;

namespace {

// The game stays this long after its last frame, so the start-up thread can
// finish (Wine takes a while to bring up the first message box).
RunOptions game(std::vector<std::wstring> extra = {}, std::optional<std::string> level = "DEBUG",
                const wchar_t* linger_ms = L"3000") {
    RunOptions o;
    o.args = {L"--frames", L"5", L"--linger", linger_ms};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    o.log_level = std::move(level);
    return o;
}

// The base the game reports for a module, e.g. "0x1abc0000".
std::string module_base(const RunResult& r, const std::string& file) {
    for (const auto& line : r.lines_containing("GAME module " + file + " base="))
        return line.substr(line.find('=') + 1);
    ADD_FAILURE() << "no base reported for " << file << "\n" << r.output;
    return "?";
}

void expect_clean_exit(const RunResult& r) {
    EXPECT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
}

// 1 ERROR .. 5 TRACE from a log line's leading level word; 99 when there is none.
int level_rank(const std::string& line) {
    std::string word = line.substr(line.find_first_not_of(' '));
    word = word.substr(0, word.find(' '));
    const char* names[] = {"ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
    for (int i = 0; i < 5; ++i)
        if (word == names[i]) return i + 1;
    return 99;
}

std::string folder_text(const Folder& f, const wchar_t* name) { return (f.path() / name).string(); }

}  // namespace

TEST(Startup, FirstRunLogsEditionFolderAndCreatesFoldersInOrder) {
    Folder folder;
    RunResult r = run_game(folder, game());
    expect_clean_exit(r);

    std::string base = module_base(r, "mhfo.dll");
    const std::string running = "Running Low Grade Edition, found main dll at ";
    int at_running = r.line_index(running);
    ASSERT_GE(at_running, 0) << r.output;
    std::string line = r.lines()[at_running];
    std::string hex = line.substr(line.find(running) + running.size());
    EXPECT_EQ(hex, base);
    EXPECT_EQ(hex.rfind("0x", 0), 0u);
    EXPECT_TRUE(std::all_of(hex.begin() + 2, hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << hex;

    int at_dir = r.line_index("Module directory: " + folder.path().string());
    EXPECT_GT(at_dir, at_running) << r.output;

    int previous = at_dir;
    for (auto [what, name] : {std::pair{"plugins", L"velko_plugins"},
                              {"config", L"velko_config"},
                              {"fonts", L"velko_fonts"},
                              {"textures", L"velko_textures"}}) {
        SCOPED_TRACE(what);
        int at = r.line_index(std::string("Created ") + what + " directory at " + folder_text(folder, name));
        EXPECT_GT(at, previous) << r.output;
        previous = at;
        EXPECT_TRUE(folder.is_directory(name));
    }
    EXPECT_EQ(r.lines_containing("Created ").size(), 4u) << r.output;

    RunResult again = run_game(folder, game());
    expect_clean_exit(again);
    EXPECT_TRUE(again.has_line(running)) << again.output;
    EXPECT_TRUE(again.has_line("Module directory: ")) << again.output;
    EXPECT_TRUE(again.lines_containing("Created ").empty()) << again.output;
    EXPECT_TRUE(again.message_boxes().empty()) << again.output;
}

TEST(Startup, EditionFollowsTheLoadedModules) {
    Folder high_only, both;
    auto r = run_games(
        {{&high_only, game({L"--edition", L"high"})}, {&both, game({L"--edition", L"both", L"--manager-after"})}});
    expect_clean_exit(r[0]);
    expect_clean_exit(r[1]);

    EXPECT_TRUE(r[0].has_line("Running High Grade Edition, found main dll at " + module_base(r[0], "mhfo-hd.dll")))
        << r[0].output;
    EXPECT_FALSE(r[0].has_line("Low Grade Edition")) << r[0].output;

    // The game loads mhfo-hd.dll first (and here the manager after both);
    // mhfo.dll still wins.
    EXPECT_LT(r[1].line_index("GAME module mhfo-hd.dll"), r[1].line_index("GAME module mhfo.dll"));
    EXPECT_TRUE(r[1].has_line("Running Low Grade Edition, found main dll at " + module_base(r[1], "mhfo.dll")))
        << r[1].output;
    EXPECT_FALSE(r[1].has_line("High Grade Edition")) << r[1].output;
}

TEST(Startup, ManagerLoadedBeforeTheModuleWaitsForIt) {
    Folder folder;
    RunResult r = run_game(folder, game({L"--manager-first", L"--module-delay", L"1200"}));
    expect_clean_exit(r);

    int loaded = r.line_index("GAME manager_loaded");
    int loading = r.line_index("GAME loading mhfo.dll");
    int module = r.line_index("GAME module mhfo.dll");
    ASSERT_GE(loaded, 0) << r.output;
    ASSERT_GT(loading, loaded) << r.output;
    ASSERT_GT(module, loading) << r.output;
    EXPECT_EQ(r.game_value("folders_before_module"), "none") << r.output;
    // Nothing from the manager while the module was missing.
    auto all = r.lines();
    for (int i = 0; i < loading; ++i) EXPECT_EQ(all[i].rfind("GAME ", 0), 0u) << all[i];

    EXPECT_GT(r.line_index("Running Low Grade Edition, found main dll at " + module_base(r, "mhfo.dll")), loading)
        << r.output;
    EXPECT_EQ(r.lines_containing("Created ").size(), 4u) << r.output;
    EXPECT_TRUE(folder.is_directory(L"velko_textures"));
}

TEST(Startup, FolderThatCannotBeCreatedShowsTheBoxAndStops) {
    // velko_plugins there is a link to nothing: unreadable, and not creatable.
    Folder folder(fixture("dangling"));
    RunResult r = run_game(folder, game({}, "DEBUG", L"5000"));
    expect_clean_exit(r);

    const std::string prefix = "Failed to create plugins directory at " + folder_text(folder, L"velko_plugins") + ": ";
    auto boxes = r.message_boxes();
    ASSERT_EQ(boxes.size(), 1u) << r.output;
    EXPECT_EQ(boxes[0].caption, "Velko Manager error");
    EXPECT_EQ(boxes[0].text.rfind(prefix, 0), 0u) << boxes[0].text;
    EXPECT_GT(boxes[0].text.size(), prefix.size()) << "no system message: " << boxes[0].text;

    auto errors = r.lines_containing(prefix);
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].find("ERROR"), std::string::npos) << errors[0];
    EXPECT_TRUE(r.lines_containing("Created ").empty()) << r.output;
    for (const wchar_t* later : {L"velko_config", L"velko_fonts", L"velko_textures"})
        EXPECT_FALSE(folder.exists(later)) << folder_text(folder, later);
    EXPECT_EQ(r.game_value("manager_still_loaded"), "no") << r.output;
}

TEST(Startup, PlainFileNamedLikeAFolderIsLeftAlone) {
    Folder folder;
    folder.write_file(L"velko_fonts", "not a folder");
    // The manager reads the fonts folder on the first Present after the hooks.
    RunResult r = run_game(folder, game({L"--wait-for-hooks"}));
    expect_clean_exit(r);

    auto created = r.lines_containing("Created ");
    ASSERT_EQ(created.size(), 3u) << r.output;
    EXPECT_NE(created[0].find("Created plugins directory at "), std::string::npos);
    EXPECT_NE(created[1].find("Created config directory at "), std::string::npos);
    EXPECT_NE(created[2].find("Created textures directory at "), std::string::npos);
    for (const std::string& line : r.log_lines()) EXPECT_EQ(line.find("fonts directory"), std::string::npos) << line;
    // The manager reads it as its fonts folder, says it can't, and goes on without user fonts.
    EXPECT_EQ(r.lines_containing("Failed to read fonts dir at ").size(), 1u) << r.output;
    EXPECT_TRUE(r.has_line("Loaded 0 fonts")) << r.output;
    EXPECT_FALSE(folder.is_directory(L"velko_fonts"));
    EXPECT_EQ(folder.read_file(L"velko_fonts"), "not a folder");
    EXPECT_TRUE(r.message_boxes().empty()) << r.output;
}

TEST(Startup, LogLevelComesFromTheEnvironment) {
    struct Case {
        std::optional<std::string> value;
        const char* error;  // the error line expected first, or nullptr
        int max_level;      // 0 Off, 1 Error ... 5 Trace
    };
    const char* parse_error =
        "Failed to parse QUINTARA_LOG_LEVEL environment variable as LogLevel struct: Failed to parse LogLevel from str";
    const Case cases[] = {
        {std::nullopt, "Environment variable QUINTRARA_LOG_LEVEL not found", 3},
        {"debug", parse_error, 3},
        {"Debug", parse_error, 3},
        {"DEBUG ", parse_error, 3},
        {"", parse_error, 3},
        {"OFF", nullptr, 0},
        {"ERROR", nullptr, 1},
        {"WARN", nullptr, 2},
        {"INFO", nullptr, 3},
        {"DEBUG", nullptr, 4},
        {"TRACE", nullptr, 5},
    };
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::pair<const Folder*, RunOptions>> runs;
    // A usable configuration, so the overlay's start has nothing to warn about.
    const std::string_view config = velko::test::kDefaultConfig;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<Folder>());
        CreateDirectoryW((folders.back()->path() / L"velko_config").c_str(), nullptr);
        folders.back()->write_file(L"velko_config\\velko_manager.toml", config);
        runs.push_back({folders.back().get(), game({}, c.value)});
    }
    auto results = run_games(runs);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const RunResult& r = results[i];
        SCOPED_TRACE(c.value ? "QUINTARA_LOG_LEVEL=\"" + *c.value + "\"" : "QUINTARA_LOG_LEVEL unset");
        expect_clean_exit(r);
        auto log = r.log_lines();
        // A start-up that goes well says nothing at error or warning level.
        if (!c.error && c.max_level < 3) {
            EXPECT_TRUE(log.empty()) << r.output;
        }
        for (const std::string& line : log) {
            EXPECT_LE(level_rank(line), c.max_level) << line;
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << "colour codes in " << line;
            EXPECT_NE(line.find("velko_manager"), std::string::npos) << "no target in " << line;
        }
        if (c.error) {
            ASSERT_FALSE(log.empty()) << r.output;
            EXPECT_NE(log[0].find(c.error), std::string::npos) << log[0];
            EXPECT_EQ(level_rank(log[0]), 1) << log[0];
            EXPECT_EQ(r.lines_containing(c.error).size(), 1u) << r.output;
        }
        EXPECT_EQ(r.has_line("Running Low Grade Edition"), c.max_level >= 3) << r.output;
        EXPECT_EQ(r.has_line("Module directory: "), c.max_level >= 4) << r.output;
        // Silent or not, the manager did its work.
        EXPECT_TRUE(folders[i]->is_directory(L"velko_textures")) << r.output;
    }
}
