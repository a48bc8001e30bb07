#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "gui/text.hpp"

// Counts heap allocations of this thread while armed, to show that a cached
// layout costs none.
namespace {
thread_local bool g_counting = false;
thread_local std::size_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line: inlined into a caller, the free() would look to the compiler
// like a mismatch with the operator new it sees there.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velko::gui {
namespace {

class TextLayout : public ::testing::Test {
protected:
    static Fonts& fonts() {
        static Fonts f;
        return f;
    }
    static FontId body() { return FontId::proportional(16.0f); }
    std::shared_ptr<const Galley> lay(LayoutJob job) { return fonts().layout_job(std::move(job)); }
    static std::string row_text(const Row& r) {
        std::string s;
        for (const auto& g : r.glyphs) append_utf8(s, g.chr);
        return s;
    }
};

TEST_F(TextLayout, SingleLineMeasuresAndFonts) {
    auto g = fonts().layout_no_wrap("Hello", body(), Color32::WHITE);
    ASSERT_EQ(g->rows.size(), 1u);
    EXPECT_EQ(g->rows[0].glyphs.size(), 5u);
    EXPECT_GT(g->size().x, 20.0f);
    EXPECT_LT(g->size().x, 60.0f);
    EXPECT_FLOAT_EQ(g->size().y, fonts().row_height(body()));
    EXPECT_EQ(g->num_vertices, 4u * 5u);
    EXPECT_EQ(g->num_indices, 6u * 5u);
    // Glyph x positions increase.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_GT(g->rows[0].glyphs[i].pos.x, g->rows[0].glyphs[i - 1].pos.x);
}

TEST_F(TextLayout, CacheReturnsTheSameGalleyWithoutAllocating) {
    LayoutJob job = LayoutJob::simple("cached label text", body(), Color32::WHITE, 100.0f);
    auto a = fonts().layout_job(job);
    g_allocations = 0;
    g_counting = true;
    auto b = fonts().layout_job(job);
    g_counting = false;
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(g_allocations, 0u);
    LayoutJob other = job;
    other.wrap.max_width = 50.0f;
    EXPECT_NE(fonts().layout_job(other).get(), a.get());
}

// Widget text through the compact job: a lookup at the position of an entry
// of the pass before that differs from it only in the text or one field gets
// its own galley, and each cached galley is found again in any order.
TEST(CompactJobCache, ChangedTextOrFieldMissesAndEntriesComeBack) {
    Fonts f;
    SimpleLayoutJob base;
    base.font_size = 16.0f;
    const std::string base_text = "compact key";
    struct Case {
        const char* what;
        std::string text;
        void (*change)(SimpleLayoutJob&);
    };
    const std::vector<Case> cases = {
        {"text of the same length", "compact kez", [](SimpleLayoutJob&) {}},
        {"longer text", "compact key!", [](SimpleLayoutJob&) {}},
        {"font size", "compact key", [](SimpleLayoutJob& j) { j.font_size = 20.0f; }},
        {"family", "compact key", [](SimpleLayoutJob& j) { j.family = FontFamily::Kind::Monospace; }},
        {"colour", "compact key", [](SimpleLayoutJob& j) { j.color = Color32::RED; }},
        {"background", "compact key", [](SimpleLayoutJob& j) { j.background = Color32::BLUE; }},
        {"letter spacing", "compact key", [](SimpleLayoutJob& j) { j.extra_letter_spacing = 1.0f; }},
        {"line height", "compact key", [](SimpleLayoutJob& j) { j.line_height = 30.0f; }},
        {"italics", "compact key", [](SimpleLayoutJob& j) { j.italics = true; }},
        {"underline", "compact key", [](SimpleLayoutJob& j) { j.underline = true; }},
        {"strikethrough", "compact key", [](SimpleLayoutJob& j) { j.strikethrough = true; }},
        {"vertical alignment", "compact key", [](SimpleLayoutJob& j) { j.valign = Align::Min; }},
        {"wrapped", "compact key",
         [](SimpleLayoutJob& j) {
             j.wrap = SimpleLayoutJob::Wrap::Wrap;
             j.wrap_width = 40.0f;
         }},
        {"truncated", "compact key",
         [](SimpleLayoutJob& j) {
             j.wrap = SimpleLayoutJob::Wrap::Truncate;
             j.wrap_width = 40.0f;
         }},
    };
    f.begin_pass(1.0f, 2048);
    const auto first = f.layout_simple(base_text, base);
    ASSERT_EQ(*first->job, base.to_job(base_text));
    for (const auto& c : cases) {
        SimpleLayoutJob job = base;
        c.change(job);
        f.begin_pass(1.0f, 2048);
        EXPECT_EQ(f.layout_simple(base_text, base).get(), first.get()) << c.what;
        const auto g = f.layout_simple(c.text, job);
        EXPECT_NE(g.get(), first.get()) << c.what;
        EXPECT_EQ(*g->job, job.to_job(c.text)) << c.what;
        // Swapped: each position's entry of the pass before differs from the text asked for.
        f.begin_pass(1.0f, 2048);
        EXPECT_EQ(f.layout_simple(c.text, job).get(), g.get()) << c.what;
        EXPECT_EQ(f.layout_simple(base_text, base).get(), first.get()) << c.what;
    }
    // Fonts at a new scale start over: the entries of the pass before are gone.
    f.begin_pass(2.0f, 2048);
    const auto scaled = f.layout_simple(base_text, base);
    EXPECT_NE(scaled.get(), first.get());
    EXPECT_EQ(scaled->pixels_per_point, 2.0f);
}

// Texts of one length that differ in a single byte, wherever it is, are told
// apart (the compare goes by words, with a tail that overlaps the word before).
TEST(CompactJobCache, TextsDifferingInOneByteAnywhereMiss) {
    Fonts f;
    const SimpleLayoutJob job;
    for (std::size_t n : {1u, 5u, 8u, 9u, 16u, 17u, 23u, 40u}) {
        const std::string base(n, 'a');
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = base;
            other[at] = 'b';
            f.begin_pass(1.0f, 2048);
            const auto a = f.layout_simple(base, job);
            f.begin_pass(1.0f, 2048);
            const auto b = f.layout_simple(other, job);  // the position of `base` in the pass before
            EXPECT_NE(a.get(), b.get()) << "length " << n << ", byte " << at;
            EXPECT_EQ(b->text(), other) << "length " << n << ", byte " << at;
        }
    }
}

TEST(CompactJobCache, UnchangedPassesReturnTheSameGalleysWithoutAllocating) {
    Fonts f;
    SimpleLayoutJob job;
    const std::vector<std::string> texts = {"one", "two", "one", "a longer line of text", ""};
    std::vector<std::shared_ptr<const Galley>> first, again;
    for (int pass = 0; pass < 3; ++pass) {
        f.begin_pass(1.0f, 2048);
        again.clear();
        again.reserve(texts.size());
        g_allocations = 0;
        g_counting = pass == 2;
        for (const auto& t : texts) again.push_back(f.layout_simple(t, job));
        g_counting = false;
        if (pass == 0) first = again;
    }
    EXPECT_EQ(g_allocations, 0u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again[i].get(), first[i].get()) << texts[i];
        EXPECT_EQ(again[i]->text(), texts[i]);
    }
    EXPECT_EQ(again[0].get(), again[2].get());
}

