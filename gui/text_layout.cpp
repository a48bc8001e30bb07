/*
 * Turns a LayoutJob, text plus formatted byte ranges, into a Galley of positioned rows and
 * drawable quads, and answers cursor questions about the result. The path is decode_utf8 to
 * paragraphs, to wrap, to the row limit, to horizontal then vertical placement, and last to quads;
 * each stage relies on positions left by the one before. Layouter borrows the fonts and the job
 * for a single run, while the galley shares ownership of the job. Cursor queries count characters,
 * with a newline taking one place although it has no glyph. The two hash functions fold a job's
 * fields and text into 64 bits without laying anything out.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/font_system.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- UTF-8

char32_t decode_utf8(std::string_view s, std::size_t& i) {
    const auto b0 = std::uint8_t(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0)
        n = 1, c = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0)
        n = 2, c = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0)
        n = 3, c = b0 & 0x07;
    else {
        ++i;
        return U'\uFFFD';
    }
    // The last continuation byte sits at i + n and must lie inside s. With "E2 82" at the end of
    // the text, n is 2 and i + 2 equals the size, so the sequence counts as cut off.
    if (i + std::size_t(n) >= s.size()) {
        ++i;
        return U'\uFFFD';
    }
    for (int k = 1; k <= n; ++k) {
        const auto b = std::uint8_t(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Smallest value allowed for each count of continuation bytes, which rejects overlong forms:
    // C0 80 decodes to 0 with n = 1, below 0x80. Surrogates and values past 0x10FFFF are refused
    // as well.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return U'\uFFFD';
    }
    i += std::size_t(n) + 1;
    return c;
}

// Counterpart of decode_utf8. A value that has no valid encoding is replaced by U+FFFD first, so
// it comes out as the three bytes EF BF BD and the string stays well formed.
void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// ---------------------------------------------------------------- jobs

LayoutJob LayoutJob::simple(std::string text, FontId font, Color32 color, float wrap_width) {
    LayoutJob j = single_section(std::move(text), TextFormat::simple(std::move(font), color));
    j.wrap.max_width = wrap_width;
    return j;
}

LayoutJob LayoutJob::simple_singleline(std::string text, FontId font, Color32 color) {
    return single_section(std::move(text), TextFormat::simple(std::move(font), color));
}

LayoutJob LayoutJob::single_section(std::string text, TextFormat format) {
    LayoutJob j;
    // The size has to be read before text is moved into the job on the next line; afterwards the
    // parameter no longer holds a dependable length.
    j.sections.push_back(LayoutSection{0.0f, 0, text.size(), std::move(format)});
    j.text = std::move(text);
    return j;
}

// Adds text with its own format. The new section covers exactly the appended bytes: appending "cd"
// to "ab" gives the range 2 to 4. Taking start before the append keeps it contiguous with what was
// there.
void LayoutJob::append(std::string_view more, float leading_space, TextFormat format) {
    const std::size_t start = text.size();
    text.append(more);
    sections.push_back(LayoutSection{leading_space, start, text.size(), std::move(format)});
}

namespace {

// Running 64-bit hash. The result depends on the order of calls, so two jobs compare by hash only
// when their fields are fed in the same sequence.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        // Eight bytes a step: labels are hashed every frame.
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, b, 8);
            u64(w);
        }
        // The 1 to 7 leftover bytes are padded with zeros, and their count goes into bits 59 to
        // 61. Without the count, "a" and "a" followed by a zero byte would give the same word.
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, b, n);
            u64(w ^ std::uint64_t(n) << 59);
        }
    }
    // The shift reads the old h, since the assignment happens last; it brings high bits down,
    // which the multiplication alone only carries upwards.
    void u64(std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull ^ (h >> 29); }
    void f(float v) {
        if (v == 0.0f) v = 0.0f;  // -0 and +0 compare equal
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        u64(b);
    }
    void color(Color32 c) { u64(c.to_word()); }
    void stroke(const Stroke& s) {
        f(s.width);
        color(s.color);
    }
};

}  // namespace

// Covers text, sections, wrapping and the flags. A new field that affects layout has to be added
// here, or jobs that differ only in it will hash alike.
std::uint64_t LayoutJob::hash() const {
    Hasher h;
    h.bytes(text.data(), text.size());
    h.u64(sections.size());
    for (const auto& s : sections) {
        h.f(s.leading_space);
        h.u64(s.byte_start);
        h.u64(s.byte_end);
        const TextFormat& t = s.format;
        h.f(t.font_id.size);
        h.u64(std::uint64_t(t.font_id.family.kind));
        h.bytes(t.font_id.family.name.data(), t.font_id.family.name.size());
        h.f(t.extra_letter_spacing);
        // An unset height hashes as -1. An explicit negative height lays out the same way, because
        // make_item ignores heights below zero.
        h.f(t.line_height ? *t.line_height : -1.0f);
        h.color(t.color);
        h.color(t.background);
        h.f(t.expand_bg);
        h.u64(std::uint64_t(t.italics) | std::uint64_t(t.valign) << 8);
        h.stroke(t.underline);
        h.stroke(t.strikethrough);
    }
    h.f(wrap.max_width);
    h.u64(wrap.max_rows);
    h.u64(wrap.overflow_character ? std::uint64_t(*wrap.overflow_character) : 0xFFFFFFFFull);
    h.f(first_row_min_height);
    // One bit per flag, with halign starting at bit 4, keeps the packed values from overlapping.
    h.u64(std::uint64_t(wrap.break_anywhere) | std::uint64_t(break_on_newline) << 1 | std::uint64_t(justify) << 2 |
          std::uint64_t(round_output_to_gui) << 3 | std::uint64_t(halign) << 4);
    return h.h;
}

std::uint64_t SimpleLayoutJob::hash(std::string_view text) const {
    // Two lanes, so the mixing rounds of one overlap those of the other: text
    // words alternate between them and the job's fields go to the second.
    // Eight bytes a step; the last step reads the final eight bytes (overlapping
    // the one before), so no byte-wise tail and no call to copy it.
    Hasher a, b;
    b.h ^= 0x9e3779b97f4a7c15ull;
    const char* p = text.data();
    const std::size_t n = text.size();
    auto load8 = [](const char* q) {
        std::uint64_t w;
        std::memcpy(&w, q, 8);
        return w;
    };
    // For n = 20 the loop gives bytes 0 to 7 to a and 8 to 15 to b, then a reads 12 to 19. For n =
    // 16 the loop doesn't run: b takes 0 to 7 and a takes 8 to 15. For n = 8 only the final read
    // happens.
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 16 < n; i += 16) {
            a.u64(load8(p + i));
            b.u64(load8(p + i + 8));
        }
        if (i + 8 < n) b.u64(load8(p + i));
        // Two four-byte reads cover 4 to 7 bytes by overlapping: with n = 5 they take bytes 0 to 3
        // and 1 to 4.
        a.u64(load8(p + n - 8));
    } else if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        a.u64(std::uint64_t(lo) | std::uint64_t(hi) << 32);
    } else if (n > 0) {
        a.u64(std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
              std::uint64_t(std::uint8_t(p[n - 1])) << 16);
    }
    // The job's bytes, a word at a time, and the text's length.
    std::uint64_t w[4];
    // Ties the hash to the object's size: the memcpy takes the whole object, so a member that
    // changes the size stops the build until the words below are adapted. Any padding would be
    // hashed too, so the members should fill the object.
    static_assert(sizeof(w) == sizeof(*this));
    std::memcpy(w, this, sizeof(w));
    b.u64(w[0]);
    b.u64(w[1]);
    b.u64(w[2]);
    b.u64(w[3] ^ std::uint64_t(n) << 48);
    a.u64(b.h);
    return a.h;
}

// Expands the compact form into a full one-section job. A line height of zero or less stays unset,
// which makes make_item use the font's row height. Underline and strikethrough become strokes one
// unit wide in the text colour.
LayoutJob SimpleLayoutJob::to_job(std::string_view text) const {
    TextFormat f;
    f.font_id.size = font_size;
    f.font_id.family.kind = family;
    f.extra_letter_spacing = extra_letter_spacing;
    if (line_height > 0.0f) f.line_height = line_height;
    f.color = color;
    f.background = background;
    f.italics = italics;
    f.valign = valign;
    if (underline) f.underline = Stroke{1.0f, color};
    if (strikethrough) f.strikethrough = Stroke{1.0f, color};
    LayoutJob j = LayoutJob::single_section(std::string(text), std::move(f));
    if (wrap == Wrap::Wrap)
        j.wrap = TextWrapping::wrap_at_width(std::max(wrap_width, 0.0f));
    else if (wrap == Wrap::Truncate)
        j.wrap = TextWrapping::truncate_at_width(std::max(wrap_width, 0.0f));
    return j;
}

// ---------------------------------------------------------------- layout

namespace {

// Characters beside which wrap may break a row without a space, on either side. The ranges take in
// Hangul syllables and fullwidth forms as well as ideographs.
bool is_cjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0xAC00 && c <= 0xD7AF);
}
// Characters that allow a break after them and may hang past the wrap width. The no-break space
// U+00A0 is not listed, so it doesn't open a break.
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// One laid-out character before rows exist.
struct Item {
    Glyph glyph;
    int face = -1;
    std::uint32_t font_glyph = 0;
    float font_size = 0.0f;
    float y_offset = 0.0f;
};

// Text between line breaks. The newline itself is not an item; only the flag records it.
struct Paragraph {
    std::vector<Item> items;
    bool ends_with_newline = false;
    std::uint32_t section_at_end = 0;  // format for an empty paragraph's height
};

// State for one layout run. Both references are borrowed, so the fonts and the job must outlive
// it. Lengths are in points, and ppp converts them to pixels.
struct Layouter {
    Fonts::Impl& fonts;
    const LayoutJob& job;
    float ppp;

    float round_px(float v) const { return job.round_output_to_gui ? std::round(v * ppp) / ppp : v; }

    // Measures one character at x. The vertical position stays 0 until run knows the row heights.
    // The section index must be valid, as it is used unchecked.
    Item make_item(char32_t c, std::uint32_t section, std::uint32_t byte, float x) {
        const TextFormat& fmt = job.sections[section].format;
        FamilyEntry& fam = fonts.family(fmt.font_id.family);
        Item it;
        it.glyph.chr = c;
        it.glyph.section_index = section;
        it.glyph.byte_index = byte;
        it.glyph.pos = Pos2(x, 0.0f);
        // Control characters borrow the space glyph for measuring. A tab is then widened to four
        // spaces, and a carriage return gets no width, not even letter spacing.
        const char32_t shown = (c == U'\t' || c == U'\n' || c == U'\r') ? U' ' : c;
        ResolvedChar r = fonts.resolve(fam, shown);
        // Sizes that aren't finite fall back to 14, and the rest are held between 0 and 2048, so
        // bad input can't reach the scaler.
        const float size = std::isfinite(fmt.font_id.size) ? std::clamp(fmt.font_id.size, 0.0f, 2048.0f) : 14.0f;
        ScaledFace sf;
        if (r.face >= 0) {
            sf = fonts.scaled(r.face, size, ppp);
        } else if (!fam.faces.empty()) {
            sf = fonts.scaled(fam.faces.front(), size, ppp);
        } else {
            sf.row_height = size;
            sf.ascent = size * 0.8f;
        }
        float adv = 0.0f;
        if (r.face >= 0) adv = float(fonts.faces[std::size_t(r.face)].face->advance_width(r.glyph)) * sf.scale / ppp;
        if (c == U'\t') adv *= 4.0f;
        if (c == U'\r') adv = 0.0f;
        const float spacing = std::isfinite(fmt.extra_letter_spacing) ? fmt.extra_letter_spacing : 0.0f;
        it.glyph.advance_width = c == U'\r' ? 0.0f : adv + spacing;
        const float lh = fmt.line_height && std::isfinite(*fmt.line_height) && *fmt.line_height >= 0.0f
                             ? *fmt.line_height
                             : sf.row_height;
        it.glyph.line_height = lh;
        // A custom line height keeps the glyphs centred in it.
        it.glyph.ascent = sf.ascent + (lh - sf.row_height) * 0.5f;
        // Leaving face at -1 for blanks means the quad stage skips them without an atlas lookup.
        if (c != U'\t' && c != U'\r' && !is_space(c)) {
            it.face = r.face;
            it.font_glyph = r.glyph;
        }
        it.font_size = sf.pixel_size;
        it.y_offset = sf.y_offset;
        return it;
    }

    // Decodes the sections into items, split at newlines. There is always at least one paragraph,
    // and "abc\n" gives two, the second empty, so a cursor has a row to stand on after the
    // newline. x runs on across sections and restarts at 0 after a newline.
    std::vector<Paragraph> paragraphs() {
        std::vector<Paragraph> out(1);
        const std::string& text = job.text;
        std::size_t consumed = 0;
        float x = 0.0f;
        for (std::uint32_t si = 0; si < job.sections.size(); ++si) {
            const LayoutSection& sec = job.sections[si];
            // Ranges from outside are clamped to the text and to character boundaries;
            // overlapping ranges do not lay a character out twice.
            std::size_t b = std::clamp(sec.byte_start, consumed, text.size());
            std::size_t e = std::clamp(sec.byte_end, b, text.size());
            while (e < text.size() && (std::uint8_t(text[e]) & 0xC0) == 0x80) ++e;
            while (b < e && (std::uint8_t(text[b]) & 0xC0) == 0x80) ++b;
            // An empty or fully overlapped section is skipped whole: its leading space is not
            // added either.
            if (b >= e) continue;
            const float lead = std::isfinite(sec.leading_space) ? std::max(sec.leading_space, 0.0f) : 0.0f;
            x += lead;
            // The view starts at the beginning of the text, so i stays an absolute byte offset,
            // but it ends at e, which stops a damaged sequence from reading into the next section.
            const std::string_view part(text.data(), e);
            std::size_t i = b;
            while (i < e) {
                const std::uint32_t at = std::uint32_t(i);
                const char32_t c = decode_utf8(part, i);
                if (c == U'\n' && job.break_on_newline) {
                    out.back().ends_with_newline = true;
                    out.back().section_at_end = si;
                    out.emplace_back();
                    out.back().section_at_end = si;
                    x = 0.0f;
                    continue;
                }
                // With break_on_newline off, a newline is measured as a space yet keeps its own
                // character value, so it still counts as one character.
                Item it = make_item(c == U'\n' ? U' ' : c, si, at, x);
                it.glyph.chr = c;
                x += it.glyph.advance_width;
                out.back().items.push_back(it);
            }
            consumed = e;
            out.back().section_at_end = si;
        }
        return out;
    }

    // Splits one paragraph into rows of items (x relative to each row).
    void wrap(Paragraph& p, std::vector<std::vector<Item>>& rows, std::vector<bool>& row_newline) {
        const float max_w = job.wrap.max_width;
        auto& items = p.items;
        std::size_t start = 0;
        while (true) {
            const float x0 = start < items.size() ? items[start].glyph.pos.x : 0.0f;
            std::size_t end = items.size();
            if (std::isfinite(max_w) && max_w >= 0.0f) {
                std::size_t candidate = 0;  // break before this index; 0: none
                for (std::size_t i = start; i < items.size(); ++i) {
                    const char32_t c = items[i].glyph.chr;
                    if (i > start) {
                        const char32_t prev = items[i - 1].glyph.chr;
                        if (is_space(prev) || prev == U'-' || is_cjk(c) || is_cjk(prev)) candidate = i;
                    }
                    const float right = items[i].glyph.max_x() - x0;
                    // Requiring i > start puts at least one item on a row, so the outer loop ends
                    // even at width 0. Spaces may overhang, which keeps them at the end of a row
                    // instead of opening the next.
                    if (right > max_w && i > start && !is_space(c)) {
                        end = (job.wrap.break_anywhere || candidate <= start) ? i : candidate;
                        break;
                    }
                }
            }
            std::vector<Item> row(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(end));
            for (auto& it : row) it.glyph.pos.x -= x0;
            rows.push_back(std::move(row));
            row_newline.push_back(false);
            if (end >= items.size()) break;
            start = end;
        }
        // Only the paragraph's last row can end with its newline. The false entries pushed above
        // mark soft wraps, which justification and the cursor functions treat differently.
        row_newline.back() = p.ends_with_newline;
    }

    // Builds the overflow character in the style of the row's last item. The overflow character
    // must be set, and the caller places the item, since x is 0 here.
    Item overflow_item(const std::vector<Item>& row) {
        std::uint32_t section = row.empty() ? 0 : row.back().glyph.section_index;
        std::uint32_t byte = row.empty() ? 0 : row.back().glyph.byte_index;
        return make_item(*job.wrap.overflow_character, section, byte, 0.0f);
    }

    // Runs all stages. Afterwards rows and g->rows have matching indexes, item for glyph, which
    // the quad stage depends on. A job without sections returns early with one empty row, so later
    // code can index section 0.
    std::shared_ptr<Galley> run(std::shared_ptr<const LayoutJob> job_ptr) {
        auto g = std::make_shared<Galley>();
        g->job = job_ptr;
        g->pixels_per_point = ppp;
        g->atlas = fonts.atlas.extent();
        g->atlas_generation = fonts.atlas.generation();
        if (job.sections.empty()) {
            g->rows.push_back(Row{});
            g->rect = Rect(Pos2(0, 0), Pos2(0, 0));
            g->mesh_bounds = g->rect;
            return g;
        }
        std::vector<Paragraph> paras = paragraphs();
        std::vector<std::vector<Item>> rows;
        std::vector<bool> newline;
        std::vector<std::uint32_t> empty_row_section;
        for (auto& p : paras) {
            const std::size_t before = rows.size();
            wrap(p, rows, newline);
            // resize fills only the rows just added, so each row gets the section of its own
            // paragraph and earlier entries stay as they were.
            empty_row_section.resize(rows.size(), p.section_at_end);
            (void)before;
        }
        // Row limit, with the overflow character on the last row kept.
        const std::size_t limit = std::max<std::size_t>(job.wrap.max_rows, 1);
        if (rows.size() > limit || (job.wrap.max_rows == 0 && !rows.empty())) {
            rows.resize(std::min(rows.size(), limit));
            newline.resize(rows.size());
            newline.back() = false;
            g->elided = true;
            if (job.wrap.overflow_character) {
                auto& last = rows.back();
                Item over = overflow_item(last);
                const float max_w = std::isfinite(job.wrap.max_width) ? job.wrap.max_width : kInf;
                // Drops items until the overflow character fits, along with trailing spaces so
                // that it follows visible text. At width 50, five glyphs of 10 lose one and the
                // character lands at 40. If the row empties, it is still placed at 0, even when
                // wider than the limit.
                while (!last.empty() && (last.back().glyph.max_x() + over.glyph.advance_width > max_w ||
                                         is_space(last.back().glyph.chr))) {
                    last.pop_back();
                }
                over.glyph.pos.x = last.empty() ? 0.0f : last.back().glyph.max_x();
                last.push_back(over);
            }
        }

        // Horizontal placement.
        auto visible_width = [](const std::vector<Item>& r) {
            float w = 0.0f;
            for (const auto& it : r)
                if (!is_space(it.glyph.chr)) w = std::max(w, it.glyph.max_x());
            return w;
        };
        float widest = 0.0f;
        for (auto& r : rows) widest = std::max(widest, visible_width(r));
        const bool finite_wrap = std::isfinite(job.wrap.max_width);
        // Rows align within the wrap width when there is one, otherwise within the widest row.
        const float frame_w = finite_wrap && (job.halign != Align::Min || job.justify) ? job.wrap.max_width : widest;
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            auto& r = rows[ri];
            const float w = visible_width(r);
            // True for soft-wrapped rows only. A paragraph's last row keeps its natural spacing
            // when justified.
            const bool wrapped_row = ri + 1 < rows.size() && !newline[ri];
            bool stretched = false;
            if (job.justify && finite_wrap && wrapped_row && w < frame_w) {
                std::size_t last_ink = 0;
                for (std::size_t i = 0; i < r.size(); ++i)
                    if (!is_space(r[i].glyph.chr)) last_ink = i;
                std::size_t spaces = 0;
                for (std::size_t i = 1; i < last_ink; ++i) spaces += is_space(r[i].glyph.chr);
                if (spaces > 0) {
                    // The gap is shared among spaces that have text after them; one at index 0 is
                    // left out. A row 80 wide in a frame of 100 with 4 such spaces widens each by
                    // 5.
                    const float extra = (frame_w - w) / float(spaces);
                    float shift = 0.0f;
                    for (std::size_t i = 0; i < r.size(); ++i) {
                        // The position moves before shift grows, so a space widens in place and
                        // only the items after it move, which keeps neighbours touching.
                        r[i].glyph.pos.x += shift;
                        if (i >= 1 && i < last_ink && is_space(r[i].glyph.chr)) {
                            r[i].glyph.advance_width += extra;
                            shift += extra;
                        }
                    }
                    stretched = true;
                }
            }
            // A stretched row already fills the frame. Rows that justification left alone are
            // aligned here, and dx is negative if an item is wider than the frame.
            if (!stretched && job.halign != Align::Min) {
                const float dx = (frame_w - w) * align_to_factor(job.halign);
                for (auto& it : r) it.glyph.pos.x += dx;
            }
        }

        // Vertical placement and rows.
        float y = 0.0f;
        g->rows.reserve(rows.size());
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            auto& r = rows[ri];
            float h = 0.0f;
            for (const auto& it : r) h = std::max(h, it.glyph.line_height);
            if (r.empty()) {
                // An empty row is as tall as the text it stands for.
                Item probe = make_item(
                    U' ', std::min<std::uint32_t>(empty_row_section[ri], std::uint32_t(job.sections.size() - 1)), 0, 0);
                h = probe.glyph.line_height;
            }
            if (ri == 0) h = std::max(h, std::isfinite(job.first_row_min_height) ? job.first_row_min_height : 0.0f);
            // Rounds the height up to whole pixels. The small allowance absorbs float error:
            // 20.0005 pixels becomes 20 instead of 21.
            if (job.round_output_to_gui) h = std::ceil(h * ppp - 1e-3f) / ppp;
            Row row;
            row.ends_with_newline = newline[ri];
            row.glyphs.reserve(r.size());
            float left = r.empty() ? 0.0f : r.front().glyph.pos.x;
            float right = left;
            for (auto& it : r) {
                const TextFormat& fmt = job.sections[it.glyph.section_index].format;
                // Items shorter than the row are placed in the spare height by their own valign.
                // The stored y is the baseline, not the top, so later code subtracts the ascent to
                // get back.
                const float slack = h - it.glyph.line_height;
                const float top = y + slack * align_to_factor(fmt.valign);
                it.glyph.pos.y = round_px(top + it.glyph.ascent);
                // The row is as wide as its unrounded glyphs too: wrapping again at
                // the reported width must keep the row whole.
                right = std::max(right, it.glyph.max_x());
                it.glyph.pos.x = round_px(it.glyph.pos.x);
                right = std::max(right, it.glyph.max_x());
                row.glyphs.push_back(it.glyph);
            }
            row.rect = Rect(Pos2(left, y), Pos2(right, y + h));
            y += h;
            g->rows.push_back(std::move(row));
        }

        // Quads: backgrounds first, then glyphs, then lines over them.
        std::vector<TextQuad> lines;
        for (std::size_t ri = 0; ri < g->rows.size(); ++ri) {
            const Row& row = g->rows[ri];
            const auto& items = rows[ri];
            // Runs of one section within the row.
            for (std::size_t a = 0; a < row.glyphs.size();) {
                std::size_t b = a;
                while (b < row.glyphs.size() && row.glyphs[b].section_index == row.glyphs[a].section_index) ++b;
                const TextFormat& fmt = job.sections[row.glyphs[a].section_index].format;
                const float x0 = row.glyphs[a].pos.x, x1 = row.glyphs[b - 1].max_x();
                // The box comes from the run's first glyph and serves the whole run, which shares
                // one section and so one format.
                const float top = row.glyphs[a].pos.y - row.glyphs[a].ascent;
                const float bottom = top + row.glyphs[a].line_height;
                if (!fmt.background.is_transparent()) {
                    const float e = std::isfinite(fmt.expand_bg) ? fmt.expand_bg : 0.0f;
                    g->quads.push_back(
                        {Rect(Pos2(x0 - e, top - e), Pos2(x1 + e, bottom + e)), TexelRect{}, fmt.background, 0.0f});
                }
                if (!fmt.underline.is_empty()) {
                    const float w = fmt.underline.width;
                    // The underline's centre sits half its width plus one pixel above the line's
                    // bottom. At ppp 2, bottom 20 and width 1 that is 19, so it covers 18.5 to
                    // 19.5.
                    const float yb = round_px(bottom - w * 0.5f - 1.0f / ppp);
                    lines.push_back({Rect(Pos2(x0, yb - w * 0.5f), Pos2(x1, yb + w * 0.5f)), TexelRect{},
                                     fmt.underline.color, 0.0f});
                }
                if (!fmt.strikethrough.is_empty()) {
                    const float w = fmt.strikethrough.width;
                    // Strikes through at 35% of the ascent above the baseline: a baseline of 16
                    // with an ascent of 12 gives 11.8 before rounding.
                    const float ym = round_px(row.glyphs[a].pos.y - row.glyphs[a].ascent * 0.35f);
                    lines.push_back({Rect(Pos2(x0, ym - w * 0.5f), Pos2(x1, ym + w * 0.5f)), TexelRect{},
                                     fmt.strikethrough.color, 0.0f});
                }
                a = b;
            }
            for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
                const Item& it = items[i];
                if (it.face < 0) continue;
                const AtlasGlyph* ag = fonts.glyph(it.face, it.font_glyph, it.font_size);
                // A glyph without an atlas entry draws nothing but keeps its place in the row, so
                // cursor columns still match.
                if (!ag) continue;
                const Glyph& gl = row.glyphs[i];
                const TextFormat& fmt = job.sections[gl.section_index].format;
                // Snaps the origin to whole pixels even when round_output_to_gui is off, because
                // the bitmap's offsets and size are in pixels and should meet the pixel grid.
                const Pos2 origin(std::round(gl.pos.x * ppp), std::round((gl.pos.y + it.y_offset) * ppp));
                const Rect r(Pos2((origin.x + ag->offset_x) / ppp, (origin.y + ag->offset_y) / ppp),
                             Pos2((origin.x + ag->offset_x + ag->w) / ppp, (origin.y + ag->offset_y + ag->h) / ppp));
                const TexelRect uv{ag->x, ag->y, std::uint16_t(ag->x + ag->w), std::uint16_t(ag->y + ag->h)};
                // Italics are made by slanting the quad: the top moves right by a fifth of the
                // height, so 2 for a glyph 10 tall.
                g->quads.push_back({r, uv, fmt.color, fmt.italics ? r.height() * 0.2f : 0.0f});
            }
        }
        g->quads.insert(g->quads.end(), lines.begin(), lines.end());

        Rect rect = Rect::nothing();
        for (const auto& row : g->rows) rect = Rect(rect.min.min(row.rect.min), rect.max.max(row.rect.max));
        rect.min = rect.min.min(Pos2(rect.min.x, 0.0f));
        // Left-aligned text starts at 0 even if leading space moves the first glyph in, so that
        // space counts towards the width.
        if (job.halign == Align::Min) rect.min.x = 0.0f;
        if (job.round_output_to_gui) {
            rect.max = Pos2(std::ceil(rect.max.x * ppp - 1e-3f) / ppp, std::ceil(rect.max.y * ppp - 1e-3f) / ppp);
        }
        g->rect = rect;
        Rect mb = Rect::nothing();
        // Bounds of what is drawn, which can exceed rect through expanded backgrounds or slanted
        // tops; hence top_shift is added on the right.
        for (const auto& q : g->quads) {
            mb = Rect(mb.min.min(q.rect.min), mb.max.max(Pos2(q.rect.max.x + q.top_shift, q.rect.max.y)));
        }
        g->mesh_bounds = g->quads.empty() ? Rect(rect.min, rect.min) : mb;
        // Two triangles per quad: four corners and six indices.
        g->num_vertices = std::uint32_t(g->quads.size() * 4);
        g->num_indices = std::uint32_t(g->quads.size() * 6);
        return g;
    }
};

}  // namespace

// Lays out one job, which must not be null. The galley keeps the shared pointer, as byte_index
// reads the text through it.
std::shared_ptr<const Galley> layout_galley(Fonts::Impl& fonts, std::shared_ptr<const LayoutJob> job, float ppp) {
    Layouter l{fonts, *job, ppp};
    return l.run(job);
}

// ---------------------------------------------------------------- galley queries

std::size_t Row::char_at(float x) const {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (x < glyphs[i].pos.x + glyphs[i].advance_width * 0.5f) return i;
    }
    return glyphs.size();
}

// Inverse of char_at. Columns at or past the end map to the last glyph's right edge, and an empty
// row gives its left edge.
float Row::x_offset(std::size_t column) const {
    if (glyphs.empty()) return rect.min.x;
    if (column < glyphs.size()) return glyphs[column].pos.x;
    return glyphs.back().max_x();
}

std::size_t Galley::char_count() const {
    std::size_t n = 0;
    for (const auto& r : rows) n += r.char_count_including_newline();
    return n;
}

// Maps a character index to row and column. In "ab\ncd", 2 is the end of row 0 and 3 the start of
// row 1. An index past the end lands after the last glyph of the last row.
Galley::RowCursor Galley::row_cursor(std::size_t cc) const {
    std::size_t start = 0;
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const Row& r = rows[ri];
        const std::size_t n = r.glyphs.size();
        // At a wrap point the cursor belongs to the next row; before a newline, to this one.
        if (cc < start + n || (cc == start + n && (r.ends_with_newline || ri + 1 == rows.size()))) {
            return {ri, cc - start};
        }
        start += r.char_count_including_newline();
    }
    return {rows.empty() ? 0 : rows.size() - 1, rows.empty() ? 0 : rows.back().glyphs.size()};
}

// Turns row and column back into an index. A column too large is cut to the row's end, and a row
// too large gives the total count.
std::size_t Galley::ccursor(RowCursor rc) const {
    std::size_t start = 0;
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        if (ri == rc.row) return start + std::min(rc.column, rows[ri].glyphs.size());
        start += rows[ri].char_count_including_newline();
    }
    return start;
}

Rect Galley::pos_from_cursor(std::size_t cc) const {
    if (rows.empty()) return Rect(Pos2(0, 0), Pos2(0, 0));
    const RowCursor rc = row_cursor(cc);
    const Row& r = rows[rc.row];
    const float x = r.x_offset(rc.column);
    return Rect(Pos2(x, r.rect.min.y), Pos2(x, r.rect.max.y));
}

// Positions above the first row use the first row, and those below the last use the last.
std::size_t Galley::cursor_from_pos(Vec2 pos) const {
    if (rows.empty()) return 0;
    std::size_t start = 0;
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const Row& r = rows[ri];
        if (pos.y < r.rect.max.y || ri + 1 == rows.size()) {
            std::size_t col = r.char_at(pos.x);
            // A wrapped row's last position is the next row's first: stay on this row.
            if (col == r.glyphs.size() && !r.ends_with_newline && ri + 1 < rows.size() && col > 0) --col;
            return start + col;
        }
        start += r.char_count_including_newline();
    }
    return start;
}

std::size_t Galley::cursor_begin_of_row(std::size_t cc) const {
    RowCursor rc = row_cursor(cc);
    rc.column = 0;
    return ccursor(rc);
}

std::size_t Galley::cursor_end_of_row(std::size_t cc) const {
    RowCursor rc = row_cursor(cc);
    const Row& r = rows[rc.row];
    rc.column = r.glyphs.size();
    // The index after a wrapped row's last glyph resolves to the next row, so the cursor stops one
    // column earlier to stay on this one.
    if (!r.ends_with_newline && rc.row + 1 < rows.size() && rc.column > 0) --rc.column;
    return ccursor(rc);
}

// Keeps the horizontal position by taking x from the current column and finding the nearest column
// above. From the first row it goes to the start of the text.
std::size_t Galley::cursor_up_one_row(std::size_t cc) const {
    const RowCursor rc = row_cursor(cc);
    if (rc.row == 0) return 0;
    const float x = rows[rc.row].x_offset(rc.column);
    const Row& up = rows[rc.row - 1];
    std::size_t col = up.char_at(x);
    // The row above is never the last one, so the last-row test that cursor_down_one_row needs is
    // absent here.
    if (col == up.glyphs.size() && !up.ends_with_newline && col > 0) --col;
    return ccursor({rc.row - 1, col});
}

std::size_t Galley::cursor_down_one_row(std::size_t cc) const {
    const RowCursor rc = row_cursor(cc);
    // From the last row, moving down goes to the end of the text.
    if (rc.row + 1 >= rows.size()) return char_count();
    const float x = rows[rc.row].x_offset(rc.column);
    const Row& down = rows[rc.row + 1];
    std::size_t col = down.char_at(x);
    if (col == down.glyphs.size() && !down.ends_with_newline && rc.row + 2 < rows.size() && col > 0) --col;
    return ccursor({rc.row + 1, col});
}

// Walks the text from its start with the same decoder as the layout, so a malformed byte counts as
// one character in both. The cost grows with cc. It matches galley cursors only where the sections
// cover the text without gaps, since skipped bytes are counted here but have no glyph.
std::size_t Galley::byte_index(std::size_t cc) const {
    const std::string& t = job->text;
    std::size_t i = 0;
    for (std::size_t n = 0; n < cc && i < t.size(); ++n) decode_utf8(t, i);
    return i;
}

}  // namespace velko::gui
