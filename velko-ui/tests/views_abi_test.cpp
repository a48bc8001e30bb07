// The view tables' values in the places the calling form names, through the
// assembly probe, from tables of fields: every setter stores its value (a
// float bit for bit, a signalling NaN's payload included) and its getter
// hands it back in the right register or exactly the record's bytes; the
// whole-record copies put every field at its offset and write no reserved
// byte (the probe's result buffer starts as 0xCC, guards on both sides).
// Every slot of the input and pointer views, the forced font, the frame
// style and the menu look are called the same way over scripted frames,
// their results compared with records built from the documented offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pass_script.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/testing/abi_probe.hpp"
#include "velko-ui/testing/samples.hpp"
#include "velko-ui/view_slots.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using namespace velko::ui;
using namespace velko::ui::testing;
using gui::testing::Script;

namespace {

using Bytes = std::vector<std::uint8_t>;
// All ones is no valid slot index, so it can mark a field that lacks a getter or setter; set() and
// expect_single() return early on it.
constexpr unsigned kNone = ~0u;
// Passed as the table argument in every probed call of this file, so a slot has to work without
// reading its own table through that pointer.
const std::uint32_t kTableWord = 0xdeadbeef;

// A kind decides four things: the bytes a value has in a record, how its setter's arguments are
// passed, where its getter's result is found, and which bytes of a result stay unwritten. A new
// kind needs a case in value_of() and a look at the default branches of set(), single_expected(),
// record_expected() and result_bytes().
enum class Kind {
    Flag,      // a byte; in records one byte
    U8,        // a byte; in records a 32-bit word
    Word,      // colour, margin, corner radii: one word
    F32,       // one float
    Vec2,      // result through the pointer, set as two floats
    F32x3,     // result through the pointer, set as three floats
    Rec,       // result through the pointer, set by pointer
    OptColor,  // as Rec; an unset colour reads back as the tag alone
    Handle,    // as Rec, set as two words; a circle reads back as the kind alone
    TextOpt,   // as Rec; 13 significant bytes
    OptWord,   // result in EAX:EDX, set as (tag, value); range in `size`
    Enum,      // a word in EAX, set as a word; range in `size`
};

// One line per field ties its name to two slots of a view table and one offset in the whole
// record. The index of the line in its table also matters: it is the `i` from which the test
// values are made.
struct Field {
    const char* name;
    unsigned get, set;  // slots; kNone: no such slot
    unsigned offset;    // in the whole record
    Kind kind;
    // The number means a byte length for Rec and a count of allowed values for OptWord and Enum,
    // where value_of() takes the remainder by it. Lines of those two kinds must therefore give a
    // number above zero.
    unsigned size = 0;                      // Rec: bytes; OptWord, Enum: number of values
    std::vector<unsigned> flag_bytes = {};  // Rec: bytes that hold flags
};

std::uint32_t u32(const Bytes& b, std::size_t at = 0) {
    std::uint32_t w;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}
void put32(Bytes& b, std::size_t at, std::uint32_t w) { std::memcpy(b.data() + at, &w, 4); }

// A bit of field `i` in pattern `p`: over the patterns every two fields
// differ somewhere, and pattern p + 1 is the complement of pattern p.
std::uint8_t bit(unsigned i, unsigned p) { return std::uint8_t(((i >> ((p / 2) % 6)) ^ p) & 1); }

// A float of field `i` in pattern `p`: signalling NaNs with a payload, then plain values.
std::uint32_t float_bits(unsigned i, unsigned p) {
    // Exponent bits all set with the top mantissa bit clear make a signalling NaN; field and
    // pattern go into the payload, so field 3 in pattern 2 gives 0x7fa00302. Loading it through
    // the x87 unit would set the quiet bit and give 0x7fe00302, so a changed bit betrays a value
    // that was not copied as it is.
    if (p % 2 == 0) return 0x7fa00000u | (i << 8) | p;
    // Odd patterns use plain negative numbers that a float holds exactly: field 3 in pattern 1 is
    // -(3 + 1.25 + 100) = -104.25.
    float f = -(float(i) + 1.25f + float(p) * 100.0f);
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The value of field `i` in pattern `p`, in its record form.
Bytes value_of(const Field& f, unsigned i, unsigned p) {
    switch (f.kind) {
        case Kind::Flag: return {bit(i, p)};
        // In a record the value fills a 32-bit word, so the three upper bytes are expected as
        // zero; the getter returns it in AL alone.
        case Kind::U8: return {bit(i, p), 0, 0, 0};
        case Kind::Word: {
            Bytes b(4);
            // Each of the four bytes moves with the field index, so a byte taken from a
            // neighbouring field shows: field 0 in pattern 0 is 0x10203040 and field 1 is
            // 0x11213141.
            put32(b, 0, 0x10203040u + i * 0x01010101u + p * 0x00070003u);
            return b;
        }
        case Kind::F32: {
            Bytes b(4);
            put32(b, 0, float_bits(i, p));
            return b;
        }
        case Kind::Vec2:
        case Kind::F32x3: {
            Bytes b(f.kind == Kind::Vec2 ? 8 : 12);
            // Lanes are numbered across fields, i * 4 + k, so the x and y of one field differ and
            // swapped floats are noticed: field 2 uses numbers 8 and 9.
            for (unsigned k = 0; k < b.size() / 4; ++k) put32(b, 4 * k, float_bits(i * 4 + k, p));
            return b;
        }
        case Kind::Rec: {
            Bytes b(f.size);
            // Steps of 7 per field, 3 per byte and 13 per pattern keep neighbouring bytes apart:
            // field 5 in pattern 0 starts with 36, 39, 42.
            for (unsigned k = 0; k < f.size; ++k) b[k] = std::uint8_t(i * 7 + k * 3 + p * 13 + 1);
            for (unsigned k : f.flag_bytes) b[k] = std::uint8_t((i + k + p) % 2);
            return b;
        }
        case Kind::OptColor: {
            // The filler 0x11 sits in the reserved bytes that the setter receives; it must not
            // turn up in any result, where these bytes are expected to stay 0xCC.
            Bytes b(8, 0x11);
            b[0] = bit(i, p);  // unset in some patterns, with a colour word all the same
            put32(b, 4, 0xa0b0c0d0u + i + p * 0x100u);
            return b;
        }
        case Kind::Handle: {
            Bytes b(8);
            put32(b, 0, bit(i, p));
            put32(b, 4, float_bits(i, p));
            return b;
        }
        case Kind::TextOpt: {
            // The 13 significant bytes are a word, a word from 0 to 2, a float and a flag; the
            // last three keep the filler 0x22, which must not come back.
            Bytes b(16, 0x22);
            put32(b, 0, 256 + i * 16 + p);
            put32(b, 4, p % 3);
            put32(b, 8, float_bits(i, p));
            b[12] = bit(i, p);
            return b;
        }
        case Kind::OptWord: {
            Bytes b(8, 0x33);
            b[0] = bit(i, p);
            put32(b, 4, (i + p) % f.size);
            return b;
        }
        case Kind::Enum: {
            Bytes b(4);
            put32(b, 0, (i + p) % f.size);
            return b;
        }
    }
    return {};
}

// What the single getter hands back: its result bytes, 0xCC where it writes nothing.
Bytes single_expected(const Field& f, const Bytes& v) {
    switch (f.kind) {
        case Kind::Flag: return {v[0]};
        case Kind::U8: return {v[0]};
        case Kind::OptColor: {
            Bytes e(8, kGuardByte);
            e[0] = v[0];
            // An unset colour leaves the last four bytes at 0xCC, so a getter that wrote the
            // stored colour anyway would be caught.
            if (v[0] == VELKO_PRESENT) std::memcpy(e.data() + 4, v.data() + 4, 4);
            return e;
        }
        case Kind::Handle: {
            Bytes e(8, kGuardByte);
            // Kind 0 writes all eight bytes; any other kind writes its four and leaves the float's
            // place alone.
            std::memcpy(e.data(), v.data(), u32(v) == 0 ? 8 : 4);
            return e;
        }
        case Kind::TextOpt: {
            Bytes e(16, kGuardByte);
            std::memcpy(e.data(), v.data(), 13);
            return e;
        }
        case Kind::OptWord: {
            // This form comes back in registers, not in a buffer, so there is no guard byte to
            // expect: the upper bytes of EAX are masked out and EDX must be zero when the value is
            // absent.
            Bytes e(8, 0);
            e[0] = v[0];
            if (v[0] == VELKO_PRESENT) std::memcpy(e.data() + 4, v.data() + 4, 4);
            return e;
        }
        default: return v;
    }
}

// What the whole-record getter writes at the field's offset.
Bytes record_expected(const Field& f, const Bytes& v) {
    switch (f.kind) {
        case Kind::OptColor: {
            Bytes e = v;  // the colour word even while unset, never the reserved bytes
            std::memset(e.data() + 1, kGuardByte, 3);
            return e;
        }
        case Kind::TextOpt: return single_expected(f, v);
        case Kind::OptWord: {
            Bytes e(8, kGuardByte);
            e[0] = v[0];
            // An absent value is written as zero in the record, even though the setter was given a
            // number with it: unlike a colour, it is not remembered.
            put32(e, 4, v[0] == VELKO_PRESENT ? u32(v, 4) : 0);
            return e;
        }
        default: return v;
    }
}

// Bytes a getter's result is compared as: registers made into bytes.
Bytes result_bytes(const Field& f, const AbiResult& r) {
    switch (f.kind) {
        case Kind::Flag:
        case Kind::U8: return {r.al()};
        case Kind::Word:
        case Kind::Enum: {
            Bytes b(4);
            put32(b, 0, r.regs.eax);
            return b;
        }
        // A float is returned in the low lane of XMM0; taking raw bytes keeps NaN payloads
        // comparable, which == on floats would not.
        case Kind::F32: return Bytes(r.regs.xmm0, r.regs.xmm0 + 4);
        case Kind::OptWord: {
            Bytes b(8);
            put32(b, 0, r.regs.eax & 0xff);  // only the tag byte of EAX is defined
            put32(b, 4, r.regs.edx);
            return b;
        }
        default: return r.out;
    }
}

std::string hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (std::uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02x ", x);
        s += buf;
    }
    return s;
}

// Where the fields live: the view table and its object, and the record
// slots (of another table) that copy all of them at once.
struct Target {
    std::vector<SlotInfo> slots;
    // A function and not a pointer, because the object can move between calls: the region test
    // looks the style up again each time, since its record setter replaces the style.
    std::function<void*()> object;
};
struct Record {
    std::vector<SlotInfo> slots;
    std::function<void*()> object;
    unsigned get, set;
    std::size_t size;
    // Added to every field offset but not to the reserved ranges, which count from the start of
    // the whole record. In the style record the interaction fields use 488, so tooltip_delay at 12
    // is looked for at byte 500.
    unsigned base = 0;                                      // of these fields inside the record
    std::vector<std::pair<unsigned, unsigned>> reserved{};  // {offset, bytes} never written
};

class Fields {
public:
    // Failures are gathered as text and reported at the end, so one wrong slot does not hide the
    // others.
    std::vector<std::string> failures;

