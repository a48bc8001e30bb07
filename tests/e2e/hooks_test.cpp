// The Direct3D 9 detours and the five game hooks inside the stand-in game:
// the start-up's hook lines and addresses, the game running unchanged
// through them, and a game place that cannot be hooked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "harness.hpp"
#include "offsets.hpp"

using namespace velko::e2e;

namespace {

RunOptions game(std::vector<std::wstring> args, bool manager = true) {
    RunOptions o;
    o.args = std::move(args);
    o.log_level = "DEBUG";
    o.load_manager = manager;
    return o;
}

std::uint32_t parse_hex(const std::string& text) {
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(v));
    return buf;
}

std::uint32_t module_base(const RunResult& r, const std::string& file) {
    for (const auto& line : r.lines_containing("GAME module " + file + " base="))
        return parse_hex(line.substr(line.find('=') + 1));
    ADD_FAILURE() << "no base reported for " << file << "\n" << r.output;
    return 0;
}

// "present=0x.. reset=0x.." from the game's own device.
std::string device_method(const RunResult& r, const std::string& name) {
    std::string all = r.game_value("device_methods").value_or("");
    std::size_t at = all.find(name + "=");
    if (at == std::string::npos) return "?";
    std::size_t end = all.find(' ', at);
    return all.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

void expect_game_ok(const RunResult& r) {
    EXPECT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
}

const char* kAllPlaces = "lobby_update,quest_update,quest_ending_update,quest_complete_update,rendering_stuff";

}  // namespace

TEST(GameHooks, StartupLogsEveryHookInOrderAtTheEditionsAddresses) {
    struct Case {
        const wchar_t* edition;
        const standin::ModuleOffsets* offsets;
    };
    const Case cases[] = {{L"low", &standin::kLowGrade}, {L"high", &standin::kHighGrade}};
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::pair<const Folder*, RunOptions>> runs;
    for (const Case& c : cases) {
        folders.push_back(std::make_unique<Folder>());
        runs.push_back({folders.back().get(), game({L"--edition", c.edition, L"--frames", L"5", L"--wait-for-hooks"})});
    }
    auto results = run_games(runs);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const RunResult& r = results[i];
        const std::string file(c.offsets->file, c.offsets->file + wcslen(c.offsets->file));
        SCOPED_TRACE(file);
        expect_game_ok(r);
        ASSERT_EQ(r.game_value("hooks_seen"), "yes") << r.output;
        const std::uint32_t base = module_base(r, file);

        const std::string hooks = "DEBUG velko_manager::hooks: ";
        const std::vector<std::string> in_order = {
            "DEBUG velko_manager::d3d9_hook: Found Reset at " + device_method(r, "reset"),
            "DEBUG velko_manager::d3d9_hook: Found Present at " + device_method(r, "present"),
            "DEBUG velko_manager::d3d9_hook: Present hooked",
            "DEBUG velko_manager::d3d9_hook: Reset hooked",
            "INFO velko_manager: D3D9 hooks done",
            "INFO velko_manager: Hooking game functions",
            hooks + "Hooked lobby update at " + hex(base + c.offsets->lobby_update),
            hooks + "Hooked quest update at " + hex(base + c.offsets->quest_update),
            hooks + "Hooked quest ending update at " + hex(base + c.offsets->quest_ending_update),
            hooks + "Hooked quest complete update update at " + hex(base + c.offsets->quest_complete_update),
            hooks + "Hooked rendering stuff at " + hex(base + c.offsets->rendering_stuff),
            "INFO velko_manager: Game function hooks done",
        };
        int previous = -1;
        auto lines = r.lines();
        for (const std::string& want : in_order) {
            int at = -1;
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (lines[k].size() >= want.size() &&
                    lines[k].compare(lines[k].size() - want.size(), want.size(), want) == 0) {
                    at = static_cast<int>(k);
                    break;
                }
            EXPECT_GT(at, previous) << "missing or out of order: " << want << "\n" << r.output;
            EXPECT_EQ(r.lines_containing(want).size(), 1u) << want;
            previous = std::max(previous, at);
        }
        EXPECT_EQ(r.lines_containing("velko_manager::hooks: Hooked ").size(), 5u) << r.output;

        // The game waited for every hook, so its first Present is the first
        // one through the detour: that one builds the overlay.
        EXPECT_EQ(r.lines_containing("All init done").size(), 1u) << r.output;
        EXPECT_GT(r.line_index("All init done"), r.line_index("Present hooked")) << r.output;
        EXPECT_LT(r.line_index("All init done"), r.line_index("GAME wndproc_changed frame=0")) << r.output;
        EXPECT_EQ(r.lines_containing("GAME wndproc_changed").size(), 1u) << r.output;
        EXPECT_EQ(r.game_value("patched_device_methods"), "present,reset") << r.output;
        EXPECT_EQ(r.game_value("patched_game_places"), kAllPlaces) << r.output;
        EXPECT_TRUE(r.message_boxes().empty()) << r.output;
    }
}

