// The overlay renderer: once per Present it runs the GUI pass over the
// frame's input, applies texture changes, tessellates, uploads and draws the
// meshes with its own state between capture and restore of the game's state.
//
// Its owner implements FrameHost (the GUI pass and the plug-ins' 3D state)
// and calls it under the overlay lock:
//   OverlayRenderer r(device, hwnd, host);
//   each Present: r.present_overlay(device);   before Reset: r.on_reset();
//   window messages: r.handle_window_message(msg, wparam, lparam);
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/tessellator.hpp"
#include "overlay_d3d9/inputman.hpp"
#include "overlay_d3d9/mesh.hpp"
#include "overlay_d3d9/render_state.hpp"
#include "overlay_d3d9/texman.hpp"

namespace velko::overlay {

struct ClipRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ClipRect&) const = default;
};

struct DrawRecord {
    gui::TextureId texture;
    ClipRect clip;
    std::uint32_t vertex_count = 0;
    std::uint32_t index_count = 0;
    std::uint32_t primitive = 0;  // which of the frame's meshes
};

// Truncation toward zero, saturating at the int32 range, NaN giving 0.
std::int32_t clip_coordinate(float v);
GpuVertex to_gpu_vertex(const gui::Vertex& v);
// The drawable meshes of a frame, one record each, in order (records is
// replaced). A mesh is skipped when it cannot be drawn: no indices, a count
// that is not a multiple of 3, an index past its vertices, or a NaN or empty
// clip rectangle.
void plan_draws(const std::vector<gui::ClippedPrimitive>& primitives, std::vector<DrawRecord>& records);
// The recorded meshes' vertices, in record order, converted once straight
// into `out` (the locked buffer, as many as the records' vertex counts).
void write_vertices(const std::vector<gui::ClippedPrimitive>& primitives, const std::vector<DrawRecord>& records,
                    GpuVertex* out);
// Their indices, each relative to its own mesh's first vertex (a draw passes
// the mesh's base vertex).
void write_indices(const std::vector<gui::ClippedPrimitive>& primitives, const std::vector<DrawRecord>& records,
                   std::uint32_t* out);

// What one GUI pass gives the renderer.
struct GuiOutput {
    gui::TexturesDelta textures;
    std::vector<gui::ClippedShape> shapes;
    float pixels_per_point = 1.0f;
    std::vector<std::string> copied_text;  // copy-text commands, in order
};

// The plug-ins' overlay 3D pass (filled in by the 3D state).
class Overlay3dPass {
public:
    virtual ~Overlay3dPass() = default;
    virtual Result<void> render_overlay_3d(IDirect3DDevice9* device, bool save_state) = 0;
};

// What a frame needs of the renderer's owner.
class FrameHost {
public:
    // The frame's GUI work over its input.
    virtual GuiOutput run_gui_pass(FrameInput input) = 0;
    // On the rebuild frame after a reset: the owner replaces the GUI context
    // there (the new one taking over the old one's memory).
    virtual void rebuilt() = 0;
    // Shared textures ready to be made, asked once per drawing frame.
    virtual std::vector<UserTextureAllocation> shared_textures() { return {}; }
    // The plug-ins' 3D state, when there is one: it takes the user textures
    // and draws its overlay list.
    virtual UserTextureSink* user_texture_sink() { return nullptr; }
    virtual Overlay3dPass* overlay_3d() { return nullptr; }

protected:
    ~FrameHost() = default;
};

class OverlayRenderer {
public:
    static constexpr std::uint8_t kSkipFrames = 10;

    // `host` outlives the renderer.
    OverlayRenderer(IDirect3DDevice9* device, HWND hwnd, FrameHost& host,
                    InputPlatform input_platform = InputPlatform::system());

    // One overlay frame; failures inside are fatal.
    void present_overlay(IDirect3DDevice9* device);
    // The Reset detour, before the game's Reset: no default-pool object and no
    // state block of ours stays alive.
    void on_reset();
    void handle_window_message(UINT message, WPARAM wparam, LPARAM lparam) {
        input_.handle_window_message(message, wparam, lparam);
    }

    std::uint8_t skip_frames() const { return skip_frames_; }
    bool reset_pending() const { return reset_pending_; }
    // Of the last frame drawn (inside a GUI pass: the frame before it).
    std::uint32_t vertex_count() const { return vertex_count_; }
    std::uint32_t index_count() const { return index_count_; }
    const std::vector<DrawRecord>& draw_records() const { return draw_records_; }
    // Draw calls of the last overlay frame; a GUI pass reads the previous one.
    std::uint32_t draw_calls() const { return draw_calls_; }
    const MeshBuffers& buffers() const { return buffers_; }
    TextureManager& textures() { return textures_; }
    InputManager& input() { return input_; }

private:
    void rebuild(IDirect3DDevice9* device);
    void draw(IDirect3DDevice9* device, const RECT& client);
    void copy_to_clipboard(std::vector<std::string>& texts);

    TextureManager textures_;
    MeshBuffers buffers_;
    InputManager input_;
    StateBlocks state_blocks_;
    std::vector<DrawRecord> draw_records_;
    HWND hwnd_;
    std::uint32_t index_count_ = 0;
    std::uint32_t vertex_count_ = 0;
    bool reset_pending_ = false;
    std::uint8_t skip_frames_ = kSkipFrames;
    std::uint32_t draw_calls_ = 0;

    FrameHost& host_;
    // Kept across frames: its arc tables and ring templates, and the meshes
    // of the last frame, whose buffers the next one reuses.
    gui::Tessellator tessellator_{1.0f};
    std::vector<gui::ClippedPrimitive> primitives_;
};

}  // namespace velko::overlay
