// A test window with a real HAL device whose back buffer can be read back
// after drawing (copy swap effect), for tests under Wine.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <vector>

#include "overlay_d3d9/com.hpp"

namespace velko::overlay::test {

class TestDevice {
public:
    TestDevice(int width = 256, int height = 192);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    IDirect3DDevice9* device() const { return device_.get(); }
    HWND hwnd() const { return hwnd_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const D3DPRESENT_PARAMETERS& params() const { return params_; }

    // Clears the back buffer to an opaque colour (0xRRGGBB).
    void clear(std::uint32_t rgb);
    // The back buffer as 0xAARRGGBB, row by row.
    std::vector<std::uint32_t> read_back() const;
    HRESULT reset();

private:
    int width_, height_;
    HWND hwnd_ = nullptr;
    Com<IDirect3D9> d3d_;
    Com<IDirect3DDevice9> device_;
    D3DPRESENT_PARAMETERS params_{};
};

// Colour channels equal within tol (alpha ignored).
bool rgb_near(std::uint32_t a, std::uint32_t b, int tol = 2);

}  // namespace velko::overlay::test
