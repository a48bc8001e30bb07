// A test window with a real HAL device (D24S8 depth, copy swap effect, so the
// back buffer can be read back after drawing), for tests under Wine. Without
// a device there is nothing to test: it ends the process with a message.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace velko::test {

class TestDevice {
public:
    explicit TestDevice(int width = 256, int height = 192);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    IDirect3DDevice9* device() const { return device_; }
    HWND hwnd() const { return hwnd_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const D3DPRESENT_PARAMETERS& params() const { return params_; }

    // Clears the back buffer (and depth and stencil) to an opaque colour (0xRRGGBB).
    void clear(std::uint32_t rgb);
    // The back buffer as 0xAARRGGBB, row by row; empty when it cannot be read.
    std::vector<std::uint32_t> read_back() const;
    // One back buffer pixel as 0x00RRGGBB.
    std::uint32_t pixel(int x, int y) const;
    HRESULT reset();

private:
    int width_, height_;
    HWND hwnd_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3DPRESENT_PARAMETERS params_{};
};

// Colour channels equal within tol (alpha ignored).
bool rgb_near(std::uint32_t a, std::uint32_t b, int tol = 2);

// Texel values of level 0, row by row.
std::vector<std::uint32_t> read_texels(IDirect3DTexture9* texture);

}  // namespace velko::test
