// The stand-in game: loads its main module (either edition, or both), opens a
// window with a Direct3D 9 device, draws a lit scene every frame, calls the
// module's event and rendering functions, and reports what it saw on
// standard output in "GAME ..." lines. It loads the manager like the game's
// loader would: before the main module (unless --manager-after), which comes
// --module-delay milliseconds later.
#include <windows.h>
#include <d3d9.h>
#include <shellapi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "driver_traits.hpp"
#include "input_script.hpp"
#include "offsets.hpp"
#include "scene.hpp"
#include "watchdog.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Each frame passes a misalignment of 0, 4, 8 or 12 in turn (frame % 4 * 4), and a stack_ok that
// comes back zero is counted as a broken stack. Declared outside the namespaces with C linkage, so
// the definition must use the same plain name.
extern "C" HRESULT __cdecl present_checked(IDirect3DDevice9* device, std::uint32_t misalign, int* stack_ok);

namespace standin {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr D3DCOLOR kClearColor = D3DCOLOR_XRGB(0x20, 0x30, 0x40);
// Reference checksums are taken for this many seeds before the loop, and frame N reuses seed N %
// 16, so every frame has a reference to compare with. Frame 35, for instance, uses entry 3.
constexpr int kSeedCount = 16;

// The defaults describe the plain run. Zero in an "every" count or in frame_ms turns that
// behaviour off, and -1 marks a number that was not given.
struct Options {
    int frames = 300;
    std::wstring screenshot;
    std::wstring edition = L"low";
    int reset_every = 0;
    std::wstring manager;
    bool manager_first = true;
    int module_delay_ms = 200;
    std::wstring dir;
    std::wstring input;
    int linger_ms = -1;
    bool wait_for_hooks = false;
    bool reset_before_present = false;
    bool invalid_reset = false;
    bool unhookable_quest_complete = false;
    bool send_messages = false;
    bool report_camera = false;
    bool still = false;
    // A frame takes at least this long, as in a game held to the display's rate.
    int frame_ms = 0;
    // What a real game or driver may do that the plain run does not.
    bool window_thread = false;
    int recreate_device_every = 0;
    bool second_device = false;
    // First frame of the played device loss, which lasts lost_frames frames: with 10 and 3, frames
    // 10, 11 and 12 are lost. Negative means no loss is played.
    int lost_at = -1;
    int lost_frames = 0;
    bool ansi_window = false;
    bool keep_transforms = false;
    bool unhookable_reset = false;
    // (frame, file): the picture right after that frame's Present.
    std::vector<std::pair<int, std::wstring>> screenshots_at;
};

// UTF-16 to UTF-8 in two calls, the first of which only measures. The length is passed explicitly,
// so no terminator is counted in n. Empty input leaves early because WideCharToMultiByte treats a
// length of zero as an error.
std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Without leading zeros. unsigned long has 32 bits on Windows, so the longest result is "0x" plus
// eight digits, which fits the buffer with its terminator.
std::string hex(std::uintptr_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(v));
    return buf;
}

[[noreturn]] void quit(int code) {
    // Let the watchdog and any manager line reach the pipe first.
    Sleep(50);
    // Ends the window thread too, if there is one, so nothing has to join it. The codes in use are
    // 0 for a good run, 2 for a failed one, 3 for a module that does not load, 4 for window,
    // thread or device creation, 5 for patching and 64 for bad arguments or input.
    ExitProcess(code);
}

[[noreturn]] void usage(const std::string& why) {
    emit("GAME error " + why);
    emit(
        "usage: game [--frames N] [--screenshot FILE] [--edition low|high|both] [--reset-every N]"
        " [--manager PATH] [--manager-first|--manager-after] [--module-delay MS] [--dir FOLDER] [--input FILE] "
        "[--linger MS]"
        " [--wait-for-hooks] [--reset-before-present] [--invalid-reset] [--unhookable-quest-complete] [--send-messages]"
        " [--report-camera] [--still] [--frame-ms MS] [--screenshot-at FRAME FILE]... [--window-thread] "
        "[--recreate-device-every N]"
        " [--second-device] [--lost-device FRAME FRAMES] [--ansi-window] [--stateblocks-keep-transforms]"
        " [--unhookable-reset]");
    quit(64);
}

// Reads the arguments from left to right. A repeated option overwrites its earlier value, except
// --screenshot-at, which adds to a list. Errors end the process through usage, so a caller gets
// only complete options.
Options parse_options() {
    Options o;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Moves i onto the value it returns, and the loop's own ++i then steps to the next option. An
    // option with two values simply reads twice.
    auto value = [&](int& i) -> std::wstring {
        if (i + 1 >= argc) usage("missing value for " + narrow(argv[i]));
        return argv[++i];
    };
    auto number = [&](int& i) {
        std::wstring v = value(i);
        wchar_t* end = nullptr;
        long n = std::wcstol(v.c_str(), &end, 10);
        // value has already moved i onto the number, so i - 1 is the option's name. Trailing text
        // as in "12x" leaves `end` short of the terminator and is refused. Negative numbers are
        // refused as well, which keeps -1 free to mean "not given".
        if (v.empty() || *end != 0 || n < 0) usage("bad number for " + narrow(argv[i - 1]));
        return static_cast<int>(n);
    };
    for (int i = 1; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--frames")
            o.frames = number(i);
        else if (a == L"--screenshot")
            o.screenshot = value(i);
        else if (a == L"--edition") {
            o.edition = value(i);
            if (o.edition != L"low" && o.edition != L"high" && o.edition != L"both") usage("bad edition");
        } else if (a == L"--reset-every")
            o.reset_every = number(i);
        else if (a == L"--manager")
            o.manager = value(i);
        else if (a == L"--manager-first")
            o.manager_first = true;
        else if (a == L"--manager-after")
            o.manager_first = false;
        else if (a == L"--module-delay")
            o.module_delay_ms = number(i);
        else if (a == L"--dir")
            o.dir = value(i);
        else if (a == L"--input")
            o.input = value(i);
        else if (a == L"--linger")
            o.linger_ms = number(i);
        else if (a == L"--wait-for-hooks")
            o.wait_for_hooks = true;
        else if (a == L"--reset-before-present")
            o.reset_before_present = true;
        else if (a == L"--invalid-reset")
            o.invalid_reset = true;
        else if (a == L"--unhookable-quest-complete")
            o.unhookable_quest_complete = true;
        else if (a == L"--send-messages")
            o.send_messages = true;
        else if (a == L"--report-camera")
            o.report_camera = true;
        else if (a == L"--still")
            o.still = true;
        else if (a == L"--frame-ms")
            o.frame_ms = number(i);
        else if (a == L"--window-thread")
            o.window_thread = true;
        else if (a == L"--recreate-device-every")
            o.recreate_device_every = number(i);
        else if (a == L"--second-device")
            o.second_device = true;
        else if (a == L"--lost-device") {
            // Two statements, because both reads advance i and the frame comes before the length
            // on the command line.
            o.lost_at = number(i);
            o.lost_frames = number(i);
        } else if (a == L"--ansi-window")
            o.ansi_window = true;
        else if (a == L"--stateblocks-keep-transforms")
            o.keep_transforms = true;
        else if (a == L"--unhookable-reset")
            o.unhookable_reset = true;
        else if (a == L"--screenshot-at") {
            // Read into a local first: the evaluation order of function arguments is not fixed, so
            // two reads inside the emplace_back call could swap the frame and the file.
            int frame = number(i);
            o.screenshots_at.emplace_back(frame, value(i));
        } else
            usage("unknown option " + narrow(a));
    }
    // The options hold their own copies of the strings, so nothing points into this block any
    // more.
    LocalFree(argv);
    // A manager starts on its own thread: give it time to act before exiting.
    if (o.linger_ms < 0) o.linger_ms = o.manager.empty() ? 0 : 1500;
    return o;
}

