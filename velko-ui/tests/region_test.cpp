// The region and response tables driven through their function pointers, as a
// plug-in drives them: the edge cases of the region operations, boxes
// released once, and response scripts (click, double click, drag, focus,
// hover, tooltip). The containers are driven from C (plugin_containers_test).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pass_script.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/testing/samples.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using namespace velko::ui;
using gui::testing::press;
using gui::testing::release;
using gui::testing::Script;

namespace {

// A plug-in's view of a region: the table and the region, called as C does.
struct View {
    const VelkoRegionSlots* t;
    VelkoRegion* r;
    // A callback is handed a view of the region it has to fill; taking both words from it makes
    // nested content act on that region and not on the parent's.
    explicit View(const VelkoRegionView* v) : t(v->table), r(v->region) {}
    explicit View(gui::Ui& ui) : t(region_slots()), r(region_of(ui)) {}
};

// A content callback that runs a C++ function; context_a points at it.
struct Fn {
    std::function<void(View)> f;
    int calls = 0;
    // The record carries only the address of this object, so the Fn must stay alive and in place
    // until the call that received the record has returned.
    VelkoCallbackRecord record() { return {this, &run, nullptr}; }
    static void VELKO_CALL run(const VelkoRegionView* v, void* a, void*) {
        auto* self = static_cast<Fn*>(a);
        ++self->calls;
        // The call is counted before the function is tried, so an Fn without a function still
        // works as a pure counter, as `never` does in the closed combo box test.
        if (self->f) self->f(View(v));
    }
};

// Borrowed text is not copied here: the characters must outlive the record, which the string
// literals used in this file do.
VelkoWidgetTextRecord text(const char* s) { return velko_text_borrowed(s, std::uint32_t(std::strlen(s))); }

VelkoRect rect_of(const VelkoResponse& r) {
    VelkoRect out;
    r.table->rect(&out, r.table, r.box);
    return out;
}

void drop(VelkoResponse r) { r.table->drop(r.table, r.box); }
void drop(VelkoResponsePair p) { drop(velko_response(p)); }

float width(const VelkoRect& r) { return r.max.x - r.min.x; }

class Region : public ::testing::Test {
protected:
    void SetUp() override { boxes_before = live_response_boxes(); }
    // The count is compared with the one taken in SetUp and not with zero, so only boxes made
    // during the test matter: a forgotten drop leaves it higher.
    void TearDown() override { EXPECT_EQ(live_response_boxes(), boxes_before) << "every box released once"; }
    Script script;
    std::size_t boxes_before = 0;
};

}  // namespace

// ---- the region operations' own edge cases

