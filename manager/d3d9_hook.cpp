/*
 * Creates a short-lived Direct3D 9 device to read the addresses of Present and Reset, patches both
 * functions, and routes the game's calls through hk_present and hk_reset. The window procedure is
 * replaced separately, and overlay_wnd_proc shows the overlay each message before passing it on.
 * The atomics carry the original function pointers from the installing thread to the game's
 * threads, so they have to be filled before the matching hook goes live.
 */
#include "d3d9_hook.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "detour/detour.hpp"
#include "overlay.hpp"

namespace velko {
namespace {

using ResetFn = HRESULT(WINAPI*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);

// Live for the whole process on purpose: nothing may unpatch them at exit
// while game threads run through them.
detour::Detour* g_present_detour = nullptr;
detour::Detour* g_reset_detour = nullptr;
// The hooks load these on game threads while another thread may be installing, hence the atomics.
// The plain detour pointers above are touched under g_install_mutex instead.
std::atomic<PresentFn> g_present_original{nullptr};
std::atomic<ResetFn> g_reset_original{nullptr};
std::atomic<WNDPROC> g_original_wnd_proc{nullptr};
std::atomic<bool> g_window_unicode{true};
std::atomic<bool> g_detours_went_live{false};
std::mutex g_install_mutex;

// The code page an ANSI window's characters come in: the one of the thread's
// input language.
UINT input_code_page() {
    // The low word of a keyboard layout handle is its language identifier; 0 asks for the calling
    // thread's layout.
    const auto layout = reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0));
    UINT cp = 0;
    // LOCALE_RETURN_NUMBER writes a binary number into the buffer, whose size is still counted in
    // wchar_t: 4 bytes make 2. A language without an ANSI code page reports 0 and ends up at
    // CP_ACP below.
    if (GetLocaleInfoW(MAKELCID(LOWORD(layout), SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&cp), sizeof cp / sizeof(wchar_t)) &&
        cp != 0)
        return cp;
    return CP_ACP;
}

// The UTF-16 units of one character. Just the first `count` of them are set; 0 means there is
// nothing to deliver yet.
struct AnsiChar {
    wchar_t units[2];
    int count = 0;
};

// An ANSI window's WM_CHAR carries a byte of its code page, a double-byte
// character coming as two messages; the input layer takes UTF-16 units.
// Only the window's thread uses it.
class AnsiChars {
public:
    // With code page 932, byte 0x82 is a lead byte: it is kept and count 0 comes back. The next
    // message, 0xA0, completes the pair 82 A0, which converts to the single unit U+3042.
    AnsiChar take(WPARAM wparam) {
        const UINT cp = input_code_page();
        char bytes[2];
        int n = 0;
        if (wparam > 0xFF) {
            // Both bytes of a double-byte character in one message.
            bytes[n++] = char((wparam >> 8) & 0xFF);
            bytes[n++] = char(wparam & 0xFF);
            // A complete pair makes a lead byte kept from an earlier message stale; left in place
            // it would swallow the next character.
            lead_ = 0;
        } else if (lead_ != 0) {
            // This test precedes the lead byte check because a trail byte can have a value that is
            // also a lead byte.
            bytes[n++] = char(std::exchange(lead_, 0));
            bytes[n++] = char(wparam);
        } else if (IsDBCSLeadByteEx(cp, BYTE(wparam))) {
            lead_ = BYTE(wparam);
            return {};
        } else {
            bytes[n++] = char(wparam);
        }
        AnsiChar c;
        // A failed conversion gives 0, so the overlay receives no character for it.
        c.count = MultiByteToWideChar(cp, 0, bytes, n, c.units, 2);
        if (c.count < 0) c.count = 0;
        return c;
    }

private:
    // Lead byte waiting for its trail byte, 0 when none is pending.
    BYTE lead_ = 0;
};
AnsiChars g_ansi_chars;

std::string hresult_text(const char* call, HRESULT hr) {
    char buf[16];
    wsprintfA(buf, "0x%08X", static_cast<unsigned>(hr));
    return std::string(call) + " failed with HRESULT " + buf;
}

// Releases a COM pointer on every return path. The raw `p` is exposed so that creating calls can
// fill it through its address.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

}  // namespace

