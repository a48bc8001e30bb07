#include "entry.hpp"

#include "overlay.hpp"
#include "startup.hpp"

namespace velko {

void dll_entry(HINSTANCE module, DWORD reason) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            DisableThreadLibraryCalls(module);
            HANDLE thread = CreateThread(nullptr, 0, manager_init, module, 0, nullptr);
            if (thread != nullptr) CloseHandle(thread);
            break;
        }
        case DLL_PROCESS_DETACH:
            // Nothing is freed: at process end other threads may still be
            // inside the overlay.
            overlay_save_at_detach();
            break;
        default: break;
    }
}

}  // namespace velko