    // Applies to each call made through this class, whatever its result. A value left on the x87
    // stack would not spoil this call but a later one, so it is looked for here.
    void check_call(const std::string& who, const AbiResult& r) {
        if (!r.stack_balanced()) failures.push_back(who + ": stack moved by " + std::to_string(r.regs.esp_delta));
        if (!r.callee_saved_kept()) failures.push_back(who + ": a callee-saved register changed");
        if (!r.x87_empty()) failures.push_back(who + ": the x87 stack is not empty");
        if (!r.guards_intact) failures.push_back(who + ": wrote outside its result");
    }

    AbiResult call(const Target& t, unsigned slot, std::vector<std::uint32_t> args) {
        // The argument words go in the order table, object, then the slot's own. Pointers fit one
        // word each because this is 32-bit code.
        std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(t.object()))};
        words.insert(words.end(), args.begin(), args.end());
        AbiResult r = abi_call_raw(t.slots.at(slot), words);
        check_call(std::string(t.slots.at(slot).name), r);
        return r;
    }

    void set(const Target& t, const Field& f, const Bytes& v) {
        if (f.set == kNone) return;
        // The copy is kept for setters that take an address. When keep_ grows, the inner vectors
        // are moved and their buffers stay where they are, so addresses handed out earlier remain
        // valid.
        keep_.push_back(v);
        const std::uint32_t address = std::uint32_t(std::uintptr_t(keep_.back().data()));
        std::vector<std::uint32_t> args;
        switch (f.kind) {
            case Kind::Flag:
            // Only the low byte of the word belongs to a byte argument. The rest is filled with
            // garbage, so a slot that tests the whole word would read a 0 as set.
            case Kind::U8: args = {0xa5a5a500u | v[0]}; break;
            case Kind::Word:
            case Kind::F32:
            case Kind::Enum: args = {u32(v)}; break;
            case Kind::Vec2: args = {u32(v, 0), u32(v, 4)}; break;
            case Kind::F32x3: args = {u32(v, 0), u32(v, 4), u32(v, 8)}; break;
            case Kind::Handle: args = {u32(v, 0), u32(v, 4)}; break;
            case Kind::OptWord: args = {0xa5a5a500u | v[0], u32(v, 4)}; break;
            default: args = {address}; break;
        }
        call(t, f.set, args);
    }

    void expect_single(const Target& t, const Field& f, const Bytes& v, const char* when) {
        if (f.get == kNone) return;
        const AbiResult r = call(t, f.get, {});
        const Bytes want = single_expected(f, v), got = result_bytes(f, r);
        if (got != want)
            failures.push_back(std::string(f.name) + " " + when + ": got " + hex(got) + "want " + hex(want));
        if (r.out_address && !r.returned_out_address())
            failures.push_back(std::string(f.name) + ": did not return the result pointer");
    }

    Bytes get_record(const Record& rec) {
        const std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(rec.object()))};
        AbiResult r = abi_call_raw(rec.slots.at(rec.get), words);
        check_call(rec.slots.at(rec.get).name, r);
        if (r.out.size() != rec.size) failures.push_back("record result of the wrong size");
        return r.out;
    }

    void set_record(const Record& rec, const Bytes& bytes) {
        keep_.push_back(bytes);
        const std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(rec.object())),
                                                  std::uint32_t(std::uintptr_t(keep_.back().data()))};
        check_call(rec.slots.at(rec.set).name, abi_call_raw(rec.slots.at(rec.set), words));
    }

    void expect_in_record(const Record& rec, const Bytes& got, const Field& f, const Bytes& v) {
        const Bytes want = record_expected(f, v);
        // The slice is as long as the expected bytes, so base, offset and that length together
        // must stay within the record's size.
        const Bytes at(got.begin() + rec.base + f.offset, got.begin() + rec.base + f.offset + want.size());
        if (at != want)
            failures.push_back(std::string(f.name) + " at " + std::to_string(rec.base + f.offset) +
                               " of the record: got " + hex(at) + "want " + hex(want));
    }

    // Pattern p through the single slots, the record getter; pattern p + 1
    // through the record setter, read back through the single slots.
    void run(const std::vector<Field>& fields, const Target& t, const Record* rec, unsigned p) {
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Bytes v = value_of(fields[i], i, p);
            set(t, fields[i], v);
            // The getter is asked right after its own setter. A setter that spoils a neighbour's
            // value is found further down, when the whole record is read after all setters have
            // run.
            expect_single(t, fields[i], v, "after its setter");
        }
        if (!rec) return;
        Bytes got = get_record(*rec);
        for (unsigned i = 0; i < fields.size(); ++i) expect_in_record(*rec, got, fields[i], value_of(fields[i], i, p));
        // The getter must leave padding alone, so every byte listed as reserved still has to hold
        // the guard value that the buffer began with.
        for (auto [off, n] : rec->reserved)
            for (unsigned k = 0; k < n; ++k)
                if (got[off + k] != kGuardByte)
                    failures.push_back("reserved byte " + std::to_string(off + k) + " of the record was written");
        // The new record starts as a copy of the one just read. Fields outside this table keep
        // their present values that way, and only the fields under test change. Reserved bytes go
        // in as 0xCC.
        Bytes next = got;
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Bytes v = value_of(fields[i], i, p + 1);
            std::memcpy(next.data() + rec->base + fields[i].offset, v.data(), v.size());
        }
        set_record(*rec, next);
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Bytes v = value_of(fields[i], i, p + 1);
            expect_single(t, fields[i], v, "after the record setter");
            // A field without a getter, such as menu_spacing, can only be seen in the record, so
            // the record is read once more for it.
            if (fields[i].get == kNone) expect_in_record(*rec, get_record(*rec), fields[i], v);
        }
    }

private:
    std::vector<Bytes> keep_;  // arguments stay put until the test ends
};

// ---- the tables of fields, offsets as the interface fixes them

const std::vector<Field>& visuals_fields() {
    // Columns: name, getter slot, setter slot, offset in the record, kind, and for some kinds a
    // size and the flag bytes. Here the setter slot is the getter slot plus 38 in every line.
    // Offsets do not follow slot order: dark_mode has slot 0 but offset 324.
    static const std::vector<Field> f = {
        {"dark_mode", 0, 38, 324, Kind::Flag},
        {"text_options", 1, 39, 192, Kind::TextOpt},
        {"override_text_color", 2, 40, 208, Kind::OptColor},
        {"weak_text_alpha", 3, 41, 264, Kind::F32},
        {"weak_text_color", 4, 42, 216, Kind::OptColor},
        {"widgets_noninteractive", 5, 43, 0, Kind::Rec, 32},
        {"widgets_inactive", 6, 44, 32, Kind::Rec, 32},
        {"widgets_hovered", 7, 45, 64, Kind::Rec, 32},
        {"widgets_active", 8, 46, 96, Kind::Rec, 32},
        {"widgets_open", 9, 47, 128, Kind::Rec, 32},
        {"selection", 10, 48, 180, Kind::Rec, 12},
        {"hyperlink_color", 11, 49, 268, Kind::Word},
        {"faint_bg_color", 12, 50, 272, Kind::Word},
        {"extreme_bg_color", 13, 51, 276, Kind::Word},
        {"text_edit_bg_color", 14, 52, 224, Kind::OptColor},
        {"code_bg_color", 15, 53, 280, Kind::Word},
        {"warn_fg_color", 16, 54, 284, Kind::Word},
        {"error_fg_color", 17, 55, 288, Kind::Word},
        {"window_corner_radius", 18, 56, 292, Kind::Word},
        {"window_shadow", 19, 57, 232, Kind::Rec, 8},
        {"window_fill", 20, 58, 296, Kind::Word},
        {"window_stroke", 21, 59, 240, Kind::Rec, 8},
        {"window_highlight_topmost", 22, 60, 325, Kind::Flag},
        {"menu_corner_radius", 23, 61, 300, Kind::Word},
        {"panel_fill", 24, 62, 304, Kind::Word},
        {"popup_shadow", 25, 63, 248, Kind::Rec, 8},
        {"resize_corner_size", 26, 64, 308, Kind::F32},
        {"text_cursor", 27, 65, 160, Kind::Rec, 18, {16, 17}},
        {"clip_rect_margin", 28, 66, 312, Kind::F32},
        {"button_frame", 29, 67, 326, Kind::Flag},
        {"collapsing_header_frame", 30, 68, 327, Kind::Flag},
        {"indent_has_left_vline", 31, 69, 328, Kind::Flag},
        {"striped", 32, 70, 329, Kind::Flag},
        {"slider_trailing_fill", 33, 71, 330, Kind::Flag},
        {"handle_shape", 34, 72, 256, Kind::Handle},
        {"image_loading_spinners", 35, 73, 331, Kind::Flag},
        {"numeric_color_space", 36, 74, 316, Kind::U8},
        {"disabled_alpha", 37, 75, 320, Kind::F32},
    };
    return f;
}
// The gaps follow from the fields: the text cursor at 160 takes 18 bytes, so 178 and 179 are
// padding before the selection at 180; text_options at 192 has 13 bytes, so 205 to 207 are too;
// each optional colour has three after its tag byte.
const std::vector<std::pair<unsigned, unsigned>> kVisualsReserved = {{178, 2}, {205, 3}, {209, 3}, {217, 3}, {225, 3}};

