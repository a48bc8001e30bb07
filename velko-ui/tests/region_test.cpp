// The region and response tables driven through their function pointers, as a
// plug-in drives them: the edge cases of the region operations, containers
// calling back exactly when they show content, boxes released once, and
// response scripts (click, double click, drag, focus, hover, tooltip).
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
    explicit View(const VelkoRegionView* v) : t(v->table), r(v->region) {}
    explicit View(gui::Ui& ui) : t(region_slots()), r(region_of(ui)) {}
};

// A content callback that runs a C++ function; context_a points at it.
struct Fn {
    std::function<void(View)> f;
    int calls = 0;
    VelkoCallbackRecord record() { return {this, &run, nullptr}; }
    static void VELKO_CALL run(const VelkoRegionView* v, void* a, void*) {
        auto* self = static_cast<Fn*>(a);
        ++self->calls;
        if (self->f) self->f(View(v));
    }
};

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
    const Case cases[] = {
        {"2 clamps to 1", 2.0f, 1.0f, 1.0f},
        {"NaN is ignored", NAN, 1.0f, 1.0f},
        {"multiply by infinity is ignored", 0.5f, INFINITY, 0.5f},
        {"multiply by -1 gives 0", 0.5f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        script.ui_pass({}, [&](gui::Ui& root) {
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
        v.t->cursor(&before, v.t, v.r);
        EXPECT_EQ(before.min.y - after.min.y, 33.0f / 32.0f);

        // A column and a row without wrapping keep their cursor.
        v.t->cursor(&before, v.t, v.r);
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
        Fn wrapped{[](View w) {
            VelkoRect a;
            w.t->set_row_height(w.t, w.r, 50.0f);
            w.t->cursor(&a, w.t, w.r);
            EXPECT_EQ(a.max.y - a.min.y, 50.0f);
        }};
        rec = wrapped.record();
        drop(v.t->horizontal_wrapped(v.t, v.r, &rec));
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
                v.t->next_auto_id(&start, v.t, v.r);
                if (pass == 0) {
                    VelkoId id;
                    for (int i = 0; i < 5; ++i) {
                        const VelkoRect r{{0, 0}, {1, 1}};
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
        const Case cases[] = {
            {"top-down, cross start", {VELKO_TOP_DOWN, 0, VELKO_ALIGN_MIN, 0, 0, 0, 0}, VELKO_LEFT_TO_RIGHT},
            {"top-down, cross end", {VELKO_TOP_DOWN, 0, VELKO_ALIGN_MAX, 0, 0, 0, 0}, VELKO_RIGHT_TO_LEFT},
            {"right to left", {VELKO_RIGHT_TO_LEFT, 1, 1, 0, 0, 0, 0}, VELKO_RIGHT_TO_LEFT},
        };
        View v(root);
        for (const Case& c : cases) {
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

// ---- containers call back exactly when they show content

TEST_F(Region, ContainersThatShowNothingNeverCallBack) {
    std::uint8_t closed = 0, two = 2;
    for (int frame = 0; frame < 3; ++frame) {
        script.ui_pass({}, [&](gui::Ui& root) {
            View v(root);
            Fn never;
            VelkoCallbackRecord rec = never.record();

            VelkoWidgetTextRecord h = text("Closed header");
            VelkoCollapsingResult cr;
            v.t->collapsing(&cr, v.t, v.r, &h, &rec);
            EXPECT_EQ(cr.body_tag, VELKO_ABSENT);
            EXPECT_EQ(cr.body_ran, 0);
            EXPECT_EQ(cr.openness, 0.0f);
            drop(cr.header);

            VelkoCollapsingHeaderSettings hs{};
            hs.text = text("Forced shut");
            hs.id_salt.tag = VELKO_ABSENT;
            hs.open_tag = VELKO_PRESENT;
            hs.open = 0;
            hs.default_open = 1;
            v.t->collapsing_header(&cr, v.t, v.r, &hs, &rec);
            EXPECT_EQ(cr.body_tag, VELKO_ABSENT);
            drop(cr.header);

            ui::testing::Samples s(v.r);
            for (std::uint8_t* open : {&closed, &two}) {
                VelkoWindowSettings w = *s.get<VelkoWindowSettings*>();
                w.open = open;
                VelkoWindowResult wr;
                v.t->window(&wr, v.t, v.r, &w, &rec);
                EXPECT_EQ(wr.hidden, 1);
                EXPECT_EQ(wr.content_ran, 0);
            }

            VelkoComboBoxSettings combo = *s.get<VelkoComboBoxSettings*>();
            VelkoPopupButtonResult pr;
            v.t->combo_box(&pr, v.t, v.r, &combo, &rec);
            EXPECT_EQ(pr.content_ran, 0);
            drop(pr.response);

            EXPECT_EQ(never.calls, 0);
        });
    }
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(two, 2);
}

TEST_F(Region, ContainersThatShowContentCallBackOnceWithTheContextWordsUnchanged) {
    struct Seen {
        int calls = 0;
        void* b = nullptr;
        gui::Rect parent;
        gui::Rect inside;
    };
    auto fn = [](const VelkoRegionView* view, void* a, void* b) {
        auto* seen = static_cast<Seen*>(a);
        ++seen->calls;
        seen->b = b;
        View v(view);
        VelkoRect r;
        v.t->max_rect(&r, v.t, v.r);
        seen->inside = rect_from(r);
        // Any slot may be called from inside, containers nested too (nothing is locked).
        VelkoWidgetTextRecord t = text("inside");
        drop(v.t->label(v.t, v.r, &t));
        ui::testing::Samples samples(v.r);
        drop(v.t->group(v.t, v.r, samples.get<const VelkoCallbackRecord*>()));
        EXPECT_EQ(samples.calls.content, 1);
        (void)v.t->input_time(v.t, v.r);
    };
    for (void* word : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t(0xfffffff3u))}) {
        script.ui_pass({}, [&](gui::Ui& root) {
            View v(root);
            ui::testing::Samples s(v.r);
            struct Opener {
                const char* name;
                std::function<void(const VelkoCallbackRecord*)> open;
            };
            const Opener openers[] = {
                {"scope", [&](const VelkoCallbackRecord* c) { drop(v.t->scope(v.t, v.r, c)); }},
                {"group", [&](const VelkoCallbackRecord* c) { drop(v.t->group(v.t, v.r, c)); }},
                {"push_id", [&](const VelkoCallbackRecord* c) { drop(v.t->push_id(v.t, v.r, 77, c)); }},
                {"indent", [&](const VelkoCallbackRecord* c) { drop(v.t->indent(v.t, v.r, c)); }},
                {"show_frame",
                 [&](const VelkoCallbackRecord* c) {
                     const VelkoFrameRecord f{};
                     drop(v.t->show_frame(v.t, v.r, &f, c));
                 }},
                {"central_panel",
                 [&](const VelkoCallbackRecord* c) {
                     drop(v.t->central_panel(v.t, v.r, s.get<const VelkoCentralPanelSettings*>(), c));
                 }},
                {"show_area",
                 [&](const VelkoCallbackRecord* c) {
                     drop(v.t->show_area(v.t, v.r, s.get<const VelkoAreaSettings*>(), c));
                 }},
                {"window",
                 [&](const VelkoCallbackRecord* c) {
                     VelkoWindowResult w;
                     v.t->window(&w, v.t, v.r, s.get<VelkoWindowSettings*>(), c);
                     EXPECT_EQ(w.hidden, 0);
                     EXPECT_EQ(w.content_ran, 1);
                     drop(w.response);
                 }},
                {"collapsing_header (forced open)",
                 [&](const VelkoCallbackRecord* c) {
                     VelkoCollapsingResult r;
                     v.t->collapsing_header(&r, v.t, v.r, s.get<VelkoCollapsingHeaderSettings*>(), c);
                     EXPECT_EQ(r.body_tag, VELKO_PRESENT);
                     EXPECT_EQ(r.body_ran, 1);
                     drop(r.body);
                     drop(r.header);
                 }},
                {"scroll_area",
                 [&](const VelkoCallbackRecord* c) {
                     VelkoScrollAreaResult r;
                     v.t->scroll_area(&r, v.t, v.r, s.get<const VelkoScrollAreaSettings*>(), c);
                 }},
            };
            for (const Opener& o : openers) {
                Seen seen;
                VelkoCallbackRecord rec{&seen, fn, word};
                o.open(&rec);
                rec.fn = nullptr;  // the record is the plug-in's again once the slot returned
                EXPECT_EQ(seen.calls, 1) << o.name;
                EXPECT_EQ(seen.b, word) << o.name;
            }
        });
    }
}

TEST_F(Region, ANestedContainerGetsItsOwnViewOnARegionInsideTheFirst) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        VelkoRegion* outer_region = nullptr;
        VelkoRegion* inner_region = nullptr;
        gui::Rect outer_rect, inner_rect;
        Fn inner{[&](View w) {
            inner_region = w.r;
            VelkoRect r;
            w.t->max_rect(&r, w.t, w.r);
            inner_rect = rect_from(r);
        }};
        Fn outer{[&](View w) {
            outer_region = w.r;
            VelkoRect r;
            w.t->max_rect(&r, w.t, w.r);
            outer_rect = rect_from(r);
            VelkoCallbackRecord rec = inner.record();
            drop(w.t->group(w.t, w.r, &rec));
        }};
        VelkoCallbackRecord rec = outer.record();
        drop(v.t->group(v.t, v.r, &rec));
        ASSERT_EQ(inner.calls, 1);
        EXPECT_NE(inner_region, outer_region);
        EXPECT_TRUE(outer_rect.contains_rect(inner_rect));
    });
}

TEST_F(Region, NullOptionalOutputsAndFunctionsAreAbsent) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        ui::testing::Samples s(v.r);
        // A window whose open flag is present with a null address: shown, without a close glyph.
        VelkoWindowSettings w = *s.get<VelkoWindowSettings*>();
        w.open = nullptr;
        Fn content;
        VelkoCallbackRecord rec = content.record();
        VelkoWindowResult wr;
        v.t->window(&wr, v.t, v.r, &w, &rec);
        EXPECT_EQ(wr.hidden, 0);
        EXPECT_EQ(content.calls, 1);
        drop(wr.response);
        // A callback record without a function, or none at all, is no content.
        VelkoCallbackRecord none{nullptr, nullptr, nullptr};
        drop(v.t->group(v.t, v.r, &none));
        drop(v.t->group(v.t, v.r, nullptr));
        // A check box without a flag, a label without a record.
        VelkoWidgetTextRecord t = text("no flag");
        drop(v.t->checkbox(v.t, v.r, nullptr, &t));
        drop(v.t->label(v.t, v.r, nullptr));
    });
}