TEST_F(Region, OpacityTakesOnlyFiniteValuesClampedToOne) {
    struct Case {
        const char* name;
        float set, multiply, expected;
    };
    // The set comes first, then the multiplication. In the last case 0.5 times -1 is -0.5, which
    // is raised to 0; in the second the NaN leaves the starting opacity of 1, and 1 times 1 stays
    // 1.
    const Case cases[] = {
        {"2 clamps to 1", 2.0f, 1.0f, 1.0f},
        {"NaN is ignored", NAN, 1.0f, 1.0f},
        {"multiply by infinity is ignored", 0.5f, INFINITY, 0.5f},
        {"multiply by -1 gives 0", 0.5f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        script.ui_pass({}, [&](gui::Ui& root) {
            // Each case gets a new pass and a new child scope, so opacity set by one case cannot
            // carry over into the next. The NaN case relies on that.
            root.scope([&](gui::Ui& s) {
                View v(s);
                v.t->set_opacity(v.t, v.r, c.set);
                v.t->multiply_opacity(v.t, v.r, c.multiply);
                EXPECT_EQ(velko_f32(v.t->opacity(v.t, v.r)), c.expected) << c.name;
            });
        });
    }
}

TEST_F(Region, SpaceAndRowHeightRoundOrDoNothingAsTheLayoutSays) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        VelkoRect before, after;
        v.t->cursor(&before, v.t, v.r);
        v.t->add_space(v.t, v.r, 0.01f);  // 0.32 of a 1/32 point rounds to nothing
        v.t->cursor(&after, v.t, v.r);
        EXPECT_EQ(after.min.y, before.min.y);
        v.t->add_space(v.t, v.r, 1.01f);  // 32.32 rounds to 32
        v.t->cursor(&after, v.t, v.r);
        EXPECT_EQ(after.min.y - before.min.y, 1.0f);
        v.t->add_space(v.t, v.r, 1.02f);  // 32.64 rounds to 33
        // From here `before` holds the later reading and `after` the earlier one, which is why the
        // subtraction below is the other way round.
        v.t->cursor(&before, v.t, v.r);
        EXPECT_EQ(before.min.y - after.min.y, 33.0f / 32.0f);

        // A column and a row without wrapping keep their cursor.
        v.t->cursor(&before, v.t, v.r);
        // A row height that took effect would move the cursor's lower edge, so max.y is the value
        // compared before and after.
        v.t->set_row_height(v.t, v.r, 50.0f);
        v.t->cursor(&after, v.t, v.r);
        EXPECT_EQ(after.max.y, before.max.y);
        Fn row{[](View w) {
            VelkoRect b, a;
            w.t->cursor(&b, w.t, w.r);
            w.t->set_row_height(w.t, w.r, 50.0f);
            w.t->cursor(&a, w.t, w.r);
            EXPECT_EQ(a.max.y, b.max.y);
        }};
        VelkoCallbackRecord rec = row.record();
        drop(v.t->horizontal(v.t, v.r, &rec));
        // A wrapping row does take the height: its cursor becomes exactly 50 high, which needs no
        // reading from before the call.
        Fn wrapped{[](View w) {
            VelkoRect a;
            w.t->set_row_height(w.t, w.r, 50.0f);
            w.t->cursor(&a, w.t, w.r);
            EXPECT_EQ(a.max.y - a.min.y, 50.0f);
        }};
        rec = wrapped.record();
        drop(v.t->horizontal_wrapped(v.t, v.r, &rec));
        // The expectations inside the two callbacks prove nothing if a callback is not run, so the
        // two calls are counted here.
        EXPECT_EQ(row.calls + wrapped.calls, 2);
    });
}

TEST_F(Region, WidthsAndAutomaticIdentifiers) {
    VelkoId allocated{}, skipped{}, start{}, zero{};
    for (int pass = 0; pass < 2; ++pass) {
        script.ui_pass({}, [&](gui::Ui& root) {
            root.scope([&](gui::Ui& s) {
                View v(s);
                v.t->set_width(v.t, v.r, 0.0f);  // only the maximum
                VelkoRect min_r, max_r;
                v.t->min_rect(&min_r, v.t, v.r);
                v.t->max_rect(&max_r, v.t, v.r);
                EXPECT_EQ(width(max_r), 0.0f);
                EXPECT_EQ(width(min_r), 0.0f);
            });
            root.scope([&](gui::Ui& s) {
                View v(s);
                // A minimum above the maximum is neither reordered nor rejected: 10 is applied to
                // the minimum rectangle, 5 to the maximum one, and both results stay as they are.
                v.t->set_width_range(v.t, v.r, 10.0f, 5.0f);  // the minimum first, then the maximum
                VelkoRect min_r, max_r;
                v.t->min_rect(&min_r, v.t, v.r);
                v.t->max_rect(&max_r, v.t, v.r);
                EXPECT_EQ(width(min_r), 10.0f);
                EXPECT_EQ(width(max_r), 5.0f);
            });
            // The same scope in both passes: five allocations, then five skipped.
            root.scope([&](gui::Ui& s) {
                View v(s);
                // next_auto_id only looks ahead and uses nothing up. The second pass asks once
                // more than the first and still has to end at the same identifier.
                v.t->next_auto_id(&start, v.t, v.r);
                if (pass == 0) {
                    VelkoId id;
                    for (int i = 0; i < 5; ++i) {
                        const VelkoRect r{{0, 0}, {1, 1}};
                        // The call itself takes one automatic identifier, so five rounds move the
                        // counter by the same five that skip_ahead_auto_ids adds in the second
                        // pass.
                        v.t->advance_cursor_after_rect(&id, v.t, v.r, &r);
                    }
                    v.t->next_auto_id(&allocated, v.t, v.r);
                } else {
                    v.t->skip_ahead_auto_ids(v.t, v.r, 0);
                    v.t->next_auto_id(&zero, v.t, v.r);
                    v.t->skip_ahead_auto_ids(v.t, v.r, 5);
                    v.t->next_auto_id(&skipped, v.t, v.r);
                }
            });
        });
    }
    EXPECT_EQ(zero.value, start.value);
    // Without this line a counter that stays put in both passes would satisfy the comparison
    // below.
    EXPECT_NE(skipped.value, start.value);
    EXPECT_EQ(skipped.value, allocated.value);
}

