#include "d3d9_hook.hpp"

#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "globals.hpp"
#include "tests/support/log_capture.hpp"
#include "ui/ui_manager.hpp"

using namespace velko;

extern "C" HRESULT probe_present(void* fn, void* device, std::uint32_t* esp_moved);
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

std::uint32_t g_hwnd_var;
HWND g_hwnd;
IDirect3D9* g_d3d;
IDirect3DDevice9* g_device;

int g_frames, g_frames_locked, g_resets, g_messages_seen, g_reentrant_sent;
bool g_send_inside_frame;

void count_frame(OverlayState&, IDirect3DDevice9* device) {
    ++g_frames;
    if (OVERLAY.get()->lock.held_by_current_thread()) ++g_frames_locked;
    if (g_send_inside_frame) {
        // A message sent to the game window from inside the frame: must not
        // wait on the lock this thread holds.
        SendMessageW(g_hwnd, WM_USER + 7, 0, 0);
        ++g_reentrant_sent;
    }
}
void count_reset(OverlayState&) { ++g_resets; }
void count_message(OverlayState&, HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_USER + 1 || m == WM_CHAR || m == WM_USER + 7) ++g_messages_seen;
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
        OVERLAY_PARTS.present_frame = count_frame;
        OVERLAY_PARTS.release_for_reset = count_reset;
        OVERLAY_PARTS.window_message = count_message;
    }

    static HRESULT present() { return g_device->Present(nullptr, nullptr, nullptr, nullptr); }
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
    HRESULT hr = g_d3d->CreateDevice(0, D3DDEVTYPE_HAL, g_hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &g_device);
    if (FAILED(hr))
        hr = g_d3d->CreateDevice(0, D3DDEVTYPE_NULLREF, g_hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &g_device);
    ASSERT_EQ(hr, D3D_OK);
}

TEST_F(D3d9Hooks, ResetBeforeTheFirstPresentOnlyLogs) {
    ASSERT_NE(g_device, nullptr);
    g_log->clear();
    D3DPRESENT_PARAMETERS pp = params();
    EXPECT_EQ(g_device->Reset(&pp), D3D_OK);
    EXPECT_TRUE(logged("hk_reset called"));
    EXPECT_EQ(OVERLAY.get(), nullptr);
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
    void* present_fn = (*reinterpret_cast<void***>(g_device))[17];
    std::uint32_t esp_moved = 1;
    EXPECT_EQ(probe_present(present_fn, g_device, &esp_moved), D3D_OK);
    EXPECT_EQ(esp_moved, 0u) << "Present must pop its five arguments";
    ASSERT_NE(OVERLAY.get(), nullptr);
    EXPECT_TRUE(logged("All init done"));
    EXPECT_EQ(OVERLAY.get()->state.hwnd, g_hwnd);
    EXPECT_EQ(GetWindowLongPtrW(g_hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(overlay_wnd_proc));
    EXPECT_TRUE(IsWindowUnicode(g_hwnd));
    EXPECT_EQ(g_frames, 1);

    for (int i = 0; i < 20; ++i) EXPECT_EQ(present(), D3D_OK);
    EXPECT_EQ(g_frames, 21);
    EXPECT_EQ(g_frames_locked, 21);
}

TEST_F(D3d9Hooks, EveryMessageReachesTheGameUnchanged) {
    ASSERT_NE(OVERLAY.get(), nullptr);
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
    ASSERT_NE(OVERLAY.get(), nullptr);
    const int before = g_game_messages[WM_USER + 7];
    g_messages_seen = 0;
    g_send_inside_frame = true;
    EXPECT_EQ(present(), D3D_OK);
    g_send_inside_frame = false;
    EXPECT_EQ(g_reentrant_sent, 1);
    EXPECT_EQ(g_game_messages[WM_USER + 7] - before, 1);
    EXPECT_EQ(g_messages_seen, 0);
}

TEST_F(D3d9Hooks, ResetWithTheOverlayReleasesUnderTheLockThenResets) {
    ASSERT_NE(OVERLAY.get(), nullptr);
    D3DPRESENT_PARAMETERS pp = params();
    const int resets = g_resets;
    EXPECT_EQ(g_device->Reset(&pp), D3D_OK);
    EXPECT_EQ(g_resets, resets + 1);
    EXPECT_FALSE(OVERLAY.get()->lock.held_by_current_thread());
    EXPECT_EQ(present(), D3D_OK);
}

TEST_F(D3d9Hooks, FrameStatisticsOnlyWhenCollecting) {
    OverlayState& s = OVERLAY.get()->state;
    const PresentTimings before = s.timings;
    EXPECT_EQ(present(), D3D_OK);
    EXPECT_EQ(s.timings.frame_count, before.frame_count);
    EXPECT_EQ(s.timings.last_frame_end, before.last_frame_end);
    s.collect_stats = true;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(present(), D3D_OK);
    s.collect_stats = false;
    EXPECT_EQ(s.timings.frame_count, before.frame_count + 3);
    EXPECT_GT(s.timings.last_frame_end, before.last_frame_end);
    EXPECT_GE(s.timings.overlay_end, s.timings.overlay_start);
}

// Once the UI manager exists its configuration holds the setting, as the
// settings section edits it.
TEST_F(D3d9Hooks, StatisticsFollowTheUiManagersSetting) {
    OverlayState& s = OVERLAY.get()->state;
    UiManager ui;
    s.ui = &ui;
    s.collect_stats = false;
    const std::uint64_t frames = s.timings.frame_count;
    ui.config.collect_stats = true;
    EXPECT_EQ(present(), D3D_OK);
    EXPECT_EQ(s.timings.frame_count, frames + 1);
    ui.config.collect_stats = false;
    s.collect_stats = true;
    EXPECT_EQ(present(), D3D_OK);
    EXPECT_EQ(s.timings.frame_count, frames + 1);
    s.collect_stats = false;
    s.ui = nullptr;
}

TEST_F(D3d9Hooks, PresentFromAnotherThreadWaitsForTheLock) {
    OverlayLock& lock = OVERLAY.get()->lock;
    const int frames = g_frames;
    lock.lock();
    std::atomic<bool> done{false};
    HRESULT hr = E_FAIL;
    std::thread t([&] {
        hr = g_device->Present(nullptr, nullptr, nullptr, nullptr);
        done = true;
    });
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
