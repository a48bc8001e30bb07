// The view tables driven as a plug-in drives them, through the tables a
// region hands out: read-only views ignore writes, the styles views point
// into outlive replacement and copying, a change through a _mut view reaches
// the next widgets of that region and nothing else, the style record round
// trip, the style view's own fields, range checks, and the input and pointer
// views over scripted input (events, consumed key presses, held keys).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pass_script.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/style_records.hpp"
#include "velko-ui/view_slots.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::Script;

namespace {

// Pairs a region's slot table with its region pointer, since each slot takes both. A view comes
// either from the record a callback receives or straight from a gui::Ui, and then behaves the
// same. It owns nothing, so it must not be used after its region has ended.
struct View {
    const VelkoRegionSlots* t;
    VelkoRegion* r;
    explicit View(const VelkoRegionView* v) : t(v->table), r(v->region) {}
    explicit View(gui::Ui& ui) : t(region_slots()), r(region_of(ui)) {}
    // The accessors differ in the slot they call: the plain ones yield a table whose setters do
    // nothing, the _mut ones a table that writes to the region's style.
    VelkoStyleView style() const { return velko_style_view(t->style(t, r)); }
    VelkoStyleView style_mut() const { return velko_style_view(t->style_mut(t, r)); }
    VelkoSpacingView spacing() const { return velko_spacing_view(t->spacing(t, r)); }
    VelkoSpacingView spacing_mut() const { return velko_spacing_view(t->spacing_mut(t, r)); }
    VelkoInteractionView interaction() const { return velko_interaction_view(t->interaction(t, r)); }
    VelkoInteractionView interaction_mut() const { return velko_interaction_view(t->interaction_mut(t, r)); }
    VelkoVisualsView visuals() const { return velko_visuals_view(t->visuals(t, r)); }
    VelkoVisualsView visuals_mut() const { return velko_visuals_view(t->visuals_mut(t, r)); }
    // Reserved bytes are never written: they keep the zeros put here.
    VelkoStyleRecord get_style() const {
        // The round trip test compares whole records with memcmp, so bytes that get_style leaves
        // alone must be equal in both records.
        VelkoStyleRecord s{};
        t->get_style(&s, t, r);
        return s;
    }
};

// Turns a std::function into a callback record. The record carries this as its first pointer and
// run casts it back, so the Fn must stay at the same address until the call that uses the record
// has returned.
struct Fn {
    std::function<void(View)> f;
    VelkoCallbackRecord record() { return {this, &run, nullptr}; }
    static void VELKO_CALL run(const VelkoRegionView* v, void* a, void*) { static_cast<Fn*>(a)->f(View(v)); }
};

// The length leaves out the terminating zero, and the record keeps pointing at s, so the string
// has to outlive the call it is passed to.
VelkoWidgetTextRecord text(const char* s) { return velko_text_borrowed(s, std::uint32_t(std::strlen(s))); }

// Adds a label and returns the rectangle it was given. The rectangle has to be read before the
// drop, because the box is gone afterwards, and without the drop the fixture's box count would
// fail the test.
VelkoRect label_rect(View v, const char* s) {
    VelkoWidgetTextRecord t = text(s);
    const VelkoResponse r = velko_response(v.t->label(v.t, v.r, &t));
    VelkoRect out;
    r.table->rect(&out, r.table, r.box);
    r.table->drop(r.table, r.box);
    return out;
}

// Runs f with the view of a child region. The callback runs before the slot returns, which is why
// fn may be a local and callers can read what f captured straight afterwards.
void group(View v, const std::function<void(View)>& f) {
    Fn fn{f};
    VelkoCallbackRecord rec = fn.record();
    const VelkoResponse r = velko_response(v.t->group(v.t, v.r, &rec));
    r.table->drop(r.table, r.box);
}

VelkoVec2 item_spacing(VelkoSpacingView s) {
    VelkoVec2 v;
    s.table->get_item_spacing(&v, s.table, s.spacing);
    return v;
}

// Compares the number of live response boxes before and after each test, so a test that forgets a
// drop fails even when its own expectations hold.
class Views : public ::testing::Test {
protected:
    // Taken as a baseline, not assumed to be zero, so boxes that were already alive do not count
    // against this test.
    void SetUp() override { boxes_before = live_response_boxes(); }
    void TearDown() override { EXPECT_EQ(live_response_boxes(), boxes_before) << "every box released once"; }
    Script script;
    std::size_t boxes_before = 0;
};

}  // namespace

// ---- read-only views

