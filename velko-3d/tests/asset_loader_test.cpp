/*
 * Checks the loader from its pure steps up to whole background loads. The first tests feed bytes
 * or text straight to the decoder, the OBJ parser and the file reader, with images encoded on the
 * spot or read from the test data folder. The later ones build a LoaderRecord, queue requests with
 * their pending map entries, call start_asset_loads and poll until the workers are done. The
 * result maps are shared with those workers, so the tests read them under a MapGuard.
 */
#include "velko-3d/scene/asset_loader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "velko-3d/scene/draw_list.hpp"
#include "velko-3d/scene/results.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include "stb/stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velko::v3d {
namespace {

namespace fs = std::filesystem;

// Encodes tightly packed rows, so px must hold w * h * comp bytes. The writer hands its output to
// the callback, which appends it to the string passed as context.
std::string png_of(int w, int h, int comp, const std::vector<unsigned char>& px) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), std::size_t(size));
        },
        &out, w, h, comp, px.data(), w * comp);
    return out;
}

fs::path temp_file(const std::string& utf8_name, const std::string& content) {
    fs::path dir = fs::temp_directory_path() / "velko_3d_tests";
    fs::create_directories(dir);
    // u8path keeps the name UTF-8 on Windows too, where a narrow string would go through the code
    // page.
    fs::path p = dir / fs::u8path(utf8_name);
    // The temporary stream closes at the end of this statement, so the content is on disk before a
    // loader opens the path. A file left from an earlier run is truncated first.
    std::ofstream(p, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    return p;
}

std::string utf8(const fs::path& p) {
    // u8string returns std::u8string from C++20 on and std::string before; copying by iterators
    // compiles with both.
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

TEST(DecodeImage, RgbaBecomesBgraInMemoryOrder) {
    // Red, green, blue, then a pixel with four different values. The last one must come out as 30,
    // 20, 10, 128: only red and blue trade places, and the colours are not scaled by the alpha.
    const std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128};
    auto img = decode_image(png_of(2, 2, 4, rgba));
    ASSERT_TRUE(img.ok()) << img.error().full_text();
    EXPECT_EQ(img->width, 2u);
    EXPECT_EQ(img->height, 2u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(img->bgra.data());
    const std::vector<unsigned char> expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 30, 20, 10, 128};
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16), expected);
}

TEST(DecodeImage, GreyAlphaExpandsToFourChannels) {
    auto img = decode_image(png_of(1, 1, 2, {200, 100}));
    ASSERT_TRUE(img.ok());
    // Grey 200 is 0xC8 and alpha 100 is 0x64. The bytes C8 C8 C8 64 read as one little-endian word
    // give 0x64C8C8C8.
    EXPECT_EQ(img->bgra[0], 0x64C8C8C8u);
}

TEST(DecodeImage, FailuresCarryTheDecoderText) {
    auto junk = decode_image("this is no image at all");
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().full_text(), "Image not of any known type, or corrupt");

    // A PNG header claiming 100000 x 100000 pixels.
    std::string huge = png_of(1, 1, 4, {1, 2, 3, 4});
    // 100000 is 0x000186A0, stored big-endian as PNG requires, once for the width and once for the
    // height.
    const unsigned char dims[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    // The width starts at byte 16, after the 8-byte signature and the 4-byte length and 4-byte
    // type of the header chunk. Only the two sizes change, and the test asserts the refusal
    // without its text.
    huge.replace(16, 8, reinterpret_cast<const char*>(dims), 8);
    auto big = decode_image(huge);
    ASSERT_FALSE(big.ok());
}

