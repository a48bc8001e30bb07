// Number widgets: drag values (with typed entry and number formats), angles, sliders.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "gui/text_edit.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- formatting and parsing

std::string format_number(double v, int decimals) {
    // NaN and infinities are answered first, so the digit loop and the printf path below work on
    // finite values only.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "\u221E" : "-\u221E";
    decimals = std::clamp(decimals, 0, 15);
    // Below 1e15 the magnitude converts exactly to an integer of at most 15 digits, so with a sign
    // it fits the 24-byte buffer, which is filled from its end backwards.
    if (decimals == 0 && v == std::trunc(v) && std::fabs(v) < 1e15) {
        // Whole numbers (integer sliders, every frame) without the printf machinery;
        // the same digits "%.0f" gives.
        char buf[24];
        char* e = buf + sizeof buf;
        char* p = e;
        auto u = static_cast<unsigned long long>(std::fabs(v));
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0.0 && *p != '0') *--p = '-';
        return std::string(p, e);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A small negative that rounds to zero loses its sign: -0.001 with two decimals prints as
    // "-0.00" and leaves as "0.00", while "-0.50" keeps its minus because a digit other than 0
    // follows.
    if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("0.", 1) == std::string::npos)) s.erase(0, 1);
    return s;
}

// Counts the decimals needed to see one step of `speed`: 0.05 has -log10 of about 1.3, which
// rounds up to 2. Speeds of 1 and more, or not finite, need none. When the two limits conflict the
// minimum wins, and the result stays within the 0 to 15 that format_number accepts.
int auto_decimals(double speed, int min_decimals, std::optional<int> max_decimals) {
    int d = 0;
    if (std::isfinite(speed) && speed > 0.0 && speed < 1.0) d = int(std::ceil(-std::log10(speed)));
    d = std::max(d, min_decimals);
    if (max_decimals) d = std::min(d, std::max(*max_decimals, min_decimals));
    return std::clamp(d, 0, 15);
}

namespace {

unsigned radix_of(NumberFormat::Base b) {
    switch (b) {
        case NumberFormat::Base::Binary: return 2;
        case NumberFormat::Base::Octal: return 8;
        default: return 16;
    }
}

// Keeps the width in 1..64, so that shifting a 64-bit number by `bits - 1`, or by `bits` when that
// is below 64, is defined.
unsigned bits_of(const NumberFormat& f) { return std::clamp(f.bits, 1u, 64u); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Takes a leading sign ("-", "+", or the minus sign U+2212); true for minus.
bool take_sign(std::string_view& s) {
    // The minus sign U+2212 takes three bytes in UTF-8, so all three are dropped together.
    if (s.starts_with("\u2212")) {
        s.remove_prefix(3);
        return true;
    }
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        const bool neg = s.front() == '-';
        s.remove_prefix(1);
        return neg;
    }
    return false;
}

}  // namespace

// The number is cut towards zero and its magnitude written digit by digit from the end of the
// buffer. For -31 in hexadecimal that gives "-1f". With two's complement in 8 bits, -1 becomes all
// ones, is masked to 255 and gives "ff" without a sign.
std::string format_in_base(double v, const NumberFormat& f) {
    if (!std::isfinite(v)) return format_number(v, 0);
    const unsigned bits = bits_of(f), radix = radix_of(f.base);
    const double t = std::trunc(v);
    bool neg = t < 0.0;
    std::uint64_t mag;
    if (neg && f.twos_complement) {
        // Converting a double below the 64-bit range to an integer is undefined, so such values
        // are held at the lowest integer first.
        const std::int64_t i = t <= -9223372036854775808.0 ? INT64_MIN : std::int64_t(t);
        mag = std::uint64_t(i);
        if (bits < 64) mag &= (std::uint64_t(1) << bits) - 1;
        neg = false;
    } else {
        const double a = std::fabs(t);
        // The constant rounds to 2^64 as a double, so everything below it fits the unsigned type
        // and the rest saturates.
        mag = a >= 18446744073709551615.0 ? UINT64_MAX : std::uint64_t(a);
    }
    const char* digits = f.upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Base 2 needs the most room, 64 digits for a 64-bit magnitude; the sign and the padding go
    // into the string instead.
    char buf[64];
    char* e = buf + sizeof buf;
    char* p = e;
    do {
        *--p = digits[mag % radix];
        mag /= radix;
    } while (mag != 0);
    std::string out;
    if (neg) out += '-';
    const auto len = std::size_t(e - p);
    // Padding counts digits only, not the sign: -31 with four digits gives "-001f".
    const std::size_t pad = std::min(f.min_digits, 64u);
    if (len < pad) out.append(pad - len, '0');
    out.append(p, e);
    return out;
}

