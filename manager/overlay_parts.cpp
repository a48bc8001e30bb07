#include "overlay_parts.hpp"

#include "overlay.hpp"
#include "overlay_d3d9/app.hpp"
#include "plugin_manager.hpp"
#include "ui/ui_manager.hpp"

namespace velko {
namespace {

void build(OverlayState& s, IDirect3DDevice9* device) {
    // The UI manager first (it loads the plug-ins), then the renderer.
    UiManager* ui = ui_manager_new(s.addresses, device).release();
    s.ui = ui;
    s.plugins = ui->plugins.get();
    s.collect_stats = ui->config.collect_stats;
    s.renderer = new overlay::OverlayRenderer(device, s.hwnd);
}

void present_frame(OverlayState& s, IDirect3DDevice9* device) {
    if (s.renderer) s.renderer->present_overlay(device);
}

void release_for_reset(OverlayState& s) {
    if (s.renderer) s.renderer->on_reset();
}

void window_message(OverlayState& s, HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    if (s.renderer) s.renderer->handle_window_message(message, wparam, lparam);
}

void game_event(OverlayState& s, GameEvent event) {
    if (!s.plugins) return;
    PluginEvent e = PluginEvent::LobbyUpdate;
    switch (event) {
        case GameEvent::LobbyUpdate: e = PluginEvent::LobbyUpdate; break;
        case GameEvent::QuestUpdate: e = PluginEvent::QuestUpdate; break;
        case GameEvent::QuestEndingUpdate: e = PluginEvent::QuestEndingUpdate; break;
        case GameEvent::QuestCompleteUpdate: e = PluginEvent::QuestCompleteUpdate; break;
    }
    dispatch_plugin_event(*s.plugins, e);
}

}  // namespace

void install_overlay_parts() {
    OVERLAY_PARTS.build = build;
    OVERLAY_PARTS.present_frame = present_frame;
    OVERLAY_PARTS.release_for_reset = release_for_reset;
    OVERLAY_PARTS.window_message = window_message;
    OVERLAY_PARTS.game_event = game_event;
}

}  // namespace velko
