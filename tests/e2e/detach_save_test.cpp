// The configuration written when the game's process ends: only once the
// overlay exists, from what the manager holds (extra keys gone, disabled
// names of vanished plug-ins dropped).
#include <gtest/gtest.h>

#include "harness.hpp"
#include "tests/support/default_config.hpp"

using namespace velko::e2e;

namespace {

const wchar_t* kConfig = L"velko_config\\velko_manager.toml";

// The default settings with a chosen disabled list, in the writer's layout.
std::string config_text(const std::string& disabled) {
    return velko::test::default_config_with("manually_disabled_plugins = []",
                                            "manually_disabled_plugins = [" + disabled + "]");
}

// A valid file with one key the manager does not know.
std::string with_extra_key(const std::string& disabled) { return "unknown_key = 5\n" + config_text(disabled); }

RunOptions game(std::vector<std::wstring> args) {
    RunOptions o;
    o.args = std::move(args);
    o.args.push_back(L"--wait-for-hooks");
    o.log_level = "DEBUG";
    return o;
}

void prepare(Folder& f, const std::string& content) {
    CreateDirectoryW((f.path() / L"velko_config").c_str(), nullptr);
    f.write_file(kConfig, content);
}

}  // namespace

TEST(DetachSave, ConfigurationReachesTheFileOnlyAfterTheFirstPresent) {
    Folder presented, never, disabled;
    prepare(presented, with_extra_key(""));
    prepare(never, with_extra_key(""));
    prepare(disabled, with_extra_key("\"ev1_lobby\", \"gone\""));
    for (const char* p : {"ev1_lobby.dll", "ev3_quest.dll"}) disabled.add_plugin(test_plugin(p));

    auto r = run_games({{&presented, game({L"--frames", L"20"})},
                        {&never, game({L"--frames", L"0"})},
                        {&disabled, game({L"--frames", L"20"})}});
    for (const auto& run : r) {
        EXPECT_FALSE(run.timed_out) << run.output;
        EXPECT_EQ(run.exit_code, 0u) << run.output;
        EXPECT_EQ(run.game_value("hooks_seen"), "yes") << run.output;
        EXPECT_FALSE(run.has_line("Config save error")) << run.output;
    }

    // Read at the first Present, written back at exit without the extra key.
    EXPECT_TRUE(r[0].has_line("All init done")) << r[0].output;
    EXPECT_EQ(presented.read_file(kConfig), config_text(""));

    // No Present, no overlay: the file is as it was.
    EXPECT_FALSE(r[1].has_line("All init done")) << r[1].output;
    EXPECT_EQ(never.read_file(kConfig), with_extra_key(""));

    // The disabled plug-in stays out; the name without a DLL is dropped.
    const RunResult& d = r[2];
    EXPECT_TRUE(d.has_line("ev1_lobby was manually disabled, skipping")) << d.output;
    EXPECT_FALSE(d.has_line("ev1_lobby loaded")) << d.output;
    EXPECT_FALSE(d.has_line("PLUGIN ev1_lobby")) << d.output;
    EXPECT_TRUE(d.has_line("ev3_quest loaded")) << d.output;
    EXPECT_TRUE(d.has_line("PLUGIN ev3_quest lobby_update")) << d.output;
    EXPECT_EQ(disabled.read_file(kConfig), config_text("\"ev1_lobby\""));
}
