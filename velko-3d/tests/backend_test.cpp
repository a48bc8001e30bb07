/*
 * Runs the 3D backend on a test Direct3D 9 device and checks the record, textures, pixels, device
 * state and log it leaves behind. In most tests the data starts in g_scripts: frame() passes two
 * fake render callbacks to run_3d_pass, and each copies what its script asks for into the shared
 * Velko3D record. Other tests fill the draw lists themselves between begin_3d_frame and
 * render_scene_3d. A new or reset record draws nothing for its first kSkipFrames frames, so a test
 * that reads drawn pixels must use those up first. The scripts are globals, which SetUp clears
 * before it makes a new record.
 */
#include "velko-3d/backend/mod.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <span>

#include "velko-3d/scene/draw_list.hpp"
#include "velko-3d/scene/results.hpp"
#include "device_fixture.hpp"

namespace velko::v3d {
namespace {

using test::rgb_near;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// These colours have no alpha byte because they are compared directly with what dev.pixel()
// returns. Where an opaque texel, vertex or clear colour is needed, 0xFF000000 is ORed in.
constexpr std::uint32_t kClear = test::kClearColor, kWall = test::kWallColor, kGreen = 0x0000FF00, kBlue = 0x000000FF;

// Appends at used_vertex_bytes, not at vertices.len, since resetting a list keeps the old bytes
// and their length. With len 96 and used 0, a quad of 4 vertices at 24 bytes overwrites those 96
// bytes and pushes nothing.
void put_vertices(VelkoDrawList& l, std::span<const VelkoVertex3D> v) {
    const std::uint32_t bytes = std::uint32_t(v.size_bytes());
    while (l.vertices.len < l.used_vertex_bytes + bytes) vec_push(l.vertices, std::uint8_t(0));
    // The data pointer is taken after the pushes, because growing the vector may move its storage.
    std::memcpy(vec_data<std::uint8_t>(l.vertices) + l.used_vertex_bytes, v.data(), bytes);
    l.used_vertex_bytes += bytes;
}
// Stores each index as four bytes, lowest first, so 0x0102 becomes 02 01 00 00. Indices count from
// the first vertex of their own command, not from the start of the list.
void put_indices(VelkoDrawList& l, std::span<const std::uint32_t> idx) {
    for (std::uint32_t i : idx)
        for (int b = 0; b < 4; ++b) vec_push(l.indices, std::uint8_t(i >> (8 * b)));
}
// Builds a solid command with an identity world matrix. It carries only counts: where its vertices
// and indices start follows from the commands before it, so data must be appended in the same
// order as the commands.
VelkoDrawCommand command(std::uint32_t primitive, std::uint32_t vc, std::uint32_t ic, VelkoTextureKey key) {
    VelkoDrawCommand c{};
    std::memcpy(c.world, kIdentity, sizeof kIdentity);
    c.vertex_count = vc;
    c.index_count = ic;
    c.fill_mode = D3DFILL_SOLID;
    c.texture = key;
    c.primitive = primitive;
    return c;
}
// Appends one quad as 4 vertices, 6 indices and a command. The texture's v runs against y: v is 1
// at y0 and 0 at y1.
void put_quad(VelkoDrawList& l, float x0, float y0, float x1, float y1, float z, std::uint32_t argb,
              VelkoTextureKey key) {
    const VelkoVertex3D v[4] = {
        {x0, y0, z, argb, 0, 1}, {x0, y1, z, argb, 0, 0}, {x1, y1, z, argb, 1, 0}, {x1, y0, z, argb, 1, 1}};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    put_vertices(l, v);
    put_indices(l, idx);
    vec_push(l.commands, command(VELKO_PRIMITIVE_TRIANGLES, 4, 6, key));
}
// A box of half sizes h (x, y) and hz around (0, 0, cz), one quad per face.
void put_cube(VelkoDrawList& l, float h, float hz, float cz, VelkoTextureKey key) {
    // All six faces gather here first and go out as one command with 24 vertices and 36 indices.
    std::vector<VelkoVertex3D> v;
    std::vector<std::uint32_t> idx;
    const float zs[2] = {cz - hz, cz + hz};
    auto face = [&](std::array<std::array<float, 3>, 4> c) {
        // The faces share one command, so their indices must be shifted by the vertices already
        // gathered: the second face uses 4, 5, 6, 4, 6, 7.
        const std::uint32_t base = std::uint32_t(v.size());
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) v.push_back({c[i][0], c[i][1], c[i][2], 0xFFFFFFFF, uv[i][0], uv[i][1]});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    };
    // Corners go round the face's edge, so triangles 0-1-2 and 0-2-3 cover it without overlap.
    // Both z faces use the same order and therefore have the same winding, clockwise on screen
    // under identity transforms.
    for (float z : zs) face({{{-h, -h, z}, {-h, h, z}, {h, h, z}, {h, -h, z}}});
    for (float x : {-h, h}) face({{{x, -h, zs[0]}, {x, h, zs[0]}, {x, h, zs[1]}, {x, -h, zs[1]}}});
    for (float y : {-h, h}) face({{{-h, y, zs[0]}, {-h, y, zs[1]}, {h, y, zs[1]}, {h, y, zs[0]}}});
    put_vertices(l, v);
    put_indices(l, idx);
    vec_push(l.commands, command(VELKO_PRIMITIVE_TRIANGLES, std::uint32_t(v.size()), std::uint32_t(idx.size()), key));
}

// Does not compare the number of pixels with w * h, which lets the tests build requests whose size
// and data disagree.
VelkoTextureCreateRequest pixel_request(VelkoTextureKey key, std::uint32_t w, std::uint32_t h,
                                        std::vector<std::uint32_t> px) {
    VelkoTextureCreateRequest r{};
    r.pixels = host_vec<std::uint32_t>();
    for (std::uint32_t p : px) vec_push(r.pixels, p);
    r.width = w;
    r.height = h;
    r.key = key;
    return r;
}

// Key of a managed texture. managed(0) is the white 1x1 texture that a new record already holds,
// so quads drawn with it show their vertex colour.
constexpr VelkoTextureKey managed(std::uint64_t id) { return VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, id}; }

