// What a real game or driver does that the plain stand-in run does not: its
// device re-created or a second one, a lost device, the window on a thread of
// its own, an ANSI window, state blocks that keep the transforms, a Reset
// that cannot be detoured. The stand-in plays each through a flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.hpp"
#include "probe_runs.hpp"

using namespace velko::e2e;

namespace {

// Lines of the probe's passes and of the game's own steps, in order.
std::vector<std::string> passes_and(const RunResult& r, const std::vector<std::string>& game_keys) {
    std::vector<std::string> out;
    for (const std::string& l : r.lines()) {
        bool keep = l.rfind("PROBE pass", 0) == 0;
        for (const std::string& k : game_keys) keep = keep || l.rfind("GAME " + k, 0) == 0;
        if (keep) out.push_back(l);
    }
    return out;
}

// A game that lets go of its device and makes a new one instead of resetting
// it: each old device is destroyed, the overlay comes back on the new one.
TEST(RealGame, RecreatedDeviceIsLetGoAndTheOverlayMovesToTheNewOne) {
    auto folder = probe_folder();
    RunResult r = run_game(
        *folder, probe_run("shapes", {L"--frames", L"90", L"--recreate-device-every", L"30", L"--screenshot-at", L"55",
                                      L"second.png", L"--screenshot", L"last.png"}));
    expect_clean(r);
    EXPECT_EQ(r.lines_containing("GAME device_recreated").size(), 2u) << r.output;
    EXPECT_EQ(r.game_value("devices_let_go"), "2 still_alive=0") << r.output;
    EXPECT_TRUE(overlay_shown(load_picture(*folder, L"second.png"))) << "nothing drawn on the second device";
    EXPECT_TRUE(overlay_shown(load_picture(*folder, L"last.png"))) << "nothing drawn on the third device";
}

// A second device in the process, presenting and resetting on its own: the
// overlay never touches it, and keeps drawing on the game's (reset after
// frame 24, drawing again from frame 35).
TEST(RealGame, SecondDeviceIsPassedThroughUntouched) {
    auto folder = probe_folder();
    RunResult r = run_game(*folder, probe_run("shapes", {L"--frames", L"45", L"--second-device", L"--reset-every",
                                                         L"25", L"--screenshot", L"last.png"}));
    expect_clean(r);
    EXPECT_EQ(r.game_value("second_device_release"), "0") << r.output;
    EXPECT_EQ(r.lines_containing("GAME second_"), std::vector<std::string>{"GAME second_device_release 0"}) << r.output;
    EXPECT_TRUE(overlay_shown(load_picture(*folder, L"last.png")));
}

// While the driver reports the device lost the overlay draws nothing and
// takes no input; the input stays queued and arrives, in order, once it draws
// again after the game's Reset.
TEST(RealGame, LostDeviceKeepsInputQueuedAndDrawingResumesAfterTheReset) {
    auto folder = probe_folder();
    folder->write_file(L"input.txt", "22 char 0x61\n24 char 0xE9\n26 char 0x3042\n");
    RunResult r = run_game(
        *folder, probe_run("input", {L"--frames", L"60", L"--lost-device", L"20", L"10", L"--input", L"input.txt"}));
    expect_clean(r);
    EXPECT_EQ(r.game_value("lost_presents"), "10") << r.output;
    EXPECT_EQ(r.game_value("resets"), "1 failed=0") << r.output;
    // Frames 10..19 draw; 20..29 are lost; 30..39 are the ten after the Reset.
    std::vector<std::string> expected(10, "PROBE pass");
    expected.push_back("GAME device_lost frame=20");
    expected.push_back("GAME device_reset_after_loss frame=29");
    expected.push_back("PROBE pass text 61 text E9 text 3042");
    expected.insert(expected.end(), 19, "PROBE pass");
    EXPECT_EQ(passes_and(r, {"device_lost", "device_reset_after_loss"}), expected) << r.output;
}

// The window and its message loop on a thread of their own, mouse input
// arriving all the time and the game copying to the clipboard, while the
// overlay copies text in every frame: nothing waits on anything for good.
TEST(RealGame, WindowOnItsOwnThreadWithClipboardRoundTripsNeverDeadlocks) {
    auto folder = probe_folder();
    RunOptions o = probe_run("clipboard", {L"--frames", L"120", L"--window-thread", L"--screenshot", L"last.png"});
    o.timeout_ms = 40000;
    RunResult r = run_game(*folder, o);
    expect_clean(r);
    EXPECT_NE(r.game_value("clipboard_round_trips").value_or("0"), "0") << r.output;
    EXPECT_TRUE(overlay_shown(load_picture(*folder, L"last.png")));
}

// An ANSI game window stays ANSI: the game gets its characters in its code
// page exactly as without the manager, and the overlay gets them as text.
TEST(RealGame, AnsiWindowStaysAnsiAndTextArrivesOnBothSides) {
    auto with_manager = probe_folder();
    Folder alone;
    const char* script = "12 char 0x61\n13 char 0xE9\n14 char 0x20AC\n";
    with_manager->write_file(L"input.txt", script);
    alone.write_file(L"input.txt", script);
    const std::vector<std::wstring> args = {L"--frames", L"30", L"--ansi-window", L"--input", L"input.txt"};
    RunOptions plain;
    plain.args = args;
    plain.load_manager = false;
    auto r = run_games({{with_manager.get(), probe_run("input", args)}, {&alone, plain}});
    expect_clean(r[0]);
    expect_clean(r[1]);
    EXPECT_EQ(r[1].game_value("window_unicode"), "no") << r[1].output;
    EXPECT_EQ(r[0].game_value("window_unicode"), "no") << r[0].output;
    EXPECT_EQ(r[0].lines_containing("GAME wm_char "), r[1].lines_containing("GAME wm_char ")) << r[0].output;
    EXPECT_EQ(r[0].lines_containing("GAME wm_char ").size(), 3u) << r[0].output;
    EXPECT_EQ(r[0].game_value("posted_messages"), "sent=3 received=3") << r[0].output;
    std::vector<std::string> texts;
    for (const std::string& l : r[0].lines_containing("PROBE pass text")) texts.push_back(l);
    EXPECT_EQ(texts, (std::vector<std::string>{"PROBE pass text 61", "PROBE pass text E9", "PROBE pass text 20AC"}))
        << r[0].output;
}

// A driver whose D3DSBT_ALL state blocks leave the transforms as they are
// when applied: the game's world, view and projection still come back after
// the plug-ins' scene pass and after the overlay's frame.
TEST(RealGame, TransformsComeBackWhenStateBlocksKeepThem) {
    auto folder = probe_folder();
    folder->add_plugin(test_plugin("cube3d.dll"));
    RunResult r = run_game(*folder, probe_run("shapes", {L"--frames", L"40", L"--stateblocks-keep-transforms",
                                                         L"--screenshot", L"last.png"}));
    expect_clean(r);
    EXPECT_TRUE(r.has_line("PLUGIN cube3d")) << r.output;
    EXPECT_EQ(r.game_value("transform_mismatches"), "0") << r.output;
    EXPECT_TRUE(overlay_shown(load_picture(*folder, L"last.png")));
}

// Enabling the Reset detour fails after the Present detour went live (and a
// frame may already have built the overlay and replaced the window
// procedure): the error box, and the library stays loaded.
TEST(RealGame, FailedResetDetourKeepsTheLibraryLoaded) {
    Folder folder;
    RunOptions o;
    o.args = {L"--frames", L"200", L"--unhookable-reset", L"--linger", L"3000"};
    RunResult r = run_game(folder, o);
    EXPECT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    auto boxes = r.message_boxes();
    ASSERT_EQ(boxes.size(), 1u) << r.output;
    EXPECT_EQ(boxes[0].caption, "Velko Manager error");
    EXPECT_EQ(boxes[0].text.rfind("Failed to make the code at 0x", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(" writable: "), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(r.has_line("D3D9 hooks done")) << r.output;
    EXPECT_EQ(r.game_value("patched_device_methods"), "none") << r.output;
    EXPECT_EQ(r.game_value("manager_still_loaded"), "yes") << r.output;
}

}  // namespace
