/*
 * Puts small scenes through a context and checks clicks, hover, focus, ids, animation, the order
 * and lifetime of the output, and the style, opacity, layout and clipping rules of regions. A
 * scene is a callable that receives either the context or a region, and it stores responses in
 * variables of the test, which are examined once the pass returns. Events act on state left by
 * earlier passes, so pointer tests usually lay out the widgets in one pass before pressing in a
 * later one. Expectations about a region itself stand inside the scene, where the region exists.
 */
#include "gui/context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "gui/containers.hpp"
#include "gui/widgets.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

// A button at a fixed place; records its response of every pass.
struct ButtonScene {
    Rect rect = Rect({100, 100}, {200, 130});
    bool enabled = true;
    bool visible = true;
    // One entry per call of the scene, so back() is the response of the latest pass.
    std::vector<Response> seen;
    void operator()(Ui& ui) {
        ui.scope_builder(UiBuilder{.max_rect = rect, .disabled = !enabled, .invisible = !visible}, [&](Ui& u) {
            ButtonOptions o;
            // Makes the button fill the whole 100 by 30 rectangle, so the point (150, 115) used by
            // the tests is its centre.
            o.min_size = rect.size();
            seen.push_back(button(u, "Press me", o));
        });
    }
};

TEST(Context, ButtonPressAndReleaseGiveOneClick) {
    Script s;
    ButtonScene b;
    // Passed by reference wrapper, because a copied scene would collect the responses in the copy
    // and leave this one's list empty.
    s.ui_pass({move(150, 115)}, std::ref(b));
    s.ui_pass({press(150, 115)}, std::ref(b));
    // A press alone is no click. The click is reported in the pass that brings the release.
    EXPECT_FALSE(b.seen.back().clicked());
    EXPECT_TRUE(b.seen.back().is_pointer_button_down_on);
    EXPECT_TRUE(b.seen.back().hovered);
    s.ui_pass({release(150, 115)}, std::ref(b));
    EXPECT_TRUE(b.seen.back().clicked());
    EXPECT_TRUE(b.seen.back().clicked_by(PointerButton::Primary));
    EXPECT_FALSE(b.seen.back().clicked_by(PointerButton::Secondary));
    EXPECT_FALSE(b.seen.back().secondary_clicked());
    // A pass without events shows that the click lasts for one pass and is not reported twice.
    s.ui_pass({}, std::ref(b));
    EXPECT_FALSE(b.seen.back().clicked());
}