TEST_F(Region, RowsFollowTheDirectionOfTheirParent) {
    script.ui_pass({}, [&](gui::Ui& root) {
        struct Case {
            const char* name;
            VelkoLayoutRecord parent;
            std::uint32_t expected;
        };
        // A vertical parent has no left-to-right order to hand on, so the row's direction is taken
        // from the cross alignment: the start gives left to right, the end right to left. A
        // horizontal parent hands on its own direction.
        const Case cases[] = {
            {"top-down, cross start", {VELKO_TOP_DOWN, 0, VELKO_ALIGN_MIN, 0, 0, 0, 0}, VELKO_LEFT_TO_RIGHT},
            {"top-down, cross end", {VELKO_TOP_DOWN, 0, VELKO_ALIGN_MAX, 0, 0, 0, 0}, VELKO_RIGHT_TO_LEFT},
            {"right to left", {VELKO_RIGHT_TO_LEFT, 1, 1, 0, 0, 0, 0}, VELKO_RIGHT_TO_LEFT},
        };
        View v(root);
        for (const Case& c : cases) {
            // Reset for each case, so that an inner callback which did not run cannot pass with
            // the answer of the case before.
            std::uint32_t seen = 99;
            Fn inner{[&](View w) {
                VelkoLayoutRecord l;
                w.t->layout(&l, w.t, w.r);
                seen = l.direction;
            }};
            Fn outer{[&](View w) {
                VelkoCallbackRecord rec = inner.record();
                drop(w.t->horizontal(w.t, w.r, &rec));
            }};
            VelkoCallbackRecord rec = outer.record();
            drop(v.t->with_layout(v.t, v.r, &c.parent, &rec));
            EXPECT_EQ(seen, c.expected) << c.name;
        }
    });
}

TEST_F(Region, ReadResponseOfAnUnusedIdIsAbsentAndHiddenRectsAreNotVisible) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        const VelkoId unused{0xfeedface};
        VelkoOptResponse o;
        v.t->read_response(&o, v.t, v.r, &unused);
        EXPECT_EQ(o.tag, VELKO_ABSENT);
        const VelkoRect outside{{-500, -500}, {-400, -400}};
        EXPECT_EQ(v.t->is_rect_visible(v.t, v.r, &outside), 0);
        const VelkoRect inside{{10, 10}, {20, 20}};
        EXPECT_EQ(v.t->is_rect_visible(v.t, v.r, &inside), 1);
    });
}

// ---- what is left of a container call when a plug-in passes nothing

