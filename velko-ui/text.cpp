/*
 * Turns text that arrives as foreign memory into host strings and GUI text, checking kinds,
 * addresses and numbers on the way. Bytes pass through text_arg and its UTF-8 repair,
 * take_cow_string adds the release of owned strings, and the record conversions build on both.
 * Unknown kinds and ids give an empty or absent value and a log line instead of an error. Owned
 * memory is released during the conversion, so a record may be converted only once.
 */
#include "velko-ui/text.hpp"

#include <cstring>

#include "velko-ui/abi.hpp"

namespace velko::ui {

std::string lossy_utf8(const std::uint8_t* bytes, std::size_t len) {
    std::string_view in(reinterpret_cast<const char*>(bytes), len);
    std::string out;
    out.reserve(len);
    // The loop has no step of its own: decode_utf8 moves i past the bytes it consumed, and start
    // to i is then one decoded unit.
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t start = i;
        const char32_t c = gui::decode_utf8(in, i);
        // A decoded U+FFFD is ambiguous: it can stand for a bad sequence, or the input itself held
        // the bytes EF BF BD. Only the first case appends a replacement; everything else is copied
        // byte for byte, so 41 EF BF BD comes out unchanged.
        if (c == U'\uFFFD' && !(i - start == 3 && in.compare(start, 3, "\xEF\xBF\xBD") == 0))
            gui::append_utf8(out, c);
        else
            out.append(in, start, i - start);
    }
    return out;
}

std::string text_arg(const std::uint8_t* bytes, std::uint32_t len, const char* slot) {
    // The length is tested before the address, so an empty text at address 0 is ordinary and logs
    // nothing.
    if (len == 0) return {};
    if (!bytes) {
        log_once(std::string(slot) + ": a text of " + std::to_string(len) + " bytes at address 0, taken as empty");
        return {};
    }
    return lossy_utf8(bytes, len);
}

void release_string(VelkoString s) noexcept {
    if (s.vtable && s.vtable->destroy) s.vtable->destroy(&s);
}

std::string take_cow_string(VelkoCowString& s) {
    switch (s.kind) {
        case VELKO_COW_BORROWED: return text_arg(s.as.borrowed.ptr, s.as.borrowed.len, "text record");
        case VELKO_COW_OWNED: {
            // The copy has to come first, because the release may free the bytes it reads. The
            // record keeps its old pointer afterwards, so a second call on it would release the
            // same string again.
            std::string text = text_arg(s.as.owned.ptr, s.as.owned.len, "text record");
            release_string(s.as.owned);
            return text;
        }
        default:
            // With an unknown kind there is no telling which member of `as` is valid, so nothing
            // is read and nothing is released.
            log_once("text record: string kind " + std::to_string(s.kind) +
                     " is neither borrowed nor owned, taken as empty");
            return {};
    }
}

std::optional<gui::TextStyle> text_style_from_id(std::uint32_t id) {
    switch (id) {
        case VELKO_TEXT_SMALL: return gui::TextStyle::small();
        case VELKO_TEXT_BODY: return gui::TextStyle::body();
        case VELKO_TEXT_MONOSPACE: return gui::TextStyle::monospace();
        case VELKO_TEXT_BUTTON: return gui::TextStyle::button();
        case VELKO_TEXT_HEADING: return gui::TextStyle::heading();
        default:
            log_once("text style id " + std::to_string(id) + " is not one of 0 to 4, taken as absent");
            return std::nullopt;
    }
}

gui::RichText rich_text_from_record(VelkoRichTextRecord& r) {
    gui::RichText t(take_cow_string(r.text));
    if (r.family.tag == VELKO_PRESENT) {
        switch (r.family.family) {
            case VELKO_FONT_PROPORTIONAL: t.family = gui::FontFamily::proportional(); break;
            case VELKO_FONT_MONOSPACE: t.family = gui::FontFamily::monospace(); break;
            case VELKO_FONT_NAMED:
                t.family = gui::FontFamily::named(text_arg(r.family.name, r.family.name_len, "rich text font family"));
                break;
            default:
                log_once("rich text: font family " + std::to_string(r.family.family) +
                         " is not one of 0 to 2, ignored");
        }
    }
    if (r.size.tag == VELKO_PRESENT) {
        if (std::isfinite(r.size.value) && r.size.value > 0.0f)
            t.size = r.size.value;
        else
            log_once("rich text: a font size that is not a positive number is ignored");
    }
    if (r.line_height.tag == VELKO_PRESENT && std::isfinite(r.line_height.value) && r.line_height.value > 0.0f)
        t.line_height = r.line_height.value;
    if (r.text_style.tag == VELKO_PRESENT) t.text_style = text_style_from_id(r.text_style.id);
    if (r.color.tag == VELKO_PRESENT) t.color = color_from(r.color.value);
    t.background = color_from(r.background);
    if (std::isfinite(r.extra_letter_spacing)) t.extra_letter_spacing = r.extra_letter_spacing;
    // Applied after the text style, so code text ends up monospace whichever style id the record
    // carried.
    if (r.code) {
        t.code = true;
        t.text_style = gui::TextStyle::monospace();
    }
    t.strong = r.strong != 0;
    t.weak = r.weak != 0;
    t.strikethrough = r.strikethrough != 0;
    t.underline = r.underline != 0;
    t.italics = r.italics != 0;
    // `raised` has no counterpart in the GUI library's text; it is read and dropped.
    return t;
}

gui::RichText widget_text_from_record(VelkoWidgetTextRecord* r) {
    if (!r) return {};
    switch (r->kind) {
        case VELKO_TEXT_PLAIN: return gui::RichText(take_cow_string(r->as.plain));
        case VELKO_TEXT_RICH: {
            VelkoBox box = r->as.rich;
            if (!box.ptr || !box.table || !box.table->destroy) {
                log_once("widget text: a rich text box without contents or table, taken as empty");
                return {};
            }
            VelkoRichTextRecord record;
            // The record is copied out before the box is destroyed, since its memory is gone
            // afterwards. A byte copy also makes no demand on the alignment of box.ptr.
            std::memcpy(&record, box.ptr, sizeof record);
            box.table->destroy(box.ptr, 1, 1);
            return rich_text_from_record(record);
        }
        case VELKO_TEXT_NONE: return {};
        default:
            log_once("widget text: kind " + std::to_string(r->kind) + " is not one of 0 to 2, taken as no text");
            return {};
    }
}

}  // namespace velko::ui
