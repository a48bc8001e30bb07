/*
 * Tests decode_image on image bytes built in memory, so no image files are needed. PNG input comes
 * from png_of, which the tests pass on whole, cut short or with a patched header; PNM and SVG
 * input is written out as strings. A good decode is checked pixel by pixel as premultiplied
 * colour, and a bad one by its error.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "gui/image.hpp"

namespace velko::gui {
namespace {

// rgba must hold w * h * 4 bytes, row by row without padding, because the stride passed below is w
// * 4.
std::vector<std::uint8_t> png_of(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // The writer hands back &out as ctx. Appending keeps the result right however many
            // pieces the data arrives in.
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// 3x2: red, green, blue / white, transparent, half-transparent white.
std::vector<std::uint8_t> sample_pixels() {
    // The fifth pixel has colour 9, 9, 9 under zero alpha, so a decoder that kept hidden colour
    // would be noticed.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 9, 9, 9, 0, 255, 255, 255, 128};
}

TEST(ImageDecode, PngRoundTripsPremultiplied) {
    auto r = decode_image(png_of(3, 2, sample_pixels()));
    ASSERT_TRUE(r.ok()) << r.error();
    const ColorImage& img = r.value();
    ASSERT_EQ(img.width(), 3u);
    ASSERT_EQ(img.height(), 2u);
    EXPECT_EQ(img.at(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(img.at(1, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(img.at(2, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(img.at(0, 1), Color32(255, 255, 255, 255));
    EXPECT_EQ(img.at(1, 1).a, 0);
    EXPECT_EQ(img.at(1, 1), Color32::CLEAR);  // colour under zero alpha is dropped
    EXPECT_EQ(img.at(2, 1).a, 128);
    // The expected value goes through the same premultiplying conversion, so the test does not fix
    // how half-transparent white is rounded.
    EXPECT_EQ(img.at(2, 1), Color32::from_rgba_unmultiplied(255, 255, 255, 128));
}

TEST(ImageDecode, BadDataFailsWithAReason) {
    const auto png = png_of(3, 2, sample_pixels());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"webp-like", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}},
    };
    for (const auto& c : cases) {
        auto r = decode_image(c.bytes);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error().empty()) << c.what;
    }
}

TEST(ImageDecode, HugeDimensionsAreRefusedBeforeDecoding) {
    // A valid 1x1 PNG whose header is patched to claim 20000 x 1 pixels, or
    // 60000 x 60000 (which the decoder's own check refuses as well).
    auto patched = [](std::uint32_t w, std::uint32_t h) {
        auto png = png_of(1, 1, {1, 2, 3, 255});
        for (auto [off, v] : {std::pair{16, w}, {20, h}}) {  // IHDR width, height (big-endian)
            // Writes the high byte first: 20000 is 0x4E20, so the four bytes become 0, 0, 0x4E,
            // 0x20.
            for (int k = 0; k < 4; ++k) png[std::size_t(off + k)] = std::uint8_t(v >> (24 - 8 * k));
        }
        return png;
    };
    EXPECT_FALSE(decode_image(patched(60000, 60000)).ok());
    auto r = decode_image(patched(20000, 1));
    ASSERT_FALSE(r.ok());
    // Patching leaves the chunk's checksum as it was, so failure alone would not prove much. The
    // word in the message ties the refusal to the size limit.
    EXPECT_NE(r.error().find("exceeds"), std::string::npos) << r.error();

    ImageLimits small;
    // Width 3 is over this limit and height 2 is not, so one side too long must be enough.
    small.max_side = 2;
    auto r2 = decode_image(png_of(3, 2, sample_pixels()), std::nullopt, small);
    EXPECT_FALSE(r2.ok());
}

// Three and one 16-bit channels widen to RGBA (samples of all or no bits,
// whatever byte order the decoder reads them in).
TEST(ImageDecode, SixteenBitPnmDecodes) {
    // The length 12 is needed because the samples contain zero bytes, at which a plain C string
    // would end. It is 2 pixels of 3 channels of 2 bytes: full, none, full, then none, full, none.
    const std::string rgb =
        std::string("P6\n2 1\n65535\n") + std::string("\xff\xff\x00\x00\xff\xff\x00\x00\xff\xff\x00\x00", 12);
    auto r = decode_image(std::span(reinterpret_cast<const std::uint8_t*>(rgb.data()), rgb.size()));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->at(0, 0), Color32(255, 0, 255, 255));
    EXPECT_EQ(r->at(1, 0), Color32(0, 255, 0, 255));
    // 0x03e8 is 1000, the stated maximum. The checks ask for opaque alpha and equal red and blue,
    // not for an exact grey.
    const std::string grey = std::string("P5\n1 1\n1000\n") + std::string("\x03\xe8", 2);
    auto g = decode_image(std::span(reinterpret_cast<const std::uint8_t*>(grey.data()), grey.size()));
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_EQ(g->at(0, 0).a, 255);
    EXPECT_EQ(g->at(0, 0).r, g->at(0, 0).b);
}

TEST(ImageDecode, SvgBytesGoToTheSvgRasteriser) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4' fill='#00f'/></svg>";
    // No format is named in the call, so the bytes themselves must lead to the SVG path.
    auto r = decode_image(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().width(), 4u);
    EXPECT_EQ(r.value().at(2, 2), Color32(0, 0, 255, 255));
}

}  // namespace
}  // namespace velko::gui
