// The scene and overlay passes, the fixed 3D state and the reset cycle.
#include <cstring>

#include "velko-3d/backend/internal.hpp"
#include "velko-3d/backend/mod.hpp"
#include "core/log.hpp"
#include "velko-3d/scene/results.hpp"

namespace velko::v3d {
namespace {

// A null pointer is accepted and the pointer is null afterwards, so a second call on the same
// field does nothing.
template <class T>
void release_com(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The state keeps its Direct3D pointers in fields of another type. These accessors return a
// reference to the field itself, so assigning through one, or passing it to release_com, changes
// the state and not a copy.
IDirect3DVertexBuffer9*& vertex_buffer(Velko3D& s) {
    return reinterpret_cast<IDirect3DVertexBuffer9*&>(s.vertex_buffer);
}
IDirect3DIndexBuffer9*& index_buffer(Velko3D& s) { return reinterpret_cast<IDirect3DIndexBuffer9*&>(s.index_buffer); }
IDirect3DStateBlock9*& pass_block(Velko3D& s) { return reinterpret_cast<IDirect3DStateBlock9*&>(s.pass_state_block); }
IDirect3DStateBlock9*& game_block(Velko3D& s) { return reinterpret_cast<IDirect3DStateBlock9*&>(s.game_state_block); }

// FAILED looks only at the sign of the code, so success codes other than D3D_OK also give an empty
// result.
Result<void> check(HRESULT hr, const char* message) {
    if (FAILED(hr)) return Error(message, d3d_error(hr));
    return {};
}

// Meant to run between BeginStateBlock and EndStateBlock, where the Set calls are recorded instead
// of taking effect. It stops at the first failure, and the caller must still end the recording.
HRESULT record_fixed_state(IDirect3DDevice9* d) {
    HRESULT hr;
// The macro returns from the enclosing function, so it may only be used where leaving at once is
// acceptable.
#define VELKO_TRY(call) \
    if (FAILED(hr = (call))) return hr
    VELKO_TRY(d->SetFVF(VELKO_3D_FVF));
    VELKO_TRY(d->SetPixelShader(nullptr));
    VELKO_TRY(d->SetVertexShader(nullptr));
    // ONE with INVSRCALPHA expects colours already multiplied by alpha. A source of 0.5 with alpha
    // 0.5 over a target of 1.0 gives 0.5 + 1.0 * (1 - 0.5) = 1.0. Depth and fill mode are left out
    // because they vary by pass and by command.
    static const std::pair<D3DRENDERSTATETYPE, DWORD> kStates[] = {
        {D3DRS_SCISSORTESTENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_SEPARATEALPHABLENDENABLE, TRUE},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_RANGEFOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_COLORWRITEENABLE, 0xFFFFFFFF},
        {D3DRS_SRGBWRITEENABLE, FALSE},
        {D3DRS_LASTPIXEL, TRUE},
    };
    for (auto [state, value] : kStates) VELKO_TRY(d->SetRenderState(state, value));
    // Stage 0 multiplies the texture by the vertex colour, for colour and alpha alike, so a vertex
    // colour of 0xFFFFFFFF shows the texture unchanged.
    static const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> kStage0[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG0, D3DTA_CURRENT}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    };
    for (auto [state, value] : kStage0) VELKO_TRY(d->SetTextureStageState(0, state, value));
    // A disabled colour operation ends the texture cascade, so whatever the game bound to later
    // stages cannot tint the draws.
    for (DWORD stage : {1u, 2u}) {
        VELKO_TRY(d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE));
        VELKO_TRY(d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE));
    }
    // Clamping repeats the edge texel for coordinates outside 0 to 1, so a coordinate of 1.2
    // samples like 1.0 and does not wrap.
    static const std::pair<D3DSAMPLERSTATETYPE, DWORD> kSampler[] = {
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_BORDERCOLOR, 0xFFFFFFFF},
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
        {D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP},
    };
    for (auto [state, value] : kSampler) VELKO_TRY(d->SetSamplerState(0, state, value));
#undef VELKO_TRY
    return D3D_OK;
}

