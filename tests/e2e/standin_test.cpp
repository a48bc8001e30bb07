// The stand-in game on its own, without the manager: what the other
// end-to-end tests rely on it to do and to report.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>

#include "harness.hpp"

using namespace velko::e2e;

namespace {

RunOptions alone(std::vector<std::wstring> args) {
    RunOptions o;
    o.args = std::move(args);
    o.load_manager = false;
    return o;
}

}  // namespace

TEST(StandinGame, RunsFramesWithResetsAndReportsCountersAndPicture) {
    Folder folder;
    RunResult r = run_game(folder, alone({L"--frames", L"30", L"--reset-every", L"10", L"--edition", L"both",
                                          L"--screenshot", L"shot.png"}));
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    EXPECT_EQ(r.game_value("frames_presented"), "30");
    EXPECT_EQ(r.game_value("resets"), "2 failed=0");
    EXPECT_EQ(r.game_value("checksum"), "ok");
    EXPECT_EQ(r.game_value("present_stack"), "ok");
    EXPECT_EQ(r.game_value("state_mismatches"), "0");
    EXPECT_EQ(r.game_value("result"), "ok");
    // lobby every 3rd frame, quest 4th, quest ending 5th, quest complete 6th.
    const char* counts = " lobby_update=10 quest_update=8 quest_ending_update=6 quest_complete_update=5";
    EXPECT_EQ(r.lines_containing(std::string("GAME counters mhfo.dll") + counts).size(), 1u) << r.output;
    EXPECT_EQ(r.lines_containing(std::string("GAME counters mhfo-hd.dll") + counts).size(), 1u) << r.output;
    EXPECT_TRUE(r.log_lines().empty()) << r.output;

    ASSERT_EQ(r.game_value("screenshot"), "ok") << r.output;
    int w = 0, h = 0, n = 0;
    std::string png = folder.read_file(L"shot.png");
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    auto close_to = [&](int x, int y, int r8, int g8, int b8) {
        const unsigned char* p = px + (y * w + x) * 3;
        return std::abs(p[0] - r8) <= 2 && std::abs(p[1] - g8) <= 2 && std::abs(p[2] - b8) <= 2;
    };
    EXPECT_TRUE(close_to(5, 5, 0x20, 0x30, 0x40)) << "sky is the clear colour";
    EXPECT_FALSE(close_to(400, 300, 0x20, 0x30, 0x40)) << "the scene is drawn in the middle";
    EXPECT_FALSE(close_to(400, 590, 0x20, 0x30, 0x40)) << "the floor is drawn at the bottom";
    stbi_image_free(px);
}

TEST(StandinGame, ScriptedInputReachesTheWindowInOrder) {
    Folder folder;
    folder.write_file(L"input.txt", "# typed text\n4 char 0x3042\n2 char 65\n4 char 0xE9\n6 char 0x1F600\n");
    RunResult r = run_game(folder, alone({L"--frames", L"10", L"--input", L"input.txt"}));
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    auto chars = r.lines_containing("GAME wm_char ");
    ASSERT_EQ(chars.size(), 5u) << r.output;
    EXPECT_EQ(chars[0], "GAME wm_char 65");
    EXPECT_EQ(chars[1], "GAME wm_char 12354");
    EXPECT_EQ(chars[2], "GAME wm_char 233");
    EXPECT_EQ(chars[3], "GAME wm_char 55357");  // U+1F600 as a surrogate pair
    EXPECT_EQ(chars[4], "GAME wm_char 56832");
}

TEST(StandinGame, RefusesBadFlagsAndScripts) {
    Folder a, b;
    b.write_file(L"input.txt", "1 char 65\n2 fly 3\n");
    auto r = run_games({{&a, alone({L"--edition", L"medium"})}, {&b, alone({L"--input", L"input.txt"})}});
    EXPECT_EQ(r[0].exit_code, 64u) << r[0].output;
    EXPECT_TRUE(r[0].has_line("GAME error bad edition")) << r[0].output;
    EXPECT_EQ(r[1].exit_code, 64u) << r[1].output;
    EXPECT_TRUE(r[1].has_line("GAME error input script line 2: unknown event 'fly'")) << r[1].output;
}
