/*
 * Puts a device into a table of known Direct3D 9 states and later reports which of them differ.
 * Each entry pairs a setter with a reader that turns the state into text, so values of every type
 * compare as strings. A test calls apply_game_states, runs the code under test, then passes the
 * same table and the returned baseline to changed_game_states. Table and baseline match by
 * position alone, so the table must not change in between. The setters keep plain pointers into
 * GameResources, which has to live as long as they are used.
 */
#include "game_states.hpp"

#include <cstdio>
#include <cstring>

namespace velko::test {

namespace {

// Fixed width with leading zeros: 5 becomes 00000005. The cast matches the argument to %lx, which
// takes an unsigned long.
std::string hex(DWORD v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08lx", static_cast<unsigned long>(v));
    return b;
}

// Two digits per byte in memory order, so 1.0f reads as 0000803f. The comparison is bit for bit,
// with no tolerance for floats.
std::string bytes(const void* p, std::size_t n) {
    std::string s;
    const auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", c[i]);
        s += b;
    }
    return s;
}

// Render states are passed as DWORDs, so a float state needs its bit pattern and not a converted
// number: 12.5f becomes 0x41480000, where a cast would give 12.
DWORD fbits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// The lambdas capture by value because they run long after these parameters are gone.
GameStateEntry rs(const char* name, D3DRENDERSTATETYPE s, DWORD v) {
    return {name, [=](IDirect3DDevice9* d) { d->SetRenderState(s, v); },
            [=](IDirect3DDevice9* d) {
                // A filler for reads that fail: they show up as deadbeef instead of whatever was
                // on the stack.
                DWORD x = 0xDEADBEEF;
                d->GetRenderState(s, &x);
                return hex(x);
            }};
}

// The stage is part of the key, so the same state can be listed for stage 0 and stage 1 under
// different names.
GameStateEntry tss(const char* name, DWORD stage, D3DTEXTURESTAGESTATETYPE s, DWORD v) {
    return {name, [=](IDirect3DDevice9* d) { d->SetTextureStageState(stage, s, v); },
            [=](IDirect3DDevice9* d) {
                DWORD x = 0xDEADBEEF;
                d->GetTextureStageState(stage, s, &x);
                return hex(x);
            }};
}

GameStateEntry samp(const char* name, DWORD sampler, D3DSAMPLERSTATETYPE s, DWORD v) {
    return {name, [=](IDirect3DDevice9* d) { d->SetSamplerState(sampler, s, v); },
            [=](IDirect3DDevice9* d) {
                DWORD x = 0xDEADBEEF;
                d->GetSamplerState(sampler, s, &x);
                return hex(x);
            }};
}

// Fills the matrix with 16 different numbers, so a transposed or partly restored one is noticed:
// seed 1 gives 1.00 to 4.75 in steps of 0.25. The setter holds its own copy of the matrix, and the
// pointer it passes refers to that copy.
GameStateEntry transform(const char* name, D3DTRANSFORMSTATETYPE t, float seed) {
    D3DMATRIX m;
    float* f = &m._11;
    for (int i = 0; i < 16; ++i) f[i] = seed + float(i) * 0.25f;
    return {name, [=](IDirect3DDevice9* d) { d->SetTransform(t, &m); },
            [=](IDirect3DDevice9* d) {
                D3DMATRIX x{};
                d->GetTransform(t, &x);
                return bytes(&x, sizeof x);
            }};
}

// The returned pointer carries no reference of its own. Compare it, but do not call through it.
IDirect3DBaseTexture9* texture_at(IDirect3DDevice9* d, DWORD stage) {
    IDirect3DBaseTexture9* t = nullptr;
    d->GetTexture(stage, &t);
    // GetTexture adds a reference; keeping it would leak one on every read.
    if (t) t->Release();  // identity only
    return t;
}

}  // namespace

// Managed resources survive a device reset and need not be released for it. The vertex buffer
// holds 64 vertices of 32 bytes, the stride that the stream entry uses.
GameResources::GameResources(IDirect3DDevice9* device) {
    device->CreateVertexBuffer(32 * 64, 0, 0, D3DPOOL_MANAGED, vb.put(), nullptr);
    device->CreateIndexBuffer(2 * 64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.put(), nullptr);
    device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex0.put(), nullptr);
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex1.put(), nullptr);
}

