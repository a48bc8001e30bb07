// The grid and popup slots driven from a C plug-in (plugin_containers.c):
// record defaults and the edge cases of their records, as tables; content
// callbacks exactly when the container shows content; boxes released once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gui/containers.hpp"
#include "pass_script.hpp"
#include "plugin_containers.h"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/response.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::move;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

// Runs grids and popups through the C wrappers for a few passes, then checks where the content
// landed, how often its callback ran and which layer it got. Tests start from a default record,
// let a table row change some fields, and hand the record over in each pass together with a
// ContentLog that the callback fills in. State such as column widths lives in the Script between
// passes, so tables that must not share it start every row with a new one. Responses are released
// inside the pass that made them, after their rectangle has been read. kWord is a plain bit
// pattern used as the second user word; here it is just compared, not followed.
void* const kWord = reinterpret_cast<void*>(std::uintptr_t(0xFFFFFFFFu));

class Plugin : public ::testing::Test {
protected:
    void SetUp() override { boxes_before = live_response_boxes(); }
    // Compares with the count taken in SetUp instead of with zero, so a box alive before the test
    // began is not blamed on it.
    void TearDown() override { EXPECT_EQ(live_response_boxes(), boxes_before) << "every box released once"; }
    // One pass with a root region; `f` gets a view on it.
    gui::FullOutput pass(std::vector<gui::Event> events, const std::function<void(const VelkoRegionView&)>& f) {
        // The view is a local of the callback, so `f` must not keep its address once the pass is
        // over.
        return script.ui_pass(std::move(events), [&](gui::Ui& root) {
            const VelkoRegionView view = region_view(root);
            f(view);
        });
    }
    // Holds what the interface remembers from one pass to the next; assigning a new Script forgets
    // it all.
    Script script;
    std::size_t boxes_before = 0;
};

// Reads through the response's box, so it has to be called before the response is released.
gui::Rect rect_of(const VelkoResponse& r) { return unbox(r.box)->rect; }

}  // namespace

// ---- grid

