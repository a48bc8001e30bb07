// The start-up thread and the error box.
#pragma once
#include <windows.h>

#include <filesystem>

#include "core/error.hpp"
#include "core/fatal.hpp"

namespace velko {

// The start-up thread's body; never returns normally.
DWORD WINAPI manager_init(LPVOID module);

// Shows the error's full text in a box captioned "Velko Manager error".
void show_error_box(Error error);

// The process-wide fatal-error hook: box with thread name and place, then
// the process ends with fast-fail code 7.
void panic_hook_error_box(const FatalInfo& info);

// "thread '<name>' failed at file:line:col:\n<message>"
std::string fatal_text(const FatalInfo& info, const char* thread_name);

// The folder that holds the given module.
Result<std::filesystem::path> find_module_dir(HMODULE module);

// Creates the four folders the manager works in, each only if missing.
Result<void> create_manager_folders(const std::filesystem::path& dir);

}  // namespace velko
