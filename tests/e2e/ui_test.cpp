// The region table driven from C in the stand-in game: the ui_region test
// plug-in (tests/plugins/ui_region.c) draws an area and a window through the
// table, reads results in the registers the calling form names, keeps a box
// across device resets, and prints what it saw; the pictures are read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "probe_runs.hpp"

using namespace velko::e2e;

namespace {

// Not the colour: some channel more than 30 away.
bool far_from(Rgb a, Rgb b) { return std::abs(a.r - b.r) > 30 || std::abs(a.g - b.g) > 30 || std::abs(a.b - b.b) > 30; }

void expect_game_fine(const RunResult& r) {
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    EXPECT_EQ(r.game_value("message_boxes"), "0") << r.output;
    for (const char* fault : {"UI layer record overrun", "UI frame number went", "UI input time did not advance",
                              "UI window content flag wrong"})
        EXPECT_FALSE(r.has_line(fault)) << r.output;
}

// The window's outer rectangle as the plug-in printed it.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box window_rect(const RunResult& r) {
    Box b;
    for (const std::string& line : r.lines_containing("UI window rect="))
        std::sscanf(line.c_str() + line.find('=') + 1, "%d,%d,%d,%d", &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

}  // namespace

TEST(UiRegion, AreaWindowClicksAndTheCloseGlyphDrawnAndAnswered) {
    Folder folder;
    folder.add_plugin(test_plugin("ui_region.dll"));
    // The window is forced to (400, 300) with a default size of 200 x 100, a
    // stroke of 1 and margins of 6: its close glyph (10 points wide) ends 4
    // points inside the bar's right end, on the bar's middle.
    const int glyph_x = 400 + 214 - 1 - 4 - 5, glyph_y = 300 + 1 + 12;
    std::ostringstream input;
    input << "30 move 450 370\n31 down left 450 370\n32 up left 450 370\n";
    input << "40 move " << glyph_x << " " << glyph_y << "\n41 down left " << glyph_x << " " << glyph_y << "\n"
          << "42 up left " << glyph_x << " " << glyph_y << "\n";
    folder.write_file(L"input.txt", input.str());
    RunOptions o;
    // Frame numbers count from the hooks, whatever the machine's load; frames
    // of a 60 Hz game give the window's fade-in its time before the pictures.
    o.args = {L"--frames",
              L"90",
              L"--still",
              L"--wait-for-hooks",
              L"--frame-ms",
              L"16",
              L"--input",
              L"input.txt",
              L"--screenshot-at",
              L"38",
              L"open.png",
              L"--screenshot-at",
              L"60",
              L"closed.png"};
    const RunResult r = run_game(folder, o);
    expect_game_fine(r);

    EXPECT_TRUE(r.has_line("UI available_width=800 order=0")) << r.output;
    const Box w = window_rect(r);
    EXPECT_EQ(w.x0, 400);
    EXPECT_EQ(w.y0, 300);
    EXPECT_EQ(w.x1, 614);
    EXPECT_EQ(r.lines_containing("UI target clicked").size(), 1u) << r.output;
    EXPECT_TRUE(r.has_line("UI window closed")) << r.output;
    // Every box received was released once; both owned texts of every frame
    // went back through the plug-in's own table.
    EXPECT_TRUE(r.has_line("UI boxes received=")) << r.output;
    for (const std::string& line : r.lines_containing("UI boxes received=")) {
        long received = -1, dropped = -2, releases = -3;
        unsigned frames = 0;
        std::sscanf(line.c_str(), "UI boxes received=%ld dropped=%ld own_releases=%ld frames=%u", &received, &dropped,
                    &releases, &frames);
        EXPECT_EQ(received, dropped) << line;
        EXPECT_EQ(releases, 2 * long(frames)) << line;
    }

    const Picture open = load_picture(folder, L"open.png"), closed = load_picture(folder, L"closed.png");
    ASSERT_EQ(open.width, 800);
    ASSERT_EQ(closed.width, 800);
    const Rgb red{200, 40, 40}, blue{40, 40, 200};
    // The area's frame is as large as its 120 x 60 content.
    EXPECT_TRUE(close_to(open.at(160, 130), red)) << text(open.at(160, 130));
    EXPECT_TRUE(close_to(open.at(218, 158), red)) << text(open.at(218, 158));
    EXPECT_TRUE(far_from(open.at(224, 130), red)) << text(open.at(224, 130));
    // The window's fill below its title bar, then nothing of it once closed.
    EXPECT_TRUE(close_to(open.at(500, 400), blue)) << text(open.at(500, 400));
    EXPECT_TRUE(far_from(closed.at(500, 400), blue)) << text(closed.at(500, 400));
    EXPECT_TRUE(close_to(closed.at(160, 130), red)) << text(closed.at(160, 130));
}

TEST(UiRegion, ABoxKeptAcrossDeviceResetsStillAnswers) {
    Folder folder;
    folder.add_plugin(test_plugin("ui_region.dll"));
    RunOptions o;
    o.args = {L"--frames", L"130", L"--still", L"--wait-for-hooks", L"--reset-every", L"30"};
    const RunResult r = run_game(folder, o);
    expect_game_fine(r);
    EXPECT_EQ(r.game_value("resets"), "4 failed=0") << r.output;
    const std::vector<std::string> kept = r.lines_containing("UI kept frame=");
    ASSERT_EQ(kept.size(), 5u) << r.output;
    for (const std::string& line : kept) EXPECT_NE(line.find("rect=100,100"), std::string::npos) << line;
    EXPECT_TRUE(r.has_line("UI kept released")) << r.output;
}
