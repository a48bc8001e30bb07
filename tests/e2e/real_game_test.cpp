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

}  // namespace
