// The 3D state as the plug-in host and the overlay see it: the host's
// PluginHost3d, the overlay's user-texture sink, and the passes run from the
// rendering hook, Present and Reset. Render thread, overlay lock held.
#pragma once
#include <d3d9.h>

#include <memory>

#include "velko-3d/backend/mod.hpp"
#include "overlay_d3d9/texman.hpp"
#include "plugin_manager.hpp"

namespace velko::v3d {

class Host3d final : public PluginHost3d, public overlay::UserTextureSink {
public:
    explicit Host3d(Velko3D* state) : state_(state) {}
    ~Host3d() override { destroy_velko3d(state_); }
    Host3d(const Host3d&) = delete;
    Host3d& operator=(const Host3d&) = delete;

    void* record() override { return state_; }
    bool remove_texture(const VelkoTextureKey& key) override { return v3d::remove_texture(*state_, key); }
    void insert_user_texture(std::uint64_t user_id, overlay::Com<IDirect3DTexture9> texture) override {
        v3d::insert_user_texture(*state_, user_id, texture.detach());
    }
    Velko3D& state() { return *state_; }

private:
    Velko3D* state_;
};

// The factory for plugin_manager_new.
Result<std::unique_ptr<PluginHost3d>> make_plugin_host_3d(IDirect3DDevice9* device);

// The manager's 3D state, or null when it runs without 3D.
Host3d* host_3d(PluginManager& manager);

// Rendering hook: the camera plug-ins read, at the front of the host context,
// from the game; when the window can't be read it stays as it was.
void refresh_plugin_camera(PluginManager& manager);
// Rendering hook, after the camera: begin, every entry's render_3d and
// texture requests in list order, and the scene pass on `device` (the one in
// the game's slot). Errors are fatal.
void run_plugin_3d_pass(PluginManager& manager, IDirect3DDevice9* device);

// Present, from the overlay renderer: the overlay list with the game's view
// and projection. `save_state` false when the overlay already captured the
// game's state. Errors are fatal.
void run_plugin_overlay_3d(PluginManager& manager, IDirect3DDevice9* device, bool save_state);

// Reset detour, before the device's own Reset.
void reset_plugin_3d(PluginManager& manager);

}  // namespace velko::v3d