std::string visible_text(const Galley& g) {
    std::string s;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        if (i) s += '|';
        for (const auto& gl : g.rows[i].glyphs) append_utf8(s, gl.chr);
    }
    return s;
}

float ink_right(const Row& r) {
    float x = 0;
    for (const auto& g : r.glyphs)
        if (g.chr != U' ') x = std::max(x, g.max_x());
    return x;
}

TEST_F(TextLayout, WrappingTable) {
    const float w_aa = fonts().glyph_width(body(), U'a');
    const float w_sp = fonts().glyph_width(body(), U' ');
    struct Case {
        const char* what;
        std::string text;
        float width_in_a;  // max width in widths of 'a'
        bool break_anywhere;
        std::size_t max_rows;
        std::string expected;  // rows joined by '|'
    };
    const std::size_t kAll = std::numeric_limits<std::size_t>::max();
    const std::vector<Case> cases = {
        {"no wrap needed", "aa aa", 10.0f, false, kAll, "aa aa"},
        {"wrap at spaces", "aaa aaa aaa", 7.5f, false, kAll, "aaa aaa |aaa"},
        {"space hangs at the edge", "aaa aaa", 3.2f, false, kAll, "aaa |aaa"},
        {"word longer than the row breaks anyway", "aaaaaaaa", 3.5f, false, kAll, "aaa|aaa|aa"},
        {"break anywhere fills rows", "aa aaaaaa", 5.2f, true, kAll, "aa aa|aaaa"},
        {"without break anywhere the word moves down", "aa aaaaaa", 5.2f, false, kAll, "aa |aaaaa|a"},
        {"newlines always break", "a\naa", 100.0f, false, kAll, "a|aa"},
        {"CJK breaks between characters", "日本語日本語", 3.5f * 1.7f, false, kAll, "日本語|日本語"},
        {"max rows with overflow", "aaa aaa aaa aaa aaa aaa", 7.5f, false, 2,
         "aaa aaa |aaa aa…"},  // the ellipsis is wider than one a
    };
    for (const auto& c : cases) {
        LayoutJob job =
            LayoutJob::simple(c.text, body(), Color32::WHITE, c.width_in_a * w_aa + (c.width_in_a > 7 ? w_sp : 0));
        if (std::string(c.what).find("CJK") != std::string::npos) {
            job.wrap.max_width = 3.5f * fonts().glyph_width(body(), U'日');
        }
        job.wrap.break_anywhere = c.break_anywhere;
        job.wrap.max_rows = c.max_rows;
        auto g = lay(job);
        std::string got = visible_text(*g);
        // The overflow row drops its trailing space before the ellipsis.
        EXPECT_EQ(got, c.expected) << c.what;
        for (const auto& r : g->rows) EXPECT_LE(ink_right(r), job.wrap.max_width + 0.01f) << c.what;
        EXPECT_EQ(g->elided, c.max_rows != kAll) << c.what;
    }
}

