// A failing scene pass ends the process through the fatal hook with the
// "Velko3D draw error: " text; run in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "velko-3d/backend/mod.hpp"
#include "core/fatal.hpp"
#include "velko-3d/scene/results.hpp"
#include "device_fixture.hpp"

namespace velko::v3d {
namespace {

void print_fatal(const FatalInfo& info) {
    std::fprintf(stderr, "fatal: %s\n", info.message ? info.message : "");
    std::fflush(stderr);
}

void VELKO_CALL one_point(void* record, const void*) {
    auto& s = *static_cast<Velko3D*>(record);
    const VelkoVertex3D v{0, 0, 0.5f, 0xFFFFFFFF, 0, 0};
    for (std::size_t i = 0; i < sizeof v; ++i)
        vec_push(s.scene_list.vertices, reinterpret_cast<const std::uint8_t*>(&v)[i]);
    s.scene_list.used_vertex_bytes = sizeof v;
    VelkoDrawCommand c{};
    c.world[0] = c.world[5] = c.world[10] = c.world[15] = 1;
    c.vertex_count = 1;
    c.fill_mode = 3;
    c.primitive = VELKO_PRIMITIVE_POINTS;
    vec_push(s.scene_list.commands, c);
}

// The game is recording a state block of its own when the pass runs, so the
// pass cannot make its backup of the game's state.
void scene_pass_while_the_game_records() {
    set_fatal_hook(&print_fatal);
    test::TestDevice dev{test::kWidth, test::kHeight};
    auto s = new_velko3d(dev.device());
    if (!s) std::exit(4);
    std::vector<VelkoTextureKey> textures;
    const Plugin3dCall calls[1] = {{&one_point, &textures, 1}};
    for (int i = 0; i < kSkipFrames; ++i) run_3d_pass(**s, dev.device(), calls, nullptr);
    dev.device()->BeginStateBlock();
    run_3d_pass(**s, dev.device(), calls, nullptr);
    std::exit(0);
}

TEST(Velko3dFatal, DrawErrorEndsTheProcessWithItsText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        scene_pass_while_the_game_records(), [](int code) { return code != 0 && code != 3 && code != 4; },
        "fatal: Velko3D draw error: Failed to backup game state: Failed to create game state block: "
        "D3DERR_INVALIDCALL");
}

}  // namespace
}  // namespace velko::v3d
