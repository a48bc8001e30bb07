#include "overlay_d3d9/render_state.hpp"

#include <cstring>

namespace velko::overlay {

namespace {

constexpr RenderStateValue kRenderStates[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZENABLE, FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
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
    {D3DRS_SCISSORTESTENABLE, TRUE},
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
    // States a game may leave set that would otherwise bend the GUI's
    // fixed-function draw (clip planes, vertex blending, texture wrapping).
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_WRAP0, 0},
};

constexpr StageStateValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG0, D3DTA_CURRENT},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG0, D3DTA_CURRENT},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    // Same reason as above: texture coordinates straight from the vertex.
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {0, D3DTSS_RESULTARG, D3DTA_CURRENT},
};

constexpr SamplerStateValue kSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_BORDERCOLOR, 0xFFFFFFFF},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP}, {D3DSAMP_SRGBTEXTURE, 0},
};

Result<void> check(HRESULT hr, const char* message) {
    if (SUCCEEDED(hr)) return {};
    return Error(message, d3d_error(hr));
}

// Records the fixed part; the device is not changed by recording.
Result<void> record_overlay_block(IDirect3DDevice9* device, Com<IDirect3DStateBlock9>& out) {
    if (auto r = check(device->BeginStateBlock(), "Failed to begin state block"); !r) return r;
    auto body = [&]() -> Result<void> {
        if (auto r = check(device->SetPixelShader(nullptr), "Failed to set pixel shader"); !r) return r;
        if (auto r = check(device->SetVertexShader(nullptr), "Failed to set vertex shader"); !r) return r;
        if (auto r = check(device->SetFVF(0x142), "Failed SetFVF"); !r) return r;
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        if (auto r = check(device->SetTransform(D3DTS_WORLD, &identity), "Failed to set world matrix"); !r) return r;
        if (auto r = check(device->SetTransform(D3DTS_VIEW, &identity), "Failed to set view matrix"); !r) return r;
        for (const auto& s : kRenderStates)
            if (HRESULT hr = device->SetRenderState(s.state, s.value); FAILED(hr)) return d3d_error(hr);
        for (const auto& s : kStageStates)
            if (HRESULT hr = device->SetTextureStageState(s.stage, s.state, s.value); FAILED(hr)) return d3d_error(hr);
        for (const auto& s : kSamplerStates)
            if (HRESULT hr = device->SetSamplerState(0, s.state, s.value); FAILED(hr)) return d3d_error(hr);
        return {};
    };
    auto result = body();
    // Recording must end on every path, or the device keeps recording the game's calls.
    Com<IDirect3DStateBlock9> block;
    HRESULT end = device->EndStateBlock(block.put());
    if (!result) return result;
    if (FAILED(end) || !block) return Error("Failed to finish state block", d3d_error(FAILED(end) ? end : E_FAIL));
    out = std::move(block);
    return {};
}

}  // namespace

std::span<const RenderStateValue> overlay_render_states() { return kRenderStates; }
std::span<const StageStateValue> overlay_stage_states() { return kStageStates; }
std::span<const SamplerStateValue> overlay_sampler_states() { return kSamplerStates; }

std::array<float, 16> overlay_projection(float w, float h) {
    return {
        2.0f / w,        0.0f,           0.0f, 0.0f, 0.0f, -2.0f / h, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f,
        -(w + 1.0f) / w, (h + 1.0f) / h, 0.5f, 1.0f,
    };
}

KeptTransforms::KeptTransforms(IDirect3DDevice9* device) : device_(device) {
    for (int i = 0; i < 3; ++i) read_[i] = SUCCEEDED(device->GetTransform(kKinds[i], &matrices_[i]));
}

KeptTransforms::~KeptTransforms() {
    for (int i = 0; i < 3; ++i)
        if (read_[i]) device_->SetTransform(kKinds[i], &matrices_[i]);
}

Result<void> capture_game_state(StateBlocks& blocks, IDirect3DDevice9* device) {
    if (blocks.game_block) return check(blocks.game_block->Capture(), "Failed to capture state block");
    Com<IDirect3DStateBlock9> block;
    if (auto r = check(device->CreateStateBlock(D3DSBT_ALL, block.put()), "Failed to create game state block"); !r)
        return r;
    if (!block) return Error("Failed to create game state block", d3d_error(E_FAIL));
    if (auto r = check(block->Capture(), "Failed to capture state block"); !r) return r;
    blocks.game_block = std::move(block);
    return {};
}

Result<void> setup_render_state(StateBlocks& blocks, IDirect3DDevice9* device, const D3DVIEWPORT9& viewport) {
    if (HRESULT hr = device->SetViewport(&viewport); FAILED(hr))
        return Error("Failed to setup non-block state", Error("Failed to set viewport", d3d_error(hr)));
    const auto m = overlay_projection(float(viewport.Width), float(viewport.Height));
    D3DMATRIX proj;
    static_assert(sizeof proj == sizeof m);
    std::memcpy(&proj, m.data(), sizeof proj);
    if (HRESULT hr = device->SetTransform(D3DTS_PROJECTION, &proj); FAILED(hr))
        return Error("Failed to setup non-block state", Error("Failed to set projection matrix", d3d_error(hr)));
    if (!blocks.overlay_block) {
        Com<IDirect3DStateBlock9> block;
        if (auto r = record_overlay_block(device, block); !r) return r;
        blocks.overlay_block = std::move(block);
    }
    // Applied right after recording too: recording alone leaves the game's state in place.
    return check(blocks.overlay_block->Apply(), "Failed to apply saved state");
}

Result<void> restore_game_state(StateBlocks& blocks) {
    if (!blocks.game_block) return Error("No game state block saved");
    return check(blocks.game_block->Apply(), "Failed to apply saved game state");
}

}  // namespace velko::overlay
