// Text records: what a plug-in hands over is copied, and what it owns is
// released through its own table exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "velko-ui/text.hpp"

using namespace velko;
using namespace velko::ui;

namespace {

// A plug-in's string and box tables that count their releases.
int g_string_destroys = 0;
int g_box_frees = 0;
int g_box_content_releases = 0;

void VELKO_CALL count_destroy(void* p) {
    auto* s = static_cast<VelkoString*>(p);
    ++g_string_destroys;
    std::free(s->ptr);
    s->ptr = nullptr;
    s->len = s->cap = 0;
}
// Only the destroy entry is filled in. The conversions under test have to get by with it: the
// other entries are null and cannot be called.
const VelkoVecTable kCountingStrings = {VELKO_VEC_TABLE_MASK, nullptr, nullptr, count_destroy, nullptr, nullptr};

VelkoString owned(const char* text) {
    const std::size_t n = std::strlen(text);
    // An empty text still gets one byte, since malloc(0) may return null; len and cap stay 0 then.
    // No terminator is stored, so the length is the only end mark.
    auto* p = static_cast<std::uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(p, text, n);
    return VelkoString{p, std::uint32_t(n), std::uint32_t(n), &kCountingStrings};
}

// The two flags are independent: with leave_contents 1 and free_memory 1, as the rich box test
// expects, the block is freed and the content counter stays 0.
void VELKO_CALL box_destroy(void* p, std::uint8_t leave_contents, std::uint8_t free_memory) {
    if (!leave_contents) ++g_box_content_releases;
    if (free_memory) {
        ++g_box_frees;
        std::free(p);
    }
}
const VelkoBoxTable kCountingBoxes = {VELKO_BOX_TABLE_MASK, nullptr, nullptr, box_destroy, nullptr};

VelkoWidgetTextRecord rich_box(const VelkoRichTextRecord& r) {
    void* p = std::malloc(sizeof r);
    // A bytewise copy: the owned string's pointer is now both here and in the caller's record, so
    // one release must serve both.
    std::memcpy(p, &r, sizeof r);
    VelkoWidgetTextRecord t{};
    t.kind = VELKO_TEXT_RICH;
    t.as.rich = VelkoBox{p, &kCountingBoxes};
    return t;
}

class TextRecords : public ::testing::Test {
protected:
    // The counters are global and would otherwise carry the releases of one test into the next.
    void SetUp() override { g_string_destroys = g_box_frees = g_box_content_releases = 0; }
};

}  // namespace

TEST_F(TextRecords, ABorrowedTextIsCopiedAndLeftAlone) {
    char text[] = "hello";
    VelkoWidgetTextRecord t = velko_text_borrowed(text, 5);
    gui::RichText r = widget_text_from_record(&t);
    // The source is overwritten after the conversion; a result that still pointed into it would
    // read HELLO.
    std::memcpy(text, "HELLO", 5);
    EXPECT_EQ(r.text, "hello");
    EXPECT_EQ(g_string_destroys, 0);
}

TEST_F(TextRecords, AnOwnedTextIsReleasedOnceThroughItsTable) {
    VelkoWidgetTextRecord t{};
    t.kind = VELKO_TEXT_PLAIN;
    t.as.plain.kind = VELKO_COW_OWNED;
    t.as.plain.as.owned = owned("mine");
    // The conversion takes the string over, so the test does not free it.
    EXPECT_EQ(widget_text_from_record(&t).text, "mine");
    EXPECT_EQ(g_string_destroys, 1);
}

TEST_F(TextRecords, ARichBoxIsFreedWithoutItsContentsAndItsOwnedTextReleasedOnce) {
    VelkoRichTextRecord rich = velko_rich_text(VelkoCowString{});
    rich.text.kind = VELKO_COW_OWNED;
    rich.text.as.owned = owned("rich");
    VelkoWidgetTextRecord t = rich_box(rich);
    EXPECT_EQ(widget_text_from_record(&t).text, "rich");
    EXPECT_EQ(g_box_frees, 1);
    // The text was already released through its own table, so a box told to release its contents
    // as well would give the string up twice.
    EXPECT_EQ(g_box_content_releases, 0);
    EXPECT_EQ(g_string_destroys, 1);
}

TEST_F(TextRecords, NoTextAndUnknownKindsReleaseNothing) {
    for (std::uint32_t kind : {2u, 3u, 0xffffffffu}) {
        VelkoWidgetTextRecord t{};
        t.kind = kind;
        t.as.plain.kind = VELKO_COW_OWNED;
        // Four characters at a null pointer: reading them would fault, and destroying them would
        // raise the counter checked below.
        t.as.plain.as.owned = VelkoString{nullptr, 4, 4, &kCountingStrings};  // not to be touched
        EXPECT_TRUE(widget_text_from_record(&t).text.empty()) << kind;
    }
    EXPECT_TRUE(widget_text_from_record(nullptr).text.empty());
    EXPECT_EQ(g_string_destroys, 0);
}

