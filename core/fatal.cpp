#include "fatal.hpp"

#include <atomic>
#include <cstdlib>

namespace velko {
namespace {
std::atomic<FatalHook> g_hook{nullptr};
thread_local const char* t_thread_name = nullptr;
}  // namespace

void set_fatal_hook(FatalHook hook) { g_hook.store(hook); }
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