TEST_F(Plugin, GridRecordDefaultsAndEdgeCases) {
    // `set` is a bare function pointer, so the lambdas in the table cannot capture anything; all
    // they can change is the record they are given.
    struct Case {
        const char* what;
        void (*set)(VelkoGridSettings&);
        std::vector<gui::Pos2> want;  // left-top of three 4 by 4 cells; style: interact 40 by 18, spacing 8, 3
    };
    // The expected positions follow from the style. A column is at least 40 wide with a gap of 8,
    // so cells start at 0, 48 and 96; a row is at least 18 high and centres a cell of 4, so the
    // top is (18 - 4) / 2 = 7.
    const Case cases[] = {
        {"defaults: one row", [](VelkoGridSettings&) {}, {{0, 7}, {48, 7}, {96, 7}}},
        {"two columns",
         [](VelkoGridSettings& s) {
             // With two columns the third cell wraps to the next row: 18 for the first row, 3 of
             // spacing and 7 of centring give 28.
             s.columns_tag = VELKO_PRESENT;
             s.columns = 2;
         },
         {{0, 7}, {48, 7}, {0, 28}}},
        {"zero columns is absent",
         [](VelkoGridSettings& s) {
             // The tag says present, yet zero columns must give the same single row as the
             // defaults, not a wrap after every cell.
             s.columns_tag = VELKO_PRESENT;
             s.columns = 0;
         },
         {{0, 7}, {48, 7}, {96, 7}}},
        {"columns with an absent tag", [](VelkoGridSettings& s) { s.columns = 2; }, {{0, 7}, {48, 7}, {96, 7}}},
        {"spacing",
         [](VelkoGridSettings& s) {
             // The second column starts at 40 + 2 = 42 and the second row's cell at 18 + 1 + 7 =
             // 26.
             s.columns_tag = s.spacing_tag = VELKO_PRESENT;
             s.columns = 2;
             s.spacing = {2, 1};
         },
         {{0, 7}, {42, 7}, {0, 26}}},
        {"spacing that is not a number is absent",
         [](VelkoGridSettings& s) {
             // One bad component discards the pair: the row gap is back at 3 as well, so the third
             // cell is at 28 and not at the 26 that a gap of 1 would give.
             s.columns_tag = s.spacing_tag = VELKO_PRESENT;
             s.columns = 2;
             s.spacing = {std::nanf(""), 1};
         },
         {{0, 7}, {48, 7}, {0, 28}}},
        {"minimum cell size",
         [](VelkoGridSettings& s) {
             // The minimums replace the style's 40 by 18: the second column starts at 10 + 8 = 18,
             // a cell is centred at (6 - 4) / 2 = 1, and the second row's cell is at 6 + 3 + 1 =
             // 10.
             s.columns_tag = s.min_col_width.tag = s.min_row_height.tag = VELKO_PRESENT;
             s.columns = 2;
             s.min_col_width.value = 10;
             s.min_row_height.value = 6;
         },
         {{0, 1}, {18, 1}, {0, 10}}},
        {"negative minimum is absent",
         [](VelkoGridSettings& s) {
             // Falls back to the style's 40, so the second column is at 48 again.
             s.columns_tag = s.min_col_width.tag = VELKO_PRESENT;
             s.columns = 2;
             s.min_col_width.value = -10;
         },
         {{0, 7}, {48, 7}, {0, 28}}},
    };
    for (const Case& c : cases) {
        ContentLog log{};
        log.cells = 3;
        log.cell_w = log.cell_h = 4;
        VelkoGridSettings s = plugin_grid_defaults();
        c.set(s);
        // The grid remembers column widths between passes, so a second pass also covers a grid
        // that starts from remembered widths. The callback must run once in each, hence two calls.
        for (int i = 0; i < 2; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                VelkoResponse r = plugin_grid(&v, &s, &log, kWord);
                plugin_release(&r);
            });
        EXPECT_EQ(log.calls, 2) << c.what;
        // Both user words must reach the callback as they were passed in; the second has all of
        // its low 32 bits set, so a cut or sign-extended value would show.
        EXPECT_EQ(log.a, &log) << c.what;
        EXPECT_EQ(log.b, kWord) << c.what;
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(gui::Pos2(log.cell_rects[i].min.x, log.cell_rects[i].min.y), c.want[i]) << c.what << " " << i;
    }
}

TEST_F(Plugin, GridSaltsAreBothWordsAndNoSettingsIsOneRow) {
    // A grid keeps its column widths under its id: a grid with another salt in
    // the same place starts from its own.
    struct Case {
        std::uint64_t first, second;
        bool shared;
    };
    // The second pair differs in both halves but would be equal if the halves were merely added or
    // combined with exclusive or. The third pair has the same low half, so it would be shared if
    // the upper half were dropped.
    const Case cases[] = {{1, 1, true}, {1, 1ull << 32, false}, {1, (1ull << 32) + 1, false}};
    for (const Case& c : cases) {
        Script fresh;
        // Without a new Script the widths stored for salt 1 by the previous row would still be
        // there.
        script = std::move(fresh);
        ContentLog wide{}, small{};
        wide.cells = small.cells = 2;
        wide.cell_w = 100;
        wide.cell_h = small.cell_w = small.cell_h = 4;
        VelkoGridSettings s = plugin_grid_defaults();
        // These passes store a first column of 100 under the first salt before the narrow grid
        // asks for it.
        for (int i = 0; i < 2; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                s.id_salt = c.first;
                VelkoResponse r = plugin_grid(&v, &s, &wide, nullptr);
                plugin_release(&r);
            });
        pass({}, [&](const VelkoRegionView& v) {
            s.id_salt = c.second;
            VelkoResponse r = plugin_grid(&v, &s, &small, nullptr);
            plugin_release(&r);
        });
        // The second cell starts after the first column and a gap of 8: 100 + 8 = 108 when the
        // stored width is found, 40 + 8 = 48 when the grid starts from the style's minimum.
        EXPECT_EQ(small.cell_rects[1].min.x, c.shared ? 108.0f : 48.0f) << c.second;
    }
    ContentLog log{};
    log.cells = 3;
    log.cell_w = log.cell_h = 4;
    pass({}, [&](const VelkoRegionView& v) {
        // The log is passed as a word without a function, so any call counted in it would be an
        // error.
        VelkoCallbackRecord cb{&log, nullptr, nullptr};
        VelkoResponse none = velko_response(v.table->grid(v.table, v.region, nullptr, &cb));
        plugin_release(&none);  // no settings and no function: an empty grid, still a box
    });
    EXPECT_EQ(log.calls, 0);
}

