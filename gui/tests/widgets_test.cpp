/*
 * Drives widgets through scripted UI passes and checks what they return, what they do to the bound
 * value and what they paint. A scene lambda captures the value and a Response by reference and
 * runs again in each pass, so the Response describes the latest pass only. Most interaction tests
 * therefore run one pass without input to learn where the widget lies, then aim pointer events at
 * that rectangle in later passes. The Script carries the state between passes, so the order of the
 * calls matters. Number formatting, saturating casts and image sizing are plain functions and are
 * checked without a pass.
 */
#include "gui/widgets.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <cstdio>
#include <numbers>
#include <thread>

#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

// Clicks the centre of whatever `find` reports in the last pass.
template <class Scene>
void click(Script& s, Scene& scene, Pos2 p) {
    // The press and the release go into separate passes, so the scene runs twice per click. On
    // return, a Response captured by the scene is the one from the release pass, which is where
    // the callers look for `changed` and `clicked()`.
    s.ui_pass({move(p.x, p.y), press(p.x, p.y)}, scene);
    s.ui_pass({release(p.x, p.y)}, scene);
}

TEST(Style, SpacingAndScrollDefaults) {
    const Style st;
    EXPECT_EQ(st.spacing.item_spacing, Vec2(8, 3));
    EXPECT_EQ(st.spacing.button_padding, Vec2(4, 1));
    // The checkbox and slider tests below write the 18 of this height and the 100 of slider_width
    // as plain numbers, so a changed default has to be carried over to them.
    EXPECT_EQ(st.spacing.interact_size, Vec2(40, 18));
    EXPECT_EQ(st.spacing.default_area_size, Vec2(600, 400));
    EXPECT_EQ(st.spacing.window_margin, Margin::same(6));
    EXPECT_EQ(st.spacing.indent, 18.0f);
    EXPECT_EQ(st.spacing.slider_width, 100.0f);
    EXPECT_EQ(st.spacing.combo_height, 200.0f);
    EXPECT_EQ(st.spacing.scroll.bar_width, 10.0f);
    EXPECT_EQ(st.spacing.scroll.interact_handle_opacity, 1.0f);
    EXPECT_TRUE(st.spacing.scroll.floating);
    EXPECT_EQ(Visuals::dark().faint_bg_color, Color32(5, 5, 5, 0));
    EXPECT_EQ(Visuals::dark().text_options.coverage_mode, 2u);
    EXPECT_EQ(Visuals::light().text_options.coverage_mode, 0u);
    EXPECT_EQ(Visuals::light().handle_shape.aspect_ratio, 0.75f);
    EXPECT_TRUE(Visuals::dark().dark_mode);
    EXPECT_FALSE(Visuals::light().dark_mode);
}

TEST(Checkbox, ClickFlipsTheValueAndMarksChanged) {
    for (bool with_text : {true, false}) {
        Script s;
        bool value = false;
        Response r;
        auto scene = [&](Ui& ui) { r = checkbox(ui, value, with_text ? RichText("Enable") : RichText()); };
        // This pass exists only to fill r.rect; there is no position to click before the checkbox
        // has been laid out once.
        s.ui_pass({}, scene);
        EXPECT_GE(r.rect.height(), 18.0f);  // at least the interact height
        EXPECT_GE(r.rect.width(), 18.0f);
        const Pos2 c = r.rect.center();
        click(s, scene, c);
        EXPECT_TRUE(value);
        EXPECT_TRUE(r.changed);
        // `changed` holds for one pass: without new input the next Response must drop it, though
        // the value stays flipped.
        s.ui_pass({}, scene);
        EXPECT_FALSE(r.changed);
        click(s, scene, c);
        EXPECT_FALSE(value);
    }
}

TEST(Checkbox, DisabledDoesNotFlip) {
    Script s;
    bool value = false;
    Response r;
    auto scene = [&](Ui& ui) { ui.add_enabled_ui(false, [&](Ui& u) { r = checkbox(u, value, "Locked"); }); };
    s.ui_pass({}, scene);
    // A disabled checkbox still reports its rectangle, so the click lands right on it, and an
    // unchanged value cannot come from a missed click.
    click(s, scene, r.rect.center());
    EXPECT_FALSE(value);
    EXPECT_FALSE(r.clicked());
}

