#include "test_device.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace velko::overlay::test {

namespace {

LRESULT CALLBACK test_wnd_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND make_window(int w, int h) {
    static ATOM cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = test_wnd_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"velko_overlay_test";
        return RegisterClassW(&wc);
    }();
    (void)cls;
    RECT r{0, 0, w, h};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(L"velko_overlay_test", L"overlay test", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

}  // namespace

TestDevice::TestDevice(int width, int height) : width_(width), height_(height) {
    hwnd_ = make_window(width, height);
    d3d_ = Com<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    if (!hwnd_ || !d3d_) std::abort();
    params_.BackBufferWidth = width;
    params_.BackBufferHeight = height;
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.BackBufferCount = 1;
    params_.SwapEffect = D3DSWAPEFFECT_COPY;
    params_.hDeviceWindow = hwnd_;
    params_.Windowed = TRUE;
    params_.EnableAutoDepthStencil = TRUE;
    params_.AutoDepthStencilFormat = D3DFMT_D24S8;
    params_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    D3DPRESENT_PARAMETERS pp = params_;
    if (FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                  device_.put())))
        std::abort();
}

TestDevice::~TestDevice() {
    device_.reset();
    d3d_.reset();
    DestroyWindow(hwnd_);
}

void TestDevice::clear(std::uint32_t rgb) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000 | rgb, 1.0f, 0);
}

std::vector<std::uint32_t> TestDevice::read_back() const {
    Com<IDirect3DSurface9> rt, sys;
    device_->GetRenderTarget(0, rt.put());
    D3DSURFACE_DESC d;
    rt->GetDesc(&d);
    device_->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, sys.put(), nullptr);
    std::vector<std::uint32_t> out(std::size_t(d.Width) * d.Height);
    if (FAILED(device_->GetRenderTargetData(rt.get(), sys.get()))) return {};
    D3DLOCKED_RECT lr;
    if (FAILED(sys->LockRect(&lr, nullptr, D3DLOCK_READONLY))) return {};
    for (UINT y = 0; y < d.Height; ++y)
        std::memcpy(&out[std::size_t(y) * d.Width], static_cast<const char*>(lr.pBits) + std::size_t(y) * lr.Pitch,
                    d.Width * 4);
    sys->UnlockRect();
    return out;
}

HRESULT TestDevice::reset() {
    D3DPRESENT_PARAMETERS pp = params_;
    return device_->Reset(&pp);
}

bool rgb_near(std::uint32_t a, std::uint32_t b, int tol) {
    for (int shift = 0; shift < 24; shift += 8) {
        int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tol) return false;
    }
    return true;
}

}  // namespace velko::overlay::test
