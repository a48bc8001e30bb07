/*
 * Connects the plug-in manager to the 3D backend. The two passes and the reset look up the
 * manager's 3D host and do nothing without one, so a manager that got no 3D still runs. The camera
 * refresh belongs before the scene pass, which is handed the context it writes.
 */
#include "plugin_host.hpp"

#include <cstring>
#include <vector>

#include "core/fatal.hpp"

namespace velko::v3d {

Result<std::unique_ptr<PluginHost3d>> make_plugin_host_3d(IDirect3DDevice9* device) {
    auto state = new_velko3d(device);
    if (!state) return state.take_error();
    return std::unique_ptr<PluginHost3d>(new Host3d(*state));
}

Host3d* host_3d(PluginManager& manager) { return static_cast<Host3d*>(manager.velko3d.get()); }

void refresh_plugin_camera(PluginManager& manager) {
    if (auto fresh = read_game_camera(manager.addresses)) manager.context.camera = *fresh;
}

void run_plugin_3d_pass(PluginManager& manager, IDirect3DDevice9* device) {
    Host3d* host = host_3d(manager);
    if (!host) return;
    std::vector<Plugin3dCall> calls;
    calls.reserve(manager.entries.size());
    for (PluginEntry& e : manager.entries) {
        // An entry without the callback still gets a record, with a null function, so calls[i]
        // matches entries[i].
        VelkoRender3dFn fn = nullptr;
        if (e.object && e.object->render_3d.tag == VELKO_PRESENT) fn = e.object->render_3d.fn;
        calls.push_back(Plugin3dCall{fn, &e.textures, e.load_id});
    }
    run_3d_pass(host->state(), device, calls, manager.host_context());
}

void run_plugin_overlay_3d(PluginManager& manager, IDirect3DDevice9* device, bool save_state) {
    Host3d* host = host_3d(manager);
    if (!host) return;
    float camera[32];
    std::memcpy(camera, reinterpret_cast<const void*>(std::uintptr_t(manager.addresses.view_matrix)), 64);
    // 64 bytes are 16 floats: the view fills camera[0] to camera[15], the projection camera[16] to
    // camera[31].
    std::memcpy(camera + 16, reinterpret_cast<const void*>(std::uintptr_t(manager.addresses.projection_matrix)), 64);
    auto r = render_overlay_3d(host->state(), device, save_state, camera);
    if (!r) fatal("Velko3D draw error: " + r.error().full_text());
}

void reset_plugin_3d(PluginManager& manager) {
    if (Host3d* host = host_3d(manager)) reset_3d_backend(host->state());
}

}  // namespace velko::v3d
