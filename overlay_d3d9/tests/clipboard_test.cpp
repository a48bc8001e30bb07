/*
 * Checks the UTF-8 and UTF-16 conversions by table, then text transfer through the session's real
 * clipboard. Two helpers go around the tested functions to place or read raw units, which makes
 * terminators visible. Each clipboard test first writes contents of its own, so none depends on
 * what was there before.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "overlay_d3d9/clipboard.hpp"

namespace velko::overlay {
namespace {

// Puts raw UTF-16 units (no terminator added) on the clipboard.
void put_raw_units(const std::u16string& units) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, units.size() * 2);
    std::memcpy(GlobalLock(m), units.data(), units.size() * 2);
    GlobalUnlock(m);
    // The clipboard owns the memory once this succeeds, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, m);
    CloseClipboard();
}

std::u16string raw_units_on_clipboard() {
    std::u16string out;
    if (!OpenClipboard(nullptr)) return u"<not opened>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        const auto* p = static_cast<const char16_t*>(GlobalLock(h));
        // Takes the whole block and does not stop at a zero, so a terminator shows up in the
        // result.
        out.assign(p, GlobalSize(h) / 2);
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

TEST(Utf16, DecodeTable) {
    struct Case {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"abc", "abc"},
        {u"\u00e9\u3042", "\xc3\xa9\xe3\x81\x82"},
        {u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16_to_utf8_lossy(c.in), c.out);
}

TEST(Utf16, EncodeTable) {
    // The literal after \xff is split because the hex escape would otherwise take in the b.
    // Invalid input gives one U+FFFD for a cut-off sequence and three for the encoded surrogate's
    // three bytes.
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"abc", u"abc"},
        {"\xf0\x9f\x98\x80", u"\xd83d\xde00"},
        {"\xe3\x81\x82", u"\u3042"},
        {"a\xff"
         "b",
         u"a\ufffdb"},
        {"\xc3", u"\ufffd"},
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},  // an encoded surrogate is not text
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16_lossy(c.in), c.out) << c.in;
}

TEST(Clipboard, RoundTripOfUnicodeText) {
    const std::string text = "Ctrl \xe3\x81\x82 \xf0\x9f\x98\x80 end";
    ASSERT_TRUE(set_clipboard_text(text).ok());
    auto got = get_clipboard_text();
    ASSERT_TRUE(got.ok()) << got.error().full_text();
    EXPECT_EQ(*got, text);
}

TEST(Clipboard, ReadStopsAtTheFirstNul) {
    // The explicit length keeps the units after the zero, where the constructor would otherwise
    // stop.
    put_raw_units(std::u16string(u"ab\0cd", 5));
    auto got = get_clipboard_text();
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "ab");
}

TEST(Clipboard, EmptyTextIsOneZeroUnit) {
    ASSERT_TRUE(set_clipboard_text("").ok());
    EXPECT_EQ(raw_units_on_clipboard(), std::u16string(1, u'\0'));
}

TEST(Clipboard, OnlyNonTextFormatIsAnError) {
    const UINT fmt = RegisterClipboardFormatW(L"velko test private");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(fmt, m);
    CloseClipboard();
    EXPECT_FALSE(get_clipboard_text().ok());
}

}  // namespace
}  // namespace velko::overlay
