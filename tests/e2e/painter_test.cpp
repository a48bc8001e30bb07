// A C plug-in paints a scene through the painter table (painter.c) in the
// stand-in game; the probe build paints the same scene with the GUI library
// directly (manager/probe/painter_scene.h). The two screenshots match within
// 2 per channel, nothing lands outside the clip rectangle (the game's own
// picture shows there), and the text the plug-in keeps from its first frame
// draws the same pixels after a device reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "painter_scene.h"
#include "probe_runs.hpp"
#include "tests/support/default_config.hpp"

namespace velko::e2e {
namespace {

void quiet_manager(const Folder& f) {
    // The manager's own window and cursor stay out of the picture.
    CreateDirectoryW((f.path() / L"velko_config").c_str(), nullptr);
    std::string config = test::default_config_with("open_on_startup = true", "open_on_startup = false");
    config.replace(config.find("hide_cursor_outside_manager = false"), 35, "hide_cursor_outside_manager = true");
    f.write_file(L"velko_config\\velko_manager.toml", config);
}

struct Box {
    int x0, y0, x1, y1;
    explicit Box(const float r[4]) : x0(int(r[0])), y0(int(r[1])), x1(int(r[2])), y1(int(r[3])) {}
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

TEST(PainterScene, APluginPaintsWhatTheLibraryPaintsAndNothingOutsideTheClip) {
    Folder plugin;
    plugin.add_plugin(test_plugin("painter.dll"));
    auto library = probe_folder();
    auto game = probe_folder();
    for (const Folder* f : {&plugin, library.get(), game.get()}) quiet_manager(*f);
    // Frame n is the (n + 1)th Present; the reset follows the 30th; ten frames are skipped after each start.
    const std::vector<std::wstring> args = {L"--still",         L"--frames", L"60",      L"--reset-every",   L"30",
                                            L"--screenshot-at", L"20",       L"f20.png", L"--screenshot-at", L"55",
                                            L"f55.png"};
    auto r = run_games({{&plugin, probe_run(nullptr, args)},
                        {library.get(), probe_run("painter", args)},
                        {game.get(), probe_run(nullptr, args)}});
    for (const RunResult& run : r) expect_clean(run);
    EXPECT_EQ(r[0].game_value("resets"), "1 failed=0") << r[0].output;

    // Every allocation of each frame went back exactly once; indices came consecutively.
    const auto report = r[0].lines_containing("PAINTER frame=");
    ASSERT_GE(report.size(), 3u) << r[0].output;
    for (const std::string& line : report) EXPECT_NE(line.find("live=0 consecutive=1"), std::string::npos) << line;
    // The record with a tag past 10 was refused with one log line, and the frames went on.
    EXPECT_EQ(r[0].lines_containing("tag 42 is not one of 0 to 10").size(), 1u) << r[0].output;

    const Box area(kSceneArea), clip(kSceneClip);
    for (const wchar_t* file : {L"f20.png", L"f55.png"}) {
        SCOPED_TRACE(std::string(file, file + wcslen(file)));
        const Picture a = load_picture(plugin, file), b = load_picture(*library, file), c = load_picture(*game, file);
        ASSERT_FALSE(a.rgb.empty() || b.rgb.empty() || c.rgb.empty());
        int differ = 0, outside = 0, drawn = 0;
        std::string first;
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                if (!close_to(a.at(x, y), b.at(x, y)) && differ++ < 5)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + text(a.at(x, y)) + " vs " +
                             text(b.at(x, y));
                const bool game_pixel = close_to(a.at(x, y), c.at(x, y));
                if (clip.contains(x, y))
                    drawn += !game_pixel;
                else
                    outside += !game_pixel;
            }
        }
        EXPECT_EQ(differ, 0) << "pixels unlike the library's own:" << first;
        EXPECT_EQ(outside, 0) << "pixels changed outside the clip rectangle";
        EXPECT_GT(drawn, 30000) << "the scene is not there";
    }

    // The kept text, on its opaque backing, is the same before and after the reset.
    const Picture before = load_picture(plugin, L"f20.png"), after = load_picture(plugin, L"f55.png");
    const Box kept(kSceneKeptBacking);
    int ink = 0, changed = 0;
    for (int y = kept.y0; y < kept.y1; ++y) {
        for (int x = kept.x0; x < kept.x1; ++x) {
            ink += !close_to(before.at(x, y),
                             Rgb{kSceneTextBackingColor.r, kSceneTextBackingColor.g, kSceneTextBackingColor.b});
            changed += !close_to(before.at(x, y), after.at(x, y));
        }
    }
    EXPECT_GT(ink, 200) << "no text on the kept text's backing";
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace velko::e2e
