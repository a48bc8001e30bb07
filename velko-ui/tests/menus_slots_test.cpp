// Menu buttons, modals, panels and two-sided rows driven from a C plug-in
// (plugin_menus.c): the panel record's sizes, callbacks exactly when content
// is shown, the expansion the animated panel hands over, boxes released once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pass_script.hpp"
#include "plugin_menus.h"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/response.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::move;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

// Drives menu buttons, modals, panels and two-sided rows through C wrappers that call back into a
// CallLog, and compares the log with the returned rectangles and flags. The fixture turns the root
// region of every pass into the view that the wrappers take, and its Script carries open menus and
// running animations from one pass to the next, so the order of the frames in a test matters.
// Tests that compare independent records use a new Script instead. Every response is released in
// the frame that returned it, after its rectangle has been read, and the number of live boxes must
// end where it began.
class MenuPlugin : public ::testing::Test {
protected:
    void SetUp() override { boxes_before = live_response_boxes(); }
    void TearDown() override { EXPECT_EQ(live_response_boxes(), boxes_before) << "every box released once"; }
    void pass(std::vector<gui::Event> events, const std::function<void(const VelkoRegionView&)>& f) {
        script.ui_pass(std::move(events), [&](gui::Ui& root) {
            const VelkoRegionView view = region_view(root);
            f(view);
        });
    }
    Script script;
    std::size_t boxes_before = 0;
};

// Looks inside the box, so it must come before the release of the response.
gui::Rect rect_of(const VelkoResponse& r) { return unbox(r.box)->rect; }

}  // namespace

TEST_F(MenuPlugin, PanelRecordSizes) {
    struct Case {
        const char* what;
        std::uint32_t edge;
        bool has_default;
        float def, lo, hi, want;
    };
    const float top = script.ctx->style()->spacing.interact_size.y + 16.0f;  // the library's height, with the margins
    // Without a default the side panel is 200 wide, as the last row shows, and is then brought
    // into its range: 250 for [250, 400], 150 for [100, 150]. A NaN default counts as none and
    // gives 150 as well. A real default outside the range wins over it, so 500 is kept although
    // the maximum is 300.
    const Case cases[] = {
        {"no default, range [250, 400]", 0, false, 0, 250, 400, 250},
        {"no default, range [100, 150]", 1, false, 0, 100, 150, 150},
        {"500 widens [100, 300]", 0, true, 500, 100, 300, 500},
        {"NaN default leaves the range", 0, true, NAN, 100, 150, 150},
        {"top, no default", 2, false, 0, 0, INFINITY, top},
        {"bottom, default 60", 3, true, 60, 0, INFINITY, 60},
        {"edge 9 is outside the format: left", 9, false, 0, 0, INFINITY, 200},
    };
    for (const Case& c : cases) {
        // All rows use the same panel id, so a size remembered from one row would decide the next
        // if they shared a context.
        Script fresh;
        VelkoPanelRecord p = plugin_panel_defaults(0x1234'0000'5678ull, c.edge);
        p.min_size = c.lo;
        p.max_size = c.hi;
        // Otherwise the tag stays as the defaults left it, and `def` is not used.
        if (c.has_default) {
            p.default_size.tag = VELKO_PRESENT;
            p.default_size.value = c.def;
        }
        CallLog log{};
        gui::Rect r;
        fresh.ui_pass({}, [&](gui::Ui& root) {
            const VelkoRegionView view = region_view(root);
            VelkoResponse resp = plugin_panel(&view, &p, &log);
            r = rect_of(resp);
            plugin_release_response(&resp);
        });
        // Edges 2 and 3 are top and bottom, where the record's size is a height; for the others, 9
        // included, it is a width.
        const bool vertical = c.edge == 2 || c.edge == 3;
        EXPECT_FLOAT_EQ(vertical ? r.height() : r.width(), c.want) << c.what;
        EXPECT_EQ(log.calls, 1) << c.what;
        // A width of 200 would also fit a panel on the right, so the position shows that the
        // unknown edge became the left one.
        if (c.edge == 9) {
            EXPECT_EQ(r.min.x, 0.0f) << c.what;
        }
    }
}

TEST_F(MenuPlugin, AnimatedPanelIsAbsentWhileItOpensAndCallsBackOnlyOnceOpen) {
    VelkoPanelRecord p = plugin_panel_defaults(7, 0);
    CallLog log{};
    std::vector<std::uint8_t> tags;
    std::vector<int> calls;
    // Frame 0 asks for a closed panel and the others for an open one, so the animation starts at
    // frame 1 and has eleven frames to finish.
    for (int frame = 0; frame < 12; ++frame) {
        pass({}, [&](const VelkoRegionView& view) {
            VelkoOptResponse o = plugin_panel_animated(&view, &p, frame > 0, &log);
            tags.push_back(o.tag);
            // The running total is stored for every frame, absent ones included, so it can be
            // looked up by the same index as the tag.
            calls.push_back(log.calls);
            if (o.tag == VELKO_PRESENT) plugin_release_response(&o.response);
        });
    }
    EXPECT_EQ(tags.front(), VELKO_ABSENT);  // shut
    EXPECT_EQ(tags[1], VELKO_ABSENT);       // opening
    EXPECT_EQ(tags.back(), VELKO_PRESENT);
    // Index of the first frame that returned a response, which is the first one with the panel
    // fully open.
    const auto open = std::find(tags.begin(), tags.end(), std::uint8_t(VELKO_PRESENT)) - tags.begin();
    EXPECT_GT(open, 2);
    EXPECT_EQ(calls[open - 1], 0);  // never before it is fully open
    // One call for every frame from `open` on: if it opened at frame 5, then 12 - 5 = 7 calls.
    EXPECT_EQ(calls.back(), int(tags.size() - open));
}

