/*
 * Runs the texture manager against a real Direct3D 9 device and checks both its own records and
 * the textures the device reports. Small helpers build images and wrap them as whole or patch
 * changes; the tests feed these to the manager and read back entries, reference counts and
 * captured warnings. The last test follows the reset cycle, in which references held outside the
 * manager must be gone before the device is reset and textures are made again afterwards.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/support/log_capture.hpp"
#include "overlay_d3d9/texman.hpp"
#include "tests/support/test_device.hpp"

namespace velko::overlay {
namespace {

using gui::TextureId;

// Makes a pattern that depends on seed and position, with byte values wrapping at 256. With seed
// 1, pixel 0 is (1, 3, 0) and pixel 1 is (2, 3, 7), so images of different seeds can be told
// apart.
gui::ColorImage image(std::size_t w, std::size_t h, std::uint8_t seed) {
    gui::ColorImage img;
    img.size = {w, h};
    for (std::size_t i = 0; i < w * h; ++i)
        img.pixels.push_back(gui::Color32(std::uint8_t(seed + i), std::uint8_t(seed * 3), std::uint8_t(i * 7), 255));
    return img;
}

gui::TexturesDelta set_whole(TextureId id, gui::ColorImage img) {
    gui::TexturesDelta d;
    d.set.emplace_back(id, gui::ImageDelta::full(std::move(img)));
    return d;
}

gui::TexturesDelta set_patch(TextureId id, std::size_t x, std::size_t y, gui::ColorImage img) {
    gui::TexturesDelta d;
    d.set.emplace_back(id, gui::ImageDelta::partial({x, y}, std::move(img)));
    return d;
}

// Asks Direct3D for the real size of level 0, so a test can compare it with the size the manager
// recorded.
TextureSize level_size(IDirect3DTexture9* t) {
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    return {d.Width, d.Height};
}

// Release returns the count left after it, which here equals the count before the call.
ULONG ref_count(IUnknown* p) {
    p->AddRef();
    return p->Release();
}

TEST(PixelConversion, RgbaBytesBecomeArgbWord) {
    EXPECT_EQ(to_d3dcolor(gui::Color32(0x11, 0x22, 0x33, 0x44)), 0x44112233u);
    EXPECT_EQ(to_d3dcolor(gui::Color32(255, 0, 0, 128)), 0x80FF0000u);
}

class TexturesOnDevice : public ::testing::Test {
protected:
    // The order matters: d is read from dev, and destruction runs backwards, so the textures in tm
    // go before the device.
    test::TestDevice dev;
    IDirect3DDevice9* d = dev.device();
    TextureManager tm;
};

TEST_F(TexturesOnDevice, PatchForAnAbsentIdCreatesATextureOfThePatchSize) {
    // With no entry to patch, the position 8, 8 plays no part and the 5 x 3 patch becomes the
    // whole texture.
    tm.process_texture_deltas(d, set_patch(TextureId::managed(3), 8, 8, image(5, 3, 1)));
    const ManagedTexture* e = tm.find(TextureId::managed(3));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, (TextureSize{5, 3}));
    EXPECT_EQ(level_size(e->texture.get()), (TextureSize{5, 3}));
    EXPECT_EQ(e->pixels, to_d3d_pixels(image(5, 3, 1)));
}

TEST_F(TexturesOnDevice, SameSizeUpdatesInPlaceOtherSizeReplaces) {
    const TextureId id = TextureId::managed(0);
    tm.process_texture_deltas(d, set_whole(id, image(16, 8, 1)));
    IDirect3DTexture9* first = tm.find(id)->texture.get();

    // Equal size without a position refills the existing texture, so the pointer stays while the
    // kept pixels change.
    tm.process_texture_deltas(d, set_whole(id, image(16, 8, 9)));
    EXPECT_EQ(tm.find(id)->texture.get(), first);
    EXPECT_EQ(tm.find(id)->pixels, to_d3d_pixels(image(16, 8, 9)));

    tm.process_texture_deltas(d, set_whole(id, image(32, 8, 9)));
    EXPECT_EQ(tm.find(id)->size, (TextureSize{32, 8}));
    EXPECT_EQ(level_size(tm.find(id)->texture.get()), (TextureSize{32, 8}));
    EXPECT_EQ(tm.size(), 1u);
}

TEST_F(TexturesOnDevice, PatchesInsideUpdateOutsideAreSkippedWithAWarning) {
    test::LogCapture logs;
    const TextureId id = TextureId::managed(1);
    tm.process_texture_deltas(d, set_whole(id, image(16, 16, 1)));
    IDirect3DTexture9* t = tm.find(id)->texture.get();
    // 12 + 4 and 14 + 2 both give 16, the largest patch end that still fits.
    tm.process_texture_deltas(d, set_patch(id, 12, 14, image(4, 2, 5)));  // touches the corner exactly
    EXPECT_EQ(logs.count("outside"), 0u);
    EXPECT_EQ(tm.find(id)->texture.get(), t);
    EXPECT_EQ(tm.find(id)->pixels, to_d3d_pixels(image(16, 16, 1)));  // the copy keeps the whole image
    // The first two start inside but end at 17; the last two start beyond the edge, where an
    // unsigned 16 - 17 would wrap if the start were not tested first.
    for (auto [x, y, w, h] : {std::array<std::size_t, 4>{13, 0, 4, 1}, {0, 15, 1, 2}, {17, 0, 1, 1}, {0, 40, 1, 1}})
        tm.process_texture_deltas(d, set_patch(id, x, y, image(w, h, 5)));
    EXPECT_EQ(logs.count("outside"), 4u);
    EXPECT_EQ(tm.find(id)->texture.get(), t);
}

TEST_F(TexturesOnDevice, InvalidImagesAreIgnored) {
    test::LogCapture logs;
    gui::ColorImage mismatched = image(4, 4, 1);
    // Leaves 15 pixels for a 4 x 4 image.
    mismatched.pixels.pop_back();
    gui::TexturesDelta delta = set_whole(TextureId::managed(1), image(0, 0, 1));
    delta.set.emplace_back(TextureId::managed(2), gui::ImageDelta::full(mismatched));
    // A good image after two bad ones shows that a refused change does not stop the rest of the
    // delta.
    delta.set.emplace_back(TextureId::managed(3), gui::ImageDelta::full(image(2, 2, 1)));
    tm.process_texture_deltas(d, delta);
    EXPECT_EQ(tm.find(TextureId::managed(1)), nullptr);
    EXPECT_EQ(tm.find(TextureId::managed(2)), nullptr);
    EXPECT_NE(tm.find(TextureId::managed(3)), nullptr);
    EXPECT_EQ(logs.count("invalid image"), 2u);
}

TEST_F(TexturesOnDevice, FreeRemovesAndUnknownIdsWarnOncePerId) {
    test::LogCapture logs;
    tm.process_texture_deltas(d, set_whole(TextureId::managed(4), image(2, 2, 1)));
    EXPECT_NE(tm.get_texture(TextureId::managed(4)), nullptr);
    gui::TexturesDelta f;
    // Id 99 was never set; freeing it has no effect.
    f.free = {TextureId::managed(4), TextureId::managed(99)};
    tm.free_textures(f);
    EXPECT_EQ(tm.size(), 0u);
    // Three rounds of failed lookups must still give one warning for each of the two ids.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tm.get_texture(TextureId::managed(4)), nullptr);
        EXPECT_EQ(tm.get_texture(TextureId::user(7)), nullptr);
    }
    EXPECT_EQ(logs.count("managed 4"), 1u);
    EXPECT_EQ(logs.count("user 7"), 1u);
}

struct RecordingSink : UserTextureSink {
    std::map<std::uint64_t, Com<IDirect3DTexture9>> got;
    void insert_user_texture(std::uint64_t id, Com<IDirect3DTexture9> t) override { got[id] = std::move(t); }
};

TEST_F(TexturesOnDevice, UserTexturesSurviveResetsWithTheirPixels) {
    std::vector<UserTextureAllocation> list;
    list.push_back({0, image(8, 4, 10)});
    list.push_back({1, image(3, 3, 20)});
    auto handed = tm.allocate_user_textures(d, std::move(list));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].first, TextureId::user(0));
    EXPECT_EQ(ref_count(handed[0].second.get()), 2u);  // ours and the hand-over's
    RecordingSink sink;
    tm.process_texture_deltas(d, set_whole(TextureId::managed(0), image(4, 4, 1)));
    // A managed texture is added by hand to show that the sink does not receive it.
    handed.emplace_back(TextureId::managed(0),
                        Com<IDirect3DTexture9>::share(tm.find(TextureId::managed(0))->texture.get()));
    hand_textures_to_3d(&sink, std::move(handed));
    EXPECT_EQ(sink.got.size(), 2u);  // user ids only
    EXPECT_EQ(sink.got.count(0), 1u);
    // The extra managed reference ended with the list, which leaves the entry's own.
    EXPECT_EQ(ref_count(tm.find(TextureId::managed(0))->texture.get()), 1u);
    // The sink's references must go first, because a Direct3D 9 reset fails while default-pool
    // textures are still held.
    sink.got.clear();

    // Repeating the cycle exposes a leaked reference, since the next reset would then fail.
    for (int round = 0; round < 20; ++round) {
        tm.release_textures();
        EXPECT_EQ(tm.find(TextureId::managed(0)), nullptr);
        ASSERT_NE(tm.find(TextureId::user(0)), nullptr);
        EXPECT_FALSE(tm.find(TextureId::user(0))->texture);
        ASSERT_EQ(dev.reset(), D3D_OK) << "round " << round;
        auto again = tm.recreate_textures(d);
        EXPECT_EQ(again.size(), 2u);
        // Without a sink the new extra references are dropped at once, ready for the next round.
        hand_textures_to_3d(nullptr, std::move(again));
    }
    EXPECT_EQ(tm.size(), 2u);
    EXPECT_EQ(tm.find(TextureId::user(0))->pixels, to_d3d_pixels(image(8, 4, 10)));
    EXPECT_EQ(tm.find(TextureId::user(1))->pixels, to_d3d_pixels(image(3, 3, 20)));
    EXPECT_EQ(level_size(tm.find(TextureId::user(0))->texture.get()), (TextureSize{8, 4}));
    EXPECT_EQ(ref_count(tm.find(TextureId::user(0))->texture.get()), 1u);
}

}  // namespace
}  // namespace velko::overlay