TEST_F(TextLayout, AlignmentAndJustify) {
    const float W = 200.0f;
    auto rows_of = [&](Align a, bool justify) {
        LayoutJob job = LayoutJob::simple("one two three four five six seven", body(), Color32::WHITE, W);
        job.halign = a;
        job.justify = justify;
        return lay(job);
    };
    auto left = rows_of(Align::Min, false);
    ASSERT_GE(left->rows.size(), 2u);
    const float lw = ink_right(left->rows[0]);
    EXPECT_LT(lw, W);
    EXPECT_FLOAT_EQ(left->rows[0].glyphs[0].pos.x, 0.0f);

    auto right = rows_of(Align::Max, false);
    EXPECT_NEAR(ink_right(right->rows[0]), W, 1.0f);
    auto centre = rows_of(Align::Center, false);
    EXPECT_NEAR(centre->rows[0].glyphs[0].pos.x, (W - lw) / 2, 1.0f);

    auto just = rows_of(Align::Min, true);
    EXPECT_FLOAT_EQ(just->rows[0].glyphs[0].pos.x, 0.0f);
    EXPECT_NEAR(ink_right(just->rows[0]), W, 1.0f);  // stretched to the full width
    const auto& last = just->rows.back();
    EXPECT_LT(ink_right(last), W - 10.0f);  // the last row is not stretched
}

