// The C test plug-in drives the record through its own code, as a plug-in
// author's DLL would: drawing, texture requests, loads and polling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "velko-3d/backend/mod.hpp"
#include "device_fixture.hpp"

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

struct CubePluginStatus {
    std::uint64_t texture_key_id;
    int texture_outcome, mesh_outcome, bad_mesh_outcome;
    std::uint32_t texture_width, mesh_indices, mesh_texcoords;
    int released_own;
};
using SetPathsFn = void(VELKO_CALL*)(const char*, const char*);
using StatusFn = void(VELKO_CALL*)(CubePluginStatus*);

void* proc(HMODULE dll, const char* name) { return reinterpret_cast<void*>(GetProcAddress(dll, name)); }

std::string write_fixture(const char* name, const std::string& content) {
    fs::path p = fs::temp_directory_path() / "velko_3d_e2e" / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    return p.string();
}

TEST(CubePlugin, DrawsLoadsAndPollsThroughTheRecord) {
    std::string png;
    const std::vector<unsigned char> rgba(3 * 2 * 4, 0x80);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), std::size_t(size));
        },
        &png, 3, 2, 4, rgba.data(), 12);
    const std::string png_path = write_fixture("three_by_two.png", png);
    const std::string obj_path = write_fixture(
        "quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");

    HMODULE dll = LoadLibraryW(L"velko_3d_cube_plugin.dll");
    ASSERT_NE(dll, nullptr);
    auto init = reinterpret_cast<VelkoInitFn>(proc(dll, "init"));
    auto set_paths = reinterpret_cast<SetPathsFn>(proc(dll, "cube_plugin_set_paths"));
    auto status = reinterpret_cast<StatusFn>(proc(dll, "cube_plugin_status"));
    ASSERT_TRUE(init && set_paths && status);
    set_paths(png_path.c_str(), obj_path.c_str());
    VelkoPluginObject object{};
    VelkoApiBundle bundle{};
    init(&object, &bundle);
    ASSERT_EQ(object.render_3d.tag, VELKO_PRESENT);

    test::TestDevice dev{test::kWidth, test::kHeight};
    auto made = new_velko3d(dev.device());
    ASSERT_TRUE(made.ok());
    Velko3D& state = **made;
    std::vector<VelkoTextureKey> textures;
    const Plugin3dCall calls[1] = {{object.render_3d.fn, &textures, 1}};
    const float camera[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CubePluginStatus st{};
    for (int frame = 0; frame < 1000; ++frame) {
        dev.device()->BeginScene();
        test::draw_game_wall(dev.device());
        run_3d_pass(state, dev.device(), calls, nullptr);
        ASSERT_TRUE(render_overlay_3d(state, dev.device(), true, camera).ok());
        dev.device()->EndScene();
        status(&st);
        if (frame > kSkipFrames && st.texture_outcome >= 0 && st.mesh_outcome >= 0 && st.bad_mesh_outcome >= 0) break;
        Sleep(1);
    }
    EXPECT_EQ(dev.pixel(20, 20), test::kWallColor) << "the wall hides the cube's left part";
    EXPECT_TRUE(test::rgb_near(dev.pixel(44, 32), 0x0000FF00)) << std::hex << dev.pixel(44, 32);
    EXPECT_TRUE(test::rgb_near(dev.pixel(16, 32), 0x000000FF)) << "overlay list on top";
    EXPECT_EQ(dev.pixel(60, 4), test::kClearColor);

    EXPECT_EQ(st.texture_outcome, 0);
    EXPECT_EQ(st.texture_width, 3u);
    EXPECT_EQ(st.mesh_outcome, 0);
    EXPECT_EQ(st.mesh_indices, 6u);
    EXPECT_EQ(st.mesh_texcoords, 4u);
    EXPECT_EQ(st.bad_mesh_outcome, 1);
    // The pixel vector and the three paths went back through the plug-in's table.
    EXPECT_EQ(st.released_own, 4);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].id, st.texture_key_id);

    remove_textures_of(state, textures);
    begin_3d_frame(state);
    EXPECT_FALSE(find_texture(state, VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, st.texture_key_id}).ok());
    destroy_velko3d(&state);
    object.name.vtable->destroy(&object.name);
    FreeLibrary(dll);
}

}  // namespace
}  // namespace velko::v3d
