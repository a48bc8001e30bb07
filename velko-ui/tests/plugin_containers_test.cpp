// The container slots driven from a C plug-in (plugin_containers.c): record
// defaults and the edge cases of their records, as tables; content callbacks
// exactly when the container shows content; boxes released once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "gui/containers.hpp"
#include "pass_script.hpp"
#include "plugin_containers.h"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/response.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::move;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

// A context word that points at no object. The tests compare it as a value and must not
// dereference it; it shows that the second word travels through host and callback unchanged.
void* const kWord = reinterpret_cast<void*>(std::uintptr_t(0xFFFFFFFFu));

// Every case here runs under one rule: the count of live response boxes must be the same after the
// test as before it. A response dropped without its plugin_release therefore fails in TearDown,
// not at the line that lost it, so a new call that returns a response needs its release in the
// same callback.
class Plugin : public ::testing::Test {
protected:
    void SetUp() override { boxes_before = live_response_boxes(); }
    void TearDown() override { EXPECT_EQ(live_response_boxes(), boxes_before) << "every box released once"; }
    // One pass with a root region; `f` gets a view on it.
    gui::FullOutput pass(std::vector<gui::Event> events, const std::function<void(const VelkoRegionView&)>& f) {
        // The view is a local of this callback, so `f` must finish with it before the pass ends.
        // Tests carry out plain values such as rects, flags and logs, and do their checks on those
        // afterwards.
        return script.ui_pass(std::move(events), [&](gui::Ui& root) {
            const VelkoRegionView view = region_view(root);
            f(view);
        });
    }
    // Holds the gui context, and with it all that is remembered from pass to pass: sizes, open
    // states, scroll offsets. Most tables move a new Script in here for each case, because the
    // cases reuse the same ids and would otherwise start from the state the case before left
    // behind.
    Script script;
    std::size_t boxes_before = 0;
};

// Reads through the response's box, so it has to be called before plugin_release gives that box
// back.
gui::Rect rect_of(const VelkoResponse& r) { return unbox(r.box)->rect; }
gui::Rect rect_of(const VelkoRect& r) { return rect_from(r); }

// Where the title was drawn, and the clip it was drawn with.
std::optional<gui::ClippedShape> title_shape(const gui::FullOutput& out, const std::string& title) {
    // The whole text must match, and the first match in drawing order wins, so a title looked up
    // here should be the only text of that wording in the pass. Returns a copy, which outlives the
    // output it was found in.
    for (const gui::ClippedShape& c : out.shapes)
        if (const auto* t = std::get_if<gui::TextShape>(&c.shape.v); t && t->galley->text() == title) return c;
    return std::nullopt;
}

}  // namespace

// ---- grid

TEST_F(Plugin, GridRecordDefaultsAndEdgeCases) {
    // The wanted numbers follow from the style. A column is 40 wide plus 8 spacing, so cells start
    // at 0, 48 and 96. A row is 18 high and a cell of 4 is centred in it, (18 - 4) / 2 = 7 down;
    // the second row starts at 18 + 3 = 21, which puts its cell at 28.
    struct Case {
        const char* what;
        void (*set)(VelkoGridSettings&);
        std::vector<gui::Pos2> want;  // left-top of three 4 by 4 cells; style: interact 40 by 18, spacing 8, 3
    };
    const Case cases[] = {
        {"defaults: one row", [](VelkoGridSettings&) {}, {{0, 7}, {48, 7}, {96, 7}}},
        {"two columns",
         [](VelkoGridSettings& s) {
             s.columns_tag = VELKO_PRESENT;
             s.columns = 2;
         },
         {{0, 7}, {48, 7}, {0, 28}}},
        {"zero columns is absent",
         [](VelkoGridSettings& s) {
             s.columns_tag = VELKO_PRESENT;
             s.columns = 0;
         },
         {{0, 7}, {48, 7}, {96, 7}}},
        {"columns with an absent tag", [](VelkoGridSettings& s) { s.columns = 2; }, {{0, 7}, {48, 7}, {96, 7}}},
        {"spacing",
         [](VelkoGridSettings& s) {
             // With spacing 2 by 1 the second column starts at 40 + 2 = 42 and the second row's
             // cell at 18 + 1 + 7 = 26.
             s.columns_tag = s.spacing_tag = VELKO_PRESENT;
             s.columns = 2;
             s.spacing = {2, 1};
         },
         {{0, 7}, {42, 7}, {0, 26}}},
        {"spacing that is not a number is absent",
         [](VelkoGridSettings& s) {
             s.columns_tag = s.spacing_tag = VELKO_PRESENT;
             s.columns = 2;
             // One bad component drops the whole pair: the valid 1 for the rows is not used
             // either, or the third cell would be at 26 and not at 28.
             s.spacing = {std::nanf(""), 1};
         },
         {{0, 7}, {48, 7}, {0, 28}}},
        {"minimum cell size",
         [](VelkoGridSettings& s) {
             // The minimums replace the style's 40 by 18: the second column starts at 10 + 8 = 18,
             // a cell sits (6 - 4) / 2 = 1 down in its row, and the second row's cell is at 6 + 3
             // + 1 = 10.
             s.columns_tag = s.min_col_width.tag = s.min_row_height.tag = VELKO_PRESENT;
             s.columns = 2;
             s.min_col_width.value = 10;
             s.min_row_height.value = 6;
         },
         {{0, 1}, {18, 1}, {0, 10}}},
        {"negative minimum is absent",
         [](VelkoGridSettings& s) {
             s.columns_tag = s.min_col_width.tag = VELKO_PRESENT;
             s.columns = 2;
             // Were -10 used, the second column would move left of 48; the wanted cells are those
             // of the style's own 40.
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
        // A grid lays its columns out by the widths the pass before measured, so the second pass
        // is the one to check. The log keeps the cells of the last call, while `calls` counts both
        // passes.
        for (int i = 0; i < 2; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                VelkoResponse r = plugin_grid(&v, &s, &log, kWord);
                plugin_release(&r);
            });
        EXPECT_EQ(log.calls, 2) << c.what;
        EXPECT_EQ(log.a, &log) << c.what;
        EXPECT_EQ(log.b, kWord) << c.what;
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(gui::Pos2(log.cell_rects[i].min.x, log.cell_rects[i].min.y), c.want[i]) << c.what << " " << i;
    }
}

// Shows through the remembered column widths which salts lead to the same id.
TEST_F(Plugin, GridSaltsAreBothWordsAndNoSettingsIsOneRow) {
    // A grid keeps its column widths under its id: a grid with another salt in
    // the same place starts from its own.
    struct Case {
        std::uint64_t first, second;
        bool shared;
    };
    // The pairs are chosen to tell the two 32-bit halves apart. 1 and 1 << 32 hold the same halves
    // swapped, so a mere mix of both would join them; 1 and (1 << 32) + 1 agree in the low half,
    // so reading that half alone would join them.
    const Case cases[] = {{1, 1, true}, {1, 1ull << 32, false}, {1, (1ull << 32) + 1, false}};
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog wide{}, small{};
        wide.cells = small.cells = 2;
        wide.cell_w = 100;
        wide.cell_h = small.cell_w = small.cell_h = 4;
        VelkoGridSettings s = plugin_grid_defaults();
        // Two passes with the salt `first` and a cell 100 wide leave a first column of 100 under
        // that id.
        for (int i = 0; i < 2; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                s.id_salt = c.first;
                VelkoResponse r = plugin_grid(&v, &s, &wide, nullptr);
                plugin_release(&r);
            });
        // The narrow grid now stands in the same place. If it finds the wide grid's widths its
        // second cell starts at 100 + 8 = 108; if it starts from its own, at 40 + 8 = 48.
        pass({}, [&](const VelkoRegionView& v) {
            s.id_salt = c.second;
            VelkoResponse r = plugin_grid(&v, &s, &small, nullptr);
            plugin_release(&r);
        });
        EXPECT_EQ(small.cell_rects[1].min.x, c.shared ? 108.0f : 48.0f) << c.second;
    }
    ContentLog log{};
    log.cells = 3;
    log.cell_w = log.cell_h = 4;
    pass({}, [&](const VelkoRegionView& v) {
        // The log is still the first context word although there is no function to call, so its
        // count of 0 below covers this call too. The table is called directly because plugin_grid
        // supplies a callback of its own.
        VelkoCallbackRecord cb{&log, nullptr, nullptr};
        VelkoResponse none = velko_response(v.table->grid(v.table, v.region, nullptr, &cb));
        plugin_release(&none);  // no settings and no function: an empty grid, still a box
    });
    EXPECT_EQ(log.calls, 0);
}

