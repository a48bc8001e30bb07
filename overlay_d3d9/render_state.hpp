// The overlay leaves the game's device exactly as it found it: the game's
// whole state is captured into one state block before the overlay draws and
// applied again afterwards. The overlay's own fixed-function state is
// recorded once per device lifetime into a second block.
#pragma once

#include <d3d9.h>

#include <array>
#include <span>

#include "core/error.hpp"
#include "overlay_d3d9/com.hpp"

namespace velko::overlay {

struct StateBlocks {
    Com<IDirect3DStateBlock9> overlay_block;
    Com<IDirect3DStateBlock9> game_block;
    // Device reset: both are made again on the next drawing frame.
    void release() {
        overlay_block.reset();
        game_block.reset();
    }
};

// The game's world, view and projection matrices, put back explicitly when
// this goes: some drivers do not restore transforms from a D3DSBT_ALL state
// block. A matrix the device cannot report (a pure device) is left alone.
class KeptTransforms {
public:
    explicit KeptTransforms(IDirect3DDevice9* device);
    ~KeptTransforms();
    KeptTransforms(const KeptTransforms&) = delete;
    KeptTransforms& operator=(const KeptTransforms&) = delete;

private:
    static constexpr D3DTRANSFORMSTATETYPE kKinds[3] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
    IDirect3DDevice9* device_;
    D3DMATRIX matrices_[3];
    bool read_[3];
};

Result<void> capture_game_state(StateBlocks& blocks, IDirect3DDevice9* device);
Result<void> setup_render_state(StateBlocks& blocks, IDirect3DDevice9* device, const D3DVIEWPORT9& viewport);
Result<void> restore_game_state(StateBlocks& blocks);

// Row-major projection from pixels (with Direct3D 9's half-pixel offset) to
// clip space for a w x h viewport; depth 0 maps to 0.5.
std::array<float, 16> overlay_projection(float w, float h);

struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
struct StageStateValue {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};
struct SamplerStateValue {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};

// What the recorded overlay block sets, in order (exposed for tests).
std::span<const RenderStateValue> overlay_render_states();
std::span<const StageStateValue> overlay_stage_states();
std::span<const SamplerStateValue> overlay_sampler_states();

}  // namespace velko::overlay
