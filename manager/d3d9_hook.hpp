// The Direct3D 9 frame detours: Present and Reset of the game's device, found
// through a throw-away device, and the game window's procedure. Each hands
// its call to the overlay's entry points (overlay.hpp).
#pragma once
#include <windows.h>
#include <d3d9.h>

#include "address.hpp"
#include "core/error.hpp"

namespace velko {

// Detours the device's Present (method 17) and Reset (method 16). Once this
// succeeds the detours stay for the life of the process.
Result<void> install_d3d9_hooks(HWND hwnd);
// True once any of the two detours has been enabled, even if installing
// failed later: a game thread may be inside it, so the library must stay.
bool d3d9_detours_went_live();

HRESULT WINAPI hk_present(IDirect3DDevice9* device, const RECT* source_rect, const RECT* dest_rect,
                          HWND dest_window_override, const RGNDATA* dirty_region);
HRESULT WINAPI hk_reset(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* parameters);
LRESULT CALLBACK overlay_wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The game window, read through the `hwnd` address.
HWND game_window(const Addresses& addresses);
// Puts overlay_wnd_proc in front of the window's procedure, in the window's
// own character set: a Unicode window stays Unicode, an ANSI one ANSI.
void replace_window_procedure(HWND hwnd);

}  // namespace velko
