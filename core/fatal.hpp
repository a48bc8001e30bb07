// Fatal errors: broken invariants go through one process-wide hook (the
// error box), then the process ends at once with the fast-fail code 7.
#pragma once
#include <source_location>
#include <string>
#include <string_view>

namespace velko {

struct FatalInfo {
    const char* message;  // null when the error carries no text
    const char* file;
    unsigned line;
    unsigned column;
};
using FatalHook = void (*)(const FatalInfo&);

void set_fatal_hook(FatalHook hook);

// Name shown for the current thread in fatal messages; "<unnamed>" when unset.
void set_current_thread_name(const char* name);
const char* current_thread_name();

[[noreturn]] void fatal(std::string_view message, std::source_location where = std::source_location::current());
[[noreturn]] void fast_fail(unsigned code);

}  // namespace velko
