/*
 * Checks the overlay renderer in two parts: mesh conversion runs without a device, and the rest
 * presents frames on a test device and reads the pixels back. A device frame clears the target to
 * one game colour, calls present_overlay and compares pixels with that colour or with the shapes
 * drawn. The renderer reaches the test GUI, the shared texture and the 3D pass through the host,
 * and a test picks a frame's contents by setting the GUI's fill function. The GUI does not run in
 * the ten frames after creation or a reset, so device tests go through skip_ten() before they
 * expect a drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "game_states.hpp"
#include "tests/support/log_capture.hpp"
#include "overlay_d3d9/app.hpp"
#include "overlay_d3d9/clipboard.hpp"
#include "tests/support/test_device.hpp"

namespace velko::overlay {
namespace {

using gui::Color32;
using gui::Rect;
using gui::TextureId;

// Red 0x20, green 0x40, blue 0x60. expect_picture repeats these three channels in its blend
// arithmetic, so change both together.
constexpr std::uint32_t kGame = 0x204060;
const Rect kScreen = Rect::from_min_max({0, 0}, {256, 192});

// ---- conversion (no device) ----

TEST(ClipCoordinate, Table) {
    // Fractions are cut towards zero (-7.9 gives -7), values outside the 32-bit range stop at its
    // ends, and NaN gives 0. The lowest value is written as a subtraction because 2147483648 does
    // not fit an int.
    struct Case {
        float in;
        std::int32_t out;
    } cases[] = {{3.0e9f, 2147483647}, {-3.0e9f, -2147483647 - 1}, {NAN, 0}, {12.9f, 12}, {-0.5f, 0},
                 {-7.9f, -7},          {INFINITY, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(clip_coordinate(c.in), c.out) << c.in;
}

// Vertex i sits at (i, 2i), so a vertex that lands in the wrong place is recognisable. The indices
// are not checked here, which lets tests pass broken lists.
gui::Mesh triangle_mesh(std::size_t vertices, std::vector<std::uint32_t> indices, TextureId t = gui::kFontTexture) {
    gui::Mesh m(t);
    for (std::size_t i = 0; i < vertices; ++i) m.add_vertex({float(i), 2.0f * i}, {0.25f, 0.75f}, Color32(1, 2, 3, 4));
    m.indices.assign(indices.begin(), indices.end());
    return m;
}

// The frame's drawable meshes and their vertices and indices as the buffers get them.
struct Planned {
    std::vector<DrawRecord> records;
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Plans first, then sizes both arrays from the records' counts, because the two write functions
// get bare pointers and cannot check for room.
Planned plan(const std::vector<gui::ClippedPrimitive>& prims) {
    Planned p;
    p.records.push_back({});  // replaced, not appended to
    plan_draws(prims, p.records);
    std::size_t nv = 0, ni = 0;
    for (const auto& r : p.records) {
        nv += r.vertex_count;
        ni += r.index_count;
    }
    p.vertices.resize(nv);
    p.indices.resize(ni);
    write_vertices(prims, p.records, p.vertices.data());
    write_indices(prims, p.records, p.indices.data());
    return p;
}

// The clip's left 1.5 becomes 1, its right 3.0e9 stops at 2147483647 and its bottom 100.9 becomes
// 100. Colour (1, 2, 3, 4) packs to 0x04010203: alpha on top, then red, green and blue.
TEST(PlanDraws, VertexLayoutAndClip) {
    const auto p = plan({{Rect::from_min_max({1.5f, 2.5f}, {3.0e9f, 100.9f}), triangle_mesh(3, {0, 1, 2})}});
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].clip, (ClipRect{1, 2, 2147483647, 100}));
    EXPECT_EQ(p.vertices[2], (GpuVertex{2.0f, 4.0f, 0.0f, 0x04010203u, 0.25f, 0.75f}));
    EXPECT_EQ(p.records[0].vertex_count, 3u);
    EXPECT_EQ(p.records[0].index_count, 3u);
}

// Each case breaks one thing and keeps the rest valid, so only that thing can cause the skip. Five
// indices are not whole triangles, and index 3 is one past vertices 0 to 2.
TEST(PlanDraws, UndrawableMeshesAreSkipped) {
    struct Case {
        const char* name;
        gui::Mesh mesh;
        Rect clip;
    } cases[] = {
        {"no indices", triangle_mesh(3, {}), kScreen},
        {"five indices", triangle_mesh(3, {0, 1, 2, 0, 1}), kScreen},
        {"index past the vertices", triangle_mesh(3, {0, 1, 3}), kScreen},
        {"NaN clip", triangle_mesh(3, {0, 1, 2}), Rect::from_min_max({0, NAN}, {10, 10})},
        {"empty clip", triangle_mesh(3, {0, 1, 2}), Rect::from_min_max({10, 0}, {10, 10})},
        {"inverted clip", triangle_mesh(3, {0, 1, 2}), Rect::nothing()},
    };
    for (const auto& c : cases) EXPECT_TRUE(plan({{c.clip, c.mesh}}).records.empty()) << c.name;
}

// The middle mesh has five indices and is dropped, so 3 + 4 vertices remain and the last mesh
// starts at vertex 3. Its indices still count from 0 within their own mesh.
TEST(PlanDraws, SkippedMeshesLeaveLaterOffsetsRight) {
    std::vector<gui::ClippedPrimitive> prims = {
        {kScreen, triangle_mesh(3, {0, 1, 2})},
        {kScreen, triangle_mesh(4, {0, 1, 2, 3, 0})},
        {kScreen, triangle_mesh(4, {0, 1, 2, 2, 3, 0}, TextureId::user(5))},
    };
    const auto p = plan(prims);
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.vertices.size(), 7u);
    EXPECT_EQ(p.vertices[3], to_gpu_vertex(prims[2].mesh.vertices[0]));
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(p.records[1].texture, TextureId::user(5));
    // Position in the input list, with the skipped mesh counted; among the records it would be 1.
    EXPECT_EQ(p.records[1].primitive, 2u);
    EXPECT_EQ(p.records[1].vertex_count, 4u);
    EXPECT_EQ(p.records[1].index_count, 6u);
}

// ---- on a device ----

gui::ColorImage pattern(std::size_t w, std::size_t h) {
    // Red and green encode the column and row in steps of 30, so a shifted or flipped image
    // changes colour: texel (3, 2) is (90, 60, 200). The 8 x 8 images used here reach 210; from
    // index 9 on (270) the cast would wrap.
    gui::ColorImage img;
    img.size = {w, h};
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            img.pixels.push_back(Color32(std::uint8_t(x * 30), std::uint8_t(y * 30), 200, 255));
    return img;
}

// Solid white lets a shape drawn with this texture keep its own colour wherever it samples.
gui::ColorImage white(std::size_t w, std::size_t h) {
    gui::ColorImage img;
    img.size = {w, h};
    img.pixels.assign(w * h, Color32(255, 255, 255, 255));
    return img;
}

// A stand-in for the GUI: resends its font texture after every rebuild, as a
// new context would.
struct TestGui {
    // Counts GUI passes; skip_ten() compares it to prove that a skipped frame ran none.
    int calls = 0;
    bool send_font = true;
    std::vector<gui::Event> last_events;
    std::function<void(GuiOutput&)> fill;

    GuiOutput operator()(FrameInput in) {
        ++calls;
        last_events = std::move(in.raw.events);
        GuiOutput out;
        // Reads and clears the flag in one step, so the font goes out once until
        // TestHost::rebuilt() sets the flag again.
        if (std::exchange(send_font, false))
            out.textures.set.emplace_back(gui::kFontTexture, gui::ImageDelta::full(white(4, 4)));
        if (fill) fill(out);
        return out;
    }
};

// The shapes lie apart so that each pixel probe in expect_picture tests one of them. The
// coordinates are repeated there by hand, so a move here needs the same move there.
void picture_shapes(GuiOutput& out) {
    using gui::Shape;
    out.shapes.push_back(
        {kScreen, Shape::rect_filled(Rect::from_min_max({10, 10}, {50, 40}), {}, Color32(255, 0, 0, 255))});
    // Premultiplied colour: this is white at half opacity, not grey.
    out.shapes.push_back(
        {kScreen, Shape::rect_filled(Rect::from_min_max({60, 10}, {100, 40}), {}, Color32(128, 128, 128, 128))});
    out.shapes.push_back(
        {kScreen, Shape::rect_stroke(Rect::from_min_max({110, 10}, {150, 40}), {},
                                     gui::Stroke{4.0f, Color32(255, 255, 0, 255)}, gui::StrokeKind::Inside)});
    // An 8 x 8 rectangle for the 8 x 8 shared texture puts one texel on each pixel.
    out.shapes.push_back({kScreen, Shape::image(TextureId::user(0), Rect::from_min_max({160, 10}, {168, 18}),
                                                Rect::from_min_max({0, 0}, {1, 1}), Color32(255, 255, 255, 255))});
    out.shapes.push_back({Rect::from_min_max({20, 110}, {60, 150}),
                          Shape::rect_filled(Rect::from_min_max({0, 100}, {256, 192}), {}, Color32(0, 255, 0, 255))});
}

// The renderer's owner: the test GUI, one shared texture the first time it
// is asked, and the 3D state a test puts in.
struct TestHost final : FrameHost {
    std::shared_ptr<TestGui> gui = std::make_shared<TestGui>();
    int rebuilds = 0;
    // rebuilt() does not clear this, so after a reset the host offers nothing and the renderer has
    // to make the texture again from what it kept.
    bool shared_sent = false;
    UserTextureSink* sink = nullptr;
    Overlay3dPass* pass = nullptr;

    GuiOutput run_gui_pass(FrameInput in) override { return (*gui)(std::move(in)); }
    void rebuilt() override {
        ++rebuilds;
        gui->send_font = true;
    }
    std::vector<UserTextureAllocation> shared_textures() override {
        std::vector<UserTextureAllocation> list;
        if (!std::exchange(shared_sent, true)) list.push_back({0, pattern(8, 8)});
        return list;
    }
    // Null unless a test sets it, as is the 3D pass below, so the renderer must cope with hosts
    // that have neither.
    UserTextureSink* user_texture_sink() override { return sink; }
    Overlay3dPass* overlay_3d() override { return pass; }
};

class RendererOnDevice : public ::testing::Test {
protected:
    // The order of these members matters: the renderer is built after the device and host it is
    // given, and destroyed before them.
    test::TestDevice dev;
    IDirect3DDevice9* d = dev.device();
    TestHost host;
    std::unique_ptr<OverlayRenderer> r = std::make_unique<OverlayRenderer>(d, dev.hwnd(), host);
    std::shared_ptr<TestGui> gui = host.gui;
    // A reference, so tests read the live count and not a copy from construction.
    const int& rebuilds = host.rebuilds;

    // One game frame: the game's picture, then the overlay.
    std::vector<std::uint32_t> frame() {
        // Without this clear the last overlay picture would stay and hide a frame that drew
        // nothing.
        dev.clear(kGame);
        r->present_overlay(d);
        return dev.read_back();
    }
    // Call this only when exactly ten skipped frames are left. The probed pixel (30, 25) lies
    // inside the red rectangle of picture_shapes. A failed ASSERT leaves only this function, and
    // the calling test goes on.
    void skip_ten() {
        const int before = gui->calls;
        for (int i = 0; i < 10; ++i) {
            const auto pic = frame();
            ASSERT_TRUE(test::rgb_near(pic[25 * 256 + 30], kGame)) << "skipped frame " << i << " drew";
        }
        ASSERT_EQ(gui->calls, before) << "the GUI ran in a skipped frame";
    }
    std::uint32_t at(const std::vector<std::uint32_t>& pic, int x, int y) { return pic[std::size_t(y) * 256 + x]; }

    void expect_picture(const std::vector<std::uint32_t>& pic) {
        EXPECT_TRUE(test::rgb_near(at(pic, 30, 25), 0xFF0000)) << std::hex << at(pic, 30, 25);
        // Premultiplied half white over the game's colour.
        const std::uint32_t blended =
            ((128 + 0x20 * 127 / 255) << 16) | ((128 + 0x40 * 127 / 255) << 8) | (128 + 0x60 * 127 / 255);
        // The destination keeps 127/255 of its colour: red is 128 + 32 * 127 / 255 = 143, green
        // 159 and blue 175, so 0x8F9FAF is expected.
        EXPECT_TRUE(test::rgb_near(at(pic, 80, 25), blended)) << std::hex << at(pic, 80, 25) << " vs " << blended;
        // The 4-pixel stroke lies inside the rectangle and covers x 110 to 113, so 112 is yellow
        // while the centre at 130 shows the game.
        EXPECT_TRUE(test::rgb_near(at(pic, 112, 25), 0xFFFF00)) << std::hex << at(pic, 112, 25);
        EXPECT_TRUE(test::rgb_near(at(pic, 130, 25), kGame)) << std::hex << at(pic, 130, 25);
        // Compares the 36 inner texels and leaves out the outer ring. Neighbours differ by 30, so
        // a half-pixel shift under linear filtering would move a channel by about 15.
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x) {
                const std::uint32_t texel = (std::uint32_t(x * 30) << 16) | (std::uint32_t(y * 30) << 8) | 200;
                EXPECT_TRUE(test::rgb_near(at(pic, 160 + x, 10 + y), texel))
                    << x << "," << y << std::hex << " " << at(pic, 160 + x, 10 + y);
            }
        EXPECT_TRUE(test::rgb_near(at(pic, 40, 130), 0x00FF00));
        // The fill is larger than its clip of x 20 to 60 and y 110 to 150. Left and top edges are
        // inside and right and bottom edges outside, so x = 19, x = 60 and y = 150 must all show
        // the game.
        for (auto [x, y] : {std::pair{10, 130}, {70, 130}, {40, 105}, {40, 160}, {19, 130}, {60, 130}, {40, 150}})
            EXPECT_TRUE(test::rgb_near(at(pic, x, y), kGame)) << "outside the clip at " << x << "," << y;
    }
};

TEST_F(RendererOnDevice, FirstDrawnFrameIsTheEleventhAndSeesInputQueuedMeanwhile) {
    gui->fill = picture_shapes;
    // Sent before the skipped frames, so the renderer has to hold the event until the first GUI
    // pass.
    r->handle_window_message(WM_CHAR, 'k', 0);
    skip_ten();
    const auto pic = frame();
    EXPECT_EQ(gui->calls, 1);
    ASSERT_EQ(gui->last_events.size(), 1u);
    EXPECT_EQ(gui->last_events[0].text, "k");
    expect_picture(pic);
    // One draw call for each record holds here because every texture is known; a record with an
    // unknown texture is not drawn.
    EXPECT_EQ(r->draw_calls(), r->draw_records().size());
    EXPECT_GT(r->draw_calls(), 0u);
}

TEST_F(RendererOnDevice, GuiPassReadsThePreviousFramesCounts) {
    std::vector<std::uint32_t> seen;
    gui->fill = [&](GuiOutput& out) {
        // Runs inside the GUI pass, before this frame's draws. A renderer that cleared its count
        // earlier in the frame would give 0 both times.
        seen.push_back(r->draw_calls());
        picture_shapes(out);
    };
    skip_ten();
    frame();
    const std::uint32_t drawn = r->draw_calls();
    frame();
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, drawn}));
    EXPECT_GT(drawn, 0u);
}

TEST_F(RendererOnDevice, GameStateIsUnchangedAfterEveryOverlayFrame) {
    gui->fill = picture_shapes;
    skip_ten();
    // Must outlive the table, whose setters hold plain pointers to these buffers and textures.
    test::GameResources res(d);
    const auto table = test::distinctive_game_states(res);
    // A table that shrank or came back empty would let the comparison below pass without testing
    // much.
    ASSERT_GE(table.size(), 40u);
    for (int f = 0; f < 3; ++f) {
        dev.clear(kGame);
        // Set again for each frame, so the frame that records the overlay's block and the frames
        // that reuse it start from the same states.
        const auto baseline = test::apply_game_states(d, table);
        r->present_overlay(d);
        EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{}) << "frame " << f;
        // Drawn with the overlay's own state even on the recording frame.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        expect_picture(dev.read_back());
    }
}

TEST_F(RendererOnDevice, TwentyResetsEachSucceedAndThePictureComesBack) {
    gui->fill = picture_shapes;
    skip_ten();
    const auto before = frame();
    expect_picture(before);
    for (int i = 0; i < 20; ++i) {
        // Has to come before the device reset: Direct3D 9 refuses a reset while state blocks or
        // default-pool resources still exist.
        r->on_reset();
        ASSERT_EQ(dev.reset(), D3D_OK) << "reset " << i;
        EXPECT_TRUE(r->reset_pending());
        EXPECT_EQ(r->skip_frames(), 10);
        skip_ten();
        // The rebuild happens once per reset and within the skipped frames, not in the first
        // drawing one.
        EXPECT_EQ(rebuilds, i + 1);
        EXPECT_FALSE(r->reset_pending());
        EXPECT_EQ(r->buffers().vertex_capacity, kStartCapacity);
        EXPECT_EQ(r->textures().size(), 1u);  // the user texture; the font comes back with the next GUI pass
    }
    const auto after = frame();
    ASSERT_EQ(after.size(), before.size());
    std::size_t differing = 0;
    // Adds 0 or 1 per pixel, so a wrong picture gives one failure with a count and not one for
    // each of 49152 pixels.
    for (std::size_t p = 0; p < after.size(); ++p) differing += !test::rgb_near(after[p], before[p]);
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(r->textures().find(TextureId::user(0))->pixels, to_d3d_pixels(pattern(8, 8)));
}

TEST_F(RendererOnDevice, BigFrameGrowsTheVertexBufferSmallerFramesReuseIt) {
    auto big = std::make_shared<gui::Mesh>();
    // Rows of 200 vertices put vertex 200 at (0, 1), so the single triangle is a tiny corner. The
    // other vertices go unused but still need room in the buffer.
    for (int i = 0; i < 16385; ++i) big->add_colored_vertex({float(i % 200), float(i / 200)}, Color32(0, 0, 255, 255));
    big->add_triangle(0, 1, 200);
    bool use_big = true;
    gui->fill = [&](GuiOutput& out) {
        if (use_big)
            out.shapes.push_back({kScreen, gui::Shape(gui::MeshShape{big})});
        else
            out.shapes.push_back(
                {kScreen, gui::Shape::rect_filled(Rect::from_min_max({0, 0}, {4, 4}), {}, Color32(1, 1, 1, 255))});
    };
    skip_ten();
    IDirect3DVertexBuffer9* start = r->buffers().vertex_buffer.get();
    frame();
    EXPECT_EQ(r->vertex_count(), 16385u);
    // The 16385 vertices needed plus 1024 spare.
    EXPECT_EQ(r->buffers().vertex_capacity, 17409u);
    IDirect3DVertexBuffer9* grown = r->buffers().vertex_buffer.get();
    EXPECT_NE(grown, start);
    use_big = false;
    frame();
    frame();
    EXPECT_LT(r->vertex_count(), 100u);
    // A grown buffer is kept, even with fewer than 100 of its 17409 places in use.
    EXPECT_EQ(r->buffers().vertex_buffer.get(), grown);
    EXPECT_EQ(r->buffers().vertex_capacity, 17409u);
}

TEST_F(RendererOnDevice, CopiedTextReachesTheClipboardInAFrameWithoutShapes) {
    // Known contents first, so text left by an earlier run cannot make the final comparison pass.
    ASSERT_TRUE(set_clipboard_text("before").ok());
    gui->fill = [](GuiOutput& out) { out.copied_text.push_back("copied \xe3\x81\x82"); };
    skip_ten();
    frame();
    auto got = get_clipboard_text();
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "copied \xe3\x81\x82");
    EXPECT_EQ(r->draw_calls(), 0u);
}

TEST_F(RendererOnDevice, UnknownTextureSkipsItsDrawWithOneWarning) {
    test::LogCapture logs;
    gui->fill = [](GuiOutput& out) {
        out.shapes.push_back(
            {kScreen, gui::Shape::image(TextureId::user(42), Rect::from_min_max({0, 0}, {8, 8}),
                                        Rect::from_min_max({0, 0}, {1, 1}), Color32(255, 255, 255, 255))});
        out.shapes.push_back(
            {kScreen, gui::Shape::rect_filled(Rect::from_min_max({10, 10}, {50, 40}), {}, Color32(255, 0, 0, 255))});
    };
    skip_ten();
    std::vector<std::uint32_t> pic;
    for (int i = 0; i < 3; ++i) pic = frame();
    // Three frames meet the missing texture but only the first may log it. The red rectangle
    // queued after it must still appear.
    EXPECT_EQ(logs.count("user 42"), 1u);
    EXPECT_TRUE(test::rgb_near(at(pic, 30, 25), 0xFF0000));
    EXPECT_TRUE(test::rgb_near(at(pic, 4, 4), kGame));
}

TEST_F(RendererOnDevice, FreedTexturesGoAfterTheFrame) {
    gui->fill = [](GuiOutput& out) {
        out.shapes.push_back(
            {kScreen, gui::Shape::rect_filled(Rect::from_min_max({10, 10}, {50, 40}), {}, Color32(255, 0, 0, 255))});
        // Freed in the same output that first sends it, while the rectangle above still needs it.
        out.textures.free.push_back(gui::kFontTexture);
    };
    skip_ten();
    const auto pic = frame();
    EXPECT_TRUE(test::rgb_near(at(pic, 30, 25), 0xFF0000));  // drawn before the free
    EXPECT_EQ(r->textures().find(gui::kFontTexture), nullptr);
}

// The plug-ins' overlay 3D pass: saving its own state in a frame without
// GUI shapes, inside the captured game state otherwise.
struct RecordingPass : Overlay3dPass {
    // One entry per call, so its length also counts how often the pass ran.
    std::vector<bool> saves;
    int outside_a_scene = 0;
    Result<void> render_overlay_3d(IDirect3DDevice9* device, bool save_state) override {
        saves.push_back(save_state);
        // Drawing needs a scene: a second BeginScene fails inside one.
        if (SUCCEEDED(device->BeginScene())) {
            ++outside_a_scene;
            // Closes the scene that the probe itself opened, so it cannot make a later BeginScene
            // fail.
            device->EndScene();
        }
        // Leaves fog switched on when told not to save state; the renderer's captured game state
        // then has to undo it.
        if (!save_state) device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        return {};
    }
};

TEST_F(RendererOnDevice, Overlay3dRunsInEveryDrawingFrameAndItsStateIsUndone) {
    RecordingPass pass;
    host.pass = &pass;
    bool shapes = false;
    gui->fill = [&](GuiOutput& out) {
        if (shapes)
            picture_shapes(out);
        else
            out.textures.free.push_back(gui::kFontTexture);
    };
    skip_ten();
    EXPECT_TRUE(pass.saves.empty());
    frame();
    EXPECT_EQ(pass.saves, std::vector<bool>{true});
    EXPECT_EQ(r->textures().find(gui::kFontTexture), nullptr);  // freed without a GUI draw
    EXPECT_EQ(r->draw_calls(), 0u);

    shapes = true;
    // The previous frame freed the font texture, so it must be sent again before shapes can use
    // it.
    gui->send_font = true;
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    expect_picture(frame());
    EXPECT_EQ(pass.saves, (std::vector<bool>{true, false}));
    EXPECT_EQ(pass.outside_a_scene, 0);
    // Starts as 1, so a read that fails cannot pass for FALSE.
    DWORD fog = 1;
    d->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(FALSE));
}

struct RecordingSink : UserTextureSink {
    std::map<std::uint64_t, Com<IDirect3DTexture9>> got;
    void insert_user_texture(std::uint64_t id, Com<IDirect3DTexture9> t) override { got[id] = std::move(t); }
};

// Shared textures reach the 3D state when made, and again, re-created, on
// the rebuild frame after a reset.
TEST_F(RendererOnDevice, UserTexturesReachThe3dStateWhenMadeAndAfterEachReset) {
    RecordingSink sink;
    host.sink = &sink;
    gui->fill = picture_shapes;
    skip_ten();
    EXPECT_TRUE(sink.got.empty());
    frame();
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(sink.got.begin()->first, 0u);
    EXPECT_EQ(sink.got[0].get(), r->textures().find(TextureId::user(0))->texture.get());
    // Makes the later size check prove a new delivery. It also drops the sink's references, since
    // a default-pool texture still held here would make the reset fail.
    sink.got.clear();

    r->on_reset();
    EXPECT_TRUE(sink.got.empty());
    ASSERT_EQ(dev.reset(), D3D_OK);
    // Delivery comes in the first frame after the reset, without waiting for the ten skipped
    // frames to pass.
    frame();  // the rebuild frame
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_NE(sink.got[0].get(), nullptr);
    EXPECT_EQ(sink.got[0].get(), r->textures().find(TextureId::user(0))->texture.get());
}

}  // namespace
}  // namespace velko::overlay
