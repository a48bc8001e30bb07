/*
 * Turns one GUI pass per Present into Direct3D 9 draws. present_overlay holds the whole sequence:
 * gates that end the frame early, textures, GUI pass, tessellation, then plan_draws, whose records
 * fix the order in which write_vertices, write_indices and draw walk the same meshes. These must
 * agree, since draw finds each mesh by adding up the counts of the records before it. on_reset
 * drops the device objects and arms a countdown; rebuild makes them again on a later Present,
 * before drawing resumes.
 */
#include "overlay_d3d9/app.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "overlay_d3d9/clipboard.hpp"

namespace velko::overlay {

std::int32_t clip_coordinate(float v) {
    if (std::isnan(v)) return 0;
    // The literal 2147483647.0f rounds to 2147483648 as a float, so this test catches every value
    // too large for the cast, which would be undefined. 12.9 passes through and becomes 12.
    if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

GpuVertex to_gpu_vertex(const gui::Vertex& v) { return {v.pos.x, v.pos.y, 0.0f, to_d3dcolor(v.color), v.uv.x, v.uv.y}; }

void plan_draws(const std::vector<gui::ClippedPrimitive>& primitives, std::vector<DrawRecord>& records) {
    records.clear();
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        const gui::Mesh& mesh = primitives[p].mesh;
        const gui::Rect& c = primitives[p].clip_rect;
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) continue;
        // Tested before conversion, because clip_coordinate turns NaN into 0 and the rectangle
        // could then look valid.
        if (std::isnan(c.min.x) || std::isnan(c.min.y) || std::isnan(c.max.x) || std::isnan(c.max.y)) continue;
        const ClipRect clip{clip_coordinate(c.min.x), clip_coordinate(c.min.y), clip_coordinate(c.max.x),
                            clip_coordinate(c.max.y)};
        // Emptiness is judged after truncation: a clip from 10.2 to 10.9 becomes 10 to 10 and the
        // mesh is dropped.
        if (clip.right <= clip.left || clip.bottom <= clip.top) continue;
        // Direct3D would read past the vertices of this mesh.
        const std::uint32_t n = std::uint32_t(mesh.vertices.size());
        std::uint32_t highest = 0;
        for (std::uint32_t i : mesh.indices) highest = std::max(highest, i);
        // Four vertices allow indices 0 to 3. A mesh without vertices is dropped here too, as
        // highest is at least 0 and n is 0.
        if (highest >= n) continue;
        records.push_back({mesh.texture_id, clip, n, std::uint32_t(mesh.indices.size()), std::uint32_t(p)});
    }
}

void write_vertices(const std::vector<gui::ClippedPrimitive>& primitives, const std::vector<DrawRecord>& records,
                    GpuVertex* out) {
    for (const DrawRecord& r : records)
        for (const gui::Vertex& v : primitives[r.primitive].mesh.vertices) *out++ = to_gpu_vertex(v);
}

void write_indices(const std::vector<gui::ClippedPrimitive>& primitives, const std::vector<DrawRecord>& records,
                   std::uint32_t* out) {
    for (const DrawRecord& r : records) {
        const auto& idx = primitives[r.primitive].mesh.indices;
        if (!idx.empty()) std::memcpy(out, idx.data(), idx.size() * sizeof(std::uint32_t));
        out += idx.size();
    }
}

OverlayRenderer::OverlayRenderer(IDirect3DDevice9* device, HWND hwnd, FrameHost& host, InputPlatform input_platform)
    : buffers_(create_mesh_buffers(device, kStartCapacity, kStartCapacity)),
      input_(hwnd, std::move(input_platform)),
      hwnd_(hwnd),
      host_(host) {}

// Direct3D 9 refuses a Reset while default-pool resources or state blocks are alive, so these
// releases must come before it. Nothing is recreated here; the flag leaves that to rebuild.
void OverlayRenderer::on_reset() {
    release_mesh_buffers(buffers_);
    textures_.release_textures();
    state_blocks_.release();
    reset_pending_ = true;
    skip_frames_ = kSkipFrames;
}