std::string hostile(const std::string& name) {
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/hostile/" + name, std::ios::binary);
    // Not fatal: a file that cannot be opened is reported by name, and the caller goes on with an
    // empty string.
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The GUI's rule: sizes are checked before decoding, within the device's side.
TEST(DecodeImage, SizeRuleIsTheGuisAndTheDevicesSide) {
    for (const char* file : {"tga_142B_6168x6168_amplification.tga", "png_16384x4096_zero.png"}) {
        auto img = decode_image(hostile(file));
        ASSERT_FALSE(img.ok()) << file;
        // The text matters because a file that is merely corrupt would fail as well, without
        // showing that the size rule stopped it.
        EXPECT_NE(img.error().full_text().find("exceeds the size limit"), std::string::npos) << img.error().full_text();
    }
    const std::string png = png_of(8, 2, 4, std::vector<unsigned char>(64, 200));
    // The limit is inclusive: a width of 8 passes at side 8. At side 4 the same image fails on its
    // width alone, as its height of 2 would fit.
    EXPECT_TRUE(decode_image(png, gui::ImageLimits::for_texture_side(8)).ok());
    auto narrow = decode_image(png, gui::ImageLimits::for_texture_side(4));
    ASSERT_FALSE(narrow.ok());
    EXPECT_NE(narrow.error().full_text().find("4 pixels a side"), std::string::npos) << narrow.error().full_text();
}

// Skin weights with a joint beyond any integer: ignored, as every skin weight.
TEST(ParseObj, CraftedSkinWeightsAreIgnored) {
    auto meshes = parse_obj(hostile("obj_vw_joint_float_to_int.obj"), false);
    // Either outcome is accepted for the crafted file; a failure only has to carry a text.
    if (!meshes.ok()) {
        EXPECT_FALSE(meshes.error().full_text().empty());
    }
    // The joints here are 1e30 and nan, and the second vw line is indented with a space and a tab.
    // The triangle around them must still arrive with its 3 indices.
    auto plain = parse_obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvw 0 1e30 0.5\n\t vw 1 nan 1\nf 1 2 3\n", false);
    ASSERT_TRUE(plain.ok()) << plain.error().full_text();
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_EQ((*plain)[0].indices.size(), 3u);
}

TEST(ColorChannel, RoundsAndClamps) {
    // 0.5 x 255 is 127.5 and rounds up to 0x80; 0.002 gives 0.51 and becomes 1, while 0.001 gives
    // 0.255 and becomes 0. The values 1.7 and -0.2 are clamped to the ends.
    const std::pair<float, int> cases[] = {{0.5f, 0x80}, {1.7f, 0xFF}, {-0.2f, 0},
                                           {0.002f, 1},  {0.001f, 0},  {1.0f, 255}};
    for (auto [in, out] : cases) EXPECT_EQ(color_channel(in), out) << in;
}

TEST(ParseObj, QuadWithTexcoordsIsTwoTrianglesInOneIndexSpace) {
    const char* obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0.25\nvt 1 0.25\nvt 1 1\nvt 0 1\n"
        "f 1/1 2/2 3/3 4/4\n";
    // Flipping turns v into 1 - v, so the first corner's 0.25 becomes 0.75; a v of 0.5 would hide
    // a missing flip. The four corners each have one position and texcoord pair, which makes 4
    // vertices, 12 position floats and 8 texcoord floats in both runs.
    for (bool flip : {false, true}) {
        auto meshes = parse_obj(obj, flip);
        ASSERT_TRUE(meshes.ok()) << meshes.error().full_text();
        ASSERT_EQ(meshes->size(), 1u);
        const ObjMesh& m = (*meshes)[0];
        EXPECT_EQ(m.positions.size(), 12u);
        EXPECT_EQ(m.texcoords.size(), 8u);
        EXPECT_TRUE(m.colors.empty());
        ASSERT_EQ(m.indices.size(), 6u);
        for (std::uint32_t i : m.indices) EXPECT_LT(i, 4u);
        // The first corner is vertex 1 with vt 1.
        EXPECT_FLOAT_EQ(m.texcoords[1], flip ? 0.75f : 0.25f);
    }
}

TEST(ParseObj, SharedPositionWithTwoTexcoordsBecomesTwoVertices) {
    const char* obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nf 1/1 2/2 3/3\nf 1/4 3/3 2/2\n";
    auto meshes = parse_obj(obj, false);
    ASSERT_TRUE(meshes.ok());
    const ObjMesh& m = (*meshes)[0];
    EXPECT_EQ(m.positions.size() / 3, 4u);
    // Vertices are told apart by their position and texcoord pair. The first face creates 0, 1 and
    // 2; in the second, 1/4 is a new pair and becomes 3, while 3/3 and 2/2 are found again as 2
    // and 1.
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 1}));
}