// ---- popup

namespace {

// 100 wide and 20 high, and well away from the pointer at (400, 300), so a popup placed by the
// wrong one of the two cannot land on the expected spot.
const gui::Rect kAnchor({100, 100}, {200, 120});

// Builds the record the popup tests begin with. With the zero frame no margin is added, so the
// popup's rectangle is exactly its content's and expected positions need no correction.
VelkoPopupRecord anchored(std::uint64_t id) {
    VelkoPopupRecord p = plugin_popup_defaults(id);
    p.anchor = {{kAnchor.min.x, kAnchor.min.y}, {kAnchor.max.x, kAnchor.max.y}};
    p.frame.tag = VELKO_PRESENT;  // an all-zero frame: the popup is its content
    return p;
}

}  // namespace

TEST_F(Plugin, PopupIsPlacedByTheRecordsAnchorAndAlignment) {
    struct Case {
        const char* what;
        void (*set)(VelkoPopupRecord&);
        gui::Pos2 want;  // a 50 by 30 popup
    };
    // By default the popup's left-top corner sits on the anchor's left-bottom corner, (100, 120).
    // A gap of 4 pushes it down to 124. In the last two rows a value outside the enumeration must
    // select a fixed fallback.
    const Case cases[] = {
        {"defaults: below, left edges together", [](VelkoPopupRecord&) {}, {100, 120}},
        {"gap", [](VelkoPopupRecord& p) { p.gap = 4; }, {100, 124}},
        {"right of it",
         [](VelkoPopupRecord& p) {
             // The anchor's alignment picks the point (200, 100); the popup's own alignment is
             // still the start, so its left-top corner goes there.
             p.anchor_align_x = VELKO_ALIGN_MAX;
             p.anchor_align_y = VELKO_ALIGN_MIN;
         },
         {200, 100}},
        {"above, right edges together",
         [](VelkoPopupRecord& p) {
             // The same anchor point, (200, 100), now meets the popup's right-bottom corner: 200 -
             // 50 = 150 and 100 - 30 = 70.
             p.anchor_align_x = VELKO_ALIGN_MAX;
             p.anchor_align_y = VELKO_ALIGN_MIN;
             p.popup_align_x = VELKO_ALIGN_MAX;
             p.popup_align_y = VELKO_ALIGN_MAX;
         },
         {150, 70}},
        {"at a position",
         [](VelkoPopupRecord& p) {
             // For a position just `min` counts; the `max` left over from anchored() has no
             // influence on the result.
             p.anchor_kind = VELKO_ANCHOR_POSITION;
             p.anchor.min = {300, 310};
         },
         {300, 310}},
        {"an alignment out of range is the start", [](VelkoPopupRecord& p) { p.popup_align_y = 7; }, {100, 120}},
        {"an anchor kind out of range is the pointer", [](VelkoPopupRecord& p) { p.anchor_kind = 9; }, {400, 300}},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cells = 1;
        log.cell_w = 50;
        log.cell_h = 30;
        VelkoPopupRecord p = anchored(7);
        c.set(p);
        // Stays empty if the callback never got as far as reading a rectangle, which the check
        // after the loop relies on.
        std::optional<gui::Rect> rect;
        // The rectangle is overwritten in every pass, so the placement that gets compared is the
        // one of the third pass, when the popup's size is known from earlier ones.
        for (int i = 0; i < 3; ++i)
            pass({move(400, 300)}, [&](const VelkoRegionView& v) {
                VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
                // A failed ASSERT in a lambda leaves the lambda and not the test, so the rectangle
                // is checked again before it is dereferenced below.
                ASSERT_EQ(r.tag, VELKO_PRESENT) << c.what;
                rect = rect_of(r.response);
                plugin_release(&r.response);
            });
        EXPECT_EQ(log.calls, 3) << c.what;
        ASSERT_TRUE(rect) << c.what;
        EXPECT_EQ(rect->min, c.want) << c.what;
        EXPECT_EQ(rect->size(), gui::Vec2(50, 30)) << c.what;
    }
}