TEST(Slider, IntegerSliderFollowsThePointerAndClampsToItsRange) {
    Script s;
    std::uint8_t v8 = 50;
    Response r;
    auto scene = [&](Ui& ui) { r = slider_value<std::uint8_t>(ui, v8, 0, 100); };
    s.ui_pass({}, scene);
    // The rail is the first 100 points of the row; the handle travels between its radii.
    const Rect row = r.rect;
    const float y = row.center().y;
    // The handle radius is 18 / 2.5 = 7.2, so its centre travels from 7.2 to 92.8 points into the
    // row, 85.6 points in all. A quarter of the way is 7.2 + 21.4 = 28.6 points, which must give
    // 25.
    const float x0 = row.min.x + 18.0f / 2.5f, x1 = row.min.x + 100.0f - 18.0f / 2.5f;
    struct Case {
        float x;
        int want;
    } cases[] = {{x0, 0}, {x1, 100}, {(x0 + x1) / 2, 50}, {x0 + (x1 - x0) * 0.25f, 25}};
    // Every target differs from the value before it (50, then 0, 100, 50, 25), so a press that did
    // nothing would fail its check.
    for (const auto& c : cases) {
        s.ui_pass({move(c.x, y), press(c.x, y)}, scene);
        s.ui_pass({release(c.x, y)}, scene);
        EXPECT_EQ(int(v8), c.want) << c.x;
    }
    // Dragged beyond either end of the rail: the value stops at the range.
    for (auto [to, want] : {std::pair{row.min.x - 50.0f, 0}, std::pair{x1 + 500.0f, 100}}) {
        const float mid = (x0 + x1) / 2;
        // The drag has to begin on the rail, since a press outside the row would not reach the
        // slider. The press sets 50; the next pass moves the held pointer out of the row, and the
        // slider must keep following it.
        s.ui_pass({move(mid, y), press(mid, y)}, scene);
        s.ui_pass({move(to, y)}, scene);
        s.ui_pass({release(to, y)}, scene);
        EXPECT_EQ(int(v8), want) << to;
    }
}

// Options given with a range keep their steps but not their own range: steps count from the range's start.
TEST(Slider, GivenOptionsStepFromTheRangeGivenBeside) {
    Script s;
    int v = 0;
    Response r;
    SliderOptions o;
    // These limits lie wholly outside the 0 to 100 passed to slider_value. If they won, the right
    // end would give 900 rather than 100.
    o.min = 500.0;
    o.max = 900.0;
    o.step = 10.0;
    auto scene = [&](Ui& ui) { r = slider_value<int>(ui, v, 0, 100, o); };
    s.ui_pass({}, scene);
    const float y = r.rect.center().y;
    const float x0 = r.rect.min.x + 18.0f / 2.5f, x1 = r.rect.min.x + 100.0f - 18.0f / 2.5f;
    // A quarter of the rail is 25, halfway between the steps 20 and 30, and is expected to go up
    // to 30. The left end comes last because v starts at 0: by then v is 30, so the final 0 has to
    // be set by the slider.
    for (auto [x, want] : {std::pair{x1, 100}, std::pair{x0 + (x1 - x0) * 0.25f, 30}, std::pair{x0, 0}}) {
        s.ui_pass({move(x, y), press(x, y)}, scene);
        s.ui_pass({release(x, y)}, scene);
        EXPECT_EQ(v, want) << x;
    }
}

TEST(Slider, WideIntegersSaturate) {
    // Converting a floating-point value that the integer type cannot hold is undefined in C++, so
    // a plain cast will not do here. 1e30 is far above the 64-bit maximum of about 1.8e19 and must
    // stop there; NaN has no nearest end and becomes 0.
    EXPECT_EQ(saturate_cast<std::uint64_t>(1e30), UINT64_MAX);
    EXPECT_EQ(saturate_cast<std::uint64_t>(-5.0), 0u);
    EXPECT_EQ(saturate_cast<std::int32_t>(kNaN), 0);
    EXPECT_EQ(saturate_cast<std::int8_t>(-1000.0), -128);
    EXPECT_EQ(saturate_cast<std::uint8_t>(255.0), 255);
}

