// The manager's settings record and its TOML file in velko_config.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/key_names.hpp"

namespace velko {

struct ShortcutModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;
    bool operator==(const ShortcutModifiers&) const = default;
};

struct KeyboardShortcut {
    ShortcutModifiers modifiers;
    std::string logical_key;  // one of kKeyNames
    bool operator==(const KeyboardShortcut&) const = default;
};

struct ConfigVec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ConfigVec2&) const = default;
};

struct Config {
    std::uint8_t opacity = 80;
    bool open_on_startup = true;
    KeyboardShortcut toggle_manager_shortcut{{false, true, false, false, false}, "Num0"};
    bool collect_stats = false;
    std::uint64_t autosave_interval_seconds = 60;
    bool hide_cursor_outside_manager = false;
    std::set<std::string> manually_disabled_plugins;
    bool remember_window_size_position = true;
    ConfigVec2 window_size{400.0f, 500.0f};
    ConfigVec2 window_position{20.0f, 20.0f};
    bool operator==(const Config&) const = default;
};

// MODULE_DIR_PATH\velko_config\velko_manager.toml; fatal when the folder is not known yet.
std::filesystem::path config_file_path();

// The file's text for a record, in the fixed layout (LF line ends).
std::string config_to_toml(const Config& config);
// Parses text as written by config_to_toml or any equivalent TOML.
Result<Config> config_from_toml(std::string_view text);

Result<Config> load_config(const std::filesystem::path& path);

// Atomic: a temporary file beside `path` replaces it, so a reader (or a
// process killed mid-save) sees the old file or the new one, never a mix.
// Safe to call from several threads; writers take turns.
Result<void> save_config(const Config& config, const std::filesystem::path& path);

// The detach and autosave form: a failure becomes the error line
// "Config save error: " + its full text under `log_target`.
void save_config_or_log(const Config& config, const std::filesystem::path& path, std::string_view log_target);

// Never fails: an unusable file is kept as <name>.bak and replaced by the defaults.
Config load_or_create_config();
Config load_or_create_config_at(const std::filesystem::path& path);

}  // namespace velko