TEST_F(TextLayout, LineHeightSectionsAndFirstRow) {
    LayoutJob job;
    TextFormat small = TextFormat::simple(FontId::proportional(12.0f), Color32::RED);
    TextFormat big = TextFormat::simple(FontId::proportional(28.0f), Color32::BLUE);
    big.background = Color32::GREEN;
    job.append("small ", 0.0f, small);
    job.append("BIG", 10.0f, big);
    auto g = lay(job);
    ASSERT_EQ(g->rows.size(), 1u);
    EXPECT_FLOAT_EQ(g->rows[0].rect.height(), fonts().row_height(big.font_id));
    // Bottom alignment (the default): both sections' boxes end at the row's bottom.
    const auto& gl = g->rows[0].glyphs;
    EXPECT_NEAR(gl.front().logical_rect().max.y, g->rows[0].rect.max.y, 1.0f);
    EXPECT_NEAR(gl.back().logical_rect().max.y, g->rows[0].rect.max.y, 1.0f);
    EXPECT_GT(gl.front().logical_rect().min.y, gl.back().logical_rect().min.y + 5.0f);
    EXPECT_EQ(gl.front().section_index, 0u);
    EXPECT_EQ(gl.back().section_index, 1u);
    // Leading space before the second section.
    const float gap = gl[6].pos.x - gl[5].max_x();
    EXPECT_NEAR(gap, 10.0f, 1.01f);
    // Background first, then glyphs in their own colours.
    ASSERT_FALSE(g->quads.empty());
    EXPECT_EQ(g->quads.front().color, Color32::GREEN);
    int red = 0, blue = 0;
    for (const auto& q : g->quads) red += q.color == Color32::RED, blue += q.color == Color32::BLUE;
    EXPECT_EQ(red, 5);  // "small" without the space
    EXPECT_EQ(blue, 3);

    LayoutJob tall = LayoutJob::simple("a\nb", body(), Color32::WHITE, kInf);
    tall.sections[0].format.line_height = 30.0f;
    tall.first_row_min_height = 50.0f;
    auto t = lay(tall);
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_FLOAT_EQ(t->rows[0].rect.height(), 50.0f);
    EXPECT_FLOAT_EQ(t->rows[1].rect.height(), 30.0f);
    EXPECT_FLOAT_EQ(t->size().y, 80.0f);
}

TEST_F(TextLayout, FallbackReplacementAndBadInput) {
    EXPECT_TRUE(fonts().has_glyph(FontFamily::proportional(), U'❌'));
    EXPECT_TRUE(fonts().has_glyph(FontFamily::monospace(), U'漢'));
    EXPECT_FALSE(fonts().has_glyph(FontFamily::proportional(), U'\U0010FFFD'));
    auto g = fonts().layout_no_wrap("A❌\U0010FFFD漢", body(), Color32::WHITE);
    ASSERT_EQ(g->rows[0].glyphs.size(), 4u);
    EXPECT_EQ(g->quads.size(), 4u);  // the unknown code point is drawn with the replacement glyph
    for (const auto& q : g->quads) EXPECT_GT(q.uv.max_x, q.uv.min_x);

    // Invalid UTF-8 decodes lossily, one replacement per bad byte.
    auto bad = fonts().layout_no_wrap(std::string("a\xC3\x28\xFF"
                                                  "b"),
                                      body(), Color32::WHITE);
    EXPECT_EQ(visible_text(*bad), "a\uFFFD(\uFFFDb");

    // No sections: an empty galley that draws nothing.
    LayoutJob none;
    none.text = "ignored";
    auto e = lay(none);
    EXPECT_EQ(e->num_vertices, 0u);
    EXPECT_EQ(e->size(), Vec2(0, 0));
    EXPECT_EQ(e->rows.size(), 1u);

    // Byte ranges outside the text or inside a character are clamped, overlaps not drawn twice.
    LayoutJob ranges = LayoutJob::simple_singleline("aé", body(), Color32::WHITE);
    ranges.sections[0].byte_end = 2;  // splits é
    ranges.sections.push_back(ranges.sections[0]);
    ranges.sections[1].byte_start = 0;
    ranges.sections[1].byte_end = 1000;
    auto r = lay(ranges);
    EXPECT_EQ(visible_text(*r), "aé");
}

TEST_F(TextLayout, CursorHelpersOnWrappedText) {
    auto g = fonts().layout("abc def\nxy", body(), Color32::WHITE, fonts().glyph_width(body(), U'a') * 5);
    ASSERT_EQ(visible_text(*g), "abc |def|xy");
    EXPECT_EQ(g->char_count(), 10u);
    // Cursor 4 is the wrap point: it belongs to the second row.
    EXPECT_EQ(g->row_cursor(4), (Galley::RowCursor{1, 0}));
    EXPECT_EQ(g->row_cursor(7), (Galley::RowCursor{1, 3}));  // before the newline
    EXPECT_EQ(g->row_cursor(8), (Galley::RowCursor{2, 0}));
    for (std::size_t c = 0; c <= g->char_count(); ++c) EXPECT_EQ(g->ccursor(g->row_cursor(c)), c);
    const Rect r = g->pos_from_cursor(9);
    EXPECT_EQ(g->cursor_from_pos(Vec2(r.min.x + 0.1f, r.center().y)), 9u);
    EXPECT_EQ(g->cursor_down_one_row(1), 5u);
    EXPECT_EQ(g->cursor_up_one_row(5), 1u);
    EXPECT_EQ(g->cursor_end_of_row(8), 10u);
    EXPECT_EQ(g->byte_index(9), 9u);
}

