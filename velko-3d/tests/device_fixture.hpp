// The game's picture the 3D passes draw over, on the shared test device at
// the small size these tests read pixels of.
#pragma once
#include <d3d9.h>

#include <cstdint>

#include "tests/support/log_capture.hpp"
#include "tests/support/test_device.hpp"

namespace velko::test {

inline constexpr int kWidth = 64, kHeight = 64;

inline constexpr std::uint32_t kClearColor = 0x00203040, kWallColor = 0x00FF0000;
// The game's own picture: clear (depth 1), then a red wall over the left half at depth 0.5,
// with identity world, view and projection.
void draw_game_wall(IDirect3DDevice9* device);

}  // namespace velko::test
