// Where the game keeps its data and code in its main module, per edition.
// Written from the game's side on purpose: the manager has its own table, and
// a typo in either shows up as a disagreement.
#pragma once
#include <cstdint>

namespace standin {

struct ModuleOffsets {
    const wchar_t* file;
    std::uint32_t hwnd;
    std::uint32_t game_state;
    std::uint32_t lobby_update;
    std::uint32_t quest_update;
    std::uint32_t quest_ending_update;
    std::uint32_t quest_complete_update;
    std::uint32_t view_matrix;
    std::uint32_t projection_matrix;
    std::uint32_t rendering_stuff;
    std::uint32_t d3d_device;
    std::uint32_t camera_position;
    // Start of the function that holds rendering_stuff, and of the counters
    // (lobby, quest, quest ending, quest complete); the module's own layout.
    std::uint32_t render_function;
    std::uint32_t counters;
};

inline constexpr ModuleOffsets kLowGrade{
    L"mhfo.dll", 0x5BD9E08, 0x5B460D0, 0x882160,  0x880360,  0x880CD0,        0x8810B0,
    0x5C47360,   0x5C47320, 0xB5C63A,  0x5BD9E0C, 0x1BF21C0, 0xB5C63A - 0x40, 0xB60000,
};

inline constexpr ModuleOffsets kHighGrade{
    L"mhfo-hd.dll", 0xE811A38, 0xE77DCF8, 0x89DC20,  0x89BE10,  0x89C780,        0x89CB50,
    0xE87EF90,      0xE87EF50, 0xB7AF44,  0xE811A3C, 0x1C49D50, 0xB7AF44 - 0x40, 0xB80000,
};

// Calling forms of the module's functions.
using CountFn = std::uint32_t(__cdecl*)();
using QuestCompleteFn = std::uint32_t(__cdecl*)(std::uint32_t);
using RenderFn = std::uint32_t(__cdecl*)(std::uint32_t seed);
// quest_ending_update takes its flag in ECX: called through call_with_ecx.
extern "C" std::uint32_t __cdecl call_with_ecx(std::uintptr_t fn, std::uint32_t ecx);

}  // namespace standin