TEST(DragValue, DragChangesByTotalMovementTimesSpeed) {
    Script s;
    double v = 10.0;
    Response r;
    DragValueOptions o;
    o.speed = 0.5;
    o.min = 0.0;
    o.max = 40.0;
    auto scene = [&](Ui& ui) { r = drag_value(ui, v, o); };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    // Ten passes move the held pointer 2 points further each, 20 points in total. At a speed of
    // 0.5 per point that adds 10 to the starting 10.
    for (int i = 1; i <= 10; ++i) s.ui_pass({move(c.x + 2.0f * i, c.y)}, scene);
    EXPECT_EQ(v, 20.0);
    // 200 points from the press would give 10 + 200 * 0.5 = 110, so the maximum of 40 takes over.
    s.ui_pass({move(c.x + 200, c.y)}, scene);
    EXPECT_EQ(v, 40.0);  // clamped
    s.ui_pass({release(c.x + 200, c.y)}, scene);
    EXPECT_EQ(format_number(2.5, 0), "2");  // round half to even is fine for display
    // Rounded to two decimals this is a negative zero, which printf would write as "-0.00"; the
    // sign must not show.
    EXPECT_EQ(format_number(-0.0001, 2), "0.00");
    // Whole numbers take their own path; it must print what printf does.
    for (double w : {0.0, -0.0, 7.0, -42.0, 100.0, 123456789012345.0, -999999999999999.0, 1e15, -3.5})
        EXPECT_EQ(format_number(w, 0), [&] {
            char b[64];
            std::snprintf(b, sizeof b, "%.0f", w);
            // printf writes "-0" for the -0.0 in the list while format_number drops that sign, so
            // the expected text is adjusted for this one result.
            return std::string(b) == "-0" ? std::string("0") : std::string(b);
        }()) << w;
    // A speed of 0.01 needs two decimals to show one step. With nothing as the third argument the
    // result stays 2; with 1 it is held down to 1.
    EXPECT_EQ(auto_decimals(0.01, 0, std::nullopt), 2);
    EXPECT_EQ(auto_decimals(0.01, 0, 1), 1);
}

TEST(ProgressBar, FillIsClampedAndSizedAsAsked) {
    struct Case {
        float p;
        float want_fill;  // width of the fill, 0 = no fill shape
    } cases[] = {{0.5f, 100.0f}, {2.0f, 200.0f}, {-1.0f, 0.0f}, {kNaN, 0.0f}};
    for (const auto& c : cases) {
        Script s;
        ProgressBarOptions o;
        o.desired_width = 200.0f;
        o.desired_height = 10.0f;
        Response r;
        auto out = s.ui_pass({}, [&](Ui& ui) { r = progress_bar(ui, c.p, o); });
        EXPECT_EQ(r.rect.size(), Vec2(200, 10));
        // An empty bar paints its background alone, so a fraction of -1 or NaN leaves one shape,
        // while 0.5 and 2.0 add a fill of 100 and 200 points.
        const std::size_t want_shapes = c.want_fill > 0.0f ? 2u : 1u;
        // ASSERT rather than EXPECT, because shapes[1] is read below and must exist.
        ASSERT_EQ(out.shapes.size(), want_shapes) << c.p;
        if (want_shapes == 2) {
            EXPECT_EQ(std::get<RectShape>(out.shapes[1].shape.v).rect.width(), c.want_fill);
        }
    }
}

// Widget text in a built-in family takes the compact job; whatever the text
// asks for, its galley is the one of the full job the text stands for.
TEST(WidgetText, CompactLookupLaysOutTheFullJob) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // case that needs a capture would not convert to it.
        void (*change)(RichText&);
    };
    const std::vector<Case> cases = {
        {"plain", [](RichText&) {}},
        {"size", [](RichText& t) { t.size = 21.0f; }},
        {"colour", [](RichText& t) { t.color = Color32::RED; }},
        {"strong", [](RichText& t) { t.strong = true; }},
        {"weak", [](RichText& t) { t.weak = true; }},
        {"code", [](RichText& t) { t.code = true; }},
        {"background", [](RichText& t) { t.background = Color32::BLUE; }},
        {"line height", [](RichText& t) { t.line_height = 27.0f; }},
        {"letter spacing", [](RichText& t) { t.extra_letter_spacing = 1.5f; }},
        {"italics", [](RichText& t) { t.italics = true; }},
        {"underline", [](RichText& t) { t.underline = true; }},
        {"strikethrough", [](RichText& t) { t.strikethrough = true; }},
        {"monospace family", [](RichText& t) { t.family = FontFamily::monospace(); }},
        {"heading style", [](RichText& t) { t.text_style = TextStyle::heading(); }},
    };
    Script s;
    s.ui_pass({}, [&](Ui& ui) {
        for (const auto& c : cases) {
            for (TextWrapMode mode : {TextWrapMode::Extend, TextWrapMode::Wrap, TextWrapMode::Truncate}) {
                // Built afresh for every mode, so that each case changes exactly one property of
                // otherwise default text.
                RichText t("Compact widget text");
                c.change(t);
                LayoutJob want = t.into_layout_job(ui.style(), TextStyle::button(), ui.text_valign());
                // Extend has no line here: its expected job keeps the wrapping from
                // into_layout_job, although layout_widget_text is handed the width of 70 in all
                // three modes.
                if (mode == TextWrapMode::Wrap) want.wrap = TextWrapping::wrap_at_width(70.0f);
                if (mode == TextWrapMode::Truncate) want.wrap = TextWrapping::truncate_at_width(70.0f);
                const auto g = layout_widget_text(ui, t, TextStyle::button(), mode, 70.0f);
                // Compares the job stored in the galley, not the glyphs. LayoutJob's equality
                // covers the text, sections, wrapping and all other fields, so a property lost on
                // the compact path shows up even if it would not alter the layout.
                EXPECT_EQ(*g->job, want) << c.what << ", wrap mode " << int(mode);
            }
        }
    });
}