// Resolves against the current directory at the time of the call. run enters --dir before using
// it, so relative manager, input and screenshot paths are taken from there. When Windows cannot
// resolve the path, it comes back as given.
std::wstring full_path(const std::wstring& path) {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, buf, nullptr);
    return n ? std::wstring(buf, n) : path;
}

// The edition modules are loaded from here, so --dir has no influence on which ones are found. The
// result has no trailing separator; load_module adds one.
std::wstring exe_folder() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
    std::wstring p(buf, n);
    return p.substr(0, p.find_last_of(L"\\/"));
}

// One loaded edition module and what the game does with it.
struct Module {
    // Must point at the table itself, not at a copy: bind_device tells the editions apart by
    // comparing this address with that of kHighGrade.
    const ModuleOffsets* offsets;
    std::uintptr_t base;
    // Turns an offset from the table into a typed address in the loaded module. T may also be a
    // function type, as in call_events, and the result can then be called directly. Nothing checks
    // that the offset and the type fit together.
    template <class T>
    T* at(std::uint32_t offset) const {
        return reinterpret_cast<T*>(base + offset);
    }
    // Four words, in the order lobby_update, quest_update, quest_ending_update,
    // quest_complete_update. Volatile because the module's code changes them behind the compiler's
    // back.
    volatile std::uint32_t* counters() const { return at<volatile std::uint32_t>(offsets->counters); }
    // The game's own count of the calls it made, in the same order as counters. call_events works
    // out the wanted return values from it, so an event function that ran twice or not at all for
    // one call puts the two out of step.
    std::uint32_t expected[4] = {0, 0, 0, 0};
};

// The LowGrade edition keeps a pointer to a record whose word at +12 is the device.
struct DeviceRecord {
    std::uint32_t unused[3];
    IDirect3DDevice9* device;
};
// Global because low edition modules are given its address and may read it at any time during the
// run. A new device only needs a new pointer in here.
DeviceRecord g_device_record;

// Ends the process when the load fails, so the returned Module is always usable. The library is
// never freed, which keeps base and every address made from it valid for the whole run.
Module load_module(const ModuleOffsets& offsets, const std::wstring& folder) {
    std::wstring path = folder + L"\\" + offsets.file;
    // Said before the load: a manager waiting for the module may find it mapped
    // before LoadLibraryW returns.
    emit("GAME loading " + narrow(offsets.file));
    HMODULE h = LoadLibraryW(path.c_str());
    if (!h) {
        emit("GAME error cannot load " + narrow(path) + " (error " + std::to_string(GetLastError()) + ")");
        quit(3);
    }
    emit("GAME module " + narrow(offsets.file) + " base=" + hex(reinterpret_cast<std::uintptr_t>(h)));
    return Module{&offsets, reinterpret_cast<std::uintptr_t>(h)};
}

// Loading is all the game does with the manager: run ignores the handle and calls no export, so
// anything the manager does has to start from its own load.
HMODULE load_manager(const std::wstring& path) {
    HMODULE h = LoadLibraryW(path.c_str());
    if (!h) {
        emit("GAME error cannot load manager " + narrow(path) + " (error " + std::to_string(GetLastError()) + ")");
        quit(3);
    }
    emit("GAME manager_loaded base=" + hex(reinterpret_cast<std::uintptr_t>(h)));
    return h;
}

// Names are joined in the order of the list, for example "velko_plugins,velko_fonts", or "none".
// Only existence is tested, so a plain file of that name would count too.
std::string existing_manager_folders(const std::wstring& folder) {
    std::string found;
    for (const wchar_t* name : {L"velko_plugins", L"velko_config", L"velko_fonts", L"velko_textures"}) {
        if (GetFileAttributesW((folder + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES)
            found += (found.empty() ? "" : ",") + narrow(name);
    }
    return found.empty() ? "none" : found;
}

// Messages the game posted (or sent) and not yet received, as (message,
// wparam, lparam).
using PostedMessage = std::tuple<UINT, WPARAM, LPARAM>;
std::mutex g_posted_mutex;  // the window may have a thread of its own
// A multiset, since equal messages can be pending together, such as two mouse moves to the same
// point. Each arrival takes out one of them.
std::multiset<PostedMessage> g_posted_pending;
int g_posted = 0;
int g_posted_received = 0;
// Scripted input is sent straight to the window procedure instead of queued.
bool g_send_messages = false;
// The window's class, its procedure and its message loop are the ANSI ones.
bool g_ansi = false;

// The message is recorded before it goes out, because the window procedure can run before
// SendMessage or PostMessage returns. The lock is dropped before the call: on_message takes the
// same mutex, and holding it across SendMessage would deadlock.
void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    {
        std::lock_guard lock(g_posted_mutex);
        g_posted_pending.insert({msg, wp, lp});
        ++g_posted;
    }
    if (g_send_messages) {
        g_ansi ? SendMessageA(hwnd, msg, wp, lp) : SendMessageW(hwnd, msg, wp, lp);
    } else if (!(g_ansi ? PostMessageA(hwnd, msg, wp, lp) : PostMessageW(hwnd, msg, wp, lp))) {
        // The message never went out, so its record is taken back. Erasing through the iterator
        // removes one entry; erasing by value would also drop equal messages that are still on
        // their way.
        std::lock_guard lock(g_posted_mutex);
        --g_posted;
        g_posted_pending.erase(g_posted_pending.find({msg, wp, lp}));
    }
}

// A character as the game's window gets it: one UTF-16 unit at a time, or the
// bytes of the ANSI code page for an ANSI window.
void post_char(HWND hwnd, std::uint32_t code) {
    wchar_t units[2];
    int n = 1;
    // Code points above the basic plane become a surrogate pair. For 0x1F600 the rest is 0xF600:
    // its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    if (code >= 0x10000) {
        units[0] = wchar_t(0xD800 + ((code - 0x10000) >> 10));
        units[1] = wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        n = 2;
    } else {
        units[0] = wchar_t(code);
    }
    // The last argument, lParam 1, is a repeat count of one. For a pair the high surrogate goes
    // first.
    if (!g_ansi) {
        for (int i = 0; i < n; ++i) post(hwnd, WM_CHAR, units[i], 1);
        return;
    }
    char bytes[8];
    // Both units are converted in one call so that a surrogate pair is seen as one character. In a
    // double-byte code page one character can give two bytes, and so two WM_CHAR messages.
    const int len = WideCharToMultiByte(CP_ACP, 0, units, n, bytes, sizeof bytes, nullptr, nullptr);
    // The cast to unsigned char prevents sign extension: byte 0xE9 would otherwise arrive as
    // wParam 0xFFFFFFE9.
    for (int i = 0; i < len; ++i) post(hwnd, WM_CHAR, static_cast<unsigned char>(bytes[i]), 1);
}

