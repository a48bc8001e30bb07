// What some Direct3D 9 drivers do that Wine's does not, played by the game on
// its own device objects, so the manager meets them here too.
#pragma once
#include <d3d9.h>

namespace standin {

enum class DeviceLoss { None, Lost, NotReset };

// Gives `device` methods of its own (the other devices of the process keep
// Wine's). With `keep_transforms`, applying a D3DSBT_ALL state block leaves
// the world, view and projection matrices as they are, as some drivers do.
// TestCooperativeLevel then reports what set_device_loss last said.
void take_over_device_methods(IDirect3DDevice9* device, bool keep_transforms);
void set_device_loss(DeviceLoss loss);

// Puts a thunk in front of every device's Reset that lives in memory nobody
// may make writable: a detour of it can be prepared but never enabled.
// False when the thunk cannot be made.
bool put_reset_behind_read_only_thunk(IDirect3DDevice9* device);

}  // namespace standin
