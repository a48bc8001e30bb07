/*
 * Lays out text for a plug-in and hands the result back as a counted handle. A job or a plain text
 * is first copied and checked, then laid out by the context's fonts, and make_handle registers the
 * finished galley under the address that the handle carries. Later clone, release and take calls
 * look that address up in one mutex-guarded registry before touching anything behind it, so a
 * stale or foreign handle is logged and not followed. Job records are consumed: each goes either
 * to job_from_record or to discard_job_record, not to both.
 */
#include "velko-ui/text_layout.hpp"

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/fatal.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/shapes.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui {

namespace {

// What a handle's `text` designates: the laid-out text with a count of the
// plug-in's references, two words before it like a shared value's counts.
struct TextRef {
    std::uint32_t strong = 1;
    std::uint32_t weak = 1;
    // A handle's `text` holds the address of this field, not of the TextRef. The field must stay
    // behind the two counts for them to be found in front of that address.
    std::shared_ptr<const gui::Galley> galley;
};

// Handles are released on whatever thread a plug-in likes.
struct Registry {
    // Guards the map and also the strong counts of the entries in it; both are changed only while
    // it is held.
    std::mutex lock;
    // Keyed by the address of TextRef::galley, as stored in the handle. An entry exists exactly as
    // long as its strong count is above 0.
    std::unordered_map<const void*, TextRef*> live;
};
Registry& registry() {
    static Registry r;
    return r;
}

// One reference less; the last one frees the text (outside the lock).
void drop_reference(std::unordered_map<const void*, TextRef*>::iterator it, std::unique_lock<std::mutex>& held) {
    // The caller must hold the registry lock and have found the iterator under that same lock.
    // While references remain, the function returns with the lock still held and the caller's
    // guard releases it.
    TextRef* ref = it->second;
    if (--ref->strong != 0) return;
    // Erased before the delete: once the memory is freed, another thread's make_handle could be
    // given the same address, and its emplace would fail against the old entry.
    registry().live.erase(it);
    held.unlock();
    delete ref;
}

// Raises the count and leaves the handle itself as it is. A handle without text, as empty_handle
// makes it, is passed over silently.
void VELKO_CALL clone_handle(VelkoTextLayoutHandle* h) {
    if (!h || !h->text) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.live.find(h->text);
    if (it == r.live.end()) {
        log_once("text layout handle: clone of a text that was already released; nothing done");
        return;
    }
    // Tested before the increment, because 4294967295 plus one would wrap to 0 and the count would
    // no longer match the references held.
    if (it->second->strong == std::numeric_limits<std::uint32_t>::max())
        fatal("text layout handle: too many references to one laid-out text");
    ++it->second->strong;
}

void VELKO_CALL release_handle_fn(VelkoTextLayoutHandle* h) { release_handle(h, "text layout handle: release"); }

// Repairs the value in place and returns whether it was already finite. Infinities are replaced as
// well as NaN, so it does not suit fields where infinity has a meaning, such as the wrap width.
bool finite_or(float& v, float fallback, const char* what) {
    if (std::isfinite(v)) return true;
    log_once(std::string(what) + " is not a finite number, taken as " + std::to_string(fallback));
    v = fallback;
    return false;
}

// Bytes of a copy-on-write string, and whether it is the plug-in's to have released.
std::string_view cow_bytes(const VelkoCowString& s, bool& owned) {
    owned = false;
    const std::uint8_t* p = nullptr;
    std::uint32_t n = 0;
    if (s.kind == VELKO_COW_BORROWED) {
        p = s.as.borrowed.ptr, n = s.as.borrowed.len;
    } else if (s.kind == VELKO_COW_OWNED) {
        p = s.as.owned.ptr, n = s.as.owned.len, owned = true;
    } else {
        log_once("layout job: text kind " + std::to_string(s.kind) + " is neither borrowed nor owned, taken as empty");
        return {};
    }
    if (n && !p) {
        log_once("layout job: a text of " + std::to_string(n) + " bytes at address 0, taken as empty");
        return {};
    }
    return {reinterpret_cast<const char*>(p), n};
}

// UTF-8 copy with invalid bytes as U+FFFD, and where each input byte went:
// a byte inside a character maps to that character's start, so section
// ranges never split one.
std::string lossy_with_map(std::string_view in, std::vector<std::uint32_t>& map) {
    std::string out;
    out.reserve(in.size());
    // One entry more than there are bytes, so that an exclusive end equal to the input size can be
    // looked up too.
    map.assign(in.size() + 1, 0);
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t start = i;
        const char32_t c = gui::decode_utf8(in, i);
        // Filled before the character is appended, while out.size() is still its start. For the
        // bytes C3 A9 78 (an e with acute, then x) the map becomes 0, 0, 2, 3, so a section
        // starting at byte 1 is moved back to 0 and takes in the whole character.
        for (std::size_t k = start; k < i; ++k) map[k] = std::uint32_t(out.size());
        if (c == U'\uFFFD' && !(i - start == 3 && in.compare(start, 3, "\xEF\xBF\xBD") == 0))
            gui::append_utf8(out, c);
        else
            out.append(in, start, i - start);
    }
    map[in.size()] = std::uint32_t(out.size());
    return out;
}

gui::TextFormat section_format(gui::Context& ctx, const VelkoTextSectionRecord& s) {
    gui::TextFormat f;
    f.font_id = font_from_record(ctx, &s.font, "text section");
    if (s.line_height.tag == VELKO_PRESENT) {
        // Zero is accepted here, while a negative, infinite or NaN height leaves f.line_height at
        // its default.
        if (std::isfinite(s.line_height.value) && s.line_height.value >= 0.0f)
            f.line_height = s.line_height.value;
        else
            log_once("text section: line height " + std::to_string(s.line_height.value) +
                     " is not a size, the font's own is used");
    }
    f.underline = {s.underline.width, color_from(s.underline.color)};
    f.strikethrough = {s.strikethrough.width, color_from(s.strikethrough.color)};
    f.extra_letter_spacing = s.extra_letter_spacing;
    finite_or(f.extra_letter_spacing, 0.0f, "text section: letter spacing");
    f.color = color_from(s.color);
    f.background = color_from(s.background);
    f.expand_bg = s.background_expansion;
    // The fallback is 1 here, unlike the 0 used for the spacings.
    finite_or(f.expand_bg, 1.0f, "text section: background expansion");
    f.valign = align_from(s.valign, "text section vertical alignment");
    f.italics = s.italics != 0;
    return f;
}

}  // namespace