TEST_F(Plugin, PopupOpenRules) {
    struct Case {
        const char* what;
        std::uint32_t rule;
        int flag;  // -1: no flag byte (null address)
        std::uint8_t command_tag, command, value;
        std::vector<int> shown;  // tags over four passes: 0 shown, 1 not
    };
    // For the remembered rule the command is repeated in all four passes. Toggling from closed
    // gives open, closed, open, closed, while setting it open gives four times open. Command 1
    // with an absent tag does nothing, and command 5 with value 0 stays closed, so it is not taken
    // for a toggle.
    const Case cases[] = {
        {"always", VELKO_POPUP_ALWAYS, 0, VELKO_ABSENT, 0, 0, {0, 0, 0, 0}},
        {"closed", VELKO_POPUP_CLOSED, 0, VELKO_ABSENT, 0, 0, {1, 1, 1, 1}},
        {"while the flag is set", VELKO_POPUP_WHILE_FLAG, 1, VELKO_ABSENT, 0, 0, {0, 0, 0, 0}},
        {"any set byte counts", VELKO_POPUP_WHILE_FLAG, 2, VELKO_ABSENT, 0, 0, {0, 0, 0, 0}},
        {"flag clear", VELKO_POPUP_WHILE_FLAG, 0, VELKO_ABSENT, 0, 0, {1, 1, 1, 1}},
        {"no flag byte", VELKO_POPUP_WHILE_FLAG, -1, VELKO_ABSENT, 0, 0, {1, 1, 1, 1}},
        {"remembered, never opened", VELKO_POPUP_REMEMBERED, 0, VELKO_ABSENT, 1, 0, {1, 1, 1, 1}},
        {"toggled every pass", VELKO_POPUP_REMEMBERED, 0, VELKO_PRESENT, 1, 0, {0, 1, 0, 1}},
        {"set open", VELKO_POPUP_REMEMBERED, 0, VELKO_PRESENT, 0, 1, {0, 0, 0, 0}},
        {"set closed", VELKO_POPUP_REMEMBERED, 0, VELKO_PRESENT, 5, 0, {1, 1, 1, 1}},
        {"a rule out of range is closed", 4, 1, VELKO_ABSENT, 0, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        // For -1 the byte exists but the record gets a null address below, so its value does not
        // matter.
        std::uint8_t flag = std::uint8_t(c.flag < 0 ? 0 : c.flag);
        VelkoPopupRecord p = anchored(11);
        p.open_rule = c.rule;
        // Writes the member of `open` that goes with the rule. Rules other than the flag take the
        // second branch, where an absent tag means that no command is given.
        if (c.rule == VELKO_POPUP_WHILE_FLAG)
            p.open.flag = c.flag < 0 ? nullptr : &flag;
        else
            p.open.remembered.command_tag = c.command_tag;
        p.command = c.command;
        p.command_value = c.value;
        std::vector<int> tags;
        for (int i = 0; i < 4; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
                tags.push_back(r.tag);
                // An absent result carries no response, so there is nothing to release.
                if (r.tag == VELKO_PRESENT) plugin_release(&r.response);
            });
        EXPECT_EQ(tags, c.shown) << c.what;
        // Content must run exactly in the passes that showed the popup: {0, 1, 0, 1} has two
        // zeros, so two calls.
        EXPECT_EQ(log.calls, int(std::count(c.shown.begin(), c.shown.end(), 0))) << c.what;
        // A flag of 2 must still be 2 afterwards: the host reads it as set without rewriting it to
        // 1. For -1 there was no byte to look at.
        if (c.flag >= 0) {
            EXPECT_EQ(flag, c.flag) << c.what << ": the flag is only written when it closes itself";
        }
    }
}