TEST(GameHooks, GameWorksUnchangedThroughTheDetours) {
    // Input in frames the overlay draws (10..24 and 35..49; the first ten
    // and ten after each Reset are skipped): off the manager window, then on
    // it (open at 20,20, 400 x 500), text in between.
    const char* script =
        "12 move 600 400\n13 down left 600 400\n14 up left 600 400\n15 wheel 120 600 400\n"
        "16 key down 65\n17 key up 65\n18 char 0x3042\n19 char 0xE9\n20 char 0x1F600\n"
        "21 move 100 100\n22 down right 100 100\n23 up right 100 100\n"
        "36 move 30 30\n37 down left 30 30\n38 move 80 60\n39 up left 80 60\n40 wheel -240 60 60\n"
        "41 char 0x3042\n";
    // Input queued (posted) and input handed straight to the window
    // procedure (sent); each with the manager and without it.
    const std::vector<std::wstring> common = {L"--frames",        L"60",      L"--reset-every", L"25",
                                              L"--invalid-reset", L"--input", L"input.txt"};
    const bool send_modes[] = {false, true};
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::pair<const Folder*, RunOptions>> runs;
    for (bool send : send_modes)
        for (bool manager : {true, false}) {
            std::vector<std::wstring> args = common;
            if (send) args.push_back(L"--send-messages");
            if (manager) args.push_back(L"--wait-for-hooks");
            folders.push_back(std::make_unique<Folder>());
            folders.back()->write_file(L"input.txt", script);
            runs.push_back({folders.back().get(), game(args, manager)});
        }
    auto r = run_games(runs);
    for (std::size_t i = 0; i < std::size(send_modes); ++i) {
        SCOPED_TRACE(send_modes[i] ? "sent" : "posted");
        const RunResult& m = r[2 * i];
        const RunResult& plain = r[2 * i + 1];
        expect_game_ok(m);
        expect_game_ok(plain);
        ASSERT_EQ(m.game_value("hooks_seen"), "yes") << m.output;
        // The overlay's window procedure was in place before the first input.
        ASSERT_TRUE(m.has_line("GAME wndproc_changed frame=0")) << m.output;

        for (const char* key : {"frames_presented", "present_failures", "present_stack", "resets", "posted_messages",
                                "window_unicode", "checksum", "event_mismatches"})
            EXPECT_EQ(m.game_value(key), plain.game_value(key)) << key << "\n" << m.output;
        EXPECT_EQ(m.game_value("frames_presented"), "60");
        EXPECT_EQ(m.game_value("resets"), "2 failed=0");
        EXPECT_EQ(m.game_value("window_unicode"), "yes");

        // A failing Reset fails the same way through the detour.
        auto bad = m.lines_containing("GAME invalid_reset hr=");
        ASSERT_EQ(bad.size(), 2u) << m.output;
        EXPECT_EQ(bad, plain.lines_containing("GAME invalid_reset hr="));
        EXPECT_NE(bad[0], "GAME invalid_reset hr=0x0");
        EXPECT_EQ(m.lines_containing("hk_reset called").size(), 4u) << m.output;

        // Every message arrived, unchanged, text included.
        EXPECT_EQ(m.game_value("posted_messages"), "sent=19 received=19") << m.output;
        auto chars = m.lines_containing("GAME wm_char ");
        EXPECT_EQ(chars, plain.lines_containing("GAME wm_char ")) << m.output;
        EXPECT_EQ(std::count(chars.begin(), chars.end(), "GAME wm_char 12354"), 2) << m.output;
    }
}