TEST_F(Views, ViewsWithoutMutIgnoreEveryWriteAndHandOutReadOnlyViewsAgain) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        // A copy by value. A reference would follow a stray write and the comparisons below would
        // still hold.
        const gui::Style before = *script.ctx->style();
        struct Case {
            const char* name;
            std::function<void()> write;
        };
        // Each case writes through one path that starts at a read-only view. A new case has to
        // write a value that differs from the default style, otherwise the styles stay equal
        // whether or not the write was ignored.
        const Case cases[] = {
            {"spacing",
             [&] {
                 auto s = v.spacing();
                 s.table->set_item_spacing(s.table, s.spacing, 1, 2);
             }},
            {"spacing's scroll_mut",
             [&] {
                 auto s = v.spacing();
                 // scroll_mut on a read-only spacing view must hand out a read-only scroll view:
                 // the name of the slot does not bring write access back.
                 auto sc = velko_scroll_style_view(s.table->scroll_mut(s.table, s.spacing));
                 sc.table->set_bar_width(sc.table, sc.scroll, 99);
             }},
            {"spacing's set_scroll",
             [&] {
                 auto s = v.spacing();
                 // A zeroed record would set the bar width to 0 in place of the default 10 if it
                 // were taken over.
                 VelkoScrollStyleRecord rec{};
                 s.table->set_scroll(s.table, s.spacing, &rec);
             }},
            {"interaction",
             [&] {
                 auto i = v.interaction();
                 i.table->set_tooltip_delay(i.table, i.interaction, 9);
             }},
            {"visuals",
             [&] {
                 auto x = v.visuals();
                 x.table->set_dark_mode(x.table, x.visuals, 0);
             }},
            {"style",
             [&] {
                 auto s = v.style();
                 s.table->set_animation_seconds(s.table, s.style, 7);
             }},
            {"style's apply_menu_look",
             [&] {
                 auto s = v.style();
                 s.table->apply_menu_look(s.table, s.style);
             }},
            {"style's set_visuals_record",
             [&] {
                 auto s = v.style();
                 VelkoVisualsRecord rec{};
                 s.table->set_visuals_record(s.table, s.style, &rec);
             }},
            {"style's spacing_mut",
             [&] {
                 auto s = v.style();
                 auto sp = velko_spacing_view(s.table->spacing_mut(s.table, s.style));
                 sp.table->set_indent(sp.table, sp.spacing, 50);
             }},
            {"style's visuals_mut",
             [&] {
                 auto s = v.style();
                 auto x = velko_visuals_view(s.table->visuals_mut(s.table, s.style));
                 x.table->set_window_fill(x.table, x.visuals, {1, 2, 3, 4});
             }},
            {"style's interaction_mut",
             [&] {
                 auto s = v.style();
                 auto i = velko_interaction_view(s.table->interaction_mut(s.table, s.style));
                 i.table->set_interact_radius(i.table, i.interaction, 50);
             }},
        };
        for (const Case& c : cases) {
            c.write();
            // The region and the context are checked separately, because a write could land in the
            // style they share or in a copy the region made for itself.
            EXPECT_EQ(root.style(), before) << c.name << " changed the region's style";
            EXPECT_EQ(*script.ctx->style(), before) << c.name << " changed the context's style";
        }
        // The same writes through the _mut views take effect.
        auto s = v.spacing_mut();
        s.table->set_item_spacing(s.table, s.spacing, 1, 2);
        EXPECT_EQ(root.style().spacing.item_spacing, gui::Vec2(1, 2));
        auto st = v.style_mut();
        // The plain spacing and scroll slots are used on purpose. Starting from style_mut they
        // still lead to writable tables, so access follows from the view the chain starts with.
        auto st_spacing = velko_spacing_view(st.table->spacing(st.table, st.style));
        auto sc = velko_scroll_style_view(st_spacing.table->scroll(st_spacing.table, st_spacing.spacing));
        sc.table->set_bar_width(sc.table, sc.scroll, 99);
        EXPECT_EQ(root.style().spacing.scroll.bar_width, 99);
        // The region wrote to its own copy, so the context's style still equals the one saved at
        // the start.
        EXPECT_EQ(*script.ctx->style(), before);
    });
}

// ---- lifetime of the styles views point into

TEST_F(Views, AViewOutlivesSetStyleResetStyleAndALaterCopy) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        // Saved before any write, so it holds the defaults. The style that set_style builds from
        // it therefore has a disabled alpha of 0.5, whatever is written to the old one later.
        const VelkoStyleRecord rec = v.get_style();
        // Both views must be taken before set_style, since the test is about pointers into the
        // style that call replaces.
        auto old_visuals = v.visuals_mut();
        auto old_spacing = v.spacing();
        v.t->set_style(v.t, v.r, &rec);
        // The old views still point at live styles: reading and writing them is fine,
        // and nothing of it reaches the region's new style.
        old_visuals.table->set_disabled_alpha(old_visuals.table, old_visuals.visuals, 0.125f);
        // 0.125 is exact in binary, so the value read back can be compared with EXPECT_EQ.
        EXPECT_EQ(velko_f32(old_visuals.table->get_disabled_alpha(old_visuals.table, old_visuals.visuals)), 0.125f);
        EXPECT_EQ(item_spacing(old_spacing).y, 3.0f);
        EXPECT_EQ(root.style().visuals.disabled_alpha, 0.5f);

        // The same check for reset_style: 33 goes into the style that was dropped and can be read
        // back there, while the region is at the default indent of 18.
        auto mut = v.spacing_mut();
        v.t->reset_style(v.t, v.r);
        mut.table->set_indent(mut.table, mut.spacing, 33);
        EXPECT_EQ(velko_f32(mut.table->get_indent(mut.table, mut.spacing)), 33.0f);
        EXPECT_EQ(root.style().spacing.indent, 18.0f);

        // The parent's view taken before a child shares its style; the
        // parent copies again from inside the child, the child ends.
        auto first = v.spacing_mut();
        // Declared out here so that the view taken inside the child can be used once the child has
        // ended.
        VelkoSpacingView again{};
        group(v, [&](View child) {
            // The child shares the parent's style at this point, so asking the parent for a
            // mutable view makes it copy. From here on again points into the parent's current
            // style and first into the earlier one.
            again = v.spacing_mut();
            auto own = child.spacing_mut();
            // Written to the child's own copy. If it reached the parent's current style, the
            // indent would be 1 there until the 45 below replaced it.
            own.table->set_indent(own.table, own.spacing, 1);
        });
        // first and again now lead to different styles: 44 stays readable through first, and the
        // region reports the 45 written through again.
        first.table->set_indent(first.table, first.spacing, 44);
        EXPECT_EQ(velko_f32(first.table->get_indent(first.table, first.spacing)), 44.0f);
        again.table->set_indent(again.table, again.spacing, 45);
        EXPECT_EQ(root.style().spacing.indent, 45.0f);
    });
}

