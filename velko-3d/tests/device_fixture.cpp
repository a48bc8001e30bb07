#include "device_fixture.hpp"

#include <cstdlib>

#include "core/log.hpp"

namespace velko::v3d::test {

bool TestDevice::open() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"velko_3d_test";
    RegisterClassW(&wc);
    RECT r{0, 0, LONG(kWidth), LONG(kHeight)};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowW(L"velko_3d_test", L"velko 3d", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left, r.bottom - r.top,
                           nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return false;
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    params.BackBufferWidth = kWidth;
    params.BackBufferHeight = kHeight;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    for (DWORD vp : {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING)}) {
        if (SUCCEEDED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, vp | D3DCREATE_FPU_PRESERVE,
                                        &params, &device)))
            return true;
    }
    return false;
}

void TestDevice::close() {
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
    device = nullptr;
    d3d = nullptr;
    window = nullptr;
}

std::uint32_t TestDevice::pixel(UINT x, UINT y) {
    IDirect3DSurface9* rt = nullptr;
    IDirect3DSurface9* copy = nullptr;
    std::uint32_t value = 0xFFFFFFFF;
    if (SUCCEEDED(device->GetRenderTarget(0, &rt))) {
        D3DSURFACE_DESC desc{};
        rt->GetDesc(&desc);
        if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                          &copy, nullptr)) &&
            SUCCEEDED(device->GetRenderTargetData(rt, copy))) {
            D3DLOCKED_RECT lr{};
            if (SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
                value = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(lr.pBits) + y * lr.Pitch)[x] &
                        0x00FFFFFF;
                copy->UnlockRect();
            }
        }
    }
    if (copy) copy->Release();
    if (rt) rt->Release();
    return value;
}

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
    const V wall[4] = {{-1, -1, 0.5f, c}, {-1, 1, 0.5f, c}, {0, -1, 0.5f, c}, {0, 1, 0.5f, c}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(V));
}

std::vector<std::uint32_t> read_texels(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    std::vector<std::uint32_t> out;
    D3DLOCKED_RECT lr{};
    if (FAILED(texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) return out;
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(lr.pBits) + y * lr.Pitch);
        out.insert(out.end(), row, row + desc.Width);
    }
    texture->UnlockRect(0);
    return out;
}

bool near_rgb(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

namespace {
void capture_sink(std::string_view line, void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(line); }
}  // namespace

LogCapture::LogCapture() {
    log::reset_subscriber_for_tests();
    log::install_subscriber(LogLevel::Debug);
    log::set_sink_for_tests(&capture_sink, this);
}
LogCapture::~LogCapture() {
    log::set_sink_for_tests(nullptr, nullptr);
    log::reset_subscriber_for_tests();
}
bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }
std::size_t LogCapture::count(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace velko::v3d::test