TEST_F(Plugin, StripedGridsShadeTheRowsWhoseIndexIsOdd) {
    struct Case {
        std::uint8_t striped;
        std::uint32_t first_row;
        std::vector<int> shaded;  // of the grid's three rows
    };
    // A row's index is first_row plus its place in the grid. From 1 the three rows have the
    // indices 1, 2 and 3, so places 0 and 2 are shaded; from 2 they are 2, 3 and 4, so only place
    // 1 is. This lets a grid that shows part of a longer table keep each row's shade.
    const Case cases[] = {{0, 0, {}}, {1, 0, {1}}, {1, 1, {0, 2}}, {1, 2, {1}}};
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        // Six cells in two columns make three rows; row r holds the cells 2r and 2r + 1, which the
        // search below relies on.
        log.cells = 6;
        log.cell_w = log.cell_h = 4;
        VelkoGridSettings s = plugin_grid_defaults();
        s.columns_tag = VELKO_PRESENT;
        s.columns = 2;
        s.striped = c.striped;
        s.first_row = c.first_row;
        gui::FullOutput out;
        for (int i = 0; i < 2; ++i)  // stripes follow the rows as the pass before laid them out
            out = pass({}, [&](const VelkoRegionView& v) {
                VelkoResponse r = plugin_grid(&v, &s, &log, nullptr);
                plugin_release(&r);
            });
        // Stripes are recognised by their fill alone, so the colour must be the one of the style
        // the pass was drawn with.
        const gui::Color32 faint = script.ctx->style()->visuals.faint_bg_color;
        std::vector<int> shaded;
        for (const gui::ClippedShape& cs : out.shapes) {
            const auto* rect = std::get_if<gui::RectShape>(&cs.shape.v);
            if (!rect || rect->fill != faint) continue;
            // A stripe counts for a row only if it covers both of its cells, so shading that stops
            // after the first column would not be found. Rows are noted in drawing order, and the
            // comparison below expects them from top to bottom.
            for (int row = 0; row < 3; ++row)
                if (rect->rect.contains_rect(rect_of(log.cell_rects[2 * row])) &&
                    rect->rect.contains_rect(rect_of(log.cell_rects[2 * row + 1])))
                    shaded.push_back(row);
        }
        EXPECT_EQ(shaded, c.shaded) << int(c.striped) << " from " << c.first_row;
    }
}

// ---- popup

namespace {

// 100 wide and 20 high with its centre at (150, 110). The popup positions and the click points
// below are worked out from these numbers.
const gui::Rect kAnchor({100, 100}, {200, 120});

// A popup record with known geometry: tied to kAnchor, and with no margins around its content, so
// that a 50 by 30 cell makes a popup of exactly 50 by 30.
VelkoPopupRecord anchored(std::uint64_t id) {
    VelkoPopupRecord p = plugin_popup_defaults(id);
    p.anchor = {{kAnchor.min.x, kAnchor.min.y}, {kAnchor.max.x, kAnchor.max.y}};
    p.frame.tag = VELKO_PRESENT;  // an all-zero frame: the popup is its content
    return p;
}

}  // namespace

