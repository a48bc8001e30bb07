// The Direct3D 9 frame detours: Present and Reset of the game's device, found
// through a throw-away device, and the game window's procedure.
#pragma once
#include <windows.h>
#include <d3d9.h>

#include "core/error.hpp"
#include "overlay.hpp"

namespace velko {

// Detours the device's Present (method 17) and Reset (method 16). Once this
// succeeds the detours stay for the life of the process: the library must
// then stay loaded.
Result<void> install_d3d9_hooks(HWND hwnd);

HRESULT WINAPI hk_present(IDirect3DDevice9* device, const RECT* source_rect, const RECT* dest_rect,
                          HWND dest_window_override, const RGNDATA* dirty_region);
HRESULT WINAPI hk_reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters);
LRESULT CALLBACK overlay_wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Builds the overlay record on the first Present (only as the initialiser
// of OVERLAY).
Overlay* init_overlay(IDirect3DDevice9* device);

}  // namespace velko
