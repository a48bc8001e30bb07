// The C test plug-in that adds every widget, loaded as the host loads
// plug-ins and drawn frame by frame with scripted input: every slot it calls
// keeps the calling form (it would crash otherwise), every box it gets is
// dropped, its string is edited in place through its own table.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "pass_script.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using gui::testing::move;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

std::wstring plugin_path() {
    std::string p = VELKO_TEST_PLUGIN_WIDGETS;
    if (!p.empty() && p[0] == '/') p = "Z:" + p;  // Wine's view of the build tree
    return std::wstring(p.begin(), p.end());
}

struct Plugin {
    HMODULE module = LoadLibraryW(plugin_path().c_str());
    VelkoPluginObject object{};
    template <class T>
    T& get(const char* name) {
        return *reinterpret_cast<T*>(GetProcAddress(module, name));
    }
    Plugin() {
        EXPECT_NE(module, nullptr);
        auto init = reinterpret_cast<VelkoInitFn>(reinterpret_cast<void*>(GetProcAddress(module, "init")));
        VelkoApiBundle api{};
        init(&object, &api);
    }
};

std::string bytes(const VelkoString& s) { return std::string(reinterpret_cast<const char*>(s.ptr), s.len); }

}  // namespace

TEST(PluginWidgets, EveryWidgetFromACPluginWithItsStringEditedThroughItsOwnTable) {
    Plugin p;
    ASSERT_EQ(p.object.overlay_ui.tag, VELKO_PRESENT);
    Script s;
    s.screen = gui::Rect({0, 0}, {1200, 2000});
    const std::size_t boxes = ui::live_response_boxes();
    auto scene = [&](gui::Ui& ui) { ui::call_plugin_ui(p.object.overlay_ui.fn, ui, nullptr); };
    for (int i = 0; i < 3; ++i) s.ui_pass({}, scene);
    EXPECT_EQ(p.get<long>("frames"), 3);
    EXPECT_GT(p.get<long>("responses"), 3 * 50);
    EXPECT_EQ(ui::live_response_boxes(), boxes);  // every box dropped

    // Type into the single-line field.
    const VelkoRect f = p.get<VelkoRect>("field_rect");
    const float fx = (f.min.x + f.max.x) / 2, fy = (f.min.y + f.max.y) / 2;
    s.ui_pass({move(fx, fy), press(fx, fy)}, scene);
    s.ui_pass({release(fx, fy)}, scene);
    s.ui_pass({gui::Event::key_event(gui::Key::End, true), gui::Event::text_input("c\u00e9\u65e5")}, scene);
    const VelkoString& text = p.get<VelkoString>("field_text");
    EXPECT_EQ(bytes(text), "abc\u00e9\u65e5");
    EXPECT_EQ(text.vtable, &p.get<const VelkoVecTable>("field_table"));
    EXPECT_GT(p.get<long>("field_grows"), 0);
    EXPECT_EQ(p.get<long>("field_destroys"), 0);

    // The text edit record's limit of five.
    const VelkoRect r = p.get<VelkoRect>("record_rect");
    const float rx = (r.min.x + r.max.x) / 2, ry = (r.min.y + r.max.y) / 2;
    s.ui_pass({move(rx, ry), press(rx, ry)}, scene);
    s.ui_pass({release(rx, ry)}, scene);
    s.ui_pass({gui::Event::text_input("abcdefgh")}, scene);
    EXPECT_EQ(bytes(p.get<VelkoString>("record_text")), "abcde");

    // The shortcut picker: clicked, then Ctrl+Shift+F5.
    const VelkoRect k = p.get<VelkoRect>("picker_rect");
    const float kx = (k.min.x + k.max.x) / 2, ky = (k.min.y + k.max.y) / 2;
    s.ui_pass({move(kx, ky), press(kx, ky)}, scene);
    s.ui_pass({release(kx, ky)}, scene);
    s.ui_pass({}, scene);
    s.ui_pass({gui::Event::key_event(gui::Key::F5, true, gui::Modifiers{false, true, true, false, true})}, scene);
    const VelkoShortcutRecord& picked = p.get<VelkoShortcutRecord>("picked");
    EXPECT_EQ(picked.key, 76u);
    EXPECT_EQ(picked.alt, 0);
    EXPECT_EQ(picked.ctrl, 1);
    EXPECT_EQ(picked.shift, 1);
    EXPECT_EQ(p.get<long>("picked_changes"), 1);
    s.ui_pass({}, scene);
    EXPECT_EQ(ui::live_response_boxes(), boxes);
}
