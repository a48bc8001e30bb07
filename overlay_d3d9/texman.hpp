// One Direct3D 9 texture per GUI texture id. Uploads go through system-memory
// staging textures, so default-pool textures are never locked. Each entry
// keeps its pixels so it can be made again after a device reset.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "overlay_d3d9/gui_types.hpp"
#include "overlay_d3d9/com.hpp"

namespace velko::overlay {

// GUI colour (r, g, b, a bytes) to D3DCOLOR (alpha in the top byte, then r, g, b).
constexpr std::uint32_t to_d3dcolor(gui::Color32 c) {
    return (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
}
std::vector<std::uint32_t> to_d3d_pixels(const gui::ColorImage& image);

struct TextureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const TextureSize&) const = default;
};

struct ManagedTexture {
    std::vector<std::uint32_t> pixels;  // D3DCOLOR, row by row; patches do not update it
    Com<IDirect3DTexture9> texture;     // absent after a reset until re-created
    TextureSize size;
};

// Textures with an extra reference each, for the plug-ins' 3D state.
using TextureHandOver = std::vector<std::pair<gui::TextureId, Com<IDirect3DTexture9>>>;

// The plug-ins' 3D state: takes over user textures by user id (a texture it
// replaces is its to release).
class UserTextureSink {
public:
    virtual ~UserTextureSink() = default;
    virtual void insert_user_texture(std::uint64_t user_id, Com<IDirect3DTexture9> texture) = 0;
};

// Gives the user textures of the list to the sink; without a sink, and for
// other kinds, the extra references are just released.
void hand_textures_to_3d(UserTextureSink* sink, TextureHandOver list);

struct UserTextureAllocation {
    std::uint64_t user_id;
    gui::ColorImage image;
};

// Staging texture (system memory) holding the pixels; failures are fatal.
Com<IDirect3DTexture9> upload_via_temp_texture(IDirect3DDevice9* device, std::span<const std::uint32_t> pixels,
                                               TextureSize size);
// Default-pool texture filled through a staging texture.
Com<IDirect3DTexture9> create_texture(IDirect3DDevice9* device, std::span<const std::uint32_t> pixels,
                                      TextureSize size);

class TextureManager {
public:
    // The "set" part: whole images create or replace, patches update in place.
    void process_texture_deltas(IDirect3DDevice9* device, const gui::TexturesDelta& changes);
    // The "free" part (after drawing).
    void free_textures(const gui::TexturesDelta& changes);
    // The texture to draw with; null for an id we hold no texture for (warned
    // once per id, the draw is skipped).
    IDirect3DTexture9* get_texture(gui::TextureId id);
    TextureHandOver allocate_user_textures(IDirect3DDevice9* device, std::vector<UserTextureAllocation> list);
    // Device reset: managed entries go, user entries keep their pixels only.
    void release_textures();
    // Rebuild frame after a reset: every remaining entry gets a texture again.
    TextureHandOver recreate_textures(IDirect3DDevice9* device);

    const ManagedTexture* find(gui::TextureId id) const;
    std::size_t size() const { return entries_.size(); }

private:
    void insert_new(IDirect3DDevice9* device, gui::TextureId id, std::vector<std::uint32_t> pixels, TextureSize size);
    void patch(IDirect3DDevice9* device, gui::TextureId id, const std::vector<std::uint32_t>& pixels, TextureSize size,
               std::uint32_t x, std::uint32_t y);

    std::unordered_map<gui::TextureId, ManagedTexture, gui::TextureIdHash> entries_;
    std::unordered_set<gui::TextureId, gui::TextureIdHash> warned_;
};

}  // namespace velko::overlay