TEST_F(Views, ASecondMutViewOfTheSameRegionIsTheSameRecord) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        // While nothing else shares the style, a second mutable view makes no new copy. If it did,
        // the pointer in a would be left behind and later writes through it would not show in the
        // region.
        const auto a = v.spacing_mut(), b = v.spacing_mut();
        EXPECT_EQ(a.spacing, b.spacing);
        EXPECT_EQ(a.table, b.table);
        const auto x = v.visuals_mut(), y = v.visuals_mut();
        EXPECT_EQ(x.visuals, y.visuals);
        // A read view taken in between does not count as sharing.
        (void)v.style();
        EXPECT_EQ(v.spacing_mut().spacing, a.spacing);
        // From a writable spacing view, scroll and scroll_mut are interchangeable: same table,
        // same pointer.
        const auto sc1 = velko_scroll_style_view(a.table->scroll(a.table, a.spacing));
        const auto sc2 = velko_scroll_style_view(a.table->scroll_mut(a.table, a.spacing));
        EXPECT_EQ(sc1.table, sc2.table);
        EXPECT_EQ(sc1.scroll, sc2.scroll);
    });
}

TEST_F(Views, AChangeThroughAMutViewReachesTheNextWidgetsOfThatRegionOnly) {
    // The starting values are ones the final expectations reject, 0 for the gaps and true for the
    // override, so a group callback that did not run makes the test fail.
    float gap_changed = 0, gap_child = 0, gap_sibling = 0, gap_next_frame = 0;
    bool sibling_override = true;
    // Frame 0 changes the style and measures, frame 1 measures the same group without changing
    // anything, which shows whether the change was carried over.
    for (int frame = 0; frame < 2; ++frame) {
        script.ui_pass({}, [&](gui::Ui& root) {
            View v(root);
            group(v, [&](View a) {
                if (frame == 0) {
                    auto s = a.spacing_mut();
                    // 20 stands out from the default vertical spacing of 3, so a measured gap
                    // tells which style a region used.
                    s.table->set_item_spacing(s.table, s.spacing, 8, 20);
                    auto x = a.visuals_mut();
                    // The zeroed tag already means present. Absent has the lowest bit set, so only
                    // the colour needs filling in.
                    VelkoOptionalColorRecord red{};
                    red.color = {255, 0, 0, 255};
                    x.table->set_override_text_color(x.table, x.visuals, &red);
                }
                // The gap is the top of the second label minus the bottom of the first, which
                // equals the vertical item spacing of the region that placed them.
                const VelkoRect l1 = label_rect(a, "one"), l2 = label_rect(a, "two");
                (frame == 0 ? gap_changed : gap_next_frame) = l2.min.y - l1.max.y;
                // The child group is opened after the change and makes none of its own, so a gap
                // of 20 in it can only come from its parent.
                if (frame == 0)
                    group(a, [&](View c) {
                        const VelkoRect c1 = label_rect(c, "three"), c2 = label_rect(c, "four");
                        gap_child = c2.min.y - c1.max.y;
                    });
            });
            if (frame == 0)
                group(v, [&](View b) {
                    const VelkoRect m1 = label_rect(b, "five"), m2 = label_rect(b, "six");
                    gap_sibling = m2.min.y - m1.max.y;
                    // Read from the gui::Ui behind the region, so the check does not depend on the
                    // getters of the visuals table.
                    sibling_override = ui_of(b.r).visuals().override_text_color.has_value();
                });
            // The group changed its own copy, so its parent is still at 3 within the same frame.
            EXPECT_EQ(root.style().spacing.item_spacing.y, 3.0f);
        });
    }
    EXPECT_EQ(gap_changed, 20.0f);
    EXPECT_EQ(gap_child, 20.0f);
    EXPECT_EQ(gap_sibling, 3.0f);
    EXPECT_EQ(gap_next_frame, 3.0f);  // each frame starts from the context's style
    EXPECT_FALSE(sibling_override);
}

// ---- the style record

