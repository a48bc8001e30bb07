#include "overlay_d3d9/inputman.hpp"

#include <winternl.h>

#include "core/fatal.hpp"
#include "overlay_d3d9/clipboard.hpp"

namespace velko::overlay {

namespace {

using gui::Event;
using gui::Key;

Event kind_event(Event::Kind k) {
    Event e;
    e.kind = k;
    return e;
}

Event key_event(Key key, bool pressed, bool repeat, gui::Modifiers m) {
    Event e = kind_event(Event::Kind::Key);
    e.key = key;
    e.pressed = pressed;
    e.repeat = repeat;
    e.modifiers = m;
    return e;
}

Event text_event(std::string text) {
    Event e = kind_event(Event::Kind::Text);
    e.text = std::move(text);
    return e;
}

gui::Pos2 message_pos(LPARAM lparam) { return {float(short(LOWORD(lparam))), float(short(HIWORD(lparam)))}; }

gui::Modifiers mouse_modifiers(WPARAM wparam) {
    const bool ctrl = (wparam & MK_CONTROL) != 0;
    return {false, ctrl, (wparam & MK_SHIFT) != 0, false, ctrl};
}

Event button_event(LPARAM lparam, gui::PointerButton b, bool pressed, WPARAM wparam) {
    Event e = kind_event(Event::Kind::PointerButton);
    e.pos = message_pos(lparam);
    e.button = b;
    e.pressed = pressed;
    e.modifiers = mouse_modifiers(wparam);
    return e;
}

}  // namespace

std::optional<Key> key_from_virtual_key(WPARAM vk) {
    switch (vk) {
        case VK_BACK: return Key::Backspace;
        case VK_TAB: return Key::Tab;
        case VK_RETURN: return Key::Enter;
        case VK_ESCAPE: return Key::Escape;
        case VK_SPACE: return Key::Space;
        case VK_PRIOR: return Key::PageUp;
        case VK_NEXT: return Key::PageDown;
        case VK_END: return Key::End;
        case VK_HOME: return Key::Home;
        case VK_LEFT: return Key::ArrowLeft;
        case VK_UP: return Key::ArrowUp;
        case VK_RIGHT: return Key::ArrowRight;
        case VK_DOWN: return Key::ArrowDown;
        case VK_INSERT: return Key::Insert;
        case VK_DELETE: return Key::Delete;
        case VK_OEM_1: return Key::Semicolon;
        case VK_OEM_PLUS: return Key::Equals;
        case VK_OEM_COMMA: return Key::Comma;
        case VK_OEM_MINUS: return Key::Minus;
        case VK_OEM_PERIOD: return Key::Period;
        case VK_OEM_2: return Key::Slash;
        case VK_OEM_3: return Key::Backtick;
        case VK_OEM_4: return Key::OpenBracket;
        case VK_OEM_5: return Key::Backslash;
        case VK_OEM_6: return Key::CloseBracket;
        case VK_OEM_7: return Key::Quote;
        default: break;
    }
    if (vk >= 0x30 && vk <= 0x39) return Key(std::uint8_t(Key::Num0) + (vk - 0x30));
    if (vk >= 0x41 && vk <= 0x5A) return Key(std::uint8_t(Key::A) + (vk - 0x41));
    if (vk >= VK_F1 && vk <= VK_F24) return Key(std::uint8_t(Key::F1) + (vk - VK_F1));
    return std::nullopt;
}

bool is_text_character(char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c >= 0x110000) return false;
    return c >= 32 && !(c >= 127 && c <= 159);
}

SystemTheme read_system_theme() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return SystemTheme::Unknown;
    DWORD value = 0, type = 0, size = sizeof value;
    const LSTATUS st =
        RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (st != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return SystemTheme::Unknown;
    return value == 1 ? SystemTheme::Light : SystemTheme::Dark;
}

double system_time_seconds() {
    LARGE_INTEGER t{};
    if (NtQuerySystemTime(&t) < 0) fatal("Failed to get system time");
    return double(t.QuadPart) / 10'000'000.0;
}

InputPlatform InputPlatform::system() {
    return {[](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }, [] { return get_clipboard_text(); }};
}

InputManager::InputManager(HWND hwnd, InputPlatform platform) : hwnd_(hwnd), platform_(std::move(platform)) {}

void InputManager::queue_text(char32_t c) {
    if (!is_text_character(c)) return;
    std::string utf8;
    append_utf8(utf8, c);
    events_.push_back(text_event(std::move(utf8)));
}

