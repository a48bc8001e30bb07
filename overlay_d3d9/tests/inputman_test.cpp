#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <set>
#include <utility>

#include "overlay_d3d9/inputman.hpp"
#include "tests/support/test_device.hpp"

namespace velko::overlay {
namespace {

using gui::Event;
using gui::Key;

std::string mods(const gui::Modifiers& m) {
    std::string s;
    if (m.alt) s += "A";
    if (m.ctrl) s += "C";
    if (m.shift) s += "S";
    if (m.mac_cmd) s += "M";
    if (m.command) s += "K";
    return s.empty() ? "-" : s;
}

// One line per event, so a table row reads like the events it expects.
std::string describe(const Event& e) {
    char b[160];
    switch (e.kind) {
        case Event::Kind::Copy: return "copy";
        case Event::Kind::Cut: return "cut";
        case Event::Kind::Text: return "text " + e.text;
        case Event::Kind::Key:
            std::snprintf(b, sizeof b, "key %d %s%s %s", int(e.key), e.pressed ? "down" : "up",
                          e.repeat ? " repeat" : "", mods(e.modifiers).c_str());
            return b;
        case Event::Kind::PointerMoved: std::snprintf(b, sizeof b, "move %g,%g", e.pos.x, e.pos.y); return b;
        case Event::Kind::PointerButton:
            std::snprintf(b, sizeof b, "button %d %s %g,%g %s", int(e.button), e.pressed ? "down" : "up", e.pos.x,
                          e.pos.y, mods(e.modifiers).c_str());
            return b;
        case Event::Kind::Zoom: std::snprintf(b, sizeof b, "zoom %g", e.value); return b;
        case Event::Kind::MouseWheel:
            std::snprintf(b, sizeof b, "wheel %d %g,%g %s", int(e.unit), e.delta.x, e.delta.y,
                          mods(e.modifiers).c_str());
            return b;
        default: return "other";
    }
}

std::string key(Key k, const char* rest) { return "key " + std::to_string(int(k)) + " " + rest; }

struct Fake {
    std::set<int> held;
    bool clipboard_ok = true;
    InputPlatform platform() {
        return {[this](int vk) { return held.count(vk) > 0; },
                [this]() -> Result<std::string> {
                    if (!clipboard_ok) return Error("clipboard busy");
                    return std::string("pasted \xe3\x81\x82");
                }};
    }
};

struct Msg {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

struct Case {
    const char* name;
    std::set<int> held;
    bool clipboard_ok;
    std::vector<Msg> messages;
    std::vector<std::string> expected;
};

LPARAM xy(int x, int y) { return MAKELPARAM(WORD(short(x)), WORD(short(y))); }
WPARAM wheel(int delta, WORD keys = 0) { return MAKEWPARAM(keys, WORD(short(delta))); }

TEST(InputManager, MessagesBecomeEvents) {
    const Case cases[] = {
        {"plain key",
         {},
         true,
         {{WM_KEYDOWN, 'A', 0}, {WM_KEYUP, 'A', 0}},
         {key(Key::A, "down -"), key(Key::A, "up -")}},
        {"repeat bit", {}, true, {{WM_KEYDOWN, VK_RETURN, LPARAM(1) << 30}}, {key(Key::Enter, "down repeat -")}},
        {"either shift", {VK_SHIFT, VK_RSHIFT}, true, {{WM_KEYDOWN, VK_LEFT, 0}}, {key(Key::ArrowLeft, "down S")}},
        {"alt on syskeydown only",
         {},
         true,
         {{WM_SYSKEYDOWN, VK_F4, 0}, {WM_SYSKEYUP, VK_F4, 0}},
         {key(Key::F4, "down A"), key(Key::F4, "up -")}},
        {"table edges",
         {},
         true,
         {{WM_KEYDOWN, '0', 0},
          {WM_KEYDOWN, '9', 0},
          {WM_KEYDOWN, 'Z', 0},
          {WM_KEYDOWN, VK_F24, 0},
          {WM_KEYDOWN, VK_OEM_7, 0},
          {WM_KEYDOWN, VK_OEM_3, 0},
          {WM_KEYDOWN, VK_NUMPAD0, 0},
          {WM_KEYDOWN, VK_F24 + 1, 0}},
         {key(Key::Num0, "down -"), key(Key::Num9, "down -"), key(Key::Z, "down -"), key(Key::F24, "down -"),
          key(Key::Quote, "down -"), key(Key::Backtick, "down -")}},
        {"ctrl c x v",
         {VK_CONTROL},
         true,
         {{WM_KEYDOWN, 'C', 0}, {WM_KEYDOWN, 'X', 0}, {WM_KEYDOWN, 'V', 0}},
         {"copy", key(Key::C, "down CK"), "cut", key(Key::X, "down CK"), "text pasted \xe3\x81\x82",
          key(Key::V, "down CK")}},
        {"ctrl v with busy clipboard", {VK_CONTROL}, false, {{WM_KEYDOWN, 'V', 0}}, {key(Key::V, "down CK")}},
        {"characters",
         {},
         true,
         {{WM_CHAR, 'a', 0},
          {WM_CHAR, 0x1F, 0},
          {WM_CHAR, 0x20, 0},
          {WM_CHAR, 0x7F, 0},
          {WM_CHAR, 0x85, 0},
          {WM_CHAR, 0xA0, 0},
          {WM_CHAR, 0x3042, 0},
          {WM_DEADCHAR, 'e', 0}},
         {"text a", "text  ", "text \xc2\xa0", "text \xe3\x81\x82"}},
        {"surrogate pair joined, halves alone dropped",
         {},
         true,
         {{WM_CHAR, 0xD83D, 0}, {WM_CHAR, 0xDE00, 0}, {WM_CHAR, 0xDE00, 0}, {WM_CHAR, 0xD83D, 0}, {WM_CHAR, 'b', 0}},
         {"text \xf0\x9f\x98\x80", "text b"}},
        {"mouse",
         {},
         true,
         {{WM_MOUSEMOVE, 0, xy(-5, 20)},
          {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, xy(3, 4)},
          {WM_LBUTTONUP, 0, xy(3, 4)},
          {WM_LBUTTONDBLCLK, MK_CONTROL, xy(1, 2)},
          {WM_RBUTTONDOWN, 0, xy(7, 8)},
          {WM_RBUTTONUP, 0, xy(7, 8)},
          {WM_MBUTTONDBLCLK, 0, xy(9, 9)},
          {WM_MBUTTONUP, 0, xy(9, 9)}},
         {"move -5,20", "button 0 down 3,4 S", "button 0 up 3,4 -", "button 0 down 1,2 CK", "button 1 down 7,8 -",
          "button 1 up 7,8 -", "button 2 down 9,9 -", "button 2 up 9,9 -"}},
        {"extra buttons",
         {},
         true,
         {{WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), xy(1, 1)},
          {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), xy(1, 1)},
          {WM_XBUTTONDBLCLK, MAKEWPARAM(0, XBUTTON2), xy(2, 2)},
          {WM_XBUTTONDOWN, 0, xy(1, 1)}},
         {"button 3 down 1,1 -", "button 4 up 1,1 -", "button 4 down 2,2 -"}},
        {"wheel and zoom",
         {},
         true,
         {{WM_MOUSEWHEEL, wheel(120), 0},
          {WM_MOUSEWHEEL, wheel(-240, MK_SHIFT), 0},
          {WM_MOUSEHWHEEL, wheel(60), 0},
          {WM_MOUSEWHEEL, wheel(120, MK_CONTROL), 0},
          {WM_MOUSEWHEEL, wheel(-120, MK_CONTROL), 0}},
         {"wheel 1 0,10 -", "wheel 1 0,-20 S", "wheel 1 5,0 -", "zoom 1.5", "zoom 0.5"}},
    };
    for (const auto& c : cases) {
        Fake fake{c.held, c.clipboard_ok};
        InputManager in(nullptr, fake.platform());
        for (const auto& m : c.messages) in.handle_window_message(m.message, m.wparam, m.lparam);
        std::vector<std::string> got;
        for (const auto& e : in.queued()) got.push_back(describe(e));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(VirtualKeys, EveryRowOfTheTableAndNothingElse) {
    const std::pair<WPARAM, Key> rows[] = {
        {VK_BACK, Key::Backspace},
        {VK_TAB, Key::Tab},
        {VK_RETURN, Key::Enter},
        {VK_ESCAPE, Key::Escape},
        {VK_SPACE, Key::Space},
        {VK_PRIOR, Key::PageUp},
        {VK_NEXT, Key::PageDown},
        {VK_END, Key::End},
        {VK_HOME, Key::Home},
        {VK_LEFT, Key::ArrowLeft},
        {VK_UP, Key::ArrowUp},
        {VK_RIGHT, Key::ArrowRight},
        {VK_DOWN, Key::ArrowDown},
        {VK_INSERT, Key::Insert},
        {VK_DELETE, Key::Delete},
        {0x30, Key::Num0},
        {0x35, Key::Num5},
        {0x39, Key::Num9},
        {0x41, Key::A},
        {0x4D, Key::M},
        {0x5A, Key::Z},
        {0x70, Key::F1},
        {0x7B, Key::F12},
        {0x87, Key::F24},
        {0xBA, Key::Semicolon},
        {0xBB, Key::Equals},
        {0xBC, Key::Comma},
        {0xBD, Key::Minus},
        {0xBE, Key::Period},
        {0xBF, Key::Slash},
        {0xC0, Key::Backtick},
        {0xDB, Key::OpenBracket},
        {0xDC, Key::Backslash},
        {0xDD, Key::CloseBracket},
        {0xDE, Key::Quote},
    };
    for (const auto& [vk, k] : rows) {
        const auto got = key_from_virtual_key(vk);
        ASSERT_TRUE(got.has_value()) << std::hex << vk;
        EXPECT_EQ(*got, k) << std::hex << vk;
    }
    const WPARAM none[] = {0,           VK_SHIFT, VK_CONTROL, VK_MENU,   0x2F, 0x3A, 0x40, 0x5B, VK_NUMPAD0, VK_NUMPAD9,
                           VK_MULTIPLY, VK_ADD,   VK_DECIMAL, VK_DIVIDE, 0x88, 0xB9, 0xC1, 0xDA, 0xDF,       0xE2};
    for (WPARAM vk : none) EXPECT_FALSE(key_from_virtual_key(vk).has_value()) << std::hex << vk;
}

TEST(InputManager, ModifiersFollowKeysAndMouseFlags) {
    Fake fake{{VK_CONTROL}};
    InputManager in(nullptr, fake.platform());
    EXPECT_FALSE(in.modifiers().has_value());
    in.handle_window_message(WM_MOUSEMOVE, MK_CONTROL, 0);  // no keyboard message yet
    EXPECT_FALSE(in.modifiers().has_value());
    in.handle_window_message(WM_KEYDOWN, VK_NUMPAD1, 0);  // not in the table, modifiers still taken
    ASSERT_TRUE(in.modifiers().has_value());
    EXPECT_EQ(mods(*in.modifiers()), "CK");
    in.handle_window_message(WM_MOUSEMOVE, MK_SHIFT, 0);  // Ctrl released meanwhile
    EXPECT_EQ(mods(*in.modifiers()), "S");
    in.handle_window_message(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(mods(*in.modifiers()), "-");
}

TEST(InputManager, CollectTakesTheQueueWithScreenAndTime) {
    test::TestDevice window(320, 200);
    InputManager in(window.hwnd());
    in.handle_window_message(WM_MOUSEMOVE, 0, xy(10, 11));
    in.handle_window_message(WM_CHAR, 'q', 0);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const double now = double((std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 1e7;
    auto frame = in.collect_input();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->raw.events.size(), 2u);
    EXPECT_TRUE(in.queued().empty());
    ASSERT_TRUE(frame->raw.screen_rect.has_value());
    EXPECT_EQ(frame->raw.screen_rect->max.x, 320.0f);
    EXPECT_EQ(frame->raw.screen_rect->max.y, 200.0f);
    EXPECT_EQ(frame->raw.screen_rect->min.x, 0.0f);
    EXPECT_EQ(frame->raw.predicted_dt, 0.033333335f);
    EXPECT_TRUE(frame->raw.modifiers.is_none());
    ASSERT_TRUE(frame->raw.time.has_value());
    EXPECT_NEAR(*frame->raw.time, now, 5.0);
    EXPECT_GT(*frame->raw.time, 1.3e10);  // seconds since 1601, not since 1970
}

TEST(InputManager, EmptyClientAreaKeepsEventsQueued) {
    test::TestDevice window(64, 64);
    InputManager in(window.hwnd());
    in.handle_window_message(WM_CHAR, 'q', 0);
    ShowWindow(window.hwnd(), SW_MINIMIZE);
    RECT r{};
    GetClientRect(window.hwnd(), &r);
    if (r.right > 0 && r.bottom > 0) GTEST_SKIP() << "window manager keeps a client area when minimised";
    EXPECT_FALSE(in.collect_input().has_value());
    EXPECT_EQ(in.queued().size(), 1u);
}

TEST(SystemTheme, FromTheRegistryValue) {
    const wchar_t* path = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD saved = 0, type = 0, size = sizeof saved;
    const bool had = RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&saved),
                                      &size) == ERROR_SUCCESS;
    auto put = [&](DWORD v) {
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    };
    put(1);
    EXPECT_EQ(read_system_theme(), SystemTheme::Light);
    put(0);
    EXPECT_EQ(read_system_theme(), SystemTheme::Dark);
    put(2);
    EXPECT_EQ(read_system_theme(), SystemTheme::Dark);
    RegDeleteValueW(key, L"AppsUseLightTheme");
    EXPECT_EQ(read_system_theme(), SystemTheme::Unknown);
    if (had) put(saved);
    RegCloseKey(key);
}

}  // namespace
}  // namespace velko::overlay