// ---- frames and panels: where the content goes

TEST_F(Region, FramesPlaceTheirContentByTheirMargins) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        struct Case {
            const char* name;
            std::function<VelkoResponsePair(const VelkoCallbackRecord*)> open;
            float margin;  // content inset from the frame on every side
        };
        const VelkoFrameRecord zeros{};
        const VelkoCentralPanelSettings absent{{VELKO_ABSENT, {}, {}}};
        const Case cases[] = {
            {"all-zero frame", [&](const VelkoCallbackRecord* c) { return v.t->show_frame(v.t, v.r, &zeros, c); }, 0},
            {"group", [&](const VelkoCallbackRecord* c) { return v.t->group(v.t, v.r, c); }, 6},
            {"central panel", [&](const VelkoCallbackRecord* c) { return v.t->central_panel(v.t, v.r, &absent, c); },
             8},
        };
        for (const Case& c : cases) {
            VelkoResponse content{};
            Fn fill{[&](View w) { content = velko_response(w.t->allocate_response(w.t, w.r, 40, 20, 0)); }};
            VelkoCallbackRecord rec = fill.record();
            const VelkoResponse frame = velko_response(c.open(&rec));
            const VelkoRect f = rect_of(frame), in = rect_of(content);
            // A group's outline stroke sits inside its margin.
            const float stroke = c.margin == 6 ? root.visuals().widgets.noninteractive.bg_stroke.width : 0.0f;
            EXPECT_FLOAT_EQ(in.min.x - f.min.x, c.margin + stroke) << c.name;
            EXPECT_FLOAT_EQ(in.min.y - f.min.y, c.margin + stroke) << c.name;
            EXPECT_FLOAT_EQ(f.max.y - in.max.y, c.margin + stroke) << c.name;
            drop(content);
            drop(frame);
        }
    });
}

