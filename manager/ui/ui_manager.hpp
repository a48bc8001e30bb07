// The record behind what the user sees of the manager: the settings, the
// plug-in manager, the fonts and shared textures of their folders, the frame
// statistics and the manager window's state. Built once, on the first
// Present, with the frame's GUI context; every use holds the overlay lock.
//
//   auto ui = ui_manager_new(ctx, addresses, device, make_3d);
//   each frame, before the GUI pass:  allocate_shared_textures(*ui, ctx) -> renderer
//   inside the GUI pass:              ui_manager_update(*ui, ctx);
//   Reset detour:                     ui_manager_on_reset(*ui);
#pragma once
#include <d3d9.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "address.hpp"
#include "config.hpp"
#include "font.hpp"
#include "overlay_d3d9/texman.hpp"
#include "plugin_manager.hpp"
#include "texture.hpp"
#include "ui/gui.hpp"
#include "ui/stats.hpp"

namespace velko {

using UiClock = std::chrono::steady_clock;

// The overlay cursor's image, registered with the GUI's image loading under this address.
inline constexpr std::string_view kCursorUri = "bytes://../../assets/pointer_c.svg";
inline constexpr float kCursorSize = 20.0f;  // points, whatever the image's own size

struct UiManager {
    std::optional<gui::Pos2> drag_anchor;  // the window's position when the title bar drag began
    gui::Vec2 window_size;
    gui::Pos2 window_position;
    bool manager_open = true;
    std::unique_ptr<PluginManager> plugins;
    UiClock::time_point last_autosave;
    std::filesystem::path config_path;
    FrameStats stats;
    Config config;
    std::vector<FontFile> fonts;
    // Absent when the folder could not be listed, and for good once handed over.
    std::optional<std::vector<SharedTexture>> shared_textures;
    bool draw_cursor = false;
    // Fonts and style are on the current GUI context; cleared by a device reset.
    bool fonts_applied = false;
};

// Reads or creates the configuration, reads the fonts folder, builds the
// plug-in manager and loads the plug-ins that are not disabled, applies the
// fonts to `ctx` and lists the texture folder. Needs MODULE_DIR_PATH and LOG_LEVEL.
std::unique_ptr<UiManager> ui_manager_new(gui::Context& ctx, const Addresses& addresses, IDirect3DDevice9* device,
                                          const PluginHost3dFactory& make_3d = {});

// The manager's part of one GUI pass: fonts after a reset (and nothing else
// in that frame), the toggle shortcut, autosave, the manager window, the
// plug-ins' own windows and the overlay cursor on top of everything.
void ui_manager_update(UiManager& ui, gui::Context& ctx);
void ui_manager_update_at(UiManager& ui, gui::Context& ctx, UiClock::time_point now);

// The Reset detour: the next GUI frame applies the fonts again.
void ui_manager_on_reset(UiManager& ui);

// Asked every frame before the GUI pass: the shared textures to create, in the
// one frame in which the last of them has finished loading; otherwise nothing.
std::vector<overlay::UserTextureAllocation> allocate_shared_textures(UiManager& ui, gui::Context& ctx);

// ---- pieces of the update, for tests

// True once `interval_seconds` whole seconds have fully passed (never for 0).
bool autosave_due(std::uint64_t interval_seconds, UiClock::duration elapsed);
// Writes the copies; a failure is logged "Config save error: ...".
void autosave_worker(std::filesystem::path config_path, Config config);
// Whether the cursor is drawn: the pointer is known, the window was shown, and
// the pointer lies inside its rectangle, edges included.
bool cursor_in_manager(std::optional<gui::Pos2> pointer, const std::optional<gui::Rect>& window);
// The cursor's rectangle at pointer p, each corner on a whole physical pixel,
// and its size in pixels.
struct CursorPlacement {
    gui::Rect rect;
    std::uint32_t width_px = 0, height_px = 0;
};
CursorPlacement cursor_placement(gui::Pos2 p, float pixels_per_point);

// ---- the manager window (manager_window.cpp)

// The window's result when it was shown.
std::optional<gui::Window::Output> manager_window(UiManager& ui, gui::Context& ctx, UiClock::time_point now);
// A channel of the style's fill scaled by the opacity setting (percent).
std::uint8_t opacity_channel(std::uint8_t c, std::uint8_t opacity);
// Identifiers the window keeps across frames.
gui::Id title_drag_id();
gui::Id close_button_id();
// The section titles shown, in order.
std::vector<std::string_view> section_titles(const Config& config);

// One row's check box and its click, by the entry's status.
void plugin_toggle(gui::Ui& ui, PluginEntry& entry, PluginManager& plugins, Config& config);
void plugin_name_label(gui::Ui& ui, const PluginEntry& entry);
void show_plugin_list(PluginManager& plugins, gui::Ui& ui, Config& config);

// ---- settings (settings.cpp)

void settings_page(Config& config, UiClock::time_point last_autosave, UiClock::time_point now, gui::Ui& ui);
// Fill of the countdown bar: full right after an autosave, empty at the next
// one; empty while autosave is off.
float autosave_countdown(std::uint64_t interval_seconds, UiClock::duration elapsed);
// The toggle shortcut as the button writes it ("Ctrl+0").
std::string shortcut_text(const KeyboardShortcut& shortcut);
gui::Response shortcut_editor(gui::Id id, KeyboardShortcut& shortcut, gui::Ui& ui);

// ---- licences (licences.cpp)

void licences_page(gui::Ui& ui);

}  // namespace velko