// Matches arrivals against the record post keeps, by message and both parameters. A scripted
// message that something swallows on the way stays in the set, and the final report then shows
// fewer received than sent.
LRESULT on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    {
        // The block ends before the switch so that the mutex is free again: DestroyWindow and the
        // default procedure can call back into this function on the same thread.
        std::lock_guard lock(g_posted_mutex);
        if (auto it = g_posted_pending.find({msg, wp, lp}); it != g_posted_pending.end()) {
            g_posted_pending.erase(it);
            ++g_posted_received;
        }
    }
    switch (msg) {
        case WM_CHAR: emit("GAME wm_char " + std::to_string(static_cast<unsigned>(wp))); return 0;
        // Closing runs in steps: DestroyWindow brings WM_DESTROY, that posts WM_QUIT, and
        // pump_messages then returns false, which ends the frame loop.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return g_ansi ? DefWindowProcA(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return on_message(hwnd, msg, wp, lp); }

// The window belongs to the calling thread, and its messages arrive in that thread's queue only,
// so the thread that calls this must also be the one that pumps.
HWND create_window() {
    RECT r{0, 0, kWidth, kHeight};
    // No sizing border and no maximize button, so the user cannot drag the client area away from
    // the size the back buffer was made for. AdjustWindowRect then grows the rectangle until the
    // client area itself is 800 by 600.
    DWORD style = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME & ~WS_MAXIMIZEBOX;
    AdjustWindowRect(&r, style, FALSE);
    HWND hwnd = nullptr;
    if (g_ansi) {
        // Registering the class through the A function is what makes the window an ANSI one. The
        // send, peek, dispatch and default-procedure calls elsewhere choose their A or W form by
        // the same g_ansi flag.
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = "VelkoStandinGameAnsi";
        RegisterClassExA(&wc);
        hwnd = CreateWindowExA(0, wc.lpszClassName, "Stand-in game", style, 40, 40, r.right - r.left, r.bottom - r.top,
                               nullptr, nullptr, wc.hInstance, nullptr);
    } else {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"VelkoStandinGame";
        RegisterClassExW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"Stand-in game", style, 40, 40, r.right - r.left, r.bottom - r.top,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }
    if (!hwnd) {
        emit("GAME error cannot create window");
        quit(4);
    }
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
    return hwnd;
}

// False once the window's thread saw WM_QUIT.
bool pump_messages() {
    MSG msg;
    // Empties the queue and returns without waiting. The null window handle takes messages for
    // every window of the calling thread, the second view included when this thread made it.
    while (g_ansi ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        // Can add WM_CHAR messages for posted key presses. Those did not go through post, so they
        // are not in its counts. With --send-messages the keys skip this queue and get no such
        // translation.
        TranslateMessage(&msg);
        g_ansi ? DispatchMessageA(&msg) : DispatchMessageW(&msg);
    }
    return true;
}

// The game copies text to the clipboard, its window becoming the owner, and
// reads it back. True when both steps went through.
bool clipboard_round_trip(HWND hwnd, int n) {
    // Fails while another window has the clipboard open, which is ordinary contention; the window
    // thread just does not count that round. EmptyClipboard is the call that makes hwnd the owner.
    if (!OpenClipboard(hwnd)) return false;
    EmptyClipboard();
    const std::wstring text = L"game " + std::to_wstring(n);
    // Size in bytes with the terminator: "game 12" has 7 characters and takes 16 bytes. Clipboard
    // memory has to be movable.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool ok = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the block, so it may be freed here only
        // after a failure.
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!ok) GlobalFree(memory);
    }
    CloseClipboard();
    if (!ok || !OpenClipboard(hwnd)) return false;
    // Tests only that Unicode text is there, not that it is the text just written, since another
    // program may have copied something in between.
    ok = GetClipboardData(CF_UNICODETEXT) != nullptr;
    CloseClipboard();
    return ok;
}

// The window and its message loop on a thread of their own, while the game
// renders on the first: mouse input arrives all the time and the game keeps
// copying text to the clipboard and reading it back.
struct WindowThread {
    // Written by the window thread before it signals `ready`, and read by the first thread only
    // after waiting for that event, so it needs no lock.
    HWND hwnd = nullptr;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // `open` tells the first thread that the window's loop has ended, and `stop` asks that loop to
    // end. Both are atomic because they are the running signals between the two threads.
    std::atomic<bool> open{true};
    std::atomic<bool> stop{false};
    std::atomic<int> round_trips{0};
};
WindowThread g_window_thread;

