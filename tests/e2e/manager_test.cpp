// The manager window in the stand-in game, read back from screenshots: the
// first start, the toggle shortcut through SendInput, dragging, the sections,
// the plug-in list, autosave and plug-in saves, fonts and shared textures,
// and a device reset with the window open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "harness.hpp"
#include "probe_runs.hpp"
#include "tests/support/default_config.hpp"

namespace velko::e2e {
namespace {

// The window's fill: the style's (12, 12, 12, 255) at the default 80 %
// opacity, premultiplied (10, 10, 10, 204), over the game's pixel.
Rgb filled(Rgb game) {
    auto ch = [](int g) { return int(std::lround(10 + g * (255 - 204) / 255.0)); };
    return {ch(game.r), ch(game.g), ch(game.b)};
}

struct Point {
    int x, y;
};

// Outer rectangle of the window at (x, y): 400 x 500 of content inside 6
// points of margin and a 1-point stroke on each side.
struct WindowBox {
    int x0, y0, x1, y1;
};
WindowBox window_at(int x, int y) { return {x, y, x + 414, y + 514}; }

// Pixels a few points inside the window that show only its fill, and a few
// just outside it; none near the pointer, where the cursor is drawn.
std::vector<Point> inside_points(const WindowBox& w) {
    const int mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
    std::vector<Point> out = {{w.x0 + 3, my}, {w.x1 - 3, my}, {w.x0 + 40, w.y0 + 3}, {mx, w.y1 - 3}};
    for (int y = w.y0 + 160; y < w.y1 - 20; y += 60)
        for (int x = w.x0 + 20; x < w.x1 - 20; x += 60) out.push_back({x, y});
    return out;
}
std::vector<Point> outside_points(const WindowBox& w) {
    const int mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
    std::vector<Point> out;
    for (Point p : {Point{w.x0 - 3, my}, Point{w.x1 + 2, my}, Point{mx, w.y0 - 3}, Point{mx, w.y1 + 2}})
        if (p.x >= 0 && p.y >= 0 && p.x < 800 && p.y < 600) out.push_back(p);
    return out;
}

bool near_pointer(Point p, const std::vector<Point>& pointers) {
    for (Point q : pointers)
        if (p.x >= q.x - 2 && p.x <= q.x + 24 && p.y >= q.y - 2 && p.y <= q.y + 24) return true;
    return false;
}

// Where `got` differs from the window at `w` over `game` (or from the game
// alone, without a window).
std::vector<std::string> window_faults(const Picture& game, const Picture& got, std::optional<WindowBox> w,
                                       const std::vector<Point>& pointers = {}) {
    if (game.rgb.empty() || got.rgb.empty() || game.width != got.width || game.height != got.height)
        return {"no pictures to compare"};
    std::vector<std::string> faults;
    auto check = [&](Point p, bool in_window) {
        if (near_pointer(p, pointers)) return;
        const Rgb g = game.at(p.x, p.y);
        const Rgb want = in_window ? filled(g) : g;
        if (!close_to(got.at(p.x, p.y), want))
            faults.push_back("(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") got " + text(got.at(p.x, p.y)) +
                             " expected " + text(want));
    };
    // Without a window, nothing of one anywhere it would be at the start.
    const WindowBox box = w.value_or(window_at(20, 20));
    for (Point p : inside_points(box)) check(p, w.has_value());
    for (Point p : outside_points(box)) check(p, false);
    return faults;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

std::string closed_config() { return default_config(false); }

// A left click at (x, y): press at frame f, release at f + 1.
std::string click(int f, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(f) + " move" + at + std::to_string(f) + " down left" + at + std::to_string(f + 1) +
           " up left" + at;
}

// Keys through SendInput, as a player's keyboard gives them: pressed in
// order at frame f, released in reverse order at f + 1.
std::string keys(int f, std::initializer_list<int> virtual_keys) {
    const std::string a = std::to_string(f), b = std::to_string(f + 1);
    std::string down, up;
    for (int vk : virtual_keys) {
        down += a + " send down " + std::to_string(vk) + "\n";
        up = b + " send up " + std::to_string(vk) + "\n" + up;
    }
    return down + up;
}
constexpr int kVkShift = 0x10, kVkCtrl = 0x11, kVk0 = 0x30, kVk1 = 0x31, kVkF5 = 0x74;
std::string ctrl_0(int f) { return keys(f, {kVkCtrl, kVk0}); }
std::string shift_f5(int f) { return keys(f, {kVkShift, kVkF5}); }

// Places in the window at (20, 20) with its sections closed (the shortcut
// button with only "Settings" open).
constexpr Point kSettingsHeader{227, 61};
constexpr Point kShortcutButton{66, 344};
constexpr Point kPluginsHeader{227, 85};
constexpr Point kRefreshButton{71, 109};
constexpr Point kFirstPluginBox{54, 141};

RunOptions game_run(const Folder& folder, std::string script, std::vector<std::wstring> args,
                    const char* log_level = "INFO") {
    folder.write_file(L"input.txt", script);
    RunOptions o;
    // Frame numbers count from the hooks, whatever the machine's load.
    o.args = {L"--still", L"--wait-for-hooks", L"--input", (folder.path() / L"input.txt").wstring()};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.log_level = log_level;
    return o;
}

void expect_fine(const RunResult& r) {
    EXPECT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    EXPECT_EQ(r.game_value("message_boxes"), "0") << r.output;
}

// Lines containing each part, in this order.
void expect_in_order(const RunResult& r, const std::vector<std::string>& parts) {
    int last = -1;
    for (const std::string& p : parts) {
        const int at = r.line_index(p);
        EXPECT_GT(at, last) << p << "\n" << r.output;
        last = std::max(last, at);
    }
}

TEST(ManagerWindow, FirstStartWritesTheDefaultsOpensTheWindowAndCtrl0TogglesIt) {
    Folder first, game;
    game.write_config(closed_config());
    first.add_plugin(test_plugin("lagsave.dll"));  // frames of 10 ms at least: time for the keys to arrive
    // SendInput reaches the window through the system's input queue: each
    // picture is taken well after the keys.
    const std::string script = ctrl_0(40) + ctrl_0(70);
    const std::vector<std::wstring> args = {
        L"--frames", L"100",        L"--screenshot-at", L"30", L"open.png", L"--screenshot-at",
        L"65",       L"hidden.png", L"--screenshot-at", L"95", L"again.png"};
    // Keys go to the window in front: only one game of the pair sends any.
    auto r = run_games({{&first, game_run(first, script, args)}, {&game, game_run(game, "", args)}});
    expect_fine(r[0]);
    expect_in_order(r[0], {"Failed to load Velko Manager config at ", "Using default config",
                           "Succesfully created new config", "Loaded 0 fonts"});
    EXPECT_EQ(first.read_file(L"velko_config\\velko_manager.toml"), test::kDefaultConfig);

    const Picture base = load_picture(game, L"open.png");
    EXPECT_EQ(joined(window_faults(base, load_picture(first, L"open.png"), window_at(20, 20))), "");
    EXPECT_EQ(joined(window_faults(base, load_picture(first, L"hidden.png"), std::nullopt)), "");
    EXPECT_EQ(joined(window_faults(base, load_picture(first, L"again.png"), window_at(20, 20))), "");
}

// Key codes of the region's input view.
constexpr int kKeyNum0 = 36, kKeyNum1 = 37;

TEST(ManagerWindow, APlugInsInputViewGetsOtherKeysButNotTheToggle) {
    Folder folder, game;
    folder.write_config(test::kDefaultConfig);
    game.write_config(closed_config());
    folder.add_plugin(test_plugin("views.dll"));    // prints every event its input view holds
    folder.add_plugin(test_plugin("lagsave.dll"));  // frames of 10 ms at least: time for the keys to arrive
    // The 0 key alone, then with Ctrl (the toggle), then Ctrl+1.
    const std::string script = keys(20, {kVk0}) + ctrl_0(45) + keys(70, {kVkCtrl, kVk1});
    const std::vector<std::wstring> args = {L"--frames", L"100", L"--screenshot-at", L"65", L"hidden.png"};
    auto r = run_games({{&folder, game_run(folder, script, args)}, {&game, game_run(game, "", args)}});
    expect_fine(r[0]);
    // The toggle reached the manager: the window is gone.
    EXPECT_EQ(
        joined(window_faults(load_picture(game, L"hidden.png"), load_picture(folder, L"hidden.png"), std::nullopt)),
        "");
    auto press = [](int key, bool ctrl) {
        return "event=key key=" + std::to_string(key) + " pressed=1 ctrl=" + (ctrl ? "1" : "0");
    };
    EXPECT_EQ(r[0].lines_containing(press(kKeyNum0, false)).size(), 1u) << r[0].output;
    EXPECT_EQ(r[0].lines_containing("event=3 text=0").size(), 1u) << r[0].output;
    EXPECT_EQ(r[0].lines_containing(press(kKeyNum1, true)).size(), 1u) << r[0].output;
    EXPECT_TRUE(r[0].lines_containing(press(kKeyNum0, true)).empty()) << r[0].output;
}

TEST(ManagerWindow, TitleBarDragMovesByExactlyThePointersTravelAndTheBodyMovesNothing) {
    Folder folder, game;
    folder.write_config(test::kDefaultConfig);
    game.write_config(closed_config());
    std::string script = "20 move 200 30\n21 down left 200 30\n";
    for (int i = 1; i <= 5; ++i)
        script +=
            std::to_string(21 + i) + " move " + std::to_string(200 + 20 * i) + " " + std::to_string(30 + 10 * i) + "\n";
    script += "27 up left 300 80\n";
    // Then in the body: a drag there moves nothing.
    script += "40 move 300 400\n41 down left 300 400\n";
    for (int i = 1; i <= 4; ++i)
        script += std::to_string(41 + i) + " move " + std::to_string(300 + 25 * i) + " " +
                  std::to_string(400 + 12 * i) + "\n";
    script += "46 up left 400 448\n";
    const std::vector<std::wstring> args = {L"--frames",        L"60", L"--screenshot-at", L"35", L"moved.png",
                                            L"--screenshot-at", L"55", L"body.png"};
    auto r = run_games({{&folder, game_run(folder, script, args)}, {&game, game_run(game, script, args)}});
    expect_fine(r[0]);
    const Picture base = load_picture(game, L"moved.png");
    EXPECT_EQ(joined(window_faults(base, load_picture(folder, L"moved.png"), window_at(120, 70), {{300, 80}})), "");
    EXPECT_EQ(joined(window_faults(base, load_picture(folder, L"body.png"), window_at(120, 70), {{400, 448}})), "");
    // Remembered for the next start.
    const std::string saved = folder.read_file(L"velko_config\\velko_manager.toml");
    EXPECT_NE(saved.find("[window_position]\nx = 120.0\ny = 70.0\n"), std::string::npos) << saved;
}

// Rows of the closed sections under the title bar that hold text, counted as
// bands of consecutive pixel rows.
int section_bands(const Picture& game, const Picture& got) {
    if (game.rgb.empty() || got.rgb.empty()) return -1;
    int bands = 0;
    bool in_band = false;
    for (int y = 47; y < 230; ++y) {
        bool text = false;
        for (int x = 28; x < 200 && !text; ++x) {
            const Rgb want = filled(game.at(x, y)), g = got.at(x, y);
            text = std::abs(g.r - want.r) + std::abs(g.g - want.g) + std::abs(g.b - want.b) > 60;
        }
        if (text && !in_band) ++bands;
        in_band = text;
    }
    return bands;
}

TEST(ManagerWindow, FiveSectionsWhileCollectingStatsElseThree) {
    Folder with, without, game;
    with.write_config(test::default_config_with("collect_stats = false", "collect_stats = true"));
    without.write_config(test::kDefaultConfig);
    game.write_config(closed_config());
    const std::vector<std::wstring> args = {L"--frames", L"30", L"--screenshot-at", L"25", L"s.png"};
    auto r = run_games({{&with, game_run(with, "", args)},
                        {&without, game_run(without, "", args)},
                        {&game, game_run(game, "", args)}});
    expect_fine(r[0]);
    expect_fine(r[1]);
    const Picture base = load_picture(game, L"s.png");
    EXPECT_EQ(section_bands(base, load_picture(with, L"s.png")), 5);
    EXPECT_EQ(section_bands(base, load_picture(without, L"s.png")), 3);
}

std::string saved_config(const Folder& f) { return f.read_file(L"velko_config\\velko_manager.toml"); }

TEST(Settings, TheShortcutEditorRebindsTheToggleAndTheFileKeepsIt) {
    Folder folder, game;
    folder.write_config(test::kDefaultConfig);
    game.write_config(closed_config());
    folder.add_plugin(test_plugin("lagsave.dll"));  // frames of 10 ms at least: time for the keys to arrive
    // Settings opened, the editor's button clicked, Shift+F5 pressed, Settings closed again;
    // then the old Ctrl+0 leaves the window alone and the new Shift+F5 hides it.
    const std::string script = click(15, kSettingsHeader.x, kSettingsHeader.y) +
                               click(25, kShortcutButton.x, kShortcutButton.y) + shift_f5(35) +
                               click(60, kSettingsHeader.x, kSettingsHeader.y) + ctrl_0(75) + shift_f5(105);
    const std::vector<std::wstring> args = {
        L"--frames", L"135",     L"--screenshot-at", L"70",  L"recorded.png", L"--screenshot-at",
        L"100",      L"old.png", L"--screenshot-at", L"130", L"new.png"};
    auto r = run_games({{&folder, game_run(folder, script, args)}, {&game, game_run(game, "", args)}});
    expect_fine(r[0]);
    const Picture base = load_picture(game, L"recorded.png");
    const std::vector<Point> pointer = {kSettingsHeader};
    // Recording the key toggled nothing.
    EXPECT_EQ(joined(window_faults(base, load_picture(folder, L"recorded.png"), window_at(20, 20), pointer)), "");
    EXPECT_EQ(joined(window_faults(base, load_picture(folder, L"old.png"), window_at(20, 20), pointer)), "");
    EXPECT_EQ(joined(window_faults(base, load_picture(folder, L"new.png"), std::nullopt, pointer)), "");
    const std::string saved = saved_config(folder);
    EXPECT_NE(saved.find("[toggle_manager_shortcut]\nlogical_key = \"F5\"\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("alt = false\nctrl = false\nshift = true\n"), std::string::npos) << saved;
}

TEST(PluginList, ItsBoxUnloadsAndLoadsAndTheDisabledNamesReachTheFile) {
    Folder folder;
    folder.write_config(test::kDefaultConfig);
    folder.add_plugin(test_plugin("ok.dll"));
    const std::string script =
        click(15, kPluginsHeader.x, kPluginsHeader.y) + click(25, kFirstPluginBox.x, kFirstPluginBox.y);
    const std::vector<std::wstring> args = {L"--frames", L"40"};
    RunResult first = run_game(folder, game_run(folder, script, args));
    expect_fine(first);
    expect_in_order(first, {"ok loaded", "\tUnloaded ok"});
    EXPECT_NE(saved_config(folder).find("manually_disabled_plugins = [\"ok\"]\n"), std::string::npos)
        << saved_config(folder);

    // The next start leaves it out; a click loads it and takes the name off the list.
    RunResult second = run_game(folder, game_run(folder, script, args));
    expect_fine(second);
    expect_in_order(second, {"ok was manually disabled, skipping", "ok loaded"});
    EXPECT_NE(saved_config(folder).find("manually_disabled_plugins = []\n"), std::string::npos) << saved_config(folder);
}

TEST(PluginList, RefreshLoadsADllCopiedInWhileTheGameRuns) {
    Folder folder;
    folder.write_config(test::kDefaultConfig);
    folder.add_plugin(test_plugin("dropper.dll"));
    const std::string script =
        click(15, kPluginsHeader.x, kPluginsHeader.y) + click(50, kRefreshButton.x, kRefreshButton.y);
    RunOptions o = game_run(folder, script, {L"--frames", L"60"});
    o.env = {{"VELKO_TEST_DROP_FROM", test_plugin("ok.dll").string()},
             {"VELKO_TEST_DROP_TO", (folder.path() / L"velko_plugins" / L"ok.dll").string()}};
    RunResult r = run_game(folder, o);
    expect_fine(r);
    expect_in_order(r, {"dropper loaded", "[dropper] copied: yes", "ok loaded"});
    EXPECT_EQ(r.lines_containing("ok loaded").size(), 1u) << r.output;
}

// Where two pictures differ inside `area` (the first few places, and how many).
std::string differences(const Picture& a, const Picture& b, WindowBox area) {
    if (a.rgb.empty() || b.rgb.empty()) return "no pictures to compare";
    std::string out;
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (!close_to(a.at(x, y), b.at(x, y)) && ++n <= 5)
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + text(a.at(x, y)) + " then " +
                       text(b.at(x, y)) + "\n";
    return n ? out + std::to_string(n) + " pixels differ" : "";
}

int brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

// How far a check box's tick stands out: its brightest pixel over the box's
// own fill (the commonest brightness in it).
int tick_contrast(const Picture& pic, const std::vector<Point>& tick, WindowBox box) {
    if (pic.rgb.empty() || tick.empty()) return -1;
    std::vector<int> count(256);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) ++count[brightness(pic.at(x, y))];
    const int fill = int(std::max_element(count.begin(), count.end()) - count.begin());
    int brightest = 0;
    for (Point p : tick) brightest = std::max(brightest, brightness(pic.at(p.x, p.y)));
    return brightest - fill;
}

// Pixels of `area` that clearly differ between two pictures of one run.
int changed_pixels(const Picture& a, const Picture& b, WindowBox area) {
    if (a.rgb.empty() || b.rgb.empty()) return -1;
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return n;
}

TEST(PluginList, ARowWhoseModuleWindowsRefusedToReleaseIsGreyed) {
    // The probe build without content is the shipped manager; told so, it
    // has Windows refuse to release unloaded modules.
    Folder refused, normal;
    for (Folder* f : {&refused, &normal}) {
        f->replace_manager(probe_dll());
        f->write_config(test::kDefaultConfig);
        f->add_plugin(test_plugin("ok.dll"));
    }
    // Unloaded at frame 25, loaded again at 45, clicked once more at 60;
    // the pointer waits away from the row.
    const std::string away = " move 300 400\n";
    const std::string script = click(15, kPluginsHeader.x, kPluginsHeader.y) +
                               click(25, kFirstPluginBox.x, kFirstPluginBox.y) + "27" + away +
                               click(45, kFirstPluginBox.x, kFirstPluginBox.y) + "47" + away +
                               click(60, kFirstPluginBox.x, kFirstPluginBox.y) + "62" + away;
    const std::vector<std::wstring> args = {
        L"--frames", L"75",           L"--screenshot-at", L"20", L"ticked.png", L"--screenshot-at",
        L"40",       L"unticked.png", L"--screenshot-at", L"55", L"greyed.png", L"--screenshot-at",
        L"70",       L"still.png"};
    RunOptions failing = game_run(refused, script, args);
    failing.env = {{"VELKO_PROBE_UNLOAD", "fail"}};
    auto r = run_games({{&refused, failing}, {&normal, game_run(normal, script, args)}});
    expect_fine(r[0]);
    expect_fine(r[1]);
    EXPECT_EQ(r[1].lines_containing("ok loaded").size(), 2u) << r[1].output;
    EXPECT_TRUE(r[1].has_line("\tUnloaded ok")) << r[1].output;
    // The module stayed; the load at frame 45 was refused and the click at 60 did nothing.
    EXPECT_EQ(r[0].lines_containing("Error unloading ok: ").size(), 1u) << r[0].output;
    EXPECT_FALSE(r[0].has_line("\tUnloaded ok")) << r[0].output;
    EXPECT_EQ(r[0].lines_containing("ok loaded").size(), 1u) << r[0].output;
    EXPECT_EQ(
        r[0].lines_containing("ok failed to unload, so it can't be loaded again. Please restart the game.").size(), 1u)
        << r[0].output;

    // The first row's box, and the line under the row.
    const WindowBox box{45, 134, 60, 149}, status_line{62, 157, 330, 172};
    const Picture ticked = load_picture(normal, L"ticked.png"), unticked = load_picture(normal, L"unticked.png");
    const Picture before = load_picture(refused, L"unticked.png"), greyed = load_picture(refused, L"greyed.png");
    std::vector<Point> tick;
    if (!ticked.rgb.empty() && !unticked.rgb.empty())
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (brightness(ticked.at(x, y)) - brightness(unticked.at(x, y)) > 40) tick.push_back({x, y});
    ASSERT_GE(tick.size(), 10u);
    const int enabled = tick_contrast(ticked, tick, box), grey = tick_contrast(greyed, tick, box);
    EXPECT_LT(tick_contrast(unticked, tick, box), 10);
    EXPECT_GT(grey, 20) << "the greyed box is ticked";
    EXPECT_LT(grey * 3, enabled * 2) << "and fainter than an enabled one: " << grey << " against " << enabled;
    // The status under the row, which the unloaded row did not have.
    EXPECT_EQ(changed_pixels(unticked, before, status_line), 0);
    EXPECT_GT(changed_pixels(before, greyed, status_line), 300);
    EXPECT_EQ(differences(greyed, load_picture(refused, L"still.png"), {21, 100, 433, 200}), "");
}

// lagsave's on_save lasts until it is unloaded; every frame of it takes at
// least 10 ms, so by frame 200 more than the 1 s interval has passed.
std::string lagging_config(int interval) {
    std::string c = test::default_config_with("autosave_interval_seconds = 60",
                                              "autosave_interval_seconds = " + std::to_string(interval));
    const std::string list = "manually_disabled_plugins = []";
    return c.replace(c.find(list), list.size(), "manually_disabled_plugins = [\"gone\"]");
}

TEST(Autosave, WritesTheFileAndSavesPlugInsOnAWorkerAndAnUnloadWaitsForTheSave) {
    Folder on, off;
    on.write_config(lagging_config(1));
    off.write_config(lagging_config(0));
    for (Folder* f : {&on, &off}) f->add_plugin(test_plugin("lagsave.dll"));
    // The plug-in's box is clicked at frame 250, during its save.
    const std::string script =
        click(15, kPluginsHeader.x, kPluginsHeader.y) + click(250, kFirstPluginBox.x, kFirstPluginBox.y);
    auto r = run_games(
        {{&on, game_run(on, script, {L"--frames", L"300"}, "DEBUG")},
         {&off, game_run(off, click(15, kPluginsHeader.x, kPluginsHeader.y), {L"--frames", L"220"}, "DEBUG")}});
    expect_fine(r[0]);
    expect_fine(r[1]);
    // The stale name is pruned in memory; the autosave put that on disk while the game ran.
    EXPECT_TRUE(r[0].has_line("[lagsave] config at frame 200 names gone: no")) << r[0].output;
    EXPECT_TRUE(r[0].has_line("Autosaving")) << r[0].output;
    expect_in_order(
        r[0], {"[lagsave] save begins on another thread", "Waiting for save lock to become available before unloading.",
               "[lagsave] save ends", "Save lock available", "\tUnloaded lagsave"});
    // With the interval at 0 nothing is saved while the game runs.
    EXPECT_TRUE(r[1].has_line("[lagsave] config at frame 200 names gone: yes")) << r[1].output;
    EXPECT_FALSE(r[1].has_line("Autosaving")) << r[1].output;
    EXPECT_FALSE(r[1].has_line("[lagsave] save begins")) << r[1].output;
}

void write_png(const Folder& f, const std::wstring& relative, int w, int h, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 4; ++c) px[i + c] = std::uint8_t(rgba >> (24 - 8 * c));
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(px.data(), w * 4, w, h, 4, &len);
    ASSERT_NE(png, nullptr);
    f.write_file(relative, std::string_view(reinterpret_cast<const char*>(png), std::size_t(len)));
    STBIW_FREE(png);
}

TEST(FontsAndTextures, FolderFilesReachPlugInsByNameAndBadOnesAreRefused) {
    Folder folder;
    folder.write_config(closed_config());
    folder.add_plugin(test_plugin("uiplug.dll"));
    std::filesystem::create_directories(folder.path() / L"velko_fonts");
    CopyFileW(host_to_windows("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").c_str(),
              (folder.path() / L"velko_fonts" / L"A.TTF").c_str(), FALSE);
    folder.write_file(L"velko_fonts\\broken.ttf", "not a font");
    folder.write_file(L"velko_fonts\\notes.txt", "not read");
    write_png(folder, L"velko_textures\\a.png", 4, 4, 0xFF0000FF);
    write_png(folder, L"velko_textures\\c.png", 2, 2, 0x00FF00FF);
    folder.write_file(L"velko_textures\\b.txt", "not an image");
    CreateDirectoryW((folder.path() / L"velko_textures" / L"sub").c_str(), nullptr);
    RunResult r = run_game(folder, game_run(folder, "", {L"--frames", L"60"}, "DEBUG"));
    expect_fine(r);
    EXPECT_TRUE(r.has_line("Loaded font A")) << r.output;
    EXPECT_TRUE(r.has_line("Invalid font broken")) << r.output;
    EXPECT_TRUE(r.has_line("Loaded 2 fonts")) << r.output;
    EXPECT_TRUE(r.has_line("[uiplug] font A family A")) << r.output;
    EXPECT_EQ(r.lines_containing("Image load error for uri file://").size(), 1u) << r.output;
    EXPECT_NE(r.lines_containing("Image load error for uri file://").at(0).find("b.txt: "), std::string::npos);
    EXPECT_EQ(r.lines_containing("Allocating 2 shared textures").size(), 1u) << r.output;
    for (const char* line : {"[uiplug] texture a.png index 0", "[uiplug] texture c.png index 1",
                             "[uiplug] texture b.txt missing", "[uiplug] texture A.PNG missing"})
        EXPECT_TRUE(r.has_line(line)) << line << "\n" << r.output;
}

// The shared texture "a.png" that uiplug draws at the screen's top-left, red.
bool red_square_at_top_left(const Picture& pic) { return !pic.rgb.empty() && close_to(pic.at(5, 5), Rgb{255, 0, 0}); }

// White inside the arrow just below the tip of the cursor at (x, y).
bool cursor_at(const Picture& pic, int x, int y) {
    if (pic.rgb.empty()) return false;
    const Rgb c = pic.at(x + 5, y + 10);
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Pixels of `area` in `got` far from the window's fill over `game`: text and lines.
int drawn_pixels(const Picture& game, const Picture& got, WindowBox area) {
    if (game.rgb.empty() || got.rgb.empty()) return -1;
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb want = filled(game.at(x, y)), g = got.at(x, y);
            n += std::abs(g.r - want.r) + std::abs(g.g - want.g) + std::abs(g.b - want.b) > 60;
        }
    return n;
}

TEST(DeviceReset, TheFirstFrameAfterItShowsNothingAndTheNextAllAgain) {
    Folder folder, game;
    folder.write_config(test::kDefaultConfig);
    game.write_config(closed_config());
    folder.add_plugin(test_plugin("uiplug.dll"));
    write_png(folder, L"velko_textures\\a.png", 4, 4, 0xFF0000FF);
    std::filesystem::create_directories(folder.path() / L"velko_fonts");
    CopyFileW(host_to_windows("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").c_str(),
              (folder.path() / L"velko_fonts" / L"A.TTF").c_str(), FALSE);
    // The reset follows frame 39; frames 40 to 49 draw nothing of the overlay.
    const std::vector<std::wstring> args = {L"--frames",
                                            L"60",
                                            L"--reset-every",
                                            L"40",
                                            L"--screenshot-at",
                                            L"35",
                                            L"before.png",
                                            L"--screenshot-at",
                                            L"50",
                                            L"first.png",
                                            L"--screenshot-at",
                                            L"51",
                                            L"next.png"};
    const std::string script = "12 move 300 300\n";
    auto r = run_games({{&folder, game_run(folder, script, args, "DEBUG")}, {&game, game_run(game, script, args)}});
    expect_fine(r[0]);
    EXPECT_EQ(r[0].game_value("resets"), "1 failed=0") << r[0].output;
    const Picture before = load_picture(folder, L"before.png"), first = load_picture(folder, L"first.png"),
                  next = load_picture(folder, L"next.png");
    const Picture base_before = load_picture(game, L"before.png"), base_after = load_picture(game, L"next.png");
    EXPECT_EQ(joined(window_faults(base_before, before, window_at(20, 20), {{300, 300}})), "");
    EXPECT_TRUE(cursor_at(before, 300, 300));
    EXPECT_TRUE(red_square_at_top_left(before));

    EXPECT_EQ(joined(window_faults(load_picture(game, L"first.png"), first, std::nullopt, {{300, 300}})), "");
    EXPECT_FALSE(cursor_at(first, 300, 300));
    EXPECT_FALSE(red_square_at_top_left(first));

    EXPECT_EQ(joined(window_faults(base_after, next, window_at(20, 20), {{300, 300}})), "");
    EXPECT_TRUE(cursor_at(next, 300, 300));
    EXPECT_TRUE(red_square_at_top_left(next));
    // The title bar's text, drawn from the fonts, is the same pixels as before the reset.
    const WindowBox title_bar{21, 21, 433, 45};
    EXPECT_GT(drawn_pixels(base_before, before, title_bar), 100);
    EXPECT_EQ(differences(before, next, title_bar), "");
    // The fonts went onto the new context again.
    EXPECT_EQ(r[0].lines_containing("Loaded font A").size(), 2u) << r[0].output;
}

}  // namespace
}  // namespace velko::e2e