const std::vector<Field>& spacing_fields() {
    // The fields begin at 64 because the scroll-bar style takes the first 62 bytes of the record.
    // Setters lie 18 slots after their getters up to menu_width; menu_spacing has a setter at 34
    // and no getter, which moves the two setters after it to a distance of 19.
    static const std::vector<Field> f = {
        {"item_spacing", 0, 18, 64, Kind::Vec2},
        {"window_margin", 1, 19, 96, Kind::Word},
        {"button_padding", 2, 20, 72, Kind::Vec2},
        {"menu_margin", 3, 21, 100, Kind::Word},
        {"indent", 4, 22, 104, Kind::F32},
        {"interact_size", 5, 23, 80, Kind::Vec2},
        {"slider_width", 6, 24, 108, Kind::F32},
        {"slider_rail_height", 7, 25, 112, Kind::F32},
        {"combo_width", 8, 26, 116, Kind::F32},
        {"text_edit_width", 9, 27, 120, Kind::F32},
        {"icon_width", 10, 28, 124, Kind::F32},
        {"icon_width_inner", 11, 29, 128, Kind::F32},
        {"icon_spacing", 12, 30, 132, Kind::F32},
        {"default_area_size", 13, 31, 88, Kind::Vec2},
        {"tooltip_width", 14, 32, 136, Kind::F32},
        {"menu_width", 15, 33, 140, Kind::F32},
        {"indent_ends_with_horizontal_line", 16, 35, 152, Kind::Flag},
        {"combo_height", 17, 36, 148, Kind::F32},
        {"menu_spacing", kNone, 34, 144, Kind::F32},
    };
    return f;
}
// Bytes 62 and 63 separate the scroll-bar style from item_spacing at 64; 153 to 155 follow the
// flag at 152 and fill the record up to 156 bytes.
const std::vector<std::pair<unsigned, unsigned>> kSpacingReserved = {{62, 2}, {153, 3}};

const std::vector<Field>& scroll_fields() {
    // Offsets count from the start of the scroll-bar style, which is also the start of the spacing
    // record, so one table serves both records it is copied in. The setter is 16 slots after the
    // getter; the two flags at 60 and 61 end the 62 bytes.
    static const std::vector<Field> f = {
        {"floating", 0, 16, 60, Kind::Flag},
        {"content_margin", 1, 17, 8, Kind::Word},
        {"bar_width", 2, 18, 12, Kind::F32},
        {"handle_min_length", 3, 19, 16, Kind::F32},
        {"bar_inner_margin", 4, 20, 20, Kind::F32},
        {"bar_outer_margin", 5, 21, 24, Kind::F32},
        {"floating_width", 6, 22, 28, Kind::F32},
        {"floating_allocated_width", 7, 23, 32, Kind::F32},
        {"foreground_color", 8, 24, 61, Kind::Flag},
        {"dormant_background_opacity", 9, 25, 36, Kind::F32},
        {"active_background_opacity", 10, 26, 40, Kind::F32},
        {"interact_background_opacity", 11, 27, 44, Kind::F32},
        {"dormant_handle_opacity", 12, 28, 48, Kind::F32},
        {"active_handle_opacity", 13, 29, 52, Kind::F32},
        {"interact_handle_opacity", 14, 30, 56, Kind::F32},
        {"edge_fade", 15, 31, 0, Kind::Vec2},
    };
    return f;
}

const std::vector<Field>& interaction_fields() {
    // The setter is 8 slots after the getter. The three flags at 20, 21 and 22 end the record,
    // which makes it 23 bytes long with no padding after them.
    static const std::vector<Field> f = {
        {"interact_radius", 0, 8, 0, Kind::F32},
        {"resize_grab_radius_side", 1, 9, 4, Kind::F32},
        {"resize_grab_radius_corner", 2, 10, 8, Kind::F32},
        {"show_tooltips_only_when_still", 3, 11, 22, Kind::Flag},
        {"tooltip_delay", 4, 12, 12, Kind::F32},
        {"tooltip_grace_time", 5, 13, 16, Kind::F32},
        {"selectable_labels", 6, 14, 20, Kind::Flag},
        {"multi_widget_text_select", 7, 15, 21, Kind::Flag},
    };
    return f;
}

// The style's own fields, at their offsets in the style record.
const std::vector<Field>& style_fields() {
    // These offsets already count from the start of the whole style record, so its base is 0.
    // Slots 1 and 11, the forced font, are left out here and covered by a test of their own.
    static const std::vector<Field> f = {
        {"forced_text_style", 0, 10, 524, Kind::OptWord, 5},
        {"forced_text_valign", 2, 12, 532, Kind::OptWord, 3},
        {"drag_number_text_style", 3, 13, 548, Kind::Enum, 5},
        {"text_wrap", 4, 14, 540, Kind::OptWord, 3},
        {"animation_seconds", 5, 15, 552, Kind::F32},
        {"explanation_hints", 6, 16, 557, Kind::Flag},
        {"single_axis_scroll", 7, 17, 558, Kind::Flag},
        {"scroll_motion", 8, 18, 512, Kind::F32x3},
        {"compact_menus", 9, 19, 556, Kind::Flag},
    };
    return f;
}
// The interaction part starts at 488 and has 23 bytes, so byte 511 is padding before scroll_motion
// at 512. The groups of three follow the tag bytes at 524, 532 and 540, and 559 ends the 560-byte
// record.
const std::vector<std::pair<unsigned, unsigned>> kStyleOwnReserved = {{511, 1}, {525, 3}, {533, 3}, {541, 3}, {559, 1}};

// The type of the pointer selects the overload, so each table is paired with its own slot list and
// an index means the same slot in both.
std::vector<SlotInfo> call_table(const VelkoVisualsSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_VISUALS_SLOTS, VelkoVisualsSlots, t);
}
std::vector<SlotInfo> call_table(const VelkoSpacingSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_SPACING_SLOTS, VelkoSpacingSlots, t);
}
std::vector<SlotInfo> call_table(const VelkoScrollStyleSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_SCROLL_STYLE_SLOTS, VelkoScrollStyleSlots, t);
}
std::vector<SlotInfo> call_table(const VelkoInteractionSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_INTERACTION_SLOTS, VelkoInteractionSlots, t);
}
std::vector<SlotInfo> call_table(const VelkoStyleSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_STYLE_SLOTS, VelkoStyleSlots, t);
}
std::vector<SlotInfo> call_table(const VelkoRegionSlots* t) {
    return VELKO_ABI_CALL_TABLE(VELKO_REGION_SLOTS, VelkoRegionSlots, t);
}

template <class T>
std::function<void*()> fixed(T* p) {
    // Only the address is captured; the object must outlive every Target or Record that uses it.
    return [p] { return static_cast<void*>(p); };
}

void report(const Fields& f) {
    for (const std::string& s : f.failures) ADD_FAILURE() << s;
}

// Each record in six patterns: every field differs from its neighbours,
// flags included, so a field written one place off shows.
constexpr unsigned kPatterns = 6;

}  // namespace

TEST(ViewFields, VisualsFieldByFieldAndAsOneRecord) {
    gui::Style style;
    Fields f;
    const Target t{call_table(visuals_slots(true)), fixed(&style.visuals)};
    const Record rec{
        call_table(style_slots(true)), fixed(&style), 30, 31, sizeof(VelkoVisualsRecord), 0, kVisualsReserved};
    // run() uses p and p + 1, so p goes up by two: six rounds, twelve patterns. Round r tells
    // flags apart by bit r of their field index, and six bits are enough for the 38 fields here.
    // Indexes 5 (101) and 7 (111), for example, give different bits in round 1.
    for (unsigned p = 0; p < kPatterns * 2; p += 2) f.run(visuals_fields(), t, &rec, p);
    report(f);
    // The whole-record setter clears what the record does not carry.
    EXPECT_FALSE(style.visuals.interact_cursor.has_value());
}