// A vector with a table of "the plug-in's" whose calls are counted: after the
// call that put it there, nothing may use that table again.
int g_plugin_table_calls = 0;
// Frees with std::free to match the malloc in plugin_vec, then clears the whole vector, table
// pointer included, so that a second release cannot come back through this table.
void VELKO_CALL plugin_vec_destroy(void* p) {
    ++g_plugin_table_calls;
    auto* v = static_cast<VelkoVec*>(p);
    std::free(v->ptr);
    *v = VelkoVec{};
}
// Provides no room and returns 0. A call still counts, so growing a vector through this table
// breaks the expected total of 3.
std::uint8_t VELKO_CALL plugin_vec_grow(void*, std::uint32_t) {
    ++g_plugin_table_calls;
    return 0;
}
const VelkoVecTable kPluginVecTable = {VELKO_VEC_TABLE_MASK, nullptr,         nullptr,
                                       plugin_vec_destroy,   plugin_vec_grow, nullptr};
// Swaps a record vector for a one-element vector under the counting table. The old contents are
// released first, through the table they came with. Length equals capacity, so the next push has
// to grow the vector and would reach plugin_vec_grow if the table were still in place.
template <class T>
void plugin_vec(VelkoVec& v, const T& element) {
    release_vec(v);
    v.ptr = std::malloc(sizeof(T));
    std::memcpy(v.ptr, &element, sizeof(T));
    v.len = v.cap = 1;
    v.vtable = &kPluginVecTable;
}

