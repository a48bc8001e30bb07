/*
 * Places the game hooks from a table and forwards each hit to the overlay as a GameEvent. The
 * callbacks use neither the registers nor the user value, and overlay_game_event drops the event
 * while no overlay owner exists.
 */
#include "hooks.hpp"

#include "core/log.hpp"
#include "overlay.hpp"

namespace velko {
namespace {

struct HookRow {
    // A pointer to member, so the constant table names the field and install_game_hooks reads the
    // actual address from the Addresses it is given.
    std::uint32_t Addresses::*address;
    detour::HookCallback callback;
    const char* line;
};

const HookRow kRows[] = {
    {&Addresses::lobby_update, on_lobby_update_hook, "Hooked lobby update at "},
    {&Addresses::quest_update, on_quest_update_hook, "Hooked quest update at "},
    {&Addresses::quest_ending_update, on_quest_ending_update_hook, "Hooked quest ending update at "},
    {&Addresses::quest_complete_update, on_quest_complete_update_hook, "Hooked quest complete update update at "},
    {&Addresses::rendering_stuff, on_rendering_hook, "Hooked rendering stuff at "},
};

}  // namespace

GameHooks::~GameHooks() {
    while (!hooks.empty()) hooks.pop_back();
}

Result<GameHooks> install_game_hooks(const Addresses& addresses) {
    GameHooks made;
    // With room for every row, push_back never reallocates and so never moves hooks that are
    // already installed.
    made.hooks.reserve(std::size(kRows));
    for (const HookRow& row : kRows) {
        const std::uint32_t at = addresses.*row.address;
        auto hook =
            detour::CodeHook::install(reinterpret_cast<void*>(static_cast<std::uintptr_t>(at)), row.callback, 0);
        if (!hook) return hook.take_error();  // `made` removes the earlier ones
        made.hooks.push_back(std::move(*hook));
        log::debug(kLogHooks, row.line + hex_address(at));
    }
    return made;
}

void on_lobby_update_hook(detour::HookRegisters*, std::uintptr_t) { overlay_game_event(GameEvent::LobbyUpdate); }
void on_quest_update_hook(detour::HookRegisters*, std::uintptr_t) { overlay_game_event(GameEvent::QuestUpdate); }
void on_quest_ending_update_hook(detour::HookRegisters*, std::uintptr_t) {
    overlay_game_event(GameEvent::QuestEndingUpdate);
}
void on_quest_complete_update_hook(detour::HookRegisters*, std::uintptr_t) {
    overlay_game_event(GameEvent::QuestCompleteUpdate);
}

void on_rendering_hook(detour::HookRegisters*, std::uintptr_t) { overlay_game_event(GameEvent::SceneRendering); }

}  // namespace velko
