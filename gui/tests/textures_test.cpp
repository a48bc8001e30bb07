/*
 * Checks that TextureManager queues whole images and patches until take_delta hands them over, and
 * that it keeps its own pixels, from which full_state and clone_for_new_context can send
 * everything again. Several tests call take_delta right after alloc to empty the queue, so the
 * next delta shows only the step under test. Each test builds its own manager, so ids start at 0
 * again. The last two tests cover ColorImage: conversion from raw bytes and cutting out a region.
 */
#include "gui/textures.hpp"

#include <gtest/gtest.h>

namespace velko::gui {
namespace {

ColorImage img(std::size_t w, std::size_t h, Color32 c) { return ColorImage::filled({w, h}, c); }

TEST(TextureManager, AllocSendsWholeImageOnce) {
    TextureManager tm;
    const TextureId a = tm.alloc("font", img(4, 4, Color32::WHITE));
    const TextureId b = tm.alloc("icon", img(2, 3, Color32::RED), TextureOptions::nearest());
    EXPECT_EQ(a, TextureId::managed(0));
    EXPECT_EQ(b, TextureId::managed(1));
    TexturesDelta d = tm.take_delta();
    ASSERT_EQ(d.set.size(), 2u);
    EXPECT_EQ(d.set[0].first, a);
    EXPECT_TRUE(d.set[0].second.is_whole());
    EXPECT_EQ(d.set[1].second.image.size, (std::array<std::size_t, 2>{2, 3}));
    EXPECT_EQ(d.set[1].second.options, TextureOptions::nearest());
    // Taking a delta empties the queue, so a second take without changes in between has nothing to
    // send.
    EXPECT_TRUE(tm.take_delta().is_empty());
}

TEST(TextureManager, PatchUpdatesKeptPixelsAndIsSentAsPatch) {
    TextureManager tm;
    const TextureId a = tm.alloc("atlas", img(4, 4, Color32::CLEAR));
    tm.take_delta();
    // The patch covers columns 2 to 3 and rows 1 to 2. It touches the right edge exactly (2 + 2 =
    // 4), which must still be accepted.
    ASSERT_TRUE(tm.set(a, ImageDelta::partial({2, 1}, img(2, 2, Color32::WHITE))));
    TexturesDelta d = tm.take_delta();
    ASSERT_EQ(d.set.size(), 1u);
    ASSERT_TRUE(d.set[0].second.pos.has_value());
    EXPECT_EQ(*d.set[0].second.pos, (std::array<std::size_t, 2>{2, 1}));
    // A resend carries the patched pixels as one whole image.
    TexturesDelta full = tm.full_state();
    ASSERT_EQ(full.set.size(), 1u);
    const ColorImage& p = full.set[0].second.image;
    EXPECT_TRUE(full.set[0].second.is_whole());
    // (1, 1) lies just left of the patch, (3, 2) is its last pixel and (3, 3) is just below it, so
    // a patch shifted by one would show.
    EXPECT_EQ(p.at(1, 1), Color32::CLEAR);
    EXPECT_EQ(p.at(2, 1), Color32::WHITE);
    EXPECT_EQ(p.at(3, 2), Color32::WHITE);
    EXPECT_EQ(p.at(3, 3), Color32::CLEAR);
}

TEST(TextureManager, RefusesWhatTheRendererCannotApply) {
    TextureManager tm;
    const TextureId a = tm.alloc("t", img(4, 4, Color32::WHITE));
    tm.take_delta();
    // Each case breaks one rule for the 4 x 4 texture: 3 + 2 = 5 columns and 4 + 1 = 5 rows reach
    // past the edge. SIZE_MAX + 1 wraps to 0, so a bounds check that simply adds offset and width
    // would accept it.
    struct Case {
        const char* what;
        TextureId id;
        ImageDelta delta;
    } cases[] = {
        {"unknown id", TextureId::managed(99), ImageDelta::full(img(1, 1, Color32::RED))},
        {"user id", TextureId::user(0), ImageDelta::full(img(1, 1, Color32::RED))},
        {"empty image", a, ImageDelta::full(ColorImage{})},
        {"pixel count mismatch", a, ImageDelta::full(ColorImage{{2, 2}, {Color32::RED}})},
        {"patch past right edge", a, ImageDelta::partial({3, 0}, img(2, 1, Color32::RED))},
        {"patch past bottom", a, ImageDelta::partial({0, 4}, img(1, 1, Color32::RED))},
        {"patch at huge offset", a, ImageDelta::partial({SIZE_MAX, 0}, img(1, 1, Color32::RED))},
    };
    for (auto& c : cases) EXPECT_FALSE(tm.set(c.id, c.delta)) << c.what;
    // A refused set must leave no trace, neither in the queue nor in the kept pixels.
    EXPECT_TRUE(tm.take_delta().is_empty());
    EXPECT_EQ(tm.full_state().set[0].second.image, img(4, 4, Color32::WHITE));
    // An image allocated empty sends nothing.
    tm.alloc("empty", ColorImage{});
    EXPECT_TRUE(tm.take_delta().is_empty());
}

TEST(TextureManager, WholeImageWithNewSizeReplaces) {
    TextureManager tm;
    const TextureId a = tm.alloc("t", img(4, 4, Color32::WHITE));
    ASSERT_TRUE(tm.set(a, ImageDelta::full(img(8, 2, Color32::RED))));
    EXPECT_EQ(tm.meta(a)->size, (std::array<std::size_t, 2>{8, 2}));
    // A patch is now checked against the new size.
    EXPECT_TRUE(tm.set(a, ImageDelta::partial({6, 0}, img(2, 2, Color32::BLUE))));
    // Rows 1 to 2 do not fit a height of 2, though they would have fitted the old height of 4.
    EXPECT_FALSE(tm.set(a, ImageDelta::partial({0, 1}, img(1, 2, Color32::BLUE))));
    // The alloc, the replacement and the accepted patch, since a whole image does not drop entries
    // queued before it.
    EXPECT_EQ(tm.take_delta().set.size(), 3u);
}

TEST(TextureManager, FreeIsRecordedAndForgotten) {
    TextureManager tm;
    const TextureId a = tm.alloc("t", img(1, 1, Color32::WHITE));
    tm.take_delta();
    EXPECT_TRUE(tm.free(a));
    EXPECT_FALSE(tm.free(a));
    EXPECT_EQ(tm.meta(a), nullptr);
    const TexturesDelta d = tm.take_delta();
    // The second, failed free queues nothing.
    ASSERT_EQ(d.free.size(), 1u);
    EXPECT_EQ(d.free[0], a);
    // Ids are never reused.
    EXPECT_EQ(tm.alloc("u", img(1, 1, Color32::WHITE)), TextureId::managed(1));
}

TEST(TextureManager, NewContextKeepsIdsAndResendsEverything) {
    TextureManager old;
    const TextureId a = old.alloc("a", img(2, 2, Color32::WHITE));
    const TextureId b = old.alloc("b", img(1, 1, Color32::RED));
    // With the old queue empty, what the new manager sends can only come from the kept textures.
    old.take_delta();
    TextureManager fresh = old.clone_for_new_context();
    const TexturesDelta d = fresh.take_delta();
    ASSERT_EQ(d.set.size(), 2u);
    EXPECT_EQ(d.set[0].first, a);
    EXPECT_EQ(d.set[1].first, b);
    EXPECT_TRUE(d.set[0].second.is_whole());
    // New ids continue after the old ones, so no stale id can name a new texture.
    EXPECT_EQ(fresh.alloc("c", img(1, 1, Color32::BLUE)), TextureId::managed(2));
}

TEST(ColorImage, FromRgbaChecksLengthAndPremultiplies) {
    const std::uint8_t px[] = {255, 255, 255, 128, 10, 20, 30, 255};
    const ColorImage ok = ColorImage::from_rgba_unmultiplied({2, 1}, px, sizeof px);
    ASSERT_TRUE(ok.is_valid());
    // Premultiplying happens in linear light: white at alpha 128 gives 188 in gamma space, where
    // scaling the bytes directly would give 128.
    EXPECT_EQ(ok.at(0, 0), Color32(188, 188, 188, 128));
    EXPECT_EQ(ok.at(1, 0), Color32(10, 20, 30, 255));
    // Four pixels need 16 bytes and px holds 8.
    EXPECT_FALSE(ColorImage::from_rgba_unmultiplied({2, 2}, px, sizeof px).is_valid());
    EXPECT_FALSE(ColorImage::from_rgba_unmultiplied({0, 1}, px, sizeof px).is_valid());
    // The pixel count, SIZE_MAX - 1, still fits in size_t, but four bytes for each pixel do not.
    EXPECT_FALSE(ColorImage::from_rgba_premultiplied({SIZE_MAX / 2, 2}, px, sizeof px).is_valid());
}

TEST(ColorImage, RegionClampsToImage) {
    ColorImage im = img(3, 3, Color32::BLACK);
    im.at(2, 2) = Color32::WHITE;
    const ColorImage r = im.region(1, 1, 5, 5);
    // From (1, 1) only 3 - 1 = 2 columns and rows remain of the 5 asked for.
    EXPECT_EQ(r.size, (std::array<std::size_t, 2>{2, 2}));
    EXPECT_EQ(r.at(1, 1), Color32::WHITE);
    // Column 3 is one past the last, so no pixels remain and the result is not valid.
    EXPECT_FALSE(im.region(3, 0, 1, 1).is_valid());
}

}  // namespace
}  // namespace velko::gui