TEST_F(Views, TheStyleRecordRoundTripKeepsWhatItCarriesAndResetsTheRest) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        const VelkoStyleRecord fresh = v.get_style();
        // Read as raw bytes at fixed offsets, so that a field moving within the record fails here.
        // Plug-ins rely on the layout and not just on the field names.
        const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&fresh);
        EXPECT_EQ(b[524], VELKO_ABSENT);  // no forced text style: tag 1, id 0
        std::uint32_t id;
        // memcpy reads the four bytes without assuming that the byte pointer may be used as a
        // pointer to an integer.
        std::memcpy(&id, b + 528, 4);
        EXPECT_EQ(id, 0u);
        float bar;
        // The spacing part begins at 332 and the bar width lies 12 bytes into it, at byte 344.
        std::memcpy(&bar, b + 332 + 12, 4);  // the spacing part starts with the scroll-bar style
        EXPECT_EQ(bar, 10.0f);

        auto s = v.style_mut();
        // The record has no place for a forced font, so this value is expected to be lost when the
        // record is set again. The animation time below is carried and has to survive.
        s.table->set_forced_font(s.table, s.style, VELKO_PRESENT, 1, nullptr, 0, 20.0f);
        s.table->set_animation_seconds(s.table, s.style, 0.25f);
        // Set on the C++ side, as a second field the record does not carry.
        root.style_mut().visuals.interact_cursor = gui::CursorIcon::PointingHand;
        const VelkoStyleRecord changed = v.get_style();
        v.t->set_style(v.t, v.r, &changed);
        const VelkoStyleRecord again = v.get_style();
        // Equal over every byte: reading a style, setting it and reading it again is stable, even
        // though the two uncarried fields were reset in between.
        EXPECT_EQ(std::memcmp(&changed, &again, sizeof changed), 0);
        EXPECT_FALSE(root.style().override_font_id.has_value());
        EXPECT_FALSE(root.style().visuals.interact_cursor.has_value());
        EXPECT_EQ(root.style().animation_time, 0.25f);
    });
}

TEST_F(Views, RecordsAreReadWithTheirRangeChecks) {
    gui::Style style;
    VelkoVisualsRecord rec;
    // Filled from a default style first, so each field not spoilt below holds a valid value and
    // the results show the effect of the spoilt ones.
    fill(rec, style.visuals);
    rec.numeric_color_space = 0x77777701;  // only the low byte counts
    rec.override_text_color.tag = 2;       // only the lowest bit counts: set
    rec.weak_text_color.tag = 3;           // unset
    rec.handle_shape.kind = 5;             // no such kind: a rectangle
    rec.text_options.coverage_mode = 9;    // no such mode: 0
    // Below the lower limit, so it is raised to 256. The upper limit, 8192, is covered by the
    // single field test.
    rec.text_options.max_texture_side = 0;
    // Flags count as set for any value other than 0, so 7 reads as true.
    rec.dark_mode = 7;
    const gui::Visuals v = visuals_from(rec);
    EXPECT_EQ(v.numeric_color_space, 1);
    EXPECT_TRUE(v.override_text_color.has_value());
    EXPECT_FALSE(v.weak_text_color.has_value());
    EXPECT_EQ(v.handle_shape.kind, gui::HandleShape::Kind::Rect);
    EXPECT_EQ(v.text_options.coverage_mode, 0u);
    EXPECT_EQ(v.text_options.max_texture_side, 256u);
    EXPECT_TRUE(v.dark_mode);

    VelkoStyleRecord srec;
    fill(srec, style);
    // Each of the three is tagged present with a number outside its enumeration. The text style
    // and the wrap mode come out unset, whereas the vertical alignment falls back to Min.
    srec.forced_text_style = {VELKO_PRESENT, {}, 9};
    srec.text_wrap_mode = {VELKO_PRESENT, {}, 3};
    srec.forced_text_valign = {VELKO_PRESENT, {}, 4};
    const gui::Style s = style_from(srec);
    EXPECT_FALSE(s.override_text_style.has_value());
    EXPECT_FALSE(s.wrap_mode.has_value());
    EXPECT_EQ(s.override_text_valign, gui::Align::Min);
}

// ---- the style view's own fields

// The forced font, the frame style and the menu look: views_abi_test.cpp.
TEST_F(Views, TheStyleViewsOptionalFieldsRefuseValuesOutOfRange) {
    gui::Style style;
    // Passing true asks for the writable table. The slots work on the style they are handed, so
    // this test needs no region and no pass.
    const VelkoStyleSlots* t = style_slots(true);
    VelkoStyle* s = reinterpret_cast<VelkoStyle*>(&style);
    // Out of range ids and values leave the field as it was; an absent tag clears it.
    t->set_forced_text_style(t, s, VELKO_PRESENT, VELKO_TEXT_HEADING);
    // 5 is one past the last accepted id here, so the heading set just before must still be there.
    // Setters differ in this from reading a record, where such an id clears the field.
    t->set_forced_text_style(t, s, VELKO_PRESENT, 5);
    EXPECT_EQ(velko_opt_pair_value(t->get_forced_text_style(t, s)), std::uint32_t(VELKO_TEXT_HEADING));
    // 7 has its lowest bit set and so counts as absent. The 0 beside it is then not used.
    t->set_forced_text_style(t, s, 7, 0);
    EXPECT_EQ(velko_opt_pair_tag(t->get_forced_text_style(t, s)), VELKO_ABSENT);
    // This field has no tag and cannot be cleared, so an unknown id leaves the default, the button
    // style.
    t->set_drag_number_text_style(t, s, 99);
    EXPECT_EQ(t->get_drag_number_text_style(t, s), std::uint32_t(VELKO_TEXT_BUTTON));
    t->set_text_wrap(t, s, VELKO_PRESENT, 3);
    EXPECT_EQ(velko_opt_pair_tag(t->get_text_wrap(t, s)), VELKO_ABSENT);
    t->set_forced_text_valign(t, s, VELKO_PRESENT, 3);
    EXPECT_EQ(velko_opt_pair_value(t->get_forced_text_valign(t, s)), std::uint32_t(VELKO_ALIGN_CENTER));
}

