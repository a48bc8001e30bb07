/*
 * Runs the Direct3D 9 hooks against a real device and a window that plays the game's. The tests
 * share file-level state and need their order: the hooks go in first, the first Present then
 * builds the overlay through the factory, and the later tests need that overlay. A counting owner
 * and the window's own procedure record what passes through, so the tests can compare counts
 * around frames, resets and messages. The last two hold the overlay lock on one thread while
 * another handles a message or presents.
 */
#include "d3d9_hook.hpp"

#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "globals.hpp"
#include "overlay.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;

extern "C" HRESULT probe_present(void* fn, void* device, std::uint32_t* esp_moved);
// Calls `fn` with the five stack arguments of Present and reports how far the stack pointer is off
// afterwards. With esi as the mark, 4 bytes are reserved and 20 pushed; a callee that pops its
// arguments leaves esp at esi - 4, so the result is 0, and one that pops nothing gives 20. The
// stack is then restored from esi, so the probe can return in either case, and eax still holds the
// HRESULT.
asm(R"(
.intel_syntax noprefix
.text
.globl _probe_present
_probe_present:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    mov esi, esp
    sub esp, 4
    push 0
    push 0
    push 0
    push 0
    push dword ptr [ebp+12]
    call dword ptr [ebp+8]
    mov ecx, esi
    sub ecx, esp
    sub ecx, 4
    mov edx, [ebp+16]
    mov [edx], ecx
    mov esp, esi
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
.att_syntax prefix
)");

namespace {

// For the whole suite.
test::LogCapture* g_log = nullptr;

bool logged(const std::string& text) { return g_log->contains(text); }

// The game's own window procedure: counts what it receives.
int g_game_messages[0x10000];
std::vector<WPARAM> g_game_chars;
LRESULT CALLBACK game_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m < 0x10000) g_game_messages[m]++;
    if (m == WM_CHAR) g_game_chars.push_back(w);
    return DefWindowProcW(h, m, w, l);
}

// Plays the game's variable that holds its window handle. The address table points at it, so it
// has to live as long as the hooks.
std::uint32_t g_hwnd_var;
HWND g_hwnd;
IDirect3D9* g_d3d;
IDirect3DDevice9* g_device;

int g_builds, g_frames, g_frames_locked, g_resets, g_messages_seen, g_reentrant_sent;
IDirect3DDevice9* g_reset_device;
bool g_send_inside_frame;
// The frame count when each WM_USER + 2 reached the owner.
std::vector<int> g_queued_seen_at;

// Counts what the detours hand on.
struct CountingOwner final : OverlayOwner {
    HRESULT present(const PresentCall& call) override {
        ++g_frames;
        // Counted apart from `g_frames`, so equal totals mean that the lock was held in each
        // frame.
        if (overlay_lock().held_by_current_thread()) ++g_frames_locked;
        if (g_send_inside_frame) {
            // A message sent to the game window from inside the frame: must not
            // wait on the lock this thread holds.
            SendMessageW(g_hwnd, WM_USER + 7, 0, 0);
            ++g_reentrant_sent;
        }
        return call();
    }
    void reset(IDirect3DDevice9* device) override {
        ++g_resets;
        g_reset_device = device;
    }
    void window_message(HWND, UINT m, WPARAM, LPARAM) override {
        // WM_USER + 7 is sent only from inside a frame and must not arrive here, so counting it
        // lets a test expect zero.
        if (m == WM_USER + 1 || m == WM_CHAR || m == WM_USER + 7) ++g_messages_seen;
        if (m == WM_USER + 2) g_queued_seen_at.push_back(g_frames);
    }
    void game_event(GameEvent) override {}
    void save_settings() override {}
};