// Creates the window here so that its messages come to this thread. If that fails, create_window
// ends the whole process, so the thread waiting for `ready` is not left hanging.
DWORD WINAPI window_thread_main(LPVOID) {
    WindowThread& t = g_window_thread;
    t.hwnd = create_window();
    SetEvent(t.ready);
    for (int n = 0; !t.stop.load(); ++n) {
        if (!pump_messages()) break;
        if (clipboard_round_trip(t.hwnd, n)) ++t.round_trips;
        // The pointer runs along the middle of the window and starts again at the left edge: pass
        // 805 gives x 5, y 300. These moves are posted directly rather than through post, which
        // keeps them out of the scripted message counts.
        const LPARAM at = MAKELPARAM(static_cast<short>(n % kWidth), static_cast<short>(kHeight / 2));
        g_ansi ? PostMessageA(t.hwnd, WM_MOUSEMOVE, 0, at) : PostMessageW(t.hwnd, WM_MOUSEMOVE, 0, at);
        // Pauses until something arrives or 1 ms has passed, so the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    t.open = false;
    return 0;
}

// Returns once the window exists. Closing the handle does not end the thread; it runs until `stop`
// is set, the window closes or the process exits.
HWND start_window_thread() {
    HANDLE thread = CreateThread(nullptr, 0, window_thread_main, nullptr, 0, nullptr);
    if (!thread) {
        emit("GAME error cannot start the window thread");
        quit(4);
    }
    CloseHandle(thread);
    WaitForSingleObject(g_window_thread.ready, INFINITE);
    return g_window_thread.hwnd;
}

// Used for creating and for resetting devices, the second one included. Filled anew for each call
// because Direct3D may write into the structure. The size comes from the window's client area, so
// the picture is not scaled.
D3DPRESENT_PARAMETERS present_parameters(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = rc.right - rc.left;
    pp.BackBufferHeight = rc.bottom - rc.top;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;  // the picture stays readable after Present
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// Tries hardware vertex processing first and falls back to software. Never returns null: any
// failure ends the process. The caller owns one reference to the device and one to the Direct3D
// object, which is separate for each device.
IDirect3DDevice9* create_device(HWND hwnd, IDirect3D9** d3d_out) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        emit("GAME error Direct3DCreate9 failed");
        quit(4);
    }
    D3DPRESENT_PARAMETERS pp = present_parameters(hwnd);
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device);
    if (FAILED(hr))
        hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &device);
    if (FAILED(hr)) {
        emit("GAME error CreateDevice " + hex(static_cast<std::uint32_t>(hr)));
        quit(4);
    }
    *d3d_out = d3d;
    return device;
}

// "view=..,.. proj=.. pos=.." as the bit patterns of the floats.
std::string camera_text(const Camera& c) {
    std::string out;
    // Appends one "key=" group, with a space before it unless it is the first. Bit patterns make
    // the text exact, so two reports can be compared without rounding: 1.0f is written as
    // 3f800000. The matrices are read as 16 floats in a row starting at _11.
    auto put = [&](const char* key, const float* v, int n) {
        out += std::string(out.empty() ? "" : " ") + key + "=";
        for (int i = 0; i < n; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &v[i], 4);
            char buf[12];
            std::snprintf(buf, sizeof buf, i ? ",%08lx" : "%08lx", static_cast<unsigned long>(bits));
            out += buf;
        }
    };
    put("view", &c.view._11, 16);
    put("proj", &c.projection._11, 16);
    put("pos", c.position, 3);
    return out;
}

// 64 bytes is a 4 by 4 float matrix and 12 is three floats. It is repeated for every module before
// each frame's rendering call, so module code reading these places finds the camera the scene is
// drawn with.
void write_camera(const Module& m, const Camera& c) {
    std::memcpy(m.at<void>(m.offsets->view_matrix), &c.view, 64);
    std::memcpy(m.at<void>(m.offsets->projection_matrix), &c.projection, 64);
    std::memcpy(m.at<void>(m.offsets->camera_position), c.position, 12);
}

// i + 1 keeps the first seed from being zero. The product wraps at 32 bits, so index 1 gives
// 0x3C6EF362, and because the multiplier is odd the seeds all differ.
std::uint32_t seed_for(int i) { return 0x9E3779B1u * static_cast<std::uint32_t>(i + 1); }

// Calls the four event functions now and then, checking what they return.
int call_events(Module& m, int frame) {
    int mismatches = 0;
    // Only reports and counts. The wanted values already include the step in m.expected, which
    // goes forward whether or not the result matched.
    auto check = [&](const char* name, std::uint32_t got, std::uint32_t want) {
        if (got != want) {
            ++mismatches;
            emit(std::string("GAME event_mismatch ") + name + " frame=" + std::to_string(frame) + " got=" + hex(got) +
                 " expected=" + hex(want));
        }
    };
    const ModuleOffsets& o = *m.offsets;
    // The different remainders spread the calls out but let some coincide: frame 9 calls
    // lobby_update, quest_update and quest_complete_update, in that order. The first three frames
    // call one function each.
    if (frame % 3 == 0) {
        std::uint32_t r = m.at<std::remove_pointer_t<CountFn>>(o.lobby_update)();
        check("lobby_update", r, ++m.expected[0]);
    }
    if (frame % 4 == 1) {
        std::uint32_t r = m.at<std::remove_pointer_t<CountFn>>(o.quest_update)();
        check("quest_update", r, 0x100 + ++m.expected[1]);
    }
    if (frame % 5 == 2) {
        // Alternates between calls: frame 2 passes 0, frame 7 passes 1, frame 12 passes 0 again. A
        // zero flag must come back as the top bit, so frame 2 expects 0x80000001 and frame 7
        // expects plain 2.
        std::uint32_t flag = static_cast<std::uint32_t>(frame / 5 % 2);
        std::uint32_t r = call_with_ecx(m.base + o.quest_ending_update, flag);
        ++m.expected[2];
        check("quest_ending_update", r, m.expected[2] | (flag ? 0u : 0x80000000u));
    }
    if (frame % 6 == 3) {
        std::uint32_t x = static_cast<std::uint32_t>(frame);
        std::uint32_t r = m.at<std::remove_pointer_t<QuestCompleteFn>>(o.quest_complete_update)(x);
        // The product wraps at 32 bits and the running count is added. The first call, on frame 3,
        // expects 0x030004B9 + 1 = 0x030004BA.
        check("quest_complete_update", r, x * 0x01000193u + ++m.expected[3]);
    }
    return mismatches;
}

