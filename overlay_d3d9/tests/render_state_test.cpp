#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "game_states.hpp"
#include "overlay_d3d9/render_state.hpp"
#include "tests/support/test_device.hpp"

namespace velko::overlay {
namespace {

TEST(OverlayProjection, FullHdRows) {
    const auto m = overlay_projection(1920.0f, 1080.0f);
    const float expected[16] = {
        2.0f / 1920.0f,    0,    0, 0, 0, -2.0f / 1080.0f, 0, 0, 0, 0, 0.5f, 0, -1921.0f / 1920.0f,
        1081.0f / 1080.0f, 0.5f, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST(OverlayProjection, PixelCornersMapToClipCorners) {
    // The top-left pixel's centre (with the half-pixel offset) lands on clip (-1, 1).
    struct Case {
        float w, h, x, y, cx, cy;
    } cases[] = {
        {1920, 1080, 0.5f, 0.5f, -1, 1}, {1920, 1080, 1920.5f, 1080.5f, 1, -1}, {256, 192, 128.5f, 96.5f, 0, 0}};
    for (const auto& c : cases) {
        const auto m = overlay_projection(c.w, c.h);
        const float cx = c.x * m[0] + c.y * m[4] + m[12];
        const float cy = c.x * m[1] + c.y * m[5] + m[13];
        EXPECT_NEAR(cx, c.cx, 1e-5f) << c.w << " " << c.x;
        EXPECT_NEAR(cy, c.cy, 1e-5f) << c.h << " " << c.y;
    }
}

// The recorded overlay state begins with exactly these, in this order (the
// states after them only guard against leftovers of the game).
TEST(OverlayStateTables, BeginWithTheOverlaysFixedState) {
    const std::pair<DWORD, DWORD> render[] = {
        {D3DRS_FILLMODE, 3},
        {D3DRS_SHADEMODE, 2},
        {D3DRS_ZENABLE, 0},
        {D3DRS_ZWRITEENABLE, 0},
        {D3DRS_ALPHATESTENABLE, 0},
        {D3DRS_CULLMODE, 1},
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_BLENDOP, 1},
        {D3DRS_SRCBLEND, 2},
        {D3DRS_DESTBLEND, 6},
        {D3DRS_SEPARATEALPHABLENDENABLE, 1},
        {D3DRS_BLENDOPALPHA, 1},
        {D3DRS_SRCBLENDALPHA, 2},
        {D3DRS_DESTBLENDALPHA, 6},
        {D3DRS_SCISSORTESTENABLE, 1},
        {D3DRS_FOGENABLE, 0},
        {D3DRS_RANGEFOGENABLE, 0},
        {D3DRS_SPECULARENABLE, 0},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_CLIPPING, 1},
        {D3DRS_LIGHTING, 0},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_COLORWRITEENABLE, 0xFFFFFFFF},
        {D3DRS_SRGBWRITEENABLE, 0},
        {D3DRS_LASTPIXEL, 1},
    };
    const std::tuple<DWORD, DWORD, DWORD> stage[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG0, D3DTA_CURRENT},
        {0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {0, D3DTSS_ALPHAARG0, D3DTA_CURRENT},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    const std::pair<DWORD, DWORD> sampler[] = {
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_BORDERCOLOR, 0xFFFFFFFF},
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
        {D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP},
    };
    const auto rs = overlay_render_states();
    ASSERT_GE(rs.size(), std::size(render));
    for (std::size_t i = 0; i < std::size(render); ++i) {
        EXPECT_EQ(DWORD(rs[i].state), render[i].first) << "render state #" << i + 1;
        EXPECT_EQ(rs[i].value, render[i].second) << "render state #" << i + 1;
    }
    const auto ts = overlay_stage_states();
    ASSERT_GE(ts.size(), std::size(stage));
    for (std::size_t i = 0; i < std::size(stage); ++i) {
        EXPECT_EQ((std::tuple<DWORD, DWORD, DWORD>{ts[i].stage, DWORD(ts[i].state), ts[i].value}), stage[i])
            << "stage state #" << i + 1;
    }
    const auto ss = overlay_sampler_states();
    ASSERT_GE(ss.size(), std::size(sampler));
    for (std::size_t i = 0; i < std::size(sampler); ++i) {
        EXPECT_EQ(DWORD(ss[i].state), sampler[i].first) << "sampler state #" << i + 1;
        EXPECT_EQ(ss[i].value, sampler[i].second) << "sampler state #" << i + 1;
    }
}

TEST(StateBlocks, RestoreBeforeCaptureFails) {
    StateBlocks blocks;
    auto r = restore_game_state(blocks);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().full_text(), "No game state block saved");
}

