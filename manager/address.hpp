// The game's main module: which edition runs, where its data and code lie,
// and the camera read from there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velko {

enum class GameMode : std::uint32_t { LowGrade = 0, HighGrade = 1 };

// "Low Grade Edition" / "High Grade Edition"; any value but 0 shows as high grade.
const char* game_mode_display(GameMode mode);
const char* game_mode_debug(GameMode mode);

struct MhfoInfo {
    GameMode game_mode;
    std::uint32_t address;  // the module's base (its handle)
};
static_assert(sizeof(MhfoInfo) == 8);
static_assert(offsetof(MhfoInfo, game_mode) == 0 && offsetof(MhfoInfo, address) == 4);

struct Addresses {
    MhfoInfo mhfo_info;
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
};
static_assert(sizeof(Addresses) == 52);

// Offsets of one edition, in the order of the fields after `mhfo_info`.
struct EditionOffsets {
    std::uint32_t hwnd, game_state, lobby_update, quest_update, quest_ending_update, quest_complete_update, view_matrix,
        projection_matrix, rendering_stuff, d3d_device, camera_position;
};
const EditionOffsets& edition_offsets(GameMode mode);

// Base + the edition's offsets; reads nothing of the module.
Addresses make_addresses(GameMode mode, std::uint32_t base);

// "Addresses { mhfo_info: MhfoInfo { game_mode: LowGrade, address: 268435456 }, hwnd: ..., ... }"
std::string addresses_debug(const Addresses& a);

struct alignas(16) GameCamera {
    float view[16];
    float projection[16];
    float view_projection[16];
    float position[3];
    float viewport[2];
    std::uint8_t padding[12];
};
static_assert(sizeof(GameCamera) == 224 && alignof(GameCamera) == 16);
static_assert(offsetof(GameCamera, projection) == 64 && offsetof(GameCamera, view_projection) == 128 &&
              offsetof(GameCamera, position) == 192 && offsetof(GameCamera, viewport) == 204);

// out[i][j] = sum over k of a[i][k] * b[k][j], row-major.
void multiply_matrices(const float a[16], const float b[16], float out[16]);

// Waits (100 ms steps, no limit, nothing logged) until mhfo.dll or mhfo-hd.dll
// is loaded; mhfo.dll wins when both are.
Addresses wait_for_game_module();

// Nothing (and one error line) when the window's client rectangle can't be read.
std::optional<GameCamera> read_game_camera(const Addresses& addresses);

// Address of the variable holding the game's device pointer.
std::uint32_t game_device_slot(const Addresses& addresses);

}  // namespace velko
