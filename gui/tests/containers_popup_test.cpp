/*
 * Opens popups and combo boxes in a scripted context, clicks or presses keys at known points and
 * checks where they appear and when they close. The open state may live in a flag of the caller or
 * in the context's memory under the popup's id; show reads it, runs the content and reports
 * closing in its output. A popup is measured in its first shown pass, so scenes run for some
 * passes before positions are compared or points inside are clicked. A closing popup is still
 * returned for the pass in which it closes, and is gone in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "gui/containers.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::drag;
using testing::move;
using testing::press;
using testing::release;
using testing::Script;

// A popup whose rectangle is its content (no frame) of `size`.
Popup bare_popup(const char* name) {
    Popup p;
    p.id = Id::from_str(name);
    p.frame = Frame::none();
    // Open by default, with no flag or memory involved; tests about opening and closing replace
    // this.
    p.open = PopupOpen::always();
    return p;
}

// Its centre is (150, 110), and it lies far enough from the screen's edges for a 50 by 30 popup to
// fit on any side.
const Rect kAnchor({100, 100}, {200, 120});

TEST(Popup, SitsWhereItsAnchorAndAlignmentPutIt) {
    struct Case {
        const char* what;
        PopupAnchor anchor;
        RectAlign align;
        Pos2 want;  // left-top of a 50 by 30 popup with a gap of 4, on an 800 by 600 screen
    };
    // Below, the gap gives 120 + 4; above, 100 - 4 - 30 is 66; to the left, 100 - 4 - 50 is 46.
    // Centred, the gap is dropped: 150 - 25 and 110 - 15. A position acts as an anchor without
    // size. The flips come from 590 + 4 + 30 passing 600 and 780 + 4 + 50 passing 800, which puts
    // the popup at 570 - 34 and 700 - 54.
    const Case cases[] = {
        {"below, start", PopupAnchor::at_rect(kAnchor), RectAlign::bottom_start(), {100, 124}},
        {"above, start", PopupAnchor::at_rect(kAnchor), RectAlign::top_start(), {100, 66}},
        {"right, start", PopupAnchor::at_rect(kAnchor), RectAlign::right_start(), {204, 100}},
        {"left, start", PopupAnchor::at_rect(kAnchor), RectAlign::left_start(), {46, 100}},
        {"below, end", PopupAnchor::at_rect(kAnchor), {Align2::right_bottom(), Align2::right_top()}, {150, 124}},
        {"centred: no gap",
         PopupAnchor::at_rect(kAnchor),
         {Align2::center_center(), Align2::center_center()},
         {125, 95}},
        {"at a position", PopupAnchor::at_position({300, 300}), RectAlign::bottom_start(), {300, 304}},
        // No room below or to the right: flipped to the other side.
        {"flips above", PopupAnchor::at_rect(Rect({100, 570}, {200, 590})), RectAlign::bottom_start(), {100, 536}},
        {"flips left", PopupAnchor::at_rect(Rect({700, 100}, {780, 120})), RectAlign::right_start(), {646, 100}},
    };
    for (const Case& c : cases) {
        Script s;
        Popup p = bare_popup(c.what);
        p.anchor = c.anchor;
        p.align = c.align;
        p.gap = 4.0f;
        std::optional<Popup::Output> out;
        auto scene = [&](Context& ctx) { out = p.show(ctx, [](Ui& ui) { ui.allocate_space({50, 30}); }); };
        // Only the last pass is checked, once the popup has its measured size, which placing it
        // above, to the left or centred needs.
        for (int i = 0; i < 3; ++i) s.pass({}, scene);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->rect, Rect::from_min_size(c.want, {50, 30})) << c.what;
    }
}

TEST(Popup, PointerAnchorFollowsThePointerPointerAtOpenStays) {
    for (PopupAnchor anchor : {PopupAnchor::pointer(), PopupAnchor::pointer_at_open()}) {
        Script s;
        Popup p = bare_popup("at the pointer");
        p.anchor = anchor;
        std::optional<Popup::Output> out;
        auto scene = [&](Context& ctx) { out = p.show(ctx, [](Ui& ui) { ui.allocate_space({50, 30}); }); };
        s.pass({}, scene);
        EXPECT_FALSE(out.has_value());  // no pointer yet: nowhere to put it
        // The pass without a pointer does not fix the opening position: pointer_at_open takes
        // (300, 200), the first position there is, and keeps it.
        s.pass({move(300, 200)}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->rect.min, Pos2(300, 200));
        s.pass({move(350, 260)}, scene);
        s.pass({}, scene);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->rect.min, anchor.kind == PopupAnchorKind::Pointer ? Pos2(350, 260) : Pos2(300, 200));
    }
}

TEST(Popup, OpenRules) {
    struct Case {
        const char* what;
        PopupOpen open;
        std::vector<bool> shown;  // in four passes
        bool remembered_after = false;
    };
    // The flag rules are given the addresses of these two, so they have to outlive the cases and
    // are shared by the whole loop.
    bool on = true, off = false;
    // Toggle flips the remembered state in each pass, from closed to open, closed, open, closed,
    // so it is not open at the end. Set writes the state, so it lasts after the passes. Always and
    // the flag rules show the popup without leaving it marked open in memory, and a null flag
    // counts as closed.
    const Case cases[] = {
        {"always", PopupOpen::always(), {true, true, true, true}},
        {"closed", PopupOpen::closed(), {false, false, false, false}},
        {"flag set", PopupOpen::by_flag(&on), {true, true, true, true}},
        {"flag clear", PopupOpen::by_flag(&off), {false, false, false, false}},
        {"no flag", PopupOpen::by_flag(nullptr), {false, false, false, false}},
        {"remembered, closed", PopupOpen::remembered(), {false, false, false, false}},
        {"toggled every pass",
         {PopupOpen::Rule::Remembered, nullptr, PopupOpen::Command::Toggle},
         {true, false, true, false}},
        {"set open",
         {PopupOpen::Rule::Remembered, nullptr, PopupOpen::Command::Set, true},
         {true, true, true, true},
         true},
        {"set closed",
         {PopupOpen::Rule::Remembered, nullptr, PopupOpen::Command::Set, false},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Script s;
        Popup p = bare_popup(c.what);
        p.anchor = PopupAnchor::at_rect(kAnchor);
        p.open = c.open;
        std::vector<bool> shown;
        int ran = 0;
        for (int i = 0; i < 4; ++i) {
            std::optional<Popup::Output> out;
            s.pass({}, [&](Context& ctx) { out = p.show(ctx, [&](Ui&) { ++ran; }); });
            shown.push_back(out.has_value());
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        // The content runs once in each pass where the popup is shown, the measuring one included,
        // and not at all when closed.
        EXPECT_EQ(ran, int(std::count(c.shown.begin(), c.shown.end(), true))) << c.what;
        EXPECT_EQ(is_popup_open(*s.ctx, p.id), c.remembered_after) << c.what;
    }
    EXPECT_TRUE(on);  // never cleared: the popup was not closed
}

TEST(Popup, ClosesByItsCloseBehaviourAndEscapeClearingItsFlag) {
    enum class Input { ClickInside, ClickOutside, ClickAnchor, Escape };
    struct Case {
        PopupCloseBehavior close;
        bool anchor_is_outside;
        Input input;
        bool closes;
    };
    using B = PopupCloseBehavior;
    // Under CloseOnClickOutside a click on the anchor leaves the popup open unless
    // anchor_click_is_outside is set. That setting changes nothing under IgnoreClicks, and Escape
    // closes the popup under all three behaviours.
    const Case cases[] = {
        {B::CloseOnClick, false, Input::ClickInside, true},
        {B::CloseOnClick, false, Input::ClickOutside, true},
        {B::CloseOnClick, false, Input::ClickAnchor, true},
        {B::CloseOnClick, false, Input::Escape, true},
        {B::CloseOnClickOutside, false, Input::ClickInside, false},
        {B::CloseOnClickOutside, false, Input::ClickOutside, true},
        {B::CloseOnClickOutside, false, Input::ClickAnchor, false},
        {B::CloseOnClickOutside, true, Input::ClickAnchor, true},
        {B::CloseOnClickOutside, false, Input::Escape, true},
        {B::IgnoreClicks, false, Input::ClickInside, false},
        {B::IgnoreClicks, false, Input::ClickOutside, false},
        {B::IgnoreClicks, true, Input::ClickAnchor, false},
        {B::IgnoreClicks, false, Input::Escape, true},
    };
    for (const Case& c : cases) {
        Script s;
        bool open = true;
        Popup p = bare_popup("closing");
        p.anchor = PopupAnchor::at_rect(kAnchor);
        p.open = PopupOpen::by_flag(&open);
        p.close = c.close;
        p.anchor_click_is_outside = c.anchor_is_outside;
        std::optional<Popup::Output> out;
        auto scene = [&](Context& ctx) { out = p.show(ctx, [](Ui& ui) { ui.allocate_space({50, 30}); }); };
        s.pass({}, scene);
        s.pass({}, scene);
        // (120, 135) is in the popup below the anchor and (500, 400) is clear of both. Escape also
        // ends up at the anchor's centre, but there the pointer only moves and is not pressed.
        const Pos2 at = c.input == Input::ClickInside    ? Pos2(120, 135)
                        : c.input == Input::ClickOutside ? Pos2(500, 400)
                                                         : kAnchor.center();
        std::vector<Event> events = {move(at.x, at.y)};
        if (c.input == Input::Escape) {
            events.push_back(Event::key_event(Key::Escape, true));
        } else {
            events.push_back(press(at.x, at.y));
            events.push_back(release(at.x, at.y));
        }
        s.pass(events, scene);
        const int k = int(&c - cases);
        ASSERT_TRUE(out) << k;  // shown in the pass it closes in
        EXPECT_EQ(out->closed, c.closes) << k;
        // Closing writes false through the caller's pointer in the same pass.
        EXPECT_EQ(open, !c.closes) << k;
        s.pass({}, scene);
        EXPECT_EQ(out.has_value(), !c.closes) << k;
    }
}

TEST(Popup, TheClickThatOpensItDoesNotCloseIt) {
    Script s;
    Popup p = bare_popup("opened by a click");
    p.anchor = PopupAnchor::at_rect(kAnchor);
    p.open = PopupOpen::remembered();
    p.close = PopupCloseBehavior::CloseOnClick;
    std::optional<Popup::Output> out;
    auto scene = [&](Context& ctx) {
        // Opening comes before show, so the same click is seen by a popup that is already open;
        // with CloseOnClick it would shut at once if that click counted.
        if (ctx.input().pointer.primary_clicked()) open_popup(ctx, p.id);
        out = p.show(ctx, [](Ui& ui) { ui.allocate_space({50, 30}); });
    };
    s.pass({}, scene);
    const Pos2 a = kAnchor.center();
    s.pass({move(a.x, a.y), press(a.x, a.y), release(a.x, a.y)}, scene);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->closed);
    s.pass({}, scene);
    EXPECT_TRUE(out.has_value());
    EXPECT_TRUE(is_any_popup_open(*s.ctx));
}

TEST(Popup, AClickInItsChildPopupIsInside) {
    Script s;
    bool parent_open = true, child_open = true;
    std::optional<Popup::Output> parent, child;
    auto scene = [&](Context& ctx) {
        Popup p = bare_popup("parent");
        p.anchor = PopupAnchor::at_rect(kAnchor);
        p.open = PopupOpen::by_flag(&parent_open);
        p.close = PopupCloseBehavior::CloseOnClickOutside;
        parent = p.show(ctx, [&](Ui& ui) {
            // The child's anchor is this entry, not the whole parent, so a click lower down in the
            // parent is off it.
            const Rect entry = ui.allocate_space({80, 20}).second;
            Popup sub = bare_popup("child");
            sub.anchor = PopupAnchor::at_rect(entry);
            sub.align = RectAlign::right_start();
            // The parent's layer links the two, so that a click in the child, though outside the
            // parent's rectangle, counts as inside the parent.
            sub.parent_layer = ui.layer_id();
            sub.open = PopupOpen::by_flag(&child_open);
            sub.close = PopupCloseBehavior::CloseOnClickOutside;
            child = sub.show(ctx, [](Ui& in) { in.allocate_space({60, 60}); });
            // Adds room below the entry, where the last click of the test lands.
            ui.allocate_space({80, 40});
        });
    };
    for (int i = 0; i < 3; ++i) s.pass({}, scene);
    ASSERT_TRUE(parent && child);
    // The child is above its parent.
    const Areas& areas = s.ctx->memory().areas;
    EXPECT_GT(areas.rank({Order::Foreground, Id::from_str("child")}),
              areas.rank({Order::Foreground, Id::from_str("parent")}));
    const Pos2 in_child = child->rect.center();
    s.pass({move(in_child.x, in_child.y), press(in_child.x, in_child.y), release(in_child.x, in_child.y)}, scene);
    EXPECT_TRUE(parent_open);
    EXPECT_TRUE(child_open);
    // A click in the parent (off the child's anchor) is outside the child.
    const Pos2 in_parent = parent->rect.max - Vec2(5, 5);
    // The child closes alone: for the parent itself this click is inside.
    s.pass({move(in_parent.x, in_parent.y), press(in_parent.x, in_parent.y), release(in_parent.x, in_parent.y)}, scene);
    EXPECT_TRUE(parent_open);
    EXPECT_FALSE(child_open);
}

TEST(Popup, LayerWidthAndACloseRequestFromItsContent) {
    Script s;
    bool close = false;
    Rect content;
    std::optional<Popup::Output> out;
    auto scene = [&](Context& ctx) {
        Popup p;
        p.id = Id::from_str("wide");
        p.anchor = PopupAnchor::at_rect(kAnchor);
        // The width is that of the whole popup; the content gets what the frame's margins leave.
        p.width = 150.0f;
        p.open = PopupOpen::remembered();
        out = p.show(ctx, [&](Ui& ui) {
            content = ui.max_rect();
            ui.allocate_space({20, 20});
            if (close) ui.close();
        });
        EXPECT_EQ(p.layer_id().order, Order::Foreground);
        // The copy keeps the id and differs in kind alone, which is enough to move it to the
        // tooltip layer.
        Popup tip = p;
        tip.kind = PopupKind::Tooltip;
        EXPECT_EQ(tip.layer_id().order, Order::Tooltip);
    };
    // The id alone is enough to open it, before any popup has been shown under it; show then finds
    // it open in memory.
    open_popup(*s.ctx, Id::from_str("wide"));
    for (int i = 0; i < 3; ++i) s.pass({}, scene);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->rect.width(), 150.0f);
    EXPECT_EQ(content.width(), 150.0f - Frame::popup(*s.ctx->style()).total_margin().x);
    close = true;
    // The content's request takes effect within this pass: the output says closed and the
    // remembered state is already cleared when the pass ends.
    s.pass({}, scene);
    EXPECT_TRUE(out && out->closed);
    EXPECT_FALSE(is_popup_open(*s.ctx, Id::from_str("wide")));
}

TEST(ComboBox, OpensOnClickSelectsAndClosesOnTheNextClick) {
    Script s;
    int choice = 0;
    ComboBox::Output out;
    std::vector<Response> items;
    auto scene = [&](Ui& ui) {
        // Cleared in each pass, so an empty list afterwards tells that the content did not run.
        items.clear();
        ComboBox cb;
        cb.label = "Pick";
        cb.selected_text = "item " + std::to_string(choice);
        out = cb.show(ui, [&](Ui& c) {
            for (int i = 0; i < 3; ++i) items.push_back(selectable_value(c, choice, i, "item " + std::to_string(i)));
        });
    };
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
    EXPECT_TRUE(items.empty());
    const Pos2 c = out.response.rect.center();
    // Press and release come in separate passes, and the box opens in the pass of the release.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    EXPECT_TRUE(out.popup_open);
    s.ui_pass({}, scene);  // the popup was measured; now it is shown
    s.ui_pass({}, scene);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_GE(items[0].rect.min.y, out.response.rect.max.y);  // below the box
    const Pos2 p = items[2].rect.center();
    s.ui_pass({move(p.x, p.y), press(p.x, p.y)}, scene);
    s.ui_pass({release(p.x, p.y)}, scene);
    // The choice changes in the pass of the click; the popup's state is read a pass later.
    EXPECT_EQ(choice, 2);
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
    // Escape closes it too.
    s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
    s.ui_pass({release(c.x, c.y)}, scene);
    EXPECT_TRUE(out.popup_open);
    s.ui_pass({Event::key_event(Key::Escape, true)}, scene);
    s.ui_pass({}, scene);
    EXPECT_FALSE(out.popup_open);
}

TEST(ComboBox, PopupIsAboutAsWideAsTheBox) {
    for (float width : {60.0f, 100.0f, 200.0f}) {
        Script s;
        int choice = 0;
        ComboBox::Output out;
        std::vector<Response> items;
        auto scene = [&](Ui& ui) {
            items.clear();
            ComboBox cb;
            cb.width = width;
            cb.selected_text = "a";
            out = cb.show(ui, [&](Ui& c) {
                for (int i = 0; i < 3; ++i) items.push_back(selectable_value(c, choice, i, std::to_string(i)));
            });
        };
        s.ui_pass({}, scene);
        const Pos2 c = out.response.rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y)}, scene);
        s.ui_pass({release(c.x, c.y)}, scene);
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        ASSERT_EQ(items.size(), 3u) << width;
        const float margins = Frame::popup(*s.ctx->style()).total_margin().x;
        for (const Response& r : items) {
            EXPECT_LE(r.rect.width(), width) << width;
            // The entries hold a single digit, so only stretching brings them near the box's
            // width; the popup's margins and one point of slack may be missing.
            EXPECT_GE(r.rect.width(), width - margins - 1.0f) << width;
        }
    }
}

TEST(ComboBox, PickingAnEntryClosesItUnlessClicksAreIgnored) {
    using B = PopupCloseBehavior;
    // All three let the pick change the choice; a click on an entry is inside the popup, so only
    // CloseOnClick then shuts it.
    for (B close : {B::CloseOnClick, B::CloseOnClickOutside, B::IgnoreClicks}) {
        Script s;
        int choice = 0;
        ComboBox::Output out;
        std::vector<Response> items;
        auto scene = [&](Ui& ui) {
            items.clear();
            ComboBox cb;
            cb.id_salt = 9;
            cb.selected_text = "item";
            cb.close = close;
            out = cb.show(ui, [&](Ui& c) {
                for (int i = 0; i < 3; ++i) items.push_back(selectable_value(c, choice, i, std::to_string(i)));
            });
        };
        s.ui_pass({}, scene);
        EXPECT_FALSE(out.content_ran);
        const Pos2 c = out.response.rect.center();
        s.ui_pass({move(c.x, c.y), press(c.x, c.y), release(c.x, c.y)}, scene);
        s.ui_pass({}, scene);
        s.ui_pass({}, scene);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_TRUE(out.content_ran);
        const Pos2 p = items[1].rect.center();
        s.ui_pass({move(p.x, p.y), press(p.x, p.y), release(p.x, p.y)}, scene);
        s.ui_pass({}, scene);
        EXPECT_EQ(choice, 1);
        EXPECT_EQ(out.popup_open, close != B::CloseOnClick) << int(close);
    }
}

TEST(ComboBox, SameSaltSharesTheOpenStateWhateverTheLabel) {
    Script s;
    std::array<ComboBox::Output, 2> out;
    auto scene = [&](Ui& ui) {
        for (int i = 0; i < 2; ++i) {
            ComboBox cb;
            cb.label = i == 0 ? "first" : "second";
            // The popup's state hangs on the salt, not the label, so one click on the first box
            // opens both.
            cb.id_salt = 5;
            cb.selected_text = "x";
            out[std::size_t(i)] = cb.show(ui, [](Ui& c) { label(c, "entry"); });
        }
    };
    s.ui_pass({}, scene);
    const Pos2 c = out[0].response.rect.center();
    s.ui_pass({move(c.x, c.y), press(c.x, c.y), release(c.x, c.y)}, scene);
    s.ui_pass({}, scene);
    EXPECT_TRUE(out[0].popup_open);
    EXPECT_TRUE(out[1].popup_open);
}

}  // namespace
}  // namespace velko::gui
