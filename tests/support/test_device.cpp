/*
 * Opens a real window and a Direct3D 9 device for tests, then reads drawn pixels back as plain
 * numbers. The constructor either ends with a working device or aborts the process, so the other
 * methods use device_ without a check. params_ is the lasting description of the device: creation
 * and reset() each hand the API a copy of it. Pixels travel from the render target through a
 * system memory surface into a vector, from which pixel() picks one.
 */
#include "tests/support/test_device.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velko::test {

namespace {

[[noreturn]] void no_device(const char* what) {
    std::fprintf(stderr, "test device: %s failed\n", what);
    // abort() need not flush open streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

HWND make_window(int w, int h) {
    // The local static registers the class once per process; a second TestDevice reuses it, since
    // registering the same name again would fail.
    static const ATOM cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"velko_test_device";
        return RegisterClassW(&wc);
    }();
    (void)cls;
    RECT r{0, 0, w, h};
    // Grows the rectangle from client size to outer size, so that the client area, not the framed
    // window, matches the back buffer.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(L"velko_test_device", L"velko test", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

}  // namespace

TestDevice::TestDevice(int width, int height) : width_(width), height_(height) {
    hwnd_ = make_window(width, height);
    if (!hwnd_) no_device("CreateWindowW");
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d_) no_device("Direct3DCreate9");
    params_.BackBufferWidth = UINT(width);
    params_.BackBufferHeight = UINT(height);
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.BackBufferCount = 1;
    params_.SwapEffect = D3DSWAPEFFECT_COPY;
    params_.hDeviceWindow = hwnd_;
    params_.Windowed = TRUE;
    params_.EnableAutoDepthStencil = TRUE;
    params_.AutoDepthStencilFormat = D3DFMT_D24S8;
    params_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // As a game would: hardware vertex processing where there is some, and
    // the game's own floating-point mode kept.
    for (DWORD vp : {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING)}) {
        // The runtime may write into the parameters, so each try gets a new copy and params_ keeps
        // the values reset() needs.
        D3DPRESENT_PARAMETERS pp = params_;
        if (SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd_, vp | D3DCREATE_FPU_PRESERVE, &pp,
                                         &device_)))
            return;
    }
    no_device("CreateDevice");
}

TestDevice::~TestDevice() {
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    DestroyWindow(hwnd_);
}

void TestDevice::clear(std::uint32_t rgb) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000 | rgb, 1.0f, 0);
}

std::vector<std::uint32_t> TestDevice::read_back() const {
    std::vector<std::uint32_t> out;
    IDirect3DSurface9* rt = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(device_->GetRenderTarget(0, &rt))) {
        D3DSURFACE_DESC d{};
        rt->GetDesc(&d);
        D3DLOCKED_RECT lr{};
        // GetRenderTargetData wants a system memory surface of the same size and format. If a step
        // fails, out stays empty and the releases below still run.
        if (SUCCEEDED(
                device_->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
            SUCCEEDED(device_->GetRenderTargetData(rt, copy)) &&
            SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
            out.resize(std::size_t(d.Width) * d.Height);
            // Copied row by row because Pitch may be larger than Width * 4.
            for (UINT y = 0; y < d.Height; ++y)
                std::memcpy(&out[std::size_t(y) * d.Width],
                            static_cast<const char*>(lr.pBits) + std::size_t(y) * lr.Pitch, d.Width * 4);
            copy->UnlockRect();
        }
    }
    if (copy) copy->Release();
    if (rt) rt->Release();
    return out;
}

std::uint32_t TestDevice::pixel(int x, int y) const {
    const std::vector<std::uint32_t> all = read_back();
    const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(x);
    // An index past the end, or an empty read back, gives 0xFFFFFFFF, which no masked pixel can
    // equal.
    return at < all.size() ? all[at] & 0x00FFFFFF : 0xFFFFFFFF;
}

HRESULT TestDevice::reset() {
    D3DPRESENT_PARAMETERS pp = params_;
    return device_->Reset(&pp);
}

bool rgb_near(std::uint32_t a, std::uint32_t b, int tol) {
    for (int shift : {0, 8, 16}) {
        // With tol 2, 0x102030 and 0x122030 are near (red differs by 2), while 0x132030 is not.
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(d) > tol) return false;
    }
    return true;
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

}  // namespace velko::test