TEST_F(Region, ASecondCentralPanelStartsAfterTheFirst) {
    script.ui_pass({}, [&](gui::Ui& root) {
        View v(root);
        const VelkoCentralPanelSettings absent{{VELKO_ABSENT, {}, {}}};
        Fn fill{[](View w) { drop(w.t->allocate_response(w.t, w.r, 40, 20, 0)); }};
        VelkoCallbackRecord rec = fill.record();
        const VelkoResponse a = velko_response(v.t->central_panel(v.t, v.r, &absent, &rec));
        const VelkoResponse b = velko_response(v.t->central_panel(v.t, v.r, &absent, &rec));
        EXPECT_GE(rect_of(b).min.y, rect_of(a).max.y);
        EXPECT_FLOAT_EQ(rect_of(a).max.y - rect_of(a).min.y, 20.0f + 16.0f);
        drop(a);
        drop(b);
    });
}

// ---- scroll areas built by rows

TEST_F(Region, RowsAreCalledBackOnlyWhileVisible) {
    struct Case {
        const char* name;
        std::uint32_t rows;
        float offset;
        VelkoRowRange expected;
    };
    // Row pitch 21: a height of 21 minus the item spacing.
    const float spacing = gui::Style{}.spacing.item_spacing.y;
    const Case cases[] = {
        {"no rows", 0, 0, {0, 0}},
        {"the top", 1000, 0, {0, 11}},
        {"the end keeps the range's length", 100, 1900, {89, 100}},
    };
    for (const Case& c : cases) {
        std::vector<VelkoRowRange> seen;
        for (int pass = 0; pass < 3; ++pass) {
            seen.clear();
            script.ui_pass({}, [&](gui::Ui& root) {
                View v(root);
                ui::testing::Samples s(v.r);
                VelkoScrollAreaSettings sa = *s.get<const VelkoScrollAreaSettings*>();
                sa.max_size = {300, 200};
                sa.shrink_y = 0;
                sa.offset_y.tag = VELKO_PRESENT;
                sa.offset_y.value = c.offset;
                sa.content_margin_tag = VELKO_PRESENT;
                sa.content_margin = {0, 0, 0, 0};
                struct Rows {
                    std::vector<VelkoRowRange>* seen;
                    static void VELKO_CALL run(const VelkoRegionView*, const VelkoRowRange* r, void* a, void*) {
                        static_cast<Rows*>(a)->seen->push_back(*r);
                    }
                } rows{&seen};
                const VelkoRowCallbackRecord rec{&rows, &Rows::run, nullptr};
                VelkoScrollAreaResult out;
                v.t->scroll_area_rows(&out, v.t, v.r, &sa, 21.0f - spacing, c.rows, &rec);
            });
        }
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].first, c.expected.first) << c.name;
        EXPECT_EQ(seen[0].end, c.expected.end) << c.name;
    }
}