TEST(Label, WrapsInColumnsAndTruncatesOnRequest) {
    Script s;
    const std::string text = "A fairly long line of text that does not fit into a narrow column at all";
    Response wrapped, extended, truncated;
    s.ui_pass({}, [&](Ui& ui) {
        ui.scope_builder(UiBuilder{.max_rect = Rect({0, 0}, {120, 600})}, [&](Ui& col) {
            // Truncated first: a wider item widens the column for the items after it.
            truncated = label(col, text, {.wrap_mode = TextWrapMode::Truncate});
            wrapped = label(col, text);
            extended = label(col, text, {.wrap_mode = TextWrapMode::Extend});
        });
    });
    EXPECT_LT(wrapped.rect.width(), 125.0f);
    // The extended label is a single row, so more than twice its height means that the text really
    // broke into several rows.
    EXPECT_GT(wrapped.rect.height(), extended.rect.height() * 2);
    EXPECT_GT(extended.rect.width(), 120.0f);
    EXPECT_LE(truncated.rect.width(), 120.0f);
    EXPECT_EQ(truncated.rect.height(), extended.rect.height());
}

TEST(Label, TruncatedTextShowsInFullInATooltip) {
    Script s;
    Response r;
    auto scene = [&](Ui& ui) {
        ui.scope_builder(UiBuilder{.max_rect = Rect({0, 0}, {80, 600})}, [&](Ui& col) {
            r = label(col, "Much longer than eighty points of width", {.wrap_mode = TextWrapMode::Truncate});
        });
    };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    // The baseline is taken with the pointer already over the label, so shapes painted merely
    // because of the hover are not counted as the tooltip.
    const std::size_t before = s.ui_pass({move(c.x, c.y)}, scene).shapes.size();
    std::size_t after = before;
    // The passes carry no events, so the pointer rests on the label. Only the last count is kept,
    // which means the tooltip must still be showing at the end.
    for (int i = 0; i < 60; ++i) after = s.ui_pass({}, scene).shapes.size();
    EXPECT_GT(after, before);
}

TEST(Label, DragSelectsAndCopyPutsTheTextOnTheClipboard) {
    Script s;
    Response r;
    auto scene = [&](Ui& ui) { r = label(ui, "Hello world"); };
    s.ui_pass({}, scene);
    // Copied because each later pass overwrites r.
    const Rect rect = r.rect;
    const float y = rect.center().y;
    // Half a point inside the edge still hits the label, and the closest character boundary is the
    // start of the text. The drag ends half a point inside the right edge for the same reason, so
    // all 11 characters are selected.
    s.ui_pass({move(rect.min.x + 0.5f, y), press(rect.min.x + 0.5f, y)}, scene);
    s.ui_pass({move(rect.max.x - 0.5f, y)}, scene);
    s.ui_pass({release(rect.max.x - 0.5f, y)}, scene);
    auto out = s.ui_pass({Event::copy()}, scene);
    EXPECT_EQ(out.copied_text, "Hello world");
}