TEST(ViewFields, SpacingFieldByFieldAndAsOneRecord) {
    gui::Style style;
    Fields f;
    const Target t{call_table(spacing_slots(true)), fixed(&style.spacing)};
    const Record rec{
        call_table(style_slots(true)), fixed(&style), 22, 23, sizeof(VelkoSpacingCopyRecord), 0, kSpacingReserved};
    for (unsigned p = 0; p < kPatterns * 2; p += 2) f.run(spacing_fields(), t, &rec, p);
    // The scroll-bar style: through its own view, inside the spacing record
    // (first), and as its own 62-byte record of the spacing view.
    const Target scroll{call_table(scroll_style_slots(true)), fixed(&style.spacing.scroll)};
    const Record in_spacing{
        call_table(style_slots(true)), fixed(&style), 22, 23, sizeof(VelkoSpacingCopyRecord), 0, kSpacingReserved};
    // 62 is the exact length: the two padding bytes after it belong to the spacing record and must
    // not be written by this getter.
    const Record own{call_table(spacing_slots(true)), fixed(&style.spacing), 39, 40, 62};
    for (unsigned p = 0; p < kPatterns * 2; p += 2) {
        f.run(scroll_fields(), scroll, &in_spacing, p);
        f.run(scroll_fields(), scroll, &own, p);
    }
    report(f);
}

TEST(ViewFields, InteractionFieldByFieldAndAsOneRecord) {
    gui::Style style;
    Fields f;
    const Target t{call_table(interaction_slots(true)), fixed(&style.interaction)};
    const Record rec{call_table(style_slots(true)), fixed(&style), 26, 27, 23};
    for (unsigned p = 0; p < kPatterns * 2; p += 2) f.run(interaction_fields(), t, &rec, p);
    report(f);
}

TEST(ViewFields, TheStyleRecordOfARegion) {
    Script script;
    script.ui_pass({}, [&](gui::Ui& root) {
        VelkoRegion* region = region_of(root);
        const auto region_table = call_table(region_slots());
        // The region's own style as the style view sees it now (set_style replaces it).
        auto style_now = [&] { return static_cast<void*>(&root.style_mut()); };
        gui::Ui* ui = &root;
        // Gives a function that finds a part of the style anew at each call. The member is kept,
        // not its address, because the record setter replaces the region's style and an old
        // address might no longer be valid.
        auto part = [ui](auto member) { return [=] { return static_cast<void*>(&(ui->style_mut().*member)); }; };
        std::vector<std::pair<unsigned, unsigned>> reserved = kStyleOwnReserved;
        for (auto [o, n] : kVisualsReserved) reserved.push_back({o, n});
        // The spacing ranges are listed from the start of their own part, so they are moved by
        // 332, where that part begins: 62 becomes 394. The visuals start at 0 and are added as
        // they are.
        for (auto [o, n] : kSpacingReserved) reserved.push_back({332 + o, n});
        auto record = [&](unsigned base) {
            return Record{region_table, fixed(region), 5, 6, sizeof(VelkoStyleRecord), base, reserved};
        };
        Fields f;
        // The parts follow one another: visuals fill bytes 0 to 331, spacing 332 to 487,
        // interaction 488 to 510. All four records use the same pair of region slots and differ in
        // the base alone.
        const Record own = record(0), visuals = record(0), spacing = record(332), interaction = record(488);
        // The four parts take turns in each round. Every run writes back the full style record,
        // and since it starts from what it has just read, the parts set before it keep their
        // values.
        for (unsigned p = 0; p < kPatterns * 2; p += 2) {
            f.run(style_fields(), Target{call_table(style_slots(true)), style_now}, &own, p);
            f.run(visuals_fields(), Target{call_table(visuals_slots(true)), part(&gui::Style::visuals)}, &visuals, p);
            f.run(spacing_fields(), Target{call_table(spacing_slots(true)), part(&gui::Style::spacing)}, &spacing, p);
            f.run(interaction_fields(), Target{call_table(interaction_slots(true)), part(&gui::Style::interaction)},
                  &interaction, p);
        }
        report(f);
    });
}

TEST(ViewFields, RecordResultsAreExactlyTheirSize) {
    const auto style = call_table(style_slots(true));
    const auto visuals = call_table(visuals_slots(true));
    const auto spacing = call_table(spacing_slots(true));
    const auto region = call_table(region_slots());
    // A result size is checked against the record's exact length rather than a rounded one: the
    // text cursor is 18 bytes and the scroll-bar style 62, both without tail padding.
    EXPECT_EQ(visuals[27].out_size, 18u);  // text cursor
    EXPECT_EQ(visuals[1].out_size, 16u);   // text options (13 of them written)
    EXPECT_EQ(spacing[39].out_size, 62u);  // scroll-bar style
    EXPECT_EQ(style[26].out_size, 23u);    // interaction copy
    EXPECT_EQ(style[22].out_size, 156u);
    EXPECT_EQ(style[30].out_size, 332u);
    EXPECT_EQ(style[32].out_size, 60u);
    EXPECT_EQ(style[1].out_size, 20u);
    // 332 + 156 + 23 bytes of copied parts, one padding byte and 48 bytes of own fields give 560.
    EXPECT_EQ(region[5].out_size, 560u);
    EXPECT_EQ(style[0].form, ResultForm::EdxEax);
    EXPECT_EQ(style[11].arg_words, 2u + 5u);  // view, then the five words of the font record
    EXPECT_EQ(style[18].arg_words, 2u + 3u);
    EXPECT_EQ(visuals[72].arg_words, 2u + 2u);
}

// ---- the input and pointer views: values in their registers, from tables of cases

namespace {

// One call and what it must give: AL, EAX, XMM0's low lane, EDX:EAX or the
// result buffer, byte for byte.
struct RegisterCase {
    const char* name;  // the slot's name, then what the case is about
    unsigned slot;
    std::vector<std::uint32_t> args;  // after the table word and the object
    ResultForm form;
    Bytes want;
};

// A vector result: its items, each compared byte for byte; an event that
// carries text has its string compared by content (its address is the host's).
struct Item {
    Bytes bytes;
    std::string text = {};
};
struct VectorCase {
    const char* name;
    unsigned slot;
    std::size_t item_size;
    std::uint32_t least_capacity;  // when not empty
    std::vector<Item> items;
};

Bytes bytes_of(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return Bytes(b, b + n);
}
template <class T>
Bytes bytes_of(const T& v) {
    return bytes_of(&v, sizeof v);
}

// Records built from their documented offsets, not from the header's structs.
struct Rec {
    Bytes b;
    // All bytes start as zero, so what a chain does not set is expected to be zero in the result.
    // Since the probe's buffer starts as 0xCC, the slot has to write padding too.
    explicit Rec(std::size_t n) : b(n, 0) {}
    Rec& u8(std::size_t at, std::uint8_t v) {
        b.at(at) = v;
        return *this;
    }
    Rec& u32(std::size_t at, std::uint32_t v) {
        put32(b, at, v);
        return *this;
    }
    Rec& f32(std::size_t at, float v) {
        std::memcpy(b.data() + at, &v, 4);
        return *this;
    }
    Rec& f64(std::size_t at, double v) {
        std::memcpy(b.data() + at, &v, 8);
        return *this;
    }
    operator Bytes() const { return b; }
};

Bytes byte(std::uint8_t v) { return {v}; }
Bytes word(std::uint32_t w) { return Rec(4).u32(0, w); }
Bytes flt(float f) { return Rec(4).f32(0, f); }
Bytes dbl(double d) { return Rec(8).f64(0, d); }
Bytes vec2(float x, float y) { return Rec(8).f32(0, x).f32(4, y); }
Bytes vec2(gui::Vec2 v) { return vec2(v.x, v.y); }
Bytes rect(float x0, float y0, float x1, float y1) { return Rec(16).f32(0, x0).f32(4, y0).f32(8, x1).f32(12, y1); }
Bytes opt_vec2(float x, float y) { return Rec(12).u8(0, VELKO_PRESENT).f32(4, x).f32(8, y); }
Bytes no_vec2() { return Rec(12).u8(0, VELKO_ABSENT); }
// The double needs an offset that is a multiple of 8, so it sits at 8 and the record has 16 bytes.
Bytes opt_f64(double d) { return Rec(16).u8(0, VELKO_PRESENT).f64(8, d); }
Bytes no_f64() { return Rec(16).u8(0, VELKO_ABSENT); }
// The table comes back in EAX and the object in EDX; in the little-endian EDX:EAX value the table
// is therefore the first word.
Bytes pair(const void* table, const void* object) {
    return Rec(8).u32(0, std::uint32_t(std::uintptr_t(table))).u32(4, std::uint32_t(std::uintptr_t(object)));
}

Bytes got_bytes(ResultForm form, const AbiResult& r) {
    switch (form) {
        case ResultForm::Byte: return {r.al()};
        case ResultForm::Word: return bytes_of(r.regs.eax);
        case ResultForm::F32: return Bytes(r.regs.xmm0, r.regs.xmm0 + 4);
        case ResultForm::F64: return Bytes(r.regs.xmm0, r.regs.xmm0 + 8);
        case ResultForm::EdxEax: return bytes_of(r.edx_eax());
        default: return r.out;
    }
}

// The slot is the one the case names (the header's list and the table agree
// with the case's number), it takes exactly the case's words, and the call
// keeps the calling form.
AbiResult call_case(const std::vector<SlotInfo>& slots, void* object, const char* name, unsigned slot,
                    const std::vector<std::uint32_t>& args) {
    const SlotInfo& s = slots.at(slot);
    const std::string n = name;
    // The first word of the case name must be the slot's name: "key_was_pressed A" is checked as
    // key_was_pressed. A name without a space is compared whole, because find() then returns npos.
    // A wrong slot number thus shows as a failure of its own.
    EXPECT_EQ(n.substr(0, n.find(' ')), s.name) << "slot " << slot;
    std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(object))};
    words.insert(words.end(), args.begin(), args.end());
    // The call is not made with the wrong number of words, because the callee would then take
    // words from the stack that are not its arguments.
    if (words.size() != s.arg_words) {
        ADD_FAILURE() << name << ": " << words.size() << " words for a slot of " << s.arg_words;
        return {};
    }
    const AbiResult r = abi_call_raw(s, words);
    EXPECT_TRUE(r.stack_balanced()) << name;
    EXPECT_TRUE(r.callee_saved_kept()) << name;
    EXPECT_TRUE(r.x87_empty()) << name;
    EXPECT_TRUE(r.guards_intact) << name;
    if (s.form == ResultForm::Out) {
        EXPECT_TRUE(r.returned_out_address()) << name;
    }
    return r;
}