void apply_input(HWND hwnd, const InputEvent& ev) {
    auto mouse_lp = [&] { return MAKELPARAM(static_cast<short>(ev.x), static_cast<short>(ev.y)); };
    switch (ev.kind) {
        case InputKind::KeyDown:
        case InputKind::KeyUp: {
            UINT scan = MapVirtualKeyW(ev.code, MAPVK_VK_TO_VSC);
            // The layout Windows gives key messages: repeat count in the low word, scan code from
            // bit 16. A release also sets bit 30 (was down) and bit 31 (going up), so scan code
            // 0x1E gives 0x001E0001 down and 0xC01E0001 up.
            LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
            if (ev.kind == InputKind::KeyUp) lp |= (1u << 30) | (1u << 31);
            post(hwnd, ev.kind == InputKind::KeyDown ? WM_KEYDOWN : WM_KEYUP, ev.code, lp);
            break;
        }
        case InputKind::SendDown:
        case InputKind::SendUp: {
            // Goes through the system's input path instead of straight to the window, so hooks and
            // raw input can see it. It bypasses post and is not part of the message counts.
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = static_cast<WORD>(ev.code);
            in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(ev.code, MAPVK_VK_TO_VSC));
            in.ki.dwFlags = ev.kind == InputKind::SendUp ? KEYEVENTF_KEYUP : 0;
            // SendInput names no target; the key goes to whichever window is in front.
            SetForegroundWindow(hwnd);
            SendInput(1, &in, sizeof in);
            break;
        }
        case InputKind::Char: post_char(hwnd, ev.code); break;
        case InputKind::Move: post(hwnd, WM_MOUSEMOVE, 0, mouse_lp()); break;
        case InputKind::ButtonDown:
        case InputKind::ButtonUp: {
            bool down = ev.kind == InputKind::ButtonDown;
            UINT msg = ev.button == MouseButton::Left    ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                       : ev.button == MouseButton::Right ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                                                         : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
            // These flags tell which buttons are held after the event, so a release carries none.
            WPARAM mk = !down                             ? 0
                        : ev.button == MouseButton::Left  ? MK_LBUTTON
                        : ev.button == MouseButton::Right ? MK_RBUTTON
                                                          : MK_MBUTTON;
            post(hwnd, msg, mk, mouse_lp());
            break;
        }
        case InputKind::Wheel: {
            POINT p{ev.x, ev.y};
            ClientToScreen(hwnd, &p);  // wheel positions are in screen coordinates
            // The wheel movement sits in the high word as a signed 16-bit number: 120 gives
            // 0x00780000 and -120 gives 0xFF880000.
            post(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(ev.code)),
                 MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)));
            break;
        }
    }
}

// Copies the back buffer into a system memory surface, which can be locked, and writes that as
// PNG. It relies on the copy swap effect to find the picture still there after Present.
bool save_screenshot(IDirect3DDevice9* device, const std::wstring& file) {
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    bool ok = false;
    D3DSURFACE_DESC desc;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && SUCCEEDED(back->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy))) {
        D3DLOCKED_RECT lr;
        if (SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
            std::vector<unsigned char> rgb(desc.Width * desc.Height * 3);
            for (UINT y = 0; y < desc.Height; ++y) {
                // Rows are Pitch bytes apart, which may be more than Width * 4, so each one is
                // located by its pitch.
                auto* row = reinterpret_cast<const unsigned char*>(lr.pBits) + y * lr.Pitch;
                for (UINT x = 0; x < desc.Width; ++x) {
                    unsigned char* px = &rgb[(y * desc.Width + x) * 3];
                    // A pixel lies in memory as blue, green, red and an unused byte, while the PNG
                    // writer wants red first.
                    px[0] = row[x * 4 + 2];
                    px[1] = row[x * 4 + 1];
                    px[2] = row[x * 4 + 0];
                }
            }
            copy->UnlockRect();
            std::string path = narrow(full_path(file));
            ok = stbi_write_png(path.c_str(), static_cast<int>(desc.Width), static_cast<int>(desc.Height), 3,
                                rgb.data(), static_cast<int>(desc.Width * 3)) != 0;
        }
    }
    // Reached whatever step failed, with null for what was never made. The back buffer reference
    // must not leak: Reset fails while one is still held.
    if (copy) copy->Release();
    if (back) back->Release();
    return ok;
}

// No file name means no events. An unreadable file or a script error ends the process before any
// module or window exists.
std::vector<InputEvent> read_input(const std::wstring& file) {
    if (file.empty()) return {};
    std::ifstream in(narrow(full_path(file)), std::ios::binary);
    if (!in) usage("cannot read input script " + narrow(file));
    std::stringstream text;
    text << in.rdbuf();
    InputScript script = parse_input_script(text.str());
    if (!script.error.empty()) usage("input script " + script.error);
    return script.events;
}

// The first bytes of a place, to see when something patched it.
struct Watched {
    const char* name;
    const std::uint8_t* at;
    // Eight bytes cover the five-byte jump an inline hook usually writes at the start of a
    // function.
    std::uint8_t pristine[8];
    // Compares with the live bytes at each call, so a place whose patch was taken out again counts
    // as unchanged.
    bool changed() const { return std::memcmp(at, pristine, sizeof pristine) != 0; }
};

// Whatever the bytes are now counts as pristine, so this has to run before anything may patch the
// place and after the game's own rewriting of it.
Watched watch(const char* name, const void* at) {
    Watched w{name, static_cast<const std::uint8_t*>(at), {}};
    std::memcpy(w.pristine, at, sizeof w.pristine);
    return w;
}

// Rewrites quest_complete_update so that it computes the same, but opens
// with a two-byte jump: a hook would have to move the jump and the code it
// leads to, which a relocator must refuse.
void make_quest_complete_unhookable(const Module& m) {
    std::uint8_t* fn = m.at<std::uint8_t>(m.offsets->quest_complete_update);
    // The instructions below hold this counter's absolute address, which is known only after the
    // module is loaded. It is the fourth word, the one for quest_complete_update.
    std::uint32_t counter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m.counters() + 3));
    std::uint8_t code[] = {
        0xEB, 0x00,                                      // jmp short +0
        0x69, 0x44, 0x24, 0x04, 0x93, 0x01, 0x00, 0x01,  // imul eax, [esp + 4], 0x01000193
        0xFF, 0x05, 0,    0,    0,    0,                 // inc dword [counter]
        0x03, 0x05, 0,    0,    0,    0,                 // add eax, [counter]
        0xC3,                                            // ret
    };
    // 12 and 18 are where the two address operands start: after the 2-byte jump, the 8-byte imul
    // and the 2-byte opcode of inc, then after a further 6-byte instruction. Any change to the
    // bytes above moves them.
    std::memcpy(code + 12, &counter, 4);
    std::memcpy(code + 18, &counter, 4);
    DWORD old = 0;
    // Code pages are normally not writable, so the protection is lifted for the copy and then put
    // back. The flush afterwards keeps the processor from running stale instructions.
    if (!VirtualProtect(fn, sizeof code, PAGE_EXECUTE_READWRITE, &old)) {
        emit("GAME error cannot patch quest_complete_update");
        quit(5);
    }
    std::memcpy(fn, code, sizeof code);
    VirtualProtect(fn, sizeof code, old, &old);
    FlushInstructionCache(GetCurrentProcess(), fn, sizeof code);
}

// Gives the names joined by commas, or "none". The wait for hooks searches this text for one name,
// so names must not contain one another.
std::string changed_names(const std::vector<Watched>& places) {
    std::string out;
    for (const Watched& w : places)
        if (w.changed()) out += (out.empty() ? "" : ",") + std::string(w.name);
    return out.empty() ? "none" : out;
}

// The high edition's slot holds the device pointer itself, the low edition's the address of the
// shared record. Must run again whenever the device is replaced, or the modules would go on using
// a released one.
void bind_device(std::vector<Module>& modules, IDirect3DDevice9* device) {
    g_device_record.device = device;
    for (Module& m : modules)
        *m.at<std::uint32_t>(m.offsets->d3d_device) =
            m.offsets == &kHighGrade ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(device))
                                     : static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g_device_record));
}

