#include "fatal.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

namespace velko {
namespace {
std::atomic<FatalHook> g_hook{nullptr};
thread_local const char* t_thread_name = nullptr;

// An exception that reaches a noexcept boundary (every function a plug-in
// calls is one) ends the process through the same hook, never unwinding into
// the caller's frames.
[[noreturn]] void on_terminate() {
    std::string text = "uncaught exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            text += ": ";
            text += ex.what();
        } catch (...) {}
    }
    fatal(text);
}
}  // namespace

void set_fatal_hook(FatalHook hook) {
    g_hook.store(hook);
    std::set_terminate(on_terminate);
}
void set_current_thread_name(const char* name) { t_thread_name = name; }
const char* current_thread_name() { return t_thread_name ? t_thread_name : "<unnamed>"; }

void fast_fail(unsigned code) {
#if defined(_WIN32) && defined(__i386__)
    // __fastfail: no unwinding, no handlers, no debugger prompt.
    asm volatile("int $0x29" : : "c"(code) : "memory");
#endif
    std::abort();
}

void fatal(std::string_view message, std::source_location where) {
    std::string text(message);
    FatalInfo info{text.c_str(), where.file_name(), static_cast<unsigned>(where.line()),
                   static_cast<unsigned>(where.column())};
    if (FatalHook hook = g_hook.load()) hook(info);
    fast_fail(7);
}

}  // namespace velko
