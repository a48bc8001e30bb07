/*
 * Runs the fatal path to its end in a child process and checks both the exit status and the text
 * of the message box shown on the way. A detached watchdog thread finds that box, copies its
 * caption and text to stderr and answers OK, so the child goes on without a user. The expected
 * patterns are matched against that stderr output, so each child starts the watchdog before it
 * fails.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <cstdio>
#include <string>
#include <thread>

#include "core/fatal.hpp"
#include "startup.hpp"

using namespace velko;

namespace {

std::string narrow(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Returns TRUE for foreign windows too, since FALSE would end the enumeration before our box is
// reached.
BOOL CALLBACK dismiss_box(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (pid != GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t caption[256] = {}, text[2048] = {};
    GetWindowTextW(hwnd, caption, 256);
    GetDlgItemTextW(hwnd, 0xFFFF, text, 2048);
    std::fprintf(stderr, "BOX caption=\"%s\" text=\"%s\"\n", narrow(caption).c_str(), narrow(text).c_str());
    std::fflush(stderr);
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Records and dismisses the boxes this process shows.
void start_box_watchdog() {
    std::thread([] {
        for (;;) {
            EnumWindows(dismiss_box, 0);
            Sleep(50);
        }
    }).detach();
}

// The status doesn't fit a positive int and arrives negative, so the bits are compared as
// unsigned.
bool fast_failed(int code) { return static_cast<unsigned>(code) == 0xC0000409u; }

DWORD WINAPI failing_thread(LPVOID) { fatal("Addresses must be initialized before D3D9 hooks."); }

}  // namespace

TEST(FatalDeathTest, BoxNamesTheThreadThenTheProcessFastFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_box_watchdog();
            set_fatal_hook(panic_hook_error_box);
            HANDLE t = CreateThread(nullptr, 0, failing_thread, nullptr, 0, nullptr);
            WaitForSingleObject(t, INFINITE);
        },
        fast_failed,
        "BOX caption=\"Velko Manager error\" text=\"thread '<unnamed>' failed at .*fatal_test.cpp:\\d+:\\d+:\n"
        "Addresses must be initialized before D3D9 hooks.\"");
    // The same path on the child's main thread: a name set beforehand replaces '<unnamed>' in the
    // text.
    EXPECT_EXIT(
        {
            start_box_watchdog();
            set_fatal_hook(panic_hook_error_box);
            set_current_thread_name("render");
            fatal("broken lock");
        },
        fast_failed, "text=\"thread 'render' failed at .*:\\d+:\\d+:\nbroken lock\"");
}

namespace {
// What a plug-in calls is noexcept: an exception inside ends there.
[[gnu::noinline]] void insert_entry() { throw std::runtime_error("map insert failed"); }
// The exception can't leave this function, so the runtime calls std::terminate instead of
// unwinding into the caller.
void throws_through_noexcept() noexcept { insert_entry(); }
}  // namespace

TEST(FatalDeathTest, AnExceptionAtANoexceptBoundaryTakesTheFatalPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The name "render" set in the other test doesn't show here, because each death statement runs
    // in its own process.
    EXPECT_EXIT(
        {
            start_box_watchdog();
            set_fatal_hook(panic_hook_error_box);
            throws_through_noexcept();
        },
        fast_failed, "text=\"thread '<unnamed>' failed at .*:\\d+:\\d+:\nuncaught exception: map insert failed\"");
}