// What the fake plug-ins do in render_3d.
struct PluginScript {
    std::vector<VelkoTextureCreateRequest> requests;
    bool own_vectors = false;  // puts vectors with its own table into the record
    bool cube = false;
    bool overlay_quad = false;
    bool queue_load = false;
    std::uint64_t load_id = 0;
    int calls = 0;
};
// One script for each instance of fake_render_3d. The callback finds its script by its template
// argument N, which also gives the two fake plug-ins different function addresses.
PluginScript g_scripts[2];
template <int N>
void VELKO_CALL fake_render_3d(void* record, const void*) {
    auto& s = *static_cast<Velko3D*>(record);
    PluginScript& p = g_scripts[N];
    ++p.calls;
    // Requests are handed over once and then cleared. Left in the script, they would create and
    // charge the same textures again on the next frame.
    for (auto& r : p.requests) vec_push(s.texture_requests, r);
    p.requests.clear();
    // own_vectors and queue_load switch themselves off after one frame, while cube and
    // overlay_quad stay on, because the draw lists are emptied and refilled each frame.
    if (p.own_vectors) {
        p.own_vectors = false;
        // The command has no vertices and no indices, so it gives the pass nothing to draw.
        plugin_vec(s.scene_list.commands, command(VELKO_PRIMITIVE_TRIANGLES, 0, 0, managed(0)));
        plugin_vec(s.overlay_list.vertices, std::uint8_t(0x5A));
        plugin_vec(s.pending_texture_loads, VelkoPendingTextureLoad{91, managed(92)});
    }
    // One load leaves three entries under the same id: the request, a pending result and the note
    // of which texture it will fill. The id comes from the record's shared counter, so two
    // plug-ins queuing in the same frame get different ones.
    if (p.queue_load) {
        p.queue_load = false;
        p.load_id = s.next_id++;
        vec_push(s.texture_load_requests, VelkoTextureLoadRequest{p.load_id, host_string("velko_3d_missing_file.png")});
        VelkoTexturePollInner pending{};
        pending.state = VELKO_POLL_PENDING;
        // The result starts out as pending, so a missing entry later means that the load was
        // withdrawn, not that it is still running.
        MapGuard(s.texture_results).insert(p.load_id, pending);
        vec_push(s.pending_texture_loads, VelkoPendingTextureLoad{p.load_id, managed(60 + N)});
    }
    // The cube spans x and y from -0.4 to 0.4 and z from 0.6 to 0.8, which puts it behind the
    // game's wall at depth 0.5.
    if (p.cube) put_cube(s.scene_list, 0.4f, 0.1f, 0.7f, managed(50));
    // Covers pixel columns 8 to 23 and rows 24 to 39 at depth 0.9. That is behind the wall, so it
    // shows only when drawn without the depth test.
    if (p.overlay_quad) put_quad(s.overlay_list, -0.75f, -0.25f, -0.25f, 0.25f, 0.9f, 0xFF0000FF, managed(0));
}

class Backend3d : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripts outlive a single test, so leftovers from the previous one must go before the
        // first frame.
        for (auto& s : g_scripts) s = PluginScript{};
        auto s = new_velko3d(dev.device());
        ASSERT_TRUE(s.ok()) << s.error().full_text();
        state = *s;
    }
    // Runs before the fixture's members are destroyed, so the device still exists while the record
    // lets go of its objects. A test that destroys the record itself leaves null here.
    void TearDown() override { destroy_velko3d(state); }
    // One frame with both plug-ins. The last field of each call tells one load of a plug-in from
    // another; keeping it at 1 and 2 makes these the same plug-ins from frame to frame.
    void frame() {
        const Plugin3dCall calls[2] = {{&fake_render_3d<0>, &textures[0], 1}, {&fake_render_3d<1>, &textures[1], 2}};
        run_3d_pass(*state, dev.device(), calls, nullptr);
    }
    // Uses up the frames that draw nothing. The plug-in callbacks still run in them, so requests
    // and loads are handled as usual.
    void skip_initial_frames() {
        for (int i = 0; i < kSkipFrames; ++i) frame();
    }
    void draw_game_wall() { test::draw_game_wall(dev.device()); }

    test::TestDevice dev{test::kWidth, test::kHeight};
    Velko3D* state = nullptr;
    // textures[i] collects the keys charged to plug-in i, which is the list remove_textures_of
    // later works through.
    std::vector<VelkoTextureKey> textures[2];
};