Result<void> install_d3d9_hooks(HWND hwnd) {
    // Held for the whole installation, so of two concurrent callers the second sees the first
    // one's result in g_present_detour.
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
    // Zero sizes in windowed mode take the window's client area, and a null hDeviceWindow falls
    // back to the focus window given to CreateDevice.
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

    // Declared after d3d, so it is destroyed first and the device goes before the interface that
    // made it.
    Released<IDirect3DDevice9> device;
    hr = d3d.p->CreateDevice(0, D3DDEVTYPE_NULLREF, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device.p);
    if (FAILED(hr)) return Error(hresult_text("CreateDevice", hr));
    if (!device.p) return Error("Failed to create DirectX device");

    // A COM object starts with the pointer to its method table. The entries are addresses of code,
    // not of this device, so they still serve after it is released.
    void** vtable = *reinterpret_cast<void***>(device.p);
    void* reset = vtable[16];
    void* present = vtable[17];
    log::debug(kLogD3d9Hook, "Found Reset at " + hex_address(reinterpret_cast<std::uintptr_t>(reset)));
    log::debug(kLogD3d9Hook, "Found Present at " + hex_address(reinterpret_cast<std::uintptr_t>(present)));

    auto present_detour = detour::Detour::create(present, reinterpret_cast<void*>(hk_present));
    if (!present_detour) return present_detour.take_error();
    auto reset_detour = detour::Detour::create(reset, reinterpret_cast<void*>(hk_reset));
    if (!reset_detour) return reset_detour.take_error();
    // Stored before either detour is enabled: a game thread can enter a hook at once, and hk_reset
    // calls straight through this pointer.
    g_present_original = reinterpret_cast<PresentFn>(present_detour->original());
    g_reset_original = reinterpret_cast<ResetFn>(reset_detour->original());

    if (auto r = present_detour->enable(); !r) return r;
    // Set before Reset is tried, so the failure return below still reports that game code may have
    // entered a hook.
    g_detours_went_live = true;
    log::debug(kLogD3d9Hook, "Present hooked");
    if (auto r = reset_detour->enable(); !r) {
        // No more frames come in, but a game thread may be inside hk_present
        // (or the window procedure may be ours already): the trampoline and
        // the library stay.
        (void)present_detour->disable();
        // Moving it to the heap keeps it alive past this return, and the non-null pointer makes
        // later install calls stop at the check on top.
        g_present_detour = new detour::Detour(std::move(*present_detour));
        return r;
    }
    log::debug(kLogD3d9Hook, "Reset hooked");
    g_present_detour = new detour::Detour(std::move(*present_detour));
    g_reset_detour = new detour::Detour(std::move(*reset_detour));
    return {};
}

bool d3d9_detours_went_live() { return g_detours_went_live.load(); }

HWND game_window(const Addresses& addresses) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
        *reinterpret_cast<const volatile std::uint32_t*>(static_cast<std::uintptr_t>(addresses.hwnd))));
}

void replace_window_procedure(HWND hwnd) {
    // The current procedure is known before ours goes live, so a message
    // that arrives in between is forwarded. The window's own form of the
    // calls keeps its character set: the other one would convert it.
    const bool unicode = IsWindowUnicode(hwnd) != FALSE;
    // Stored before the procedure is swapped, since overlay_wnd_proc reads it from its first
    // message on.
    g_window_unicode = unicode;
    const auto ours = reinterpret_cast<LONG_PTR>(&overlay_wnd_proc);
    g_original_wnd_proc = reinterpret_cast<WNDPROC>(unicode ? GetWindowLongPtrW(hwnd, GWLP_WNDPROC)
                                                            : GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    const LONG_PTR previous =
        unicode ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, ours) : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, ours);
    // The swap returns the procedure it really replaced, which differs from the one read above if
    // other code changed it in between.
    if (previous && previous != ours) g_original_wnd_proc = reinterpret_cast<WNDPROC>(previous);
}

HRESULT WINAPI hk_present(IDirect3DDevice9* device, const RECT* source_rect, const RECT* dest_rect,
                          HWND dest_window_override, const RGNDATA* dirty_region) {
    return overlay_present(
        PresentCall{g_present_original.load(), device, source_rect, dest_rect, dest_window_override, dirty_region});
}

HRESULT WINAPI hk_reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters) {
    log::debug(kLogD3d9Hook, "hk_reset called");
    // Runs before the real Reset, which Direct3D 9 fails while resources in the default pool are
    // still alive.
    overlay_reset(device);
    return g_reset_original.load()(device, parameters);
}

LRESULT CALLBACK overlay_wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const bool unicode = g_window_unicode.load();
    if (unicode || message != WM_CHAR) {
        // No result is taken from the overlay here, so it cannot hold a message back from the
        // game.
        overlay_window_message(hwnd, message, wparam, lparam);
    } else if (const AnsiChar c = g_ansi_chars.take(wparam); c.count != 0) {
        // The window procedure below still gets the untouched bytes; the converted units go to the
        // overlay alone.
        for (int i = 0; i < c.count; ++i) overlay_window_message(hwnd, message, c.units[i], lparam);
    }
    const WNDPROC original = g_original_wnd_proc.load();
    if (!original) fatal("No original window procedure stored");
    return unicode ? CallWindowProcW(original, hwnd, message, wparam, lparam)
                   : CallWindowProcA(original, hwnd, message, wparam, lparam);
}

}  // namespace velko
