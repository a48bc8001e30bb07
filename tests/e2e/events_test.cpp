// Game events reaching plug-ins through the code-location hooks: only the
// handlers a plug-in has, once per event, in list order, never for an entry
// whose load failed, and nothing before the overlay exists.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "harness.hpp"

using namespace velko::e2e;

namespace {

// "lobby_update=14 quest_update=10 ..." -> counts by name.
std::map<std::string, int> counters(const RunResult& r) {
    std::map<std::string, int> out;
    std::istringstream in(r.game_value("counters mhfo.dll").value_or(""));
    for (std::string word; in >> word;) {
        std::size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = std::stoi(word.substr(eq + 1));
    }
    return out;
}

}  // namespace

TEST(GameEvents, EachEventCallsTheHandlersThatExistOnceInListOrder) {
    Folder folder;
    // ev1_lobby handles the lobby only; ev2_broken fills every handler but its
    // init fails; ev3_quest handles all four.
    for (const char* p : {"ev1_lobby.dll", "ev2_broken.dll", "ev3_quest.dll"}) folder.add_plugin(test_plugin(p));
    RunOptions o;
    o.args = {L"--frames", L"60", L"--wait-for-hooks"};
    o.log_level = "DEBUG";
    RunResult r = run_game(folder, o);
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    ASSERT_EQ(r.game_value("hooks_seen"), "yes") << r.output;
    // The overlay, and with it the plug-ins, came in frame 0's Present.
    ASSERT_TRUE(r.has_line("GAME wndproc_changed frame=0")) << r.output;

    // The list order is the order of loading.
    int a = r.line_index("plugin_manager: ev1_lobby loaded");
    int broken = r.line_index("plugin_manager: ev2_broken loaded");
    int b = r.line_index("plugin_manager: ev3_quest loaded");
    ASSERT_GE(a, 0) << r.output;
    ASSERT_GT(broken, a) << r.output;
    ASSERT_GT(b, broken) << r.output;
    EXPECT_TRUE(r.has_line("ev2_broken failed to initialize: refuses to start")) << r.output;

    auto game = counters(r);
    ASSERT_EQ(game.size(), 4u) << r.output;
    // Frame 0's lobby update came before the first Present: nobody got it.
    EXPECT_EQ(r.lines_containing("PLUGIN ev1_lobby lobby_update").size(), static_cast<std::size_t>(game["lobby_update"] - 1))
        << r.output;
    EXPECT_EQ(r.lines_containing("PLUGIN ev3_quest lobby_update").size(), static_cast<std::size_t>(game["lobby_update"] - 1));
    for (const char* event : {"quest_update", "quest_ending_update", "quest_complete_update"}) {
        SCOPED_TRACE(event);
        EXPECT_GT(game[event], 5);
        EXPECT_EQ(r.lines_containing(std::string("PLUGIN ev3_quest ") + event).size(), static_cast<std::size_t>(game[event]));
        EXPECT_TRUE(r.lines_containing(std::string("PLUGIN ev1_lobby ") + event).empty());
    }
    EXPECT_TRUE(r.lines_containing("PLUGIN ev2_broken ").size() == 1 && r.has_line("PLUGIN ev2_broken init"))
        << "a failed entry's handlers ran:\n" << r.output;

    // Each lobby update: ev1_lobby, then ev3_quest, and nothing else between.
    std::vector<std::string> lobby;
    for (const auto& line : r.lines_containing("PLUGIN "))
        if (line.find(" lobby_update") != std::string::npos) lobby.push_back(line);
    ASSERT_EQ(lobby.size() % 2, 0u);
    for (std::size_t i = 0; i < lobby.size(); i += 2) {
        EXPECT_EQ(lobby[i], "PLUGIN ev1_lobby lobby_update") << i;
        EXPECT_EQ(lobby[i + 1], "PLUGIN ev3_quest lobby_update") << i;
    }
}