TEST(FontAtlas, WholeImageOnceThenPatchesForNewGlyphsOnly) {
    Fonts fonts;
    auto first = fonts.take_atlas_delta();
    ASSERT_TRUE(first && first->is_whole());
    EXPECT_EQ(first->image.size, fonts.atlas_size());
    EXPECT_EQ(first->image.at(0, 0), Color32::WHITE);  // the white texel plain shapes use
    EXPECT_FALSE(fonts.take_atlas_delta());

    fonts.begin_pass(1.0f, 2048);
    fonts.layout_no_wrap("Hi", FontId::proportional(16), Color32::WHITE);
    auto patch = fonts.take_atlas_delta();
    ASSERT_TRUE(patch);
    EXPECT_FALSE(patch->is_whole());
    EXPECT_LT(patch->image.width(), 64u);
    EXPECT_LT(patch->image.height(), 64u);
    EXPECT_EQ(fonts.rasterized_glyph_count(), 2u);

    // Same glyphs at another place: nothing new to send.
    fonts.layout_no_wrap("iH", FontId::proportional(16), Color32::WHITE);
    EXPECT_FALSE(fonts.take_atlas_delta());
    // A new glyph and size: another patch, never the whole atlas.
    fonts.layout_no_wrap("漢", FontId::proportional(30), Color32::WHITE);
    auto p2 = fonts.take_atlas_delta();
    ASSERT_TRUE(p2);
    EXPECT_FALSE(p2->is_whole());

    // Galleys not used in the last pass are dropped; used ones stay.
    auto keep = fonts.layout_no_wrap("keep", FontId::proportional(16), Color32::WHITE);
    fonts.begin_pass(1.0f, 2048);
    fonts.layout_no_wrap("keep", FontId::proportional(16), Color32::WHITE);
    fonts.begin_pass(1.0f, 2048);
    EXPECT_EQ(fonts.layout_no_wrap("keep", FontId::proportional(16), Color32::WHITE).get(), keep.get());
    EXPECT_EQ(fonts.cached_galley_count(), 1u);
    // Used twice, or new in the pass, counts once: one galley unused still goes.
    fonts.layout_no_wrap("stale", FontId::proportional(16), Color32::WHITE);
    fonts.begin_pass(1.0f, 2048);
    fonts.layout_no_wrap("keep", FontId::proportional(16), Color32::WHITE);
    fonts.layout_no_wrap("keep", FontId::proportional(16), Color32::WHITE);
    fonts.layout_no_wrap("new", FontId::proportional(16), Color32::WHITE);
    EXPECT_EQ(fonts.cached_galley_count(), 3u);
    fonts.begin_pass(1.0f, 2048);
    EXPECT_EQ(fonts.cached_galley_count(), 2u);

    // A new scale starts the atlas over.
    fonts.begin_pass(2.0f, 2048);
    auto again = fonts.take_atlas_delta();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->is_whole());
}

// Whatever the texture limit, the first image is small and within it.
TEST(FontAtlas, StartsSmallWithinTheTextureLimit) {
    for (std::size_t max_side : {64u, 300u, 2048u, 16384u}) {
        Fonts fonts(FontDefinitions::builtin(), 1.0f, max_side);
        auto first = fonts.take_atlas_delta();
        ASSERT_TRUE(first && first->is_whole()) << max_side;
        const auto size = first->image.size;
        EXPECT_EQ(size, fonts.atlas_size()) << max_side;
        EXPECT_LE(size[0], max_side) << max_side;
        EXPECT_LE(size[1], max_side) << max_side;
        EXPECT_LE(size[0] * size[1], 1024u * 128u) << max_side;
    }
}

