#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/font_embedded.hpp"
#include "gui/font_face.hpp"

namespace velko::gui {
namespace {

std::shared_ptr<const FontFace> parse_static(std::span<const std::uint8_t> b) {
    auto r = FontFace::parse(FontBytes::from_static(b));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : nullptr;
}

TEST(EmbeddedFonts, JapaneseFontIsAnOpenTypeSubsetOfReasonableSize) {
    auto b = embedded_noto_sans_jp();
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(0, std::memcmp(b.data(), "OTTO", 4));  // CFF outlines
    EXPECT_GT(b.size(), 3'000'000u);
    EXPECT_LT(b.size(), 6'000'000u);
}

// Every character the interface's captions draw, and samples of each block the subset keeps.
TEST(EmbeddedFonts, EveryInterfaceGlyphIsInOneOfTheTwoFonts) {
    auto jp = parse_static(embedded_noto_sans_jp());
    auto sym = parse_static(embedded_symbol_font());
    ASSERT_TRUE(jp && sym);
    const std::u32string wanted =
        U"AZaz09!~ °τπ…·²×÷≤≠∞−–→é"          // Latin, Greek, punctuation, maths
        U"あいうアイウーｱｲ漢字設定終了亜腕"  // kana, half-width, JIS X 0208 kanji
        U"АяΩ■□▲▼●○←↑"                       // Cyrillic, geometric shapes, arrows
        U"❌⏵🔥✔⏷⏶⚠";           // symbols only the fallback has
    for (char32_t c : wanted) {
        EXPECT_TRUE(jp->has_glyph(c) || sym->has_glyph(c)) << "missing U+" << std::hex << std::uint32_t(c);
    }
    EXPECT_FALSE(jp->has_glyph(U'❌'));
    EXPECT_TRUE(sym->has_glyph(U'❌'));
    EXPECT_TRUE(sym->has_glyph(U'🔥'));
}

TEST(EmbeddedFonts, CffAndTrueTypeGlyphsRasterise) {
    auto jp = parse_static(embedded_noto_sans_jp());
    auto sym = parse_static(embedded_symbol_font());
    ASSERT_TRUE(jp && sym);
    for (auto [face, c] : {std::pair{jp.get(), U'漢'}, {jp.get(), U'A'}, {sym.get(), U'❌'}}) {
        const float scale = face->scale_for_pixel_height(32.0f);
        GlyphBitmap bm = face->rasterize(face->glyph_index(c), scale);
        ASSERT_GT(bm.width, 8);
        ASSERT_GT(bm.height, 8);
        int full = 0;
        for (auto v : bm.coverage) full += v > 200;
        EXPECT_GT(full, 20) << std::hex << std::uint32_t(c);
        EXPECT_LT(bm.offset_y, 0);  // above the baseline
    }
    EXPECT_TRUE(jp->rasterize(jp->glyph_index(U' '), 0.02f).coverage.empty());
}

std::vector<std::uint8_t> copy_of(std::span<const std::uint8_t> b, std::size_t n) {
    return std::vector<std::uint8_t>(b.begin(), b.begin() + std::min(n, b.size()));
}

// Broken files must be refused (or, where only outlines are hit, drawn blank), never crash.
TEST(FontFaceParse, BrokenFilesAreRefused) {
    const auto jp = embedded_noto_sans_jp();
    const auto sym = embedded_symbol_font();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"three bytes", {0, 1, 0}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"header only", copy_of(sym, 12)},
        {"directory cut", copy_of(sym, 40)},
        {"truncated TrueType", copy_of(sym, sym.size() / 2)},
        {"truncated CFF", copy_of(jp, jp.size() - 1000)},
        {"collection without faces", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}},
    };
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 2654435761u >> 13);
    cases.push_back({"garbage", garbage});
    auto huge_tables = copy_of(sym, sym.size());
    huge_tables[4] = 0xFF;  // numTables far beyond the file
    cases.push_back({"table count", huge_tables});
    for (auto& c : cases) {
        auto r = FontFace::parse(FontBytes::from_vector(c.bytes));
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error().empty()) << c.what;
    }
    auto wrong_face = FontFace::parse(FontBytes::from_static(sym), 1);
    EXPECT_FALSE(wrong_face.ok());
}

// Corrupting the bytes of a parsed file anywhere must never crash parsing or drawing.
TEST(FontFaceParse, CorruptedBytesNeverCrash) {
    const auto sym = embedded_symbol_font();
    int refused = 0;
    for (int round = 0; round < 24; ++round) {
        std::vector<std::uint8_t> b(sym.begin(), sym.end());
        std::uint32_t x = 12345u + round * 977u;
        for (int k = 0; k < 64; ++k) {
            x = x * 1103515245u + 12345u;
            // Most hits land in the first tables (directory, cmap, head, loca).
            const std::size_t at = round % 2 ? (x >> 8) % b.size() : (x >> 8) % 4096;
            b[at] = std::uint8_t(x >> 24);
        }
        auto r = FontFace::parse(FontBytes::from_vector(std::move(b)));
        if (!r.ok()) {
            ++refused;
            continue;
        }
        for (char32_t c : std::u32string(U"❌⏵🔥✔→■A")) {
            auto bm = r.value()->rasterize(r.value()->glyph_index(c), r.value()->scale_for_pixel_height(20.0f));
            EXPECT_EQ(bm.coverage.size(), std::size_t(bm.width) * std::size_t(bm.height));
        }
    }
    EXPECT_GT(refused, 0);  // the table directory and cmap checks do refuse some
}

}  // namespace
}  // namespace velko::gui
