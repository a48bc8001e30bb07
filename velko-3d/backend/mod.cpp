/*
 * Owns the GPU side of the shared 3D record and drives a frame's scene pass. run_3d_pass begins
 * the frame, drops the loads of owners that are gone, calls each plug-in, adopts what it left in
 * the record, and turns its pixel requests into textures before the scene is rendered. Textures
 * live in the Backend behind the managed_textures slot, so that slot must be filled before a
 * lookup or insert. Removing a managed texture only queues its key; the release comes at the next
 * frame begin. Device failures travel up as Result values and become fatal in run_3d_pass.
 */
#include "velko-3d/backend/mod.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velko-3d/backend/internal.hpp"
#include "velko-3d/scene/asset_loader.hpp"
#include "core/fatal.hpp"
#include "core/log.hpp"
#include "velko-3d/scene/results.hpp"

namespace velko::v3d {

Error d3d_error(HRESULT hr) {
    const char* name = nullptr;
    switch (hr) {
        case D3DERR_INVALIDCALL: name = "D3DERR_INVALIDCALL"; break;
        case D3DERR_NOTAVAILABLE: name = "D3DERR_NOTAVAILABLE"; break;
        case D3DERR_OUTOFVIDEOMEMORY: name = "D3DERR_OUTOFVIDEOMEMORY"; break;
        case D3DERR_DEVICELOST: name = "D3DERR_DEVICELOST"; break;
        case D3DERR_DEVICENOTRESET: name = "D3DERR_DEVICENOTRESET"; break;
        case D3DERR_DRIVERINTERNALERROR: name = "D3DERR_DRIVERINTERNALERROR"; break;
        case E_OUTOFMEMORY: name = "E_OUTOFMEMORY"; break;
        case E_FAIL: name = "E_FAIL"; break;
        default: break;
    }
    char buf[64];
    // The longest name here gives 39 characters with its code, well inside the buffer. A code
    // without a case prints as "HRESULT (0x...)", so the number is still reported.
    std::snprintf(buf, sizeof buf, "%s (0x%08lX)", name ? name : "HRESULT", static_cast<unsigned long>(hr));
    return Error(buf);
}

// The caller owns the returned reference; on a failure after creation the texture is released
// here. Dynamic usage is what lets a default pool texture be locked and filled directly. Default
// pool resources do not survive a device Reset, so they must be released before one.
Result<IDirect3DTexture9*> create_asset_texture(IDirect3DDevice9* device, const std::uint32_t* pixels,
                                                std::uint64_t pixel_count, std::uint32_t width, std::uint32_t height) {
    IDirect3DTexture9* t = nullptr;
    HRESULT hr =
        device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
    // Success with a null pointer counts as a failure too, and is reported as E_FAIL because hr
    // itself holds no error.
    if (FAILED(hr) || !t) return Error("Failed to create texture", d3d_error(FAILED(hr) ? hr : E_FAIL));
    D3DLOCKED_RECT locked{};
    hr = t->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) {
        t->Release();
        return Error("Failed to lock rect", d3d_error(hr));
    }
    copy_pixels_to_rect(pixels, pixel_count, width, height, locked.pBits, locked.Pitch);
    hr = t->UnlockRect(0);
    if (FAILED(hr)) {
        t->Release();
        return Error("Failed to unlock rect", d3d_error(hr));
    }
    return t;
}

Result<IDirect3DVertexBuffer9*> create_asset_vertex_buffer(IDirect3DDevice9* device, std::uint32_t length) {
    IDirect3DVertexBuffer9* b = nullptr;
    HRESULT hr = device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, VELKO_3D_FVF,
                                            D3DPOOL_DEFAULT, &b, nullptr);
    if (FAILED(hr) || !b) return Error("Failed to create vertex buffer", d3d_error(FAILED(hr) ? hr : E_FAIL));
    return b;
}

// length is in bytes, and each index takes 4: the initial 0x10000 bytes hold 16384 indices. Like
// the vertex buffer, it sits in the default pool and has to go before a device Reset.
Result<IDirect3DIndexBuffer9*> create_asset_index_buffer(IDirect3DDevice9* device, std::uint32_t length) {
    IDirect3DIndexBuffer9* b = nullptr;
    HRESULT hr = device->CreateIndexBuffer(length, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX32,
                                           D3DPOOL_DEFAULT, &b, nullptr);
    if (FAILED(hr) || !b) return Error("Failed to create index buffer", d3d_error(FAILED(hr) ? hr : E_FAIL));
    return b;
}