// Atlas texels a galley's quads sample, as the tessellated mesh says with the atlas size of now.
std::vector<Pos2> drawn_texels(const Fonts& fonts, std::shared_ptr<const Galley> g) {
    TextShape shape;
    shape.galley = std::move(g);
    Mesh m;
    tessellate_text_shape(shape, 1.0f, m);
    const auto size = fonts.atlas_size();
    std::vector<Pos2> t;
    for (const Vertex& v : m.vertices) t.emplace_back(v.uv.x * float(size[0]), v.uv.y * float(size[1]));
    return t;
}

// The atlas pixels under each quad (vertices 0 and 3 of a quad are its corners).
std::vector<Color32> ink_under(const Fonts& fonts, const std::vector<Pos2>& texels) {
    const ColorImage img = fonts.atlas_image();
    std::vector<Color32> out;
    for (std::size_t i = 0; i + 3 < texels.size(); i += 4)
        for (long y = std::lround(texels[i].y); y < std::lround(texels[i + 3].y); ++y)
            for (long x = std::lround(texels[i].x); x < std::lround(texels[i + 3].x); ++x)
                out.push_back(img.at(std::size_t(x), std::size_t(y)));
    return out;
}

TEST(FontAtlas, GrowsKeepingGlyphsThenStartsOverWhenFullAtTheLargestSize) {
    constexpr std::size_t kMax = 512;
    Fonts fonts(FontDefinitions::builtin(), 1.0f, kMax);
    ASSERT_TRUE(fonts.take_atlas_delta());
    const auto start = fonts.atlas_size();
    ASSERT_LT(start[1], kMax / 2);  // room for two growths

    // Eight kanji never drawn before, at a size that fills shelves fast.
    char32_t next = U'\u4E00';
    auto new_kanji = [&] {
        std::string s;
        for (int n = 0; n < 8; ++next)
            if (fonts.has_glyph(FontFamily::proportional(), next)) append_utf8(s, next), ++n;
        return s;
    };
    const FontId big = FontId::proportional(60);

    fonts.begin_pass(1.0f, kMax);
    auto before = fonts.layout_no_wrap(new_kanji(), big, Color32::WHITE);
    ASSERT_EQ(before->quads.size(), 8u);
    ASSERT_TRUE(fonts.take_atlas_delta());
    const auto before_texels = drawn_texels(fonts, before);
    const auto before_ink = ink_under(fonts, before_texels);
    ASSERT_TRUE(std::any_of(before_ink.begin(), before_ink.end(), [](Color32 c) { return c.a > 0; }));

    std::size_t growths = 0;
    bool started_over = false;
    for (int pass = 0; pass < 200 && !started_over; ++pass) {
        const auto old_size = fonts.atlas_size();
        fonts.begin_pass(1.0f, kMax);
        if (fonts.atlas_size() != old_size) {
            // Only a full atlas of the largest size starts over, sent whole again.
            EXPECT_EQ(old_size, (std::array<std::size_t, 2>{kMax, kMax}));
            EXPECT_EQ(fonts.atlas_size(), start);
            auto d = fonts.take_atlas_delta();
            EXPECT_TRUE(d && d->is_whole() && d->image.size == start);
            started_over = true;
            break;
        }
        auto g = fonts.layout_no_wrap(new_kanji(), big, Color32::WHITE);
        auto d = fonts.take_atlas_delta();
        const auto size = fonts.atlas_size();
        // Glyphs go missing only once the atlas cannot grow.
        if (g->quads.size() != 8u) {
            EXPECT_EQ(size, (std::array<std::size_t, 2>{kMax, kMax})) << pass;
        }
        if (size == old_size) {
            if (d) {
                EXPECT_FALSE(d->is_whole()) << pass;
            }
            continue;
        }
        ++growths;
        EXPECT_GE(size[0], old_size[0]);
        EXPECT_GE(size[1], old_size[1]);
        EXPECT_LE(size[0], kMax);
        EXPECT_LE(size[1], kMax);
        // One whole image of the new size, as the atlas holds it; earlier glyphs where they were.
        ASSERT_TRUE(d) << pass;
        EXPECT_TRUE(d->is_whole()) << pass;
        EXPECT_EQ(d->image.size, size);
        EXPECT_TRUE(d->image == fonts.atlas_image());
        EXPECT_FALSE(fonts.take_atlas_delta());
        EXPECT_EQ(g->quads.size(), 8u) << "glyphs that made it grow are drawn";
        EXPECT_EQ(drawn_texels(fonts, before), before_texels);
        EXPECT_EQ(ink_under(fonts, before_texels), before_ink);
    }
    EXPECT_GE(growths, 2u);
    EXPECT_TRUE(started_over);
}

