// Crafted fonts, images and SVG documents that once crashed the game, froze
// it or took its memory, each with the outcome it must have now: refused
// with a readable reason, or drawn right. Under Wine this runs on the main
// thread, with the target's 2 MB stack.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gui/font_face.hpp"
#include "gui/image.hpp"

namespace velko::gui {
namespace {

std::vector<std::uint8_t> hostile(const std::string& name) {
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/hostile/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct FontCase {
    const char* file;
    const char* refusal;  // part of the error; nullptr: the font loads
};

TEST(HostileFiles, FontsAreRefusedOrDrawnWithinTheirBitmaps) {
    const FontCase cases[] = {
        {"font_cff_initfont_oob.otf", "could not be read"},
        {"font_cmap_initfont_overread.ttf", "no Unicode character map"},
        {"font_dup_head.ttf", nullptr},
        {"font_dup_loca.ttf", nullptr},
        {"font_glyf_shape_vertex_overread.ttf", nullptr},
        {"font_cff_empty_name.otf", nullptr},  // an empty name entry
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto face = FontFace::parse(FontBytes::from_vector(hostile(c.file)));
        if (c.refusal) {
            ASSERT_FALSE(face.ok());
            EXPECT_NE(face.error().find(c.refusal), std::string::npos) << face.error();
            continue;
        }
        ASSERT_TRUE(face.ok()) << face.error();
        const FontFace& f = *face.value();
        for (float px : {8.0f, 20.0f, 64.0f}) {
            for (std::uint32_t g = 0; g <= f.glyph_count(); ++g) {
                const GlyphBitmap bm = f.rasterize(g, f.scale_for_pixel_height(px));
                ASSERT_EQ(bm.coverage.size(), std::size_t(bm.width) * std::size_t(bm.height)) << "glyph " << g;
                EXPECT_GE(f.advance_width(g), 0);
            }
        }
        for (char32_t ch : std::u32string(U"Aa0 ❌")) (void)f.glyph_index(ch);
    }
}

struct ImageCase {
    const char* file;
    const char* refusal;  // part of the error; nullptr: decoded, then `check`
    std::size_t width = 0, height = 0;
    std::function<void(const ColorImage&)> check = {};
};

void expect_pixel(const ColorImage& img, std::size_t x, std::size_t y, Color32 want) {
    const Color32 got = img.at(x, y);
    EXPECT_EQ(got, want) << "at " << x << "," << y << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                         << "," << int(got.a);
}

TEST(HostileFiles, ImagesAreRefusedOrDrawnRight) {
    constexpr Color32 kClear{0, 0, 0, 0};
    constexpr Color32 kRed{255, 0, 0, 255};
    const ImageCase cases[] = {
        // Headers that promise far more pixels than the budget: refused before decoding.
        {"png_16384x4096_zero.png", "exceeds the size limit"},
        {"tga_142B_6168x6168_amplification.tga", "exceeds the size limit"},
        {"tga_63B_4112x4112_amplification.tga", "exceeds the size limit"},
        {"svg_huge_canvas.svg", "exceeds the size limit"},
        // An empty IDAT chunk before a broken one.
        {"png_idat_null_memcpy.png", "PNG"},
        // Code counts that overrun the decoder's Huffman table.
        {"jpeg_dht_over_256_codes.jpg", "Huffman table of more than 256 codes"},
        {"jpeg_dht_after_padding.jpg", "Huffman table of more than 256 codes"},     // bytes before the marker
        {"jpeg_dht_after_fill_bytes.jpg", "Huffman table of more than 256 codes"},  // 0xFF before the start
        // A 16-bit PNM, cut short, that the decoder would widen past its buffer.
        {"pnm16_truncated_widen.ppm", "cut short"},
        {"pnm_header_int_overflow.ppm", "number too large"},
        // Vertices far outside the canvas are clipped to it, not dropped.
        {"svg_far_vertex_not_drawn.svg", nullptr, 10, 10,
         [](const ColorImage& img) {
             expect_pixel(img, 5, 5, Color32(0, 0, 0, 255));
             expect_pixel(img, 9, 9, Color32(0, 0, 0, 255));
         }},
        {"svg_coord_1e38_int_overflow.svg", nullptr, 16, 16,
         [](const ColorImage& img) {
             expect_pixel(img, 8, 4, Color32(0x2e, 0x34, 0x36, 255));
             expect_pixel(img, 2, 4, kClear);
         }},
        {"svg_inf_len_segments_int.svg", nullptr, 400, 120,
         [](const ColorImage& img) {
             std::size_t drawn = 0;
             for (const Color32& p : img.pixels) drawn += p.a != 0;
             EXPECT_GT(drawn, 1000u);
         }},
        // 20,000 nested groups, nothing in them.
        {"svg_nest_20000_target_stack_overflow.svg", nullptr, 10, 10,
         [](const ColorImage& img) { expect_pixel(img, 5, 5, kClear); }},
        // Stroked circles over a 4000 x 4000 canvas (timed in gui_image_bench).
        {"svg_slow_stroke.svg", nullptr, 4000, 4000,
         [=](const ColorImage& img) {
             expect_pixel(img, 2000, 10, kRed);
             expect_pixel(img, 2000, 2000, kClear);
         }},
        {"svg_slow_stroke16.svg", nullptr, 4000, 4000,
         [=](const ColorImage& img) {
             expect_pixel(img, 10, 2000, kRed);
             expect_pixel(img, 2000, 2000, kClear);
         }},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto img = decode_image(hostile(c.file));
        if (c.refusal) {
            ASSERT_FALSE(img.ok());
            EXPECT_NE(img.error().find(c.refusal), std::string::npos) << img.error();
            continue;
        }
        ASSERT_TRUE(img.ok()) << img.error();
        ASSERT_EQ(img->width(), c.width);
        ASSERT_EQ(img->height(), c.height);
        c.check(img.value());
    }
}

}  // namespace
}  // namespace velko::gui
