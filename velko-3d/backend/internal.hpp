// The backend's private state behind the record's host-only slots.
#pragma once
#include <d3d9.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velko-3d/scene/draw_list.hpp"
#include "velko/velko_3d.h"

namespace velko::v3d {

struct KeyHash {
    std::uint64_t seed;
    std::size_t operator()(const VelkoTextureKey& k) const noexcept {
        std::uint64_t h = (k.id ^ seed) * 0x9E3779B97F4A7C15ull;
        h ^= (std::uint64_t(k.kind) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
        return std::size_t(h ^ (h >> 32));
    }
};
struct KeyEq {
    bool operator()(const VelkoTextureKey& a, const VelkoTextureKey& b) const noexcept {
        return a.kind == b.kind && a.id == b.id;
    }
};

struct ManagedTexture {
    std::vector<std::uint32_t> pixels;  // B, G, R, A bytes, row by row
    IDirect3DTexture9* texture = nullptr;
    std::uint32_t width = 0, height = 0;
};

struct Backend {
    explicit Backend(std::uint64_t seed) : managed(16, KeyHash{seed}), warned_missing(16, KeyHash{seed}) {}
    std::unordered_map<VelkoTextureKey, ManagedTexture, KeyHash, KeyEq> managed;
    std::unordered_map<std::uint64_t, IDirect3DTexture9*> user;
    // Removals wait for the next frame begin, after both passes used them.
    std::vector<VelkoTextureKey> removals;
    std::unordered_set<VelkoTextureKey, KeyHash, KeyEq> warned_missing;
    // Load ids by the owner (one load of a plug-in) that queued them, so the
    // loads of a plug-in that is gone can be withdrawn.
    struct OwnedLoads {
        std::vector<std::uint64_t> textures, meshes;
    };
    std::unordered_map<std::uint64_t, OwnedLoads> loads_by_owner;
    std::uint32_t max_texture_width = 0, max_texture_height = 0;
    std::uint32_t skipped_commands_warned = 0;
    std::vector<PlannedDraw> plan;  // reused by every pass
};

inline Backend& backend_of(const Velko3D& state) { return *static_cast<Backend*>(state.managed_textures); }

}  // namespace velko::v3d