TEST(FontDefinitionsTest, BrokenFontIsReportedAndLeftOut) {
    FontDefinitions d = FontDefinitions::builtin();
    d.set_font("broken", FontData::from_owned({'n', 'o', 'p', 'e'}));
    d.insert_into_family(FontFamily::named("broken"), "broken", FontInsert::Highest);
    d.insert_into_family(FontFamily::named("broken"), kFontNotoSansJp, FontInsert::Lowest);
    // Already present: keeps its place.
    d.insert_into_family(FontFamily::proportional(), kFontNotoSansJp, FontInsert::Lowest);
    EXPECT_EQ(d.family(FontFamily::proportional())->front(), kFontNotoSansJp);
    Fonts fonts(d);
    ASSERT_EQ(fonts.load_errors().size(), 1u);
    EXPECT_EQ(fonts.load_errors()[0].rfind("broken: ", 0), 0u);
    // The family still draws with its other font.
    EXPECT_GT(fonts.layout_no_wrap("a", FontId{16, FontFamily::named("broken")}, Color32::WHITE)->quads.size(), 0u);
    // An unknown family falls back to the proportional fonts.
    EXPECT_TRUE(fonts.has_glyph(FontFamily::named("nobody"), U'a'));
}

TEST(TextShapeTessellation, CountsColoursAndRotation) {
    Fonts fonts;
    LayoutJob job = LayoutJob::simple_singleline("ab", FontId::proportional(16), Color32::PLACEHOLDER);
    job.sections[0].format.underline = Stroke{1.0f, Color32::RED};
    auto g = fonts.layout_job(job);
    ASSERT_EQ(g->quads.size(), 3u);  // two glyphs and the underline

    TextShape shape;
    shape.pos = Pos2(10, 20);
    shape.galley = g;
    shape.fallback_color = Color32::BLUE;
    Mesh m;
    tessellate_text_shape(shape, 1.0f, m);
    EXPECT_EQ(m.vertices.size(), g->num_vertices);
    EXPECT_EQ(m.indices.size(), g->num_indices);
    EXPECT_TRUE(m.is_valid());
    EXPECT_EQ(m.vertices[0].color, Color32::BLUE);     // placeholder -> fallback
    EXPECT_EQ(m.vertices.back().color, Color32::RED);  // the underline keeps its colour
    EXPECT_NEAR(m.bounding_rect().min.x, 10.0f + g->mesh_bounds.min.x, 0.01f);

    shape.override_text_color = Color32::GREEN;
    shape.opacity_factor = 0.5f;
    Mesh o;
    tessellate_text_shape(shape, 1.0f, o);
    for (const auto& v : o.vertices) EXPECT_EQ(v.color, Color32::GREEN.gamma_multiply(0.5f));

    // A quarter turn about pos: x extent becomes y extent.
    shape.override_text_color.reset();
    shape.opacity_factor = 1.0f;
    shape.angle = 3.14159265f / 2;
    Mesh r;
    tessellate_text_shape(shape, 1.0f, r);
    const Rect b = r.bounding_rect();
    EXPECT_NEAR(b.height(), m.bounding_rect().width(), 0.05f);
    EXPECT_LE(b.max.x, 10.0f + 0.05f);  // extends to the left of pos (y down)

    // The shape's own underline adds one quad per row.
    shape.angle = 0;
    shape.underline = Stroke{1.0f, Color32::WHITE};
    Mesh u;
    tessellate_text_shape(shape, 1.0f, u);
    EXPECT_EQ(u.vertices.size(), g->num_vertices + 4);

    // Nothing for a null or non-finite shape.
    Mesh none;
    shape.pos = Pos2(kNaN, 0);
    tessellate_text_shape(shape, 1.0f, none);
    shape.galley = nullptr;
    tessellate_text_shape(shape, 1.0f, none);
    EXPECT_TRUE(none.is_empty());
}