gui::FontId font_from_record(gui::Context& ctx, const VelkoFontIdRecord* font, const char* slot) {
    if (!font) {
        log_once(std::string(slot) + ": no font given (address 0), the body font is used");
        return ctx.style()->font_id(gui::TextStyle::body());
    }
    gui::FontId id;
    id.size = font->size;
    // Infinity is caught by this branch and becomes 0, not 512. So a size of -3 or infinity gives
    // 0, 900 gives 512, and 14 is kept.
    if (!std::isfinite(id.size) || id.size <= 0.0f) {
        log_once(std::string(slot) + ": font size " + std::to_string(font->size) +
                 " is not above 0, nothing is laid out");
        id.size = 0.0f;
    } else if (id.size > 512.0f) {
        log_once(std::string(slot) + ": font size " + std::to_string(font->size) + " is above 512, taken as 512");
        id.size = 512.0f;
    }
    switch (font->family) {
        case VELKO_FONT_PROPORTIONAL: id.family = gui::FontFamily::proportional(); break;
        case VELKO_FONT_MONOSPACE: id.family = gui::FontFamily::monospace(); break;
        case VELKO_FONT_NAMED: {
            // Looked up by its text: the host's own name is kept, the plug-in's is only read.
            const std::string name = text_arg(font->name, font->name_len, slot);
            // A linear search over the defined families that returns on the first match. The
            // plug-in's name must still be readable at this point, so the record's memory may not
            // be released before this call.
            for (const auto& [fam, fonts] : ctx.fonts().definitions().families) {
                if (fam.kind == gui::FontFamily::Kind::Name && fam.name == name) {
                    id.family = fam;
                    return id;
                }
            }
            log_once(std::string(slot) + ": no font family named \"" + name + "\", the proportional family is used");
            id.family = gui::FontFamily::proportional();
            break;
        }
        default:
            log_once(std::string(slot) + ": font family kind " + std::to_string(font->family) +
                     " is not one of 0 to 2, the proportional family is used");
            id.family = gui::FontFamily::proportional();
    }
    return id;
}