std::optional<double> parse_in_base(std::string_view s, const NumberFormat& f) {
    s = trim(s);
    const bool neg = take_sign(s);
    const unsigned radix = radix_of(f.base), bits = bits_of(f);
    const char* prefix = radix == 16 ? "0x" : radix == 8 ? "0o" : "0b";
    // Only the prefix of the format's own base is skipped, in either letter case. In hexadecimal
    // "0b1" is therefore read as the digits 0, b, 1, which is 177. A prefix with nothing after it
    // is refused by the next check.
    if (s.size() >= 2 && s[0] == '0' && (s[1] | 0x20) == prefix[1]) s.remove_prefix(2);
    if (s.empty()) return std::nullopt;
    std::uint64_t acc = 0;
    for (char ch : s) {
        unsigned d;
        if (ch >= '0' && ch <= '9')
            d = unsigned(ch - '0');
        else if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f')
            d = unsigned((ch | 0x20) - 'a') + 10;
        else
            return std::nullopt;
        // Refuses a digit too large for the base, such as 8 in octal, and tests for overflow
        // before multiplying, since unsigned arithmetic would wrap silently.
        if (d >= radix || acc > (UINT64_MAX - d) / radix) return std::nullopt;
        acc = acc * radix + d;
    }
    if (bits < 64 && (acc >> bits) != 0) return std::nullopt;
    double value;
    // An explicit minus switches this reading off: in 8 bits "ff" is 255 - 256 = -1, but "-ff" is
    // -255. The 64-bit width uses a cast because shifting by 64 is undefined.
    if (f.twos_complement && !neg && ((acc >> (bits - 1)) & 1)) {
        // The top bit of the type: a negative number.
        value = bits == 64 ? double(std::int64_t(acc)) : double(std::int64_t(acc) - (std::int64_t(1) << bits));
    } else {
        value = double(acc);
    }
    return neg ? -value : value;
}

std::optional<double> parse_number(std::string_view s) {
    s = trim(s);
    // The sign is taken by hand because from_chars knows neither "+" nor U+2212. It does accept
    // "-", so a second sign must be refused here or "--5" would read as 5.
    const bool neg = take_sign(s);
    if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be consumed, so "12px" and the half-typed "1e" give nothing. Numbers
    // too large for a double and "nan" are refused as well.
    if (ec != std::errc() || end != s.data() + s.size() || std::isnan(v)) return std::nullopt;
    return neg ? -v : v;
}

// ---------------------------------------------------------------- drag values

namespace {

double round_to_decimals(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    const double f = std::pow(10.0, decimals);
    const double r = std::round(v * f) / f;
    // Scaling a very large value can overflow to infinity; the value is then returned unrounded,
    // as it has no such decimals to lose.
    return std::isfinite(r) ? r : v;
}

struct DragState {
    // The value when the drag began; each later pass adds the whole pointer movement to it.
    double value_at_start = 0.0;
};

// A drag value being typed into: its text, its width when it was a button, the value before.
struct DragEdit {
    std::string text;
    float width = 0.0f;
    double original = 0.0;
};

// Compares so that NaN staying NaN counts as unchanged; a plain comparison would report a change
// on every pass.
bool value_changed(double now, double before) { return !(now == before) && !(std::isnan(now) && std::isnan(before)); }

// What a drag value's pass works with: its range, its shown decimals and its value before the pass.
struct DragSpan {
    // `lo` must not exceed `hi`, which std::clamp in accept() requires; drag_value orders them
    // before building the span.
    double lo, hi;
    int decimals;
    double old;

