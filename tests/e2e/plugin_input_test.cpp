// A C plug-in reads the frame's input through the input view in the
// stand-in game: what the scripted window messages became (pointer, button,
// wheel, text, keys with their modifiers), a ctrl+S it takes and that a later
// reader of the same frame no longer sees, and the style views it gets.
#include <gtest/gtest.h>

#include "harness.hpp"

using namespace velko::e2e;

TEST(PluginInputView, SeesTheScriptedInputAndATakenShortcutIsGoneForLaterReaders) {
    Folder folder;
    folder.add_plugin(test_plugin("views.dll"));
    // The overlay draws from frame 10 on.
    folder.write_file(L"input.txt",
                      "12 move 100 200\n13 down left 100 200\n14 up left 100 200\n15 wheel 120 100 200\n"
                      "16 char 0x61\n17 send down 0x11\n19 key down 0x53\n21 key up 0x53\n22 send up 0x11\n");
    RunOptions o;
    o.args = {L"--frames", L"26", L"--wait-for-hooks", L"--input", L"input.txt"};
    RunResult r = run_game(folder, o);
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;

    for (const char* seen : {
             "event=moved at=100,200",
             "event=button button=0 pressed=1 at=100,200",
             "event=button button=0 pressed=0 at=100,200",
             "clicked at=100,200",
             "event=wheel unit=1 dy=10",
             "event=3 text=a",
             "event=key key=64 pressed=1 ctrl=1 shift=0",
             "modifiers=000100",
             "held=64",
             "event=key key=64 pressed=0 ctrl=1",
         })
        EXPECT_FALSE(r.lines_containing(seen).empty()) << seen << "\n" << r.output;

    // Taken once; gone for the second call and for the later reader, still held.
    const auto took = r.lines_containing("took ctrl+S=");
    ASSERT_EQ(took.size(), 1u) << r.output;
    EXPECT_NE(took[0].find("took ctrl+S=1 again=0"), std::string::npos) << took[0];
    const auto later = r.lines_containing("later reader sees");
    ASSERT_EQ(later.size(), 1u) << r.output;
    EXPECT_NE(later[0].find("sees S=0 held=1"), std::string::npos) << later[0];

    // The read-only view ignored the plug-in's write; its own region's copy took it.
    EXPECT_TRUE(r.has_line("PLUGIN views item spacing through the read-only view=8,3")) << r.output;
    EXPECT_TRUE(r.has_line("PLUGIN views item spacing after spacing_mut=9,4")) << r.output;
}
