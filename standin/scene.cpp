#include "scene.hpp"

#include <cmath>

namespace standin {
namespace {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

struct Vec3 {
    float x, y, z;
};
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalize(Vec3 a) {
    float l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

D3DMATRIX identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Left-handed look-at, row vectors (the Direct3D convention).
D3DMATRIX look_at(Vec3 eye, Vec3 at, Vec3 up) {
    Vec3 z = normalize(sub(at, eye));
    Vec3 x = normalize(cross(up, z));
    Vec3 y = cross(z, x);
    D3DMATRIX m = identity();
    m._11 = x.x;
    m._12 = y.x;
    m._13 = z.x;
    m._21 = x.y;
    m._22 = y.y;
    m._23 = z.y;
    m._31 = x.z;
    m._32 = y.z;
    m._33 = z.z;
    m._41 = -dot(x, eye);
    m._42 = -dot(y, eye);
    m._43 = -dot(z, eye);
    return m;
}

D3DMATRIX perspective(float fov_y, float aspect, float zn, float zf) {
    float h = 1.0f / std::tan(fov_y / 2);
    D3DMATRIX m{};
    m._11 = h / aspect;
    m._22 = h;
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

D3DMATRIX rotation_y(float a) {
    D3DMATRIX m = identity();
    m._11 = std::cos(a);
    m._13 = -std::sin(a);
    m._31 = std::sin(a);
    m._33 = std::cos(a);
    return m;
}

void add_quad(Vertex*& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, D3DCOLOR color) {
    Vec3 p[6] = {a, b, c, a, c, d};
    for (Vec3 v : p) *out++ = {v.x, v.y, v.z, n.x, n.y, n.z, color};
}

}  // namespace

const GameState kGameStates[] = {
    {D3DRS_LIGHTING, TRUE, "LIGHTING"},
    {D3DRS_ZENABLE, D3DZB_TRUE, "ZENABLE"},
    {D3DRS_ZWRITEENABLE, TRUE, "ZWRITEENABLE"},
    {D3DRS_CULLMODE, D3DCULL_CCW, "CULLMODE"},
    {D3DRS_ALPHABLENDENABLE, FALSE, "ALPHABLENDENABLE"},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, "SRCBLEND"},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, "DESTBLEND"},
    {D3DRS_SCISSORTESTENABLE, FALSE, "SCISSORTESTENABLE"},
    {D3DRS_AMBIENT, 0x00303030, "AMBIENT"},
    {D3DRS_TEXTUREFACTOR, 0x11223344, "TEXTUREFACTOR"},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, "DIFFUSEMATERIALSOURCE"},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1, "AMBIENTMATERIALSOURCE"},
    {D3DRS_NORMALIZENORMALS, TRUE, "NORMALIZENORMALS"},
};
const int kGameStateCount = sizeof(kGameStates) / sizeof(kGameStates[0]);

Camera camera_at_frame(unsigned frame, unsigned width, unsigned height) {
    float a = 0.6f + static_cast<float>(frame % 720) * (6.2831853f / 720.0f);
    Vec3 eye{6.0f * std::sin(a), 3.5f, -6.0f * std::cos(a)};
    Camera c;
    c.view = look_at(eye, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
    c.projection =
        perspective(1.0471976f, static_cast<float>(width) / static_cast<float>(height ? height : 1), 0.1f, 100.0f);
    c.position[0] = eye.x;
    c.position[1] = eye.y;
    c.position[2] = eye.z;
    return c;
}

void draw_scene(IDirect3DDevice9* device, const Camera& camera, unsigned frame) {
    for (int i = 0; i < kGameStateCount; ++i) device->SetRenderState(kGameStates[i].state, kGameStates[i].value);
    device->SetTexture(0, nullptr);
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    device->SetFVF(kFvf);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.95f, 0.85f, 1.0f};
    light.Direction = {-0.4f, -1.0f, 0.6f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);

    device->SetTransform(D3DTS_VIEW, &camera.view);
    device->SetTransform(D3DTS_PROJECTION, &camera.projection);

    // Floor.
    Vertex floor[6];
    Vertex* out = floor;
    add_quad(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}, D3DCOLOR_XRGB(90, 140, 80));
    D3DMATRIX world = identity();
    device->SetTransform(D3DTS_WORLD, &world);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, floor, sizeof(Vertex));

    // Cube, faces wound clockwise as seen from outside.
    Vertex cube[36];
    out = cube;
    const float s = 1.0f;
    add_quad(out, {-s, 0, -s}, {-s, 2 * s, -s}, {s, 2 * s, -s}, {s, 0, -s}, {0, 0, -1}, D3DCOLOR_XRGB(200, 60, 50));
    add_quad(out, {s, 0, s}, {s, 2 * s, s}, {-s, 2 * s, s}, {-s, 0, s}, {0, 0, 1}, D3DCOLOR_XRGB(60, 90, 200));
    add_quad(out, {-s, 0, s}, {-s, 2 * s, s}, {-s, 2 * s, -s}, {-s, 0, -s}, {-1, 0, 0}, D3DCOLOR_XRGB(220, 190, 60));
    add_quad(out, {s, 0, -s}, {s, 2 * s, -s}, {s, 2 * s, s}, {s, 0, s}, {1, 0, 0}, D3DCOLOR_XRGB(70, 190, 190));
    add_quad(out, {-s, 2 * s, -s}, {-s, 2 * s, s}, {s, 2 * s, s}, {s, 2 * s, -s}, {0, 1, 0},
             D3DCOLOR_XRGB(230, 230, 230));
    add_quad(out, {-s, 0, s}, {-s, 0, -s}, {s, 0, -s}, {s, 0, s}, {0, -1, 0}, D3DCOLOR_XRGB(40, 40, 40));
    world = rotation_y(static_cast<float>(frame) * 0.02f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 12, cube, sizeof(Vertex));
}

}  // namespace standin