namespace {

template <class T>
void release_com(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Overwrites the vectors without releasing what they held, so it suits only a record that has just
// been created; release_draw_list gives the memory back.
void empty_draw_list(VelkoDrawList& l) {
    l.vertices = host_vec<std::uint8_t>();
    l.indices = host_vec<std::uint8_t>();
    l.commands = host_vec<VelkoDrawCommand>();
    l.used_vertex_bytes = 0;
}

void release_draw_list(VelkoDrawList& l) {
    release_vec(l.vertices);
    release_vec(l.indices);
    release_vec(l.commands);
}

// Frees the pixels inside the requests, not the vector that holds the requests themselves.
void release_requests(std::span<VelkoTextureCreateRequest> requests) {
    for (auto& r : requests) release_vec(r.pixels);
}

// The map entry stays, with its width and height; callers erase or overwrite it. ManagedTexture
// has no destructor that releases the COM pointer, so this must run before an entry is dropped.
void free_managed(ManagedTexture& t) {
    release_com(t.texture);
    t.pixels.clear();
    t.pixels.shrink_to_fit();
}

void apply_removals(Velko3D& state) {
    Backend& b = backend_of(state);
    std::vector<VelkoTextureKey> keys;
    // The swap empties the queue before the work starts, and the loop then reads keys from a local
    // list that nothing called here can change.
    keys.swap(b.removals);
    for (const VelkoTextureKey& key : keys) {
        auto it = b.managed.find(key);
        if (it == b.managed.end()) continue;
        free_managed(it->second);
        b.managed.erase(it);
        log::debug(kLog3dBackend, "Freed texture " + texture_key_text(key));
        remove_pending_request(state, key);
    }
}

}  // namespace

Result<Velko3D*> new_velko3d(IDirect3DDevice9* device) {
    auto* s = new Velko3D{};
    s->texture_results = new_texture_result_map();
    s->mesh_results = new_mesh_result_map();
    s->pending_texture_loads = host_vec<VelkoPendingTextureLoad>();
    s->texture_load_requests = host_vec<VelkoTextureLoadRequest>();
    s->mesh_load_requests = host_vec<VelkoMeshLoadRequest>();
    empty_draw_list(s->scene_list);
    empty_draw_list(s->overlay_list);
    s->texture_requests = host_vec<VelkoTextureCreateRequest>();
    s->next_id = 1;

    // May run at any point below: the record starts zeroed and its vectors and maps are set up
    // first, so destroy_velko3d finds either a real object or null in each slot.
    auto fail = [&](Error e) -> Result<Velko3D*> {
        destroy_velko3d(s);
        return e;
    };
    auto vb = create_asset_vertex_buffer(device, kInitialVertexBufferBytes);
    if (!vb) return fail(Error("Failed to create buffers", vb.take_error()));
    s->vertex_buffer = *vb;
    auto ib = create_asset_index_buffer(device, kInitialIndexBufferBytes);
    if (!ib) return fail(Error("Failed to create buffers", ib.take_error()));
    s->index_buffer = *ib;
    s->vertex_buffer_capacity = kInitialVertexBufferBytes;
    s->index_buffer_capacity = kInitialIndexBufferBytes;

    auto* b = new Backend(stable::random_seed());
    s->managed_textures = b;
    // Points into the Backend rather than at an allocation of its own, so deleting the Backend
    // ends both slots.
    s->user_textures = &b->user;
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
        b->max_texture_width = caps.MaxTextureWidth;
        b->max_texture_height = caps.MaxTextureHeight;
    }

    // A single opaque white texel under managed id 0; modulating by it leaves a colour unchanged.
    // It needs the Backend in its slot, as the insert looks it up there.
    VelkoTextureCreateRequest white{};
    white.pixels = host_vec<std::uint32_t>();
    vec_push(white.pixels, std::uint32_t(0xFFFFFFFF));
    white.width = white.height = 1;
    white.key = VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, 0};
    auto inserted = insert_texture_from_pixels(*s, device, white);
    if (!inserted) return fail(inserted.take_error());

    s->pass_state_block = nullptr;
    s->game_state_block = nullptr;
    s->skip_frames = kSkipFrames;
    s->recreate_pending = 0;
    return s;
}

