// A C plug-in that adds every widget, in the stand-in game with the real
// manager: typed into through the window's messages, its string is edited in
// place through its own table; its shortcut picker takes Ctrl+Shift+F5.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "harness.hpp"
#include "tests/support/default_config.hpp"

using namespace velko::e2e;

namespace {

struct Places {
    int field_x = 0, field_y = 0, picker_x = 0, picker_y = 0, record_x = 0, record_y = 0;
};

// "[widgets] at field X Y picker X Y record X Y", printed in the plug-in's second frame.
std::optional<Places> places(const RunResult& r) {
    const auto lines = r.lines_containing("[widgets] at field ");
    if (lines.empty()) return std::nullopt;
    std::istringstream in(lines[0].substr(lines[0].find("field ") + 6));
    Places p;
    std::string word;
    in >> p.field_x >> p.field_y >> word >> p.picker_x >> p.picker_y >> word >> p.record_x >> p.record_y;
    if (!in) return std::nullopt;
    return p;
}

void prepare(Folder& f) {
    f.add_plugin(test_plugin("widgets.dll"));
    // The manager window stays closed, so the plug-in's widgets take the clicks.
    CreateDirectoryW((f.path() / L"velko_config").c_str(), nullptr);
    f.write_file(L"velko_config\\velko_manager.toml",
                 velko::test::default_config_with("open_on_startup = true", "open_on_startup = false"));
}

std::string click(int frame, int x, int y) {
    std::ostringstream s;
    s << frame << " move " << x << " " << y << "\n"
      << frame << " down left " << x << " " << y << "\n"
      << frame + 1 << " up left " << x << " " << y << "\n";
    return s.str();
}

}  // namespace

TEST(PluginWidgets, TypingAndAShortcutReachThePluginsMemory) {
    // A first run says where the plug-in's widgets are.
    Folder look;
    prepare(look);
    RunOptions o;
    o.args = {L"--frames", L"20", L"--wait-for-hooks"};
    o.log_level = "INFO";
    RunResult first = run_game(look, o);
    ASSERT_FALSE(first.timed_out) << first.output;
    const auto at = places(first);
    ASSERT_TRUE(at.has_value()) << first.output;

    Folder folder;
    prepare(folder);
    std::ostringstream script;
    script << click(20, at->field_x, at->field_y)                          //
           << "23 key down 0x23\n23 key up 0x23\n"                         // End
           << "24 char 0x63\n24 char 0xE9\n25 char 0x65E5\n"               // c, é, 日
           << click(28, at->picker_x, at->picker_y)                        // starts waiting
           << "32 send down 0x11\n32 send down 0x10\n33 send down 0x74\n"  // Ctrl, Shift, F5
           << "34 send up 0x74\n34 send up 0x10\n34 send up 0x11\n"
           << click(38, at->record_x, at->record_y)  //
           << "42 char 0x61\n42 char 0x62\n42 char 0x63\n43 char 0x64\n43 char 0x65\n43 char 0x66\n43 char 0x67\n";
    folder.write_file(L"input.txt", script.str());
    o.args = {L"--frames", L"50", L"--wait-for-hooks", L"--input", L"input.txt"};
    RunResult r = run_game(folder, o);
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    // Each step of the typing, in the plug-in's own buffer, grown through its own table.
    const auto typed = r.lines_containing("[widgets] field text ");
    ASSERT_FALSE(typed.empty()) << r.output;
    EXPECT_NE(typed.back().find("field text abc\xC3\xA9\xE6\x97\xA5 grows "), std::string::npos) << typed.back();
    for (const std::string& line : typed) EXPECT_NE(line.find(" own 1"), std::string::npos) << line;
    EXPECT_TRUE(r.has_line("[widgets] shortcut 76 alt 0 ctrl 1 shift 1")) << r.output;
    EXPECT_EQ(r.lines_containing("[widgets] shortcut ").size(), 1u) << r.output;
    // A limit of five characters.
    const auto limited = r.lines_containing("[widgets] record text ");
    ASSERT_FALSE(limited.empty()) << r.output;
    EXPECT_NE(limited.back().find("record text abcde"), std::string::npos) << limited.back();
    EXPECT_EQ(limited.back().find("abcdef"), std::string::npos) << limited.back();
    // Every slot the plug-in calls is built.
    EXPECT_EQ(r.lines_containing("is not available in this version of the manager").size(), 0u) << r.output;
}
