// The manager's configuration file as it writes it for the default settings,
// byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace velko::test {

inline constexpr std::string_view kDefaultConfig =
    "opacity = 80\n"
    "open_on_startup = true\n"
    "collect_stats = false\n"
    "autosave_interval_seconds = 60\n"
    "hide_cursor_outside_manager = false\n"
    "manually_disabled_plugins = []\n"
    "remember_window_size_position = true\n"
    "\n"
    "[toggle_manager_shortcut]\n"
    "logical_key = \"Num0\"\n"
    "\n"
    "[toggle_manager_shortcut.modifiers]\n"
    "alt = false\n"
    "ctrl = true\n"
    "shift = false\n"
    "mac_cmd = false\n"
    "command = false\n"
    "\n"
    "[window_size]\n"
    "x = 400.0\n"
    "y = 500.0\n"
    "\n"
    "[window_position]\n"
    "x = 20.0\n"
    "y = 20.0\n";

// The default file with the first occurrence of `part` replaced (or removed
// when `with` is empty); a part that is not there fails the test.
std::string default_config_with(std::string_view part, std::string_view with);

}  // namespace velko::test