TEST_F(Views, SingleFieldWritesCheckTheirEnumerations) {
    gui::Style style;
    const VelkoVisualsSlots* t = visuals_slots(true);
    VelkoVisuals* v = reinterpret_cast<VelkoVisuals*>(&style.visuals);
    // A valid kind comes first, so that the unknown kind 5 below is seen to turn the circle into a
    // rectangle. The aspect ratio given with it is still taken over.
    t->set_handle_shape(t, v, 1, 0.3f);
    EXPECT_EQ(style.visuals.handle_shape.kind, gui::HandleShape::Kind::Circle);
    t->set_handle_shape(t, v, 5, 0.4f);
    EXPECT_EQ(style.visuals.handle_shape.kind, gui::HandleShape::Kind::Rect);
    EXPECT_EQ(style.visuals.handle_shape.aspect_ratio, 0.4f);
    // Writing 1 first tells the two outcomes apart: if the 2 were ignored the getter would return
    // 1, but it returns 0.
    t->set_numeric_color_space(t, v, 1);
    t->set_numeric_color_space(t, v, 2);
    EXPECT_EQ(t->get_numeric_color_space(t, v), 0);
    // Stored as a truth value, so the 7 comes back as 1.
    t->set_striped(t, v, 7);
    EXPECT_EQ(t->get_striped(t, v), 1);
    t->set_disabled_alpha(t, v, 1.5f);  // not clamped
    EXPECT_EQ(velko_f32(t->get_disabled_alpha(t, v)), 1.5f);
    // Both leading fields are out of range: the side of 100000 is limited to 8192 and the unknown
    // mode 3 becomes 0.
    VelkoTextOptionsRecord o{100000, 3, 2.0f, 1, {}};
    t->set_text_options(t, v, &o);
    EXPECT_EQ(style.visuals.text_options.max_texture_side, 8192u);
    EXPECT_EQ(style.visuals.text_options.coverage_mode, 0u);
    t->set_text_options(t, v, nullptr);  // nothing to read: nothing changes
    EXPECT_EQ(style.visuals.text_options.coverage_mode, 0u);

    const VelkoSpacingSlots* sp = spacing_slots(true);
    VelkoSpacing* sv = reinterpret_cast<VelkoSpacing*>(&style.spacing);
    sp->set_window_margin(sp, sv, VelkoMarginRecord{1, -2, 3, 4});
    const std::uint32_t w = sp->get_window_margin(sp, sv);
    // The getter packs the four margins into one integer. Comparing its bytes in memory keeps the
    // test independent of byte order, and the signed -2 appears as 0xfe.
    const std::uint8_t want[4] = {1, 0xfe, 3, 4};
    EXPECT_EQ(std::memcmp(&w, want, 4), 0);
    sp->set_menu_spacing(sp, sv, 7.5f);
    EXPECT_EQ(style.spacing.menu_spacing, 7.5f);
}

// ---- the input and pointer views

namespace {

// An input callback that runs a C++ function with the view.
struct InputFn {
    std::function<void(const VelkoInputView&)> f;
    int calls = 0;
    VelkoInputCallbackRecord record() { return {this, &run, nullptr}; }
    static void VELKO_CALL run(const VelkoInputView* v, void* a, void*) {
        auto* self = static_cast<InputFn*>(a);
        ++self->calls;
        self->f(*v);
    }
};

// Runs f inside the input callback of the region. The table and state pointers are meant for use
// within f.
void with_input(View v, const std::function<void(const VelkoInputSlots*, VelkoInputState*)>& f) {
    InputFn fn{[&](const VelkoInputView& view) { f(view.table, view.input); }};
    const VelkoInputCallbackRecord rec = fn.record();
    v.t->input(v.t, v.r, &rec);
    // Without this check, a callback that was not called would skip every expectation inside f and
    // the test would still pass.
    EXPECT_EQ(fn.calls, 1);
}

// Copies the records but not the texts they point to, which still belong to keep. The caller has
// to destroy keep through its vtable, and only after the last use of text_of on a returned record.
std::vector<VelkoInputEventRecord> take_events(const VelkoInputSlots* t, VelkoInputState* in, VelkoVec* keep) {
    t->input_events(keep, t, in);
    return {static_cast<VelkoInputEventRecord*>(keep->ptr), static_cast<VelkoInputEventRecord*>(keep->ptr) + keep->len};
}

// Reads the text member of the union, so it fits text and paste events only. The length is
// explicit, as the bytes need not end in a zero.
std::string text_of(const VelkoInputEventRecord& e) {
    return std::string(reinterpret_cast<const char*>(e.as.text.ptr), e.as.text.len);
}

// The letter keys are numbered in a row, and S is the 18th letter after A.
constexpr std::uint32_t kKeyS = VELKO_KEY_A + 18;

}  // namespace