    double accept(double v, const DragValueOptions& o) const {
        // Rounding comes before clamping, so rounding cannot push the result out of the range.
        return std::clamp(o.integer ? std::round(v) : v, lo, hi);
    }
    std::string text_of(double v, const DragValueOptions& o) const {
        return o.format ? format_in_base(v, *o.format) : format_number(v, decimals);
    }
};

// A drag value's pass while it is a text field: the text applied as typed (when asked) and when done.
Response typed_drag_value(Ui& ui, double& value, const DragValueOptions& o, Id id, DragEdit& edit,
                          const DragSpan& span) {
    Context& ctx = ui.ctx();
    TextEditOptions to;
    to.id = id;
    // The field keeps at least the width the button had, so switching to typing does not shrink
    // the widget.
    to.desired_width = std::max(edit.width, ui.spacing().interact_size.x);
    to.cursor_at_end = false;
    to.font = ui.style().font_id(ui.style().drag_value_text_style);
    const Vec2 pad = ui.spacing().button_padding;
    to.margin = Margin{std::int8_t(pad.x), std::int8_t(pad.x), std::int8_t(pad.y), std::int8_t(pad.y)};
    Response r = text_edit(ui, edit.text, to);
    // Enter, a click elsewhere and Escape all take the focus away; Escape abandons the text.
    const bool done = !ctx.has_focus(id);
    // With updates while editing, earlier passes may already have changed the value, so abandoning
    // the text has to put the original back rather than just skip the last parse.
    if (done && ctx.input().key_pressed(Key::Escape)) {
        value = edit.original;
    } else if (o.update_while_editing || done) {
        const auto parsed = o.format ? parse_in_base(edit.text, *o.format) : parse_number(edit.text);
        // Text that does not parse leaves the value at the last one accepted: after "12" is typed,
        // continuing to "12e" keeps 12.
        if (parsed) value = span.accept(*parsed, o);
    }
    // `edit` refers to the entry held in this memory, so it is removed only after its text and
    // original value have been used. Without the entry, drag_value shows the button again on the
    // next pass.
    if (done) ctx.memory().data.remove<DragEdit>(id);
    // Replaces the text field's own flag: editing "1" into "1.0" changes the text but not the
    // number.
    r.changed = value_changed(value, span.old);
    return r;
}

// A drag value's pass as a button showing the number: dragged, stepped by arrows, or clicked to type.
// One response, returned in place: its changed flag is written where the caller reads it.
Response shown_drag_value(Ui& ui, double& value, const DragValueOptions& o, Id id, const DragSpan& span) {
    Context& ctx = ui.ctx();
    ButtonOptions bo;
    bo.sense = Sense::click_and_drag();
    bo.min_size = ui.spacing().interact_size;
    bo.wrap_mode = TextWrapMode::Extend;
    std::string shown = span.text_of(value, o);
    // The prefix and suffix belong to the button only. The text for typing is made without them,
    // because the parsers would refuse them.
    if (!o.prefix.empty() || !o.suffix.empty()) shown = o.prefix + shown + o.suffix;
    RichText text(std::move(shown));
    text.text_style = ui.style().drag_value_text_style;
    Response r = button(ui, text, bo);
    if (r.hovered || r.dragged) ctx.set_cursor_icon(CursorIcon::ResizeHorizontal);
    // Stored before the drag branch below, so the pass that starts the drag can already read it.
    if (r.drag_started) ctx.memory().data.insert(r.id, DragState{value});
    if (r.dragged) {
        // Total movement since the press, so the value does not drift with rounding.
        const DragState* st = ctx.memory().data.get<DragState>(r.id);
        const auto total = ctx.input().pointer.press_offset();
        if (st && total) {
            // With a start of 10 and a speed of 0.5, a total movement of 7 points gives 13.5,
            // however many passes the movement took.
            const double v = st->value_at_start + double(total->x) * o.speed;
            value = span.accept(round_to_decimals(v, span.decimals), o);
        }
    } else if (r.clicked() && r.enabled) {
        // Typing starts with the whole number selected.
        const std::string t = span.text_of(value, o);
        TextEditState ts;
        ts.cursor = CCursorRange::two(0, utf8_char_count(t));
        ts.had_focus = true;
        ctx.memory().data.insert(id, ts);
        // This entry is what makes the next drag_value call with the same id choose the text
        // field. It records the value to restore on Escape and the button's width.
        ctx.memory().data.insert(id, DragEdit{t, r.rect.width(), value});
        ctx.request_focus(id);
    }
    if (r.has_focus()) {
        InputState& in = ctx.input_mut();
        const int up = in.count_and_consume_key(Modifiers::none(), Key::ArrowUp) +
                       in.count_and_consume_key(Modifiers::none(), Key::ArrowRight);
        const int down = in.count_and_consume_key(Modifiers::none(), Key::ArrowDown) +
                         in.count_and_consume_key(Modifiers::none(), Key::ArrowLeft);
        // Presses in opposite directions within one pass cancel out. The keys are consumed, so
        // code that reads the input later does not act on them too.
        if (up != down) {
            const double step = o.speed > 0.0 ? o.speed : 1.0;
            value = span.accept(round_to_decimals(value + step * (up - down), span.decimals), o);
        }
    }
    r.changed = value_changed(value, span.old);
    return r;
}

}  // namespace

