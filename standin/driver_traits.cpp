#include "driver_traits.hpp"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace standin {
namespace {

// Method slots of IDirect3DDevice9 and IDirect3DStateBlock9.
constexpr int kTestCooperativeLevel = 3;
constexpr int kReset = 16;
constexpr int kCreateStateBlock = 59;
constexpr int kApply = 5;
// IDirect3DDevice9Ex's count: Wine's one table serves both interfaces.
constexpr int kDeviceSlots = 134;
constexpr int kStateBlockSlots = 6;

void* g_device_methods[kDeviceSlots];
void** g_wine_device_methods = nullptr;
void* g_block_methods[kStateBlockSlots];
void** g_wine_block_methods = nullptr;
bool g_keep_transforms = false;
std::atomic<DeviceLoss> g_loss{DeviceLoss::None};

using TestCooperativeLevelFn = HRESULT(WINAPI*)(IDirect3DDevice9*);
using CreateStateBlockFn = HRESULT(WINAPI*)(IDirect3DDevice9*, D3DSTATEBLOCKTYPE, IDirect3DStateBlock9**);
using ApplyFn = HRESULT(WINAPI*)(IDirect3DStateBlock9*);

constexpr D3DTRANSFORMSTATETYPE kTransforms[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};

HRESULT WINAPI test_cooperative_level(IDirect3DDevice9* self) {
    switch (g_loss.load()) {
        case DeviceLoss::Lost: return D3DERR_DEVICELOST;
        case DeviceLoss::NotReset: return D3DERR_DEVICENOTRESET;
        default: break;
    }
    return reinterpret_cast<TestCooperativeLevelFn>(g_wine_device_methods[kTestCooperativeLevel])(self);
}

HRESULT WINAPI apply_keeping_transforms(IDirect3DStateBlock9* self) {
    IDirect3DDevice9* device = nullptr;
    if (FAILED(self->GetDevice(&device)) || !device)
        return reinterpret_cast<ApplyFn>(g_wine_block_methods[kApply])(self);
    D3DMATRIX kept[3];
    for (int i = 0; i < 3; ++i) device->GetTransform(kTransforms[i], &kept[i]);
    const HRESULT hr = reinterpret_cast<ApplyFn>(g_wine_block_methods[kApply])(self);
    for (int i = 0; i < 3; ++i) device->SetTransform(kTransforms[i], &kept[i]);
    device->Release();
    return hr;
}

HRESULT WINAPI create_state_block(IDirect3DDevice9* self, D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    const HRESULT hr =
        reinterpret_cast<CreateStateBlockFn>(g_wine_device_methods[kCreateStateBlock])(self, type, block);
    if (FAILED(hr) || !block || !*block || type != D3DSBT_ALL) return hr;
    void*** object = reinterpret_cast<void***>(*block);
    if (!g_wine_block_methods) {
        g_wine_block_methods = *object;
        std::memcpy(g_block_methods, *object, sizeof g_block_methods);
        g_block_methods[kApply] = reinterpret_cast<void*>(apply_keeping_transforms);
    }
    *object = g_block_methods;
    return hr;
}

}  // namespace

void take_over_device_methods(IDirect3DDevice9* device, bool keep_transforms) {
    void*** object = reinterpret_cast<void***>(device);
    g_wine_device_methods = *object;
    std::memcpy(g_device_methods, *object, sizeof g_device_methods);
    g_device_methods[kTestCooperativeLevel] = reinterpret_cast<void*>(test_cooperative_level);
    g_keep_transforms = keep_transforms;
    if (keep_transforms) g_device_methods[kCreateStateBlock] = reinterpret_cast<void*>(create_state_block);
    *object = g_device_methods;
}

void set_device_loss(DeviceLoss loss) { g_loss = loss; }

bool put_reset_behind_read_only_thunk(IDirect3DDevice9* device) {
    void** methods = *reinterpret_cast<void***>(device);
    void* reset = methods[kReset];
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_EXECUTE_READWRITE, 0, 4096, nullptr);
    if (!section) return false;
    auto* writable = static_cast<std::uint8_t*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 4096));
    auto* thunk = static_cast<std::uint8_t*>(MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_EXECUTE, 0, 0, 4096));
    CloseHandle(section);
    if (!writable || !thunk) return false;
    // mov eax, Reset; jmp eax
    writable[0] = 0xB8;
    std::memcpy(writable + 1, &reset, 4);
    writable[5] = 0xFF;
    writable[6] = 0xE0;
    UnmapViewOfFile(writable);
    FlushInstructionCache(GetCurrentProcess(), thunk, 7);
    DWORD old = 0;
    if (!VirtualProtect(&methods[kReset], sizeof(void*), PAGE_READWRITE, &old)) return false;
    methods[kReset] = thunk;
    VirtualProtect(&methods[kReset], sizeof(void*), old, &old);
    return true;
}

}  // namespace standin