// The cases run in the order given against one live object. That matters for the slots that take
// key presses: a case after them sees what they left.
void run_cases(const std::vector<SlotInfo>& slots, void* object, const std::vector<RegisterCase>& cases) {
    for (const RegisterCase& c : cases) {
        const SlotInfo& s = slots.at(c.slot);
        // A failed ASSERT leaves this function only; the caller goes on with its next step. The
        // form is checked first, because it decides which register got_bytes() reads.
        ASSERT_EQ(s.form, c.form) << c.name;
        if (c.form == ResultForm::Out) {
            EXPECT_EQ(s.out_size, c.want.size()) << c.name;
        }
        const AbiResult r = call_case(slots, object, c.name, c.slot, c.args);
        EXPECT_EQ(hex(got_bytes(c.form, r)), hex(c.want)) << c.name;
    }
}

void run_vector_cases(const std::vector<SlotInfo>& slots, void* object, const std::vector<VectorCase>& cases) {
    for (const VectorCase& c : cases) {
        ASSERT_EQ(slots.at(c.slot).out_size, 16u) << c.name;
        const AbiResult r = call_case(slots, object, c.name, c.slot, {});
        VelkoVec v = r.out_as<VelkoVec>();
        // Even an empty vector must carry its table, since it is destroyed through it below.
        ASSERT_NE(v.vtable, nullptr) << c.name;
        EXPECT_EQ(v.len, c.items.size()) << c.name;
        if (v.len) {
            EXPECT_GE(v.cap, std::max(v.len, c.least_capacity)) << c.name;
        }
        // Stopping at the shorter of the two lengths keeps a wrong count, already reported above,
        // from reading past either list.
        for (std::size_t i = 0; i < std::min<std::size_t>(v.len, c.items.size()); ++i) {
            Bytes got = bytes_of(static_cast<const std::uint8_t*>(v.ptr) + i * c.item_size, c.item_size);
            Bytes want = c.items[i].bytes;
            // The size test comes first because key vectors have 4-byte items: a key number equal
            // to one of the two event kinds must not be taken for a text event.
            if (want.size() == 24 && (u32(want) == VELKO_EVENT_TEXT || u32(want) == VELKO_EVENT_PASTE)) {
                VelkoString s;
                std::memcpy(&s, got.data() + 4, sizeof s);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.ptr), s.len), c.items[i].text) << c.name;
                // The string's pointer, length, capacity and table cannot be known in advance. Its
                // content has just been compared, so these words are cleared to match the zeros
                // after the kind in text_record().
                std::fill(got.begin() + 4, got.end(), 0);  // the string's words are the host's
            }
            EXPECT_EQ(hex(got), hex(want)) << c.name << " item " << i;
        }
        // The texts are read before this, because destroying the vector releases the strings
        // inside it as well. After it, nothing of v may be used.
        v.vtable->destroy(&v);  // texts included
    }
}

// Event records from the documented payload offsets.
Bytes key_record(std::uint32_t key, bool pressed, bool repeat = false, bool alt = false, bool ctrl = false,
                 bool shift = false, std::optional<std::uint32_t> physical = std::nullopt) {
    // The physical key has a tag byte at 8 and its word at 12, which stays 0 when there is none.
    // Bytes 21 to 23 are padding and must be zero in the host's record.
    return Rec(24)
        .u32(0, VELKO_EVENT_KEY)
        .u32(4, key)
        .u8(8, physical ? VELKO_PRESENT : VELKO_ABSENT)
        .u32(12, physical.value_or(0))
        .u8(16, pressed)
        .u8(17, repeat)
        .u8(18, alt)
        .u8(19, ctrl)
        .u8(20, shift);
}
Item text_record(std::uint32_t kind, std::string text) { return {Rec(24).u32(0, kind), std::move(text)}; }

std::uint32_t address(const void* p) { return std::uint32_t(std::uintptr_t(p)); }

// Letters are numbered in a row from A, so Q is A + 16 and S is A + 18; F5 is F1 + 4 in the same
// way.
constexpr std::uint32_t kA = VELKO_KEY_A, kB = VELKO_KEY_A + 1, kQ = VELKO_KEY_A + 16, kS = VELKO_KEY_A + 18,
                        kF5 = VELKO_KEY_F1 + 4;
// Modifier words as a plug-in packs them; the top byte is garbage.
constexpr std::uint32_t kAltShift = 0xa5010001u, kCtrl = 0xa5000100u, kNoMods = 0xa5000000u;

gui::RawInput frame_input(double time) {
    gui::RawInput raw;
    raw.time = time;
    // With the insets below, the safe rectangle is (2 + 1, 4 + 5) to (802 - 3, 604 - 7), which is
    // (3, 9) to (799, 597). All four insets differ, so exchanged sides show.
    raw.screen_rect = gui::Rect({2, 4}, {802, 604});
    raw.safe_area_insets = {1, 3, 5, 7};  // left, right, top, bottom
    raw.pixels_per_point = 2.0f;
    raw.max_texture_side = 4096;
    // 0.0625 and the frame times used with it are sums of powers of two, so differences between
    // them compare exactly.
    raw.predicted_dt = 0.0625f;
    return raw;
}

}  // namespace

