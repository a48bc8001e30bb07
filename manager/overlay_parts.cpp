#include "overlay_parts.hpp"

#include <algorithm>
#include <memory>

#include "plugin_host.hpp"
#include "overlay.hpp"
#include "overlay_d3d9/app.hpp"
#include "plugin_manager.hpp"
#include "ui/ui_manager.hpp"

#include "gui/context.hpp"

namespace velko {
namespace {

// The plug-ins' overlay 3D list, drawn by the renderer inside its frame.
class Overlay3d final : public overlay::Overlay3dPass {
public:
    explicit Overlay3d(PluginManager& plugins) : plugins_(plugins) {}
    Result<void> render_overlay_3d(IDirect3DDevice9* device, bool save_state) override {
        v3d::run_plugin_overlay_3d(plugins_, device, save_state);
        return {};
    }

private:
    PluginManager& plugins_;
};

// What the overlay owns besides the records of OverlayState; like the
// overlay itself it lives until the process ends.
struct Wiring {
    std::shared_ptr<gui::Context> gui;
    std::unique_ptr<Overlay3d> overlay_3d;
};

Wiring* g_wiring = nullptr;
GuiContent g_content = nullptr;

gui::Theme theme_of(overlay::SystemTheme t, gui::Theme current) {
    switch (t) {
        case overlay::SystemTheme::Light: return gui::Theme::Light;
        case overlay::SystemTheme::Dark: return gui::Theme::Dark;
        default: return current;
    }
}

overlay::GuiOutput run_gui_pass(Wiring& w, overlay::FrameInput input) {
    w.gui->set_theme(theme_of(input.theme, w.gui->theme()));
    // The manager's own windows and the plug-ins' overlay UI run here.
    gui::FullOutput out = w.gui->run(std::move(input.raw), [](gui::Context& ctx) {
        if (g_content) g_content(ctx);
    });
    overlay::GuiOutput result;
    result.textures = std::move(out.textures_delta);
    result.shapes = std::move(out.shapes);
    result.pixels_per_point = out.pixels_per_point;
    if (!out.copied_text.empty()) result.copied_text.push_back(std::move(out.copied_text));
    return result;
}

void build(OverlayState& s, IDirect3DDevice9* device) {
    // The UI manager first (it loads the plug-ins), then the renderer.
    UiManager* ui = ui_manager_new(s.addresses, device, v3d::make_plugin_host_3d).release();
    s.ui = ui;
    s.plugins = ui->plugins.get();
    s.collect_stats = ui->config.collect_stats;

    auto* w = new Wiring;
    g_wiring = w;
    w->gui = std::make_shared<gui::Context>();
    // Images the device could not hold as a texture are refused before decoding.
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps)))
        w->gui->loaders().set_limits(
            gui::ImageLimits::for_texture_side(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight)));
    auto* renderer = new overlay::OverlayRenderer(device, s.hwnd);
    renderer->set_gui_pass([w](overlay::FrameInput input) { return run_gui_pass(*w, std::move(input)); });
    // After a reset a new context takes over the old one's memory.
    renderer->set_rebuild_handler([w] { w->gui = gui::Context::take_over(*w->gui); });
    if (v3d::Host3d* host = v3d::host_3d(*s.plugins)) {
        w->overlay_3d = std::make_unique<Overlay3d>(*s.plugins);
        renderer->set_user_texture_sink(host);
        renderer->set_overlay_3d(w->overlay_3d.get());
    }
    s.renderer = renderer;
}

void present_frame(OverlayState& s, IDirect3DDevice9* device) {
    if (s.renderer) s.renderer->present_overlay(device);
}

void release_for_reset(OverlayState& s) {
    if (s.renderer) s.renderer->on_reset();
    if (s.plugins) v3d::reset_plugin_3d(*s.plugins);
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

void scene_pass(OverlayState& s) {
    if (!s.plugins) return;
    // The rendering hook has just refreshed the camera (or kept the last one).
    v3d::run_plugin_3d_pass(*s.plugins, s.camera);
}

}  // namespace

void set_overlay_gui_content(GuiContent content) { g_content = content; }

void install_overlay_parts() {
    OVERLAY_PARTS.build = build;
    OVERLAY_PARTS.present_frame = present_frame;
    OVERLAY_PARTS.release_for_reset = release_for_reset;
    OVERLAY_PARTS.window_message = window_message;
    OVERLAY_PARTS.game_event = game_event;
    OVERLAY_PARTS.scene_pass = scene_pass;
}

}  // namespace velko