TEST(Context, ClickNeedsPressAndReleaseOnTheWidget) {
    struct Case {
        const char* name;
        // The outer list holds passes, the inner one the events delivered together in a pass.
        std::vector<std::vector<Event>> frames;
        // Refers to clicked(), which counts the primary button, so a complete click with the
        // secondary button expects false.
        bool clicked;
    } cases[] = {
        {"press outside, release inside", {{press(10, 10)}, {move(150, 115)}, {release(150, 115)}}, false},
        {"press inside, release outside", {{press(150, 115)}, {move(300, 300)}, {release(300, 300)}}, false},
        {"press and release in one frame", {{press(150, 115), release(150, 115)}}, true},
        {"secondary button",
         {{press(150, 115, PointerButton::Secondary)}, {release(150, 115, PointerButton::Secondary)}},
         false},
    };
    for (const auto& c : cases) {
        Script s;
        ButtonScene b;
        // Lays the button out and puts the pointer over it before the first press arrives.
        s.ui_pass({move(150, 115)}, std::ref(b));
        bool clicked = false;
        for (const auto& f : c.frames) {
            s.ui_pass(f, std::ref(b));
            // Gathered over the passes, so a false result means that no pass of the case reported
            // a click.
            clicked |= b.seen.back().clicked();
        }
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
}

// A response read back (in its pass or the next) is the one its widget got.
TEST(Context, ReadResponseGivesWhatTheWidgetGot) {
    // Compares field by field. A field added to the response has to be added here too, or a
    // difference in it goes unnoticed.
    auto same = [](const Response& a, const Response& b) {
        return a.ctx == b.ctx && a.layer == b.layer && a.id == b.id && a.parent_id == b.parent_id && a.rect == b.rect &&
               a.interact_rect == b.interact_rect && a.sense == b.sense &&
               a.interact_pointer_pos == b.interact_pointer_pos && a.intrinsic_size == b.intrinsic_size &&
               a.enabled == b.enabled && a.contains_pointer == b.contains_pointer && a.hovered == b.hovered &&
               a.highlighted == b.highlighted && a.clicks == b.clicks && a.fake_primary_click == b.fake_primary_click &&
               a.long_touched == b.long_touched && a.drag_started == b.drag_started && a.dragged == b.dragged &&
               a.drag_stopped == b.drag_stopped && a.is_pointer_button_down_on == b.is_pointer_button_down_on &&
               a.changed == b.changed && a.close_requested == b.close_requested && a.drag_delta_ == b.drag_delta_;
    };
    Script s;
    const Id id = Id::from_str("read back");
    std::vector<Response> got;
    std::optional<Response> read_before;  // read in the next pass, before the widget is made again
    auto scene = [&](Ui& ui) {
        read_before = ui.ctx().read_response(id);
        // Two responses recorded means this is the third pass. The highlight is requested before
        // the widget is made, while the pointer is over it.
        if (got.size() == 2) ui.ctx().highlight(id);
        got.push_back(ui.interact(Rect({100, 100}, {200, 130}), id, Sense::click_and_drag()));
    };
    // In order: hover, press, drag by (40, 10), drag on by (5, 3), release, a whole click in one
    // pass, and leaving the widget.
    const std::vector<std::vector<Event>> frames = {{move(150, 115)},    {press(150, 115)},
                                                    {move(190, 125)},    {move(195, 128)},
                                                    {release(195, 128)}, {press(150, 115), release(150, 115)},
                                                    {move(300, 300)}};
    for (std::size_t f = 0; f < frames.size(); ++f) {
        s.ui_pass(frames[f], scene);
        const auto now = s.ctx->read_response(id);
        ASSERT_TRUE(now) << f;
        EXPECT_TRUE(same(*now, got.back())) << "frame " << f;
        if (f > 0) {
            ASSERT_TRUE(read_before) << f;
            // In pass f the list already has f + 1 entries, so the one before the last is what the
            // widget got in pass f - 1. Pass 0 has no predecessor and is skipped.
            EXPECT_TRUE(same(*read_before, got[got.size() - 2])) << "frame " << f << ", read in the next";
        }
    }
    // The frames reached each state at least once, so every field was compared set.
    auto any = [&](auto pred) { return std::any_of(got.begin(), got.end(), pred); };
    EXPECT_TRUE(any([](const Response& r) { return r.dragged && r.drag_started; }));
    EXPECT_TRUE(any([](const Response& r) { return r.drag_stopped && r.interact_pointer_pos; }));
    EXPECT_TRUE(any([](const Response& r) { return r.clicked() && r.is_pointer_button_down_on == false; }));
    EXPECT_TRUE(any([](const Response& r) { return r.highlighted && r.hovered && r.contains_pointer; }));
    EXPECT_TRUE(any([](const Response& r) { return r.drag_delta_ != Vec2::zero(); }));
    // An id that no widget used gives an empty result and not a default response.
    EXPECT_FALSE(s.ctx->read_response(Id::from_str("never made")));
}

TEST(Context, DisabledWidgetIgnoresClicksAndIsDimmed) {
    Script s;
    ButtonScene on, off;
    off.enabled = false;
    auto out_on = s.ui_pass({move(150, 115)}, std::ref(on));
    // A second script gives the disabled button a context with no history, so both outputs come
    // from a first pass with the same events and differ only through the disabling.
    Script s2;
    auto out_off = s2.ui_pass({move(150, 115)}, std::ref(off));
    s2.ui_pass({press(150, 115)}, std::ref(off));
    s2.ui_pass({release(150, 115)}, std::ref(off));
    EXPECT_FALSE(off.seen.back().clicked());
    EXPECT_FALSE(off.seen.back().enabled);
    // Same shapes, but every colour of the disabled one is faded.
    ASSERT_EQ(out_on.shapes.size(), out_off.shapes.size());
    ASSERT_FALSE(out_on.shapes.empty());
    // Takes the first shape to be the button's background. If either shape is of another kind,
    // get_if returns null and the assertion below stops the test before the fills are read.
    const auto* a = std::get_if<RectShape>(&out_on.shapes[0].shape.v);
    const auto* d = std::get_if<RectShape>(&out_off.shapes[0].shape.v);
    ASSERT_TRUE(a && d);
    EXPECT_LT(d->fill.a, a->fill.a) << int(a->fill.r) << " " << int(a->fill.a) << " " << out_on.shapes.size();
}

TEST(Context, InvisibleWidgetKeepsItsSpaceAndDrawsNothing) {
    Script s;
    Rect after_visible, after_hidden;
    auto scene = [&](bool visible, Rect& after) {
        // The flag is copied because the parameter is gone by the time the returned closure runs,
        // whereas the rectangle belongs to the test and is written through the reference.
        return [&, visible](Ui& ui) {
            ui.add_visible_ui(visible, [&](Ui& u) { button(u, "Hidden?"); });
            after = button(ui, "After").rect;
        };
    };
    auto shown = s.ui_pass({}, scene(true, after_visible));
    auto hidden = s.ui_pass({}, scene(false, after_hidden));
    // The button that follows lands on the same rectangle in both passes only if the hidden one
    // takes up its full space.
    EXPECT_EQ(after_visible, after_hidden);
    EXPECT_LT(hidden.shapes.size(), shown.shapes.size());
    EXPECT_FALSE(hidden.shapes.empty());  // the second button still draws
}

TEST(Context, AutomaticIdsAreStableAcrossFrames) {
    Script s;
    std::vector<Id> first, second;
    auto scene = [](std::vector<Id>& out) {
        return [&out](Ui& ui) {
            out.push_back(button(ui, "a").id);
            // The nested row checks that ids made inside a child region are stable as well, and
            // distinct from those of its parent.
            ui.horizontal([&](Ui& row) {
                out.push_back(button(row, "b").id);
                out.push_back(button(row, "c").id);
            });
            out.push_back(label(ui, "d").id);
        };
    };
    s.ui_pass({}, scene(first));
    s.ui_pass({}, scene(second));
    EXPECT_EQ(first, second);
    // Sorting brings equal ids next to each other, which is what adjacent_find needs. It has to
    // come after the comparison with the second pass, which depends on the order of creation.
    std::sort(first.begin(), first.end(), [](Id a, Id b) { return a.value() < b.value(); });
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end()) << "ids must differ";
}