TEST_F(Backend3d, NewRecordHoldsBuffersWhiteTextureAndSkipCount) {
    EXPECT_EQ(state->next_id, 1u);
    EXPECT_EQ(state->skip_frames, 5);
    EXPECT_EQ(state->recreate_pending, 0);
    // 0x60000 bytes hold 16384 vertices of 24 bytes, and 0x10000 bytes hold 16384 indices of 4
    // bytes.
    EXPECT_EQ(state->vertex_buffer_capacity, 0x60000u);
    EXPECT_EQ(state->index_buffer_capacity, 0x10000u);
    D3DVERTEXBUFFER_DESC vd{};
    static_cast<IDirect3DVertexBuffer9*>(state->vertex_buffer)->GetDesc(&vd);
    EXPECT_EQ(vd.Size, 0x60000u);
    // 0x142 is D3DFVF_XYZ, D3DFVF_DIFFUSE and D3DFVF_TEX1 combined, matching the position, colour
    // and one uv pair of VelkoVertex3D.
    EXPECT_EQ(vd.FVF, 0x142u);
    // Default-pool objects do not survive a device Reset and must be released before it, which is
    // the job of reset_3d_backend.
    EXPECT_EQ(vd.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vd.Usage, DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
    D3DINDEXBUFFER_DESC id{};
    static_cast<IDirect3DIndexBuffer9*>(state->index_buffer)->GetDesc(&id);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);
    EXPECT_EQ(id.Size, 0x10000u);
    auto white = find_texture(*state, managed(0));
    ASSERT_TRUE(white.ok());
    EXPECT_EQ(test::read_texels(*white), std::vector<std::uint32_t>{0xFFFFFFFF});
    D3DSURFACE_DESC td{};
    (*white)->GetLevelDesc(0, &td);
    EXPECT_EQ(td.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(td.Usage, DWORD(D3DUSAGE_DYNAMIC));
}

TEST_F(Backend3d, RequestedTexturesKeepByteOrderAndAreChargedToTheRequester) {
    g_scripts[0].requests.push_back(pixel_request(managed(7), 2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80000000}));
    g_scripts[0].requests.push_back(pixel_request(managed(8), 3, 1, {1, 2, 3}));
    g_scripts[1].requests.push_back(pixel_request(managed(9), 1, 1, {0xFF123456}));
    frame();
    ASSERT_EQ(textures[0].size(), 2u);
    EXPECT_EQ(textures[0][0].id, 7u);
    EXPECT_EQ(textures[0][1].id, 8u);
    ASSERT_EQ(textures[1].size(), 1u);
    EXPECT_EQ(textures[1][0].id, 9u);
    EXPECT_EQ(state->texture_requests.len, 0u);

    auto t7 = find_texture(*state, managed(7));
    ASSERT_TRUE(t7.ok());
    const auto texels = test::read_texels(*t7);
    ASSERT_EQ(texels.size(), 4u);
    // Memory bytes B, G, R, A: blue, green, red, half-transparent black.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(texels.data());
    const std::uint8_t expected[16] = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0x80};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    auto t8 = find_texture(*state, managed(8));
    ASSERT_TRUE(t8.ok());
    EXPECT_EQ(test::read_texels(*t8), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(Backend3d, MalformedRequestsAreRefusedWithAWarningNotFatal) {
    test::LogCapture log;
    g_scripts[0].requests.push_back(pixel_request(managed(20), 0, 0, {}));
    g_scripts[0].requests.push_back(pixel_request(managed(21), 2, 2, {1, 2, 3}));
    g_scripts[0].requests.push_back(pixel_request(managed(22), 70000, 1, {1}));
    g_scripts[0].requests.push_back(pixel_request(managed(23), 0x10000, 0x10000, {1}));  // 2^32 wraps in 32 bits
    // A valid request after four bad ones shows that a refusal does not stop the rest from being
    // handled.
    g_scripts[0].requests.push_back(pixel_request(managed(24), 1, 1, {5}));
    frame();
    // The refused keys are charged to the plug-in too, so the list has five entries although only
    // one texture exists.
    EXPECT_EQ(textures[0].size(), 5u);
    for (std::uint64_t id = 20; id <= 23; ++id) EXPECT_FALSE(find_texture(*state, managed(id)).ok()) << id;
    EXPECT_TRUE(find_texture(*state, managed(24)).ok());
    EXPECT_EQ(log.count("Refused texture Managed "), 4u);
}

TEST_F(Backend3d, UnloadRemovesTexturesAtTheNextFrameBeginAndWarnsForDoubleCharges) {
    g_scripts[0].requests.push_back(pixel_request(managed(30), 1, 1, {1}));
    g_scripts[0].requests.push_back(pixel_request(managed(30), 1, 1, {2}));  // replaces, charged twice
    g_scripts[1].requests.push_back(pixel_request(managed(31), 1, 1, {3}));
    frame();
    EXPECT_EQ(test::read_texels(*find_texture(*state, managed(30))), std::vector<std::uint32_t>{2});
    // A load still waiting to fill texture 30 must go away together with the texture, which the
    // length check after the next frame confirms.
    vec_push(state->pending_texture_loads, VelkoPendingTextureLoad{77, managed(30)});
    test::LogCapture log;
    // The list holds key 30 twice. The first entry marks the texture for removal; the second finds
    // nothing left to free and gives the warning.
    remove_textures_of(*state, textures[0]);
    EXPECT_TRUE(log.contains("Tried to free texture Managed 30 but it wasn't allocated"));
    // Still there for the draws of this frame.
    EXPECT_TRUE(find_texture(*state, managed(30)).ok());
    frame();
    EXPECT_FALSE(find_texture(*state, managed(30)).ok());
    EXPECT_TRUE(find_texture(*state, managed(31)).ok());
    EXPECT_TRUE(log.contains("Freed texture Managed 30"));
    EXPECT_EQ(state->pending_texture_loads.len, 0u);
    EXPECT_FALSE(remove_texture(*state, managed(30)));
}

TEST_F(Backend3d, LoadsOfAPluginThatIsGoneAreWithdrawn) {
    g_scripts[0].queue_load = true;
    g_scripts[1].queue_load = true;
    frame();
    // Leaving the first plug-in out of the calls is how the pass learns that it is gone.
    const Plugin3dCall only_second[1] = {{&fake_render_3d<1>, &textures[1], 2}};
    run_3d_pass(*state, dev.device(), only_second, nullptr);
    // Wait for the second plug-in's load; the first one's ran alongside it.
    for (int i = 0; i < 1000; ++i) {
        {
            // The guard lives in its own block so that it is released before the sleep and does
            // not hold the result map while the load is finishing.
            MapGuard g(state->texture_results);
            auto* v = g.get<VelkoTexturePollInner>(g_scripts[1].load_id);
            if (v && v->state == VELKO_POLL_FINISHED) break;
        }
        Sleep(5);
    }
    // Gives the withdrawn load time to finish as well, so that a late result wrongly put back into
    // the map would be seen below.
    Sleep(50);
    MapGuard g(state->texture_results);
    EXPECT_EQ(g.get<VelkoTexturePollInner>(g_scripts[0].load_id), nullptr);
    auto* kept = g.get<VelkoTexturePollInner>(g_scripts[1].load_id);
    ASSERT_NE(kept, nullptr);
    // Finished says only that the load is over; the outcome is separate, and is a failure here
    // because the file does not exist.
    EXPECT_EQ(kept->state, std::uint32_t(VELKO_POLL_FINISHED));
    EXPECT_EQ(kept->outcome, VELKO_POLL_FAILED);
    ASSERT_EQ(state->pending_texture_loads.len, 1u);
    EXPECT_EQ(vec_data<VelkoPendingTextureLoad>(state->pending_texture_loads)[0].id, g_scripts[1].load_id);
}

TEST_F(Backend3d, LoadsOfAPluginReloadedAtTheSameAddressAreWithdrawn) {
    g_scripts[0].queue_load = true;
    frame();
    const std::uint64_t old_load = g_scripts[0].load_id;
    // The same render_3d (the DLL mapped again at its old base), a new load of the plug-in.
    const Plugin3dCall reloaded[1] = {{&fake_render_3d<0>, &textures[0], 7}};
    run_3d_pass(*state, dev.device(), reloaded, nullptr);
    MapGuard g(state->texture_results);
    EXPECT_EQ(g.get<VelkoTexturePollInner>(old_load), nullptr);
    EXPECT_EQ(state->pending_texture_loads.len, 0u);
}

TEST_F(Backend3d, VectorsAPluginPutIntoTheRecordAreTakenOverDuringItsCall) {
    g_plugin_table_calls = 0;
    g_scripts[0].own_vectors = true;
    frame();
    EXPECT_EQ(g_plugin_table_calls, 3);  // each of its vectors released once, through its table
    for (const VelkoVec* v :
         {&state->scene_list.commands, &state->overlay_list.vertices, &state->pending_texture_loads})
        EXPECT_NE(v->vtable, &kPluginVecTable);
    // Taking over a vector must keep its contents, so the load id and the vertex byte written by
    // the plug-in are still expected.
    ASSERT_EQ(state->pending_texture_loads.len, 1u);
    EXPECT_EQ(vec_data<VelkoPendingTextureLoad>(state->pending_texture_loads)[0].id, 91u);
    ASSERT_EQ(state->overlay_list.vertices.len, 1u);
    EXPECT_EQ(vec_data<std::uint8_t>(state->overlay_list.vertices)[0], 0x5A);
    // The plug-in is gone: growing and releasing the record's vectors never reach its table.
    for (int i = 0; i < 64; ++i) vec_push(state->overlay_list.vertices, std::uint8_t(i));
    frame();
    // Destroyed inside the test so that the counter can be read after the final release. The
    // pointer is then cleared to keep TearDown from destroying the record twice.
    destroy_velko3d(state);
    state = nullptr;
    EXPECT_EQ(g_plugin_table_calls, 3);
}

TEST_F(Backend3d, FindTextureErrorTexts) {
    insert_user_texture(*state, 5, *create_asset_texture(dev.device(), nullptr, 0, 1, 1));
    EXPECT_TRUE(find_texture(*state, VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, 5}).ok());
    EXPECT_EQ(find_texture(*state, VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, 7}).error().full_text(),
              "Texture User 7 doesn't exist");
    EXPECT_EQ(find_texture(*state, managed(99)).error().full_text(), "Texture Managed 99 doesn't exist");
    EXPECT_TRUE(find_texture(*state, VelkoTextureKey{VELKO_TEXTURE_KIND_NONE, 0, 0}).ok());  // looked up as Managed 0
    // After a reset the two kinds fail differently: a managed texture keeps its entry and is
    // reported as deallocated, while a user texture is dropped and no longer exists.
    reset_3d_backend(*state);
    EXPECT_EQ(find_texture(*state, managed(0)).error().full_text(),
              "Tried to get texture Managed 0 when it was deallocated");
    EXPECT_EQ(find_texture(*state, VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, 5}).error().full_text(),
              "Texture User 5 doesn't exist");
}

