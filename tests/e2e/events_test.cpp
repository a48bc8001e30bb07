// Game events reaching plug-ins through the code-location hooks: only the
// handlers a plug-in has, once per event, in list order, never for an entry
// whose load failed, and nothing before the overlay exists; the rendering
// hook's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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
    EXPECT_EQ(r.lines_containing("PLUGIN ev1_lobby lobby_update").size(),
              static_cast<std::size_t>(game["lobby_update"] - 1))
        << r.output;
    EXPECT_EQ(r.lines_containing("PLUGIN ev3_quest lobby_update").size(),
              static_cast<std::size_t>(game["lobby_update"] - 1));
    for (const char* event : {"quest_update", "quest_ending_update", "quest_complete_update"}) {
        SCOPED_TRACE(event);
        EXPECT_GT(game[event], 5);
        EXPECT_EQ(r.lines_containing(std::string("PLUGIN ev3_quest ") + event).size(),
                  static_cast<std::size_t>(game[event]));
        EXPECT_TRUE(r.lines_containing(std::string("PLUGIN ev1_lobby ") + event).empty());
    }
    EXPECT_TRUE(r.lines_containing("PLUGIN ev2_broken ").size() == 1 && r.has_line("PLUGIN ev2_broken init"))
        << "a failed entry's handlers ran:\n"
        << r.output;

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

namespace {

// The value of " key=" in a line, up to the next space.
std::string field(const std::string& line, const std::string& key) {
    std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}

// "3f800000,..." -> floats.
std::vector<float> floats(const std::string& bits) {
    std::vector<float> out;
    std::istringstream in(bits);
    for (std::string word; std::getline(in, word, ',');) {
        std::uint32_t b = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
        float f;
        std::memcpy(&f, &b, 4);
        out.push_back(f);
    }
    return out;
}

}  // namespace

TEST(GameEvents, RenderingHookHandsPluginsTheCameraOfTheirFrame) {
    Folder folder;
    folder.add_plugin(test_plugin("camera.dll"));
    RunOptions o;
    o.args = {L"--frames", L"12", L"--wait-for-hooks", L"--report-camera"};
    o.log_level = "DEBUG";
    RunResult r = run_game(folder, o);
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    ASSERT_EQ(r.game_value("hooks_seen"), "yes") << r.output;
    ASSERT_TRUE(r.has_line("GAME wndproc_changed frame=0")) << r.output;

    auto game = r.lines_containing("GAME camera frame=");
    auto seen = r.lines_containing("PLUGIN camera render_3d");
    ASSERT_EQ(game.size(), 12u) << r.output;
    // Frame 0 rendered before the overlay existed; every later frame once.
    ASSERT_EQ(seen.size(), 11u) << r.output;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const std::string& want = game[k + 1];
        const std::string& got = seen[k];
        SCOPED_TRACE(want.substr(0, want.find(" view")));
        EXPECT_EQ(field(got, "aligned"), "yes");
        for (const char* key : {"view", "proj", "pos"}) EXPECT_EQ(field(got, key), field(want, key)) << key;
        EXPECT_EQ(field(got, "viewport"), "44480000,44160000");  // 800, 600: the client area
        auto v = floats(field(want, "view"));
        auto p = floats(field(want, "proj"));
        auto vp = floats(field(got, "vp"));
        ASSERT_EQ(vp.size(), 16u);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int n = 0; n < 4; ++n) sum += double(v[i * 4 + n]) * double(p[n * 4 + j]);
                EXPECT_NEAR(vp[i * 4 + j], sum, 1e-5 * (1 + std::abs(sum))) << i << "," << j;
            }
    }
}
