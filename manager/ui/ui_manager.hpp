// The record behind what the user sees of the manager: settings, the plug-in
// manager and the manager window's state. Built once, on the first Present.
#pragma once
#include <d3d9.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "address.hpp"
#include "config.hpp"
#include "plugin_manager.hpp"

namespace velko {

struct UiManager {
    std::optional<std::array<float, 2>> drag_anchor;
    std::array<float, 2> window_size{};
    std::array<float, 2> window_position{};
    bool manager_open = true;
    std::unique_ptr<PluginManager> plugins;
    std::chrono::steady_clock::time_point last_autosave;
    std::filesystem::path config_path;
    Config config;
    bool draw_cursor = false;
};

// Reads or creates the configuration, then builds the plug-in manager and
// loads the plug-ins that are not disabled.
std::unique_ptr<UiManager> ui_manager_new(const Addresses& addresses, IDirect3DDevice9* device,
                                          const PluginHost3dFactory& make_3d = {});

}  // namespace velko