TEST_F(Region, AClosedComboBoxNeverCallsBack) {
    for (int frame = 0; frame < 3; ++frame) {
        script.ui_pass({}, [&](gui::Ui& root) {
            View v(root);
            Fn never;
            VelkoCallbackRecord rec = never.record();
            ui::testing::Samples s(v.r);
            VelkoComboBoxSettings combo = *s.get<VelkoComboBoxSettings*>();
            VelkoPopupButtonResult pr;
            v.t->combo_box(&pr, v.t, v.r, &combo, &rec);
            EXPECT_EQ(pr.content_ran, 0);
            // A closed combo box still hands back a boxed response for its button, and that box
            // has to be dropped like the others.
            drop(pr.response);
            EXPECT_EQ(never.calls, 0);
        });
    }
}

TEST_F(Region, NullFunctionsAndRecordsAreAbsent) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        // A callback record without a function, or none at all, is no content.
        VelkoCallbackRecord none{nullptr, nullptr, nullptr};
        // Group, check box and label each return a box even with nothing to show, so every result
        // is dropped; TearDown would count one left behind.
        drop(v.t->group(v.t, v.r, &none));
        drop(v.t->group(v.t, v.r, nullptr));
        // A check box without a flag, a label without a record.
        VelkoWidgetTextRecord t = text("no flag");
        drop(v.t->checkbox(v.t, v.r, nullptr, &t));
        drop(v.t->label(v.t, v.r, nullptr));
    });
}

// ---- boxed responses

TEST_F(Region, ABoxKeptAcrossAContextReplacementStillAnswers) {
    VelkoResponse kept{};
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        kept = velko_response(v.t->allocate_response(v.t, v.r, 30, 10, VELKO_SENSE_CLICK));
    });
    const std::uint64_t frame_then = kept.table->frame_nr(kept.table, kept.box);
    // A device reset replaces the context; the old one lives on in the box.
    std::weak_ptr<gui::Context> old = script.ctx;
    // `old` holds no ownership, so after this assignment the kept box is what keeps the first
    // context alive; its drop at the end must be the moment the context goes.
    script.ctx = gui::Context::take_over(*script.ctx);
    script.ui_pass({}, [](gui::Ui&) {});
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(width(rect_of(kept)), 30.0f);
    EXPECT_EQ(kept.table->frame_nr(kept.table, kept.box), frame_then);
    EXPECT_EQ(kept.table->clicked(kept.table, kept.box), 0);
    const VelkoId none{0x77};
    VelkoOptResponse o;
    kept.table->read_response(&o, kept.table, kept.box, &none);
    EXPECT_EQ(o.tag, VELKO_ABSENT);
    drop(kept);
    EXPECT_TRUE(old.expired());
}

TEST_F(Region, ADropOfAnUnknownOrReleasedBoxFreesNothing) {
    VelkoResponse r{};
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        r = velko_response(v.t->allocate_response(v.t, v.r, 10, 10, 0));
    });
    drop(r);
    const std::size_t live = live_response_boxes();
    drop(r);  // outside the contract: logged, nothing freed twice
    EXPECT_EQ(live_response_boxes(), live);
}

