#include "entry.hpp"

#include "config.hpp"
#include "core/log.hpp"
#include "overlay.hpp"
#include "startup.hpp"
#include "ui/ui_manager.hpp"

namespace velko {
namespace {

// Saves the settings at detach. The lock is taken only when free at once: at
// process end the thread that held it may already be gone.
void save_at_detach() {
    Overlay* overlay = OVERLAY.get();
    if (overlay == nullptr || !overlay->lock.try_lock()) return;
    if (UiManager* ui = overlay->state.ui) save_config_or_log(ui->config, ui->config_path, kLogRoot);
    overlay->lock.unlock();
}

}  // namespace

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
            save_at_detach();
            break;
        default: break;
    }
}

}  // namespace velko