// World, view and projection, which the game expects to find as it left them.
struct Transforms {
    D3DMATRIX m[3];
};
// Same order as kTransformNames and Transforms::m, which share one index.
constexpr D3DTRANSFORMSTATETYPE kTransformKinds[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
constexpr const char* kTransformNames[] = {"world", "view", "projection"};

// Starts zeroed, so if a matrix cannot be read either time, both snapshots hold zeros there and no
// change is reported.
Transforms read_transforms(IDirect3DDevice9* device) {
    Transforms t{};
    for (int i = 0; i < 3; ++i) device->GetTransform(kTransformKinds[i], &t.m[i]);
    return t;
}

// Shared by all checks of the run: only the first five mismatches are printed, while the returned
// counts go on.
int g_transform_reports = 0;

int changed_transforms(IDirect3DDevice9* device, const Transforms& before, const char* after_what, int frame) {
    const Transforms now = read_transforms(device);
    int changed = 0;
    for (int i = 0; i < 3; ++i) {
        // Compares bits, so even 0.0 turning into -0.0 is a change. That is right here: the
        // matrices should be put back, not recomputed.
        if (std::memcmp(&now.m[i], &before.m[i], sizeof(D3DMATRIX)) == 0) continue;
        ++changed;
        if (++g_transform_reports <= 5)
            emit(std::string("GAME transform_mismatch frame=") + std::to_string(frame) + " after=" + after_what +
                 " matrix=" + kTransformNames[i]);
    }
    return changed;
}

// Another device in the same process (a second view of the game, a video
// player), on a small window of its own, presenting every frame after the
// game's and reset every few frames.
struct SecondDevice {
    HWND hwnd = nullptr;
    IDirect3D9* d3d = nullptr;
    // Null means that no second device was asked for; run tests this before every use.
    IDirect3DDevice9* device = nullptr;
};

SecondDevice create_second_device() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The default procedure posts no quit message, so destroying this window does not end the
    // game.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelkoStandinSecondView";
    RegisterClassExW(&wc);
    SecondDevice s;
    s.hwnd = CreateWindowExW(0, wc.lpszClassName, L"Second view", WS_OVERLAPPED | WS_VISIBLE, 900, 40, 320, 240,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!s.hwnd) {
        emit("GAME error cannot create the second window");
        quit(4);
    }
    s.device = create_device(s.hwnd, &s.d3d);
    return s;
}

void present_second_device(SecondDevice& s, int frame) {
    s.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0x40, 0x10, 0x10), 1.0f, 0);
    HRESULT hr = s.device->Present(nullptr, nullptr, nullptr, nullptr);
    if (FAILED(hr)) emit("GAME second_present_failed frame=" + std::to_string(frame) + " hr=" + hex(hr));
    // Resets after the Present of frames 6, 13, 20 and so on. Failures on this device are printed
    // but do not affect the game's result.
    if (frame % 7 == 6) {
        D3DPRESENT_PARAMETERS pp = present_parameters(s.hwnd);
        hr = s.device->Reset(&pp);
        if (FAILED(hr)) emit("GAME second_reset_failed frame=" + std::to_string(frame) + " hr=" + hex(hr));
    }
}