TEST_F(Plugin, PopupIsPlacedByTheRecordsAnchorAndAlignment) {
    // The anchor alignment picks a point of the anchor, and the popup alignment picks the point of
    // the popup that is laid on it. By default the anchor's left-bottom (100, 120) meets the
    // popup's left-top.
    struct Case {
        const char* what;
        void (*set)(VelkoPopupRecord&);
        gui::Pos2 want;  // a 50 by 30 popup
    };
    const Case cases[] = {
        {"defaults: below, left edges together", [](VelkoPopupRecord&) {}, {100, 120}},
        {"gap", [](VelkoPopupRecord& p) { p.gap = 4; }, {100, 124}},
        {"right of it",
         [](VelkoPopupRecord& p) {
             p.anchor_align_x = VELKO_ALIGN_MAX;
             p.anchor_align_y = VELKO_ALIGN_MIN;
         },
         {200, 100}},
        {"above, right edges together",
         [](VelkoPopupRecord& p) {
             // The anchor's right-top corner (200, 100) meets the popup's right-bottom corner, so
             // the popup's left-top is at 200 - 50 = 150 and 100 - 30 = 70.
             p.anchor_align_x = VELKO_ALIGN_MAX;
             p.anchor_align_y = VELKO_ALIGN_MIN;
             p.popup_align_x = VELKO_ALIGN_MAX;
             p.popup_align_y = VELKO_ALIGN_MAX;
         },
         {150, 70}},
        {"at a position",
         [](VelkoPopupRecord& p) {
             // With this kind only anchor.min counts. anchor.max keeps kAnchor's (200, 120), which
             // lies before the new min, and has no part in the result.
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
        std::optional<gui::Rect> rect;
        // Later passes can place the popup by the size measured before, so the last rect is the
        // one compared. The pointer is put at (400, 300) in each pass because the case with an
        // unknown anchor kind is placed there.
        for (int i = 0; i < 3; ++i)
            pass({move(400, 300)}, [&](const VelkoRegionView& v) {
                VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
                // A failed ASSERT leaves only this lambda, not the test. That is why `rect` is an
                // optional and is asserted again after the passes, before it is read.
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
    // One row is one rule with its inputs, followed over four passes, because the remembered rule
    // can give another answer each time.
    struct Case {
        const char* what;
        std::uint32_t rule;
        int flag;  // -1: no flag byte (null address)
        std::uint8_t command_tag, command, value;
        std::vector<int> shown;  // tags over four passes: 0 shown, 1 not
    };
    // The command counts only when its tag is present: the never opened popup carries command 1
    // with an absent tag and stays shut. With the tag, command 1 flips the state before showing,
    // so a closed popup is shown in passes one and three. Command 5 with value 0 stays shut
    // throughout, so it is not taken for a toggle.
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
        std::uint8_t flag = std::uint8_t(c.flag < 0 ? 0 : c.flag);
        VelkoPopupRecord p = anchored(11);
        p.open_rule = c.rule;
        // The rule decides which part of `open` is filled: the address of the flag byte, or the
        // tag of the remembered command. The command and its value lie outside `open` and are set
        // under every rule.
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
        // The content ran exactly in the passes whose tag is 0, once in each. Toggling gives {0,
        // 1, 0, 1}, hence two calls.
        EXPECT_EQ(log.calls, int(std::count(c.shown.begin(), c.shown.end(), 0))) << c.what;
        // Without a flag byte the popup was handed a null address and the local is unused. In the
        // other cases the exact value has to survive: a flag of 2 must not come back as 1.
        if (c.flag >= 0) {
            EXPECT_EQ(flag, c.flag) << c.what << ": the flag is only written when it closes itself";
        }
    }
}

TEST_F(Plugin, PopupClosesItselfByClickEscapeOrItsContentClearingTheFlag) {
    enum class Input { ClickOutside, ClickInside, ClickAnchor, Escape, ContentCloses };
    struct Case {
        Input input;
        std::uint32_t close;
        std::uint8_t anchor_is_outside;
        bool closes;
        // The member's default keeps -1 for rows that do not name a kind; any value from 0 up is
        // written into the record with its tag present, 200 included.
        int region_kind = -1;  // absent
    };
    // The same click is judged differently by the close rule. Inside the popup it closes only
    // under VELKO_CLOSE_ON_CLICK; on the anchor it closes under the outside rule only if the
    // record says that the anchor is outside. Escape and the content's own request work even where
    // clicks are ignored.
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
        if (c.region_kind >= 0) {
            p.region_kind_tag = VELKO_PRESENT;
            p.region_kind = std::uint32_t(c.region_kind);
        }
        auto show = [&](const VelkoRegionView& v) {
            VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
            if (r.tag == VELKO_PRESENT) plugin_release(&r.response);
        };
        // The popup has to be on screen before it can be clicked, so two passes without input come
        // first.
        pass({}, show);
        pass({}, show);
        // The popup covers (100, 120) to (150, 150). (120, 135) is inside it, the anchor's centre
        // (150, 110) is above it, and (500, 400) is away from both.
        const gui::Pos2 at = c.input == Input::ClickInside   ? gui::Pos2(120, 135)
                             : c.input == Input::ClickAnchor ? kAnchor.center()
                                                             : gui::Pos2(500, 400);
        std::vector<gui::Event> events = {move(at.x, at.y)};
        if (c.input == Input::Escape) events.push_back(gui::Event::key_event(gui::Key::Escape, true));
        // The move, press and release all reach the same pass, so the whole click is over by the
        // end of it.
        if (c.input == Input::ClickInside || c.input == Input::ClickAnchor || c.input == Input::ClickOutside) {
            events.push_back(press(at.x, at.y));
            events.push_back(release(at.x, at.y));
        }
        // Only now does the content ask to be closed; the two passes before ran with the request
        // off.
        log.close = c.input == Input::ContentCloses;
        pass(events, show);
        EXPECT_EQ(flag, c.closes ? 0 : 1) << int(&c - cases);
        // The content may still run in the pass in which the popup closes. Only the pass after it
        // tells: no call if it closed, one if it is still open.
        const int before = log.calls;
        pass({}, show);
        EXPECT_EQ(log.calls - before, c.closes ? 0 : 1) << int(&c - cases);
    }
}

TEST_F(Plugin, PopupLayerWidthKindAndNullArguments) {
    ContentLog log{}, tip{}, wide{};
    VelkoLayerRecord root{};
    for (int i = 0; i < 3; ++i)
        pass({move(400, 300)}, [&](const VelkoRegionView& v) {
            root = plugin_layer(&v);
            VelkoPopupRecord p = anchored(31);
            // Naming the root's background layer here does not put the popup on it: the order
            // noted by the content, checked below, is the foreground.
            p.layer = root;
            VelkoOptResponse r = plugin_popup(&v, &p, &log, nullptr);
            plugin_release(&r.response);
            VelkoPopupRecord t = anchored(32);
            t.kind = VELKO_POPUP_KIND_TOOLTIP;
            // `r` is used again for each popup, so each response has to be released before the
            // next call overwrites it, or its box would be lost.
            r = plugin_popup(&v, &t, &tip, nullptr);
            plugin_release(&r.response);
            VelkoPopupRecord w = plugin_popup_defaults(33);  // the style's popup frame
            w.anchor = {{10, 10}, {20, 20}};
            w.width.tag = VELKO_PRESENT;
            w.width.value = 150;
            w.kind = 77;  // out of range: a plain popup
            r = plugin_popup(&v, &w, &wide, nullptr);
            EXPECT_EQ(rect_of(r.response).width(), 150.0f);
            plugin_release(&r.response);
            // No record: nothing shown; no function: shown, nothing called.
            VelkoCallbackRecord cb{&log, nullptr, nullptr};
            // Left without a value on purpose of the check: the call writes its result through the
            // first argument, and must set the tag even when it is given no record.
            VelkoOptResponse none;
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
    // The width asked for is that of the popup with its frame. The style's frame takes its margins
    // from both sides, and what remains of the 150 is the content's.
    const float margins = gui::Frame::popup(*script.ctx->style()).total_margin().x;
    EXPECT_EQ(wide.max_rect.max.x - wide.max_rect.min.x, 150.0f - margins);
    // One call per pass, all from the first popup; the two calls without a function added none.
    EXPECT_EQ(log.calls, 3);
}

// ---- every container: content exactly when shown

TEST_F(Plugin, ContainersThatShowContentCallBackOnceWithTheContextWordsUnchanged) {
    // Null is tried beside kWord because a null context word is as valid as another one and must
    // not be taken for a missing callback.
    for (void* word : {static_cast<void*>(nullptr), kWord}) {
        for (int which = 0; which < PLUGIN_CONTAINERS; ++which) {
            Script fresh;
            script = std::move(fresh);
            ContentLog log{}, inner{};
            log.nested = &inner;  // a container opened inside gets a region of its own, inside the first
            VelkoRegion* root = nullptr;
            int ran = 0;
            // A single pass is enough: the content must run in the first pass a container is
            // opened in, also for areas and windows, which have no size remembered yet.
            pass({}, [&](const VelkoRegionView& v) {
                root = v.region;
                ran = plugin_open(&v, which, &log, word);
            });
            const char* name = plugin_container_name(which);
            EXPECT_EQ(log.calls, 1) << name;
            EXPECT_EQ(log.a, &log) << name;
            EXPECT_EQ(log.b, word) << name;
            // The region pointers are only compared by address. They belong to the pass, which is
            // over by now, so they must not be followed here.
            EXPECT_NE(log.region, root) << name;
            // plugin_open gives -1 for containers whose result does not say whether the content
            // ran; for those the call count above is the only evidence.
            if (ran >= 0) {
                EXPECT_EQ(ran, 1) << name;
            }
            ASSERT_EQ(inner.calls, 1) << name;
            EXPECT_NE(inner.region, log.region) << name;
            // The group's limits must lie within those of the container around it, so content
            // cannot be offered more room than its parent has.
            EXPECT_TRUE(rect_of(log.max_rect).contains_rect(rect_of(inner.max_rect))) << name;
        }
    }
}

TEST_F(Plugin, ContainersThatShowNothingNeverCallBack) {
    struct Case {
        const char* what;
        void (*open)(const VelkoRegionView&, ContentLog&, std::uint8_t& byte);
        std::uint8_t byte;  // the window's open byte, unchanged
    };
    const Case cases[] = {
        {"a header never opened",
         [](const VelkoRegionView& v, ContentLog& log, std::uint8_t&) {
             VelkoCollapsingResult r = plugin_collapsing(&v, "Closed header", &log, nullptr);
             EXPECT_EQ(r.body_tag, VELKO_ABSENT);
             EXPECT_EQ(r.body_ran, 0);
             EXPECT_EQ(r.openness, 0.0f);
             plugin_release_collapsing(&r);
         },
         0},
        {"a header forced shut, open by default",
         [](const VelkoRegionView& v, ContentLog& log, std::uint8_t&) {
             VelkoCollapsingHeaderSettings h = plugin_header_defaults("Forced shut");
             // A present `open` outweighs default_open: the header is shut from the first pass
             // although it would start open.
             h.open_tag = VELKO_PRESENT;
             h.open = 0;
             h.default_open = 1;
             VelkoCollapsingResult r = plugin_collapsing_header(&v, &h, &log, nullptr);
             EXPECT_EQ(r.body_tag, VELKO_ABSENT);
             plugin_release_collapsing(&r);
         },
         0},
    };
    // A hidden window has no response to release, so only its flags are looked at. The open byte
    // is the caller's, passed in by reference to see that the host leaves it alone.
    auto closed_window = [](const VelkoRegionView& v, ContentLog& log, std::uint8_t& byte) {
        VelkoWindowSettings w = plugin_window_defaults(0x51D0);
        w.title_bar_tag = w.open_tag = VELKO_PRESENT;
        w.open = &byte;
        VelkoWindowResult r = plugin_window(&v, &w, &log, nullptr);
        EXPECT_EQ(r.hidden, 1);
        EXPECT_EQ(r.content_ran, 0);
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"a window whose open byte is 0", closed_window, 0});
    all.push_back({"a window whose open byte is 2: only 1 is open", closed_window, 2});
    for (const Case& c : all) {
        ContentLog log{};
        std::uint8_t byte = c.byte;
        // Three passes, so that content which would only appear once sizes or states are
        // remembered is caught too.
        for (int frame = 0; frame < 3; ++frame) pass({}, [&](const VelkoRegionView& v) { c.open(v, log, byte); });
        EXPECT_EQ(log.calls, 0) << c.what;
        EXPECT_EQ(byte, c.byte) << c.what;
    }
}

// ---- windows

TEST_F(Plugin, WindowRecordDefaultsAndWhenItIsShown) {
    // `bar` and `flag` are the two tags of the record and `byte` is what the flag points at.
    // `shown` and `glyph` are kept apart because a window can be shown with a title bar and still
    // have no close glyph.
    struct Case {
        const char* what;
        bool bar, flag;
        int byte;  // -1: the flag's address is null
        bool shown, glyph;
    };
    // Only a title bar together with a flag at a real address lets the byte decide. Then 1 shows
    // the window with its glyph, and 0 and 2 both hide it. In the second case the byte is 0 and
    // the window is still shown, since it has no title bar.
    const Case cases[] = {
        {"defaults: no title bar", false, false, 1, true, false},
        {"the open flag is only read with a title bar", false, true, 0, true, false},
        {"a title bar without an open flag has no close glyph", true, false, 0, true, false},
        {"a title bar and an open flag", true, true, 1, true, true},
        {"open byte 0", true, true, 0, false, false},
        {"open byte 2", true, true, 2, false, false},
        {"an open flag at address 0 is none", true, true, -1, true, false},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        // A byte cannot hold the marker -1, so it is stored as 0. What makes that case different
        // is the null address passed in its place.
        std::uint8_t byte = std::uint8_t(std::max(c.byte, 0));
        long host_released = 0;
        std::vector<VelkoWindowResult> results;
        gui::FullOutput last;
        gui::Rect rect;
        const int passes = 12;  // measured, then faded in
        for (int frame = 0; frame < passes; ++frame)
            last = pass({}, [&](const VelkoRegionView& v) {
                VelkoWindowSettings w = plugin_window_defaults(0x51D0);
                w.title_bar_tag = c.bar ? VELKO_PRESENT : VELKO_ABSENT;
                w.title = plugin_owned_text("Window");
                w.open_tag = c.flag ? VELKO_PRESENT : VELKO_ABSENT;
                w.open = c.byte < 0 ? nullptr : &byte;
                // The count is taken around both the call and the release of its result, so the
                // title is seen to be released whichever of the two does it, while the plug-in's
                // own drop afterwards is left out.
                const long before = plugin_own_releases();
                results.push_back(plugin_window(&v, &w, &log, nullptr));
                if (!results.back().hidden) rect = rect_of(results.back().response);
                plugin_release_window(&results.back());
                host_released += plugin_own_releases() - before;
                if (!c.bar) plugin_drop_text(&w.title);  // without a title bar the title stays the plug-in's
            });
        // These results were released in their passes. Only their plain flags may still be read
        // here, not the responses.
        for (const VelkoWindowResult& r : results) {
            EXPECT_EQ(r.hidden, c.shown ? 0 : 1) << c.what;
            EXPECT_EQ(r.content_ran, c.shown ? 1 : 0) << c.what;
        }
        EXPECT_EQ(log.calls, c.shown ? passes : 0) << c.what;
        EXPECT_EQ(byte, std::uint8_t(std::max(c.byte, 0))) << c.what;
        // The title is the host's once it takes it: with a title bar, released once per call, shown or not.
        EXPECT_EQ(host_released, c.bar ? passes : 0) << c.what;
        // The glyph's id is made from the window's id and this text, so its response can be looked
        // up without the host handing it out. No value means that the glyph was not laid out.
        const auto glyph = script.ctx->read_response(gui::Id::from_raw(0x51D0).with("velko_window_close"));
        EXPECT_EQ(glyph.has_value(), c.glyph) << c.what;
        if (c.bar && c.shown) {
            // Centred over the whole bar, glyph or none.
            const auto title = title_shape(last, "Window");
            ASSERT_TRUE(title) << c.what;
            const auto& t = std::get<gui::TextShape>(title->shape.v);
            // The text shape's position is added to the galley's own rect to get the place on
            // screen; half a point is allowed for rounding.
            EXPECT_NEAR(t.galley->rect.translate(t.pos.to_vec2()).center().x, rect.center().x, 0.5f) << c.what;
        }
    }
}

TEST_F(Plugin, WindowsOfOneIdShareTheirPlaceAndSize) {
    // As two plug-ins would: the second asks for another place and size under the same id.
    ContentLog first{}, second{};
    gui::Rect a, b;
    for (int i = 0; i < 2; ++i)
        pass({}, [&](const VelkoRegionView& v) {
            // The same record serves both calls, with other defaults written in between. Defaults
            // apply only while nothing is stored under the id, and the first call has already
            // stored (100, 100) and 200 by 100, so the second window gets those even in the first
            // pass.
            VelkoWindowSettings w = plugin_window_defaults(0x5A5E);
            w.area.default_pos = {VELKO_PRESENT, {}, {100, 100}};
            w.area.default_size = {200, 100};
            w.resizable_x = w.resizable_y = 1;
            VelkoWindowResult r = plugin_window(&v, &w, &first, nullptr);
            a = rect_of(r.response);
            plugin_release_window(&r);
            w.area.default_pos.value = {300, 300};
            w.area.default_size = {50, 50};
            r = plugin_window(&v, &w, &second, nullptr);
            b = rect_of(r.response);
            plugin_release_window(&r);
        });
    EXPECT_EQ(a.min, gui::Pos2(100, 100));
    EXPECT_EQ(b, a);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 2);
}

namespace {

// A 200 by 100 window with the host's title bar at (100, 100), scrolling content of 16 rows 40 high.
struct TallWindow {
    std::uint8_t open = 1;
    ContentLog log{};
    gui::Rect rect;
    TallWindow() {
        log.cells = 16;
        log.cell_w = 150;
        log.cell_h = 40;
    }
    void show(const VelkoRegionView& v) {
        VelkoWindowSettings w = plugin_window_defaults(0x7A11);
        // A forced position, not a default, keeps the window in place, so that any movement seen
        // later comes from scrolling.
        w.area.current_pos.tag = VELKO_PRESENT;
        w.area.current_pos.value = {100, 100};
        w.area.default_size = {200, 100};
        w.resizable_x = w.resizable_y = 1;
        w.scroll.vertical = 1;
        w.title_bar_tag = w.open_tag = VELKO_PRESENT;
        // The text is a literal that is only lent, so no release is due for it; 4 is its length
        // without the closing zero.
        w.title = velko_cow_borrowed("Tall", 4);
        w.open = &open;
        VelkoWindowResult r = plugin_window(&v, &w, &log, nullptr);
        if (!r.hidden) rect = rect_of(r.response);
        plugin_release_window(&r);
    }
    static gui::Id glyph_id() { return gui::Id::from_raw(0x7A11).with("velko_window_close"); }
};

}  // namespace

TEST_F(Plugin, TheTitleBarAndCloseGlyphStayWhileTheContentScrolls) {
    TallWindow win;
    auto show = [&](const VelkoRegionView& v) { win.show(v); };
    pass({}, show);
    // The second pass has the sizes of the first to work with, so its title, glyph and first row
    // are the reference for the comparison after scrolling.
    const gui::FullOutput before = pass({}, show);
    const auto glyph = script.ctx->read_response(TallWindow::glyph_id());
    ASSERT_TRUE(glyph);
    const auto title = title_shape(before, "Tall");
    ASSERT_TRUE(title);
    const gui::Rect first_row = rect_of(win.log.cell_rects[0]);
    // The bar's 24 points from the window's top, the content below it.
    EXPECT_LT(glyph->rect.max.y, win.rect.min.y + 24.0f);
    EXPECT_GE(first_row.min.y, win.rect.min.y + 24.0f);

    const gui::Pos2 mid = win.rect.center();
    // The wheel acts on what is under the pointer, so the pointer is moved to the middle of the
    // window in the same pass. A negative y moves the content up.
    pass({move(mid.x, mid.y), gui::Event::mouse_wheel(gui::MouseWheelUnit::Point, {0, -300})}, show);
    gui::FullOutput after;
    // The scrolling may be spread over several passes; 30 without input let it come to rest before
    // anything is compared.
    for (int i = 0; i < 30; ++i) after = pass({}, show);
    EXPECT_LT(win.log.cell_rects[0].min.y, first_row.min.y - 100.0f) << "the content scrolled";
    const auto glyph_after = script.ctx->read_response(TallWindow::glyph_id());
    ASSERT_TRUE(glyph_after);
    EXPECT_EQ(glyph_after->rect, glyph->rect);
    const auto title_after = title_shape(after, "Tall");
    ASSERT_TRUE(title_after);
    EXPECT_EQ(std::get<gui::TextShape>(title_after->shape.v).pos, std::get<gui::TextShape>(title->shape.v).pos);
    // Not clipped by the scrolled content's viewport, which starts below the bar.
    EXPECT_TRUE(title_after->clip_rect.contains_rect(
        std::get<gui::TextShape>(title_after->shape.v)
            .galley->rect.translate(std::get<gui::TextShape>(title_after->shape.v).pos.to_vec2())));

    // The glyph still closes it.
    const gui::Pos2 at = glyph_after->rect.center();
    pass({move(at.x, at.y)}, show);
    // Move, press and release are given in passes of their own, so the glyph is hovered in one
    // pass, held in the next and clicked in the third.
    pass({press(at.x, at.y)}, show);
    pass({release(at.x, at.y)}, show);
    EXPECT_EQ(win.open, 0);
}

TEST_F(Plugin, TheCloseGlyphWritesTheOpenFlag) {
    std::uint8_t open = 1;
    ContentLog log{};
    // Fills the record anew in each pass but points it at the same byte, so a 0 written by one
    // call is what the next call reads.
    auto frame = [&](std::vector<gui::Event> events) {
        pass(std::move(events), [&](const VelkoRegionView& v) {
            VelkoWindowSettings w = plugin_window_defaults(0x51D1);
            w.title_bar_tag = w.open_tag = VELKO_PRESENT;
            w.title = velko_cow_borrowed("Closable", 8);
            w.open = &open;
            w.area.default_size = {200, 100};
            w.resizable_x = w.resizable_y = 1;
            VelkoWindowResult r = plugin_window(&v, &w, &log, nullptr);
            plugin_release_window(&r);
        });
    };
    frame({});
    frame({});
    const auto glyph = script.ctx->read_response(gui::Id::from_raw(0x51D1).with("velko_window_close"));
    ASSERT_TRUE(glyph);
    const gui::Pos2 at = glyph->rect.center();
    frame({move(at.x, at.y)});
    frame({press(at.x, at.y)});
    // Pressing alone must not close the window; the click is complete only with the release.
    EXPECT_EQ(open, 1);
    frame({release(at.x, at.y)});
    EXPECT_EQ(open, 0);  // written during the call; the window still finished that frame
    const int shown = log.calls;
    frame({});
    EXPECT_EQ(log.calls, shown);  // gone from the next call on
    // The five calls are the two passes without input, the move, the press and the release. The
    // pass after them adds none.
    EXPECT_EQ(shown, 5);
}

// ---- areas

TEST_F(Plugin, AreaRecordDefaultsAndPlacement) {
    struct Case {
        const char* what;
        void (*set)(VelkoAreaSettings&);
        gui::Pos2 want;  // left-top of a 60 by 40 area on an 800 by 600 screen
        std::uint32_t order = VELKO_ORDER_MIDDLE;
    };
    // The pivot case gives (100 - 30, 50 - 20) = (70, 30) for a 60 by 40 area. Anchored to the
    // right-top corner with offset (-10, 10) it starts at 800 - 60 - 10 = 730 and 10.
    const Case cases[] = {
        {"forced position",
         [](VelkoAreaSettings& a) {
             a.current_pos.tag = VELKO_PRESENT;
             a.current_pos.value = {100, 50};
         },
         {100, 50}},
        {"default position",
         [](VelkoAreaSettings& a) {
             a.default_pos.tag = VELKO_PRESENT;
             a.default_pos.value = {100, 50};
         },
         {100, 50}},
        {"pivot: the position names the centre",
         [](VelkoAreaSettings& a) {
             a.current_pos.tag = VELKO_PRESENT;
             a.current_pos.value = {100, 50};
             a.pivot_x = a.pivot_y = VELKO_ALIGN_CENTER;
         },
         {70, 30}},
        {"anchored to the right-top corner",
         [](VelkoAreaSettings& a) {
             a.anchor_tag = VELKO_PRESENT;
             a.anchor_align_x = VELKO_ALIGN_MAX;
             a.anchor_align_y = VELKO_ALIGN_MIN;
             a.anchor_offset = {-10, 10};
         },
         {730, 10}},
        {"kept inside its constraint rectangle",
         [](VelkoAreaSettings& a) {
             // The rectangle alone is enough, even with the general flag off. From (690, 440) the
             // area would reach (750, 480), so it is pushed back until it ends at (700, 450),
             // which puts its corner at (640, 410).
             a.constrain = 0;
             a.constrain_to.tag = VELKO_PRESENT;
             a.constrain_to.value = {{500, 300}, {700, 450}};
             a.default_pos.tag = VELKO_PRESENT;
             a.default_pos.value = {690, 440};
         },
         {640, 410}},
        {"order",
         [](VelkoAreaSettings& a) {
             a.current_pos.tag = VELKO_PRESENT;
             a.order = VELKO_ORDER_FOREGROUND;
         },
         {0, 0},
         VELKO_ORDER_FOREGROUND},
        {"an order out of range is the middle",
         [](VelkoAreaSettings& a) {
             a.current_pos.tag = VELKO_PRESENT;
             a.order = 9;
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cells = 1;
        log.cell_w = 60;
        log.cell_h = 40;
        gui::Rect rect;
        VelkoAreaSettings a = plugin_area_defaults(0xA4EB);
        c.set(a);
        // Called back in every pass it is shown in, the first one for its id included.
        for (int i = 0; i < 3; ++i) {
            pass({}, [&](const VelkoRegionView& v) {
                VelkoResponse r = plugin_area(&v, &a, &log, nullptr);
                rect = rect_of(r);
                plugin_release(&r);
            });
            EXPECT_EQ(log.calls, i + 1) << c.what;
        }
        // Taken from the last pass. Pivot, anchor and constraint all need the area's size, which
        // only a pass that has run its content can tell.
        EXPECT_EQ(rect.min, c.want) << c.what;
        EXPECT_EQ(rect.size(), gui::Vec2(60, 40)) << c.what;
        EXPECT_EQ(log.layer.order, c.order) << c.what;
    }
}

// ---- frames and panels: where the content goes

TEST_F(Plugin, FramesPlaceTheirContentByTheirMargins) {
    // `inset` holds the margins without the group's outline; for that case the outline's width is
    // added below from the style, so the numbers stay right if the style's stroke changes.
    struct Case {
        const char* what;
        VelkoResponse (*open)(const VelkoRegionView&, ContentLog&);
        gui::Margin inset;  // of the content inside the frame, each side
        bool group_stroke = false;
    };
    const Case cases[] = {
        {"an all-zero frame is its content",
         [](const VelkoRegionView& v, ContentLog& log) {
             const VelkoFrameRecord zeros{};
             return plugin_frame(&v, &zeros, &log, nullptr);
         },
         {0, 0, 0, 0}},
        {"a frame's margins and stroke",
         [](const VelkoRegionView& v, ContentLog& log) {
             // A stroke takes room of its own outside the inner margin, so each side grows by its
             // width of 1: 2, 4, 6, 8 become 3, 5, 7, 9.
             VelkoFrameRecord f{};
             f.stroke.width = 1;
             f.stroke.color = {255, 255, 255, 255};
             f.inner_margin = {2, 4, 6, 8};
             return plugin_frame(&v, &f, &log, nullptr);
         },
         {3, 5, 7, 9}},
        {"group: 6 on every side inside its outline",
         [](const VelkoRegionView& v, ContentLog& log) { return plugin_group(&v, &log, nullptr); },
         {6, 6, 6, 6},
         true},
        {"central panel without a frame: 8 on every side",
         [](const VelkoRegionView& v, ContentLog& log) { return plugin_central_panel(&v, nullptr, &log, nullptr); },
         {8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        // Each container is also opened with no cells, to see that empty content still leaves a
        // frame of its margins and stroke and does not collapse to nothing.
        for (int cells : {1, 0}) {
            ContentLog log{};
            log.cells = cells;
            log.cell_w = 40;
            log.cell_h = 20;
            gui::Rect frame;
            float stroke = 0;
            pass({}, [&](const VelkoRegionView& v) {
                VelkoResponse r = c.open(v, log);
                frame = rect_of(r);
                plugin_release(&r);
                // Read from a default style, so this holds as long as the script's context keeps
                // that style's stroke.
                if (c.group_stroke) stroke = gui::Style{}.visuals.widgets.noninteractive.bg_stroke.width;
            });
            ASSERT_EQ(log.calls, 1) << c.what;
            // What the frame adds in total. For the group that is 6 + 6 and twice the stroke's
            // width, in both directions.
            const gui::Vec2 around(c.inset.left + c.inset.right + 2 * stroke,
                                   c.inset.top + c.inset.bottom + 2 * stroke);
            if (cells == 0) {
                EXPECT_EQ(frame.size(), around) << c.what << ": empty content, the margins' size";
                continue;
            }
            const gui::Rect in = rect_of(log.cell_rects[0]);
            EXPECT_FLOAT_EQ(in.min.x - frame.min.x, c.inset.left + stroke) << c.what;
            EXPECT_FLOAT_EQ(frame.max.x - in.max.x, c.inset.right + stroke) << c.what;
            EXPECT_FLOAT_EQ(in.min.y - frame.min.y, c.inset.top + stroke) << c.what;
            EXPECT_FLOAT_EQ(frame.max.y - in.max.y, c.inset.bottom + stroke) << c.what;
        }
    }
}

TEST_F(Plugin, ASecondCentralPanelStartsAfterTheFirst) {
    ContentLog log{};
    log.cells = 1;
    log.cell_w = 40;
    log.cell_h = 20;
    pass({}, [&](const VelkoRegionView& v) {
        VelkoResponse a = plugin_central_panel(&v, nullptr, &log, nullptr);
        VelkoResponse b = plugin_central_panel(&v, nullptr, &log, nullptr);
        EXPECT_GE(rect_of(b).min.y, rect_of(a).max.y);
        // The cell's 20 and the panel's 8 above and 8 below. Both rects are read before the
        // releases.
        EXPECT_EQ(rect_of(a).height(), 20.0f + 16.0f);
        plugin_release(&a);
        plugin_release(&b);
    });
    EXPECT_EQ(log.calls, 2);
}

// ---- scroll areas

TEST_F(Plugin, RowsAreCalledBackOnlyWhileVisible) {
    struct Case {
        const char* what;
        std::uint32_t rows;
        float offset;
        std::uint32_t first, end;
    };
    // A viewport 200 high; rows 21 apart (a height of 21 less the item spacing).
    const Case cases[] = {
        {"no rows", 0, 0, 0, 0},
        {"the top", 1000, 0, 0, 11},
        {"the end keeps the range's length", 100, 1900, 89, 100},
        {"fewer rows than fit", 5, 0, 0, 5},
    };
    const float spacing = gui::Style{}.spacing.item_spacing.y;
    const float pitch = 21.0f;
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cell_w = 100;
        VelkoScrollAreaResult out{};
        for (int i = 0; i < 3; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                VelkoScrollAreaSettings s = plugin_scroll_defaults();
                // Without shrinking, the viewport keeps its 200 even for five rows or none;
                // together with the zero margin below this makes the ranges in the table exact.
                s.shrink_y = 0;
                s.offset_y.tag = VELKO_PRESENT;
                s.offset_y.value = c.offset;
                s.content_margin_tag = VELKO_PRESENT;
                s.content_margin = {0, 0, 0, 0};
                out = plugin_scroll_rows(&v, &s, pitch - spacing, c.rows, &log, nullptr);
            });
        // The callback runs in every pass, also with no rows, when it is given the empty range 0
        // to 0.
        EXPECT_EQ(log.calls, 3) << c.what;
        EXPECT_EQ(log.first, c.first) << c.what;
        EXPECT_EQ(log.end, c.end) << c.what;
        // There is no spacing after the last row, hence one less. For no rows that would be
        // negative, and the size is 0.
        EXPECT_FLOAT_EQ(out.content_size.y, std::max(0.0f, pitch * float(c.rows) - spacing)) << c.what;
        if (c.end > c.first) {
            // The visible rows sit where all rows would.
            VelkoVec2 offset;
            // The first bytes of `state` hold the scroll offset. It is copied out, not read
            // through a cast pointer, and it is the offset really in force, which may be less than
            // the one asked for.
            std::memcpy(&offset, out.state, sizeof offset);
            EXPECT_FLOAT_EQ(log.cell_rects[0].min.y, out.inner_rect.min.y + float(c.first) * pitch - offset.y)
                << c.what;
        }
    }
}

// A widget keeps its state by its automatic id: a row's cell gets the same id whichever rows are visible.
TEST_F(Plugin, ARowsCellKeepsItsIdWhereverTheAreaIsScrolled) {
    const float spacing = gui::Style{}.spacing.item_spacing.y;
    const float pitch = 21.0f;
    // Each offset gets a Script of its own, so equal ids in both maps must come from the row
    // itself and not from something remembered in a shared context.
    auto visible = [&](float offset) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cell_w = 100;
        for (int i = 0; i < 3; ++i)
            pass({}, [&](const VelkoRegionView& v) {
                VelkoScrollAreaSettings s = plugin_scroll_defaults();
                s.shrink_y = 0;
                s.offset_y.tag = VELKO_PRESENT;
                s.offset_y.value = offset;
                (void)plugin_scroll_rows(&v, &s, pitch - spacing, 1000, &log, nullptr);
            });
        std::map<std::uint32_t, std::uint64_t> ids;  // by row
        // The log holds at most PLUGIN_MAX_CELLS cells, counted from the first visible row, so the
        // row number is turned into an index and the loop stops at the table's end.
        for (std::uint32_t row = log.first; row < log.end && row - log.first < PLUGIN_MAX_CELLS; ++row)
            ids[row] = log.cell_ids[row - log.first].value;
        return ids;
    };
    // Five rows further down is little enough for the two ranges to overlap; the rows in both are
    // the ones that can be compared.
    const auto top = visible(0), down = visible(5 * pitch);
    ASSERT_EQ(top.begin()->first, 0u);
    ASSERT_EQ(down.begin()->first, 5u);
    // Needed beside the comparison below: if all cells had one and the same id, each row would
    // match itself too.
    std::set<std::uint64_t> distinct;
    for (const auto& [row, id] : top) distinct.insert(id);
    EXPECT_EQ(distinct.size(), top.size()) << "every row's cell has an id of its own";
    int shared = 0;
    for (const auto& [row, id] : down) {
        if (!top.contains(row)) continue;
        ++shared;
        EXPECT_EQ(id, top.at(row)) << "row " << row;
    }
    // Guards against a comparison that passed only because no row was visible both times.
    EXPECT_GE(shared, 5);
}

TEST_F(Plugin, ScrollAreaSticksToTheEndItIsToldWhileTheContentGrows) {
    struct Case {
        const char* what;
        std::uint8_t bottom, right;  // the record's two flags, vertical first
        bool at_bottom;
    };
    // The third case holds the two flags apart: with only the right end set the vertical offset
    // must stay 0, which fails if they are swapped.
    const Case cases[] = {
        {"neither", 0, 0, false},
        {"the bottom", 1, 0, true},
        {"the right end only", 0, 1, false},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        log.cell_w = 50;
        log.cell_h = 30;
        VelkoScrollAreaResult out{};
        // The content starts with two cells, which fit, and grows by one in each pass to 13, 390
        // high before spacing against a viewport of at most 200. It thus outgrows the viewport
        // while the test runs, and stays within the 16 cells a log can hold.
        for (int i = 0; i < 12; ++i) {
            log.cells = 2 + i;
            pass({}, [&](const VelkoRegionView& v) {
                VelkoScrollAreaSettings s = plugin_scroll_defaults();
                s.shrink_y = 0;
                s.stick_to_bottom = c.bottom;
                s.stick_to_right = c.right;
                out = plugin_scroll_area(&v, &s, &log, nullptr);
            });
        }
        // `state` starts with two vectors, the offset and then the viewport's size. At the bottom
        // the offset is the content's height less the viewport's.
        VelkoVec2 state[2];
        std::memcpy(state, out.state, sizeof state);
        ASSERT_GT(out.content_size.y, state[1].y) << c.what << ": the content outgrew the viewport";
        EXPECT_FLOAT_EQ(state[0].y, c.at_bottom ? out.content_size.y - state[1].y : 0.0f) << c.what;
        EXPECT_EQ(state[0].x, 0.0f) << c.what;
    }
}

TEST_F(Plugin, ScrollAreaContentMarginAbsentIsTheStyles) {
    // The style is changed on the fixture's own context, so the cases below keep that context: a
    // new Script would bring back the default margin. 5 differs from all the other insets in the
    // table.
    gui::Style style = *script.ctx->style();
    style.spacing.scroll.content_margin = {5, 5, 5, 5};
    script.ctx->set_style(style);
    struct Case {
        const char* what;
        bool present;
        VelkoMarginRecord margin;
        gui::Vec2 inset;
    };
    // The record's margin begins with left and has top in third place: {3, 0, 4, 0} moves the
    // viewport by 3 and 4. The last case shows that a present margin of zero is a choice of its
    // own and does not fall back to the style's 5.
    const Case cases[] = {
        {"absent: the style's", false, {0, 0, 0, 0}, {5, 5}},
        {"present", true, {3, 0, 4, 0}, {3, 4}},
        {"present and zero", true, {0, 0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        ContentLog log{};
        log.cells = 1;
        log.cell_w = log.cell_h = 10;
        VelkoScrollAreaResult out{};
        VelkoRect at{};  // where the scroll area goes
        pass({}, [&](const VelkoRegionView& v) {
            // Has to be read before the scroll area is added, which moves the cursor on.
            v.table->cursor(&at, v.table, v.region);
            VelkoScrollAreaSettings s = plugin_scroll_defaults();
            s.content_margin_tag = c.present ? VELKO_PRESENT : VELKO_ABSENT;
            s.content_margin = c.margin;
            out = plugin_scroll_area(&v, &s, &log, nullptr);
        });
        // The viewport lies inside the margin; the content starts at its corner.
        EXPECT_EQ(out.inner_rect.min.x - at.min.x, c.inset.x) << c.what;
        EXPECT_EQ(out.inner_rect.min.y - at.min.y, c.inset.y) << c.what;
        EXPECT_EQ(gui::Pos2(log.cell_rects[0].min.x, log.cell_rects[0].min.y), rect_of(out.inner_rect).min) << c.what;
    }
}

// ---- collapsing headers

TEST_F(Plugin, CollapsingHeaderRecordDefaultsAndOpenState) {
    struct Case {
        const char* what;
        void (*set)(VelkoCollapsingHeaderSettings&);
        bool open_at_first, open_after_click;
    };
    // The second case sets default_open in each pass and is still closed by the click: it only
    // counts the first time, after which the remembered state does. A present `open` holds against
    // the click in both directions.
    const Case cases[] = {
        {"defaults: closed, a click opens it", [](VelkoCollapsingHeaderSettings&) {}, false, true},
        {"open the first time", [](VelkoCollapsingHeaderSettings& h) { h.default_open = 1; }, true, false},
        {"forced shut: a click changes nothing",
         [](VelkoCollapsingHeaderSettings& h) {
             h.open_tag = VELKO_PRESENT;
             h.open = 0;
         },
         false, false},
        {"forced open",
         [](VelkoCollapsingHeaderSettings& h) {
             h.open_tag = VELKO_PRESENT;
             h.open = 1;
         },
         true, true},
    };
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog log{};
        VelkoCollapsingResult last{};
        gui::Rect header;
        auto show = [&](const VelkoRegionView& v) {
            VelkoCollapsingHeaderSettings h = plugin_header_defaults("Header");
            c.set(h);
            last = plugin_collapsing_header(&v, &h, &log, nullptr);
            // Must come before the release, which gives the header's box back. The tags and
            // `openness` stay in `last` and are read after the pass.
            header = rect_of(last.header);
            plugin_release_collapsing(&last);
        };
        pass({}, show);
        EXPECT_EQ(last.body_tag, c.open_at_first ? VELKO_PRESENT : VELKO_ABSENT) << c.what;
        EXPECT_EQ(last.body_ran, c.open_at_first) << c.what;
        EXPECT_EQ(log.calls, c.open_at_first ? 1 : 0) << c.what;
        const gui::Pos2 at = header.center();
        pass({move(at.x, at.y)}, show);
        pass({press(at.x, at.y)}, show);
        pass({release(at.x, at.y)}, show);
        for (int i = 0; i < 30; ++i) pass({}, show);  // past the animation
        EXPECT_EQ(last.body_tag, c.open_after_click ? VELKO_PRESENT : VELKO_ABSENT) << c.what;
        // After the 30 passes the animation has reached its end, so the value is exactly 0 or 1
        // and needs no tolerance.
        EXPECT_EQ(last.openness, c.open_after_click ? 1.0f : 0.0f) << c.what;
    }
}

TEST_F(Plugin, HeadersShareTheirStateByTextUnlessGivenSalts) {
    struct Case {
        const char* what;
        bool salted;
        bool second_opens;
    };
    const Case cases[] = {{"the same text", false, true}, {"distinct salts", true, false}};
    for (const Case& c : cases) {
        Script fresh;
        script = std::move(fresh);
        ContentLog first{}, second{};
        VelkoCollapsingResult a{}, b{};
        gui::Rect header;
        auto show = [&](const VelkoRegionView& v) {
            if (c.salted) {
                VelkoCollapsingHeaderSettings h = plugin_header_defaults("Same");
                h.id_salt = {VELKO_PRESENT, {}, 1};
                a = plugin_collapsing_header(&v, &h, &first, nullptr);
                // The settings are filled anew for the second header, as the call takes them
                // through a pointer it may write to.
                h = plugin_header_defaults("Same");
                h.id_salt = {VELKO_PRESENT, {}, 2};
                b = plugin_collapsing_header(&v, &h, &second, nullptr);
            } else {
                a = plugin_collapsing(&v, "Same", &first, nullptr);
                b = plugin_collapsing(&v, "Same", &second, nullptr);
            }
            // The click goes to the first header only. Whether the second opens with it shows if
            // both keep their state under one id.
            header = rect_of(a.header);
            plugin_release_collapsing(&a);
            plugin_release_collapsing(&b);
        };
        pass({}, show);
        const gui::Pos2 at = header.center();
        pass({move(at.x, at.y)}, show);
        pass({press(at.x, at.y)}, show);
        pass({release(at.x, at.y)}, show);
        // One pass after the click is enough for these checks: the body is present as soon as the
        // header begins to open, not only when it is fully open.
        pass({}, show);
        EXPECT_EQ(a.body_tag, VELKO_PRESENT) << c.what;
        EXPECT_EQ(b.body_tag, c.second_opens ? VELKO_PRESENT : VELKO_ABSENT) << c.what;
        EXPECT_EQ(second.calls > 0, c.second_opens) << c.what;
    }
}

TEST_F(Plugin, HeaderBodyIndentAndTheHeadingTextReleasedOnce) {
    struct Case {
        const char* what;
        std::uint8_t indent;
        float body_left;  // from the header's left edge
    };
    const Case cases[] = {{"indented", 1, gui::Style{}.spacing.indent}, {"not indented", 0, 0.0f}};
    for (const Case& c : cases) {
        ContentLog log{};
        gui::Rect header;
        // The counter runs on over the whole module, so the cases compare differences and not its
        // value.
        const long released = plugin_own_releases();
        pass({}, [&](const VelkoRegionView& v) {
            VelkoCollapsingHeaderSettings h = plugin_header_defaults("");
            h.text.as.plain = plugin_owned_text("Owned heading");
            // Forced open so that the body runs in the one pass there is, without a click or an
            // animation.
            h.open_tag = VELKO_PRESENT;
            h.open = 1;
            h.indent_body = c.indent;
            VelkoCollapsingResult r = plugin_collapsing_header(&v, &h, &log, nullptr);
            header = rect_of(r.header);
            plugin_release_collapsing(&r);
        });
        ASSERT_EQ(log.calls, 1) << c.what;
        // The left edge of the body's region is compared, not a cell, so the content can stay
        // empty.
        EXPECT_EQ(log.max_rect.min.x - header.min.x, c.body_left) << c.what;
        EXPECT_GE(log.max_rect.min.y, header.max.y) << c.what;
        // The plug-in does not drop the text itself here, so the one release counted is the
        // host's, made through the module's table.
        EXPECT_EQ(plugin_own_releases() - released, 1) << c.what;
    }
}