// Unlike the single animated panel, this one has something to show in both states, so it returns a
// plain response and runs its content in every frame, also halfway.
TEST_F(MenuPlugin, AnimatedBetweenCallsBackEveryFrameWithTheExpansionRising) {
    VelkoPanelRecord small = plugin_panel_defaults(1, 0), big = plugin_panel_defaults(2, 0);
    small.default_size = {VELKO_PRESENT, {}, 30.0f};
    big.default_size = {VELKO_PRESENT, {}, 230.0f};
    CallLog log{};
    std::vector<float> seen, widths;
    for (int frame = 0; frame < 12; ++frame) {
        pass({}, [&](const VelkoRegionView& view) {
            VelkoResponse r = plugin_panel_between(&view, frame > 0, &small, &big, &log);
            seen.push_back(log.expansion);
            widths.push_back(rect_of(r).width());
            plugin_release_response(&r);
        });
    }
    EXPECT_EQ(log.calls, 12);
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    // Equal neighbours are allowed, as the expansion stays at 1 once the animation is done.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At least one value strictly between the ends is needed, or a jump from 0 to 1 would pass the
    // test above.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float e) { return e > 0.0f && e < 1.0f; }));
    EXPECT_FLOAT_EQ(widths.front(), 30.0f);
    EXPECT_FLOAT_EQ(widths.back(), 230.0f);
}

TEST_F(MenuPlugin, MenuButtonCallsBackOnlyWhileOpen) {
    CallLog log{};
    gui::Rect button;
    std::uint8_t ran = 0;
    auto frame = [&](std::vector<gui::Event> events) {
        pass(std::move(events), [&](const VelkoRegionView& view) {
            VelkoPopupButtonResult r = plugin_menu_button(&view, "File", &log);
            // Taken anew in every frame, so the first, idle frame already tells the test where to
            // click.
            button = rect_of(r.response);
            ran = r.content_ran;
            plugin_release_response(&r.response);
        });
    };
    frame({});
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(log.calls, 0);
    const gui::Pos2 c = button.center();
    // Move, press and release come in separate frames, and an idle frame follows, so `ran` tells
    // whether the menu stays open after the click and not just during it.
    frame({move(c.x, c.y)});
    frame({press(c.x, c.y)});
    frame({release(c.x, c.y)});
    frame({});
    EXPECT_EQ(ran, 1);
    EXPECT_GE(log.max_rect.min.y, button.max.y);  // under the button
    frame({gui::Event::key_event(gui::Key::Escape, true)});
    // Counted after the Escape frame, because the content may still run in the frame that closes
    // the menu; the next one must add nothing.
    const int calls = log.calls;
    frame({});
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(log.calls, calls);
}

TEST_F(MenuPlugin, ModalReportsBackdropClicksAndIsTopMost) {
    CallLog log{};
    std::uint8_t top = 0;
    int backdrop_clicks = 0;
    auto frame = [&](std::vector<gui::Event> events) {
        pass(std::move(events), [&](const VelkoRegionView& view) {
            VelkoModalResult r = plugin_modal(&view, 99, &log);
            top = r.top_most;
            // Added up over all frames, so the final 1 means that the click was reported once and
            // not again in a later frame.
            backdrop_clicks += r.backdrop.table->clicked(r.backdrop.table, r.backdrop.box);
            // A modal returns two boxes, its area and its backdrop, and both have to be released.
            plugin_release_response(&r.area);
            plugin_release_response(&r.backdrop);
        });
    };
    frame({});
    frame({});
    // (20, 20) is on the backdrop: the content starts at x = 300 or further right, as the last
    // check confirms.
    frame({move(20, 20)});
    frame({press(20, 20)});
    frame({release(20, 20)});
    EXPECT_EQ(backdrop_clicks, 1);
    EXPECT_EQ(top, 1);
    // One call for each of the five frames, so the click on the backdrop is reported but does not
    // itself stop the modal from being shown.
    EXPECT_EQ(log.calls, 5);
    EXPECT_GE(log.max_rect.min.x, 300.0f);
}

// A sizing kind outside the known ones must lay out exactly as kind 2 does.
TEST_F(MenuPlugin, SidesKindFiveIsKindTwo) {
    auto rects = [&](std::uint32_t sizing) {
        Script fresh;
        CallLog l{}, r{};
        l.cell_w = 40;
        r.cell_w = 30;
        // The logs keep the cells of the second pass, when sizes measured in the first can be
        // used.
        for (int i = 0; i < 2; ++i) {
            fresh.ui_pass({}, [&](gui::Ui& root) {
                const VelkoRegionView view = region_view(root);
                plugin_sides(&view, sizing, &l, &r);
            });
        }
        EXPECT_EQ(l.calls, 2);
        EXPECT_EQ(r.calls, 2);
        return std::pair{l.cell, r.cell};
    };
    const auto two = rects(2), five = rects(5);
    // The left side begins at the region's left edge and the right side ends at its right edge,
    // 800.
    EXPECT_EQ(two.first.min.x, 0.0f);
    EXPECT_EQ(two.second.max.x, 800.0f);
    EXPECT_EQ(five.first.min.x, two.first.min.x);
    EXPECT_EQ(five.second.min.x, two.second.min.x);
    EXPECT_EQ(five.second.max.x, two.second.max.x);
}