void InputManager::handle_window_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            const bool ctrl = platform_.key_held(VK_CONTROL);
            // Either Shift key counts.
            const gui::Modifiers m{message == WM_SYSKEYDOWN, ctrl, platform_.key_held(VK_SHIFT), false, ctrl};
            modifiers_ = m;
            const auto key = key_from_virtual_key(wparam);
            if (!key) return;
            if (!down) {
                events_.push_back(key_event(*key, false, false, m));
                return;
            }
            if (ctrl && *key == Key::C) events_.push_back(kind_event(Event::Kind::Copy));
            if (ctrl && *key == Key::X) events_.push_back(kind_event(Event::Kind::Cut));
            if (ctrl && *key == Key::V) {
                auto text = platform_.clipboard_text();
                if (text.ok()) events_.push_back(text_event(std::move(*text)));
            }
            events_.push_back(key_event(*key, true, (lparam & (1 << 30)) != 0, m));
            return;
        }
        case WM_CHAR: {
            const char32_t c = char32_t(wparam);
            // Characters outside the Basic Multilingual Plane come as two messages.
            if (c >= 0xD800 && c <= 0xDBFF) {
                pending_high_surrogate_ = char16_t(c);
                return;
            }
            const char16_t high = std::exchange(pending_high_surrogate_, 0);
            if (c >= 0xDC00 && c <= 0xDFFF) {
                if (high) queue_text(0x10000 + ((char32_t(high) - 0xD800) << 10) + (c - 0xDC00));
                return;
            }
            queue_text(c);
            return;
        }
        default: break;
    }

    const bool is_mouse = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (!is_mouse) return;
    if (modifiers_) {
        const bool ctrl = (GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL) != 0;
        modifiers_->ctrl = ctrl;
        modifiers_->command = ctrl;
        modifiers_->shift = (GET_KEYSTATE_WPARAM(wparam) & MK_SHIFT) != 0;
    }
    switch (message) {
        case WM_MOUSEMOVE: {
            Event e = kind_event(Event::Kind::PointerMoved);
            e.pos = message_pos(lparam);
            events_.push_back(e);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            events_.push_back(button_event(lparam, gui::PointerButton::Primary, true, wparam));
            return;
        case WM_LBUTTONUP: events_.push_back(button_event(lparam, gui::PointerButton::Primary, false, wparam)); return;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            events_.push_back(button_event(lparam, gui::PointerButton::Secondary, true, wparam));
            return;
        case WM_RBUTTONUP:
            events_.push_back(button_event(lparam, gui::PointerButton::Secondary, false, wparam));
            return;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            events_.push_back(button_event(lparam, gui::PointerButton::Middle, true, wparam));
            return;
        case WM_MBUTTONUP: events_.push_back(button_event(lparam, gui::PointerButton::Middle, false, wparam)); return;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
        case WM_XBUTTONUP: {
            const WORD which = GET_XBUTTON_WPARAM(wparam);
            // Any program can post this without a button flag: then it names no button.
            if (!(which & (XBUTTON1 | XBUTTON2))) return;
            const auto b = (which & XBUTTON1) ? gui::PointerButton::Extra1 : gui::PointerButton::Extra2;
            events_.push_back(button_event(lparam, b, message != WM_XBUTTONUP, wparam));
            return;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            const float d = float(short(HIWORD(wparam))) * 10.0f / 120.0f;
            if (wparam & MK_CONTROL) {
                Event e = kind_event(Event::Kind::Zoom);
                e.value = d > 0 ? 1.5f : 0.5f;
                events_.push_back(e);
                return;
            }
            Event e = kind_event(Event::Kind::MouseWheel);
            e.unit = gui::MouseWheelUnit::Line;
            e.delta = message == WM_MOUSEWHEEL ? gui::Vec2(0.0f, d) : gui::Vec2(d, 0.0f);
            e.modifiers = {false, false, (wparam & MK_SHIFT) != 0, false, false};
            events_.push_back(e);
            return;
        }
        default: return;
    }
}

std::optional<FrameInput> InputManager::collect_input() {
    RECT r{};
    if (!GetClientRect(hwnd_, &r) || r.right - r.left <= 0 || r.bottom - r.top <= 0) return std::nullopt;
    FrameInput in;
    in.raw.events = std::move(events_);
    events_.clear();
    in.raw.modifiers = modifiers_.value_or(gui::Modifiers{});
    in.raw.screen_rect = gui::Rect({0.0f, 0.0f}, {float(r.right - r.left), float(r.bottom - r.top)});
    in.raw.time = system_time_seconds();
    in.raw.predicted_dt = 1.0f / 30.0f;
    in.raw.focused = true;
    in.theme = read_system_theme();
    return in;
}

}  // namespace velko::overlay