void OverlayRenderer::rebuild(IDirect3DDevice9* device) {
    MeshBuffers fresh = create_mesh_buffers(device, kStartCapacity, kStartCapacity);
    buffers_ = std::move(fresh);
    hand_textures_to_3d(host_.user_texture_sink(), textures_.recreate_textures(device));
    draw_records_.clear();
    index_count_ = 0;
    vertex_count_ = 0;
    reset_pending_ = false;
    host_.rebuilt();
}

namespace {

// Present comes after the game's EndScene: the plug-ins' 3D pass and the GUI
// draw need a scene of their own.
class SceneScope {
public:
    // BeginScene fails when a scene is already open; own_ is then false and the destructor leaves
    // EndScene to whoever opened it.
    explicit SceneScope(IDirect3DDevice9* device) : device_(device), own_(SUCCEEDED(device->BeginScene())) {}
    ~SceneScope() {
        if (own_) device_->EndScene();
    }
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

private:
    IDirect3DDevice9* device_;
    bool own_;
};

}  // namespace

void OverlayRenderer::copy_to_clipboard(std::vector<std::string>& texts) {
    // A failed copy only means nothing was copied.
    for (auto& t : texts) (void)set_clipboard_text(std::move(t));
}

void OverlayRenderer::present_overlay(IDirect3DDevice9* device) {
    // The count stays readable by this frame's GUI pass until the frame draws.
    if (FAILED(device->TestCooperativeLevel())) {
        draw_calls_ = 0;
        return;
    }
    // Counts ten Presents after construction or a reset. Following a reset, the first of them
    // rebuilds and lowers the count to 9, the tenth reaches 0 and the eleventh can draw. A lost
    // device returns above, so its Presents are not counted.
    if (skip_frames_ != 0) {
        draw_calls_ = 0;
        if (reset_pending_) rebuild(device);
        --skip_frames_;
        return;
    }

    if (auto list = host_.shared_textures(); !list.empty())
        hand_textures_to_3d(host_.user_texture_sink(), textures_.allocate_user_textures(device, std::move(list)));

    // A window without a client area (minimised, being destroyed) gets no
    // overlay frame; its input stays queued for the next one.
    RECT client{};
    if (!GetClientRect(hwnd_, &client) || client.right - client.left <= 0 || client.bottom - client.top <= 0) {
        draw_calls_ = 0;
        return;
    }
    auto input = input_.collect_input();
    if (!input) {
        draw_calls_ = 0;
        return;
    }

    GuiOutput out = host_.run_gui_pass(std::move(*input));
    // New texture data goes in before drawing, while the frees wait until after it, because this
    // frame's shapes may still use a texture that is being freed.
    if (!out.textures.set.empty()) textures_.process_texture_deltas(device, out.textures);

    if (out.shapes.empty()) {
        draw_calls_ = 0;
        textures_.free_textures(out.textures);
        copy_to_clipboard(out.copied_text);
        // No state was captured on this path, so the 3D pass is called with save_state true; the
        // call after capture_game_state passes false.
        if (Overlay3dPass* overlay_3d = host_.overlay_3d()) {
            SceneScope scene(device);
            if (auto r = overlay_3d->render_overlay_3d(device, true); !r)
                fatal("Velko3D draw error: " + r.error().full_text());
        }
        return;
    }

    // One conversion, straight into the locked buffers.
    tessellator_.set_pixels_per_point(out.pixels_per_point);
    tessellator_.tessellate(out.shapes, primitives_);
    plan_draws(primitives_, draw_records_);
    std::size_t vertices = 0, indices = 0;
    for (const DrawRecord& rec : draw_records_) {
        vertices += rec.vertex_count;
        indices += rec.index_count;
    }
    vertex_count_ = std::uint32_t(vertices);
    index_count_ = std::uint32_t(indices);
    write_vertex_buffer(buffers_, device, vertices,
                        [&](GpuVertex* dst) { write_vertices(primitives_, draw_records_, dst); });
    write_index_buffer(buffers_, device, indices,
                       [&](std::uint32_t* dst) { write_indices(primitives_, draw_records_, dst); });

    // Both the 3D pass and draw change device state, so the capture precedes them and the restore
    // comes last. The inner block closes the scene before the restore.
    if (auto r = capture_game_state(state_blocks_, device); !r)
        fatal("Failed to backup state: " + r.error().full_text());
    {
        SceneScope scene(device);
        if (Overlay3dPass* overlay_3d = host_.overlay_3d()) {
            if (auto r = overlay_3d->render_overlay_3d(device, false); !r)
                fatal("Velko3D draw error: " + r.error().full_text());
        }
        draw(device, client);
    }
    textures_.free_textures(out.textures);
    copy_to_clipboard(out.copied_text);
    if (auto r = restore_game_state(state_blocks_); !r) fatal("Failed to restore state: " + r.error().full_text());
}

