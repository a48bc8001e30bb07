// The manager's owner of the overlay frame.
#include <algorithm>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "d3d9_hook.hpp"
#include "globals.hpp"
#include "gui/context.hpp"
#include "overlay.hpp"
#include "overlay_d3d9/render_state.hpp"
#include "plugin_host.hpp"
#include "ui/ui_manager.hpp"

namespace velko {
namespace {

std::int64_t counter_now() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

gui::Theme theme_of(overlay::SystemTheme t, gui::Theme current) {
    switch (t) {
        case overlay::SystemTheme::Light: return gui::Theme::Light;
        case overlay::SystemTheme::Dark: return gui::Theme::Dark;
        default: return current;
    }
}

StatDuration stat_duration(const Duration& d) {
    return StatDuration(static_cast<std::int64_t>(d.secs) * 1'000'000'000 + d.nanos);
}

// The device's reference count as AddRef and Release report it.
long references(IDirect3DDevice9* device) {
    device->AddRef();
    return long(device->Release());
}

}  // namespace

Overlay::Overlay(IDirect3DDevice9* device, OverlayOptions options) : device_(device), options_(std::move(options)) {
    log::debug(kLogD3d9Hook, "Initializing overlay renderer");
    const Addresses* addresses = ADDRESSES.get();
    if (!addresses) fatal("Addresses must be initialized before D3D9 hooks.");
    hwnd_ = game_window(*addresses);
    if (!hwnd_) fatal("Invalid window handle (0) given to overlay initialization");
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    counter_frequency_ = f.QuadPart;
    timings_.last_frame_end = counter_now();

    // One reference of our own keeps the served device an object we may
    // still ask whether the game holds it (see serves()).
    device_->AddRef();
    on_device([&] {
        // The GUI context first, then the UI manager (it loads the plug-ins
        // and their 3D state), then the renderer.
        gui_ = std::make_shared<gui::Context>();
        // Images the device could not hold as a texture are refused before decoding.
        D3DCAPS9 caps{};
        if (SUCCEEDED(device_->GetDeviceCaps(&caps)))
            gui_->loaders().set_limits(
                gui::ImageLimits::for_texture_side(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight)));
        ui_ = ui_manager_new(*gui_, *addresses, device_, v3d::make_plugin_host_3d);
        overlay::FrameHost& host = *this;
        renderer_ = std::make_unique<overlay::OverlayRenderer>(device_, hwnd_, host);
    });
    log::debug(kLogD3d9Hook, "Overlay renderer ready, replacing window procedure");
    replace_window_procedure(hwnd_);
    log::debug(kLogD3d9Hook, "All init done");
}

// Only tests end an owner: in the DLL it lives as long as the process.
Overlay::~Overlay() = default;

template <class Work>
void Overlay::on_device(Work work) {
    const long before = references(device_);
    work();
    device_references_ += references(device_) - before;
}

bool Overlay::serves(IDirect3DDevice9* device) {
    if (device == device_) return true;
    // Beyond our objects' references and our own one, the game still holds
    // it: the other device is a second one, passed through untouched.
    if (references(device_) > device_references_ + 1) return false;
    release_device_objects();
    device_references_ = 0;
    if (device_->Release() != 0) {
        // Someone's after all: serve it on, rebuilding at its next frame.
        device_->AddRef();
        return false;
    }
    log::debug(kLogD3d9Hook, "The game let go of its device; the overlay moves to the next one");
    device_ = device;
    device_->AddRef();
    return true;
}

void Overlay::release_device_objects() {
    renderer_->on_reset();
    v3d::reset_plugin_3d(*ui_->plugins);
    // The context made on the rebuild frame gets the fonts again first.
    ui_manager_on_reset(*ui_);
}

HRESULT Overlay::present(const PresentCall& call) {
    if (!serves(call.device)) return call();
    // The setting as the user last left it; this snapshot governs the call.
    const bool collect = ui_->config.collect_stats;
    return timed_present(
        timings_, collect, counter_frequency_, counter_now,
        [&] {
            on_device([&] {
                overlay::KeptTransforms kept(device_);
                renderer_->present_overlay(device_);
            });
        },
        call);
}

void Overlay::reset(IDirect3DDevice9* device) {
    if (!serves(device)) return;
    on_device([&] { release_device_objects(); });
}

void Overlay::window_message(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    renderer_->handle_window_message(message, wparam, lparam);
}

void Overlay::game_event(GameEvent event) {
    PluginManager& plugins = *ui_->plugins;
    if (event != GameEvent::SceneRendering) {
        dispatch_plugin_event(plugins, event);
        return;
    }
    v3d::refresh_plugin_camera(plugins);
    IDirect3DDevice9* device = v3d::device_in_slot(game_device_slot(plugins.addresses));
    // The 3D state's objects belong to the served device.
    if (!device || !serves(device)) return;
    on_device([&] {
        overlay::KeptTransforms kept(device_);
        v3d::run_plugin_3d_pass(plugins, device_);
    });
}

void Overlay::save_settings() { save_config_or_log(ui_->config, ui_->config_path, kLogRoot); }

overlay::GuiOutput Overlay::run_gui_pass(overlay::FrameInput input) {
    gui_->set_theme(theme_of(input.theme, gui_->theme()));
    record_present_timings(ui_->stats, timings_.frame_count, stat_duration(timings_.frame_duration),
                           stat_duration(timings_.overlay_duration), stat_duration(timings_.overlay_plus_present));
    gui::FullOutput out = gui_->run(std::move(input.raw), [this](gui::Context& ctx) {
        // The manager's own windows, the plug-ins' overlay UI and the cursor come first.
        ui_manager_update(*ui_, ctx);
        if (options_.gui_content) options_.gui_content(ctx);
    });
    overlay::GuiOutput result;
    result.textures = std::move(out.textures_delta);
    result.shapes = std::move(out.shapes);
    result.pixels_per_point = out.pixels_per_point;
    if (!out.copied_text.empty()) result.copied_text.push_back(std::move(out.copied_text));
    return result;
}

std::vector<overlay::UserTextureAllocation> Overlay::shared_textures() { return allocate_shared_textures(*ui_, *gui_); }

// The new context takes over the old one's memory.
void Overlay::rebuilt() { gui_ = gui::Context::take_over(*gui_); }

overlay::UserTextureSink* Overlay::user_texture_sink() { return v3d::host_3d(*ui_->plugins); }

overlay::Overlay3dPass* Overlay::overlay_3d() { return v3d::host_3d(*ui_->plugins) ? this : nullptr; }

Result<void> Overlay::render_overlay_3d(IDirect3DDevice9* device, bool save_state) {
    v3d::run_plugin_overlay_3d(*ui_->plugins, device, save_state);
    return {};
}

}  // namespace velko