// The first call records the fixed state into a block and later calls only replay it, which costs
// one Apply instead of a long run of Set calls. reset_3d_backend releases the block, so the next
// call after a reset records again.
Result<void> setup_3d_state(Velko3D& state, IDirect3DDevice9* device, DWORD depth) {
    if (pass_block(state)) {
        if (auto r = check(pass_block(state)->Apply(), "Failed to apply saved state"); !r) return r;
    } else {
        if (auto r = check(device->BeginStateBlock(), "Failed to begin state block"); !r) return r;
        const HRESULT recorded = record_fixed_state(device);
        IDirect3DStateBlock9* block = nullptr;
        const HRESULT ended = device->EndStateBlock(&block);
        // A failed recording is always ended, and its partial block dropped.
        if (FAILED(recorded)) {
            release_com(block);
            return d3d_error(recorded);
        }
        // A success code that comes with a null block is reported as E_FAIL, so the field never
        // receives a null pointer as if it were a finished block.
        if (FAILED(ended) || !block)
            return Error("Failed to finish state block", d3d_error(FAILED(ended) ? ended : E_FAIL));
        pass_block(state) = block;
        // Recording leaves the device as it was: apply what was recorded.
        if (auto r = check(block->Apply(), "Failed to apply saved state"); !r) return r;
    }
    // Both passes share the recorded block, so depth has to be set after every Apply: TRUE for the
    // scene and FALSE for the overlay. TRUE is 1, the same value as D3DZB_TRUE.
    if (auto r = check(device->SetRenderState(D3DRS_ZENABLE, depth), "Failed to set ZENABLE"); !r) return r;
    return check(device->SetRenderState(D3DRS_ZWRITEENABLE, depth), "Failed to set ZWRITEENABLE");
}

// Must run before setup_3d_state, otherwise the block would hold this backend's states and not the
// game's. One block is kept and refreshed with Capture on later calls.
Result<void> create_game_state_block(Velko3D& state, IDirect3DDevice9* device) {
    if (game_block(state)) return check(game_block(state)->Capture(), "Failed to capture state block");
    IDirect3DStateBlock9* block = nullptr;
    HRESULT hr = device->CreateStateBlock(D3DSBT_ALL, &block);
    if (FAILED(hr) || !block) return Error("Failed to create game state block", d3d_error(FAILED(hr) ? hr : E_FAIL));
    hr = block->Capture();
    if (FAILED(hr)) {
        block->Release();
        return Error("Failed to capture state block", d3d_error(hr));
    }
    // The block is stored only once its capture has succeeded. After a failure the field stays
    // null and the next call starts over.
    game_block(state) = block;
    return {};
}

// Applies the latest capture and keeps the block for the next frame.
Result<void> restore_game_state_3d(Velko3D& state) {
    if (!game_block(state)) return Error("No game state block saved");
    return check(game_block(state)->Apply(), "Failed to apply saved game state");
}

Result<void> set_draw_states(const VelkoDrawCommand& c, IDirect3DDevice9* device) {
    if (auto r = check(device->SetRenderState(D3DRS_FILLMODE, c.fill_mode), "Failed to set FILLMODE"); !r) return r;
    D3DMATRIX world;
    // The matrix is copied bit for bit, so the command must already hold 16 floats in Direct3D's
    // row layout.
    std::memcpy(&world, c.world, sizeof world);
    return check(device->SetTransform(D3DTS_WORLD, &world), "Failed to set world matrix");
}

// Replaces the buffer's whole content with `bytes` bytes of `data`, making a larger buffer first
// if needed. Old contents are not carried over to a new buffer, so callers must pass everything
// they will draw.
template <class Buffer, class Create>
Result<void> upload(Buffer*& buffer, std::uint32_t& capacity, std::uint32_t bytes, std::uint32_t growth,
                    const void* data, Create create, const char* missing, const char* lock_failed,
                    const char* unlock_failed) {
    // The spare room avoids a new buffer each time a list grows a little: with a growth of 1000, a
    // need of 1500 gives 2500, which then serves up to 2500. The old buffer is released only after
    // the new one exists, so a failed creation leaves buffer and capacity matching.
    if (capacity < bytes) {
        auto fresh = create(bytes + growth);
        if (!fresh) return fresh.take_error();
        release_com(buffer);
        buffer = *fresh;
        capacity = bytes + growth;
    }
    // The buffer can be null although the capacity is large enough, since a reset releases the
    // buffer and keeps the capacity, and a need of 0 bytes creates nothing.
    if (!buffer) return Error(missing);
    if (bytes == 0) return {};  // a zero-size lock would lock the whole buffer
    void* p = nullptr;
    // Scene and overlay share these buffers. DISCARD hands out new memory while the GPU may still
    // be reading the previous upload, and the old content is lost.
    if (auto r = check(buffer->Lock(0, bytes, &p, D3DLOCK_DISCARD), lock_failed); !r) return r;
    std::memcpy(p, data, bytes);
    return check(buffer->Unlock(), unlock_failed);
}

// The counter is shared by both lists and by all reasons. Calls 0, 600 and 1200 log, and the ones
// between are silent.
void warn_skipped(Backend& b, std::size_t skipped, const char* reason) {
    // Rate-limited: the same bad list arrives every frame.
    if (b.skipped_commands_warned++ % 600 == 0)
        log::warn(kLog3dBackend, "Skipped " + std::to_string(skipped) + " draw command(s): " + reason);
}

