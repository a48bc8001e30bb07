/*
 * Takes a plug-in's 3D callback through the manager on a test device, with local variables in
 * place of the game's memory. The camera is refreshed from those variables into the shared
 * context, the pass hands the callback its record and that context, and the texture it requests is
 * created and charged to its entry. The test then adds a user texture through the sink, removes
 * the managed one and goes through a device reset.
 */
#include "plugin_host.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "velko-3d/scene/results.hpp"
#include "device_fixture.hpp"

namespace velko::v3d {
namespace {

int g_calls = 0;
float g_client_width = 0;
// Asks for the same one-pixel texture, key 40, each time it runs, so every pass that calls it
// leaves a new request in the record.
void VELKO_CALL requesting_render_3d(void* record, const void* host_context) {
    ++g_calls;
    auto& s = *static_cast<Velko3D*>(record);
    VelkoTextureCreateRequest r{};
    r.pixels = host_vec<std::uint32_t>();
    vec_push(r.pixels, std::uint32_t(0xFF112233));
    r.width = r.height = 1;
    r.key = VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, 40};
    vec_push(s.texture_requests, r);
    // The host context starts with the refreshed camera.
    EXPECT_EQ(static_cast<const VelkoHostContext*>(host_context)->camera.viewport[0], g_client_width);
}

// Each optional callback is marked by its tag. All but render_3d are absent, and their function
// fields hold nothing that may be called.
VelkoPluginObject object_with_render_3d() {
    VelkoPluginObject o{};
    o.name = stable::make_string("a");
    o.subtitle = stable::make_string("");
    o.on_lobby_update.tag = o.on_quest_update.tag = o.on_quest_ending_update.tag = o.on_quest_complete_update.tag =
        VELKO_ABSENT;
    o.on_save.tag = o.manager_ui.tag = o.overlay_ui.tag = VELKO_ABSENT;
    o.render_3d.tag = VELKO_PRESENT;
    o.render_3d.fn = &requesting_render_3d;
    o.init_error.tag = VELKO_ABSENT;
    return o;
}

// The addresses point into this object, so it must stay in place and outlive their use. Values
// written to it later are seen through them.
struct FakeGame {
    std::uint32_t hwnd = 0;
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float position[3] = {1, 2, 3};
    std::uint32_t device = 0;
    Addresses addresses() {
        Addresses a{};
        a.mhfo_info.game_mode = GameMode::HighGrade;
        a.hwnd = std::uint32_t(std::uintptr_t(&hwnd));
        a.view_matrix = std::uint32_t(std::uintptr_t(view));
        a.projection_matrix = std::uint32_t(std::uintptr_t(projection));
        a.camera_position = std::uint32_t(std::uintptr_t(position));
        a.d3d_device = std::uint32_t(std::uintptr_t(&device));
        return a;
    }
};

TEST(PluginHost3d, PassThroughTheManagerChargesTexturesAndHandsOverUserTextures) {
    test::TestDevice dev{test::kWidth, test::kHeight};
    FakeGame game;
    game.hwnd = std::uint32_t(std::uintptr_t(dev.hwnd()));
    game.device = std::uint32_t(std::uintptr_t(dev.device()));
    {
        RECT client{};
        GetClientRect(dev.hwnd(), &client);
        g_client_width = float(client.right - client.left);
        // Built field by field, without what plugin_manager_new sets up, so it is
        // emptied here by hand and never destroyed as a whole.
        PluginManager& m = *new PluginManager;
        m.addresses = game.addresses();
        auto host = make_plugin_host_3d(dev.device());
        ASSERT_TRUE(host.ok()) << host.error().full_text();
        m.velko3d = std::move(*host);
        // The plug-in sits at index 1, so a texture charged to the wrong entry would show up in
        // entry 0.
        m.entries.resize(2);
        m.entries[1].object = object_with_render_3d();

        refresh_plugin_camera(m);
        run_plugin_3d_pass(m, dev.device());
        EXPECT_EQ(g_calls, 1);
        EXPECT_TRUE(m.entries[0].textures.empty());
        ASSERT_EQ(m.entries[1].textures.size(), 1u);
        EXPECT_EQ(m.entries[1].textures[0].id, 40u);
        EXPECT_EQ(m.context.camera.position[2], 3.0f);
        Velko3D& s = host_3d(m)->state();
        EXPECT_EQ(s.skip_frames, 4);

        overlay::UserTextureSink* sink = host_3d(m);
        IDirect3DTexture9* t = *create_asset_texture(dev.device(), nullptr, 0, 1, 1);
        sink->insert_user_texture(9, overlay::Com<IDirect3DTexture9>(t));
        EXPECT_TRUE(find_texture(s, VelkoTextureKey{VELKO_TEXTURE_KIND_USER, 0, 9}).ok());

        EXPECT_TRUE(m.velko3d->remove_texture(VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, 40}));
        run_plugin_3d_pass(m, dev.device());  // the removal lands here, then the plug-in asks again
        // Removing the texture through the host left the entry's own list alone, so the repeated
        // request brings it to two.
        EXPECT_EQ(m.entries[1].textures.size(), 2u);

        // Must come before the device reset: Direct3D 9 refuses a reset while resources in the
        // default pool are still alive.
        reset_plugin_3d(m);
        EXPECT_EQ(s.recreate_pending, 1);
        EXPECT_EQ(dev.reset(), D3D_OK);
        run_plugin_overlay_3d(m, dev.device(), true);  // skipping: draws nothing, no error
        // The manager is never destroyed, so its entries and then the 3D host are let go by hand
        // while the device still exists.
        m.entries.clear();
        m.velko3d.reset();
    }
}

}  // namespace
}  // namespace velko::v3d