// Expects a record that is not null; layout_job_of tests for that. Afterwards the record's owned
// text and its section vector have been given up and must not be used again.
gui::LayoutJob job_from_record(gui::Context& ctx, const VelkoLayoutJobRecord* r) {
    gui::LayoutJob job;
    bool owned = false;
    const std::string_view raw = cow_bytes(r->text, owned);
    std::vector<std::uint32_t> map;
    job.text = lossy_with_map(raw, map);
    // From here on `raw` may point to freed memory. Only its size is used below, and `map` takes
    // the place of the bytes.
    if (owned) release_string(r->text.as.owned);

    const VelkoVec& sections = r->sections;
    if (vector_readable(sections, sizeof(VelkoTextSectionRecord), "layout job sections")) {
        const auto* bytes = static_cast<const std::uint8_t*>(sections.ptr);
        for (std::uint32_t i = 0; i < sections.len; ++i) {
            VelkoTextSectionRecord s;
            // Copied out bytewise, so the array need not be aligned for the record type.
            std::memcpy(&s, bytes + std::size_t(i) * sizeof s, sizeof s);
            gui::LayoutSection sec;
            sec.format = section_format(ctx, s);
            sec.leading_space = s.leading_space;
            finite_or(sec.leading_space, 0.0f, "text section: leading space");
            const std::size_t n = raw.size();
            if (s.byte_start > n || s.byte_end > n || s.byte_end < s.byte_start)
                log_once("text section: bytes " + std::to_string(s.byte_start) + " to " + std::to_string(s.byte_end) +
                         " are not a range of the job's " + std::to_string(n) + " bytes; clamped");
            // Clamped in input bytes first, then translated through the map. The start is limited
            // to n before it serves as the lower bound for the end, which std::clamp needs. With n
            // = 10, bytes 8 to 14 become 8 to 10, and the reversed range 7 to 3 becomes the empty
            // range 7 to 7.
            const std::size_t b = std::min<std::size_t>(s.byte_start, n);
            const std::size_t e = std::clamp<std::size_t>(s.byte_end, b, n);
            sec.byte_start = map[b];
            sec.byte_end = map[e];
            job.sections.push_back(std::move(sec));
        }
    }
    // Has to follow the loop, which still reads the section records and the font names they point
    // to.
    destroy_emptied(sections, "layout job sections");

    // The largest 32-bit value means no row limit and is widened to the largest size_t; a plain
    // conversion would turn it into a real limit of 4294967295 rows where size_t is wider.
    job.wrap.max_rows = r->max_rows == std::numeric_limits<std::uint32_t>::max()
                            ? std::numeric_limits<std::size_t>::max()
                            : std::size_t(r->max_rows);
    if (r->overflow_character.tag == VELKO_PRESENT) {
        char32_t c = r->overflow_character.value;
        // Surrogates D800 to DFFF and values above 10FFFF cannot be encoded as UTF-8 characters.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            log_once("layout job: overflow character " + std::to_string(c) + " is not a code point, U+FFFD is used");
            c = U'\uFFFD';
        }
        job.wrap.overflow_character = c;
    } else {
        if (r->overflow_character.tag != VELKO_ABSENT)
            log_once("layout job: overflow character tag " + std::to_string(r->overflow_character.tag) +
                     " is neither present nor absent, taken as absent");
        // Set explicitly, so that an absent character does not leave a default of LayoutJob in
        // place.
        job.wrap.overflow_character = std::nullopt;
    }
    job.wrap.max_width = r->max_width;
    // Only NaN is replaced. Infinity passes through, since it is the way to ask for no wrapping.
    if (std::isnan(job.wrap.max_width)) {
        log_once("layout job: the maximum width is not a number, the text is not wrapped");
        job.wrap.max_width = gui::kInf;
    }
    job.wrap.break_anywhere = r->break_anywhere != 0;
    job.first_row_min_height = r->first_row_min_height;
    finite_or(job.first_row_min_height, 0.0f, "layout job: first row height");
    job.halign = align_from(r->halign, "layout job row alignment");
    job.break_on_newline = r->break_on_newline != 0;
    job.justify = r->justify != 0;
    job.round_output_to_gui = r->round_output_to_gui != 0;
    return job;
}