// Also takes a half-built record from new_velko3d, hence the null checks. The COM pointers held in
// the maps are released before the Backend is deleted, since the maps would not do it.
void destroy_velko3d(Velko3D* s) {
    if (!s) return;
    if (s->managed_textures) {
        Backend* b = &backend_of(*s);
        for (auto& [k, t] : b->managed) free_managed(t);
        for (auto& [id, t] : b->user) release_com(t);
        delete b;
    }
    s->managed_textures = s->user_textures = nullptr;
    auto* vb = static_cast<IDirect3DVertexBuffer9*>(s->vertex_buffer);
    auto* ib = static_cast<IDirect3DIndexBuffer9*>(s->index_buffer);
    auto* ps = static_cast<IDirect3DStateBlock9*>(s->pass_state_block);
    auto* gs = static_cast<IDirect3DStateBlock9*>(s->game_state_block);
    release_com(vb);
    release_com(ib);
    release_com(ps);
    release_com(gs);
    release_draw_list(s->scene_list);
    release_draw_list(s->overlay_list);
    // Inner allocations go first: pixels here and paths below are reachable only through the
    // vectors released after them.
    release_requests({vec_data<VelkoTextureCreateRequest>(s->texture_requests), s->texture_requests.len});
    release_vec(s->texture_requests);
    for (auto& r : std::span(vec_data<VelkoTextureLoadRequest>(s->texture_load_requests), s->texture_load_requests.len))
        release_string(r.path);
    for (auto& r : std::span(vec_data<VelkoMeshLoadRequest>(s->mesh_load_requests), s->mesh_load_requests.len))
        release_string(r.path);
    release_vec(s->texture_load_requests);
    release_vec(s->mesh_load_requests);
    release_vec(s->pending_texture_loads);
    if (s->texture_results.value) release_shared(s->texture_results);
    if (s->mesh_results.value) release_shared(s->mesh_results);
    delete s;
}

void begin_3d_frame(Velko3D& state) {
    apply_removals(state);
    reset_draw_list(state.scene_list);
    reset_draw_list(state.overlay_list);
    const Backend& b = backend_of(state);
    // The smaller of the two device limits bounds both sides: with 4096 x 2048 the limit is 2048,
    // which fits either way round.
    start_asset_loads(state, gui::ImageLimits::for_texture_side(std::min(b.max_texture_width, b.max_texture_height)));
}

Result<void> insert_texture_from_pixels(Velko3D& state, IDirect3DDevice9* device, VelkoTextureCreateRequest& request) {
    Backend& b = backend_of(state);
    const std::string key_text = texture_key_text(request.key);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty pixel
    // vector. A device limit of 0 means the caps could not be read, and the size check is then
    // skipped.
    const std::uint64_t expected = std::uint64_t(request.width) * request.height;
    const char* refusal = nullptr;
    if (request.width == 0 || request.height == 0)
        refusal = "its size is 0";
    else if ((b.max_texture_width && request.width > b.max_texture_width) ||
             (b.max_texture_height && request.height > b.max_texture_height))
        refusal = "it is larger than the device allows";
    else if (expected != request.pixels.len)
        refusal = "its pixel count is not width x height";
    if (refusal) {
        log::warn(kLog3dBackend, "Refused texture " + key_text + " (" + std::to_string(request.width) + "x" +
                                     std::to_string(request.height) + ", " + std::to_string(request.pixels.len) +
                                     " pixels): " + refusal);
        release_vec(request.pixels);
        // A refusal is logged but is not an error, because an error from here would end in fatal()
        // during run_3d_pass.
        return {};
    }
    const auto* px = vec_data<const std::uint32_t>(request.pixels);
    auto texture = create_asset_texture(device, px, request.pixels.len, request.width, request.height);
    if (!texture) {
        release_vec(request.pixels);
        return texture.take_error();
    }
    ManagedTexture entry;
    // The host keeps its own copy of the pixels, since the default pool texture is lost at a reset
    // and has to be rebuilt from something.
    entry.pixels.assign(px, px + request.pixels.len);
    release_vec(request.pixels);
    entry.texture = *texture;
    entry.width = request.width;
    entry.height = request.height;
    auto [it, fresh] = b.managed.try_emplace(request.key);
    // An upload under a key already held replaces the old entry. Its texture is released first,
    // because the assignment below would just overwrite the pointer.
    if (!fresh) free_managed(it->second);
    it->second = std::move(entry);
    // A live request wins over a removal still waiting for the frame end.
    std::erase_if(b.removals, [&](const VelkoTextureKey& k) { return KeyEq{}(k, request.key); });
    b.warned_missing.erase(request.key);
    return {};
}

