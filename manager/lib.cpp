// The library's entry point: starts the start-up thread and returns.
#include <windows.h>

#include "startup.hpp"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            DisableThreadLibraryCalls(module);
            HANDLE thread = CreateThread(nullptr, 0, velko::manager_init, module, 0, nullptr);
            if (thread != nullptr) CloseHandle(thread);
            break;
        }
        case DLL_PROCESS_DETACH:
            break;
        default:
            break;
    }
    return TRUE;
}

// The plug-in interface version plug-ins are checked against.
extern "C" __declspec(dllexport) const unsigned int VELKO_API_VERSION = 3;