// Three frames whose values differ from slot to slot (and from frame to
// frame where two slots agree in one), so a slot that answers with its
// neighbour's value, or a record field four bytes off, shows.
TEST(ViewRegisters, EveryInputSlotOverScriptedFrames) {
    // One context runs all three frames, so held keys and the time since the last scroll carry
    // over; the frames cannot be reordered.
    Script script;
    const auto slots = VELKO_ABI_CALL_TABLE(VELKO_INPUT_SLOTS, VelkoInputSlots, input_slots());
    using F = ResultForm;

    gui::RawInput first = frame_input(10.0);
    // The triple is alt, ctrl, shift. In the packed word they take the lowest three bytes in that
    // order, so alt and shift give 0x010001.
    first.modifiers = gui::Modifiers::from_triple(true, false, true);
    gui::Event f5 = gui::Event::key_event(gui::Key::F5, true, gui::Modifiers::from_triple(true, false, true), true);
    f5.physical_key = gui::Key::Q;
    // Expected from this list: A counts twice, since the repeat is a press as well; B goes down
    // and up in the same frame and is not among the held keys, but was both pressed and released.
    // Held at the end are A and F5.
    first.events = {
        gui::Event::key_event(gui::Key::A, true),
        gui::Event::key_event(gui::Key::A, true, {}, true),
        f5,
        gui::Event::text_input("ab"),
        gui::Event::key_event(gui::Key::B, true),
        gui::Event::key_event(gui::Key::B, false),
        gui::Event::mouse_wheel(gui::MouseWheelUnit::Point, {0.5f, -0.75f}),
        gui::Event::zoom(1.5f),
        gui::Event::rotate(0.25f),
        gui::Event::paste("pasted"),
        gui::Event::pointer_moved({12.5f, 7}),
        gui::Event::pointer_button({1, 2}, gui::PointerButton::Middle, true, gui::Modifiers::ctrl_only()),
        gui::Event::mouse_moved({-3, 4}),
        gui::Event::copy(),
    };
    script.ctx->run(first, [&](gui::Context& c) {
        gui::InputState& in = c.input_mut();
        // The event list is read before the cases below, because they take presses away and a
        // taken press no longer counts as pressed.
        run_vector_cases(
            slots, &in,
            {
                {"held_keys", 10, 4, 4, {{word(kA)}, {word(kF5)}}},
                {"input_events",
                 11,
                 24,
                 0,
                 {
                     {key_record(kA, true)},
                     {key_record(kA, true, true)},
                     {key_record(kF5, true, true, true, false, true, kQ)},
                     text_record(VELKO_EVENT_TEXT, "ab"),
                     {key_record(kB, true)},
                     {key_record(kB, false)},
                     {Rec(24).u32(0, VELKO_EVENT_MOUSE_WHEEL).u32(4, 0).f32(8, 0.5f).f32(12, -0.75f)},
                     {Rec(24).u32(0, VELKO_EVENT_ZOOM).f32(4, 1.5f)},
                     {Rec(24).u32(0, VELKO_EVENT_ROTATE).f32(4, 0.25f)},
                     text_record(VELKO_EVENT_PASTE, "pasted"),
                     {Rec(24).u32(0, VELKO_EVENT_POINTER_MOVED).f32(4, 12.5f).f32(8, 7)},
                     {Rec(24).u32(0, VELKO_EVENT_POINTER_BUTTON).f32(4, 1).f32(8, 2).u32(12, 2).u8(16, 1).u8(18, 1)},
                     {Rec(24).u32(0, VELKO_EVENT_MOUSE_MOVED).f32(4, -3).f32(8, 4)},
                     {Rec(24).u32(0, VELKO_EVENT_COPY)},
                 }},
            });
        // Matching looks at the modifiers stored with the event, not at those of the frame: A is
        // taken twice with no modifiers although the frame reports alt and shift. F5 came with alt
        // and shift, so the call without them gets nothing and leaves the press for the next case.
        // A taken key still counts as held.
        run_cases(slots, &in,
                  {
                      {"pointer_view", 0, {}, F::EdxEax, pair(pointer_slots(), &in.pointer)},
                      {"smoothed_scroll", 1, {}, F::Out, vec2(0.5f, -0.75f)},
                      {"pixel_scale", 2, {}, F::F32, flt(2.0f)},
                      {"max_texture_size", 3, {}, F::Word, word(4096)},
                      {"input_time", 4, {}, F::F64, dbl(10.0)},
                      {"window_focused", 8, {}, F::Byte, byte(1)},
                      {"modifier_state", 9, {}, F::Word, word(0x010001)},
                      {"safe_rect", 12, {}, F::Out, rect(3, 9, 799, 597)},
                      {"screen_area", 13, {}, F::Out, rect(2, 4, 802, 604)},
                      {"zoom_step", 14, {}, F::F32, flt(1.5f)},
                      {"zoom_step_2d", 15, {}, F::Out, vec2(1.5f, 1.5f)},
                      {"rotation_step", 16, {}, F::F32, flt(0.25f)},
                      {"pan_step", 17, {}, F::Out, vec2(0.5f, -0.75f)},
                      {"scrolling_flag", 18, {}, F::Byte, byte(1)},
                      {"seconds_since_scroll", 19, {}, F::F32, flt(0.0f)},
                      {"key_was_pressed A", 23, {kA}, F::Byte, byte(1)},
                      {"key_press_count A", 24, {kA}, F::Word, word(2)},
                      {"key_was_pressed S", 23, {kS}, F::Byte, byte(0)},
                      {"key_press_count F5", 24, {kF5}, F::Word, word(1)},
                      {"key_press_count S", 24, {kS}, F::Word, word(0)},
                      {"key_is_held F5", 25, {kF5}, F::Byte, byte(1)},
                      {"key_is_held B", 25, {kB}, F::Byte, byte(0)},
                      {"key_was_released B", 26, {kB}, F::Byte, byte(1)},
                      {"key_was_released A", 26, {kA}, F::Byte, byte(0)},
                      {"key_was_pressed 108, no such key", 23, {108}, F::Byte, byte(0)},
                      {"key_press_count of all ones", 24, {0xffffffffu}, F::Word, word(0)},
                      {"point_scale", 27, {}, F::F32, flt(0.5f)},
                      {"physical_pixel", 28, {}, F::F32, flt(0.5f)},
                      // Taking presses: only with exactly their modifiers, and once.
                      {"take_key_press F5 without modifiers", 21, {kNoMods, kF5}, F::Byte, byte(0)},
                      {"take_key_press F5", 21, {kAltShift, kF5}, F::Byte, byte(1)},
                      {"take_key_press F5 again", 21, {kAltShift, kF5}, F::Byte, byte(0)},
                      {"key_was_pressed F5 after", 23, {kF5}, F::Byte, byte(0)},
                      {"key_is_held F5 after", 25, {kF5}, F::Byte, byte(1)},
                      {"take_key_presses A", 20, {kNoMods, kA}, F::Word, word(2)},
                      {"key_press_count A after", 24, {kA}, F::Word, word(0)},
                      {"take_key_presses 108", 20, {kNoMods, 108}, F::Word, word(0)},
                  });
        // B was pressed without modifiers and its press has not been taken yet: Ctrl+B must miss
        // and leave it, B alone takes it once, and the repeated call finds nothing. The records
        // live until the calls are done, as their addresses are passed.
        const VelkoShortcutRecord b_alone{kB, 0, 0, 0, 0}, b_ctrl{kB, 0, 1, 0, 0}, none{108, 0, 0, 0, 0};
        run_cases(slots, &in,
                  {
                      {"take_shortcut ctrl+B", 22, {address(&b_ctrl)}, F::Byte, byte(0)},
                      {"take_shortcut B", 22, {address(&b_alone)}, F::Byte, byte(1)},
                      {"take_shortcut B again", 22, {address(&b_alone)}, F::Byte, byte(0)},
                      {"take_shortcut of key code 108", 22, {address(&none)}, F::Byte, byte(0)},
                      {"take_shortcut of no record", 22, {0}, F::Byte, byte(0)},
                      {"key_was_pressed B after", 23, {kB}, F::Byte, byte(0)},
                  });
    });

    // A quarter of a second later: too long a frame, so the stable time is the predicted one.
    gui::RawInput second = frame_input(10.25);
    second.modifiers = gui::Modifiers::ctrl_only();
    // The focus is lost before S arrives. A and F5, held in the frame before without a release,
    // are gone from the held keys, and S, pressed afterwards, is the only one.
    second.events = {gui::Event::window_focused(false), gui::Event::key_event(gui::Key::S, true, second.modifiers)};
    script.ctx->run(second, [&](gui::Context& c) {
        gui::InputState& in = c.input_mut();
        run_vector_cases(slots, &in,
                         {
                             {"held_keys without the focus", 10, 4, 4, {{word(kS)}}},
                             {"input_events",
                              11,
                              24,
                              0,
                              {{Rec(24).u32(0, VELKO_EVENT_WINDOW_FOCUSED).u8(4, 0)},
                               {key_record(kS, true, false, false, true, false)}}},
                         });
        // Values that belong to one frame are back at rest: scroll and rotation at 0, zoom at the
        // factor 1. The raw time is 10.25 - 10 = 0.25, four times the predicted 0.0625, and the
        // stable time takes the predicted value.
        run_cases(slots, &in,
                  {
                      {"smoothed_scroll", 1, {}, F::Out, vec2(0, 0)},
                      {"input_time", 4, {}, F::F64, dbl(10.25)},
                      {"delta_seconds_raw", 5, {}, F::F32, flt(0.25f)},
                      {"delta_seconds_predicted", 6, {}, F::F32, flt(0.0625f)},
                      {"delta_seconds_stable", 7, {}, F::F32, flt(0.0625f)},
                      {"window_focused", 8, {}, F::Byte, byte(0)},
                      {"modifier_state", 9, {}, F::Word, word(0x000100)},
                      {"zoom_step", 14, {}, F::F32, flt(1.0f)},
                      {"rotation_step", 16, {}, F::F32, flt(0.0f)},
                      {"scrolling_flag", 18, {}, F::Byte, byte(0)},
                      {"seconds_since_scroll", 19, {}, F::F32, flt(0.25f)},
                      {"take_key_press S", 21, {kCtrl, kS}, F::Byte, byte(1)},
                      {"key_was_pressed S after", 23, {kS}, F::Byte, byte(0)},
                      {"key_is_held S", 25, {kS}, F::Byte, byte(1)},
                  });
    });

    // A short frame: the stable time is this frame's own.
    gui::RawInput third = frame_input(10.28125);
    // The raw time is 10.28125 - 10.25 = 0.03125, only twice the predicted 0.015625, so the stable
    // time stays at the raw value. The last scroll was in the frame at 10, hence 0.28125 seconds
    // since.
    third.predicted_dt = 0.015625f;
    script.ctx->run(third, [&](gui::Context& c) {
        gui::InputState& in = c.input_mut();
        // S was not released, so it is still held in a frame without events; the empty event list
        // still has to come with a table.
        run_vector_cases(slots, &in,
                         {
                             {"held_keys", 10, 4, 4, {{word(kS)}}},
                             {"input_events of a frame without any", 11, 24, 0, {}},
                         });
        run_cases(slots, &in,
                  {
                      {"delta_seconds_raw", 5, {}, F::F32, flt(0.03125f)},
                      {"delta_seconds_predicted", 6, {}, F::F32, flt(0.015625f)},
                      {"delta_seconds_stable", 7, {}, F::F32, flt(0.03125f)},
                      {"window_focused", 8, {}, F::Byte, byte(1)},
                      {"modifier_state", 9, {}, F::Word, word(0)},
                      {"scrolling_flag", 18, {}, F::Byte, byte(0)},
                      {"seconds_since_scroll", 19, {}, F::F32, flt(0.28125f)},
                  });
    });
}

