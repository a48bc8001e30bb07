/*
 * Draws a fixed background directly on the device, setting transforms and render states itself
 * before the draw.
 */
#include "device_fixture.hpp"

namespace velko::test {

void draw_game_wall(IDirect3DDevice9* d) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClearColor, 1.0f, 0);
    D3DMATRIX id{};
    id._11 = id._22 = id._33 = id._44 = 1;
    d->SetTransform(D3DTS_WORLD, &id);
    d->SetTransform(D3DTS_VIEW, &id);
    d->SetTransform(D3DTS_PROJECTION, &id);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, nullptr);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    struct V {
        float x, y, z;
        DWORD c;
    };
    const DWORD c = 0xFF000000 | kWallColor;
    // Strip order: both left corners, then both right ones. Ending at x = 0 fills pixel columns 0
    // to 31 of 64, leaving the right half clear.
    const V wall[4] = {{-1, -1, 0.5f, c}, {-1, 1, 0.5f, c}, {0, -1, 0.5f, c}, {0, 1, 0.5f, c}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(V));
}

}  // namespace velko::test
