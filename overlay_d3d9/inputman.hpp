// Window messages become GUI input events, queued until the next drawing
// frame takes them together with the screen size, time and modifiers.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "gui/input.hpp"
#include "overlay_d3d9/gui_types.hpp"

namespace velko::overlay {

// Virtual-key code to GUI key; codes outside the table give nothing.
std::optional<gui::Key> key_from_virtual_key(WPARAM vk);
// WM_CHAR filter: scalar values of at least 32, outside 127..159.
bool is_text_character(char32_t c);

enum class SystemTheme { Unknown, Light, Dark };
// From AppsUseLightTheme: 1 light, anything else dark, unreadable unknown.
SystemTheme read_system_theme();

// What the input layer asks of the system; tests put their own in.
struct InputPlatform {
    std::function<bool(int vk)> key_held;
    std::function<Result<std::string>()> clipboard_text;
    static InputPlatform system();
};

struct FrameInput {
    gui::RawInput raw;
    SystemTheme theme = SystemTheme::Unknown;
};

class InputManager {
public:
    explicit InputManager(HWND hwnd, InputPlatform platform = InputPlatform::system());

    // Queues the events of one message; every message still goes on to the game.
    void handle_window_message(UINT message, WPARAM wparam, LPARAM lparam);
    // Takes the queue. Nothing when the client area cannot be read or is empty:
    // the frame is then skipped and the events stay queued.
    std::optional<FrameInput> collect_input();

    const std::vector<gui::Event>& queued() const { return events_; }
    const std::optional<gui::Modifiers>& modifiers() const { return modifiers_; }

private:
    void queue_text(char32_t c);

    std::vector<gui::Event> events_;
    HWND hwnd_;
    std::optional<gui::Modifiers> modifiers_;
    InputPlatform platform_;
    char16_t pending_high_surrogate_ = 0;
};

// Seconds since 1601 from NtQuerySystemTime; failure is fatal.
double system_time_seconds();

}  // namespace velko::overlay