Result<void> create_requested_textures(Velko3D& state, IDirect3DDevice9* device,
                                       std::vector<VelkoTextureKey>& textures) {
    VelkoVec& v = state.texture_requests;
    // A shallow copy: the pixel vectors now belong to taken, and setting len to 0 keeps the record
    // from reaching them a second time. A vector that is not the host's own is released and
    // replaced, so that later pushes use the host's table.
    std::vector<VelkoTextureCreateRequest> taken(vec_data<VelkoTextureCreateRequest>(v),
                                                 vec_data<VelkoTextureCreateRequest>(v) + v.len);
    v.len = 0;
    if (!is_host_vec<VelkoTextureCreateRequest>(v)) {
        release_vec(v);
        v = host_vec<VelkoTextureCreateRequest>();
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // The key is charged before the outcome is known, so a refused request leaves its key in
        // the list as well.
        textures.push_back(taken[i].key);
        auto r = insert_texture_from_pixels(state, device, taken[i]);
        if (!r) {
            // Request i has been consumed whatever its result, so only the later ones still hold
            // pixels: a failure at index 1 of 4 releases 2 and 3.
            release_requests(std::span(taken).subspan(i + 1));
            return r;
        }
    }
    return {};
}

Result<IDirect3DTexture9*> find_texture(Velko3D& state, const VelkoTextureKey& key) {
    Backend& b = backend_of(state);
    if (key.kind == VELKO_TEXTURE_KIND_USER) {
        auto it = b.user.find(key.id);
        if (it == b.user.end()) return Error("Texture " + texture_key_text(key) + " doesn't exist");
        return it->second;
    }
    // Any kind other than user is looked up as managed. The pointer returned is borrowed: no
    // reference is added, so it must not be released by the caller.
    const VelkoTextureKey managed{VELKO_TEXTURE_KIND_MANAGED, 0, key.id};
    auto it = b.managed.find(managed);
    if (it == b.managed.end()) return Error("Texture " + texture_key_text(managed) + " doesn't exist");
    if (!it->second.texture)
        return Error("Tried to get texture " + texture_key_text(managed) + " when it was deallocated");
    return it->second.texture;
}

void insert_user_texture(Velko3D& state, std::uint64_t id, IDirect3DTexture9* texture) {
    Backend& b = backend_of(state);
    auto [it, fresh] = b.user.try_emplace(id, texture);
    if (!fresh) {
        // The map holds one reference per id, so a different texture already there gives up its
        // own before being replaced.
        if (it->second && it->second != texture) it->second->Release();
        it->second = texture;
    }
    b.warned_missing.erase(VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, id});
}

// Only queues the key, and returns false for one that is already queued. If the same key is
// uploaded again before the next frame begin, insert_texture_from_pixels takes it off the queue
// and the new texture stays.
bool remove_texture(Velko3D& state, const VelkoTextureKey& key) {
    Backend& b = backend_of(state);
    if (b.managed.find(key) == b.managed.end()) return false;
    for (const VelkoTextureKey& k : b.removals)
        if (KeyEq{}(k, key)) return false;
    b.removals.push_back(key);
    return true;
}

void remove_textures_of(Velko3D& state, std::vector<VelkoTextureKey>& textures) {
    for (const VelkoTextureKey& key : textures) {
        if (!remove_texture(state, key))
            log::warn(kLog3dBackend, "Tried to free texture " + texture_key_text(key) + " but it wasn't allocated");
    }
    textures.clear();
}

bool managed_texture_info(const Velko3D& state, const VelkoTextureKey& key, ManagedTextureInfo& out) {
    const Backend& b = backend_of(state);
    auto it = b.managed.find(key);
    if (it == b.managed.end()) return false;
    out = ManagedTextureInfo{it->second.texture, it->second.width, it->second.height, it->second.pixels.size()};
    return true;
}

std::size_t managed_texture_count(const Velko3D& state) { return backend_of(state).managed.size(); }