// The host reports a close by clearing the plug-in's flag byte. Every row opens the popup with
// that byte, applies one input, then looks at the byte and at whether the content still runs.
TEST_F(Plugin, PopupClosesItselfByClickEscapeOrItsContentClearingTheFlag) {
    enum class Input { ClickOutside, ClickInside, ClickAnchor, Escape, ContentCloses };
    struct Case {
        Input input;
        std::uint32_t close;
        std::uint8_t anchor_is_outside;
        bool closes;
        int region_kind = -1;  // absent
    };
    // Escape and a request from the content close the popup even when clicks are ignored. Clicks
    // depend on `close`, and for the anchor also on whether a click on it counts as outside.
    const Case cases[] = {
        {Input::ClickOutside, VELKO_CLOSE_ON_CLICK_OUTSIDE, 0, true},
        {Input::ClickInside, VELKO_CLOSE_ON_CLICK_OUTSIDE, 0, false},
        {Input::ClickInside, VELKO_CLOSE_ON_CLICK, 0, true},
        {Input::ClickAnchor, VELKO_CLOSE_ON_CLICK_OUTSIDE, 0, false},
        {Input::ClickAnchor, VELKO_CLOSE_ON_CLICK_OUTSIDE, 1, true},
        {Input::ClickOutside, VELKO_CLOSE_IGNORE_CLICKS, 0, false},
        {Input::Escape, VELKO_CLOSE_IGNORE_CLICKS, 0, true},
        {Input::ContentCloses, VELKO_CLOSE_IGNORE_CLICKS, 0, true},
        {Input::ContentCloses, VELKO_CLOSE_IGNORE_CLICKS, 0, true, VELKO_REGION_MENU},
        // A plain region is nothing to close: the request goes nowhere.
        {Input::ContentCloses, VELKO_CLOSE_IGNORE_CLICKS, 0, false, VELKO_REGION_GENERIC},
        {Input::ContentCloses, VELKO_CLOSE_IGNORE_CLICKS, 0, true, 200},  // out of range: absent
        {Input::ClickOutside, 9, 0, true},                                // out of range: close on any click
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cells = 1;
        log.cell_w = 50;
        log.cell_h = 30;
        std::uint8_t flag = 1;
        VelkoPopupRecord p = anchored(21);
        p.open_rule = VELKO_POPUP_WHILE_FLAG;
        p.open.flag = &flag;
        p.close = c.close;
        p.anchor_click_is_outside = c.anchor_is_outside;
        // With -1 the tag keeps its default. Otherwise the number goes in unchecked, so that 200
        // reaches the host as an unknown kind.
        if (c.region_kind >= 0) {
            p.region_kind_tag = VELKO_PRESENT;
            p.region_kind = std::uint32_t(c.region_kind);
        }
        auto show = [&](const VelkoRegionView& v) {
            VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
            if (r.tag == VELKO_PRESENT) plugin_release(&r.response);
        };
        // Two quiet passes put the popup on screen first, so the input meets one that is already
        // open and has been laid out.
        pass({}, show);
        pass({}, show);
        // The popup covers (100, 120) to (150, 150), so (120, 135) is inside it. The anchor's
        // centre, (150, 110), is above the popup's top edge, and (500, 400) is outside both.
        const gui::Pos2 at = c.input == Input::ClickInside   ? gui::Pos2(120, 135)
                             : c.input == Input::ClickAnchor ? kAnchor.center()
                                                             : gui::Pos2(500, 400);
        std::vector<gui::Event> events = {move(at.x, at.y)};
        if (c.input == Input::Escape) events.push_back(gui::Event::key_event(gui::Key::Escape, true));
        // Press and release arrive in the same pass, which must still count as one click. The
        // Escape and content rows get no button events, so nothing else can close them.
        if (c.input == Input::ClickInside || c.input == Input::ClickAnchor || c.input == Input::ClickOutside) {
            events.push_back(press(at.x, at.y));
            events.push_back(release(at.x, at.y));
        }
        // Asks the content callback to close the popup from within. It is set after the quiet
        // passes, since it would otherwise act in the first one.
        log.close = c.input == Input::ContentCloses;
        pass(events, show);
        // The row's index is the label, because these cases have no name.
        EXPECT_EQ(flag, c.closes ? 0 : 1) << int(&c - cases);
        const int before = log.calls;
        // A pass without input tells a lasting close from one that only cleared the byte: a closed
        // popup adds no call, an open one adds one.
        pass({}, show);
        EXPECT_EQ(log.calls - before, c.closes ? 0 : 1) << int(&c - cases);
    }
}

