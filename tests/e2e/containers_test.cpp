// Containers a C plug-in opens through the region table, in the stand-in game:
// windows placed by a constraint rectangle, an anchor and a pivot land on
// their pixels; the host's title bar has a close glyph that clears the
// plug-in's open byte, and stays when the window's content scrolls; a popup
// opens and closes by its rules.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>
#include <string>

#include "tests/support/default_config.hpp"
#include "harness.hpp"
#include "probe_runs.hpp"

namespace velko::e2e {
namespace {

// Frame numbers count from the hooks, whatever the machine's load, at a 60 Hz game's pace.
RunOptions frames(std::vector<std::wstring> args) {
    RunOptions o;
    o.args = {L"--wait-for-hooks", L"--frame-ms", L"16"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    return o;
}

// The manager window stays closed so that nothing but the plug-in draws, and
// at full opacity, so its colours are exact.
std::string closed_manager_config() {
    std::string c(velko::test::kDefaultConfig);
    auto set = [&](const std::string& from, const std::string& to) { c.replace(c.find(from), from.size(), to); };
    set("open_on_startup = true", "open_on_startup = false");
    set("opacity = 80", "opacity = 100");
    return c;
}

struct Box {
    int x0, y0, x1, y1;
};

// Inside `b` (2 pixels in from its edges) the colour is `c`; just outside it (2 pixels out) it is not.
void expect_block(const Picture& pic, Box b, Rgb c, const char* what) {
    for (int y = b.y0 + 2; y < b.y1 - 2; y += 3)
        for (int x = b.x0 + 2; x < b.x1 - 2; x += 3)
            ASSERT_TRUE(close_to(pic.at(x, y), c)) << what << " at " << x << "," << y << ": " << text(pic.at(x, y));
    const int cy = (b.y0 + b.y1) / 2, cx = (b.x0 + b.x1) / 2;
    const std::pair<int, int> outside[] = {{b.x0 - 2, cy}, {b.x1 + 1, cy}, {cx, b.y0 - 2}, {cx, b.y1 + 1}};
    for (auto [x, y] : outside) {
        if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) {
            EXPECT_FALSE(close_to(pic.at(x, y), c)) << what << " reaches " << x << "," << y;
        }
    }
}

bool shows(const Picture& pic, Box b, Rgb c) { return close_to(pic.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2), c); }

// The rectangle the plug-in printed last after `prefix`.
Box printed(const RunResult& r, const std::string& prefix) {
    Box b{};
    const auto lines = r.lines_containing(prefix);
    if (!lines.empty()) std::istringstream(lines.back().substr(prefix.size())) >> b.x0 >> b.y0 >> b.x1 >> b.y1;
    return b;
}

// The host's title bar spans the window's top 24 points (inside its 1-pixel outline). The close glyph is
// right-aligned 4 points in from the bar's right end, centred in the bar.
Box bar_of(Box w) { return {w.x0 + 1, w.y0 + 1, w.x1 - 1, w.y0 + 1 + 24}; }
std::pair<int, int> glyph_of(Box w) { return {w.x1 - 1 - 4 - 7, w.y0 + 1 + 12}; }

}  // namespace

