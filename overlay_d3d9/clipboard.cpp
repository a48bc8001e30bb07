#include "overlay_d3d9/clipboard.hpp"

#include <windows.h>

#include <cstring>

namespace velko::overlay {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string utf16_to_utf8_lossy(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::u16string utf8_to_utf16_lossy(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else {
            std::size_t need = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
            if (b >= 0xF5) need = 0;
            if (need && i + need <= s.size()) {
                char32_t v = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    const unsigned char t = static_cast<unsigned char>(s[i + k]);
                    if ((t & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    v = (v << 6) | (t & 0x3F);
                }
                const char32_t min = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (ok && v >= min && v < 0x110000 && !(v >= 0xD800 && v <= 0xDFFF)) {
                    c = v;
                    len = need;
                }
            }
        }
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += len;
    }
    return out;
}

namespace {

struct OpenedClipboard {
    ~OpenedClipboard() { CloseClipboard(); }
};

}  // namespace

Result<std::string> get_clipboard_text() {
    if (!OpenClipboard(nullptr)) return Error::last_os();
    OpenedClipboard close;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return Error::last_os();
    const void* locked = GlobalLock(data);
    if (!locked) return Error::last_os();
    const SIZE_T bytes = GlobalSize(data);
    std::u16string_view units(static_cast<const char16_t*>(locked), bytes / 2);
    if (auto nul = units.find(u'\0'); nul != units.npos) units = units.substr(0, nul);
    std::string text = utf16_to_utf8_lossy(units);
    GlobalUnlock(data);
    return text;
}

Result<void> set_clipboard_text(std::string text) {
    if (!OpenClipboard(nullptr)) return Error::last_os();
    OpenedClipboard close;
    std::u16string units = utf8_to_utf16_lossy(text);
    units.push_back(u'\0');
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, units.size() * 2);
    if (!memory) return Error::last_os();
    void* dst = GlobalLock(memory);
    if (!dst) {
        Error e = Error::last_os();
        GlobalFree(memory);
        return e;
    }
    std::memcpy(dst, units.data(), units.size() * 2);
    GlobalUnlock(memory);
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        Error e = Error::last_os();
        GlobalFree(memory);
        return e;
    }
    return {};
}

}  // namespace velko::overlay