TEST(GameHooks, ResetBeforeTheFirstPresentOnlyLogs) {
    Folder folder;
    RunResult r = run_game(folder, game({L"--frames", L"5", L"--wait-for-hooks", L"--reset-before-present"}));
    expect_game_ok(r);
    ASSERT_EQ(r.game_value("hooks_seen"), "yes") << r.output;
    EXPECT_EQ(r.game_value("resets"), "1 failed=0") << r.output;
    auto resets = r.lines_containing("hk_reset called");
    ASSERT_EQ(resets.size(), 1u) << r.output;
    EXPECT_NE(resets[0].find("DEBUG velko_manager::d3d9_hook: hk_reset called"), std::string::npos) << resets[0];
    // Nothing of the overlay existed yet: the next line of the frame thread
    // is its start (the start-up thread may still be logging its last lines).
    int at = r.line_index("hk_reset called");
    auto lines = r.lines();
    auto startup_or_game = [](const std::string& l) {
        // The install lines of the detours come from the start-up thread
        // too, and may be written just after the game saw the patched code.
        for (const char* install : {"Found Reset at ", "Found Present at ", "Present hooked", "Reset hooked"})
            if (l.find(std::string(" velko_manager::d3d9_hook: ") + install) != std::string::npos) return true;
        return l.rfind("GAME ", 0) == 0 || l.find(" velko_manager: ") != std::string::npos ||
               l.find(" velko_manager::hooks: ") != std::string::npos;
    };
    int next = at + 1;
    while (next < static_cast<int>(lines.size()) && startup_or_game(lines[next])) ++next;
    ASSERT_LT(next, static_cast<int>(lines.size()));
    EXPECT_NE(lines[next].find("Initializing overlay renderer"), std::string::npos) << r.output;
    EXPECT_TRUE(r.has_line("GAME wndproc_changed frame=0")) << r.output;
}

TEST(GameHooks, UnhookablePlaceShowsTheBoxAndRemovesTheEarlierHooks) {
    Folder folder;
    folder.add_plugin(test_plugin("ev1_lobby.dll"));
    folder.add_plugin(test_plugin("ev3_quest.dll"));
    RunResult r = run_game(folder, game({L"--frames", L"40", L"--reset-every", L"15", L"--wait-for-hooks",
                                         L"--unhookable-quest-complete"}));
    expect_game_ok(r);
    ASSERT_EQ(r.game_value("hooks_seen"), "yes") << r.output;

    // The relocator's refusal, word for word, in the box and the error line.
    const std::uint32_t place = module_base(r, "mhfo.dll") + standin::kLowGrade.quest_complete_update;
    const std::string text = "Cannot hook " + hex(place) + ": function too short, its code ends after 2 bytes";
    auto boxes = r.message_boxes();
    ASSERT_EQ(boxes.size(), 1u) << r.output;
    EXPECT_EQ(boxes[0].caption, "Velko Manager error");
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(r.lines_containing("ERROR velko_manager: " + text).size(), 1u) << r.output;

    EXPECT_EQ(r.lines_containing("velko_manager::hooks: Hooked ").size(), 3u) << r.output;
    EXPECT_FALSE(r.has_line("Hooked quest complete update update at")) << r.output;
    EXPECT_FALSE(r.has_line("Game function hooks done")) << r.output;
    // The three hooks made were taken out again; the game's events still ran.
    EXPECT_EQ(r.game_value("patched_game_places"), "none") << r.output;
    EXPECT_EQ(r.game_value("counters mhfo.dll"),
              "lobby_update=14 quest_update=10 quest_ending_update=8 quest_complete_update=7")
        << r.output;
    EXPECT_EQ(r.game_value("event_mismatches"), "0") << r.output;

    // The Direct3D 9 detours stayed: the overlay came up with the plug-ins,
    // which were never called for an event.
    EXPECT_EQ(r.game_value("patched_device_methods"), "present,reset") << r.output;
    EXPECT_EQ(r.game_value("resets"), "2 failed=0") << r.output;
    EXPECT_EQ(r.lines_containing("hk_reset called").size(), 2u) << r.output;
    EXPECT_EQ(r.game_value("manager_still_loaded"), "yes") << r.output;
    EXPECT_EQ(r.lines_containing("All init done").size(), 1u) << r.output;
    EXPECT_EQ(r.lines_containing("GAME wndproc_changed").size(), 1u) << r.output;
    EXPECT_TRUE(r.has_line("PLUGIN ev1_lobby init")) << r.output;
    EXPECT_TRUE(r.has_line("PLUGIN ev3_quest init")) << r.output;
    for (const std::string& line : r.lines_containing("PLUGIN "))
        EXPECT_EQ(line.substr(line.size() - 5), " init") << "an event reached a plug-in: " << line;
}
