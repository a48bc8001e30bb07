// The 3D backend over the game's Direct3D 9 device: the shared record's
// creation, textures (managed from pixels, user from the overlay), the GPU
// resources, the scene and overlay passes, and the reset cycle.
// Everything here runs on the render thread under the overlay lock.
#pragma once
#include <d3d9.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "velko/velko_3d.h"

namespace velko::v3d {

inline constexpr std::uint32_t kInitialVertexBufferBytes = 0x60000;
inline constexpr std::uint32_t kInitialIndexBufferBytes = 0x10000;
inline constexpr std::uint32_t kVertexGrowthBytes = 0x6000;
inline constexpr std::uint32_t kIndexGrowthBytes = 0x1000;
inline constexpr std::uint8_t kSkipFrames = 5;

// "D3DERR_INVALIDCALL (0x8876086C)" and the like.
Error d3d_error(HRESULT hr);

// ---- GPU resources ----
Result<IDirect3DTexture9*> create_asset_texture(IDirect3DDevice9* device, const std::uint32_t* pixels,
                                                std::uint64_t pixel_count, std::uint32_t width, std::uint32_t height);
Result<IDirect3DVertexBuffer9*> create_asset_vertex_buffer(IDirect3DDevice9* device, std::uint32_t length);
Result<IDirect3DIndexBuffer9*> create_asset_index_buffer(IDirect3DDevice9* device, std::uint32_t length);

// ---- the record ----
// Created once over the game's device and kept at this address for its life.
Result<Velko3D*> new_velko3d(IDirect3DDevice9* device);
// Releases every device object, texture and load map (tests, process end).
void destroy_velko3d(Velko3D* state);

// First step of the 3D pass: empties the draw lists, applies texture
// removals of unloaded plug-ins, starts the queued loads.
void begin_3d_frame(Velko3D& state);

// After each plug-in's render_3d: its texture requests become managed
// textures, each key charged to `textures` (the plug-in entry's list).
Result<void> create_requested_textures(Velko3D& state, IDirect3DDevice9* device,
                                       std::vector<VelkoTextureKey>& textures);
// Consumes the request.
Result<void> insert_texture_from_pixels(Velko3D& state, IDirect3DDevice9* device, VelkoTextureCreateRequest& request);

Result<IDirect3DTexture9*> find_texture(Velko3D& state, const VelkoTextureKey& key);
// Takes over the reference it is given.
void insert_user_texture(Velko3D& state, std::uint64_t id, IDirect3DTexture9* texture);
// True when a managed texture under `key` existed. The device texture is
// released at the next frame begin, so a draw still queued this frame
// keeps it.
bool remove_texture(Velko3D& state, const VelkoTextureKey& key);
// Unload: removes every key of an entry's list, warning for those not held.
void remove_textures_of(Velko3D& state, std::vector<VelkoTextureKey>& textures);

// Managed texture entry as kept by the host (for tests and diagnostics).
struct ManagedTextureInfo {
    IDirect3DTexture9* texture;  // null between a reset and the rebuild
    std::uint32_t width, height;
    std::size_t pixel_count;
};
bool managed_texture_info(const Velko3D& state, const VelkoTextureKey& key, ManagedTextureInfo& out);
std::size_t managed_texture_count(const Velko3D& state);

// ---- passes ----
Result<void> render_scene_3d(Velko3D& state, IDirect3DDevice9* device);
// `camera`: the game's view matrix then its projection (16 floats each).
Result<void> render_overlay_3d(Velko3D& state, IDirect3DDevice9* device, bool save_state, const float camera[32]);
// From the Reset detour, before the device's own Reset.
void reset_3d_backend(Velko3D& state);

// ---- the 3D pass run by the rendering hook ----
struct Plugin3dCall {
    VelkoRender3dFn render_3d;               // null: the entry is not called
    std::vector<VelkoTextureKey>* textures;  // the entry's texture list
    // Who the loads this call queues belong to: unique per load of a plug-in,
    // so one reloaded at the same address starts with no loads of its own.
    std::uint64_t owner;
};
// begin_3d_frame, each entry's render_3d and texture requests in list
// order, then the scene pass. Errors are fatal "Velko3D draw error: ...".
void run_3d_pass(Velko3D& state, IDirect3DDevice9* device, std::span<const Plugin3dCall> entries,
                 const void* host_context);
// Withdraws the loads and results of owners no longer among `entries`
// (unloaded, reloaded, or dropped by a rescan); run_3d_pass does this each frame.
void release_loads_of_absent(Velko3D& state, std::span<const Plugin3dCall> entries);
// The device pointer held in the game's device slot (see game_device_slot).
inline IDirect3DDevice9* device_in_slot(std::uint32_t slot) {
    return *reinterpret_cast<IDirect3DDevice9* const volatile*>(static_cast<std::uintptr_t>(slot));
}

}  // namespace velko::v3d