TEST_F(Views, ATypedLetterAndAReleasedEscapeAreTwoEventRecords) {
    script.ui_pass({gui::Event::text_input("a"), gui::Event::key_event(gui::Key::Escape, false)}, [&](gui::Ui& root) {
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            VelkoVec v;
            const auto events = take_events(t, in, &v);
            // The size is asserted and not just expected, because the indexing below would run
            // past the end of a shorter vector.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].kind, VELKO_EVENT_TEXT);
            EXPECT_EQ(text_of(events[0]), "a");
            EXPECT_EQ(events[1].kind, VELKO_EVENT_KEY);
            EXPECT_EQ(events[1].as.key.key, VELKO_KEY_ESCAPE);
            EXPECT_EQ(events[1].as.key.pressed, 0);
            v.vtable->destroy(&v);  // the texts go with the vector
            // destroy also resets the length, so the vector reads as empty afterwards.
            EXPECT_EQ(v.len, 0u);
        });
    });
}

TEST_F(Views, EveryEventKindBecomesItsRecord) {
    gui::Event key = gui::Event::key_event(gui::Key::F5, true, gui::Modifiers::from_triple(true, false, true), true);
    // A physical key different from the logical one shows that the two fields are not mixed up.
    key.physical_key = gui::Key::Q;
    const std::vector<gui::Event> events = {
        gui::Event::copy(),
        gui::Event::paste("pasted"),
        key,
        gui::Event::pointer_moved({12.5f, 7}),
        gui::Event::mouse_moved({-3, 4}),
        gui::Event::pointer_button({1, 2}, gui::PointerButton::Middle, true, gui::Modifiers::ctrl_only()),
        gui::Event::zoom(1.5f),
        gui::Event::rotate(0.25f),
        gui::Event::mouse_wheel(gui::MouseWheelUnit::Line, {0, -2}, gui::Modifiers::from_triple(false, false, true)),
        gui::Event::window_focused(true),
        gui::Event::pointer_gone(),
    };
    script.ui_pass(events, [&](gui::Ui& root) {
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            VelkoVec v;
            const auto e = take_events(t, in, &v);
            // One record for each event, in the same order, so the indexes below match the list
            // above.
            ASSERT_EQ(e.size(), events.size());
            EXPECT_EQ(e[0].kind, VELKO_EVENT_COPY);
            EXPECT_EQ(e[1].kind, VELKO_EVENT_PASTE);
            EXPECT_EQ(text_of(e[1]), "pasted");
            EXPECT_EQ(e[2].as.key.key, 76u);  // F5
            EXPECT_EQ(e[2].as.key.physical_tag, VELKO_PRESENT);
            EXPECT_EQ(e[2].as.key.physical_key, std::uint32_t(gui::Key::Q));
            // Gives each flag its own bit so one comparison covers all five: pressed 1, repeat 2,
            // alt 4, ctrl 8, shift 16. The event has everything but ctrl, which makes 23, and a
            // swapped pair would change the sum.
            EXPECT_EQ(e[2].as.key.pressed + e[2].as.key.repeat * 2 + e[2].as.key.alt * 4 + e[2].as.key.ctrl * 8 +
                          e[2].as.key.shift * 16,
                      1 + 2 + 4 + 16);
            EXPECT_EQ(e[3].as.pointer_moved.x, 12.5f);
            EXPECT_EQ(e[4].as.mouse_moved.dx, -3.0f);
            EXPECT_EQ(e[5].as.pointer_button.button, 2u);
            EXPECT_EQ(e[5].as.pointer_button.pressed, 1);
            EXPECT_EQ(e[5].as.pointer_button.ctrl, 1);
            EXPECT_EQ(e[5].as.pointer_button.y, 2.0f);
            EXPECT_EQ(e[6].as.zoom_factor, 1.5f);
            EXPECT_EQ(e[7].as.rotation, 0.25f);
            EXPECT_EQ(e[8].as.wheel.unit, 1u);
            EXPECT_EQ(e[8].as.wheel.dy, -2.0f);
            EXPECT_EQ(e[8].as.wheel.shift, 1);
            EXPECT_EQ(e[9].kind, VELKO_EVENT_WINDOW_FOCUSED);
            EXPECT_EQ(e[9].as.focused, 1);
            EXPECT_EQ(e[10].kind, VELKO_EVENT_POINTER_GONE);
            v.vtable->destroy(&v);
        });
    });
}

