#include "gui/testing/raster.hpp"
#include "gui/testing/sheets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace velko::gui::testing {
namespace {

Mesh quad(const Rect& r, Color32 c, TextureId tex = kFontTexture, Rect uv = Rect(kWhiteUv, kWhiteUv)) {
    Mesh m(tex);
    m.add_rect_with_uv(r, uv, c);
    return m;
}

TexturesDelta white_atlas() {
    TexturesDelta d;
    d.set.push_back({kFontTexture, ImageDelta::full(ColorImage::filled({1, 1}, Color32::WHITE))});
    return d;
}

TEST(Raster, BlendsPremultipliedOverTheTarget) {
    struct Case {
        Color32 dst, src, want;
    } cases[] = {
        {Color32::BLACK, Color32::WHITE, Color32::WHITE},
        {Color32::from_rgb(200, 100, 0), Color32(0, 0, 100, 128), Color32(100, 50, 100, 255)},
        // Additive (alpha 0) adds; the target keeps its colour under transparency.
        {Color32::from_rgb(10, 20, 30), Color32(50, 50, 50, 0), Color32(60, 70, 80, 255)},
        {Color32::from_rgb(10, 20, 30), Color32::CLEAR, Color32::from_rgb(10, 20, 30)},
        {Color32::CLEAR, Color32(60, 0, 0, 60), Color32(60, 0, 0, 60)},
    };
    for (const auto& c : cases) {
        Raster r(4, 4, c.dst);
        r.set_textures(white_atlas());
        r.draw(quad(Rect({0, 0}, {4, 4}), c.src));
        const Color32 got = r.image().at(2, 2);
        EXPECT_EQ(got, c.want) << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

TEST(Raster, SharedEdgesAreFilledOnce) {
    // A half-transparent fan centred on a pixel centre, its edges running through
    // pixel centres in eight directions: a pixel drawn twice would be darker, one
    // missed would stay white.
    Mesh fan;
    const Pos2 c{8.5f, 8.5f};
    const Color32 half(0, 0, 0, 128);
    fan.add_colored_vertex(c, half);
    for (int i = 0; i <= 8; ++i) {
        const float a = float(i) * 6.2831853f / 8.0f;
        fan.add_colored_vertex(
            {c.x + 40.0f * std::round(std::cos(a) * 2.0f) / 2.0f, c.y + 40.0f * std::round(std::sin(a) * 2.0f) / 2.0f},
            half);
        if (i > 0) fan.add_triangle(0, std::uint32_t(i), std::uint32_t(i + 1));
    }
    Raster r(16, 16, Color32::WHITE);
    r.set_textures(white_atlas());
    r.draw(fan);
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x) ASSERT_EQ(r.image().at(x, y).r, 127) << x << "," << y;
    // Two quads side by side; each quad's diagonal runs through pixel centres.
    Raster q(16, 16, Color32::WHITE);
    q.set_textures(white_atlas());
    Mesh rects(kFontTexture);
    rects.add_rect_with_uv(Rect({2, 2}, {6, 6}), Rect(kWhiteUv, kWhiteUv), half);
    rects.add_rect_with_uv(Rect({6, 2}, {10, 6}), Rect(kWhiteUv, kWhiteUv), half);
    q.draw(rects);
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 16; ++x)
            ASSERT_EQ(q.image().at(x, y).r, x >= 2 && x < 10 && y >= 2 && y < 6 ? 127 : 255) << x << "," << y;
}

TEST(Raster, ClipIsAScissorOfWholePixels) {
    struct Case {
        Rect clip;
        std::size_t x0, x1, y0, y1;  // pixels drawn, end exclusive
    } cases[] = {
        {Rect({2, 3}, {6, 7}), 2, 6, 3, 7},
        {Rect({2.4f, 2.6f}, {5.6f, 7.4f}), 2, 6, 3, 7},
        {Rect({-50, -50}, {3, 100}), 0, 3, 0, 10},
        {Rect::everything(), 0, 10, 0, 10},
        {Rect::nan(), 0, 0, 0, 0},
        {Rect({5, 5}, {5, 9}), 0, 0, 0, 0},
        {Rect::nothing(), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Raster r(10, 10, Color32::BLACK);
        r.set_textures(white_atlas());
        r.draw(quad(Rect({0, 0}, {10, 10}), Color32::WHITE), c.clip);
        for (std::size_t y = 0; y < 10; ++y)
            for (std::size_t x = 0; x < 10; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(r.image().at(x, y).r, in ? 255 : 0) << c.clip.min.x << " pixel " << x << "," << y;
            }
    }
}

TEST(Raster, TexelsTintedByVertexColourAndPatched) {
    const TextureId id = TextureId::user(7);
    ColorImage img = ColorImage::filled({2, 2}, Color32::WHITE);
    img.at(1, 0) = Color32(0, 0, 128, 128);  // premultiplied half-transparent blue
    img.at(0, 1) = Color32::from_rgb(200, 100, 50);
    TexturesDelta d;
    d.set.push_back({id, ImageDelta::full(img, TextureOptions::nearest())});
    // The patch replaces the bottom-right texel.
    d.set.push_back({id, ImageDelta::partial({1, 1}, ColorImage::filled({1, 1}, Color32::from_rgb(0, 255, 0)))});
    Raster r(4, 4, Color32::BLACK);
    r.set_textures(d);
    r.draw(quad(Rect({0, 0}, {4, 4}), Color32(255, 128, 255, 255), id, Rect({0, 0}, {1, 1})));
    struct Probe {
        std::size_t x, y;
        Color32 want;
    } probes[] = {
        {0, 0, Color32(255, 128, 255, 255)},
        {3, 0, Color32(0, 0, 128, 255)},
        {0, 3, Color32(200, 50, 50, 255)},
        {3, 3, Color32(0, 128, 0, 255)},
    };
    for (const auto& p : probes) {
        const Color32 got = r.image().at(p.x, p.y);
        EXPECT_EQ(got, p.want) << p.x << "," << p.y << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // Freed textures and unknown ids draw nothing.
    d.free.push_back(id);
    r.free_textures(d);
    Raster fresh(4, 4, Color32::BLACK);
    fresh.draw(quad(Rect({0, 0}, {4, 4}), Color32::WHITE, id, Rect({0, 0}, {1, 1})));
    EXPECT_FALSE(r.has_texture(id));
    EXPECT_EQ(fresh.skipped_draws(), 1u);
    EXPECT_EQ(fresh.image().at(1, 1), Color32::BLACK);
}

TEST(Raster, PngRoundTrip) {
    ColorImage img = ColorImage::filled({3, 2}, Color32::from_rgb(10, 200, 30));
    img.at(2, 1) = Color32::from_rgba_unmultiplied(250, 100, 0, 128);
    const std::string path = (std::filesystem::temp_directory_path() / "velko_raster_roundtrip.png").string();
    ASSERT_TRUE(write_png(path, img));
    const ColorImage back = read_png(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.size, img.size);
    EXPECT_EQ(to_rgba_unmultiplied(back), to_rgba_unmultiplied(img));
}

// Golden sheets. Builds may differ in the last bits of float maths (libm
// sin/cos in arc tables and rotations, glyph rasterising, the host against the
// 32-bit target, optimisation levels), so a channel may differ by a little;
// where a pixel centre sits right on a triangle edge, such a difference flips
// the whole pixel, so a small share of pixels may differ more.
constexpr int kChannelTolerance = 2;
constexpr double kOutlierShare = 0.002;

TEST(Gallery, SheetsMatchGoldenImages) {
    const char* update = std::getenv("VELKO_UPDATE_GOLDEN");
    const bool updating = update && std::strcmp(update, "1") == 0;
    for (const Sheet& sheet : sheets()) {
        SCOPED_TRACE(sheet.name);
        const ColorImage got = render(sheet);
        const std::string path = std::string(VELKO_GOLDEN_DIR) + "/" + sheet.name + ".png";
        if (updating) {
            ASSERT_TRUE(write_png(path, got)) << path;
            std::printf("wrote %s\n", path.c_str());
            continue;
        }
        const ColorImage want = read_png(path);
        ASSERT_TRUE(want.is_valid()) << "missing golden " << path << " (VELKO_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(got.size, want.size) << path;
        const auto a = to_rgba_unmultiplied(got), b = to_rgba_unmultiplied(want);
        std::size_t outliers = 0;
        int worst = 0;
        Rect where = Rect::nothing();
        std::ostringstream first;
        for (std::size_t i = 0; i < a.size() / 4; ++i) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
            if (d <= kChannelTolerance) continue;
            const float x = float(i % got.width()), y = float(i / got.width());
            if (outliers < 8) {
                first << " (" << x << "," << y << ") got " << int(a[i * 4]) << "," << int(a[i * 4 + 1]) << ","
                      << int(a[i * 4 + 2]) << " want " << int(b[i * 4]) << "," << int(b[i * 4 + 1]) << ","
                      << int(b[i * 4 + 2]);
            }
            ++outliers;
            worst = std::max(worst, d);
            where = Rect(where.min.min(Pos2(x, y)), where.max.max(Pos2(x, y)));
        }
        const double share = double(outliers) / double(got.pixels.size());
        EXPECT_LE(share, kOutlierShare) << outliers << " pixels differ by more than " << kChannelTolerance << " (worst "
                                        << worst << ") within x " << where.min.x << ".." << where.max.x << ", y "
                                        << where.min.y << ".." << where.max.y << "; first:" << first.str();
    }
}

}  // namespace
}  // namespace velko::gui::testing