TEST(ParseObj, PointsAndLinesDroppedColoursPackedShapesInOrder) {
    const char* obj =
        "o first\nv 0 0 0 0.5 1.7 -0.2\nv 1 0 0 0.002 0.001 1\nv 0 1 0 1 1 1\nf 1 2 3\np 1\nl 1 2\n"
        "o lines_only\nl 2 3\n"
        "o second\nf 3 2 1\n";
    auto meshes = parse_obj(obj, false);
    ASSERT_TRUE(meshes.ok()) << meshes.error().full_text();
    // Three shapes are named, but lines_only has no face and yields no mesh.
    ASSERT_EQ(meshes->size(), 2u);
    const ObjMesh& a = (*meshes)[0];
    EXPECT_EQ(a.indices.size(), 3u);
    ASSERT_EQ(a.colors.size(), 3u);
    // Alpha is FF, then 0.5 gives 80, 1.7 clamps to FF and -0.2 to 00. The second vertex packs
    // 0.002, 0.001 and 1 as 01, 00 and FF.
    EXPECT_EQ(a.colors[0], 0xFF80FF00u);
    EXPECT_EQ(a.colors[1], 0xFF0100FFu);
    EXPECT_TRUE(a.texcoords.empty());
    // The second shape declares no vertices of its own: OBJ indices count through the whole file,
    // so its face reaches back to those of the first.
    const ObjMesh& b = (*meshes)[1];
    EXPECT_FLOAT_EQ(b.positions[1], 1.0f);  // its first corner is vertex 3 (0, 1, 0)
}