// Runs on the first Present and swaps the window procedure too, so the address table has to be set
// before any frame.
std::unique_ptr<OverlayOwner> build_counting_owner(IDirect3DDevice9*) {
    ++g_builds;
    replace_window_procedure(game_window(*ADDRESSES.get()));
    return std::make_unique<CountingOwner>();
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class D3d9Hooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_log = new test::LogCapture(LogLevel::Debug);
        WNDCLASSW wc{};
        wc.lpfnWndProc = game_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"d3d9_hook_test";
        RegisterClassW(&wc);
        g_hwnd = CreateWindowW(L"d3d9_hook_test", L"game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                               wc.hInstance, nullptr);
        ShowWindow(g_hwnd, SW_SHOW);
        g_hwnd_var = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_hwnd));
        Addresses a = make_addresses(GameMode::HighGrade, 0);
        a.hwnd = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g_hwnd_var));
        set_addresses_once(a);
        set_overlay_factory(build_counting_owner);
    }

    static HRESULT present() { return g_device->Present(nullptr, nullptr, nullptr, nullptr); }
    // Built anew for each call, since creating or resetting a device can write to the structure.
    // The unknown format means the desktop's own and is allowed just for windowed mode.
    static D3DPRESENT_PARAMETERS params() {
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.hDeviceWindow = g_hwnd;
        return pp;
    }
};