void OverlayRenderer::draw(IDirect3DDevice9* device, const RECT& client) {
    // The viewport and scissor rectangles must lie inside the render target.
    LONG target_w = client.right - client.left, target_h = client.bottom - client.top;
    {
        // The render target can be smaller than the window: a 1920x1080 client area with a
        // 1280x720 target gives a 1280x720 viewport. If the target cannot be queried, the client
        // size stands.
        Com<IDirect3DSurface9> rt;
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(device->GetRenderTarget(0, rt.put())) && rt && SUCCEEDED(rt->GetDesc(&desc))) {
            target_w = std::min<LONG>(target_w, LONG(desc.Width));
            target_h = std::min<LONG>(target_h, LONG(desc.Height));
        }
    }
    D3DVIEWPORT9 vp{0, 0, DWORD(std::max<LONG>(target_w, 0)), DWORD(std::max<LONG>(target_h, 0)), 0.0f, 1.0f};
    if (auto r = setup_render_state(state_blocks_, device, vp); !r)
        fatal("Failed to setup state: " + r.error().full_text());

    if (!buffers_.vertex_buffer) fatal("unable to get vertex buffer");
    if (FAILED(device->SetStreamSource(0, buffers_.vertex_buffer.get(), 0, sizeof(GpuVertex))))
        fatal("unable to set vertex stream source");
    if (!buffers_.index_buffer) fatal("unable to get index buffer");
    if (FAILED(device->SetIndices(buffers_.index_buffer.get()))) fatal("unable to set index buffer");

    draw_calls_ = 0;
    std::uint32_t base_vertex = 0, first_index = 0;
    for (const auto& rec : draw_records_) {
        // Clips the mesh to the viewport: with a width of 1280, a clip from -5 to 2000 becomes 0
        // to 1280. One wholly outside ends up empty or inverted and is not drawn.
        const RECT scissor{std::max<LONG>(rec.clip.left, 0), std::max<LONG>(rec.clip.top, 0),
                           std::min<LONG>(rec.clip.right, LONG(vp.Width)),
                           std::min<LONG>(rec.clip.bottom, LONG(vp.Height))};
        IDirect3DTexture9* texture = nullptr;
        const bool visible = scissor.right > scissor.left && scissor.bottom > scissor.top;
        if (visible) texture = textures_.get_texture(rec.texture);
        if (visible && texture) {
            if (FAILED(device->SetScissorRect(&scissor))) fatal("unable to set scissor rect");
            if (FAILED(device->SetTexture(0, texture))) fatal("unable to set texture");
            // Indices count from their own mesh's first vertex, so base_vertex shifts them; the
            // division is exact because plan_draws admits only multiples of 3.
            if (FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(base_vertex), 0, rec.vertex_count,
                                                    first_index, rec.index_count / 3)))
                fatal("unable to draw indexed prims");
            ++draw_calls_;
        }
        // Advances even for a mesh that was not drawn, since its data still occupies the buffers.
        // If the first has 4 vertices and 6 indices, the second starts at vertex 4 and index 6
        // either way.
        first_index += rec.index_count;
        base_vertex += rec.vertex_count;
    }
}

}  // namespace velko::overlay
