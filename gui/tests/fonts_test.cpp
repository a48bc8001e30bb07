#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/font_embedded.hpp"
#include "gui/font_face.hpp"
#include "gui/style.hpp"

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

// Files that are no usable font must be refused with a reason, never crash.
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
        {"truncated CFF", copy_of(jp, jp.size() - 1000)},
        {"collection without faces", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}},
    };
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 2654435761u >> 13);
    cases.push_back({"garbage", garbage});
    for (auto& c : cases) {
        auto r = FontFace::parse(FontBytes::from_vector(c.bytes));
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error().empty()) << c.what;
    }
    EXPECT_FALSE(FontFace::parse(FontBytes::from_static(sym), 1).ok());
    // Above 16 bits the face index would name a variation instance of face 0.
    auto high = FontFace::parse(FontBytes::from_static(sym), 0x10000);
    ASSERT_FALSE(high.ok());
    EXPECT_NE(high.error().find("no face"), std::string::npos) << high.error();
}

// Every glyph of a face, at a small and a large size, keeps its bitmap within its box.
void draw_every_glyph(const FontFace& face, const char* what) {
    for (float px : {9.0f, 40.0f}) {
        for (std::uint32_t g = 0; g < std::min<std::uint32_t>(face.glyph_count(), 600); ++g) {
            auto bm = face.rasterize(g, face.scale_for_pixel_height(px));
            ASSERT_EQ(bm.coverage.size(), std::size_t(bm.width) * std::size_t(bm.height)) << what << " glyph " << g;
            ASSERT_LE(bm.width, 512) << what;
            EXPECT_GE(face.advance_width(g), 0) << what;
        }
    }
}

// Damage the font library reads around (a cut file, a table count beyond the
// directory): loaded or refused, whatever it draws stays within its bitmap.
TEST(FontFaceParse, DamagedFilesLoadOrFailSafely) {
    const auto sym = embedded_symbol_font();
    auto huge_tables = copy_of(sym, sym.size());
    huge_tables[4] = 0xFF;  // numTables far beyond the file
    for (auto& [what, bytes] :
         {std::pair{"truncated TrueType", copy_of(sym, sym.size() / 2)}, std::pair{"table count", huge_tables}}) {
        auto r = FontFace::parse(FontBytes::from_vector(bytes));
        if (!r.ok()) {
            EXPECT_FALSE(r.error().empty()) << what;
            continue;
        }
        draw_every_glyph(*r.value(), what);
    }
}

TEST(FontFaceParse, ExtremeScalesGiveEmptyOrBoundedBitmaps) {
    auto jp = parse_static(embedded_noto_sans_jp());
    ASSERT_TRUE(jp);
    const std::uint32_t g = jp->glyph_index(U'漢');
    for (float scale : {0.0f, -1.0f, std::nanf(""), 1e30f, 1e-9f, 50.0f}) {
        auto bm = jp->rasterize(g, scale);
        EXPECT_TRUE(bm.coverage.empty()) << scale;
    }
    EXPECT_TRUE(jp->rasterize(jp->glyph_count(), 0.02f).coverage.empty());  // no such glyph
    EXPECT_FALSE(jp->rasterize(g, 0.5f).coverage.empty());                  // 500 px: within 512
    EXPECT_EQ(jp->advance_width(jp->glyph_count() + 7), 0);
}

// Corrupting the bytes of a parsed file anywhere must never crash parsing or drawing.
TEST(FontFaceParse, CorruptedBytesNeverCrash) {
    for (auto [name, font] : {std::pair{"TrueType", embedded_symbol_font()}, {"CFF", embedded_noto_sans_mono_jp()}}) {
        int refused = 0;
        for (int round = 0; round < 24; ++round) {
            std::vector<std::uint8_t> b(font.begin(), font.end());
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
            for (char32_t c : std::u32string(U"❌⏵🔥✔→■Aag")) {
                auto bm = r.value()->rasterize(r.value()->glyph_index(c), r.value()->scale_for_pixel_height(20.0f));
                EXPECT_EQ(bm.coverage.size(), std::size_t(bm.width) * std::size_t(bm.height));
            }
        }
        EXPECT_GT(refused, 0) << name;  // a broken directory or character map is refused
    }
}

// The style's fonts are looked up by an index of the built-in styles beside
// the ordered table: every way the table changes must reach the lookup.
TEST(TextStyleFonts, LookupFollowsEveryChangeOfTheTable) {
    Style s;
    EXPECT_EQ(s.font_id(TextStyle::heading()), FontId::proportional(18.0f));
    for (auto& [ts, font] : s.text_styles)
        if (ts.kind == TextStyle::Kind::Heading) font.size = 30.0f;
    EXPECT_EQ(s.font_id(TextStyle::heading()).size, 30.0f);

    // A named variant of a built-in kind is a style of its own.
    s.text_styles[TextStyle{TextStyle::Kind::Small, "tiny"}] = FontId::monospace(5.0f);
    EXPECT_EQ(s.font_id(TextStyle::small()), FontId::proportional(9.0f));
    EXPECT_EQ(s.font_id(TextStyle{TextStyle::Kind::Small, "tiny"}), FontId::monospace(5.0f));
    s.text_styles[TextStyle::named("caption")] = FontId::proportional(11.0f);
    EXPECT_EQ(s.font_id(TextStyle::named("caption")).size, 11.0f);
    EXPECT_EQ(s.font_id(TextStyle::named("unknown")), s.font_id(TextStyle::body()));

    // Removed styles fall back to the body font, and without one to a default.
    EXPECT_TRUE(s.text_styles.erase(TextStyle::button()));
    EXPECT_FALSE(s.text_styles.erase(TextStyle::button()));
    s.text_styles[TextStyle::body()].size = 21.0f;
    EXPECT_EQ(s.font_id(TextStyle::button()).size, 21.0f);
    s.text_styles.erase(TextStyle::body());
    EXPECT_EQ(s.font_id(TextStyle::button()), FontId::proportional(12.5f));
    s.text_styles[TextStyle::button()] = FontId::monospace(15.0f);
    EXPECT_EQ(s.font_id(TextStyle::button()), FontId::monospace(15.0f));

    // Copies and moves look up in their own table.
    Style copy = s;
    s.text_styles[TextStyle::button()].size = 16.0f;
    EXPECT_EQ(copy.font_id(TextStyle::button()).size, 15.0f);
    EXPECT_EQ(copy.font_id(TextStyle::heading()).size, 30.0f);
    Style assigned;
    assigned = copy;
    copy.text_styles[TextStyle::heading()].size = 1.0f;
    EXPECT_EQ(assigned.font_id(TextStyle::heading()).size, 30.0f);
    Style moved = std::move(copy);
    EXPECT_EQ(moved.font_id(TextStyle::heading()).size, 1.0f);
    EXPECT_EQ(copy.font_id(TextStyle::heading()), FontId::proportional(12.5f));  // the moved-from table is empty
    assigned = std::move(moved);
    EXPECT_EQ(assigned.font_id(TextStyle::heading()).size, 1.0f);
    EXPECT_EQ(moved.font_id(TextStyle::small()), FontId::proportional(12.5f));  // the moved-from table is empty
    EXPECT_EQ(assigned.text_styles.size(), 6u);
}

}  // namespace
}  // namespace velko::gui
