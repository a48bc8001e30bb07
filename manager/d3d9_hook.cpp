#include "d3d9_hook.hpp"

#include <atomic>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "detour/detour.hpp"
#include "globals.hpp"
#include "ui/ui_manager.hpp"

namespace velko {
namespace {

using PresentFn = HRESULT(WINAPI*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);
using ResetFn = HRESULT(WINAPI*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);

// Live for the whole process on purpose: nothing may unpatch them at exit
// while game threads run through them.
detour::Detour* g_present_detour = nullptr;
detour::Detour* g_reset_detour = nullptr;
std::atomic<PresentFn> g_present_original{nullptr};
std::atomic<ResetFn> g_reset_original{nullptr};
std::atomic<WNDPROC> g_original_wnd_proc{nullptr};
std::mutex g_install_mutex;

std::string hresult_text(const char* call, HRESULT hr) {
    char buf[16];
    wsprintfA(buf, "0x%08X", static_cast<unsigned>(hr));
    return std::string(call) + " failed with HRESULT " + buf;
}

std::int64_t counter_now() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

template <class T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

}  // namespace

Result<void> install_d3d9_hooks(HWND hwnd) {
    std::lock_guard guard(g_install_mutex);
    if (g_present_detour) return Error("D3D9 hooks are already installed");

    Released<IDirect3D9Ex> d3d;
    HRESULT hr = Direct3DCreate9Ex(D3D_SDK_VERSION, &d3d.p);
    if (FAILED(hr)) return Error(hresult_text("Direct3DCreate9Ex", hr));
    if (!d3d.p) return Error("Direct3DCreate9Ex returned no interface");

    D3DDISPLAYMODE mode{};
    hr = d3d.p->GetAdapterDisplayMode(0, &mode);
    if (FAILED(hr)) return Error(hresult_text("GetAdapterDisplayMode", hr));

    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 0;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = nullptr;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = FALSE;
    pp.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    pp.Flags = 0;
    pp.FullScreen_RefreshRateInHz = 0;
    pp.PresentationInterval = 0;

    Released<IDirect3DDevice9> device;
    hr = d3d.p->CreateDevice(0, D3DDEVTYPE_NULLREF, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device.p);
    if (FAILED(hr)) return Error(hresult_text("CreateDevice", hr));
    if (!device.p) return Error("Failed to create DirectX device");

    void** vtable = *reinterpret_cast<void***>(device.p);
    void* reset = vtable[16];
    void* present = vtable[17];
    log::debug(kLogD3d9Hook, "Found Reset at " + hex_address(reinterpret_cast<std::uintptr_t>(reset)));
    log::debug(kLogD3d9Hook, "Found Present at " + hex_address(reinterpret_cast<std::uintptr_t>(present)));

    auto present_detour = detour::Detour::create(present, reinterpret_cast<void*>(hk_present));
    if (!present_detour) return present_detour.take_error();
    auto reset_detour = detour::Detour::create(reset, reinterpret_cast<void*>(hk_reset));
    if (!reset_detour) return reset_detour.take_error();
    g_present_original = reinterpret_cast<PresentFn>(present_detour->original());
    g_reset_original = reinterpret_cast<ResetFn>(reset_detour->original());

    if (auto r = present_detour->enable(); !r) return r;
    log::debug(kLogD3d9Hook, "Present hooked");
    if (auto r = reset_detour->enable(); !r) {
        // Back to nothing hooked, so the library may still be released.
        (void)present_detour->disable();
        return r;
    }
    log::debug(kLogD3d9Hook, "Reset hooked");
    g_present_detour = new detour::Detour(std::move(*present_detour));
    g_reset_detour = new detour::Detour(std::move(*reset_detour));
    return {};
}

Overlay* init_overlay(IDirect3DDevice9* device) {
    log::debug(kLogD3d9Hook, "Initializing overlay renderer");
    const Addresses* addresses = ADDRESSES.get();
    if (!addresses) fatal("Addresses must be initialized before D3D9 hooks.");
    const auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
        *reinterpret_cast<const volatile std::uint32_t*>(static_cast<std::uintptr_t>(addresses->hwnd))));
    if (!hwnd) fatal("Invalid window handle (0) given to overlay initialization");

    auto* overlay = new Overlay;
    OverlayState& s = overlay->state;
    s.hwnd = hwnd;
    s.device = device;
    s.addresses = *addresses;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    s.counter_frequency = f.QuadPart;
    s.timings.last_frame_end = counter_now();
    if (OVERLAY_PARTS.build) OVERLAY_PARTS.build(s, device);

    log::debug(kLogD3d9Hook, "Overlay renderer ready, replacing window procedure");
    // The current procedure is known before ours goes live, so a message
    // that arrives in between is forwarded. The W form keeps a Unicode
    // window Unicode.
    g_original_wnd_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    const LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&overlay_wnd_proc));
    if (previous && previous != reinterpret_cast<LONG_PTR>(&overlay_wnd_proc)) {
        g_original_wnd_proc = reinterpret_cast<WNDPROC>(previous);
    }
    log::debug(kLogD3d9Hook, "All init done");
    return overlay;
}

HRESULT WINAPI hk_present(IDirect3DDevice9* device, const RECT* source_rect, const RECT* dest_rect,
                          HWND dest_window_override, const RGNDATA* dirty_region) {
    const PresentFn original = g_present_original.load();
    auto call_original = [&] { return original(device, source_rect, dest_rect, dest_window_override, dirty_region); };
    Overlay* overlay = OVERLAY.get_or_init([&] { return init_overlay(device); });
    // Null or already held: this thread is inside the overlay (building it,
    // or drawing a frame) and must not wait on itself.
    if (!overlay || overlay->lock.held_by_current_thread()) return call_original();
    overlay->lock.lock();
    OverlayState& s = overlay->state;
    // The setting as the user last left it; this snapshot governs the call.
    const bool collect = s.ui ? s.ui->config.collect_stats : s.collect_stats;
    const HRESULT hr = timed_present(
        s.timings, collect, s.counter_frequency, counter_now,
        [&] {
            if (OVERLAY_PARTS.present_frame) OVERLAY_PARTS.present_frame(s, device);
        },
        call_original);
    overlay->lock.unlock();
    return hr;
}

HRESULT WINAPI hk_reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) {
    log::debug(kLogD3d9Hook, "hk_reset called");
    if (Overlay* overlay = OVERLAY.get(); overlay && !overlay->lock.held_by_current_thread()) {
        overlay->lock.lock();
        if (OVERLAY_PARTS.release_for_reset) OVERLAY_PARTS.release_for_reset(overlay->state);
        overlay->lock.unlock();
    }
    return g_reset_original.load()(device, parameters);
}

LRESULT CALLBACK overlay_wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Overlay* overlay = OVERLAY.get(); overlay && !overlay->lock.held_by_current_thread()) {
        overlay->lock.lock();
        if (OVERLAY_PARTS.window_message) OVERLAY_PARTS.window_message(overlay->state, hwnd, message, wparam, lparam);
        overlay->lock.unlock();
    }
    const WNDPROC original = g_original_wnd_proc.load();
    if (!original) fatal("No original window procedure stored");
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
}

}  // namespace velko