TEST_F(TextRecords, CodeOverridesTheTextStyleWithMonospace) {
    VelkoRichTextRecord r = velko_rich_text(velko_cow_borrowed("x", 1));
    r.text_style.tag = VELKO_PRESENT;
    r.text_style.id = VELKO_TEXT_SMALL;
    r.code = 1;
    const gui::RichText t = rich_text_from_record(r);
    ASSERT_TRUE(t.text_style);
    EXPECT_EQ(*t.text_style, gui::TextStyle::monospace());
    EXPECT_TRUE(t.code);
}

TEST_F(TextRecords, AllAbsentGivesTheDefaultsWithTheRecordsBackgroundAndSpacing) {
    VelkoRichTextRecord r = velko_rich_text(velko_cow_borrowed("x", 1));
    r.background = {10, 20, 30, 40};
    r.extra_letter_spacing = 1.5f;
    const gui::RichText t = rich_text_from_record(r);
    gui::RichText expected("x");
    expected.background = gui::Color32::from_rgba_premultiplied(10, 20, 30, 40);
    expected.extra_letter_spacing = 1.5f;
    EXPECT_EQ(t.text, expected.text);
    EXPECT_FALSE(t.text_style || t.size || t.family || t.color);
    EXPECT_EQ(t.background, expected.background);
    EXPECT_EQ(t.extra_letter_spacing, 1.5f);
    EXPECT_FALSE(t.strong || t.weak || t.code || t.underline || t.strikethrough || t.italics);
}

TEST_F(TextRecords, OutsideValuesGetDefaults) {
    struct Case {
        const char* name;
        void (*edit)(VelkoRichTextRecord&);
        bool (*check)(const gui::RichText&);
    };
    const Case cases[] = {
        {"style id 5 is absent",
         [](VelkoRichTextRecord& r) {
             r.text_style.tag = VELKO_PRESENT;
             r.text_style.id = 5;
         },
         [](const gui::RichText& t) { return !t.text_style.has_value(); }},
        {"NaN size is absent",
         [](VelkoRichTextRecord& r) {
             r.size.tag = VELKO_PRESENT;
             r.size.value = NAN;
         },
         [](const gui::RichText& t) { return !t.size.has_value(); }},
        {"family 9 is absent",
         [](VelkoRichTextRecord& r) {
             r.family.tag = VELKO_PRESENT;
             r.family.family = 9;
         },
         [](const gui::RichText& t) { return !t.family.has_value(); }},
        {"a named family is looked up by its text",
         [](VelkoRichTextRecord& r) {
             r.family.tag = VELKO_PRESENT;
             r.family.family = VELKO_FONT_NAMED;
             r.family.name = reinterpret_cast<const std::uint8_t*>("Mono Plus");
             // The name is counted, not terminated: "Mono Plus" is 4 + 1 + 4 = 9 bytes.
             r.family.name_len = 9;
         },
         [](const gui::RichText& t) { return t.family && *t.family == gui::FontFamily::named("Mono Plus"); }},
        {"a borrowed null text with a length is empty",
         [](VelkoRichTextRecord& r) { r.text = velko_cow_borrowed(nullptr, 3); },
         [](const gui::RichText& t) { return t.text.empty(); }},
    };
    for (const Case& c : cases) {
        // Each edit starts from a fresh valid record with the text "x", so a check sees the effect
        // of that one change. Bad values fall back to unset and the record itself is still
        // accepted.
        VelkoRichTextRecord r = velko_rich_text(velko_cow_borrowed("x", 1));
        c.edit(r);
        EXPECT_TRUE(c.check(rich_text_from_record(r))) << c.name;
    }
}

TEST_F(TextRecords, InvalidUtf8IsReplaced) {
    const std::uint8_t bad[] = {'a', 0xff, 'b', 0xe2, 0x82};
    // Each byte that cannot be decoded gives one replacement character: 0xff gives one, and the
    // cut-off sequence 0xe2 0x82 gives two. The literal is split because \xBD followed by b would
    // be read as one longer hex escape.
    EXPECT_EQ(lossy_utf8(bad, sizeof bad),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
    // A replacement character already in the input is valid UTF-8 and passes through unchanged, as
    // does the two-byte letter after it.
    const std::uint8_t good[] = {0xEF, 0xBF, 0xBD, 0xC3, 0xA9};
    EXPECT_EQ(lossy_utf8(good, sizeof good), "\xEF\xBF\xBD\xC3\xA9");
}