// Draws one of two forms under the same id: a text field while a DragEdit is stored for it,
// otherwise a button. The button's click stores that entry and the end of typing removes it.
Response drag_value(Ui& ui, double& value, const DragValueOptions& o) {
    double lo = std::min(o.min, o.max), hi = std::max(o.min, o.max);
    if (std::isnan(lo)) lo = -kInf;
    if (std::isnan(hi)) hi = kInf;
    // The span takes the value before the clamp on the next line, so a clamp that alters the
    // caller's value is reported as a change.
    const DragSpan span{lo, hi, o.integer ? 0 : auto_decimals(o.speed, o.min_decimals, o.max_decimals), value};
    if (o.clamp_existing_to_range && !std::isnan(value)) value = std::clamp(value, lo, hi);
    const Id id = ui.next_auto_id();
    if (DragEdit* edit = ui.ctx().memory().data.get<DragEdit>(id))
        return typed_drag_value(ui, value, o, id, *edit, span);
    return shown_drag_value(ui, value, o, id, span);
}

namespace {

// Converts to the shown unit, runs an ordinary drag value and converts back. The comparison is
// made in the shown unit, so an untouched angle is not rewritten with conversion rounding: π/2
// shows as 90 and, dragged to 100, is stored as about 1.745. Results that are not finite are not
// stored.
Response drag_angle_in(Ui& ui, float& radians, double per_radian, double speed, const char* suffix) {
    double shown = double(radians) * per_radian;
    const double before = shown;
    DragValueOptions o;
    o.speed = speed;
    o.suffix = suffix;
    Response r = drag_value(ui, shown, o);
    r.changed = false;
    if (!(shown == before) && std::isfinite(shown)) {
        radians = float(shown / per_radian);
        r.mark_changed();
    }
    return r;
}

}  // namespace

Response drag_angle(Ui& ui, float& radians) {
    return drag_angle_in(ui, radians, 180.0 / std::numbers::pi, 1.0, "\u00B0");
}

Response drag_angle_tau(Ui& ui, float& radians) {
    // One radian is 1/(2π) of a turn, and the speed of 0.01 turns per point makes two decimals
    // visible.
    return drag_angle_in(ui, radians, 0.5 / std::numbers::pi, 0.01, "\u03C4");
}

// ---------------------------------------------------------------- sliders