TEST(PluginContainers, WindowsLandOnTheirPixelsTheCloseGlyphAndPopupRules) {
    // First a run long enough for the windows to have faded in (over the style's animation time, which the
    // stand-in's quick frames take a while to cover); it also shows where the titled window's close glyph is.
    // In it the scrolling window's content is turned down by the wheel, then its close glyph is clicked.
    Folder probe;
    probe.add_plugin(test_plugin("containers.dll"));
    CreateDirectoryW((probe.path() / L"velko_config").c_str(), nullptr);
    probe.write_file(L"velko_config\\velko_manager.toml", closed_manager_config());
    const Box scrolling{440, 80, 614, 194};  // at (440, 80): 160 by 100 inside 6-point margins and a 1-point outline
    const auto [sgx, sgy] = glyph_of(scrolling);
    std::ostringstream turn;
    turn << "100 move 520 150\n101 wheel -1200 520 150\n"
         << "135 move " << sgx << " " << sgy << "\n136 down left " << sgx << " " << sgy << "\n137 up left " << sgx
         << " " << sgy << "\n";
    probe.write_file(L"input.txt", turn.str());
    const RunResult first = run_game(
        probe, frames({L"--frames", L"150", L"--input", L"input.txt", L"--screenshot-at", L"95", L"unscrolled.png",
                       L"--screenshot-at", L"130", L"scrolled.png", L"--screenshot", L"shown.png"}));
    ASSERT_EQ(first.exit_code, 0u) << first.output;
    const Picture shown = load_picture(probe, L"shown.png");
    ASSERT_EQ(shown.width, 800);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, magenta{255, 0, 255};
    expect_block(shown, {640, 410, 700, 450}, red, "the constrained window");
    expect_block(shown, {740, 10, 790, 40}, green, "the anchored window");
    expect_block(shown, {280, 430, 320, 470}, blue, "the pivoted window");
    ASSERT_FALSE(first.lines_containing("PLUGIN containers window ").empty()) << first.output;
    const Box win = printed(first, "PLUGIN containers window ");
    EXPECT_EQ(win.x0, 40);
    EXPECT_EQ(win.y0, 40);
    const auto [glyph_x, glyph_y] = glyph_of(win);

    // The scrolling window: its content moved, its title bar (title, close glyph, the line under them) did not,
    // and none of the content shows over it; the glyph, where it was, still closes it.
    const Box sw = printed(first, "PLUGIN containers scrolled rect ");
    EXPECT_EQ(sw.x0, scrolling.x0);
    EXPECT_EQ(sw.y0, scrolling.y0);
    EXPECT_EQ(sw.x1, scrolling.x1);
    EXPECT_EQ(sw.y1, scrolling.y1);
    const Picture unscrolled = load_picture(probe, L"unscrolled.png"), scrolled = load_picture(probe, L"scrolled.png");
    const Rgb yellow{255, 255, 0}, orange{255, 128, 0};
    const Box bar = bar_of(scrolling);
    for (int y = bar.y0 + 1; y < bar.y1 + 1; ++y)
        for (int x = bar.x0 + 1; x < bar.x1 - 1; ++x) {
            ASSERT_TRUE(close_to(scrolled.at(x, y), unscrolled.at(x, y)))
                << "the bar at " << x << "," << y << ": " << text(scrolled.at(x, y)) << " after scrolling, "
                << text(unscrolled.at(x, y)) << " before";
            ASSERT_FALSE(close_to(scrolled.at(x, y), yellow) || close_to(scrolled.at(x, y), orange))
                << "content over the bar at " << x << "," << y;
        }
    int moved = 0, rows = 0;
    for (int y = bar.y1 + 8; y < scrolling.y1 - 8; ++y) {
        const Rgb at = scrolled.at(scrolling.x0 + 30, y);
        moved += !close_to(at, unscrolled.at(scrolling.x0 + 30, y));
        rows += close_to(at, yellow) || close_to(at, orange);
    }
    EXPECT_GT(moved, 0) << "the content scrolled";
    EXPECT_GT(rows, 0) << "rows show below the bar";
    EXPECT_EQ(first.lines_containing("PLUGIN containers scrolled open "),
              (std::vector<std::string>{"PLUGIN containers scrolled open 1", "PLUGIN containers scrolled open 0"}))
        << first.output;

    const Box popup{300, 224, 360, 254};  // 4 points below the anchor (300, 200)-(380, 220)
    std::ostringstream input;
    auto click = [&](int frame, int x, int y) {
        input << frame << " move " << x << " " << y << "\n"
              << frame << " down left " << x << " " << y << "\n"
              << frame + 1 << " up left " << x << " " << y << "\n";
    };
    click(22, 340, 210);                            // on the anchor: opens
    click(28, 200, 550);                            // outside: the host closes it
    click(34, 340, 210);                            // opens
    input << "38 key down 0x1B\n39 key up 0x1B\n";  // Escape closes it
    click(42, 340, 210);                            // opens
    click(46, 320, 215);                            // on the anchor again: the plug-in toggles it closed
    click(50, glyph_x, glyph_y);

    Folder folder;
    folder.add_plugin(test_plugin("containers.dll"));
    CreateDirectoryW((folder.path() / L"velko_config").c_str(), nullptr);
    folder.write_file(L"velko_config\\velko_manager.toml", closed_manager_config());
    folder.write_file(L"input.txt", input.str());
    const RunResult r = run_game(
        folder,
        frames({L"--frames", L"64", L"--input", L"input.txt", L"--screenshot-at", L"20", L"s20.png", L"--screenshot-at",
                L"26", L"s26.png", L"--screenshot-at", L"32", L"s32.png", L"--screenshot-at", L"62", L"s62.png"}));
    ASSERT_EQ(r.exit_code, 0u) << r.output;

    EXPECT_FALSE(shows(load_picture(folder, L"s20.png"), popup, magenta)) << "the popup is closed";

    const Picture s26 = load_picture(folder, L"s26.png");
    expect_block(s26, popup, magenta, "the open popup, 4 points below its anchor");
    EXPECT_FALSE(shows(load_picture(folder, L"s32.png"), popup, magenta)) << "closed by the click outside";

    // Shown and flag as the plug-in saw them, in order: a popup that closes itself has shown its content in
    // that frame and cleared the flag; the plug-in's own toggle closes it before it is shown.
    const std::vector<std::string> want = {
        "PLUGIN containers popup 0 flag 0",                                      // closed at first
        "PLUGIN containers popup 1 flag 1",                                      // the anchor clicked
        "PLUGIN containers popup 1 flag 0", "PLUGIN containers popup 0 flag 0",  // a click outside
        "PLUGIN containers popup 1 flag 1",                                      //
        "PLUGIN containers popup 1 flag 0", "PLUGIN containers popup 0 flag 0",  // Escape
        "PLUGIN containers popup 1 flag 1",                                      //
        "PLUGIN containers popup 0 flag 0"};                                     // the anchor again
    EXPECT_EQ(r.lines_containing("PLUGIN containers popup "), want) << r.output;

    // The close glyph wrote 0 to the open byte; the window is gone.
    EXPECT_EQ(r.lines_containing("PLUGIN containers open "),
              (std::vector<std::string>{"PLUGIN containers open 1", "PLUGIN containers open 0"}))
        << r.output;
    // Where the window was (inside its empty block), the game's picture shows again.
    const Picture s62 = load_picture(folder, L"s62.png");
    const int mx = (win.x0 + win.x1) / 2, my = win.y1 - 20;
    EXPECT_FALSE(close_to(s62.at(mx, my), shown.at(mx, my))) << text(s62.at(mx, my)) << " as with the window";
}

}  // namespace velko::e2e