int run() {
    Options opt = parse_options();
    // Comes before the input script is read and the manager path resolved, so that relative names
    // are taken from the new folder.
    if (!opt.dir.empty() && !SetCurrentDirectoryW(opt.dir.c_str())) usage("cannot enter " + narrow(opt.dir));
    start_watchdog();
    std::vector<InputEvent> input = read_input(opt.input);
    g_send_messages = opt.send_messages;
    g_ansi = opt.ansi_window;
    const std::wstring folder = exe_folder();

    // Made absolute because the folder and later the file name are cut from it at the last
    // separator.
    std::wstring manager_path = opt.manager.empty() ? L"" : full_path(opt.manager);
    std::wstring manager_folder = manager_path.substr(0, manager_path.find_last_of(L"\\/"));
    if (!manager_path.empty() && opt.manager_first) {
        load_manager(manager_path);
        // Leaves the manager alone in the process for a while. The next line then shows which of
        // its folders appeared before a game module was loaded.
        Sleep(opt.module_delay_ms);
        emit("GAME folders_before_module " + existing_manager_folders(manager_folder));
    }
    // With both editions present the high one goes in first, so finding the
    // low one is not merely a matter of load order.
    std::vector<Module> modules;
    if (opt.edition == L"high" || opt.edition == L"both") modules.push_back(load_module(kHighGrade, folder));
    if (opt.edition == L"low" || opt.edition == L"both") modules.push_back(load_module(kLowGrade, folder));
    if (!manager_path.empty() && !opt.manager_first) load_manager(manager_path);

    HWND hwnd = opt.window_thread ? start_window_thread() : create_window();
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = create_device(hwnd, &d3d);
    // Has to come before the vtable is read below, so that the watched and reported Reset address
    // is that of the thunk.
    if (opt.unhookable_reset && !put_reset_behind_read_only_thunk(device)) {
        emit("GAME error cannot put Reset behind a thunk");
        quit(5);
    }
    if (opt.keep_transforms || opt.lost_at >= 0) take_over_device_methods(device, opt.keep_transforms);

    // The unhooked checksums, taken before game_state lets anything hook.
    std::uint32_t reference[kSeedCount];
    // Taken from the first module only, while the loop checks every module against them: with both
    // editions loaded, the two must give the same checksum for the same seed.
    for (int i = 0; i < kSeedCount; ++i)
        reference[i] = modules[0].at<std::remove_pointer_t<RenderFn>>(modules[0].offsets->render_function)(seed_for(i));

    Camera camera = camera_at_frame(0, kWidth, kHeight);
    for (Module& m : modules) {
        *m.at<std::uint32_t>(m.offsets->hwnd) = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd));
        write_camera(m, camera);
    }
    bind_device(modules, device);
    // The manager binds the low edition when both are loaded: the last one.
    const Module& bound = modules.back();
    // Done before the places are watched, otherwise the game's own rewriting would be reported as
    // a patch.
    if (opt.unhookable_quest_complete) make_quest_complete_unhookable(bound);
    // A COM object begins with the pointer to its method table; slot 16 is Reset and slot 17
    // Present. The watch covers the first bytes of the functions, so a replaced slot in the table
    // is not seen by it.
    void** vtable = *reinterpret_cast<void***>(device);
    std::vector<Watched> d3d9_places{watch("present", vtable[17]), watch("reset", vtable[16])};
    emit("GAME device_methods present=" + hex(reinterpret_cast<std::uintptr_t>(vtable[17])) +
         " reset=" + hex(reinterpret_cast<std::uintptr_t>(vtable[16])));
    const ModuleOffsets& bo = *bound.offsets;
    std::vector<Watched> game_places;
    for (auto [name, offset] : {std::pair{"lobby_update", bo.lobby_update},
                                {"quest_update", bo.quest_update},
                                {"quest_ending_update", bo.quest_ending_update},
                                {"quest_complete_update", bo.quest_complete_update},
                                {"rendering_stuff", bo.rendering_stuff}})
        game_places.push_back(watch(name, bound.at<void>(offset)));

    // Set last, when window, device and camera are all in place, so code waiting for this byte
    // finds them filled in. Volatile makes sure the store is really made.
    for (Module& m : modules) *m.at<volatile std::uint8_t>(m.offsets->game_state) = 1;
    emit("GAME game_state 1");

    // Until the manager's start-up has ended: both device methods patched and
    // all five places, or its error box seen.
    if (opt.wait_for_hooks) {
        bool seen = false;
        // Gives up after 20 seconds and reports "no"; the run goes on either way. Messages are
        // pumped meanwhile, unless the window's own thread does it, so that the window keeps
        // answering.
        for (DWORD end = GetTickCount() + 20000; GetTickCount() < end && !seen;) {
            if (!opt.window_thread) pump_messages();
            bool d3d9 = d3d9_places[0].changed() && d3d9_places[1].changed();
            seen = d3d9 && (changed_names(game_places).find("rendering_stuff") != std::string::npos ||
                            message_boxes_seen() > 0);
            if (!seen) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        emit(std::string("GAME hooks_seen ") + (seen ? "yes" : "no"));
    }

    int presented = 0, present_failures = 0, stack_failures = 0, checksum_mismatches = 0, event_mismatches = 0;
    int state_mismatches = 0, resets = 0, reset_failures = 0;
    if (opt.reset_before_present) {
        // Makes Reset the first of the two watched methods to be called, before any Present has
        // happened. It counts towards the resets and their failures like the later ones.
        D3DPRESENT_PARAMETERS pp = present_parameters(hwnd);
        HRESULT rr = device->Reset(&pp);
        ++resets;
        if (FAILED(rr)) {
            ++reset_failures;
            emit("GAME reset_failed before_present hr=" + hex(rr));
        }
    }
    std::size_t next_input = 0;
    // The A or W form must fit the window: with the wrong one Windows may return a special handle
    // instead of the procedure's address, and the comparison would mislead.
    auto window_procedure = [&] {
        return g_ansi ? GetWindowLongPtrA(hwnd, GWLP_WNDPROC) : GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    };
    LONG_PTR wndproc = window_procedure();
    bool window_open = true;
    SecondDevice second;
    if (opt.second_device) second = create_second_device();
    std::vector<IDirect3D9*> earlier_d3d;  // one per device the game has let go of
    int transform_mismatches = 0, lost_presents = 0;
    auto frame_start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < opt.frames && window_open; ++frame) {
        if (opt.frame_ms > 0) {
            // Measured from the start of the previous frame, so time spent drawing counts towards
            // the minimum. The first frame does not wait.
            const auto due = frame_start + std::chrono::milliseconds(opt.frame_ms);
            while (frame > 0 && std::chrono::steady_clock::now() < due) Sleep(1);
            frame_start = std::chrono::steady_clock::now();
        }
        // Sends what is due by this frame and keeps its place for the next. It stops at the first
        // event with a later frame, so an event listed behind that one waits with it.
        for (; next_input < input.size() && input[next_input].frame <= static_cast<std::uint32_t>(frame); ++next_input)
            apply_input(hwnd, input[next_input]);
        window_open = opt.window_thread ? g_window_thread.open.load() : pump_messages();
        if (!window_open) break;
        if (frame == opt.lost_at) {
            set_device_loss(DeviceLoss::Lost);
            emit("GAME device_lost frame=" + std::to_string(frame));
        }
        // True for frames lost_at up to, but not including, lost_at + lost_frames. It only sorts
        // the successful presents further down; drawing goes on as usual.
        const bool lost = opt.lost_at >= 0 && frame >= opt.lost_at && frame < opt.lost_at + opt.lost_frames;
        for (Module& m : modules) event_mismatches += call_events(m, frame);

        // Held still, every frame shows the picture of the first.
        const unsigned scene_frame = opt.still ? 0u : static_cast<unsigned>(frame);
        camera = camera_at_frame(scene_frame, kWidth, kHeight);
        for (Module& m : modules) write_camera(m, camera);
        if (opt.report_camera) emit("GAME camera frame=" + std::to_string(frame) + " " + camera_text(camera));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
        if (SUCCEEDED(device->BeginScene())) {
            draw_scene(device, camera, scene_frame);
            // Taken after draw_scene, which sets matrices of its own, so that only changes made
            // during the modules' rendering calls are counted.
            const Transforms before_rendering = read_transforms(device);
            for (Module& m : modules) {
                int i = frame % kSeedCount;
                std::uint32_t got = m.at<std::remove_pointer_t<RenderFn>>(m.offsets->render_function)(seed_for(i));
                if (got != reference[i]) {
                    ++checksum_mismatches;
                    emit("GAME checksum_mismatch frame=" + std::to_string(frame) + " got=" + hex(got) +
                         " expected=" + hex(reference[i]));
                }
            }
            transform_mismatches += changed_transforms(device, before_rendering, "rendering", frame);
            device->EndScene();
        }
        // A new snapshot, so that a matrix changed during Present is reported apart from one
        // changed during rendering.
        const Transforms before_present = read_transforms(device);
        int stack_ok = 0;
        HRESULT hr = present_checked(device, static_cast<std::uint32_t>(frame % 4) * 4, &stack_ok);
        if (!stack_ok) ++stack_failures;
        if (FAILED(hr)) {
            if (++present_failures <= 3) emit("GAME present_failed frame=" + std::to_string(frame) + " hr=" + hex(hr));
        } else {
            ++presented;
            // Adds one when this frame falls within the played loss. Reported at the end, but not
            // part of the result.
            lost_presents += lost;
        }
        transform_mismatches += changed_transforms(device, before_present, "present", frame);
        if (second.device) present_second_device(second, frame);
        LONG_PTR now = window_procedure();
        if (now != wndproc) {
            emit("GAME wndproc_changed frame=" + std::to_string(frame));
            // The new procedure becomes the one to compare with, so each change is reported once
            // and not on every later frame.
            wndproc = now;
        }
        for (int s = 0; s < kGameStateCount; ++s) {
            DWORD v = 0;
            device->GetRenderState(kGameStates[s].state, &v);
            // The && counts only real differences, and prints only the first five of the run.
            if (v != kGameStates[s].value && ++state_mismatches <= 5)
                emit(std::string("GAME state_mismatch frame=") + std::to_string(frame) +
                     " state=" + kGameStates[s].name + " got=" + hex(v) + " expected=" + hex(kGameStates[s].value));
        }
        for (const auto& [at, file] : opt.screenshots_at)
            if (at == frame)
                emit("GAME screenshot_at " + std::to_string(frame) + " " +
                     (save_screenshot(device, file) ? "ok" : "failed"));
        // With 30 frames and a reset every 10, resets follow frames 9 and 19. The last frame is
        // left out, so that the final screenshot still finds its picture.
        if (opt.reset_every > 0 && (frame + 1) % opt.reset_every == 0 && frame + 1 < opt.frames) {
            D3DPRESENT_PARAMETERS pp = present_parameters(hwnd);
            if (opt.invalid_reset) {
                // A copy swap chain has exactly one back buffer: the call must fail.
                D3DPRESENT_PARAMETERS bad = pp;
                bad.BackBufferCount = 3;
                emit("GAME invalid_reset hr=" + hex(static_cast<std::uint32_t>(device->Reset(&bad))));
            }
            // Also needed after the refused call above: a device whose Reset failed stays unusable
            // until one succeeds.
            HRESULT rr = device->Reset(&pp);
            ++resets;
            if (FAILED(rr)) {
                ++reset_failures;
                emit("GAME reset_failed frame=" + std::to_string(frame) + " hr=" + hex(rr));
            }
        }
        // For a loss at 10 lasting 3 frames this runs at the end of frame 12. The state goes from
        // Lost to NotReset, then to None after the Reset, whatever that returned.
        if (opt.lost_at >= 0 && frame + 1 == opt.lost_at + opt.lost_frames) {
            // Usable again once the game resets it, as after a real loss.
            set_device_loss(DeviceLoss::NotReset);
            D3DPRESENT_PARAMETERS pp = present_parameters(hwnd);
            HRESULT rr = device->Reset(&pp);
            ++resets;
            if (FAILED(rr)) {
                ++reset_failures;
                emit("GAME reset_failed frame=" + std::to_string(frame) + " hr=" + hex(rr));
            }
            set_device_loss(DeviceLoss::None);
            emit("GAME device_reset_after_loss frame=" + std::to_string(frame));
        }
        if (opt.recreate_device_every > 0 && (frame + 1) % opt.recreate_device_every == 0 && frame + 1 < opt.frames) {
            // The game lets go of its device and makes a new one instead of resetting it.
            device->Release();
            // Kept because create_device overwrites d3d, and its reference count is examined at
            // the end.
            earlier_d3d.push_back(d3d);
            device = create_device(hwnd, &d3d);
            bind_device(modules, device);
            emit("GAME device_recreated frame=" + std::to_string(frame));
        }
    }
    if (!opt.screenshot.empty())
        emit(std::string("GAME screenshot ") + (save_screenshot(device, opt.screenshot) ? "ok" : "failed"));

    // Gives the manager time after the last frame while the window still answers. Ends early when
    // the window closes, and is skipped with a linger of 0.
    for (DWORD end = GetTickCount() + static_cast<DWORD>(opt.linger_ms); window_open && GetTickCount() < end;) {
        window_open = pump_messages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }

    emit("GAME frames_presented " + std::to_string(presented));
    emit("GAME present_failures " + std::to_string(present_failures));
    emit("GAME present_stack " + std::string(stack_failures ? "broken" : "ok"));
    emit("GAME checksum " + std::string(checksum_mismatches ? "mismatch" : "ok"));
    emit("GAME state_mismatches " + std::to_string(state_mismatches));
    emit("GAME resets " + std::to_string(resets) + " failed=" + std::to_string(reset_failures));
    for (const Module& m : modules) {
        volatile std::uint32_t* c = m.counters();
        emit("GAME counters " + narrow(m.offsets->file) + " lobby_update=" + std::to_string(c[0]) +
             " quest_update=" + std::to_string(c[1]) + " quest_ending_update=" + std::to_string(c[2]) +
             " quest_complete_update=" + std::to_string(c[3]));
    }
    emit("GAME event_mismatches " + std::to_string(event_mismatches));
    emit("GAME patched_device_methods " + changed_names(d3d9_places));
    emit("GAME patched_game_places " + changed_names(game_places));
    emit("GAME posted_messages sent=" + std::to_string(g_posted) + " received=" + std::to_string(g_posted_received));
    emit(std::string("GAME window_unicode ") + (IsWindowUnicode(hwnd) ? "yes" : "no"));
    if (!manager_path.empty()) {
        std::wstring name = manager_path.substr(manager_path.find_last_of(L"\\/") + 1);
        emit(std::string("GAME manager_still_loaded ") + (GetModuleHandleW(name.c_str()) ? "yes" : "no"));
    }
    emit("GAME message_boxes " + std::to_string(message_boxes_seen()));
    emit("GAME transform_mismatches " + std::to_string(transform_mismatches));
    if (opt.lost_at >= 0) emit("GAME lost_presents " + std::to_string(lost_presents));
    if (opt.window_thread) {
        // Only a request: the thread is not waited for, and the count is read at once.
        g_window_thread.stop = true;
        emit("GAME clipboard_round_trips " + std::to_string(g_window_thread.round_trips.load()));
    }
    if (second.device) {
        // The game's own last reference: nothing of anyone else's may be left.
        emit("GAME second_device_release " + std::to_string(second.device->Release()));
        second.d3d->Release();
    }
    if (opt.recreate_device_every > 0) {
        // A device keeps its Direct3D object: one still held means a device
        // the game let go of was never destroyed.
        int alive = 0;
        // Release returns the references that remain. This one was the game's last, so anything
        // above zero is held by someone else. Runs only now, to give late releases time to happen.
        for (IDirect3D9* d : earlier_d3d) alive += d->Release() != 0;
        emit("GAME devices_let_go " + std::to_string(earlier_d3d.size()) + " still_alive=" + std::to_string(alive));
    }
    // A window closed early fails the run, since fewer frames were presented. Transform
    // mismatches, second device failures, procedure changes and message counts are only printed,
    // and whoever reads the output has to judge them.
    bool ok = presented == opt.frames && !present_failures && !stack_failures && !checksum_mismatches &&
              !event_mismatches && !state_mismatches && !reset_failures;
    emit(std::string("GAME result ") + (ok ? "ok" : "failed"));
    device->Release();
    d3d->Release();
    return ok ? 0 : 2;
}

}  // namespace
}  // namespace standin

// quit does not return, so the exit code comes from run and no return statement is needed.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { standin::quit(standin::run()); }
