// The game's small lit 3D scene: a turning cube over a floor, seen by an
// orbiting camera. The view and projection it uses are what the game writes
// into its main module.
#pragma once
#include <d3d9.h>

namespace standin {

struct Camera {
    D3DMATRIX view;
    D3DMATRIX projection;
    float position[3];
};

Camera camera_at_frame(unsigned frame, unsigned width, unsigned height);

// Sets the game's render states and draws the scene.
void draw_scene(IDirect3DDevice9* device, const Camera& camera, unsigned frame);

// The states the game leaves set after drawing; compared after Present so a
// renderer that draws over the scene must put them back.
struct GameState {
    D3DRENDERSTATETYPE state;
    DWORD value;
    const char* name;
};
extern const GameState kGameStates[];
extern const int kGameStateCount;

}  // namespace standin