class StateBlocksOnDevice : public ::testing::Test {
protected:
    test::TestDevice dev;
    IDirect3DDevice9* d = dev.device();
    test::GameResources res{d};
    std::vector<test::GameStateEntry> table = test::distinctive_game_states(res);
    StateBlocks blocks;
    D3DVIEWPORT9 vp{0, 0, 256, 192, 0.0f, 1.0f};

    void expect_overlay_state() {
        for (const auto& s : overlay_render_states()) {
            DWORD v = 0;
            d->GetRenderState(s.state, &v);
            EXPECT_EQ(v, s.value) << "render state " << s.state;
        }
        for (const auto& s : overlay_stage_states()) {
            DWORD v = 0;
            d->GetTextureStageState(s.stage, s.state, &v);
            EXPECT_EQ(v, s.value) << "stage " << s.stage << " state " << s.state;
        }
        for (const auto& s : overlay_sampler_states()) {
            DWORD v = 0;
            d->GetSamplerState(0, s.state, &v);
            EXPECT_EQ(v, s.value) << "sampler state " << s.state;
        }
        DWORD fvf = 0;
        d->GetFVF(&fvf);
        EXPECT_EQ(fvf, 0x142u);
        D3DVIEWPORT9 got{};
        d->GetViewport(&got);
        EXPECT_EQ(got.Width, 256u);
        EXPECT_EQ(got.Height, 192u);
        D3DMATRIX proj{}, view{};
        d->GetTransform(D3DTS_PROJECTION, &proj);
        d->GetTransform(D3DTS_VIEW, &view);
        EXPECT_FLOAT_EQ(proj._11, 2.0f / 256.0f);
        EXPECT_FLOAT_EQ(proj._42, 193.0f / 192.0f);
        EXPECT_FLOAT_EQ(view._41, 0.0f);
        EXPECT_FLOAT_EQ(view._11, 1.0f);
    }

    void overlay_frame() {
        ASSERT_TRUE(capture_game_state(blocks, d).ok());
        ASSERT_TRUE(setup_render_state(blocks, d, vp).ok());
        expect_overlay_state();
        ASSERT_TRUE(restore_game_state(blocks).ok());
    }
};

// While the overlay draws, the game's values are replaced (so a restore that
// missed one would show); after it, every one is back.
TEST_F(StateBlocksOnDevice, OverlayStateIsInEffectFromTheRecordingFrameAndGameStateComesBack) {
    const auto baseline = test::apply_game_states(d, table);
    for (const char* frame : {"recording frame", "applying frame"}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(capture_game_state(blocks, d).ok());
        ASSERT_TRUE(setup_render_state(blocks, d, vp).ok());
        expect_overlay_state();
        const auto during = test::changed_game_states(d, table, baseline);
        for (const std::string name :
             {"FILLMODE", "ZENABLE", "CULLMODE", "ALPHABLENDENABLE", "SCISSORTESTENABLE", "stage0 COLOROP",
              "sampler0 MINFILTER", "VIEW", "PROJECTION", "viewport", "FVF"}) {
            const bool changed = std::any_of(during.begin(), during.end(),
                                             [&](const std::string& c) { return c.rfind(name + ": ", 0) == 0; });
            EXPECT_TRUE(changed) << name << " still has the game's value under the overlay";
        }
        ASSERT_TRUE(restore_game_state(blocks).ok());
        EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{});
    }
}

TEST_F(StateBlocksOnDevice, LaterCaptureTakesTheGamesNewState) {
    test::apply_game_states(d, table);
    overlay_frame();
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x01020304);
    const auto baseline = test::read_game_states(d, table);
    overlay_frame();
    EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{});
    DWORD cull = 0, factor = 0;
    d->GetRenderState(D3DRS_CULLMODE, &cull);
    d->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    EXPECT_EQ(factor, 0x01020304u);
}

TEST_F(StateBlocksOnDevice, ReleasedBlocksAreMadeAgain) {
    auto baseline = test::apply_game_states(d, table);
    overlay_frame();
    blocks.release();
    EXPECT_FALSE(blocks.overlay_block);
    EXPECT_FALSE(blocks.game_block);
    overlay_frame();
    EXPECT_TRUE(blocks.overlay_block);
    EXPECT_TRUE(blocks.game_block);
    EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{});
}

}  // namespace
}  // namespace velko::overlay