double smart_aim(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    if (a > b) std::swap(a, b);
    if (a == b) return a;
    // A range that touches or spans zero ends here, so the logarithms below get positive numbers
    // only.
    if (a <= 0.0 && 0.0 <= b) return 0.0;
    // Negative ranges are mirrored onto the positive side, so both signs choose the same digits.
    if (b < 0.0) return -smart_aim(-b, -a);
    if (!std::isfinite(b)) return a;
    // The coarsest power of ten with a multiple inside [a, b].
    const int top = int(std::floor(std::log10(b)));
    // For [0.296, 0.304] the first step is 0.1, whose multiple 3 lies inside, giving 0.3. For [12,
    // 17] the step 10 has no multiple inside, so step 1 is tried and 15 wins by its last digit.
    for (int k = top; k >= -20; --k) {
        const double step = std::pow(10.0, k);
        const double first = std::ceil(a / step), last = std::floor(b / step);
        if (!(first <= last)) continue;
        // Coarser steps had no multiple here, so the candidates differ only in their last digit.
        const double mid = (a + b) / (2.0 * step);
        double best = first;
        int best_rank = 99;
        double best_dist = kInf;
        for (double m = first; m <= last && m - first < 20.0; m += 1.0) {
            const int digit = int(std::fmod(std::fabs(m), 10.0));
            const int rank = digit == 5 ? 0 : digit % 2 == 0 ? 1 : 2;
            const double dist = std::fabs(m - mid);
            // Between candidates of equal rank the one nearer the middle wins, and on a tie the
            // earlier: in [12, 14] both 12 and 14 are even and equally far from 13, so 12 is
            // taken.
            if (rank < best_rank || (rank == best_rank && dist < best_dist)) {
                best = m;
                best_rank = rank;
                best_dist = dist;
            }
        }
        // Dividing by an exact power of ten keeps 0.3 from becoming 0.30000000000000004.
        return k >= 0 ? best * step : best / std::pow(10.0, -k);
    }
    // Reached when no step down to 1e-20 has a multiple inside, as with an extremely narrow
    // interval.
    return (a + b) / 2.0;
}

namespace {

struct LogScale {
    // Both are finite and positive after construction, as unusable options are replaced by
    // defaults; the logarithms depend on it.
    double sp, big;
    explicit LogScale(const SliderOptions& o)
        : sp(std::isfinite(o.smallest_positive) && o.smallest_positive > 0.0 ? o.smallest_positive : 1e-6),
          big(std::isfinite(o.largest_finite) && o.largest_finite > 0.0 ? o.largest_finite : DBL_MAX) {}

    // Both for a < b, values within them.
    double norm(double v, double a, double b) const {
        // On one side of zero, the position is the share of decades covered: on 1 to 1000 the
        // value 10 is one decade of three, so 1/3. An end at 0 is treated as the smallest positive
        // value, since zero has no logarithm.
        if (a >= 0.0) {
            const double la = std::log10(std::max(a, sp)), lb = std::log10(std::max(b, sp));
            // Both ends lie at or below the smallest positive value, or coincide in the logarithm,
            // leaving no decades to divide; the scale is linear instead.
            if (!(lb > la)) return (v - a) / (b - a);
            return std::clamp((std::log10(std::max(v, sp)) - la) / (lb - la), 0.0, 1.0);
        }
        if (b <= 0.0) return 1.0 - norm(-v, -b, -a);
        // Across zero: each side takes its share of the decades down to the smallest positive value.
        const double ls = std::log10(sp);
        // From -10 to 1000 with a smallest positive value of 1, the sides span 1 and 3 decades, so
        // zero sits at 0.25 and the value 10 at 0.25 + 1/4 = 0.5. Values closer to zero than the
        // smallest positive one share zero's position.
        const double neg = std::max(std::log10(-a) - ls, 0.0), pos = std::max(std::log10(b) - ls, 0.0);
        const double total = neg + pos;
        if (!(total > 0.0)) return (v - a) / (b - a);
        const double zero = neg / total;
        if (v > 0.0) return std::clamp(zero + std::max(std::log10(v) - ls, 0.0) / total, 0.0, 1.0);
        if (v < 0.0) return std::clamp(zero - std::max(std::log10(-v) - ls, 0.0) / total, 0.0, 1.0);
        return zero;
    }
    // The inverse of norm() and must keep the same branches and shares, or the handle would not
    // stay under the pointer. In the example above, 0.5 lies 0.25 past zero, which is one of four
    // decades, giving 10 again.
    double value(double t, double a, double b) const {
        if (a >= 0.0) {
            const double la = std::log10(std::max(a, sp)), lb = std::log10(std::max(b, sp));
            if (!(lb > la)) return a + (b - a) * t;
            return std::clamp(std::pow(10.0, la + (lb - la) * t), a, b);
        }
        if (b <= 0.0) return -value(1.0 - t, -b, -a);
        const double ls = std::log10(sp);
        const double neg = std::max(std::log10(-a) - ls, 0.0), pos = std::max(std::log10(b) - ls, 0.0);
        const double total = neg + pos;
        if (!(total > 0.0)) return a + (b - a) * t;
        const double zero = neg / total;
        if (t < zero) return std::max(-std::pow(10.0, ls + (zero - t) * total), a);
        if (t > zero) return std::min(std::pow(10.0, ls + (t - zero) * total), b);
        return 0.0;
    }
};

// A linear scale cannot span an infinite range: such a slider is logarithmic.
bool uses_log(const SliderOptions& o, double a, double b) {
    // The last test catches finite ends whose distance overflows, such as -1e308 to 1e308.
    return o.logarithmic || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(b - a);
}

}  // namespace