TEST(TextShapeTessellation, TexelsOfTheUpperWordRangeNormaliseAsUnsigned) {
    // Texels past 32767 (an atlas of the largest side) must not turn negative.
    auto atlas = std::make_shared<AtlasExtent>();
    atlas->width = 65536;
    atlas->height = 65536;
    auto g = std::make_shared<Galley>();
    g->atlas = atlas;
    g->quads.push_back({Rect({0, 0}, {4, 4}), TexelRect{32768, 1, 49152, 65535}, Color32::RED, 0.0f});
    g->mesh_bounds = Rect({0, 0}, {4, 4});
    TextShape shape;
    shape.galley = g;
    Mesh m;
    tessellate_text_shape(shape, 1.0f, m);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].uv, Pos2(0.5f, 1.0f / 65536.0f));
    EXPECT_EQ(m.vertices[3].uv, Pos2(0.75f, 65535.0f / 65536.0f));
}

TEST(TextShapeTessellation, QuadCornersTakeTheirUvShiftAndTurn) {
    // One italic quad: its top edge moves right by top_shift; uvs are texels of
    // a 64 x 32 atlas; the origin snaps to the pixel grid at (10, 21).
    auto atlas = std::make_shared<AtlasExtent>();
    atlas->width = 64;
    atlas->height = 32;
    auto g = std::make_shared<Galley>();
    g->atlas = atlas;
    g->quads.push_back({Rect({1, 2}, {5, 8}), TexelRect{16, 8, 32, 24}, Color32::PLACEHOLDER, 0.5f});
    g->quads.push_back({Rect({0, 0}, {1, 1}), TexelRect{}, Color32::RED, 0.0f});
    g->mesh_bounds = Rect({0, 0}, {5, 8});
    const Pos2 uv0(0.25f, 0.25f), uv1(0.5f, 0.75f);
    struct Case {
        float angle;
        Pos2 pos[4];  // top-left, top-right, bottom-left, bottom-right
    } cases[] = {
        {0.0f, {{11.5f, 23}, {15.5f, 23}, {11, 29}, {15, 29}}},
        // A quarter turn about the origin: (x, y) -> (-y, x).
        {3.14159265f / 2, {{8, 22.5f}, {8, 26.5f}, {2, 22}, {2, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TextShape shape;
        shape.pos = Pos2(10.3f, 20.6f);
        shape.galley = g;
        shape.fallback_color = Color32::BLUE;
        shape.angle = c.angle;
        Mesh m;
        m.add_colored_rect(Rect({0, 0}, {1, 1}), Color32::WHITE);  // indices continue after what is there
        tessellate_text_shape(shape, 1.0f, m);
        ASSERT_EQ(m.vertices.size(), 12u);
        const Pos2 uv[4] = {uv0, {uv1.x, uv0.y}, {uv0.x, uv1.y}, uv1};
        for (int k = 0; k < 4; ++k) {
            const Vertex& v = m.vertices[std::size_t(4 + k)];
            EXPECT_NEAR(v.pos.x, c.pos[k].x, 1e-5f) << k;
            EXPECT_NEAR(v.pos.y, c.pos[k].y, 1e-5f) << k;
            EXPECT_EQ(v.uv, uv[k]) << k;
            EXPECT_EQ(v.color, Color32::BLUE) << k;
            EXPECT_EQ(m.vertices[std::size_t(8 + k)].uv, kWhiteUv);
            EXPECT_EQ(m.vertices[std::size_t(8 + k)].color, Color32::RED);
        }
        const std::vector<std::uint32_t> want = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11};
        EXPECT_EQ(std::vector<std::uint32_t>(m.indices.begin(), m.indices.end()), want);
    }
}

}  // namespace
}  // namespace velko::gui