TEST(Label, DoubleClickSelectsAllAndAClickElsewhereClears) {
    Script s;
    Response r;
    auto scene = [&](Ui& ui) { r = label(ui, "Two words"); };
    s.ui_pass({}, scene);
    const Pos2 c = r.rect.center();
    // Press and release may share one pass. The second click sends no move, as the pointer stays
    // where the first one left it, and two clicks on one spot make the double click.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y), release(c.x, c.y)}, scene);
    s.ui_pass({press(c.x, c.y), release(c.x, c.y)}, scene);
    EXPECT_EQ(s.ui_pass({Event::copy()}, scene).copied_text, "Two words");
    // The selection stays while nothing else is clicked.
    EXPECT_EQ(s.ui_pass({Event::copy()}, scene).copied_text, "Two words");
    // 100 points below the label's bottom edge, so this click misses the label and has to clear
    // the selection from outside it.
    const Pos2 away(c.x, r.rect.max.y + 100.0f);
    s.ui_pass({move(away.x, away.y), press(away.x, away.y), release(away.x, away.y)}, scene);
    EXPECT_EQ(s.ui_pass({Event::copy()}, scene).copied_text, "");
}

TEST(Separator, SpansTheColumnAndRadioValueSwitches) {
    Script s;
    Response sep;
    int choice = 0;
    Response second;
    auto scene = [&](Ui& ui) {
        ui.scope_builder(UiBuilder{.max_rect = Rect({0, 0}, {150, 600})}, [&](Ui& col) {
            sep = separator(col);
            // Both radio buttons share `choice` and each stands for its own number, so clicking
            // the second writes 1 over the initial 0.
            radio_value(col, choice, 0, "zero");
            second = radio_value(col, choice, 1, "one");
        });
    };
    s.ui_pass({}, scene);
    EXPECT_EQ(sep.rect.width(), 150.0f);
    EXPECT_EQ(sep.rect.height(), 6.0f);
    click(s, scene, second.rect.center());
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(second.changed);
}

TEST(Separator, ExtensionLengthensOrShortensBothEnds) {
    // Horizontal in a column and vertical in a row; the line's length against the space it takes.
    for (bool vertical : {false, true}) {
        // The length changes by twice want_extra: on the 150 points of the column, a grow of 3
        // gives 156 and -3 gives 144.
        struct Case {
            float grow, want_extra;  // at each end
        } cases[] = {{0.0f, 0.0f}, {3.0f, 3.0f}, {-3.0f, -3.0f}, {-500.0f, 0.0f}};
        for (const auto& c : cases) {
            Script s;
            Response sep;
            SeparatorOptions o;
            o.grow = c.grow;
            auto out = s.ui_pass({}, [&](Ui& ui) {
                ui.scope_builder(
                    UiBuilder{.layout = vertical ? Layout::left_to_right(Align::Center) : Layout::top_down(Align::Min),
                              .max_rect = Rect({0, 0}, {150, 60})},
                    [&](Ui& u) { sep = separator(u, o); });
            });
            ASSERT_EQ(out.shapes.size(), 1u);
            const auto& seg = std::get<SegmentShape>(out.shapes[0].shape.v);
            // Kept signed on purpose: a line shortened so far that its ends swap places would give
            // a negative length and fail, where an absolute value would hide it.
            const float len = vertical ? seg.points[1].y - seg.points[0].y : seg.points[1].x - seg.points[0].x;
            const float space = vertical ? sep.rect.height() : sep.rect.width();
            if (c.grow < -100.0f)
                EXPECT_EQ(len, 0.0f) << vertical;  // shortened past its length: a point in the middle
            else
                EXPECT_EQ(len, space + 2.0f * c.want_extra) << vertical << " " << c.grow;
        }
    }
}

TEST(Checkbox, IndeterminateShowsADashAndStillToggles) {
    Script s;
    bool value = true;
    Response r;
    auto scene = [&](Ui& ui) { r = checkbox(ui, value, "Some", true); };
    auto out = s.ui_pass({}, scene);
    // Box, dash (a straight segment, not the check mark's path), text.
    ASSERT_GE(out.shapes.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<SegmentShape>(out.shapes[1].shape.v));
    // The dash hides the value but does not replace it: value is still true underneath, so one
    // click must make it false.
    click(s, scene, r.rect.center());
    EXPECT_FALSE(value);
    EXPECT_TRUE(r.changed);
}