// Uploads the list, has plan_draw_list turn its commands into draws, then issues them in plan
// order. A failing device call ends the list with an error, while a rejected command or a missing
// texture costs only its own draws.
Result<void> draw_draw_list(Velko3D& state, IDirect3DDevice9* device, const VelkoDrawList& list) {
    Backend& b = backend_of(state);
    const std::uint32_t used = list.used_vertex_bytes;
    // The used part may be shorter than the vector but not longer, because upload copies `used`
    // bytes from it.
    if (used > list.vertices.len) {
        // A plug-in's broken list is not worth the game: draw nothing of it.
        warn_skipped(b, list.commands.len, "used_vertex_bytes beyond the vertex bytes");
        return {};
    }
    auto r = upload(
        vertex_buffer(state), state.vertex_buffer_capacity, used, kVertexGrowthBytes, list.vertices.ptr,
        [&](std::uint32_t n) { return create_asset_vertex_buffer(device, n); }, "unable to get vertex buffer",
        "unable to lock vertex buffer", "unable to unlock vtx buffer");
    if (!r) return r;
    // This length is in bytes, as the indices are stored as raw bytes: 9 indices make 36.
    const std::uint32_t n = list.indices.len;
    r = upload(
        index_buffer(state), state.index_buffer_capacity, n, kIndexGrowthBytes, list.indices.ptr,
        [&](std::uint32_t len) { return create_asset_index_buffer(device, len); }, "unable to get index buffer",
        "unable to lock index buffer", "unable to unlock idx buffer");
    if (!r) return r;
    if (!vertex_buffer(state)) return Error("Failed to get vertex buffer");
    if (!index_buffer(state)) return Error("Failed to get index buffer");
    if (r = check(device->SetStreamSource(0, vertex_buffer(state), 0, sizeof(VelkoVertex3D)),
                  "Failed to set stream source");
        !r)
        return r;
    if (r = check(device->SetIndices(index_buffer(state)), "Failed to set indices"); !r) return r;

    const auto* commands = vec_data<const VelkoDrawCommand>(list.commands);
    // Plan entries refer to their commands by position, so the command list must stay unchanged
    // until the loop below is done.
    plan_draw_list(commands, list.commands.len, used, vec_data<const std::uint32_t>(list.indices), n, b.plan);
    const auto& plan = b.plan;
    std::size_t skipped = 0;
    SkipReason last_reason = SkipReason::None;
    for (const PlannedDraw& d : plan) {
        if (d.skip != SkipReason::None) {
            // An empty command is normal and passes without a warning.
            if (d.skip != SkipReason::Empty) {
                ++skipped;
                // Only the last reason is kept: three commands skipped for one reason and then one
                // for another are logged as 4 with the second reason.
                last_reason = d.skip;
            }
            continue;
        }
        const VelkoDrawCommand& c = commands[d.command];
        auto texture = find_texture(state, c.texture);
        if (!texture) {
            // One warning per key; the command is skipped.
            const VelkoTextureKey key{c.texture.kind == VELKO_TEXTURE_KIND_USER ? 1u : 0u, 0, c.texture.id};
            // The insert succeeds only the first time a key is seen. A reset leaves this set
            // alone, so a key already reported stays quiet afterwards.
            if (b.warned_missing.insert(key).second)
                log::warn(kLog3dBackend, texture.error().full_text() + "; its draws are skipped");
            continue;
        }
        if (r = set_draw_states(c, device); !r) return r;
        if (r = check(device->SetTexture(0, *texture), "Failed to set texture"); !r) return r;
        HRESULT hr;
        switch (d.kind) {
            case DrawKind::Points:
                // Points are drawn straight from the vertex buffer and use no indices.
                if (FAILED(hr = device->DrawPrimitive(D3DPT_POINTLIST, d.base_vertex, d.primitive_count)))
                    return Error("Failed to draw primitive", d3d_error(hr));
                break;
            case DrawKind::Lines:
            case DrawKind::Triangles:
                // Direct3D adds the base vertex to each index, so index 3 with base 100 reads
                // vertex 103 and a command can number its vertices from 0.
                hr = device->DrawIndexedPrimitive(d.kind == DrawKind::Lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST,
                                                  INT(d.base_vertex), 0, d.vertex_count, d.first_index,
                                                  d.primitive_count);
                if (FAILED(hr)) return Error("Failed to draw indexed primitive", d3d_error(hr));
                break;
        }
    }
    if (skipped) warn_skipped(b, skipped, skip_reason_text(last_reason));
    return {};
}