// The pointer over eight frames: a move, a secondary press while moving,
// its click with a primary press, a drag, a triple and a double click of the
// middle button, the pointer gone, nothing, a middle press.
TEST(ViewRegisters, EveryPointerSlotOverScriptedFrames) {
    // The pointer's state goes from frame to frame: clicks, the press position and the time of the
    // last movement are measured against earlier frames, so each frame depends on those before it.
    Script script;
    const auto slots = VELKO_ABI_CALL_TABLE(VELKO_POINTER_SLOTS, VelkoPointerSlots, pointer_slots());
    using F = ResultForm;
    using gui::PointerButton;
    // The times are absolute seconds, and rates come from their differences: a move of (4, -3)
    // between 20 and 20.0625 is divided by 0.0625 and gives the velocity (64, -48). The cases run
    // inside the pass, while the frame's input is current.
    auto frame = [&](double time, std::vector<gui::Event> events, const std::vector<RegisterCase>& cases) {
        gui::RawInput raw = frame_input(time);
        raw.events = std::move(events);
        script.ctx->run(raw, [&](gui::Context& c) { run_cases(slots, &c.input_mut().pointer, cases); });
    };
    auto button = [](float x, float y, PointerButton b, bool pressed) {
        return gui::Event::pointer_button({x, y}, b, pressed);
    };
    // These fit a pointer at (104, 47) moving by (64, -48) a second, which climbs 0.75 for each
    // point to the right. At x = 180 it has reached y = 47 - 57 = -10, inside `ahead`; `behind`
    // lies the other way, and `around` contains the pointer already.
    const VelkoRect ahead{{180, -20}, {200, 0}}, behind{{0, 60}, {20, 80}}, around{{100, 40}, {110, 50}};
    const std::uint32_t kAhead = address(&ahead), kBehind = address(&behind), kAround = address(&around);

    // The first position has nothing to be compared with, so the delta is (0, 0) and not (100,
    // 50). No button has gone down yet, and press position and press time are absent.
    frame(20.0, {gui::Event::pointer_moved({100, 50})},
          {
              {"delta of the first position", 0, {}, F::Out, vec2(0, 0)},
              {"latest_pos", 7, {}, F::Out, opt_vec2(100, 50)},
              {"has_pointer", 10, {}, F::Byte, byte(1)},
              {"motion without raw motion", 1, {}, F::Out, no_vec2()},
              {"press_origin without a press", 4, {}, F::Out, no_vec2()},
              {"press_start_time without a press", 6, {}, F::Out, no_f64()},
          });
    // Moved by (4, -3) in 1/16 s with a secondary press on the way.
    frame(20.0625,
          {gui::Event::mouse_moved({-3, 7}), button(102, 49, PointerButton::Secondary, true),
           gui::Event::mouse_moved({1, 0.5f}), gui::Event::pointer_moved({104, 47})},
          {
              {"delta", 0, {}, F::Out, vec2(4, -3)},
              {"motion", 1, {}, F::Out, opt_vec2(-2, 7.5f)},
              {"velocity", 2, {}, F::Out, vec2(64, -48)},
              {"direction", 3, {}, F::Out, vec2(gui::Vec2(64, -48).normalized())},
              {"press_origin", 4, {}, F::Out, opt_vec2(102, 49)},
              {"press_offset", 5, {}, F::Out, opt_vec2(2, -2)},
              {"press_start_time", 6, {}, F::Out, opt_f64(20.0625)},
              {"latest_pos", 7, {}, F::Out, opt_vec2(104, 47)},
              {"hover_pos", 8, {}, F::Out, opt_vec2(104, 47)},
              {"interact_pos", 9, {}, F::Out, opt_vec2(104, 47)},
              {"has_pointer", 10, {}, F::Byte, byte(1)},
              {"is_still", 11, {}, F::Byte, byte(0)},
              {"is_moving", 12, {}, F::Byte, byte(1)},
              {"seconds_since_movement", 13, {}, F::F32, flt(0)},
              {"any_pressed", 15, {}, F::Byte, byte(1)},
              {"any_released", 16, {}, F::Byte, byte(0)},
              {"button_pressed secondary", 17, {1}, F::Byte, byte(1)},
              {"button_pressed primary", 17, {0}, F::Byte, byte(0)},
              {"button_pressed 5, no such button", 17, {5}, F::Byte, byte(0)},
              {"button_released secondary", 18, {1}, F::Byte, byte(0)},
              {"primary_pressed", 19, {}, F::Byte, byte(0)},
              {"secondary_pressed", 20, {}, F::Byte, byte(1)},
              {"primary_released", 21, {}, F::Byte, byte(0)},
              {"secondary_released", 22, {}, F::Byte, byte(0)},
              {"any_down", 23, {}, F::Byte, byte(1)},
              {"any_click", 24, {}, F::Byte, byte(0)},
              {"button_clicked secondary", 25, {1}, F::Byte, byte(0)},
              {"secondary_clicked", 29, {}, F::Byte, byte(0)},
              {"button_down secondary", 30, {1}, F::Byte, byte(1)},
              {"button_down primary", 30, {0}, F::Byte, byte(0)},
              {"button_down 9, no such button", 30, {9}, F::Byte, byte(0)},
              {"may_still_click", 31, {}, F::Byte, byte(1)},
              {"is_dragging_for_sure", 32, {}, F::Byte, byte(0)},
              {"primary_down", 33, {}, F::Byte, byte(0)},
              {"secondary_down", 34, {}, F::Byte, byte(1)},
              {"middle_down", 35, {}, F::Byte, byte(0)},
              {"moving_towards_rect ahead", 36, {kAhead}, F::Byte, byte(1)},
              {"moving_towards_rect behind", 36, {kBehind}, F::Byte, byte(0)},
              {"moving_towards_rect around the pointer", 36, {kAround}, F::Byte, byte(1)},
              {"moving_towards_rect of no rectangle", 36, {0}, F::Byte, byte(0)},
          });
    // The secondary press becomes a click; a primary press begins.
    frame(20.125, {button(104, 47, PointerButton::Secondary, false), button(104, 47, PointerButton::Primary, true)},
          {
              {"delta", 0, {}, F::Out, vec2(0, 0)},
              {"velocity", 2, {}, F::Out, vec2(0, 0)},
              {"press_origin", 4, {}, F::Out, opt_vec2(104, 47)},
              {"press_start_time", 6, {}, F::Out, opt_f64(20.125)},
              {"is_still", 11, {}, F::Byte, byte(1)},
              {"is_moving", 12, {}, F::Byte, byte(0)},
              {"seconds_since_movement", 13, {}, F::F32, flt(0.0625f)},
              {"seconds_since_click", 14, {}, F::F32, flt(0)},
              {"any_released", 16, {}, F::Byte, byte(1)},
              {"button_pressed primary", 17, {0}, F::Byte, byte(1)},
              {"button_released secondary", 18, {1}, F::Byte, byte(1)},
              {"button_released primary", 18, {0}, F::Byte, byte(0)},
              {"primary_pressed", 19, {}, F::Byte, byte(1)},
              {"secondary_pressed", 20, {}, F::Byte, byte(0)},
              {"secondary_released", 22, {}, F::Byte, byte(1)},
              {"any_click", 24, {}, F::Byte, byte(1)},
              {"button_clicked secondary", 25, {1}, F::Byte, byte(1)},
              {"button_clicked primary", 25, {0}, F::Byte, byte(0)},
              {"button_double_clicked secondary", 26, {1}, F::Byte, byte(0)},
              {"primary_clicked", 28, {}, F::Byte, byte(0)},
              {"secondary_clicked", 29, {}, F::Byte, byte(1)},
              {"button_down primary", 30, {0}, F::Byte, byte(1)},
              {"is_dragging_for_sure", 32, {}, F::Byte, byte(0)},
              {"primary_down", 33, {}, F::Byte, byte(1)},
              {"secondary_down", 34, {}, F::Byte, byte(0)},
              {"moving_towards_rect while still", 36, {kAround}, F::Byte, byte(0)},
          });
    // Dragged 36 points with the primary button held: no click any more.
    frame(20.25, {gui::Event::pointer_moved({140, 47})},
          {
              {"delta", 0, {}, F::Out, vec2(36, 0)},
              {"press_offset", 5, {}, F::Out, opt_vec2(36, 0)},
              {"press_start_time", 6, {}, F::Out, opt_f64(20.125)},
              {"seconds_since_click", 14, {}, F::F32, flt(0.125f)},
              {"any_pressed", 15, {}, F::Byte, byte(0)},
              {"any_down", 23, {}, F::Byte, byte(1)},
              {"may_still_click", 31, {}, F::Byte, byte(0)},
              {"is_dragging_for_sure", 32, {}, F::Byte, byte(1)},
              {"primary_down", 33, {}, F::Byte, byte(1)},
          });
    // The drag ends without a click; three quick middle clicks.
    frame(20.3125,
          {button(140, 47, PointerButton::Primary, false), button(140, 47, PointerButton::Middle, true),
           button(140, 47, PointerButton::Middle, false), button(140, 47, PointerButton::Middle, true),
           button(140, 47, PointerButton::Middle, false), button(140, 47, PointerButton::Middle, true),
           button(140, 47, PointerButton::Middle, false)},
          {
              {"press_origin", 4, {}, F::Out, opt_vec2(140, 47)},
              {"press_offset", 5, {}, F::Out, opt_vec2(0, 0)},
              {"seconds_since_movement", 13, {}, F::F32, flt(0.0625f)},
              {"button_pressed middle", 17, {2}, F::Byte, byte(1)},
              {"button_released middle", 18, {2}, F::Byte, byte(1)},
              {"primary_released", 21, {}, F::Byte, byte(1)},
              {"any_down", 23, {}, F::Byte, byte(0)},
              {"any_click", 24, {}, F::Byte, byte(1)},
              {"button_clicked middle", 25, {2}, F::Byte, byte(1)},
              {"button_double_clicked middle", 26, {2}, F::Byte, byte(0)},
              {"button_triple_clicked middle", 27, {2}, F::Byte, byte(1)},
              {"button_triple_clicked 5, no such button", 27, {5}, F::Byte, byte(0)},
              {"primary_clicked", 28, {}, F::Byte, byte(0)},
              {"may_still_click", 31, {}, F::Byte, byte(1)},
              {"is_dragging_for_sure", 32, {}, F::Byte, byte(0)},
              {"primary_down", 33, {}, F::Byte, byte(0)},
          });
    // Two middle clicks long after, then the pointer leaves.
    frame(21.5,
          {button(140, 47, PointerButton::Middle, true), button(140, 47, PointerButton::Middle, false),
           button(140, 47, PointerButton::Middle, true), button(140, 47, PointerButton::Middle, false),
           gui::Event::pointer_gone()},
          {
              {"press_offset without a position", 5, {}, F::Out, no_vec2()},
              {"press_start_time", 6, {}, F::Out, opt_f64(21.5)},
              {"latest_pos", 7, {}, F::Out, no_vec2()},
              {"hover_pos", 8, {}, F::Out, no_vec2()},
              {"interact_pos kept", 9, {}, F::Out, opt_vec2(140, 47)},
              {"has_pointer", 10, {}, F::Byte, byte(0)},
              {"seconds_since_movement", 13, {}, F::F32, flt(1.25f)},
              {"button_double_clicked middle", 26, {2}, F::Byte, byte(1)},
              {"button_triple_clicked middle", 27, {2}, F::Byte, byte(0)},
              {"button_double_clicked all ones", 26, {0xffffffffu}, F::Byte, byte(0)},
          });
    // Nothing happens: the press is forgotten.
    frame(21.75, {},
          {
              {"press_origin", 4, {}, F::Out, no_vec2()},
              {"press_start_time", 6, {}, F::Out, no_f64()},
              {"seconds_since_click", 14, {}, F::F32, flt(0.25f)},
              {"any_released", 16, {}, F::Byte, byte(0)},
              {"may_still_click", 31, {}, F::Byte, byte(0)},
          });
    // A middle press where the pointer comes back.
    frame(22.0, {button(50, 60, PointerButton::Middle, true)},
          {
              {"latest_pos", 7, {}, F::Out, opt_vec2(50, 60)},
              {"delta from no position", 0, {}, F::Out, vec2(0, 0)},
              {"any_down", 23, {}, F::Byte, byte(1)},
              {"button_down middle", 30, {2}, F::Byte, byte(1)},
              {"primary_down", 33, {}, F::Byte, byte(0)},
              {"secondary_down", 34, {}, F::Byte, byte(0)},
              {"middle_down", 35, {}, F::Byte, byte(1)},
          });
}

