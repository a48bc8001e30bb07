// The view tables' values in the places the calling form names, through the
// assembly probe, from tables of fields: every setter stores its value (a
// float bit for bit, a signalling NaN's payload included) and its getter
// hands it back in the right register or exactly the record's bytes; the
// whole-record copies put every field at its offset and write no reserved
// byte (the probe's result buffer starts as 0xCC, guards on both sides).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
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
constexpr unsigned kNone = ~0u;
const std::uint32_t kTableWord = 0xdeadbeef;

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

struct Field {
    const char* name;
    unsigned get, set;  // slots; kNone: no such slot
    unsigned offset;    // in the whole record
    Kind kind;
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
    if (p % 2 == 0) return 0x7fa00000u | (i << 8) | p;
    float f = -(float(i) + 1.25f + float(p) * 100.0f);
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The value of field `i` in pattern `p`, in its record form.
Bytes value_of(const Field& f, unsigned i, unsigned p) {
    switch (f.kind) {
        case Kind::Flag: return {bit(i, p)};
        case Kind::U8: return {bit(i, p), 0, 0, 0};
        case Kind::Word: {
            Bytes b(4);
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
            for (unsigned k = 0; k < b.size() / 4; ++k) put32(b, 4 * k, float_bits(i * 4 + k, p));
            return b;
        }
        case Kind::Rec: {
            Bytes b(f.size);
            for (unsigned k = 0; k < f.size; ++k) b[k] = std::uint8_t(i * 7 + k * 3 + p * 13 + 1);
            for (unsigned k : f.flag_bytes) b[k] = std::uint8_t((i + k + p) % 2);
            return b;
        }
        case Kind::OptColor: {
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
            if (v[0] == VELKO_PRESENT) std::memcpy(e.data() + 4, v.data() + 4, 4);
            return e;
        }
        case Kind::Handle: {
            Bytes e(8, kGuardByte);
            std::memcpy(e.data(), v.data(), u32(v) == 0 ? 8 : 4);
            return e;
        }
        case Kind::TextOpt: {
            Bytes e(16, kGuardByte);
            std::memcpy(e.data(), v.data(), 13);
            return e;
        }
        case Kind::OptWord: {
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
    std::function<void*()> object;
};
struct Record {
    std::vector<SlotInfo> slots;
    std::function<void*()> object;
    unsigned get, set;
    std::size_t size;
    unsigned base = 0;                                      // of these fields inside the record
    std::vector<std::pair<unsigned, unsigned>> reserved{};  // {offset, bytes} never written
};

class Fields {
public:
    std::vector<std::string> failures;

    void check_call(const std::string& who, const AbiResult& r) {
        if (!r.stack_balanced()) failures.push_back(who + ": stack moved by " + std::to_string(r.regs.esp_delta));
        if (!r.callee_saved_kept()) failures.push_back(who + ": a callee-saved register changed");
        if (!r.x87_empty()) failures.push_back(who + ": the x87 stack is not empty");
        if (!r.guards_intact) failures.push_back(who + ": wrote outside its result");
    }

    AbiResult call(const Target& t, unsigned slot, std::vector<std::uint32_t> args) {
        std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(t.object()))};
        words.insert(words.end(), args.begin(), args.end());
        AbiResult r = abi_call_raw(t.slots.at(slot), words);
        check_call(std::string(t.slots.at(slot).name), r);
        return r;
    }

    void set(const Target& t, const Field& f, const Bytes& v) {
        if (f.set == kNone) return;
        keep_.push_back(v);
        const std::uint32_t address = std::uint32_t(std::uintptr_t(keep_.back().data()));
        std::vector<std::uint32_t> args;
        switch (f.kind) {
            case Kind::Flag:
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
            expect_single(t, fields[i], v, "after its setter");
        }
        if (!rec) return;
        Bytes got = get_record(*rec);
        for (unsigned i = 0; i < fields.size(); ++i) expect_in_record(*rec, got, fields[i], value_of(fields[i], i, p));
        for (auto [off, n] : rec->reserved)
            for (unsigned k = 0; k < n; ++k)
                if (got[off + k] != kGuardByte)
                    failures.push_back("reserved byte " + std::to_string(off + k) + " of the record was written");
        Bytes next = got;
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Bytes v = value_of(fields[i], i, p + 1);
            std::memcpy(next.data() + rec->base + fields[i].offset, v.data(), v.size());
        }
        set_record(*rec, next);
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Bytes v = value_of(fields[i], i, p + 1);
            expect_single(t, fields[i], v, "after the record setter");
            if (fields[i].get == kNone) expect_in_record(*rec, get_record(*rec), fields[i], v);
        }
    }