// The galley must not be null, as its measures are read at once. The new reference starts with a
// count of 1, which belongs to the returned handle and has to be given back through release or
// take_handle.
VelkoTextLayoutHandle make_handle(std::shared_ptr<const gui::Galley> galley) {
    auto* ref = new (std::nothrow) TextRef;
    if (!ref) fatal("out of memory for a text layout handle");
    ref->galley = std::move(galley);
    const gui::Galley& g = *ref->galley;
    VelkoTextLayoutHandle h{};
    // This address is both what the plug-in holds and the registry key; every later lookup depends
    // on the two being the same.
    h.text = &ref->galley;
    h.clone = &clone_handle;
    h.release = &release_handle_fn;
    // These are copies taken now, so the plug-in can read the measures without reaching into the
    // galley.
    h.rect = to_record(g.rect);
    h.vertex_count = g.num_vertices;
    h.index_count = g.num_indices;
    h.pixels_per_point = g.pixels_per_point;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.live.emplace(h.text, ref);
    return h;
}

// Performs the releases of job_from_record without building a job, for a record that will not be
// laid out. A text of unknown kind is left alone here as well.
void discard_job_record(const VelkoLayoutJobRecord* r) {
    if (!r) return;
    if (r->text.kind == VELKO_COW_OWNED) release_string(r->text.as.owned);
    destroy_emptied(r->sections, "layout job sections");
}

// `text` stays null, which clone and release both accept silently, so a plug-in can treat this
// handle like any other. take_handle, however, logs it as unknown and returns null.
VelkoTextLayoutHandle empty_handle() {
    VelkoTextLayoutHandle h{};
    h.clone = &clone_handle;
    h.release = &release_handle_fn;
    return h;
}

std::shared_ptr<const gui::Galley> take_handle(const VelkoTextLayoutHandle* h, const char* slot) {
    if (!h) {
        log_once(std::string(slot) + ": no text layout handle given (address 0)");
        return nullptr;
    }
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    auto it = r.live.find(h->text);
    if (it == r.live.end()) {
        log_once(std::string(slot) + ": the text layout handle was already released or is not one of the host's");
        return nullptr;
    }
    // Our own share is taken before the reference is dropped. If the count goes from 1 to 0, the
    // TextRef is deleted, but the galley lives on through `g`.
    std::shared_ptr<const gui::Galley> g = it->second->galley;
    drop_reference(it, lock);
    return g;
}

// Gives up one reference, like take_handle, but returns no galley and ignores a null handle or
// null text without a log line.
void release_handle(const VelkoTextLayoutHandle* h, const char* slot) {
    if (!h || !h->text) return;
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    auto it = r.live.find(h->text);
    if (it == r.live.end()) {
        log_once(std::string(slot) + ": the text layout handle was already released or is not one of the host's");
        return;
    }
    drop_reference(it, lock);
}

// Counts laid-out texts, not references: a text whose handle was cloned twice still counts as one.
std::size_t live_text_layouts() noexcept {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    return r.live.size();
}

VelkoTextLayoutHandle layout_text_of(gui::Context& ctx, const std::uint8_t* text, std::uint32_t len,
                                     const VelkoFontIdRecord* font, gui::Color32 color, float wrap_width,
                                     const char* slot) {
    if (std::isnan(wrap_width)) {
        log_once(std::string(slot) + ": the wrap width is not a number, the text is not wrapped");
        wrap_width = gui::kInf;
    }
    // Text and font are both read from the plug-in's memory during this call; the text is passed
    // on as a repaired copy.
    return make_handle(
        ctx.fonts().layout(text_arg(text, len, slot), font_from_record(ctx, font, slot), color, wrap_width));
}

VelkoTextLayoutHandle layout_job_of(gui::Context& ctx, const VelkoLayoutJobRecord* job) {
    if (!job) {
        log_once("layout_text_job: no job given (address 0), an empty text is laid out");
        // A real, registered handle with valid measures, unlike the one from empty_handle, so it
        // too must be released.
        return make_handle(ctx.fonts().layout_job(gui::LayoutJob{}));
    }
    return make_handle(ctx.fonts().layout_job(job_from_record(ctx, job)));
}

}  // namespace velko::ui
