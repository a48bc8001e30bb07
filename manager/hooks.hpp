// The five code-location hooks in the game module: four game events and the
// place inside the game's scene rendering where the plug-ins' 3D pass runs,
// each reported to the overlay as a GameEvent.
#pragma once
#include <cstdint>
#include <vector>

#include "address.hpp"
#include "core/error.hpp"
#include "detour/detour.hpp"

namespace velko {

// Owns the installed hooks; dropping it removes them, last first.
struct GameHooks {
    std::vector<detour::CodeHook> hooks;
    GameHooks() = default;
    GameHooks(GameHooks&&) noexcept = default;
    GameHooks& operator=(GameHooks&&) noexcept = default;
    ~GameHooks();
};

// Installs lobby update, quest update, quest ending update, quest complete
// update and rendering, in that order. On failure the ones already made are
// removed and the detour library's error is returned.
Result<GameHooks> install_game_hooks(const Addresses& addresses);

void on_lobby_update_hook(detour::HookRegisters* regs, std::uintptr_t user);
void on_quest_update_hook(detour::HookRegisters* regs, std::uintptr_t user);
void on_quest_ending_update_hook(detour::HookRegisters* regs, std::uintptr_t user);
void on_quest_complete_update_hook(detour::HookRegisters* regs, std::uintptr_t user);
void on_rendering_hook(detour::HookRegisters* regs, std::uintptr_t user);

}  // namespace velko
