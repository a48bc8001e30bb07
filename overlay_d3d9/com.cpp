#include "overlay_d3d9/com.hpp"

#include <d3d9.h>

#include <cstdio>

namespace velko::overlay {

std::string d3d_result_text(HRESULT hr) {
    const char* name = nullptr;
    switch (hr) {
        case D3D_OK: name = "D3D_OK"; break;
        case D3DERR_INVALIDCALL: name = "D3DERR_INVALIDCALL"; break;
        case D3DERR_DEVICELOST: name = "D3DERR_DEVICELOST"; break;
        case D3DERR_DEVICENOTRESET: name = "D3DERR_DEVICENOTRESET"; break;
        case D3DERR_NOTAVAILABLE: name = "D3DERR_NOTAVAILABLE"; break;
        case D3DERR_OUTOFVIDEOMEMORY: name = "D3DERR_OUTOFVIDEOMEMORY"; break;
        case D3DERR_DRIVERINTERNALERROR: name = "D3DERR_DRIVERINTERNALERROR"; break;
        case D3DERR_WASSTILLDRAWING: name = "D3DERR_WASSTILLDRAWING"; break;
        case E_OUTOFMEMORY: name = "E_OUTOFMEMORY"; break;
        case E_FAIL: name = "E_FAIL"; break;
        default: name = "Direct3D error"; break;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " (0x%08lX)", static_cast<unsigned long>(hr));
    return std::string(name) + buf;
}

}  // namespace velko::overlay