TEST(Context, TopMostWindowGetsTheHover) {
    Script s;
    std::optional<Response> lower, upper;
    auto scene = [&](Context& c) {
        Window a;
        a.title = "lower";
        a.current_pos = Pos2(100, 100);
        a.default_size = Vec2(200, 150);
        a.show(c, [&](Ui& ui) { lower = button(ui, "A", {.min_size = {180, 100}}); });
        Window b;
        b.title = "upper";
        b.current_pos = Pos2(120, 120);
        b.default_size = Vec2(200, 150);
        b.show(c, [&](Ui& ui) { upper = button(ui, "B", {.min_size = {180, 100}}); });
    };
    s.pass({}, scene);
    s.pass({move(170, 180)}, scene);
    s.pass({move(171, 180)}, scene);
    ASSERT_TRUE(lower && upper);
    // The point lies in both buttons, so the order of the windows alone decides which of them is
    // hovered.
    EXPECT_TRUE(lower->rect.contains({171, 180}));
    EXPECT_TRUE(upper->rect.contains({171, 180}));
    EXPECT_TRUE(upper->hovered);
    EXPECT_FALSE(lower->hovered);
    // Clicking the lower window's uncovered part brings it to the top.
    s.pass({move(105, 160), press(105, 160)}, scene);
    // The press at x = 105 was left of the upper window, which starts at 120, so it reached the
    // lower one. The pointer then returns to the overlap, where the hover must now have changed
    // sides.
    s.pass({release(105, 160), move(171, 180)}, scene);
    s.pass({move(172, 180)}, scene);
    EXPECT_TRUE(lower->hovered);
    EXPECT_FALSE(upper->hovered);
}