// The tests run in order: install, Reset before the first Present, the first
// Present, then the live overlay.
TEST_F(D3d9Hooks, InstallFindsPresentAndResetAndLogs) {
    ASSERT_NE(g_hwnd, nullptr);
    auto r = install_d3d9_hooks(g_hwnd);
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    const char* order[] = {"Found Reset at 0x", "Found Present at 0x", "Present hooked", "Reset hooked"};
    std::size_t at = 0;
    // `at` moves on only when the next expected text turns up. Other lines may lie between, but
    // reaching 4 proves the four came in this order.
    for (const auto& line : g_log->lines()) {
        if (at < 4 && line.find(order[at]) != std::string::npos) {
            EXPECT_NE(line.find("velko_manager::d3d9_hook"), std::string::npos) << line;
            ++at;
        }
    }
    EXPECT_EQ(at, 4u);
    EXPECT_FALSE(install_d3d9_hooks(g_hwnd).ok());

    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(g_d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = params();
    // Made after the install, so the later tests show that the hooks also reach a device the
    // installer has not seen.
    HRESULT hr = g_d3d->CreateDevice(0, D3DDEVTYPE_HAL, g_hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &g_device);
    if (FAILED(hr))
        hr = g_d3d->CreateDevice(0, D3DDEVTYPE_NULLREF, g_hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &g_device);
    ASSERT_EQ(hr, D3D_OK);
}

// A Reset can come before any frame. No overlay exists to be told, so the call is logged and
// passed on, and the window still has the game's own procedure.
TEST_F(D3d9Hooks, ResetBeforeTheFirstPresentOnlyLogs) {
    ASSERT_NE(g_device, nullptr);
    g_log->clear();
    D3DPRESENT_PARAMETERS pp = params();
    EXPECT_EQ(g_device->Reset(&pp), D3D_OK);
    EXPECT_TRUE(logged("hk_reset called"));
    EXPECT_EQ(overlay_owner(), nullptr);
    EXPECT_EQ(g_resets, 0);
    // Messages go straight to the game while there is no overlay.
    PostMessageW(g_hwnd, WM_USER + 1, 0, 0);
    pump();
    EXPECT_EQ(g_game_messages[WM_USER + 1], 1);
    EXPECT_EQ(GetWindowLongPtrW(g_hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(game_proc));
}

TEST_F(D3d9Hooks, FirstPresentBuildsTheOverlayAndSubclassesTheWindow) {
    ASSERT_NE(g_device, nullptr);
    g_log->clear();
    // Entry 17 of the device's method table is Present. It is taken as a plain pointer because the
    // probe makes the call itself.
    void* present_fn = (*reinterpret_cast<void***>(g_device))[17];
    std::uint32_t esp_moved = 1;
    EXPECT_EQ(probe_present(present_fn, g_device, &esp_moved), D3D_OK);
    EXPECT_EQ(esp_moved, 0u) << "Present must pop its five arguments";
    ASSERT_NE(overlay_owner(), nullptr);
    EXPECT_EQ(g_builds, 1);
    EXPECT_EQ(GetWindowLongPtrW(g_hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(overlay_wnd_proc));
    // An ANSI procedure would make Windows convert characters, and the 0x3042 sent in the next
    // test could arrive changed.
    EXPECT_TRUE(IsWindowUnicode(g_hwnd));
    EXPECT_EQ(g_frames, 1);

    for (int i = 0; i < 20; ++i) EXPECT_EQ(present(), D3D_OK);
    EXPECT_EQ(g_frames, 21);
    EXPECT_EQ(g_frames_locked, 21);
}

TEST_F(D3d9Hooks, EveryMessageReachesTheGameUnchanged) {
    ASSERT_NE(overlay_owner(), nullptr);
    const int before = g_game_messages[WM_USER + 1];
    g_game_chars.clear();
    g_messages_seen = 0;
    for (int i = 0; i < 50; ++i) PostMessageW(g_hwnd, WM_USER + 1, i, 0);
    PostMessageW(g_hwnd, WM_CHAR, 0x3042, 1);
    PostMessageW(g_hwnd, WM_CHAR, 0xE9, 1);
    pump();
    EXPECT_EQ(g_game_messages[WM_USER + 1] - before, 50);
    EXPECT_EQ(g_game_chars, (std::vector<WPARAM>{0x3042, 0xE9}));
    EXPECT_EQ(g_messages_seen, 52);
}

TEST_F(D3d9Hooks, MessageSentFromInsideAFrameIsForwardedWithoutTheLock) {
    ASSERT_NE(overlay_owner(), nullptr);
    const int before = g_game_messages[WM_USER + 7];
    g_messages_seen = 0;
    g_send_inside_frame = true;
    EXPECT_EQ(present(), D3D_OK);
    g_send_inside_frame = false;
    EXPECT_EQ(g_reentrant_sent, 1);
    EXPECT_EQ(g_game_messages[WM_USER + 7] - before, 1);
    // The thread already holds the lock for the frame, so the message goes to the game's procedure
    // alone; the owner is not called while it is still inside `present`.
    EXPECT_EQ(g_messages_seen, 0);
}

TEST_F(D3d9Hooks, ResetWithTheOverlayReleasesUnderTheLockThenResets) {
    ASSERT_NE(overlay_owner(), nullptr);
    D3DPRESENT_PARAMETERS pp = params();
    const int resets = g_resets;
    EXPECT_EQ(g_device->Reset(&pp), D3D_OK);
    EXPECT_EQ(g_resets, resets + 1);
    EXPECT_EQ(g_reset_device, g_device);
    EXPECT_FALSE(overlay_lock().held_by_current_thread());
    EXPECT_EQ(present(), D3D_OK);
}

// The game's window thread while its render thread is inside a frame: the
// window procedure hands the message on to the game at once, and the
// overlay gets it before its next frame.
TEST_F(D3d9Hooks, AMessageWhileAFrameRunsElsewhereReachesTheGameWithoutWaiting) {
    ASSERT_NE(overlay_owner(), nullptr);
    g_queued_seen_at.clear();
    const int before = g_game_messages[WM_USER + 2];
    std::atomic<bool> holding{false}, released{false};
    // Plays a frame that holds the lock for a second. The message is posted once the lock is known
    // to be taken.
    std::thread frame([&] {
        OverlayGuard guard(overlay_lock());
        holding = true;
        Sleep(1000);
        released = true;
    });
    while (!holding) Sleep(1);
    PostMessageW(g_hwnd, WM_USER + 2, 0, 0);
    pump();
    // Still false only if `pump` came back within that second, so the procedure did not wait.
    EXPECT_FALSE(released.load()) << "the window procedure waited for the frame";
    EXPECT_EQ(g_game_messages[WM_USER + 2] - before, 1);
    frame.join();
    const int frames = g_frames;
    EXPECT_EQ(present(), D3D_OK);
    // The owner notes the frame count on arrival, and `present` raises it at its start. With 30
    // frames so far the entry must be 30; 31 would mean that the message came after the frame had
    // begun.
    EXPECT_EQ(g_queued_seen_at, std::vector<int>{frames});
}

TEST_F(D3d9Hooks, PresentFromAnotherThreadWaitsForTheLock) {
    OverlayLock& lock = overlay_lock();
    const int frames = g_frames;
    lock.lock();
    std::atomic<bool> done{false};
    HRESULT hr = E_FAIL;
    std::thread t([&] {
        hr = g_device->Present(nullptr, nullptr, nullptr, nullptr);
        done = true;
    });
    // Gives the thread time to reach the lock; the frame count must not move until the unlock
    // below.
    Sleep(100);
    EXPECT_FALSE(done.load());
    EXPECT_EQ(g_frames, frames);
    lock.unlock();
    t.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(hr, D3D_OK);
    EXPECT_EQ(g_frames, frames + 1);
}

}  // namespace
