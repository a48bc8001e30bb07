// The library's entry point: starts the start-up thread and returns.
#include <windows.h>

#include "entry.hpp"
#include "velko/velko_plugin.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    velko::dll_entry(module, reason);
    return TRUE;
}

// The plug-in interface version plug-ins are checked against.
extern "C" __declspec(dllexport) const unsigned int VELKO_API_VERSION = VELKO_API_VERSION_VALUE;
