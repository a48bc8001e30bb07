/*
 * Runs a background thread that scans the top-level windows, pausing 50 ms between passes, for
 * visible dialogs of this process, prints each one through emit and posts it a closing command.
 * The thread keeps the handles it has dealt with in a set of its own, so a box that stays up over
 * several passes is reported once. The box counter and the output mutex are the state shared with
 * other threads.
 */
#include "watchdog.hpp"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace standin {
namespace {

std::atomic<int> g_boxes{0};
std::mutex g_emit_mutex;

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Quotes and line breaks escaped so the box stays on one line.
std::string quoted(const std::wstring& w) {
    std::string out = "\"";
    // Working on bytes is enough: in UTF-8 the bytes of a non-ASCII character are 0x80 or above
    // and match no case here.
    for (char c : utf8(w)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::wstring window_text(HWND hwnd) {
    wchar_t buf[4096];
    int n = GetWindowTextW(hwnd, buf, 4096);
    return std::wstring(buf, n > 0 ? n : 0);
}

struct Scan {
    DWORD pid;
    std::set<HWND>* handled;
};

BOOL CALLBACK on_window(HWND hwnd, LPARAM param) {
    auto* scan = reinterpret_cast<Scan*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != scan->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[64];
    if (GetClassNameW(hwnd, cls, 64) == 0 || lstrcmpW(cls, L"#32770") != 0) return TRUE;
    if (scan->handled->count(hwnd)) return TRUE;
    scan->handled->insert(hwnd);
    std::wstring text;
    // 0xFFFF is the control ID of the text in a standard message box; a dialog without such a
    // control is printed with an empty text.
    if (HWND label = GetDlgItem(hwnd, 0xFFFF)) text = window_text(label);
    emit("MESSAGEBOX caption=" + quoted(window_text(hwnd)) + " text=" + quoted(text));
    g_boxes.fetch_add(1);
    // A box with only an OK button answers IDOK; IDCANCEL closes the others.
    PostMessageW(hwnd, WM_COMMAND, GetDlgItem(hwnd, IDOK) ? IDOK : IDCANCEL, 0);
    return TRUE;
}

DWORD WINAPI watchdog_thread(LPVOID) {
    std::set<HWND> handled;
    Scan scan{GetCurrentProcessId(), &handled};
    for (;;) {
        EnumWindows(on_window, reinterpret_cast<LPARAM>(&scan));
        // Forget boxes that are gone: a later box may reuse the handle.
        for (auto it = handled.begin(); it != handled.end();) it = IsWindow(*it) ? std::next(it) : handled.erase(it);
        Sleep(50);
    }
}

}  // namespace

void emit(std::string_view line) {
    std::string text(line);
    text += "\n";
    std::lock_guard lock(g_emit_mutex);
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void start_watchdog() {
    HANDLE thread = CreateThread(nullptr, 0, watchdog_thread, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread; its loop has no exit, so it lasts as long as
    // the process.
    if (thread) CloseHandle(thread);
}

int message_boxes_seen() { return g_boxes.load(); }

}  // namespace standin
