/*
 * Checks the conversions between gamma bytes, linear floats, premultiplied Color32 and Hsva
 * against values worked out beforehand. The gamma curve is tested first, because premultiplying
 * and linear multiplying rest on it. Comparisons are exact where a byte must survive unchanged,
 * and allow one step where rounding of a premultiplied or Hsva value can shift it.
 */
#include "gui/color.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velko::gui {
namespace {

TEST(Gamma, TablePoints) {
    // Bytes 10 and 11 lie on either side of the sRGB curve's join: 10/255 is about 0.0392, still
    // on the straight part (divided by 12.92), while 11/255 is about 0.0431, already on the power
    // part.
    struct Case {
        std::uint8_t s;
        float linear;
    } cases[] = {
        {0, 0.0f},          {10, 0.0030352698f}, {11, 0.0033465358f}, {64, 0.05126946f},
        {128, 0.21586050f}, {188, 0.50288646f},  {255, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(linear_f32_from_gamma_u8(c.s), c.linear, 2e-6f) << int(c.s);
}

TEST(Gamma, EveryByteRoundTrips) {
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(gamma_u8_from_linear_f32(linear_f32_from_gamma_u8(std::uint8_t(i))), i);
        EXPECT_EQ(linear_u8_from_linear_f32(linear_f32_from_linear_u8(std::uint8_t(i))), i);
    }
}

TEST(Gamma, OutOfRangeClamps) {
    EXPECT_EQ(gamma_u8_from_linear_f32(-1.0f), 0);
    EXPECT_EQ(gamma_u8_from_linear_f32(2.0f), 255);
    // NaN fails every ordered comparison, so it needs an answer of its own: 0.
    EXPECT_EQ(gamma_u8_from_linear_f32(NAN), 0);
}

TEST(Color32, UnmultipliedRoundTrip) {
    // Within one byte for the alphas where premultiplied bytes keep enough precision.
    for (int a : {255, 200, 128, 64}) {
        for (int v : {0, 17, 100, 128, 200, 255}) {
            const auto c =
                Color32::from_rgba_unmultiplied(std::uint8_t(v), 255, std::uint8_t(255 - v), std::uint8_t(a));
            EXPECT_EQ(c.a, a);
            const auto u = c.to_srgba_unmultiplied();
            EXPECT_NEAR(u[0], v, 1) << a;
            EXPECT_NEAR(u[1], 255, 1) << a;
            EXPECT_NEAR(u[2], 255 - v, 1) << a;
            EXPECT_EQ(u[3], a);
        }
    }
}

TEST(Color32, UnmultiplyIsGammaCorrect) {
    // White at half opacity premultiplies in linear space: linear 0.5 -> sRGB 188.
    EXPECT_EQ(Color32::from_rgba_unmultiplied(255, 255, 255, 128), Color32(188, 188, 188, 128));
    EXPECT_EQ(Color32::from_rgba_unmultiplied(10, 20, 30, 0), Color32::CLEAR);
    EXPECT_EQ(Color32::from_rgba_unmultiplied(10, 20, 30, 255), Color32(10, 20, 30, 255));
}

TEST(Color32, AdditiveColours) {
    const Color32 faint = Color32::from_additive_luminance(5);
    EXPECT_TRUE(faint.is_additive());
    EXPECT_EQ(faint, Color32(5, 5, 5, 0));
    EXPECT_EQ(Color32::RED.additive(), Color32(255, 0, 0, 0));
    // An additive colour survives the linear form with its light intact.
    EXPECT_EQ(to_color32(to_rgba(faint)), faint);
    // Drawn over black it adds its light and keeps the alpha below.
    EXPECT_EQ(faint.blend(Color32::BLACK), Color32(5, 5, 5, 255));
}

TEST(Color32, GammaMultiply) {
    // Here the bytes are scaled directly, alpha included: 255 * 0.5 is 127.5 and rounds up to 128.
    EXPECT_EQ(Color32(200, 100, 50, 255).gamma_multiply(0.5f), Color32(100, 50, 25, 128));
    EXPECT_EQ(Color32::WHITE.gamma_multiply(0.0f), Color32::CLEAR);
    EXPECT_EQ(Color32::WHITE.gamma_multiply(1.5f), Color32::WHITE);
    EXPECT_EQ(Color32::WHITE.gamma_multiply(NAN), Color32::CLEAR);
}

TEST(Color32, LinearMultiplyHalvesLight) {
    // The light is halved in linear space, so white goes to 188 rather than 128, while alpha,
    // which has no gamma, is halved as it stands.
    const Color32 c = Color32::WHITE.linear_multiply(0.5f);
    EXPECT_EQ(c, Color32(188, 188, 188, 128));
}

TEST(Color32, WordIsMemoryOrderRGBA) {
    const Color32 c(1, 2, 3, 4);
    // Red takes the lowest byte and alpha the highest, which is r, g, b, a in memory on a
    // little-endian machine.
    EXPECT_EQ(c.to_word(), 0x04030201u);
    EXPECT_EQ(Color32::from_word(0x04030201u), c);
}

TEST(Color32, Intensity) {
    EXPECT_FLOAT_EQ(Color32::WHITE.intensity(), 1.0f);
    EXPECT_FLOAT_EQ(Color32::RED.intensity(), 0.3f);
    EXPECT_FLOAT_EQ(Color32::GREEN.intensity(), 0.59f);
}

TEST(Color32, ToOpaqueUnmultiplies) {
    const Color32 half = Color32::from_rgba_unmultiplied(255, 0, 0, 128);
    // Premultiplied, this is (188, 0, 0, 128); just setting alpha to 255 would leave a darker red,
    // so the alpha must be divided out first.
    EXPECT_EQ(half.to_opaque(), Color32::RED);
}

TEST(Hsva, RoundTripsThroughColour) {
    // The list holds light with zero alpha, (7, 3, 9, 0), as well as CLEAR, so Hsva has to keep an
    // additive colour apart from an empty one.
    const Color32 cases[] = {Color32::RED,
                             Color32::GREEN,
                             Color32::BLUE,
                             Color32(12, 200, 99, 255),
                             Color32::from_rgba_unmultiplied(50, 60, 200, 100),
                             Color32(7, 3, 9, 0),
                             Color32::BLACK,
                             Color32::CLEAR};
    for (const auto& c : cases) {
        const Color32 back = Hsva::from_color32(c).to_color32();
        EXPECT_NEAR(back.r, c.r, 1);
        EXPECT_NEAR(back.g, c.g, 1);
        EXPECT_NEAR(back.b, c.b, 1);
        EXPECT_EQ(back.a, c.a);
    }
    const Hsva red = Hsva::from_color32(Color32::RED);
    EXPECT_FLOAT_EQ(red.h, 0.0f);
    EXPECT_FLOAT_EQ(red.s, 1.0f);
    EXPECT_FLOAT_EQ(red.v, 1.0f);
    EXPECT_NEAR(Hsva::from_color32(Color32::BLUE).h, 2.0f / 3.0f, 1e-6f);
}

}  // namespace
}  // namespace velko::gui