// Three popups with different ids are shown in the same pass, so their layers can be compared
// without one replacing another.
TEST_F(Plugin, PopupLayerWidthKindAndNullArguments) {
    ContentLog log{}, tip{}, wide{};
    VelkoLayerRecord root{};
    for (int i = 0; i < 3; ++i)
        pass({move(400, 300)}, [&](const VelkoRegionView& v) {
            root = plugin_layer(&v);
            VelkoPopupRecord p = anchored(31);
            // The parent layer is the background one, yet the popup's content must report the
            // foreground order: the popup's kind decides, not the layer it was opened from.
            p.layer = root;
            VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
            plugin_release(&r.response);
            VelkoPopupRecord t = anchored(32);
            t.kind = VELKO_POPUP_KIND_TOOLTIP;
            r = plugin_popup(&v, &t, &tip, nullptr);
            plugin_release(&r.response);
            VelkoPopupRecord w = plugin_popup_defaults(33);  // the style's popup frame
            w.anchor = {{10, 10}, {20, 20}};
            // The width is that of the whole popup, frame included, so the content is left with
            // 150 less the frame's left and right margins; the last checks take those margins from
            // the style.
            w.width.tag = VELKO_PRESENT;
            w.width.value = 150;
            w.kind = 77;  // out of range: a plain popup
            r = plugin_popup(&v, &w, &wide, nullptr);
            EXPECT_EQ(rect_of(r.response).width(), 150.0f);
            plugin_release(&r.response);
            // No record: nothing shown; no function: shown, nothing called.
            VelkoCallbackRecord cb{&log, nullptr, nullptr};
            VelkoOptResponse none;
            // Called through the table to pass a null record. `none` starts uninitialised, so the
            // slot has to write the absent tag itself.
            v.table->popup(&none, v.table, v.region, nullptr, &cb);
            EXPECT_EQ(none.tag, VELKO_ABSENT);
            VelkoOptResponse bare = plugin_popup_without_function(&v, &t);
            EXPECT_EQ(bare.tag, VELKO_PRESENT);
            plugin_release(&bare.response);
        });
    EXPECT_EQ(root.order, VELKO_ORDER_BACKGROUND);
    EXPECT_EQ(log.layer.order, VELKO_ORDER_FOREGROUND);
    EXPECT_EQ(tip.layer.order, VELKO_ORDER_TOOLTIP);
    EXPECT_EQ(wide.layer.order, VELKO_ORDER_FOREGROUND);
    const float margins = gui::Frame::popup(*script.ctx->style()).total_margin().x;
    EXPECT_EQ(wide.max_rect.max.x - wide.max_rect.min.x, 150.0f - margins);
    // One call a pass from the first popup; the call without a record, which carries the same log,
    // must add none.
    EXPECT_EQ(log.calls, 3);
}