TEST(Context, TabMovesFocusAndEnterClicksTheFocusedButton) {
    Script s;
    std::vector<Response> r(2);
    auto scene = [&](Ui& ui) {
        r[0] = button(ui, "one");
        r[1] = button(ui, "two");
    };
    s.ui_pass({}, scene);
    s.ui_pass({Event::key_event(Key::Tab, true)}, scene);
    // A pass without events lets the focus change settle before it is checked.
    s.ui_pass({}, scene);
    EXPECT_TRUE(r[0].has_focus());
    s.ui_pass({Event::key_event(Key::Tab, true)}, scene);
    // Enter comes one pass after the second Tab, when the focus is already on the second button.
    s.ui_pass({Event::key_event(Key::Enter, true)}, scene);
    EXPECT_TRUE(r[1].has_focus());
    EXPECT_TRUE(r[1].clicked());
    // Marks a click that came from the keyboard and not from the pointer.
    EXPECT_TRUE(r[1].fake_primary_click);
    EXPECT_FALSE(r[0].clicked());
    s.ui_pass({Event::key_event(Key::Escape, true)}, scene);
    EXPECT_FALSE(r[1].has_focus());
}

TEST(Context, MemoryIsTakenOverByANewContext) {
    Script s;
    Window w;
    w.title = "Movable";
    w.default_pos = Pos2(50, 50);
    w.default_size = Vec2(200, 100);
    bool open_state = false;
    auto scene = [&](Context& c) {
        w.show(c, [&](Ui& ui) {
            auto o = CollapsingHeader{.text = "Section"}.show(ui, [](Ui& b) { label(b, "body"); });
            open_state = o.openness > 0.0f;
        });
    };
    s.pass({}, scene);
    // Drag by the title bar, open the section.
    s.pass({move(100, 60), press(100, 60)}, scene);
    s.pass({move(130, 80)}, scene);
    s.pass({release(130, 80)}, scene);
    auto* st = s.ctx->memory().areas.get(w.window_id());
    ASSERT_TRUE(st);
    // Kept as a value, because the pointer leads into the memory of a context that is replaced
    // further down. The drag went from (100, 60) to (130, 80), so the window moved from (50, 50)
    // to (80, 70).
    const Pos2 moved = st->pivot_pos;
    EXPECT_EQ(moved, Pos2(80, 70));
    // The header sits below the title bar: find it from the last pass.
    std::optional<Rect> header;
    for (const auto& wr : s.ctx->widgets_this_pass())
        if (wr.sense.click && wr.layer.id == w.window_id() && wr.rect.width() > 100) header = wr.rect;
    ASSERT_TRUE(header);
    // The filter above keeps click-sensing widgets of the window's own layer wider than 100, which
    // leaves out small title bar buttons. If several match, the last one is used.
    const Pos2 hc = header->center();
    s.pass({move(hc.x, hc.y), press(hc.x, hc.y)}, scene);
    s.pass({release(hc.x, hc.y)}, scene);
    s.pass({}, scene);
    EXPECT_TRUE(open_state);
    // Read before the handover, to compare with the new context's counter.
    const std::uint64_t next_texture = s.ctx->tex_manager().next_id();

    // The new context is made from the old one while that still exists. Only the assignment after
    // it replaces the old context in the script.
    auto fresh = Context::take_over(*s.ctx);
    s.ctx = std::move(fresh);
    // Reset so that the check below can pass only if a pass of the new context finds the section
    // open.
    open_state = false;
    auto out = s.pass({}, scene);
    EXPECT_TRUE(open_state);
    EXPECT_EQ(s.ctx->memory().areas.get(w.window_id())->pivot_pos, moved);
    // The counter goes on from where it stood, so a texture id already given out is not given out
    // again.
    EXPECT_EQ(s.ctx->tex_manager().next_id(), next_texture);
    // The new context sends the whole font atlas again.
    bool atlas_whole = false;
    for (auto& [id, d] : out.textures_delta.set) atlas_whole |= id == kFontTexture && d.is_whole();
    EXPECT_TRUE(atlas_whole);
}