// Scripted input through a widget's boxed response, frame by frame.
class ResponseScript : public Region {
protected:
    // One frame with a 60 x 20 widget at the top left; its response's answers.
    struct Answers {
        bool clicked, double_clicked, secondary, hovered, drag_started, dragged, drag_stopped, gained, lost;
        VelkoVec2 step;
        VelkoOptVec2 total;
        bool tooltip;
    };
    // Runs one pass, asks the response every question while the pass is open, and drops the box
    // before it ends. The answers are plain values, so the tests can compare them after the frame.
    Answers frame(std::vector<gui::Event> events, bool focus = false) {
        Answers a{};
        script.ui_pass(std::move(events), [&](gui::Ui& root) {
            View v(root);
            // The widget is the first thing allocated in every frame, which gives it the same
            // place and automatic identifier each time; a press in one frame and a release in the
            // next therefore meet the same widget.
            const VelkoResponse r = velko_response(
                v.t->allocate_response(v.t, v.r, 60, 20, VELKO_SENSE_CLICK | VELKO_SENSE_DRAG | VELKO_SENSE_FOCUSABLE));
            const VelkoResponseSlots* t = r.table;
            // Focus is requested before the answers are read, so the gain already shows in this
            // frame's gained_focus.
            if (focus) t->request_focus(t, r.box);
            a.clicked = t->clicked(t, r.box);
            a.double_clicked = t->double_clicked(t, r.box);
            a.secondary = t->secondary_clicked(t, r.box);
            a.hovered = t->is_hovered(t, r.box);
            a.drag_started = t->drag_started(t, r.box);
            a.dragged = t->dragged(t, r.box);
            a.drag_stopped = t->drag_stopped(t, r.box);
            a.gained = t->gained_focus(t, r.box);
            a.lost = t->lost_focus(t, r.box);
            t->drag_step(&a.step, t, r.box);
            t->drag_total(&a.total, t, r.box);
            VelkoWidgetTextRecord tip = text("tip");
            t->hover_tooltip_text(t, r.box, &tip);
            VelkoId id;
            // Whether the tooltip is up is read from the context's memory: its area is stored
            // under the widget's identifier joined with "tooltip".
            t->widget_id(&id, t, r.box);
            a.tooltip = script.ctx->memory().areas.get(gui::Id::from_raw(id.value).with("tooltip")) != nullptr;
            drop(r);
        });
        return a;
    }
    gui::Pos2 at{20, 10};
};

TEST_F(ResponseScript, ClickAndDoubleClick) {
    frame({gui::testing::move(at.x, at.y)});
    EXPECT_TRUE(frame({press(at.x, at.y)}).hovered);
    Answers a = frame({release(at.x, at.y)});
    EXPECT_TRUE(a.clicked);
    EXPECT_FALSE(a.double_clicked);
    EXPECT_FALSE(a.secondary);
    frame({press(at.x, at.y)});
    a = frame({release(at.x, at.y)});
    EXPECT_TRUE(a.double_clicked);
    frame({press(at.x, at.y, gui::PointerButton::Secondary)});
    a = frame({release(at.x, at.y, gui::PointerButton::Secondary)});
    EXPECT_TRUE(a.secondary);
    EXPECT_FALSE(a.clicked);
}

TEST_F(ResponseScript, Drag) {
    frame({gui::testing::move(at.x, at.y)});
    Answers a = frame({press(at.x, at.y)});
    // A press alone could still become a click, so there is no total yet, and the step is zero
    // because the pointer has not moved since the frame before.
    EXPECT_EQ(a.total.tag, VELKO_ABSENT);
    EXPECT_EQ(a.step.x, 0.0f);
    a = frame({gui::testing::move(at.x + 30, at.y)});
    EXPECT_TRUE(a.drag_started);
    EXPECT_TRUE(a.dragged);
    EXPECT_EQ(a.total.tag, VELKO_PRESENT);
    EXPECT_EQ(a.total.value.x, 30.0f);
    // The total is measured from the press and the step from the previous frame: 50 - 20 gives the
    // 30 above, 55 - 50 gives 5 here.
    a = frame({gui::testing::move(at.x + 35, at.y)});
    EXPECT_EQ(a.step.x, 5.0f);
    a = frame({release(at.x + 35, at.y)});
    EXPECT_TRUE(a.drag_stopped);
    EXPECT_FALSE(a.clicked);
}

TEST_F(ResponseScript, FocusAndHoverTooltip) {
    EXPECT_TRUE(frame({}, true).gained);
    EXPECT_FALSE(frame({}).gained);
    // A press elsewhere takes the focus away.
    EXPECT_TRUE(frame({press(400, 400)}).lost);
    frame({release(400, 400)});
    frame({gui::testing::move(at.x, at.y)});
    bool shown = false;
    // The tooltip appears after the pointer has rested for a while, so up to 60 idle frames are
    // run and the loop stops at the first one that shows it.
    for (int i = 0; i < 60 && !shown; ++i) shown = frame({}).tooltip;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(frame({gui::testing::move(400, 400)}).hovered == false);
}