private:
    std::vector<Bytes> keep_;  // arguments stay put until the test ends
};

// ---- the tables of fields, offsets as the interface fixes them

const std::vector<Field>& visuals_fields() {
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
const std::vector<std::pair<unsigned, unsigned>> kVisualsReserved = {{178, 2}, {205, 3}, {209, 3}, {217, 3}, {225, 3}};

const std::vector<Field>& spacing_fields() {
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
const std::vector<std::pair<unsigned, unsigned>> kSpacingReserved = {{62, 2}, {153, 3}};

const std::vector<Field>& scroll_fields() {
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
const std::vector<std::pair<unsigned, unsigned>> kStyleOwnReserved = {{511, 1}, {525, 3}, {533, 3}, {541, 3}, {559, 1}};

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
        auto part = [ui](auto member) { return [=] { return static_cast<void*>(&(ui->style_mut().*member)); }; };
        std::vector<std::pair<unsigned, unsigned>> reserved = kStyleOwnReserved;
        for (auto [o, n] : kVisualsReserved) reserved.push_back({o, n});
        for (auto [o, n] : kSpacingReserved) reserved.push_back({332 + o, n});
        auto record = [&](unsigned base) {
            return Record{region_table, fixed(region), 5, 6, sizeof(VelkoStyleRecord), base, reserved};
        };
        Fields f;
        const Record own = record(0), visuals = record(0), spacing = record(332), interaction = record(488);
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
    EXPECT_EQ(visuals[27].out_size, 18u);  // text cursor
    EXPECT_EQ(visuals[1].out_size, 16u);   // text options (13 of them written)
    EXPECT_EQ(spacing[39].out_size, 62u);  // scroll-bar style
    EXPECT_EQ(style[26].out_size, 23u);    // interaction copy
    EXPECT_EQ(style[22].out_size, 156u);
    EXPECT_EQ(style[30].out_size, 332u);
    EXPECT_EQ(style[32].out_size, 60u);
    EXPECT_EQ(style[1].out_size, 20u);
    EXPECT_EQ(region[5].out_size, 560u);
    EXPECT_EQ(style[0].form, ResultForm::EdxEax);
    EXPECT_EQ(style[11].arg_words, 2u + 5u);  // view, then the five words of the font record
    EXPECT_EQ(style[18].arg_words, 2u + 3u);
    EXPECT_EQ(visuals[72].arg_words, 2u + 2u);
}

// ---- the input and pointer views: values in their registers, from a table of cases

namespace {

struct RegisterCase {
    const char* name;
    unsigned slot;
    std::vector<std::uint32_t> args;  // after the table word and the object
    ResultForm form;
    Bytes want;  // AL, EAX, XMM0's low lane, EDX:EAX or the result buffer
};

Bytes bytes_of(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return Bytes(b, b + n);
}
template <class T>
Bytes bytes_of(const T& v) {
    return bytes_of(&v, sizeof v);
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

void run_cases(const std::vector<SlotInfo>& slots, void* object, const std::vector<RegisterCase>& cases) {
    for (const RegisterCase& c : cases) {
        const SlotInfo& s = slots.at(c.slot);
        ASSERT_EQ(s.form, c.form) << c.name;
        std::vector<std::uint32_t> words = {kTableWord, std::uint32_t(std::uintptr_t(object))};
        words.insert(words.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(words.size(), s.arg_words) << c.name;
        const AbiResult r = abi_call_raw(s, words);
        EXPECT_TRUE(r.stack_balanced()) << c.name;
        EXPECT_TRUE(r.callee_saved_kept()) << c.name;
        EXPECT_TRUE(r.x87_empty()) << c.name;
        EXPECT_TRUE(r.guards_intact) << c.name;
        if (c.form == ResultForm::Out) {
            EXPECT_TRUE(r.returned_out_address()) << c.name;
        }
        EXPECT_EQ(hex(got_bytes(c.form, r)), hex(c.want)) << c.name;
    }
}

Bytes f32_bytes(float f) { return bytes_of(f); }
Bytes word_bytes(std::uint32_t w) { return bytes_of(w); }

}  // namespace

TEST(ViewRegisters, InputAndPointerResultsComeBackWhereTheFormSays) {
    gui::testing::Script script;
    gui::RawInput raw;
    raw.time = 12.5;
    raw.pixels_per_point = 2.0f;
    raw.screen_rect = gui::Rect({0, 0}, {800, 600});
    raw.safe_area_insets = {1, 2, 3, 4};
    raw.modifiers = gui::Modifiers::from_triple(false, true, true);
    raw.events = {gui::Event::pointer_moved({40, 30}),
                  gui::Event::key_event(gui::Key::S, true, gui::Modifiers::ctrl_only()),
                  gui::Event::key_event(gui::Key::A, true)};
    script.ctx->run(raw, [&](gui::Context& c) {
        gui::InputState& in = c.input_mut();
        const std::uint32_t S = VELKO_KEY_A + 18, A = VELKO_KEY_A;
        const VelkoRect safe{{1, 3}, {798, 596}}, screen{{0, 0}, {800, 600}};
        const Bytes pointer_pair = bytes_of(std::uint64_t(std::uintptr_t(pointer_slots())) |
                                            (std::uint64_t(std::uintptr_t(&in.pointer)) << 32));
        using F = ResultForm;
        run_cases(VELKO_ABI_CALL_TABLE(VELKO_INPUT_SLOTS, VelkoInputSlots, input_slots()), &in,
                  {
                      {"pointer_view", 0, {}, F::EdxEax, pointer_pair},
                      {"pixel_scale", 2, {}, F::F32, f32_bytes(2.0f)},
                      {"max_texture_size", 3, {}, F::Word, word_bytes(2048)},
                      {"input_time", 4, {}, F::F64, bytes_of(12.5)},
                      {"window_focused", 8, {}, F::Byte, {1}},
                      {"modifier_state", 9, {}, F::Word, word_bytes(0x010100)},
                      {"safe_rect", 12, {}, F::Out, bytes_of(safe)},
                      {"screen_area", 13, {}, F::Out, bytes_of(screen)},
                      {"zoom_step", 14, {}, F::F32, f32_bytes(1.0f)},
                      {"key_was_pressed", 23, {S}, F::Byte, {1}},
                      {"key_press_count", 24, {A}, F::Word, word_bytes(1)},
                      {"key_is_held", 25, {A}, F::Byte, {1}},
                      {"key_was_released", 26, {A}, F::Byte, {0}},
                      {"key code 108", 23, {108}, F::Byte, {0}},
                      {"take_key_press", 21, {0xa5000100u, S}, F::Byte, {1}},
                      {"take_key_press again", 21, {0x00000100u, S}, F::Byte, {0}},
                      {"key_was_pressed after", 23, {S}, F::Byte, {0}},
                      {"take_key_presses", 20, {0, A}, F::Word, word_bytes(1)},
                      {"point_scale", 27, {}, F::F32, f32_bytes(0.5f)},
                      {"physical_pixel", 28, {}, F::F32, f32_bytes(0.5f)},
                  });
        VelkoOptVec2 at{};
        at.tag = VELKO_PRESENT;
        at.value = {40, 30};
        const VelkoRect ahead{{50, 20}, {60, 40}};
        run_cases(VELKO_ABI_CALL_TABLE(VELKO_POINTER_SLOTS, VelkoPointerSlots, pointer_slots()), &in.pointer,
                  {
                      {"has_pointer", 10, {}, F::Byte, {1}},
                      {"latest_pos", 7, {}, F::Out, bytes_of(at)},
                      {"hover_pos", 8, {}, F::Out, bytes_of(at)},
                      {"button_down 9", 30, {9}, F::Byte, {0}},
                      {"button_pressed 0", 17, {0}, F::Byte, {0}},
                      {"any_down", 23, {}, F::Byte, {0}},
                      {"moving_towards_rect, still", 36, {std::uint32_t(std::uintptr_t(&ahead))}, F::Byte, {0}},
                  });
    });
}
