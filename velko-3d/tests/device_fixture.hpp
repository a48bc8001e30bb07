// A HAL device in a small test window: D24S8 depth, copy swap effect so the
// picture can be read back.
#pragma once
#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velko::v3d::test {

inline constexpr UINT kWidth = 64, kHeight = 64;

struct TestDevice {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};

    bool open();
    void close();
    // Back buffer pixel as 0x00RRGGBB.
    std::uint32_t pixel(UINT x, UINT y);
    HRESULT reset() { return device->Reset(&params); }
};

inline constexpr std::uint32_t kClearColor = 0x00203040, kWallColor = 0x00FF0000;
// The game's own picture: clear (depth 1), then a red wall over the left half at depth 0.5,
// with identity world, view and projection.
void draw_game_wall(IDirect3DDevice9* device);

// Texel values of level 0, row by row.
std::vector<std::uint32_t> read_texels(IDirect3DTexture9* texture);

bool near_rgb(std::uint32_t a, std::uint32_t b, int tolerance = 2);

// Log lines captured while alive.
struct LogCapture {
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& text) const;
    std::size_t count(const std::string& text) const;
    std::vector<std::string> lines;
};

}  // namespace velko::v3d::test
