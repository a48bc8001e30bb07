// The library's entry point: starts the start-up thread and returns.
#include <windows.h>

#include "config.hpp"
#include "core/log.hpp"
#include "overlay.hpp"
#include "startup.hpp"
#include "ui/ui_manager.hpp"

namespace {

// Saves the settings at detach. The lock is taken only when free at once: at
// process end the thread that held it may already be gone.
void save_at_detach() {
    velko::Overlay* overlay = velko::OVERLAY.get();
    if (overlay == nullptr || !overlay->lock.try_lock()) return;
    if (velko::UiManager* ui = overlay->state.ui)
        velko::save_config_or_log(ui->config, ui->config_path, velko::kLogRoot);
    overlay->lock.unlock();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            DisableThreadLibraryCalls(module);
            HANDLE thread = CreateThread(nullptr, 0, velko::manager_init, module, 0, nullptr);
            if (thread != nullptr) CloseHandle(thread);
            break;
        }
        case DLL_PROCESS_DETACH:
            // Nothing is freed: at process end other threads may still be
            // inside the overlay.
            save_at_detach();
            break;
        default:
            break;
    }
    return TRUE;
}

// The plug-in interface version plug-ins are checked against.
extern "C" __declspec(dllexport) const unsigned int VELKO_API_VERSION = 3;