namespace {

// Position 0..1 of `v` on a rail from `a` to `b`, and the value at a position, with o's scale.
double normalized_on(double v, double a, double b, const SliderOptions& o) {
    if (std::isnan(a) || std::isnan(b) || a == b || std::isnan(v)) return 0.0;
    const bool inverted = a > b;
    if (inverted) std::swap(a, b);
    double t;
    // The ends are settled before any scale is applied, so an infinite end maps to exactly 0 or 1
    // although the scale itself stops at its largest finite value.
    if (v <= a) {
        t = 0.0;
    } else if (v >= b) {
        t = 1.0;
    } else if (uses_log(o, a, b)) {
        const LogScale s(o);
        const double ca = std::clamp(a, -s.big, s.big), cb = std::clamp(b, -s.big, s.big);
        t = ca < cb ? s.norm(std::clamp(v, ca, cb), ca, cb) : 0.0;
    } else {
        t = (v - a) / (b - a);
    }
    // An inverted rail is computed the right way round and then flipped: on 10 to 0 the value 2.5
    // is at 0.25 of 0 to 10, so its position is 0.75.
    return inverted ? 1.0 - t : t;
}

double value_on(double t, double a, double b, const SliderOptions& o) {
    if (std::isnan(a) || std::isnan(b)) return 0.0;
    if (a == b) return a;
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    if (a > b) {
        std::swap(a, b);
        t = 1.0 - t;
    }
    // The ends are returned as given, so a handle at the end of the rail yields the exact bound,
    // free of rounding and infinite if the bound is.
    if (t <= 0.0) return a;
    if (t >= 1.0) return b;
    if (!uses_log(o, a, b)) return a + (b - a) * t;
    const LogScale s(o);
    const double ca = std::clamp(a, -s.big, s.big), cb = std::clamp(b, -s.big, s.big);
    return ca < cb ? s.value(t, ca, cb) : ca;
}

}  // namespace

double slider_normalized_from_value(double v, const SliderOptions& o) { return normalized_on(v, o.min, o.max, o); }

double slider_value_from_normalized(double t, const SliderOptions& o) { return value_on(t, o.min, o.max, o); }

namespace {

// Steps are counted from the range's first end, not from zero: with a start of 1 and a step of 3,
// the value 6 goes to 1 + 2 * 3 = 7. The result can pass the far end, as 10 on 0 to 10 with a step
// of 4 becomes 12, so clamping has to follow.
double snap(double v, const SliderRange& r, const SliderOptions& o) {
    const double step = r.integer ? std::max(1.0, std::round(o.step)) : o.step;
    if (step > 0.0 && std::isfinite(step) && std::isfinite(r.min)) v = r.min + std::round((v - r.min) / step) * step;
    if (r.integer) v = std::round(v);
    return v;
}

}  // namespace

Response slider(Ui& ui, double& value, const SliderOptions& o) {
    return slider(ui, value, {o.min, o.max, o.integer}, o);
}