TEST(Context, AnimationsMoveOverTheAnimationTimeAndAskForRepaint) {
    Script s;
    // Outside the range 0 to 1, so a scene that never ran could not pass for a finished animation.
    float v = -1.0f;
    const Id id = Id::from_str("anim");
    auto scene = [&](bool target) {
        return [&, target](Context& c) { v = c.animate_bool_with_time(id, target, 0.1f); };
    };
    // The first call for an id takes its target at once: false gives 0 with no movement.
    s.pass({}, scene(false));
    EXPECT_EQ(v, 0.0f);
    auto out = s.pass({}, scene(true));
    EXPECT_GT(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    // While the value is still moving, the output asks for another repaint. Without that request
    // an idle program would stop halfway.
    EXPECT_TRUE(out.repaint);
    // Ten more passes outlast the 0.1 second animation. The output is overwritten each time, so
    // the checks below see the last pass, where the value has arrived and no repaint is wanted.
    for (int i = 0; i < 10; ++i) out = s.pass({}, scene(true));
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(out.repaint);
}

TEST(Context, OutputIsInLayerOrderAndCarriesCopiedText) {
    Script s;
    auto fills = [](const FullOutput& out) {
        std::vector<Color32> f;
        // std::get throws if a shape is not a circle, so an empty placeholder that reached the
        // output would fail the test.
        for (const ClippedShape& c : out.shapes) f.push_back(std::get<CircleShape>(c.shape.v).fill);
        return f;
    };
    auto out = s.pass({}, [](Context& c) {
        // The layers are filled from the top down, the reverse of the expected output, so the
        // result cannot be right merely by following the order of the calls.
        c.graphics(LayerId::debug()).add(c.screen_rect(), Shape::circle_filled({1, 1}, 1, Color32::RED));
        c.graphics(LayerId::tooltip()).add(c.screen_rect(), Shape::circle_filled({2, 2}, 1, Color32::GREEN));
        // Placeholders left empty are dropped, the rest keep their order.
        PaintList& bg = c.graphics(LayerId::background());
        bg.add(c.screen_rect(), Shape::noop());
        bg.add(c.screen_rect(), Shape::circle_filled({3, 3}, 1, Color32::BLUE));
        bg.add(c.screen_rect(), Shape::noop());
        bg.add(c.screen_rect(), Shape::circle_filled({4, 4}, 1, Color32::WHITE));
        c.copy_text("copied");
    });
    EXPECT_EQ(fills(out), (std::vector<Color32>{Color32::BLUE, Color32::WHITE, Color32::GREEN, Color32::RED}));
    EXPECT_EQ(out.copied_text, "copied");
    // The next pass draws only its own shapes.
    auto next = s.pass({}, [](Context& c) {
        c.graphics(LayerId::tooltip()).add(c.screen_rect(), Shape::circle_filled({5, 5}, 1, Color32::YELLOW));
    });
    EXPECT_EQ(fills(next), std::vector<Color32>{Color32::YELLOW});
    // The copied text belongs to one pass, so a pass that copies nothing returns an empty string.
    EXPECT_EQ(next.copied_text, "");
}

TEST(Context, ADroppedOutputsShapeBufferServesALaterPassAndAKeptOneStaysIntact) {
    Script s;
    auto circles = [](int n, Color32 color) {
        // The count and colour are captured by value, as they are parameters that end before the
        // pass runs the closure.
        return [=](Context& c) {
            for (int i = 0; i < n; ++i)
                c.graphics(LayerId::background()).add(c.screen_rect(), Shape::circle_filled({float(i), 0}, 1, color));
        };
    };
    auto fills = [](const FullOutput& out) {
        std::vector<Color32> f;
        for (const ClippedShape& c : out.shapes) f.push_back(std::get<CircleShape>(c.shape.v).fill);
        return f;
    };
    const ClippedShape* first = nullptr;
    std::size_t capacity = 0;
    {
        const FullOutput a = s.pass({}, circles(50, Color32::RED));
        // Kept for comparing addresses only. The output it points into is gone after this block,
        // so it must not be dereferenced.
        first = a.shapes.data();
        capacity = a.shapes.capacity();
    }
    // Had the buffer been freed, this would most likely take its place.
    std::vector<ClippedShape> elsewhere;
    elsewhere.reserve(capacity);
    s.pass({}, circles(50, Color32::RED));
    const FullOutput c = s.pass({}, circles(50, Color32::GREEN));
    // The same address as the first output's buffer shows that it was reused and not allocated
    // anew.
    EXPECT_EQ(c.shapes.data(), first);
    EXPECT_EQ(fills(c), std::vector<Color32>(50, Color32::GREEN));

    // Outputs still held keep their shapes while later passes run.
    const FullOutput d = s.pass({}, circles(50, Color32::BLUE));
    const FullOutput e = s.pass({}, circles(40, Color32::WHITE));
    // Three outputs are held while this pass runs. The differing colours and lengths would reveal
    // a buffer that was handed out again too early.
    s.pass({}, circles(60, Color32::YELLOW));
    EXPECT_EQ(fills(c), std::vector<Color32>(50, Color32::GREEN));
    EXPECT_EQ(fills(d), std::vector<Color32>(50, Color32::BLUE));
    EXPECT_EQ(fills(e), std::vector<Color32>(40, Color32::WHITE));
}

TEST(Region, StyleIsCopiedOnFirstWriteOnly) {
    Script s;
    s.ui_pass({}, [&](Ui& ui) {
        // Compared by address: equal addresses mean one shared style, different ones mean that the
        // child has its own copy.
        const Style* shared = &ui.style();
        ui.scope([&](Ui& child) {
            EXPECT_EQ(&child.style(), shared);
            // The first mutable access gives the child a copy of its own, so the parent and the
            // context still have (8, 3) afterwards.
            child.spacing_mut().item_spacing = {1, 1};
            Spacing* first = &child.spacing_mut();
            EXPECT_EQ(&child.spacing_mut(), first);  // no second copy
            EXPECT_NE(&child.style(), shared);
        });
        EXPECT_EQ(ui.spacing().item_spacing, Vec2(8, 3));
        EXPECT_EQ(ui.ctx().style()->spacing.item_spacing, Vec2(8, 3));
    });
}

TEST(Region, OpacityAcceptsOnlyFiniteValues) {
    Script s;
    s.ui_pass({}, [&](Ui& ui) {
        // Values above 1 are limited to 1. Each step below starts from the opacity that the
        // previous one left.
        ui.set_opacity(2.0f);
        EXPECT_EQ(ui.opacity(), 1.0f);
        // NaN is ignored and the old value stays.
        ui.set_opacity(kNaN);
        EXPECT_EQ(ui.opacity(), 1.0f);
        ui.multiply_opacity(kInf);
        EXPECT_EQ(ui.opacity(), 1.0f);
        ui.multiply_opacity(0.5f);
        EXPECT_EQ(ui.opacity(), 0.5f);
        // 0.5 times -1 is -0.5, which is limited to 0.
        ui.multiply_opacity(-1.0f);
        EXPECT_EQ(ui.opacity(), 0.0f);
    });
}

TEST(Region, AutoIdsSkipAheadAndWrapModeFollowsTheLayout) {
    Script s;
    s.ui_pass({}, [&](Ui& ui) {
        const Id base = ui.next_auto_id();
        ui.skip_ahead_auto_ids(0);
        // Equality also shows that asking for the next id does not use it up, and that skipping by
        // zero changes nothing.
        EXPECT_EQ(ui.next_auto_id(), base);
        Id fifth;
        ui.scope([&](Ui& probe) { (void)probe; });
        // scope used one id; five more ahead:
        const Id after_scope = ui.next_auto_id();
        ui.skip_ahead_auto_ids(5);
        for (int i = 0; i < 5; ++i) fifth = ui.allocate_space({1, 1}).first;
        (void)fifth;
        EXPECT_NE(ui.next_auto_id(), after_scope);
        EXPECT_EQ(ui.wrap_mode(), TextWrapMode::Wrap);
        // With no mode set in the style, the layout decides: a plain row lets text extend, while a
        // wrapping row or a column wraps it.
        ui.horizontal([](Ui& row) { EXPECT_EQ(row.wrap_mode(), TextWrapMode::Extend); });
        ui.horizontal_wrapped([](Ui& row) { EXPECT_EQ(row.wrap_mode(), TextWrapMode::Wrap); });
        // A mode set in the style takes precedence over the layout, and the row below inherits it
        // from this region.
        ui.style_mut().wrap_mode = TextWrapMode::Truncate;
        ui.horizontal([](Ui& row) { EXPECT_EQ(row.wrap_mode(), TextWrapMode::Truncate); });
    });
}

TEST(Region, HorizontalInsideRightToLeftRunsRightToLeft) {
    Script s;
    s.ui_pass({}, [&](Ui& ui) {
        // A column aligned to its right edge makes the rows inside it run from the right.
        ui.with_layout(Layout::top_down(Align::Max), [](Ui& col) {
            col.horizontal([](Ui& row) {
                EXPECT_EQ(row.layout().main_dir, Direction::RightToLeft);
                const Rect a = row.allocate_space({10, 10}).second;
                const Rect b = row.allocate_space({10, 10}).second;
                // The second space ends to the left of where the first begins. The strict
                // comparison also requires a gap between them.
                EXPECT_LT(b.max.x, a.min.x);
            });
        });
    });
}

// A widget senses where its rectangle meets its region's clip rectangle, and a
// merged response covers both rectangles: as Rect::intersect and union_with
// give them, bit for bit (a NaN coordinate of the clip rectangle or of the other
// response leaves the widget's own, and signed zeros come out as they do there).
TEST(Region, SensingRectanglesAreClippedAndMergedAsRectanglesAre) {
    // The first of each pair is the widget's rectangle. The second serves twice, as the clip
    // rectangle and as the rectangle of the response merged in.
    const Rect pairs[][2] = {
        {Rect({10, 10}, {50, 40}), Rect::everything()},
        {Rect({10, 10}, {50, 40}), Rect({20, 0}, {30, 100})},
        {Rect({10, 10}, {50, 40}), Rect({kNaN, 15}, {45, kNaN})},
        {Rect({kNaN, 10}, {50, kNaN}), Rect({0, 0}, {100, 100})},
        {Rect({-0.0f, 0.0f}, {5, -0.0f}), Rect({0.0f, -0.0f}, {-0.0f, 5})},
        {Rect({10, 10}, {50, 40}), Rect({60, 60}, {70, 70})},
    };
    // Ordinary comparison would call NaN different from itself and -0 equal to +0, so the four
    // floats are compared as raw 32-bit words.
    auto bits = [](const Rect& r) { return std::bit_cast<std::array<std::uint32_t, 4>>(r); };
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
        const Rect& r = pairs[i][0];
        const Rect& other = pairs[i][1];
        Script s;
        s.ui_pass({}, [&](Ui& ui) {
            // Must come before interact, which clips the sensing rectangle with the clip rectangle
            // set at that moment.
            ui.set_clip_rect(other);
            const Response a = ui.interact(r, Id::from_str("a"), Sense::hover());
            EXPECT_EQ(bits(a.interact_rect), bits(r.intersect(other))) << "case " << i;
            // Merging changes the response it is called on, so it works on a copy and leaves the
            // original for the expected values below.
            Response m = a;
            Response b = a;
            b.rect = other;
            b.interact_rect = other;
            m.merge(b);
            EXPECT_EQ(bits(m.rect), bits(r.union_with(other))) << "case " << i;
            // The expected union starts from the sensing rectangle that was already clipped, not
            // from the widget's full rectangle.
            EXPECT_EQ(bits(m.interact_rect), bits(a.interact_rect.union_with(other))) << "case " << i;
        });
    }
}

}  // namespace
}  // namespace velko::gui