namespace {

template <class Req>
void note_new_loads(const VelkoVec& requests, std::uint32_t from, std::vector<std::uint64_t>& ids,
                    const VelkoSharedPtr& results) {
    // Requests from index `from` on are the new ones: with from 3 and len 5, the ids at 3 and 4
    // are added.
    for (std::uint32_t i = from; i < requests.len; ++i) ids.push_back(vec_data<Req>(requests)[i].id);
    // Short lists skip the map lookups. From 256 ids on, each call prunes, so an owner that loads
    // for a long time does not gather finished ids without end.
    if (ids.size() < 256) return;
    // Loads whose results were taken out need no withdrawal any more.
    MapGuard guard(results);
    std::erase_if(ids, [&](std::uint64_t id) { return guard.map()->ops->get(guard.map(), &id) == nullptr; });
}

void withdraw_loads(Velko3D& state, const Backend::OwnedLoads& loads) {
    {
        // Each guard has its own scope, so the two result maps are never held at the same time.
        MapGuard guard(state.texture_results);
        for (std::uint64_t id : loads.textures) guard.remove(id);
    }
    {
        MapGuard guard(state.mesh_results);
        for (std::uint64_t id : loads.meshes) guard.remove(id);
    }
    auto* pending = vec_data<VelkoPendingTextureLoad>(state.pending_texture_loads);
    // Compacts in place and keeps the order; kept never passes i, so no unread entry is
    // overwritten. With ids 4, 7, 9 and 7 withdrawn, 9 moves to slot 1 and len becomes 2.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < state.pending_texture_loads.len; ++i) {
        const bool theirs =
            std::find(loads.textures.begin(), loads.textures.end(), pending[i].id) != loads.textures.end();
        if (!theirs) pending[kept++] = pending[i];
    }
    state.pending_texture_loads.len = kept;
}

}  // namespace

namespace {

// Everything a plug-in may have put into the record during its call is ours
// again before the next plug-in runs: nothing later calls into its module.
void adopt_record_vectors(Velko3D& state) {
    adopt_load_requests(state);
    adopt_plain_vec<VelkoPendingTextureLoad>(state.pending_texture_loads);
    for (VelkoDrawList* list : {&state.scene_list, &state.overlay_list}) {
        adopt_plain_vec<std::uint8_t>(list->vertices);
        adopt_plain_vec<std::uint8_t>(list->indices);
        adopt_plain_vec<VelkoDrawCommand>(list->commands);
    }
}

}  // namespace

void release_loads_of_absent(Velko3D& state, std::span<const Plugin3dCall> entries) {
    Backend& b = backend_of(state);
    for (auto it = b.loads_by_owner.begin(); it != b.loads_by_owner.end();) {
        // An entry with a null render_3d does not count as present, so its owner's loads are
        // withdrawn too.
        const bool present = std::any_of(entries.begin(), entries.end(),
                                         [&](const Plugin3dCall& e) { return e.render_3d && e.owner == it->first; });
        if (present) {
            ++it;
            continue;
        }
        withdraw_loads(state, it->second);
        // erase returns the next valid iterator, which is why the loop header does not advance.
        it = b.loads_by_owner.erase(it);
    }
}

void run_3d_pass(Velko3D& state, IDirect3DDevice9* device, std::span<const Plugin3dCall> entries,
                 const void* host_context) {
    begin_3d_frame(state);
    release_loads_of_absent(state, entries);
    Backend& b = backend_of(state);
    for (const Plugin3dCall& entry : entries) {
        if (entry.render_3d) {
            // Requests of earlier plug-ins may still be in the vectors, so the lengths before the
            // call mark where this entry's own begin. The plug-in can also shorten a vector; the
            // std::min below then keeps the start within the new length.
            const std::uint32_t textures_before = state.texture_load_requests.len;
            const std::uint32_t meshes_before = state.mesh_load_requests.len;
            entry.render_3d(&state, host_context);
            // Paths and vectors a plug-in handed over become ours while its module is loaded.
            adopt_record_vectors(state);
            auto& owned = b.loads_by_owner[entry.owner];
            note_new_loads<VelkoTextureLoadRequest>(state.texture_load_requests,
                                                    std::min(textures_before, state.texture_load_requests.len),
                                                    owned.textures, state.texture_results);
            note_new_loads<VelkoMeshLoadRequest>(state.mesh_load_requests,
                                                 std::min(meshes_before, state.mesh_load_requests.len), owned.meshes,
                                                 state.mesh_results);
        }
        // Outside the render_3d block: an entry that is not called but has a texture list still
        // gets the waiting requests charged to it.
        if (!entry.textures) continue;
        auto r = create_requested_textures(state, device, *entry.textures);
        if (!r) fatal("Velko3D draw error: " + r.error().full_text());
    }
    auto r = render_scene_3d(state, device);
    if (!r) fatal("Velko3D draw error: " + r.error().full_text());
}

}  // namespace velko::v3d