TEST(ParseObj, BadIndicesFailWithoutReadingOutOfBounds) {
    // OBJ counts from 1, so 0 names nothing, and -5 with a single vertex points before the first.
    // In the last case the positions are valid and only texcoord 5 of 1 is wrong, so texcoords
    // need a check of their own.
    const std::pair<const char*, const char*> cases[] = {
        {"out of range", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n"},
        {"negative relative before the start", "v 0 0 0\nf -5 -6 -7\n"},
        {"zero index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
        {"texcoord out of range", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/5 3/1\n"},
    };
    for (auto [what, obj] : cases) {
        auto meshes = parse_obj(obj, false);
        EXPECT_FALSE(meshes.ok()) << what;
        // The expectation above does not stop the test, and error() may only be read from a failed
        // result.
        if (!meshes.ok()) {
            EXPECT_FALSE(meshes.error().full_text().empty()) << what;
        }
    }
}

TEST(ReadDiskFile, RefusesWhatIsNoRegularFile) {
    EXPECT_FALSE(read_disk_file("").ok());
    // The explicit length keeps the zero byte inside the path; the literal alone would end at "a".
    EXPECT_FALSE(read_disk_file(std::string("a\0b", 3)).ok());
    EXPECT_FALSE(read_disk_file(utf8(fs::temp_directory_path())).ok());
    EXPECT_FALSE(read_disk_file(utf8(fs::temp_directory_path() / "velko_3d_no_such_file.png")).ok());
    // The bytes FF and FE occur nowhere in valid UTF-8.
    EXPECT_FALSE(read_disk_file("\xff\xfe.png").ok());
}

TEST(MeshDataFrom, HostArraysCountElements) {
    ObjMesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.indices = {0, 1, 2};
    VelkoMeshData d = mesh_data_from(m);
    EXPECT_EQ(d.primitive, 2u);
    // Lengths count elements, not floats: 9 position floats are 3 vertices. Float 3 is then the x
    // of the second vertex.
    EXPECT_EQ(d.positions.len, 3u);
    EXPECT_EQ(d.texcoords.len, 0u);
    EXPECT_EQ(d.indices.len, 3u);
    EXPECT_EQ(static_cast<const float*>(d.positions.ptr)[3], 1.0f);
    // The arrays belong to the caller of mesh_data_from, so the test has to free them.
    free_mesh_data(d);
}

// A record with only the members the loader uses.
struct LoaderRecord {
    Velko3D state{};
    LoaderRecord() {
        state.pending_texture_loads = host_vec<VelkoPendingTextureLoad>();
        state.texture_load_requests = host_vec<VelkoTextureLoadRequest>();
        state.mesh_load_requests = host_vec<VelkoMeshLoadRequest>();
        state.texture_results = new_texture_result_map();
        state.mesh_results = new_mesh_result_map();
    }
    ~LoaderRecord() {
        release_vec(state.pending_texture_loads);
        release_vec(state.texture_load_requests);
        release_vec(state.mesh_load_requests);
        release_shared(state.texture_results);
        release_shared(state.mesh_results);
    }
    // The request takes over the host string. With registered false there is no map entry, as for
    // a load withdrawn before it finished, and the result has nowhere to go.
    void queue_texture(std::uint64_t id, const std::string& path, bool registered = true) {
        vec_push(state.texture_load_requests, VelkoTextureLoadRequest{id, host_string(path)});
        if (registered) {
            VelkoTexturePollInner p{};
            p.state = VELKO_POLL_PENDING;
            // The unnamed guard lives until the semicolon, so the lock covers just this insert.
            MapGuard(state.texture_results).insert(id, p);
        }
    }
    void queue_mesh(std::uint64_t id, const std::string& path, bool flip) {
        VelkoMeshLoadRequest r{};
        r.id = id;
        r.path = host_string(path);
        r.flip_v = flip;
        vec_push(state.mesh_load_requests, r);
        VelkoMeshPollInner p{};
        p.state = VELKO_POLL_PENDING;
        // The entry has to exist before start_asset_loads runs, because a result whose id is not
        // in the map is released instead of stored.
        MapGuard(state.mesh_results).insert(id, p);
    }
    // Waits until every registered entry is finished (bounded).
    template <class V>
    bool wait_finished(const VelkoSharedPtr& results, std::uint32_t expected) {
        // 2000 rounds of 5 ms bound the wait at roughly ten seconds.
        for (int i = 0; i < 2000; ++i) {
            {
                // The inner block drops the lock before the sleep; held across it, the lock would
                // keep workers from storing their results.
                MapGuard g(results);
                std::uint32_t done = 0;
                g.for_each<V>([&](std::uint64_t, const V& v) { done += v.state == VELKO_POLL_FINISHED; });
                // Finished entries alone say nothing of a load without an entry. A strong count of
                // 1 means that the record holds the only reference left, so no worker can still
                // touch the map.
                if (done == expected && strong_count(results) == 1) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST(StartAssetLoads, TexturesFinishLoadedOrFailedAndWithdrawnAreDropped) {
    LoaderRecord r;
    const auto good = temp_file("tex_good.png", png_of(3, 2, 4, std::vector<unsigned char>(24, 0x7F)));
    const auto junk = temp_file("tex_junk.png", "not an image");
    // A name outside ASCII shows that the path stays UTF-8 all the way from the request to the
    // file being opened.
    const auto japanese =
        temp_file("\xE3\x83\x86\xE3\x82\xAF\xE3\x82\xB9\xE3\x83\x81\xE3\x83\xA3.png", png_of(1, 1, 4, {1, 2, 3, 4}));
    r.queue_texture(1, utf8(good));
    r.queue_texture(2, utf8(junk));
    r.queue_texture(3, utf8(fs::temp_directory_path() / "velko_3d_missing.png"));
    r.queue_texture(4, utf8(good), false);  // never registered
    r.queue_texture(5, utf8(japanese));
    start_asset_loads(r.state);
    // The requests are taken during the call itself, before any load needs to be finished.
    EXPECT_EQ(r.state.texture_load_requests.len, 0u);
    // Five loads are queued, but number 4 has no entry, so 4 finished results are expected.
    ASSERT_TRUE(r.wait_finished<VelkoTexturePollInner>(r.state.texture_results, 4));
    // get returns pointers into the map, so the guard stays to the end of the test. Declared after
    // r, it is destroyed first and unlocks the map before the record releases it.
    MapGuard g(r.state.texture_results);
    EXPECT_EQ(g.len(), 4u);
    auto* ok = g.get<VelkoTexturePollInner>(1);
    EXPECT_EQ(ok->outcome, VELKO_POLL_LOADED);
    EXPECT_EQ(ok->width, 3u);
    EXPECT_EQ(ok->height, 2u);
    EXPECT_EQ(ok->payload.pixels.len, 6u);
    // All 24 source bytes are 0x7F, so this value does not depend on the channel order; the 6
    // above counts pixels, not bytes.
    EXPECT_EQ(vec_data<std::uint32_t>(ok->payload.pixels)[0], 0x7F7F7F7Fu);
    auto* bad = g.get<VelkoTexturePollInner>(2);
    EXPECT_EQ(bad->outcome, VELKO_POLL_FAILED);
    EXPECT_EQ(string_view_of(bad->payload.message), "Image not of any known type, or corrupt");
    EXPECT_EQ(g.get<VelkoTexturePollInner>(3)->outcome, VELKO_POLL_FAILED);
    EXPECT_EQ(g.get<VelkoTexturePollInner>(4), nullptr);
    EXPECT_EQ(g.get<VelkoTexturePollInner>(5)->outcome, VELKO_POLL_LOADED);
}

TEST(StartAssetLoads, MeshesWithAndWithoutTexcoordsAndBadIndices) {
    LoaderRecord r;
    const auto tex = temp_file("quad_vt.obj",
                               "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "f 1/1 2/2 3/3 4/4\n");
    const auto plain = temp_file("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The face names vertices 2 and 3, but the file has only one.
    const auto broken = temp_file("broken.obj", "v 0 0 0\nf 1 2 3\n");
    r.queue_mesh(1, utf8(tex), true);
    r.queue_mesh(2, utf8(plain), false);
    r.queue_mesh(3, utf8(broken), false);
    start_asset_loads(r.state);
    ASSERT_TRUE(r.wait_finished<VelkoMeshPollInner>(r.state.mesh_results, 3));
    MapGuard g(r.state.mesh_results);
    auto* a = g.get<VelkoMeshPollInner>(1);
    // Fatal on purpose: payload.meshes may be read only from a loaded result.
    ASSERT_EQ(a->outcome, VELKO_POLL_LOADED);
    // The shared pointer's value is the host vector of meshes. It is only borrowed here; the map
    // entry goes on owning it.
    const VelkoVec& av = *static_cast<const VelkoVec*>(a->payload.meshes.value);
    ASSERT_EQ(av.len, 1u);
    const VelkoMeshData& am = vec_data<VelkoMeshData>(av)[0];
    EXPECT_EQ(am.positions.len, 4u);
    EXPECT_EQ(am.texcoords.len, 4u);
    EXPECT_EQ(am.indices.len, 6u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(am.texcoords.ptr)[1], 1.0f);  // v 0 flipped
    auto* b = g.get<VelkoMeshPollInner>(2);
    ASSERT_EQ(b->outcome, VELKO_POLL_LOADED);
    const VelkoMeshData& bm = vec_data<VelkoMeshData>(*static_cast<const VelkoVec*>(b->payload.meshes.value))[0];
    EXPECT_EQ(bm.texcoords.len, 0u);
    EXPECT_EQ(bm.indices.len, 3u);
    EXPECT_EQ(g.get<VelkoMeshPollInner>(3)->outcome, VELKO_POLL_FAILED);
}

TEST(RemovePendingRequest, DropsFirstMatchAndItsResult) {
    LoaderRecord r;
    // Keys compare by kind and id; the middle member takes no part.
    const VelkoTextureKey k5{VELKO_TEXTURE_KIND_MANAGED, 0, 5}, k6{VELKO_TEXTURE_KIND_MANAGED, 0, 6};
    // Loads 10 and 12 share a key, so the removal must choose between them, and 11 in between
    // shows whether the order survives.
    vec_push(r.state.pending_texture_loads, VelkoPendingTextureLoad{10, k5});
    vec_push(r.state.pending_texture_loads, VelkoPendingTextureLoad{11, k6});
    vec_push(r.state.pending_texture_loads, VelkoPendingTextureLoad{12, k5});
    {
        // The block gives the lock back before remove_pending_request works on the same map.
        MapGuard g(r.state.texture_results);
        VelkoTexturePollInner p{};
        p.state = VELKO_POLL_PENDING;
        g.insert(10, p);
        g.insert(12, p);
    }
    remove_pending_request(r.state, k5);
    auto* loads = vec_data<VelkoPendingTextureLoad>(r.state.pending_texture_loads);
    ASSERT_EQ(r.state.pending_texture_loads.len, 2u);
    // The remaining loads keep their order: 11 then 12, not 12 moved into the gap at the front.
    EXPECT_EQ(loads[0].id, 11u);
    EXPECT_EQ(loads[1].id, 12u);
    MapGuard g(r.state.texture_results);
    EXPECT_EQ(g.get<VelkoTexturePollInner>(10), nullptr);
    // Load 12 has the same key but its own id, so its entry must outlive the removal of 10.
    EXPECT_NE(g.get<VelkoTexturePollInner>(12), nullptr);
}

}  // namespace
}  // namespace velko::v3d
