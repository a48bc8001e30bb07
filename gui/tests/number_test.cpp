/*
 * Checks how numbers are turned into text and back, how a slider maps values to positions, and how
 * the drag value and slider widgets apply this to typed and dragged input. The conversions are
 * plain functions, tested directly from tables. The widgets run in scripted passes and edit a
 * variable of the test through a reference, so the outcome is read from that variable. As the
 * pointer is aimed at the rectangle of the last response, a widget has to be shown once before it
 * can be pressed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gui/widgets.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

using Base = NumberFormat::Base;

// The arguments follow the member order of `NumberFormat`, because the braces fill it by position.
// By default there is no padding, a sign instead of two's complement, lower case and 64 bits.
NumberFormat fmt(Base b, unsigned digits = 0, bool twos = false, bool upper = false, unsigned bits = 64) {
    return {b, digits, twos, upper, bits};
}

// Each text is parsed with the format that produced it, and that matters: "FF" gives -1 with 8-bit
// two's complement but 255 without it. Without two's complement, -26 is written as a sign and a
// magnitude, "-1a", since 1 * 16 + 10 = 26.
TEST(NumberFormat, FormatsAndParsesBack) {
    struct Case {
        double value;
        NumberFormat f;
        const char* text;
    } cases[] = {
        {255, fmt(Base::Hexadecimal), "ff"},
        {255, fmt(Base::Hexadecimal, 0, false, true), "FF"},
        {255, fmt(Base::Hexadecimal, 8, false, true), "000000FF"},
        {-1, fmt(Base::Hexadecimal, 0, true, true, 8), "FF"},
        {-1, fmt(Base::Hexadecimal, 0, true, true, 32), "FFFFFFFF"},
        {-128, fmt(Base::Hexadecimal, 0, true, false, 8), "80"},
        {-1, fmt(Base::Hexadecimal, 0, true, true, 64), "FFFFFFFFFFFFFFFF"},
        {-26, fmt(Base::Hexadecimal), "-1a"},
        {5, fmt(Base::Binary), "101"},
        {5, fmt(Base::Binary, 8), "00000101"},
        {-2, fmt(Base::Binary, 0, true, false, 8), "11111110"},
        {-5, fmt(Base::Binary), "-101"},
        {8, fmt(Base::Octal), "10"},
        {511, fmt(Base::Octal, 4), "0777"},
        {0, fmt(Base::Octal), "0"},
        {0, fmt(Base::Hexadecimal, 3), "000"},
        {12.9, fmt(Base::Hexadecimal), "c"},  // the whole part only
        {4294967295.0, fmt(Base::Hexadecimal, 0, false, true, 32), "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_in_base(c.value, c.f), c.text) << c.value;
        const auto back = parse_in_base(c.text, c.f);
        // Fatal on failure, because the next line reads the optional's value.
        ASSERT_TRUE(back.has_value()) << c.text;
        // Formatting drops the fraction, so 12.9 becomes "c" and comes back as 12, not 12.9.
        EXPECT_EQ(*back, std::trunc(c.value)) << c.text;
    }
}

TEST(NumberFormat, ParsingAcceptsSignsAndPrefixesAndRefusesTheRest) {
    struct Case {
        const char* text;
        NumberFormat f;
        // Empty means the text is refused as a whole: "12" in binary does not yield the 1 before
        // the bad digit. "1ff" is 511 and needs nine bits, so eight refuse it; the last row is 2
        // to the 64th, one more than 64 bits can hold.
        std::optional<double> want;
    } cases[] = {
        {"0xff", fmt(Base::Hexadecimal), 255},
        {" 0XFF ", fmt(Base::Hexadecimal), 255},
        {"-ff", fmt(Base::Hexadecimal), -255},
        {"\u221210", fmt(Base::Hexadecimal), -16},
        {"+7", fmt(Base::Octal), 7},
        {"0o17", fmt(Base::Octal), 15},
        {"0b11", fmt(Base::Binary), 3},
        {"12", fmt(Base::Binary), std::nullopt},
        {"8", fmt(Base::Octal), std::nullopt},
        {"fg", fmt(Base::Hexadecimal), std::nullopt},
        {"", fmt(Base::Hexadecimal), std::nullopt},
        {"0x", fmt(Base::Hexadecimal), std::nullopt},
        {"1ff", fmt(Base::Hexadecimal, 0, false, false, 8), std::nullopt},  // too wide for 8 bits
        {"7f", fmt(Base::Hexadecimal, 0, true, false, 8), 127},
        {"ff", fmt(Base::Hexadecimal, 0, false, false, 8), 255},      // not two's complement: positive
        {"10000000000000000", fmt(Base::Hexadecimal), std::nullopt},  // beyond 64 bits
    };
    for (const auto& c : cases) EXPECT_EQ(parse_in_base(c.text, c.f), c.want) << c.text;
}

// An empty `want` means refused. Spaces around the number are accepted but trailing letters are
// not, and "inf" is a number here while "nan" is not.
TEST(NumberFormat, DecimalParsing) {
    struct Case {
        const char* text;
        std::optional<double> want;
    } cases[] = {
        {"1.5", 1.5}, {" -2 ", -2.0}, {"\u22124", -4.0}, {"+3", 3.0},    {"1e3", 1000.0}, {"", {}},      {"abc", {}},
        {"1.5x", {}}, {"nan", {}},    {"--1", {}},       {"0.25", 0.25}, {"-0", -0.0},    {"inf", kInf},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.want) << c.text;
}

// Prefers the value in the range with the fewest digits, and a 5 or a 0 as the last one: 123 to
// 177 gives 150 and 1.23 to 1.27 gives 1.25. The ends may come in either order, and with one
// infinite end the finite one is returned.
TEST(SmartAim, PicksTheSimplestNumberInRange) {
    struct Case {
        double a, b, want;
    } cases[] = {
        {0.3, 0.7, 0.5},    {-1, 1, 0},    {1.21, 1.29, 1.25},    {1.23, 1.27, 1.25},
        {123, 177, 150},    {11, 19, 15},  {11, 14, 12},          {5.1, 5.9, 5.5},
        {-3.7, -3.1, -3.5}, {0.9, 1.1, 1}, {0.001, 0.009, 0.005}, {0.31, 0.33, 0.32},
        {7, 7, 7},          {19, 11, 15},  {1.5, kInf, 1.5},      {0.12345, 0.12346, 0.12345},
        {99, 101, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(smart_aim(c.a, c.b), c.want) << c.a << ".." << c.b;
    // If one end is not a number, the other is the answer.
    EXPECT_EQ(smart_aim(kNaN, 3.0), 3.0);
}

TEST(SliderScale, LinearAndLogarithmicPositionsRoundTrip) {
    SliderOptions lin;
    lin.min = -10;
    lin.max = 30;
    SliderOptions inv = lin;
    inv.min = 30;
    inv.max = -10;
    SliderOptions log;
    log.logarithmic = true;
    log.min = 1;
    log.max = 1000;
    // Zero has no logarithm, so a logarithmic range that starts at or crosses zero needs
    // `smallest_positive` as the point where the scale begins.
    SliderOptions log0 = log;
    log0.min = 0;
    log0.smallest_positive = 0.01;
    // From -100 to -0.1 there are three decades and from 0.1 to 1000 four, seven in all. Zero thus
    // sits at 3/7, -1 two decades from the left at 2/7, and 10 two decades past zero at 5/7.
    SliderOptions across = log;
    across.min = -100;
    across.max = 1000;
    across.smallest_positive = 0.1;
    SliderOptions inf;
    inf.min = 0;
    inf.max = kInf;
    inf.largest_finite = 1e6;
    struct Case {
        const char* name;
        // Refers to the options declared above, so they have to outlive the table.
        const SliderOptions& o;
        double value, t;
    } cases[] = {
        {"linear start", lin, -10, 0.0},
        {"linear mid", lin, 10, 0.5},
        {"linear below", lin, -50, 0.0},
        {"inverted", inv, 30, 0.0},
        {"inverted quarter", inv, 20, 0.25},
        {"log start", log, 1, 0.0},
        {"log decade", log, 10, 1.0 / 3.0},
        {"log end", log, 1000, 1.0},
        {"log from zero", log0, 0, 0.0},
        {"log from zero, a decade", log0, 1, 0.4},  // 0.01 .. 1000 is five decades
        {"across zero: zero", across, 0, 3.0 / 7.0},
        {"across zero: minimum", across, -100, 0.0},
        {"across zero: negative decade", across, -1, 2.0 / 7.0},
        {"across zero: positive", across, 10, 5.0 / 7.0},
        {"infinite end", inf, kInf, 1.0},
    };
    for (const auto& c : cases) {
        const double t = slider_normalized_from_value(c.value, c.o);
        EXPECT_NEAR(t, c.t, 1e-9) << c.name;
        // Starts from the expected position and not from the computed `t`, so an error in the
        // first function can't be cancelled by the same error in the second.
        const double back = slider_value_from_normalized(c.t, c.o);
        // `std::clamp` requires the low bound first, but an inverted slider has `min` above `max`,
        // hence the sorting. A value outside the range comes back as its nearest end: -50 returns
        // as -10.
        const double want = std::clamp(c.value, std::min(c.o.min, c.o.max), std::max(c.o.min, c.o.max));
        // Infinity minus infinity is not a number, so a tolerance check would fail even on equal
        // values. Finite values get a tolerance that grows with their size, 1e-6 at 1000.
        if (std::isinf(want))
            EXPECT_EQ(back, want) << c.name;
        else
            EXPECT_NEAR(back, want, 1e-9 * std::max(1.0, std::fabs(want))) << c.name;
    }
    // Equal ratios take equal lengths.
    EXPECT_NEAR(slider_normalized_from_value(100, log) - slider_normalized_from_value(10, log),
                slider_normalized_from_value(10, log) - slider_normalized_from_value(1, log), 1e-12);
    // Positions are monotonic across zero.
    double prev = -kInf;
    // Steps through 101 positions from end to end. Equal neighbours are allowed, so the scale may
    // rest at zero but must never turn back.
    for (int i = 0; i <= 100; ++i) {
        const double v = slider_value_from_normalized(i / 100.0, across);
        EXPECT_GE(v, prev) << i;
        prev = v;
    }
}

// A drag value in a fresh context; typing goes to it after a click.
struct DragScene {
    Script s;
    double value;
    DragValueOptions o;
    Response r;
    // Runs one pass at once, so `r` already has a rectangle when the first click needs it. `value`
    // and `o` are initialized before the body, which that pass relies on.
    explicit DragScene(double v, DragValueOptions opts = {}) : value(v), o(std::move(opts)) { pass({}); }
    // `value` goes in by reference, so edits show up in the member; `r` is replaced in each pass
    // and describes only the latest one.
    void pass(std::vector<Event> ev) {
        s.ui_pass(std::move(ev), [&](Ui& ui) { r = drag_value(ui, value, o); });
    }
    // The centre is copied first because the passes overwrite `r`. Press and release are in
    // separate passes.
    void click() {
        const Pos2 c = r.rect.center();
        pass({move(c.x, c.y), press(c.x, c.y)});
        pass({release(c.x, c.y)});
    }
};

Event key(Key k, Modifiers m = {}) { return Event::key_event(k, true, m); }

TEST(DragValue, TypedEntryInEveryFormatWithClampingAndIntegers) {
    DragValueOptions hex;
    hex.format = fmt(Base::Hexadecimal, 0, true, true, 8);
    hex.integer = true;
    // Copied before the limits are set, so it keeps the 8-bit two's complement format: "7F" is 127
    // and is then clamped to 100.
    DragValueOptions hex_ranged = hex;
    hex_ranged.min = 0;
    hex_ranged.max = 100;
    DragValueOptions bin;
    bin.format = fmt(Base::Binary);
    bin.integer = true;
    DragValueOptions oct;
    oct.format = fmt(Base::Octal);
    DragValueOptions ranged;
    ranged.min = 0;
    ranged.max = 10;
    DragValueOptions whole;
    whole.integer = true;
    DragValueOptions fixed;
    // Withholds the typed number until editing ends, so this case passes only if Enter commits it.
    fixed.update_while_editing = false;
    struct Case {
        const char* name;
        DragValueOptions o;
        double start;
        const char* typed;
        double want;
    } cases[] = {
        {"decimal", {}, 1.0, "2.5", 2.5},
        {"hex two's complement", hex, 0.0, "FF", -1.0},
        {"hex clamped", hex_ranged, 0.0, "7F", 100.0},
        {"binary", bin, 0.0, "1010", 10.0},
        {"octal", oct, 0.0, "777", 511.0},
        {"clamped above", ranged, 5.0, "99", 10.0},
        {"clamped below", ranged, 5.0, "-3", 0.0},
        {"rounded to whole", whole, 0.0, "2.6", 3.0},
        {"not a number keeps the value", {}, 4.0, "abc", 4.0},
        {"committed at the end", fixed, 4.0, "8", 8.0},
    };
    for (const auto& c : cases) {
        DragScene d(c.start, c.o);
        d.click();
        // The click selected the shown number: typing replaces it, Enter ends.
        d.pass({Event::text_input(c.typed)});
        // Ends the edit, which also has to give up the focus; both are checked below. Text that
        // isn't a number leaves the starting value, 4 for "abc".
        d.pass({key(Key::Enter)});
        EXPECT_EQ(d.value, c.want) << c.name;
        EXPECT_FALSE(d.r.has_focus()) << c.name;
    }
}

// The first half edits live: the variable follows each input and Escape has to bring back the 3 it
// held before. The second half turns live updates off, so 7 stays in the field until the edit
// ends.
TEST(DragValue, UpdatesWhileTypingAndEscapeRestores) {
    DragScene d(3.0);
    d.click();
    d.pass({Event::text_input("7")});
    EXPECT_EQ(d.value, 7.0);
    EXPECT_TRUE(d.r.changed);
    d.pass({key(Key::Escape)});
    EXPECT_EQ(d.value, 3.0);

    DragValueOptions late;
    late.update_while_editing = false;
    DragScene e(3.0, late);
    e.click();
    e.pass({Event::text_input("7")});
    EXPECT_EQ(e.value, 3.0);
    // Leaving the field by clicking elsewhere commits.
    e.pass({move(700, 500), press(700, 500)});
    e.pass({release(700, 500)});
    EXPECT_EQ(e.value, 7.0);
}

TEST(DragValue, ShowsItsFormatWithPrefixAndSuffix) {
    DragValueOptions o;
    o.format = fmt(Base::Hexadecimal, 4, false, true);
    o.prefix = "0x";
    o.suffix = " h";
    Script s;
    // 171 is AB in hexadecimal, padded to the four digits asked for. Prefix and suffix are added
    // around the digits and do not count towards them.
    double v = 171;
    auto out = s.ui_pass({}, [&](Ui& ui) { drag_value(ui, v, o); });
    std::string shown;
    // Joins the texts in drawing order, so the check doesn't depend on whether the prefix, number
    // and suffix are drawn as one text or several.
    for (const auto& cs : out.shapes)
        if (const auto* t = std::get_if<TextShape>(&cs.shape.v)) shown += t->galley->text();
    EXPECT_EQ(shown, "0x00AB h");
}

TEST(DragAngle, DegreesAndTurnsWriteRadiansOnlyWhenChanged) {
    for (bool tau : {false, true}) {
        Script s;
        float radians = float(std::numbers::pi / 2);
        // Kept for an exact comparison. Converting to degrees or turns and back may round, so a
        // widget that wrote its result in each pass could make the angle drift without any input.
        const float start = radians;
        Response r;
        auto scene = [&](Ui& ui) { r = tau ? drag_angle_tau(ui, radians) : drag_angle(ui, radians); };
        auto out = s.ui_pass({}, scene);
        std::string shown;
        for (const auto& cs : out.shapes)
            if (const auto* t = std::get_if<TextShape>(&cs.shape.v)) shown += t->galley->text();
        // A quarter turn, shown in whichever unit the widget uses.
        EXPECT_EQ(shown, tau ? "0.25\u03C4" : "90\u00B0");
        s.ui_pass({}, scene);
        EXPECT_EQ(radians, start);  // shown again: untouched, bit for bit
        EXPECT_FALSE(r.changed);
        const Pos2 c = r.rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({move(c.x + 10, c.y)}, scene);
        s.ui_pass({move(c.x + 20, c.y)}, scene);
        s.ui_pass({release(c.x + 20, c.y)}, scene);
        // Dragged 20 points: 20 degrees, or 0.2 turns.
        const double want = tau ? (0.25 + 0.2) * 2 * std::numbers::pi : (90.0 + 20.0) * std::numbers::pi / 180.0;
        // The expected angles are 110 degrees, about 1.920, and 0.45 turns, about 2.827. `radians`
        // is a float, hence the tolerance.
        EXPECT_NEAR(radians, want, 1e-5) << tau;
    }
}

TEST(DragValue, NarrowTypesSaturate) {
    // What a host does for an unsigned byte: drag in doubles, store saturated.
    struct Case {
        double dragged;
        int want;
    } cases[] = {{-20.0, 0}, {300.0, 255}, {kNaN, 0}, {12.0, 12}};
    // A plain cast of a double that is out of range or not a number is undefined in C++, so the
    // result has to be settled before converting: the nearest limit, or 0 for NaN.
    for (const auto& c : cases) EXPECT_EQ(int(saturate_cast<std::uint8_t>(c.dragged)), c.want) << c.dragged;
    EXPECT_EQ(saturate_cast<std::int32_t>(kNaN), 0);
}

// A slider over 0..1 with the rail at the row's left; returns its value after a press at fraction `t`.
double slide_to(SliderOptions o, double start, double t) {
    Script s;
    double v = start;
    Response r;
    auto scene = [&](Ui& ui) { r = slider(ui, v, o); };
    s.ui_pass({}, scene);
    // The handle's centre travels from one radius inside the rail's left end to one radius inside
    // its right end. With a radius of 7.2 and a rail of 100, that leaves 85.6 points, so `t` =
    // 0.25 is pressed 7.2 + 21.4 = 28.6 from the left. A style with another handle or rail size
    // would shift all of these presses.
    const float handle_r = 18.0f / 2.5f;
    const float x = r.rect.min.x + handle_r + float(t) * (100.0f - 2.0f * handle_r);
    const float y = r.rect.center().y;
    // The pointer does not move after the press, so the press itself has to set the value.
    s.ui_pass({move(x, y), press(x, y)}, scene);
    s.ui_pass({release(x, y)}, scene);
    return v;
}

TEST(Slider, SmartAimStepsAndLogScaleForATableOfPresses) {
    SliderOptions plain;
    SliderOptions raw = plain;
    raw.smart_aim = false;
    SliderOptions stepped = plain;
    stepped.step = 0.25;
    SliderOptions log;
    log.min = 1;
    log.max = 10000;
    log.logarithmic = true;
    SliderOptions inverted;
    inverted.min = 10;
    inverted.max = 0;
    struct Case {
        const char* name;
        SliderOptions o;
        // A tolerance of 0 demands the exact number. Without smart aim the value depends on the
        // pressed point: one point is 1 / 85.6, about 0.0117, so 0.006 allows for half a point.
        // The step case is pressed at 0.6, which is nearer to 0.5 than to 0.75. On the logarithmic
        // scale from 1 to 10000, halfway is two of four decades, 100.
        double start, t, want, tolerance;
    } cases[] = {
        {"smart aim picks a round value", plain, 0.0, 0.5, 0.5, 0.0},
        {"without smart aim the exact point", raw, 0.0, 0.5037, 0.5037, 0.006},
        {"step", stepped, 0.0, 0.6, 0.5, 0.0},
        {"log middle is the geometric middle", log, 1.0, 0.5, 100.0, 0.0},
        {"log quarter", log, 1.0, 0.25, 10.0, 0.0},
        {"inverted", inverted, 0.0, 0.25, 7.5, 0.0},
        {"start", plain, 0.5, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(slide_to(c.o, c.start, c.t), c.want, c.tolerance) << c.name;
}

// There is no input here: just showing the slider, with its default range of 0 to 1, must pull 5
// down to 1 under `Always`. The other two modes leave a value alone that nobody has edited.
TEST(Slider, ClampingModes) {
    struct Case {
        SliderClamping mode;
        double start, want;
    } cases[] = {
        {SliderClamping::Always, 5.0, 1.0},
        {SliderClamping::Edits, 5.0, 5.0},
        {SliderClamping::Never, -3.0, -3.0},
    };
    for (const auto& c : cases) {
        Script s;
        SliderOptions o;
        o.clamping = c.mode;
        double v = c.start;
        s.ui_pass({}, [&](Ui& ui) { slider(ui, v, o); });
        EXPECT_EQ(v, c.want) << int(c.mode);
    }
}

TEST(Slider, HandleShapeOverridesTheVisuals) {
    for (auto kind : {HandleShape::Kind::Circle, HandleShape::Kind::Rect}) {
        Script s;
        SliderOptions o;
        // The number next to the slider would add shapes of its own, and the test counts on
        // finding exactly two and takes the second as the handle.
        o.show_value = false;
        o.handle_shape = HandleShape{kind, 0.5f};
        double v = 0.5;
        auto out = s.ui_pass({}, [&](Ui& ui) { slider(ui, v, o); });
        // Rail, then the handle.
        ASSERT_EQ(out.shapes.size(), 2u);
        if (kind == HandleShape::Kind::Circle) {
            EXPECT_TRUE(std::holds_alternative<CircleShape>(out.shapes[1].shape.v));
        } else {
            const auto& r = std::get<RectShape>(out.shapes[1].shape.v).rect;
            // The 0.5 given above is the width as a share of the height, so the rectangle is half
            // as wide as it is tall.
            EXPECT_FLOAT_EQ(r.width(), r.height() * 0.5f);
        }
    }
}

}  // namespace
}  // namespace velko::gui