TEST_F(Backend3d, TexturedCubeIsDrawnInsideTheSceneWithDepthAndOverlayOnTop) {
    g_scripts[0].requests.push_back(pixel_request(managed(50), 1, 1, {0xFF000000 | kGreen}));
    g_scripts[0].cube = true;
    g_scripts[1].overlay_quad = true;
    dev.device()->BeginScene();
    for (int i = 0; i < kSkipFrames; ++i) {
        draw_game_wall();
        frame();
        EXPECT_EQ(dev.pixel(44, 32), kClear) << "drawn while skipping, frame " << i;
    }
    draw_game_wall();
    // Odd game state that the pass must give back.
    auto* d = dev.device();
    // These values differ from what the pass needs. With D3DCULL_CW in force, for example, both z
    // faces of the cube would be culled, so the pass must set its own state and restore this one
    // afterwards.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    // A scale of 2 differs from the identity matrix of the draw commands, so the comparison
    // afterwards can tell whether the game's matrix came back.
    const float game_world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    D3DMATRIX gw;
    std::memcpy(&gw, game_world, sizeof gw);
    d->SetTransform(D3DTS_WORLD, &gw);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);  // the game's wall was drawn unculled
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    frame();

    DWORD v = 0;
    d->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, DWORD(D3DCULL_CW));
    d->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, DWORD(D3DFILL_WIREFRAME));
    d->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    d->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_ADD));
    d->GetFVF(&v);
    EXPECT_EQ(v, DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    D3DMATRIX after{};
    d->GetTransform(D3DTS_WORLD, &after);
    EXPECT_EQ(std::memcmp(&after, &gw, sizeof gw), 0);

    // On the 64-pixel target the cube reaches from x = 19.2 to 44.8 and the wall ends at 32.
    // Column 20 is therefore cube behind wall, and column 44 is cube with nothing in front.
    EXPECT_EQ(dev.pixel(20, 32), kWall) << "behind the game's wall";
    EXPECT_TRUE(rgb_near(dev.pixel(44, 32), kGreen)) << std::hex << dev.pixel(44, 32);
    EXPECT_EQ(dev.pixel(60, 4), kClear);

    // Two identity matrices of 16 floats each, one after the other.
    const float camera[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Draws the overlay list that the last frame() left in the record. Passing true asks for the
    // game's state to be restored, hence the depth test being on again below.
    auto r = render_overlay_3d(*state, d, true, camera);
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    EXPECT_TRUE(rgb_near(dev.pixel(16, 32), kBlue)) << std::hex << dev.pixel(16, 32);
    EXPECT_EQ(dev.pixel(4, 4), kWall);
    d->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    dev.device()->EndScene();
}

TEST_F(Backend3d, OverlayPassWithoutSaveStateLeavesItsStateInPlace) {
    g_scripts[1].overlay_quad = true;
    skip_initial_frames();
    frame();
    // Turned off first, so that finding blending on afterwards can only be the work of the overlay
    // pass.
    dev.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float camera[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dev.device()->BeginScene();
    ASSERT_TRUE(render_overlay_3d(*state, dev.device(), false, camera).ok());
    dev.device()->EndScene();
    DWORD v = 0;
    dev.device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    dev.device()->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    // No state block was made, as there was nothing to restore.
    EXPECT_EQ(state->game_state_block, nullptr);
}

TEST_F(Backend3d, BadCommandsAndUnknownTexturesAreSkipped) {
    skip_initial_frames();
    test::LogCapture log;
    begin_3d_frame(*state);
    VelkoDrawList& l = state->scene_list;
    // Covers the left half, which must keep the clear colour. The quad after it still has to find
    // its own data at vertex 4 and index 6, although this one is not drawn.
    put_quad(l, -1, -1, 0, 1, 0.5f, 0xFF000000 | kWall, managed(99));  // unknown texture
    put_quad(l, 0, -1, 1, 1, 0.5f, 0xFF000000 | kGreen, managed(0));
    // Two commands without data of their own: one has an unknown fill mode, the other claims 1000
    // vertices. Both land in the single "Skipped 2" line, while the unknown texture is logged
    // separately.
    VelkoDrawCommand bad = command(VELKO_PRIMITIVE_TRIANGLES, 4, 6, managed(0));
    bad.fill_mode = 9;
    vec_push(l.commands, bad);
    vec_push(l.commands, command(VELKO_PRIMITIVE_TRIANGLES, 1000, 3, managed(0)));  // past the vertices
    dev.device()->BeginScene();
    dev.device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClear, 1.0f, 0);
    auto r = render_scene_3d(*state, dev.device());
    dev.device()->EndScene();
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    EXPECT_EQ(dev.pixel(16, 32), kClear);
    EXPECT_TRUE(rgb_near(dev.pixel(48, 32), kGreen));
    EXPECT_EQ(log.count("Texture Managed 99 doesn't exist"), 1u);
    EXPECT_EQ(log.count("Skipped 2 draw command(s)"), 1u);
}

TEST_F(Backend3d, VertexBufferGrowsWithMarginAndIsKept) {
    skip_initial_frames();
    begin_3d_frame(*state);
    VelkoDrawList& l = state->scene_list;
    // 16385 vertices of 24 bytes make 0x60018 bytes, one vertex more than the initial buffer
    // holds.
    std::vector<VelkoVertex3D> many(16385, VelkoVertex3D{0, 0, 0.5f, 0xFFFFFFFF, 0, 0});
    put_vertices(l, many);
    vec_push(l.commands, command(VELKO_PRIMITIVE_POINTS, 16385, 0, managed(0)));
    ASSERT_EQ(l.used_vertex_bytes, 0x60018u);
    dev.device()->BeginScene();
    ASSERT_TRUE(render_scene_3d(*state, dev.device()).ok());
    // The new capacity is the 0x60018 bytes needed plus a margin of 0x6000, which is room for 1024
    // more vertices.
    EXPECT_EQ(state->vertex_buffer_capacity, 0x66018u);
    begin_3d_frame(*state);
    // A small frame must not shrink the buffer. The size is then read from the buffer itself and
    // not only from the capacity field.
    put_quad(l, 0, 0, 1, 1, 0.5f, 0xFFFFFFFF, managed(0));
    ASSERT_TRUE(render_scene_3d(*state, dev.device()).ok());
    dev.device()->EndScene();
    D3DVERTEXBUFFER_DESC vd{};
    static_cast<IDirect3DVertexBuffer9*>(state->vertex_buffer)->GetDesc(&vd);
    EXPECT_EQ(vd.Size, 0x66018u);
}

TEST_F(Backend3d, TwentyResetsReleaseAndRebuildAndDrawingResumes) {
    g_scripts[0].requests.push_back(pixel_request(managed(50), 1, 1, {0xFF000000 | kGreen}));
    frame();
    // Grow the index buffer so the rebuild must keep the grown capacity.
    state->index_buffer_capacity = 0x20000;
    for (int i = 0; i < 20; ++i) {
        // Inserted anew in each round because the reset drops user textures. If one stayed alive,
        // the device Reset below would fail.
        insert_user_texture(*state, 3, *create_asset_texture(dev.device(), nullptr, 0, 1, 1));
        reset_3d_backend(*state);
        EXPECT_EQ(state->vertex_buffer, nullptr);
        ASSERT_EQ(dev.reset(), D3D_OK) << "reset " << i;
        EXPECT_EQ(state->skip_frames, 5);
        EXPECT_EQ(state->recreate_pending, 1);
        // The first frame after a reset rebuilds the buffers and also counts as the first skipped
        // one, taking skip_frames from 5 to 4.
        frame();
        EXPECT_EQ(state->recreate_pending, 0);
        EXPECT_NE(state->vertex_buffer, nullptr);
        EXPECT_EQ(state->skip_frames, 4);
    }
    D3DINDEXBUFFER_DESC id{};
    static_cast<IDirect3DIndexBuffer9*>(state->index_buffer)->GetDesc(&id);
    EXPECT_EQ(id.Size, 0x20000u);
    EXPECT_FALSE(find_texture(*state, VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, 3}).ok());
    auto t = find_texture(*state, managed(50));
    ASSERT_TRUE(t.ok());
    // The script asked for this texture only once, so the backend itself must have restored its
    // texels through all twenty resets.
    EXPECT_EQ(test::read_texels(*t), std::vector<std::uint32_t>{0xFF000000 | kGreen});

    g_scripts[0].cube = true;
    dev.device()->BeginScene();
    // The last round above left four frames to skip, so these four stay blank and the next one
    // draws.
    for (int i = 0; i < 4; ++i) {
        dev.device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClear, 1.0f, 0);
        frame();
        EXPECT_EQ(dev.pixel(32, 32), kClear);
    }
    dev.device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClear, 1.0f, 0);
    frame();
    EXPECT_TRUE(rgb_near(dev.pixel(32, 32), kGreen));
    dev.device()->EndScene();
    ASSERT_EQ(dev.reset(), D3DERR_INVALIDCALL) << "a live default-pool object must block Reset";
    // With the backend's objects released, the same Reset succeeds.
    reset_3d_backend(*state);
    EXPECT_EQ(dev.reset(), D3D_OK);
}

}  // namespace
}  // namespace velko::v3d