TEST_F(Views, AConsumedKeyPressIsGoneForLaterReaders) {
    const auto ctrl = gui::Modifiers::ctrl_only();
    script.ui_pass({gui::Event::key_event(gui::Key::S, true, ctrl)}, [&](gui::Ui& root) {
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            // A take with the wrong modifiers returns 0 and must leave the press in place, which
            // the next line confirms.
            EXPECT_EQ(t->take_key_press(t, in, VELKO_MODIFIERS(0, 0, 0), kKeyS), 0);  // other modifiers
            EXPECT_EQ(t->key_was_pressed(t, in, kKeyS), 1);
            EXPECT_EQ(t->take_key_press(t, in, 0xff000100u, kKeyS), 1);  // (0, 1, 0); the top byte is not read
            // The press was removed by the take before it, so the same request now finds nothing.
            EXPECT_EQ(t->take_key_press(t, in, VELKO_MODIFIERS(0, 1, 0), kKeyS), 0);
        });
        // A later reader of the same frame.
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            EXPECT_EQ(t->key_was_pressed(t, in, kKeyS), 0);
            EXPECT_EQ(t->key_is_held(t, in, kKeyS), 1);  // still held: only the press went
        });
        // The C++ side reads the same input state, so it no longer sees the press either.
        EXPECT_FALSE(root.input().key_pressed(gui::Key::S));
    });
    const VelkoShortcutRecord shortcut{kKeyS, 0, 1, 0, 0};
    script.ui_pass(
        {gui::Event::key_event(gui::Key::S, true, ctrl), gui::Event::key_event(gui::Key::S, true, ctrl, true)},
        [&](gui::Ui& root) {
            with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
                // The repeat counts as a press of its own. This has to be read before the shortcut
                // is taken.
                EXPECT_EQ(t->key_press_count(t, in, kKeyS), 2u);
                EXPECT_EQ(t->modifier_state(t, in), 0u);  // the frame's state, not the events'
                EXPECT_EQ(t->take_shortcut(t, in, &shortcut), 1);
                // Nothing is left after a single take_shortcut, so it removed the repeat together
                // with the first press.
                EXPECT_EQ(t->take_key_presses(t, in, VELKO_MODIFIERS(0, 1, 0), kKeyS), 0u);
            });
        });
}

TEST_F(Views, KeyQueriesAndCountsOverAScriptedFrame) {
    // Built by hand because the test needs modifiers, insets and a pixel scale besides the events.
    gui::RawInput raw;
    raw.modifiers = gui::Modifiers::from_triple(false, true, true);
    raw.safe_area_insets = {10, 20, 30, 40};
    raw.pixels_per_point = 2.0f;
    raw.screen_rect = gui::Rect({0, 0}, {800, 600});
    // A is pressed, repeated and kept down: count 2, held, not released. B goes down and up within
    // the frame: count 1, not held, released.
    raw.events = {gui::Event::key_event(gui::Key::A, true), gui::Event::key_event(gui::Key::B, true),
                  gui::Event::key_event(gui::Key::B, false), gui::Event::key_event(gui::Key::A, true, {}, true)};
    script.ctx->run(raw, [&](gui::Context& c) {
        gui::Ui root(c, gui::LayerId::background(), gui::Id::from_str("root"), c.screen_rect(), c.screen_rect());
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            struct Case {
                std::uint32_t key;
                std::uint8_t pressed;
                std::uint32_t count;
                std::uint8_t held, released;
            };
            const Case cases[] = {
                {VELKO_KEY_A, 1, 2, 1, 0},     {VELKO_KEY_A + 1, 1, 1, 0, 1},
                {VELKO_KEY_A + 2, 0, 0, 0, 0}, {108, 0, 0, 0, 0},  // no such key
                {0xffffffffu, 0, 0, 0, 0},
            };
            for (const Case& c : cases) {
                EXPECT_EQ(t->key_was_pressed(t, in, c.key), c.pressed) << c.key;
                EXPECT_EQ(t->key_press_count(t, in, c.key), c.count) << c.key;
                EXPECT_EQ(t->key_is_held(t, in, c.key), c.held) << c.key;
                EXPECT_EQ(t->key_was_released(t, in, c.key), c.released) << c.key;
                // Asks for key numbers from 108 upwards, which do not exist, so no press is taken
                // away from the rows still to come.
                EXPECT_EQ(t->take_key_press(t, in, 0, c.key >= 108 ? c.key : 108), 0);
            }
            VelkoVec held;
            t->held_keys(&held, t, in);
            ASSERT_EQ(held.len, 1u);
            // The capacity may be larger than the length, here at least 4 for a single key, so
            // readers have to go by len.
            EXPECT_GE(held.cap, 4u);
            EXPECT_EQ(static_cast<std::uint32_t*>(held.ptr)[0], VELKO_KEY_A);
            held.vtable->destroy(&held);
            EXPECT_EQ(t->modifier_state(t, in), VELKO_MODIFIERS(0, 1, 1));
            EXPECT_EQ(velko_f32(t->pixel_scale(t, in)), 2.0f);
            EXPECT_EQ(velko_f32(t->point_scale(t, in)), 0.5f);
            EXPECT_EQ(velko_f32(t->physical_pixel(t, in)), 0.5f);
            VelkoRect safe, screen;
            t->safe_rect(&safe, t, in);
            t->screen_area(&screen, t, in);
            EXPECT_EQ(screen.max.x, 800.0f);
            // The insets are in the order left, right, top, bottom. On the 800 by 600 screen this
            // gives x from 10 to 800 - 20 = 780 and y from 30 to 600 - 40 = 560.
            EXPECT_EQ(safe.min.x, 10.0f);
            EXPECT_EQ(safe.max.x, 780.0f);
            EXPECT_EQ(safe.min.y, 30.0f);
            EXPECT_EQ(safe.max.y, 560.0f);
            EXPECT_EQ(t->window_focused(t, in), 1);
        });
    });
}