// Rebuilds what reset_3d_backend released, at the capacities that the reset left in place. Managed
// textures come back from the pixels kept in memory.
Result<void> recreate_device_objects(Velko3D& state, IDirect3DDevice9* device) {
    if (state.vertex_buffer_capacity == 0 || state.index_buffer_capacity == 0)
        return Error("No buffers were created before recreate_buffers call");
    // Writing over a live pointer would lose its reference, so existing buffers are refused.
    if (vertex_buffer(state) || index_buffer(state)) return Error("Buffers already created");
    auto vb = create_asset_vertex_buffer(device, state.vertex_buffer_capacity);
    if (!vb) return vb.take_error();
    vertex_buffer(state) = *vb;
    auto ib = create_asset_index_buffer(device, state.index_buffer_capacity);
    if (!ib) return ib.take_error();
    index_buffer(state) = *ib;
    for (auto& [key, t] : backend_of(state).managed) {
        auto fresh = create_asset_texture(device, t.pixels.data(), t.pixels.size(), t.width, t.height);
        if (!fresh) return fresh.take_error();
        release_com(t.texture);
        t.texture = *fresh;
    }
    return {};
}

}  // namespace

// While skip_frames is non-zero nothing is drawn, and this function alone counts it down. From a
// count of 2, the first call with a working device recreates the objects and leaves 1, the next
// leaves 0, and the third draws. A lost device holds the count still.
Result<void> render_scene_3d(Velko3D& state, IDirect3DDevice9* device) {
    if (state.skip_frames != 0) {
        if (state.recreate_pending == 1) {
            // A device still lost or not reset yet must not get new objects.
            if (device->TestCooperativeLevel() != D3D_OK) return {};
            if (auto r = recreate_device_objects(state, device); !r) return r;
            state.recreate_pending = 0;
        }
        --state.skip_frames;
        return {};
    }
    // Leaving before the capture spares the cost of a full state block when there is nothing to
    // draw.
    if (state.scene_list.commands.len == 0) return {};
    if (auto r = create_game_state_block(state, device); !r)
        return Error("Failed to backup game state", r.take_error());
    if (auto r = setup_3d_state(state, device, TRUE); !r) return Error("Failed to setup state", r.take_error());
    // No view or projection is set here, so the scene is drawn with the camera the game left on
    // the device. Only the world matrix changes per command.
    if (auto r = draw_draw_list(state, device, state.scene_list); !r) return r;
    if (auto r = restore_game_state_3d(state); !r) return Error("Failed to restore state", r.take_error());
    return {};
}

// Draws the overlay list with its own camera. With save_state false nothing is captured or
// restored, and the device keeps the overlay's states and matrices on return.
Result<void> render_overlay_3d(Velko3D& state, IDirect3DDevice9* device, bool save_state, const float camera[32]) {
    if (state.skip_frames != 0 || state.overlay_list.commands.len == 0) return {};
    if (save_state) {
        if (auto r = create_game_state_block(state, device); !r)
            return Error("Failed to backup game state", r.take_error());
    }
    if (auto r = setup_3d_state(state, device, FALSE); !r) return Error("Failed to setup state", r.take_error());
    D3DMATRIX view, projection;
    // The first 16 floats are the view matrix and the next 16 the projection.
    std::memcpy(&view, camera, sizeof view);
    std::memcpy(&projection, camera + 16, sizeof projection);
    if (HRESULT hr = device->SetTransform(D3DTS_VIEW, &view); FAILED(hr))
        return Error("Failed to set camera matrices", Error("Failed to set view matrix", d3d_error(hr)));
    if (HRESULT hr = device->SetTransform(D3DTS_PROJECTION, &projection); FAILED(hr))
        return Error("Failed to set camera matrices", Error("Failed to set projection matrix", d3d_error(hr)));
    if (auto r = draw_draw_list(state, device, state.overlay_list); !r) return r;
    if (save_state) {
        if (auto r = restore_game_state_3d(state); !r) return Error("Failed to restore state", r.take_error());
    }
    return {};
}

// Has to run before the device is reset, because Direct3D 9 refuses a reset while state blocks or
// default-pool resources are alive. Buffer capacities and the managed entries with their pixels
// stay, as recreate_device_objects needs them.
void reset_3d_backend(Velko3D& state) {
    release_com(vertex_buffer(state));
    release_com(index_buffer(state));
    Backend& b = backend_of(state);
    for (auto& [key, t] : b.managed) release_com(t.texture);
    // A user entry is only a texture pointer with no pixels to rebuild from, so the entries go as
    // well.
    for (auto& [id, t] : b.user) release_com(t);
    b.user.clear();
    release_com(pass_block(state));
    release_com(game_block(state));
    // A non-zero count stops both passes, which keeps them away from the null buffers until the
    // objects are back.
    state.skip_frames = kSkipFrames;
    state.recreate_pending = 1;
}

}  // namespace velko::v3d