// Includes values a 2D overlay has little use for, such as wireframe fill, a GREATEREQUAL depth
// test and reverse-subtract blending, so states that are not put back stand out. Setters run in
// table order. The last entries have empty setters and only watch what the device already holds.
std::vector<GameStateEntry> distinctive_game_states(const GameResources& res) {
    std::vector<GameStateEntry> t = {
        rs("ZENABLE", D3DRS_ZENABLE, D3DZB_TRUE),
        rs("ZWRITEENABLE", D3DRS_ZWRITEENABLE, TRUE),
        rs("ZFUNC", D3DRS_ZFUNC, D3DCMP_GREATEREQUAL),
        rs("CULLMODE", D3DRS_CULLMODE, D3DCULL_CW),
        rs("LIGHTING", D3DRS_LIGHTING, TRUE),
        rs("AMBIENT", D3DRS_AMBIENT, 0x00304050),
        rs("FILLMODE", D3DRS_FILLMODE, D3DFILL_WIREFRAME),
        rs("SHADEMODE", D3DRS_SHADEMODE, D3DSHADE_FLAT),
        rs("ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE, FALSE),
        rs("SRCBLEND", D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        rs("DESTBLEND", D3DRS_DESTBLEND, D3DBLEND_INVDESTCOLOR),
        rs("BLENDOP", D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT),
        rs("SEPARATEALPHABLENDENABLE", D3DRS_SEPARATEALPHABLENDENABLE, FALSE),
        rs("SRCBLENDALPHA", D3DRS_SRCBLENDALPHA, D3DBLEND_DESTALPHA),
        rs("ALPHATESTENABLE", D3DRS_ALPHATESTENABLE, TRUE),
        rs("ALPHAREF", D3DRS_ALPHAREF, 0x7F),
        rs("ALPHAFUNC", D3DRS_ALPHAFUNC, D3DCMP_GREATER),
        rs("FOGENABLE", D3DRS_FOGENABLE, TRUE),
        rs("FOGCOLOR", D3DRS_FOGCOLOR, 0x00112233),
        rs("FOGSTART", D3DRS_FOGSTART, fbits(12.5f)),
        rs("STENCILENABLE", D3DRS_STENCILENABLE, TRUE),
        rs("STENCILREF", D3DRS_STENCILREF, 5),
        rs("STENCILMASK", D3DRS_STENCILMASK, 0x0F),
        rs("SCISSORTESTENABLE", D3DRS_SCISSORTESTENABLE, FALSE),
        rs("COLORWRITEENABLE", D3DRS_COLORWRITEENABLE, 0x7),
        rs("TEXTUREFACTOR", D3DRS_TEXTUREFACTOR, 0x80402010),
        rs("CLIPPING", D3DRS_CLIPPING, FALSE),
        rs("SPECULARENABLE", D3DRS_SPECULARENABLE, TRUE),
        rs("LASTPIXEL", D3DRS_LASTPIXEL, FALSE),
        rs("CLIPPLANEENABLE", D3DRS_CLIPPLANEENABLE, 1),
        rs("WRAP0", D3DRS_WRAP0, D3DWRAP_U),
        rs("NORMALIZENORMALS", D3DRS_NORMALIZENORMALS, TRUE),
        rs("VERTEXBLEND", D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS),
        rs("DEPTHBIAS", D3DRS_DEPTHBIAS, fbits(0.001f)),
        tss("stage0 COLOROP", 0, D3DTSS_COLOROP, D3DTOP_SELECTARG2),
        tss("stage0 COLORARG1", 0, D3DTSS_COLORARG1, D3DTA_SPECULAR),
        tss("stage0 ALPHAOP", 0, D3DTSS_ALPHAOP, D3DTOP_ADD),
        tss("stage0 TEXCOORDINDEX", 0, D3DTSS_TEXCOORDINDEX, 1),
        tss("stage0 TEXTURETRANSFORMFLAGS", 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2),
        tss("stage0 RESULTARG", 0, D3DTSS_RESULTARG, D3DTA_TEMP),
        tss("stage1 COLOROP", 1, D3DTSS_COLOROP, D3DTOP_MODULATE2X),
        tss("stage1 ALPHAOP", 1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        samp("sampler0 MINFILTER", 0, D3DSAMP_MINFILTER, D3DTEXF_POINT),
        samp("sampler0 MAGFILTER", 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT),
        samp("sampler0 MIPFILTER", 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE),
        samp("sampler0 ADDRESSU", 0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR),
        samp("sampler0 ADDRESSV", 0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER),
        samp("sampler0 BORDERCOLOR", 0, D3DSAMP_BORDERCOLOR, 0x11223344),
        samp("sampler0 SRGBTEXTURE", 0, D3DSAMP_SRGBTEXTURE, TRUE),
        samp("sampler0 MAXANISOTROPY", 0, D3DSAMP_MAXANISOTROPY, 4),
        samp("sampler1 ADDRESSW", 1, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP),
        transform("WORLD", D3DTS_WORLD, 1.0f),
        transform("VIEW", D3DTS_VIEW, 2.0f),
        transform("PROJECTION", D3DTS_PROJECTION, 3.0f),
        transform("TEXTURE0", D3DTS_TEXTURE0, 4.0f),
    };
    t.push_back({"viewport",
                 [](IDirect3DDevice9* d) {
                     // Off the origin and with a depth range narrower than 0 to 1, so a viewport
                     // reset to the full target differs in its position and depth fields too.
                     D3DVIEWPORT9 v{3, 5, 100, 80, 0.2f, 0.9f};
                     d->SetViewport(&v);
                 },
                 [](IDirect3DDevice9* d) {
                     D3DVIEWPORT9 v{};
                     d->GetViewport(&v);
                     return bytes(&v, sizeof v);
                 }});
    t.push_back({"scissor",
                 [](IDirect3DDevice9* d) {
                     // The device keeps this rectangle even though the table turns the scissor
                     // test off, so it has to be put back as well.
                     RECT r{1, 2, 50, 60};
                     d->SetScissorRect(&r);
                 },
                 [](IDirect3DDevice9* d) {
                     RECT r{};
                     d->GetScissorRect(&r);
                     return bytes(&r, sizeof r);
                 }});
    t.push_back({"FVF", [](IDirect3DDevice9* d) { d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE); },
                 [](IDirect3DDevice9* d) {
                     DWORD f = 0;
                     d->GetFVF(&f);
                     return hex(f);
                 }});
    // Copied out of res so that the setter captures the pointer itself and not the reference
    // parameter.
    IDirect3DVertexBuffer9* vb = res.vb.get();
    t.push_back({"stream 0", [vb](IDirect3DDevice9* d) { d->SetStreamSource(0, vb, 16, 32); },
                 [](IDirect3DDevice9* d) {
                     IDirect3DVertexBuffer9* b = nullptr;
                     UINT off = 0, stride = 0;
                     d->GetStreamSource(0, &b, &off, &stride);
                     // Gives back the reference that GetStreamSource added. Only the address is
                     // used afterwards.
                     if (b) b->Release();
                     // Buffer, offset and stride share one string, so a change in one of them is
                     // reported. With the values set above it ends in /00000010/00000020, for 16
                     // and 32.
                     return hex(DWORD(reinterpret_cast<uintptr_t>(b))) + "/" + hex(off) + "/" + hex(stride);
                 }});
    IDirect3DIndexBuffer9* ib = res.ib.get();
    t.push_back({"indices", [ib](IDirect3DDevice9* d) { d->SetIndices(ib); },
                 [](IDirect3DDevice9* d) {
                     IDirect3DIndexBuffer9* b = nullptr;
                     d->GetIndices(&b);
                     if (b) b->Release();
                     return hex(DWORD(reinterpret_cast<uintptr_t>(b)));
                 }});
    // Two different textures, so stages that were swapped or both given the same texture are
    // caught.
    IDirect3DTexture9* t0 = res.tex0.get();
    IDirect3DTexture9* t1 = res.tex1.get();
    t.push_back({"texture 0", [t0](IDirect3DDevice9* d) { d->SetTexture(0, t0); },
                 [](IDirect3DDevice9* d) { return hex(DWORD(reinterpret_cast<uintptr_t>(texture_at(d, 0)))); }});
    t.push_back({"texture 1", [t1](IDirect3DDevice9* d) { d->SetTexture(1, t1); },
                 [](IDirect3DDevice9* d) { return hex(DWORD(reinterpret_cast<uintptr_t>(texture_at(d, 1)))); }});
    t.push_back({"clip plane 0",
                 [](IDirect3DDevice9* d) {
                     // The CLIPPLANEENABLE value of 1 above switches on exactly this plane, since
                     // bit 0 stands for plane 0.
                     float p[4] = {0.5f, -1.0f, 0.25f, 3.0f};
                     d->SetClipPlane(0, p);
                 },
                 [](IDirect3DDevice9* d) {
                     float p[4] = {};
                     d->GetClipPlane(0, p);
                     return bytes(p, sizeof p);
                 }});
    t.push_back({"material",
                 [](IDirect3DDevice9* d) {
                     // Zeroed first, so the fields not set here are known too; the reader compares
                     // the whole structure.
                     D3DMATERIAL9 m{};
                     m.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
                     m.Power = 7.0f;
                     d->SetMaterial(&m);
                 },
                 [](IDirect3DDevice9* d) {
                     D3DMATERIAL9 m{};
                     d->GetMaterial(&m);
                     return bytes(&m, sizeof m);
                 }});
    t.push_back({"light 0 enabled",
                 [](IDirect3DDevice9* d) {
                     D3DLIGHT9 l{};
                     l.Type = D3DLIGHT_DIRECTIONAL;
                     l.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
                     l.Direction = {0.0f, -1.0f, 0.5f};
                     d->SetLight(0, &l);
                     d->LightEnable(0, TRUE);
                 },
                 [](IDirect3DDevice9* d) {
                     BOOL on = FALSE;
                     D3DLIGHT9 l{};
                     d->GetLightEnable(0, &on);
                     d->GetLight(0, &l);
                     // The enabled flag goes in as the number the device reports. The baseline
                     // comes from the same reader, so it does not matter which nonzero number
                     // means on.
                     return std::to_string(on) + bytes(&l, sizeof l);
                 }});
    // Never set by the game here: the overlay must not change them either.
    t.push_back({"render target", [](IDirect3DDevice9*) {},
                 [](IDirect3DDevice9* d) {
                     IDirect3DSurface9* s = nullptr;
                     d->GetRenderTarget(0, &s);
                     if (s) s->Release();
                     return hex(DWORD(reinterpret_cast<uintptr_t>(s)));
                 }});
    t.push_back({"depth stencil", [](IDirect3DDevice9*) {},
                 [](IDirect3DDevice9* d) {
                     // Stays null when no depth surface is bound, and then reads as 00000000 both
                     // before and after.
                     IDirect3DSurface9* s = nullptr;
                     d->GetDepthStencilSurface(&s);
                     if (s) s->Release();
                     return hex(DWORD(reinterpret_cast<uintptr_t>(s)));
                 }});
    t.push_back({"pixel shader", [](IDirect3DDevice9*) {},
                 [](IDirect3DDevice9* d) {
                     // With no pixel shader set this reads as 00000000, so a shader left bound by
                     // the overlay would show as a change.
                     IDirect3DPixelShader9* s = nullptr;
                     d->GetPixelShader(&s);
                     if (s) s->Release();
                     return hex(DWORD(reinterpret_cast<uintptr_t>(s)));
                 }});
    return t;
}

// Only reads. Result i belongs to table entry i, and changed_game_states relies on that.
std::vector<std::string> read_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table) {
    std::vector<std::string> baseline;
    for (const auto& e : table) baseline.push_back(e.read(device));
    return baseline;
}

// Reads only after the last setter has run. A setter that affects another entry's state is
// therefore already in the baseline, and a value the device adjusts or refuses counts as the
// device reports it.
std::vector<std::string> apply_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table) {
    for (const auto& e : table) e.set(device);
    return read_game_states(device, table);
}

// The baseline needs at least as many strings as the table has entries. An empty result means
// nothing changed; otherwise a line reads like "FOGENABLE: 00000001 -> 00000000".
std::vector<std::string> changed_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table,
                                             const std::vector<std::string>& baseline) {
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::string now = table[i].read(device);
        if (now != baseline[i]) changed.push_back(table[i].name + ": " + baseline[i] + " -> " + now);
    }
    return changed;
}

}  // namespace velko::test