TEST(Spinner, SizeAndColourOverrideTheStyle) {
    Script s;
    Response r;
    auto out = s.ui_pass({}, [&](Ui& ui) { r = spinner(ui, 30.0f, Color32::RED); });
    EXPECT_EQ(r.rect.size(), Vec2(30, 30));
    ASSERT_EQ(out.shapes.size(), 1u);
    EXPECT_EQ(std::get<PathShape>(out.shapes[0].shape.v).stroke.color, Color32::RED);
}

TEST(Image, FitKindsKeepTheAspectWithinTheMaximum) {
    const Vec2 img(40, 20), avail(300, 100);
    // With `keep`, one scale serves both sides and the tighter side decides. Half of the 300 by
    // 100 space is a box of 150 by 100, the scale is min(150 / 40, 100 / 20) = 3.75, and the image
    // becomes 150 by 75. Without `keep` each side is limited alone, so 100 by 100 under a maximum
    // width of 60 becomes 60 by 100. kInf leaves a side unlimited.
    struct Case {
        const char* name;
        ImageFit fit;
        Vec2 max;
        bool keep;
        Vec2 want;
    } cases[] = {
        {"original", ImageFit::original(), {kInf, kInf}, true, {40, 20}},
        {"original scaled", ImageFit::original(2.0f), {kInf, kInf}, true, {80, 40}},
        {"original within max", ImageFit::original(), {20, kInf}, true, {20, 10}},
        {"original within max, stretched", ImageFit::original(), {20, kInf}, false, {20, 20}},
        {"fraction of the space", ImageFit::fraction({0.5f, 1.0f}), {kInf, kInf}, true, {150, 75}},
        {"fraction limited by height", ImageFit::fraction({1.0f, 1.0f}), {kInf, kInf}, true, {200, 100}},
        {"fraction, stretched", ImageFit::fraction({1.0f, 0.5f}), {kInf, kInf}, false, {300, 50}},
        {"exact keeps the aspect", ImageFit::exact({100, 100}), {kInf, kInf}, true, {100, 50}},
        {"exact stretched", ImageFit::exact({100, 100}), {kInf, kInf}, false, {100, 100}},
        {"exact within max", ImageFit::exact({100, 100}), {60, kInf}, false, {60, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(image_display_size(img, avail, c.fit, c.max, c.keep), c.want) << c.name;
}

TEST(Image, RotatesAboutItsPivotAndShowsAltTextWhenItFails) {
    Script s;
    ImageOptions o;
    o.rotation = ImageRotation{float(std::numbers::pi), {0.0f, 0.0f}};  // half a turn about the left-top corner
    Response r;
    auto out = s.ui_pass({}, [&](Ui& ui) {
        r = image(ui, ImageSource::from_texture(TextureId::user(3), {40, 20}), o);
    });
    ASSERT_EQ(out.shapes.size(), 1u);
    // The turn is split in two: the shape carries the angle, and its rectangle is moved to where
    // the pivot takes the centre. The centre starts at (20, 10) from the corner, so half a turn
    // puts it at (-20, -10). The float value of pi is not exact, hence the tolerance.
    const auto& rs = std::get<RectShape>(out.shapes[0].shape.v);
    EXPECT_FLOAT_EQ(rs.angle, float(std::numbers::pi));
    // The centre went round the corner: mirrored through it.
    EXPECT_NEAR(rs.rect.center().x, r.rect.min.x - 20.0f, 1e-3f);
    EXPECT_NEAR(rs.rect.center().y, r.rect.min.y - 10.0f, 1e-3f);

    // A failed load shows its alternative text instead of the warning sign.
    ImageOptions alt;
    alt.alt_text = "Logo";
    std::string shown;
    // The failure need not be known in the first pass, so the scene is repeated until some text
    // appears. With 10 ms between tries it gives up after about half a second, and `shown` is then
    // still empty and fails the check.
    for (int i = 0; i < 50 && shown.empty(); ++i) {
        auto o2 = s.ui_pass({}, [&](Ui& ui) { image(ui, ImageSource::from_uri("file:///no/such/image.png"), alt); });
        // The text is copied into `shown` because the pass output, and the galley reached through
        // it, goes away at the end of each round.
        for (const auto& cs : o2.shapes)
            if (const auto* t = std::get_if<TextShape>(&cs.shape.v)) shown = t->galley->text();
        if (shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(shown, "Logo");
}

}  // namespace
}  // namespace velko::gui
