#include <gtest/gtest.h>

#include <cstring>

#include "game_states.hpp"
#include "overlay_d3d9/render_state.hpp"
#include "test_device.hpp"

namespace velko::overlay {
namespace {

TEST(OverlayProjection, FullHdRows) {
  const auto m = overlay_projection(1920.0f, 1080.0f);
  const float expected[16] = {2.0f / 1920.0f, 0, 0, 0, 0, -2.0f / 1080.0f, 0, 0, 0, 0, 0.5f, 0,
                              -1921.0f / 1920.0f, 1081.0f / 1080.0f, 0.5f, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST(OverlayProjection, PixelCornersMapToClipCorners) {
  // The top-left pixel's centre (with the half-pixel offset) lands on clip (-1, 1).
  struct Case {
    float w, h, x, y, cx, cy;
  } cases[] = {{1920, 1080, 0.5f, 0.5f, -1, 1}, {1920, 1080, 1920.5f, 1080.5f, 1, -1}, {256, 192, 128.5f, 96.5f, 0, 0}};
  for (const auto& c : cases) {
    const auto m = overlay_projection(c.w, c.h);
    const float cx = c.x * m[0] + c.y * m[4] + m[12];
    const float cy = c.x * m[1] + c.y * m[5] + m[13];
    EXPECT_NEAR(cx, c.cx, 1e-5f) << c.w << " " << c.x;
    EXPECT_NEAR(cy, c.cy, 1e-5f) << c.h << " " << c.y;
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

TEST_F(StateBlocksOnDevice, TableIsLargeEnough) { EXPECT_GE(table.size(), 40u); }

TEST_F(StateBlocksOnDevice, OverlayStateIsInEffectFromTheRecordingFrameAndGameStateComesBack) {
  auto baseline = test::apply_game_states(d, table);
  overlay_frame();  // records the overlay block
  EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{});
  overlay_frame();  // applies it
  EXPECT_EQ(test::changed_game_states(d, table, baseline), std::vector<std::string>{});
}

TEST_F(StateBlocksOnDevice, LaterCaptureTakesTheGamesNewState) {
  test::apply_game_states(d, table);
  overlay_frame();
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x01020304);
  auto baseline = test::apply_game_states(d, {});
  overlay_frame();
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