// ---- windows with the host's title bar

TEST_F(Region, TheCloseGlyphWritesTheOpenFlag) {
    std::uint8_t open = 1;
    int contents = 0;
    gui::Id close_id;
    auto frame = [&](std::vector<gui::Event> events) {
        script.ui_pass(std::move(events), [&](gui::Ui& root) {
            View v(root);
            ui::testing::Samples s(v.r);
            VelkoWindowSettings w = *s.get<VelkoWindowSettings*>();
            w.open = &open;
            w.area.default_size = {200, 100};
            w.resizable_x = w.resizable_y = 1;
            close_id = gui::Id::from_raw(w.area.id).with("velko_window_close");
            Fn content{[&](View) { ++contents; }};
            VelkoCallbackRecord rec = content.record();
            VelkoWindowResult r;
            v.t->window(&r, v.t, v.r, &w, &rec);
            if (!r.hidden) drop(r.response);
        });
    };
    frame({});
    frame({});
    const auto glyph = script.ctx->read_response(close_id);
    ASSERT_TRUE(glyph);
    const gui::Pos2 at = glyph->rect.center();
    frame({gui::testing::move(at.x, at.y)});
    frame({press(at.x, at.y)});
    EXPECT_EQ(open, 1);
    frame({release(at.x, at.y)});
    EXPECT_EQ(open, 0);  // written during the call; the window still finished that frame
    const int shown = contents;
    frame({});
    EXPECT_EQ(contents, shown);  // gone from the next call on
    EXPECT_EQ(shown, 5);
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
    Answers frame(std::vector<gui::Event> events, bool focus = false) {
        Answers a{};
        script.ui_pass(std::move(events), [&](gui::Ui& root) {
            View v(root);
            const VelkoResponse r = velko_response(
                v.t->allocate_response(v.t, v.r, 60, 20, VELKO_SENSE_CLICK | VELKO_SENSE_DRAG | VELKO_SENSE_FOCUSABLE));
            const VelkoResponseSlots* t = r.table;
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
    EXPECT_EQ(a.total.tag, VELKO_ABSENT);
    EXPECT_EQ(a.step.x, 0.0f);
    a = frame({gui::testing::move(at.x + 30, at.y)});
    EXPECT_TRUE(a.drag_started);
    EXPECT_TRUE(a.dragged);
    EXPECT_EQ(a.total.tag, VELKO_PRESENT);
    EXPECT_EQ(a.total.value.x, 30.0f);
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
    for (int i = 0; i < 60 && !shown; ++i) shown = frame({}).tooltip;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(frame({gui::testing::move(400, 400)}).hovered == false);
}