TEST_F(Views, ThePointerViewOverScriptedMovement) {
    // Moving right from (0, 0), then standing still.
    script.ui_pass({gui::Event::pointer_moved({-5, 0})}, [](gui::Ui&) {});
    // The pointer goes from -5 to -2.5 to 0 over separate passes, because a direction of movement
    // needs positions from more than one moment.
    for (int frame = 0; frame < 2; ++frame) {
        script.ui_pass({gui::Event::pointer_moved({frame == 0 ? -2.5f : 0.0f, 0})}, [](gui::Ui&) {});
    }
    // Fetches the pointer view inside the input callback and hands it to f there, so f works on
    // the input of the current frame.
    auto pointer_of_frame = [](gui::Ui& root,
                               const std::function<void(const VelkoPointerSlots*, VelkoPointerState*)>& f) {
        with_input(View(root), [&](const VelkoInputSlots* t, VelkoInputState* in) {
            const VelkoPointerView p = velko_pointer_view(t->pointer_view(t, in));
            f(p.table, p.pointer);
        });
    };
    script.ui_pass({gui::Event::pointer_moved({0, 0})}, [&](gui::Ui& root) {
        pointer_of_frame(root, [](const VelkoPointerSlots* t, VelkoPointerState* p) {
            ASSERT_EQ(t->is_moving(t, p), 1);
            // With the pointer at (0, 0) moving along x, ahead lies across its path, behind is the
            // same box mirrored to the left, and beside has the same x range but starts at y 95,
            // so the path misses it.
            const VelkoRect ahead{{10, -5}, {20, 5}}, behind{{-20, -5}, {-10, 5}}, beside{{10, 95}, {20, 105}};
            EXPECT_EQ(t->moving_towards_rect(t, p, &ahead), 1);
            EXPECT_EQ(t->moving_towards_rect(t, p, &behind), 0);
            EXPECT_EQ(t->moving_towards_rect(t, p, &beside), 0);
            EXPECT_EQ(t->moving_towards_rect(t, p, nullptr), 0);
            VelkoOptVec2 latest, hover;
            t->latest_pos(&latest, t, p);
            t->hover_pos(&hover, t, p);
            // Compares tag and position together: latest and hover position agree as long as the
            // pointer is there.
            EXPECT_EQ(std::memcmp(&latest, &hover, sizeof latest), 0);
            EXPECT_EQ(latest.tag, VELKO_PRESENT);
            // There is no button 9, and asking for it gives 0.
            EXPECT_EQ(t->button_down(t, p, 9), 0);
        });
    });
    // Enough frames without movement for the pointer to count as still.
    for (int frame = 0; frame < 30; ++frame) script.ui_pass({}, [](gui::Ui&) {});
    script.ui_pass({}, [&](gui::Ui& root) {
        pointer_of_frame(root, [](const VelkoPointerSlots* t, VelkoPointerState* p) {
            const VelkoRect ahead{{10, -5}, {20, 5}};
            EXPECT_EQ(t->is_still(t, p), 1);
            // The same box that was ahead before. Without movement there is no direction, so the
            // answer is 0.
            EXPECT_EQ(t->moving_towards_rect(t, p, &ahead), 0);
        });
    });
    // A click with the primary button.
    script.ui_pass({gui::testing::press(5, 5)}, [](gui::Ui&) {});
    // Press and release come in separate passes at the same point, and the click is reported in
    // the pass of the release.
    script.ui_pass({gui::testing::release(5, 5)}, [&](gui::Ui& root) {
        pointer_of_frame(root, [](const VelkoPointerSlots* t, VelkoPointerState* p) {
            EXPECT_EQ(t->primary_clicked(t, p), 1);
            EXPECT_EQ(t->button_clicked(t, p, 0), 1);
            EXPECT_EQ(t->button_clicked(t, p, 1), 0);
            EXPECT_EQ(t->any_released(t, p), 1);
            EXPECT_EQ(t->primary_released(t, p), 1);
            VelkoOptF64 start;
            t->press_start_time(&start, t, p);
            // The start time of the press can still be read in the frame that releases it.
            EXPECT_EQ(start.tag, VELKO_PRESENT);
        });
    });
}

TEST_F(Views, TheResponseTableCallsBackWithTheSameInputView) {
    script.ui_pass({gui::Event::text_input("x")}, [&](gui::Ui& root) {
        // Boxed by hand, so this test owns the box and has to drop it at the end for the fixture's
        // count to match.
        const VelkoResponse box = boxed_response(root.allocate_response({10, 10}, gui::Sense::click_only()));
        VelkoInputState* seen = nullptr;
        InputFn fn{[&](const VelkoInputView& v) {
            seen = v.input;
            EXPECT_EQ(v.table, input_slots());
        }};
        const VelkoInputCallbackRecord rec = fn.record();
        box.table->input(box.table, box.box, &rec);
        EXPECT_EQ(fn.calls, 1);
        // The callback gets the address of the context's own input state and not a copy, which is
        // why a key press taken through a view is gone for everyone.
        EXPECT_EQ(seen, reinterpret_cast<VelkoInputState*>(&script.ctx->input_mut()));
        // No record, or no function: nothing is called.
        box.table->input(box.table, box.box, nullptr);
        // The first pointer is valid and the function is null, so it is the missing function that
        // must stop the call. The count stays at 1 for both this and the null record.
        const VelkoInputCallbackRecord empty{&fn, nullptr, nullptr};
        View(root).t->input(View(root).t, View(root).r, &empty);
        EXPECT_EQ(fn.calls, 1);
        box.table->drop(box.table, box.box);
    });
}