// ---- the style view's font, frame style and menu look through the probe

namespace {

// Family at 4, size at 16; the name pointer and length in between are expected as zero, also for a
// named family.
Bytes font(std::uint32_t family, float size) { return Rec(20).u8(0, VELKO_PRESENT).u32(4, family).f32(16, size); }
Bytes no_font() { return Rec(20).u8(0, VELKO_ABSENT); }
std::uint32_t bits(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

}  // namespace

// Set through slot 11 (tag byte with garbage above it, family, borrowed
// name, size), read through slot 1: a named family reads as proportional
// without a name, sizes out of range become the body's or 512.
TEST(ViewRegisters, TheForcedFontSetAndReadThroughTheStyleView) {
    gui::Style style;
    const auto slots = call_table(style_slots(true));
    const float body = style.font_id(gui::TextStyle::body()).size;
    char noto[] = "Noto";
    struct Case {
        const char* name;
        // An empty list means that the setter is not called, so the first case reads the style as
        // it was made.
        std::vector<std::uint32_t> set;  // tag word, family, name, length, size
        Bytes want;
        std::optional<gui::FontFamily::Kind> kind;
    };
    // The tag is one byte; the garbage above it must not make an absent font look present.
    const std::uint32_t present = 0xa5a5a500u | VELKO_PRESENT, absent = 0xa5a5a500u | VELKO_ABSENT;
    // The cases share one style and run in order, so the last one shows that an absent tag clears
    // the font set by the case before it, even with valid values behind the tag.
    const Case cases[] = {
        {"get_forced_font before any", {}, no_font(), std::nullopt},
        {"get_forced_font named",
         {present, 2, address(noto), 4, bits(14.5f)},
         font(0, 14.5f),
         gui::FontFamily::Kind::Name},
        {"get_forced_font monospace",
         {present, 1, 0, 0, bits(11.0f)},
         font(1, 11.0f),
         gui::FontFamily::Kind::Monospace},
        {"get_forced_font unknown family",
         {present, 7, 0, 0, bits(12.0f)},
         font(0, 12.0f),
         gui::FontFamily::Kind::Proportional},
        {"get_forced_font size not a number",
         {present, 0, 0, 0, 0x7fa00001u},
         font(0, body),
         gui::FontFamily::Kind::Proportional},
        {"get_forced_font size too large",
         {present, 1, 0, 0, bits(1e9f)},
         font(1, 512.0f),
         gui::FontFamily::Kind::Monospace},
        {"get_forced_font size zero",
         {present, 0, 0, 0, bits(0.0f)},
         font(0, body),
         gui::FontFamily::Kind::Proportional},
        {"get_forced_font after an absent tag", {absent, 1, 0, 0, bits(11.0f)}, no_font(), std::nullopt},
    };
    for (const Case& c : cases) {
        if (!c.set.empty()) {
            ASSERT_EQ(slots.at(11).form, ResultForm::None);
            call_case(slots, &style, "set_forced_font", 11, c.set);
        }
        run_cases(slots, &style, {{c.name, 1, {}, ResultForm::Out, c.want}});
        // The style itself is checked as well, because the view reports a named family as
        // proportional and so cannot tell the two apart. As an ASSERT it also protects the
        // dereference below.
        ASSERT_EQ(style.override_font_id.has_value(), c.kind.has_value()) << c.name;
        if (c.kind) {
            EXPECT_EQ(style.override_font_id->family.kind, *c.kind) << c.name;
        }
    }
    // The name is the host's own copy, found by its text.
    call_case(slots, &style, "set_forced_font", 11, {present, 2, address(noto), 4, bits(14.5f)});
    // Four letters and the terminator fit the array exactly. The name in the style must still read
    // Noto, so it cannot point into this buffer.
    std::strcpy(noto, "Arno");
    EXPECT_EQ(style.override_font_id->family.name, "Noto");
}

// Every byte of the frame style record comes from its own field; the menu
// look changes what it names and nothing else.
TEST(ViewRegisters, TheFrameStyleAndTheMenuLookThroughTheStyleView) {
    gui::Style style;
    gui::Visuals& v = style.visuals;
    // The byte-sized parts are numbered 1 to 52 across all sources, so each byte of the result
    // points to one field. A few signed ones are negative and are expected as their two's
    // complement byte: -9 is 0xf7.
    v.widgets.noninteractive.bg_stroke = {1.5f, gui::Color32(1, 2, 3, 4)};
    v.window_shadow = {gui::Color32(5, 6, 7, 8), -9, 10, 11, 12};
    v.window_stroke = {2.25f, gui::Color32(13, 14, 15, 16)};
    v.popup_shadow = {gui::Color32(17, 18, 19, 20), 21, -22, 23, 24};
    v.widgets.noninteractive.corner_radius = {25, 26, 27, 28};
    style.spacing.window_margin = {29, -30, 31, 32};
    v.window_corner_radius = {33, 34, 35, 36};
    v.window_fill = gui::Color32(37, 38, 39, 40);
    style.spacing.menu_margin = {41, 42, -43, 44};
    v.menu_corner_radius = {45, 46, 47, 48};
    v.extreme_bg_color = gui::Color32(49, 50, 51, 52);
    Rec frame(60);
    // The two stroke widths are the only floats, at 0 and 16; the runs below fill the other 52
    // bytes, so no byte of the 60 is left unchecked.
    frame.f32(0, 1.5f).f32(16, 2.25f);
    const std::pair<unsigned, std::vector<int>> runs[] = {
        {4, {1, 2, 3, 4}},       {8, {5, 6, 7, 8, -9, 10, 11, 12}},
        {20, {13, 14, 15, 16}},  {24, {17, 18, 19, 20, 21, -22, 23, 24}},
        {32, {25, 26, 27, 28}},  {36, {29, -30, 31, 32}},
        {40, {33, 34, 35, 36}},  {44, {37, 38, 39, 40}},
        {48, {41, 42, -43, 44}}, {52, {45, 46, 47, 48}},
        {56, {49, 50, 51, 52}},
    };
    for (const auto& [at, values] : runs)
        for (std::size_t k = 0; k < values.size(); ++k) frame.u8(at + k, std::uint8_t(values[k]));
    const auto slots = call_table(style_slots(true));
    run_cases(slots, &style, {{"get_frame_style", 32, {}, ResultForm::Out, frame}});

    // The copy is taken before the call. `v` refers into `style` itself, so afterwards it shows
    // the new values and `before` the old ones.
    const gui::Style before = style;
    ASSERT_EQ(slots.at(33).form, ResultForm::None);
    call_case(slots, &style, "apply_menu_look", 33, {});
    EXPECT_EQ(style.spacing.button_padding, gui::Vec2(2, 0));
    for (const gui::WidgetVisuals* w : {&v.widgets.inactive, &v.widgets.hovered, &v.widgets.active})
        EXPECT_EQ(w->bg_stroke, gui::Stroke::none());
    EXPECT_EQ(v.widgets.inactive.weak_bg_fill, gui::Color32::CLEAR);
    // Untouched: the open and non-interactive widgets, the other fills, the spacing.
    EXPECT_EQ(v.widgets.noninteractive.bg_stroke, before.visuals.widgets.noninteractive.bg_stroke);
    EXPECT_EQ(v.widgets.open.bg_stroke, before.visuals.widgets.open.bg_stroke);
    EXPECT_EQ(v.widgets.inactive.bg_fill, before.visuals.widgets.inactive.bg_fill);
    EXPECT_EQ(v.widgets.hovered.weak_bg_fill, before.visuals.widgets.hovered.weak_bg_fill);
    EXPECT_EQ(style.spacing.item_spacing, before.spacing.item_spacing);
    // The menu look must not touch any source of the frame record, so the same 60 bytes are
    // expected again.
    run_cases(slots, &style, {{"get_frame_style after the menu look", 32, {}, ResultForm::Out, frame}});
}