const SliderOptions& SliderOptions::defaults() {
    // Built once on first use and kept for the program's life, so default arguments can refer to
    // it without constructing the strings and options on each call.
    static const SliderOptions d;
    return d;
}

// Runs in a fixed order: clamp the value, apply pointer and keys, paint the rail from the result,
// then let the number beside it edit the same value. `lo` and `hi` are sorted for clamping, while
// `range` keeps its direction for placing the handle.
Response slider(Ui& ui, double& value, const SliderRange& range, const SliderOptions& o) {
    const double lo = std::isnan(range.min) || std::isnan(range.max) ? 0.0 : std::min(range.min, range.max);
    const double hi = std::isnan(range.min) || std::isnan(range.max) ? 0.0 : std::max(range.min, range.max);
    // Taken before the clamp, so the final comparison covers clamping, dragging, keys and typing
    // together.
    const double old = value;
    if (o.clamping == SliderClamping::Always && !std::isnan(value)) value = std::clamp(value, lo, hi);
    Response out;  // the rail's, with the number's: built where it is returned
    ui.horizontal([&](Ui& row) {
        const Spacing& sp = row.spacing();
        const Vec2 size =
            o.vertical ? Vec2(sp.interact_size.y, sp.slider_width) : Vec2(sp.slider_width, sp.interact_size.y);
        auto [rect, resp] = row.allocate_exact_size(size, Sense::click_and_drag());
        // The travel is shortened by the handle's radius at both ends, so a plain circle at either
        // end stays within the allocated space.
        const float handle_r = (o.vertical ? rect.width() : rect.height()) / 2.5f;
        const float x0 = rect.min.x + handle_r, x1 = rect.max.x - handle_r;
        // Screen y grows downwards, so the rail's start is at the bottom and a vertical slider
        // rises upwards.
        const float y0 = rect.max.y - handle_r, y1 = rect.min.y + handle_r;
        // A press counts as well as a drag, so the handle jumps to the pointer at once.
        if ((resp.is_pointer_button_down_on || resp.dragged) && resp.interact_pointer_pos) {
            const Pos2 p = *resp.interact_pointer_pos;
            const float len = o.vertical ? y0 - y1 : x1 - x0;
            const double t = len <= 0.0f ? 0.0 : o.vertical ? double((y0 - p.y) / len) : double((p.x - x0) / len);
            double v;
            // Integer and stepped sliders skip the search because snap() below already picks their
            // value.
            if (o.smart_aim && !range.integer && !(o.step > 0.0)) {
                // The simplest value within the pointer's pixel.
                const double half = len <= 0.0f ? 0.0 : 0.5 / double(len * row.pixels_per_point());
                v = smart_aim(value_on(t - half, range.min, range.max, o), value_on(t + half, range.min, range.max, o));
            } else {
                v = value_on(t, range.min, range.max, o);
            }
            v = snap(v, range, o);
            if (o.clamping != SliderClamping::Never) v = std::clamp(v, lo, hi);
            value = v;
        }
        if (resp.has_focus()) {
            InputState& in = row.ctx().input_mut();
            const int up = in.count_and_consume_key(Modifiers::none(), Key::ArrowUp) +
                           in.count_and_consume_key(Modifiers::none(), Key::ArrowRight);
            const int down = in.count_and_consume_key(Modifiers::none(), Key::ArrowDown) +
                             in.count_and_consume_key(Modifiers::none(), Key::ArrowLeft);
            if (up != down) {
                const double step = range.integer ? std::max(1.0, o.step) : (o.step > 0.0 ? o.step : (hi - lo) / 100.0);
                // On an inverted range the step is subtracted, so the up and right arrows still
                // move the handle towards the rail's far end.
                const double dir = range.min > range.max ? -1.0 : 1.0;
                value = std::clamp(snap(value + dir * step * (up - down), range, o), lo, hi);
            }
        }
        // Only the painting depends on visibility; the input above and the number below are
        // handled either way.
        if (row.is_rect_visible(rect)) {
            const WidgetVisuals& v = row.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
            const float t = float(normalized_on(value, range.min, range.max, o));
            const float rail_h = sp.slider_rail_height;
            const auto rr = std::uint8_t(std::clamp(rail_h * 0.5f, 0.0f, 255.0f));
            Rect rail = o.vertical ? Rect::from_center_size(rect.center(), {rail_h, rect.height()})
                                   : Rect::from_center_size(rect.center(), {rect.width(), rail_h});
            row.add_shape(Shape::rect_filled(rail, CornerRadius::same(rr), row.visuals().widgets.inactive.bg_fill));
            const Pos2 c = o.vertical ? Pos2(rect.center().x, lerp(y0, y1, t)) : Pos2(lerp(x0, x1, t), rect.center().y);
            if (o.trailing_fill.value_or(row.visuals().slider_trailing_fill)) {
                // The fill runs from the rail's start to the handle: up from the bottom when
                // vertical, rightwards from the left otherwise. It is added after the rail and
                // before the handle, so each covers the one before.
                const Rect fill = o.vertical ? Rect({rail.min.x, c.y}, rail.max) : Rect(rail.min, {c.x, rail.max.y});
                row.add_shape(Shape::rect_filled(fill, CornerRadius::same(rr), row.visuals().selection.bg_fill));
            }
            const HandleShape hs = o.handle_shape.value_or(row.visuals().handle_shape);
            if (hs.kind == HandleShape::Kind::Circle) {
                row.add_shape(Shape(CircleShape{c, handle_r + v.expansion, v.bg_fill, v.fg_stroke}));
            } else {
                const float h = (o.vertical ? rect.width() : rect.height()) * 0.5f + v.expansion;
                const float aspect = std::isfinite(hs.aspect_ratio) ? std::clamp(hs.aspect_ratio, 0.05f, 20.0f) : 0.75f;
                const Vec2 hsz = o.vertical ? Vec2(h * 2.0f, h * 2.0f * aspect) : Vec2(h * 2.0f * aspect, h * 2.0f);
                RectShape r = RectShape::filled(Rect::from_center_size(c, hsz), v.corner_radius, v.bg_fill);
                r.stroke = v.fg_stroke;
                r.stroke_kind = StrokeKind::Inside;
                row.add_shape(Shape(std::move(r)));
            }
        }
        if (o.show_value) {
            DragValueOptions d;
            // Without clamping the number keeps its infinite default limits, so typing can leave
            // the slider's range.
            if (o.clamping != SliderClamping::Never) {
                d.min = lo;
                d.max = hi;
            }
            d.clamp_existing_to_range = o.clamping == SliderClamping::Always;
            d.update_while_editing = o.update_while_editing;
            d.integer = range.integer;
            const double width = double(sp.slider_width);
            // Dragging the number across a rail's length covers the whole range: 0 to 1 over 100
            // points is 0.01 per point. drag_value also derives the shown decimals from this
            // speed, here two.
            d.speed = o.drag_speed.value_or(range.integer ? std::max(1.0, (hi - lo) / std::max(width, 1.0))
                                                          : (hi - lo) / std::max(width, 1.0));
            // An infinite or empty range gives no usable speed, so 1 per point stands in.
            if (!std::isfinite(d.speed) || d.speed <= 0.0) d.speed = 1.0;
            d.prefix = o.prefix;
            d.suffix = o.suffix;
            d.min_decimals = o.min_decimals;
            d.max_decimals = range.integer ? std::optional<int>(0) : o.max_decimals;
            d.format = o.format;
            double shown = value;
            const Response vr = drag_value(row, shown, d);
            if (vr.changed) value = range.integer ? std::round(shown) : shown;
            out = resp;
            out.merge(vr);
        } else {
            out = resp;
        }
        if (!o.text.empty()) {
            LabelOptions lo_;
            lo_.wrap_mode = TextWrapMode::Extend;
            lo_.selectable = false;
            label(row, o.text, lo_);
        }
    });
    // Overrides the merged flags with a comparison against the value on entry, so the response
    // reports a change only if the caller's number really differs.
    out.changed = value_changed(value, old);
    return out;
}

}  // namespace velko::gui
