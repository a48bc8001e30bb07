/*
 * Exercises painters inside real context passes: how entries are appended and replaced, how clip,
 * fade and opacity reach them, and how a region's changes stay within it. A painter writes to the
 * paint list of the running pass, so tests hand over a closure and inspect either that list from
 * inside it or the output the pass returns. The kept-text test goes further and turns text shapes
 * back into quads and atlas alpha, comparing what is seen instead of where glyphs sit in the
 * atlas. The last test needs no context and checks the point container that path shapes are built
 * on.
 */
#include "gui/painter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui/ui.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::Script;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- laid-out text kept across an atlas start-over

// What a text shape of the output draws, as the renderer would with the
// atlas it holds now: each quad's rectangle (relative to the shape) and the
// atlas coverage under its texture rectangle.
struct DrawnText {
    // Taken relative to the shape's position, so the same text drawn at two places gives equal
    // lists.
    std::vector<Rect> quads;
    // Alpha bytes of the quads run together, row by row. Where a glyph sits in the atlas leaves no
    // trace here, only what its texels hold.
    std::vector<std::uint8_t> ink;
    // Compares floats exactly, so two layouts have to give the same offsets with no tolerance.
    bool operator==(const DrawnText&) const = default;
};

// Tessellates at one pixel per point, so mesh positions share a unit with `t.pos`, then reads the
// atlas as it stands at the call. Call it before a later pass alters the atlas, or the texture
// coordinates may point at other glyphs.
DrawnText drawn(const TextShape& t, Fonts& fonts) {
    Mesh m;
    tessellate_text_shape(t, 1.0f, m);
    const auto size = fonts.atlas_size();
    const ColorImage atlas = fonts.atlas_image();
    DrawnText d;
    // A quad is four vertices, with i and i + 3 at opposite corners. The bound on i + 3 also copes
    // with an empty mesh.
    for (std::size_t i = 0; i + 3 < m.vertices.size(); i += 4) {
        const Vertex& a = m.vertices[i];
        const Vertex& b = m.vertices[i + 3];
        d.quads.push_back(Rect(a.pos - t.pos.to_vec2(), b.pos - t.pos.to_vec2()));
        // Texture coordinates are fractions of the atlas. Scaling and rounding gives whole texel
        // edges: 0.25 in an atlas 512 wide is texel 128, whatever small float error the division
        // left.
        const long x0 = std::lround(a.uv.x * float(size[0])), x1 = std::lround(b.uv.x * float(size[0]));
        const long y0 = std::lround(a.uv.y * float(size[1])), y1 = std::lround(b.uv.y * float(size[1]));
        // The ranges are cut to the atlas, so a rectangle that reaches past its edge cannot index
        // outside the image.
        for (long y = std::max(y0, 0L); y < std::min(y1, long(size[1])); ++y)
            for (long x = std::max(x0, 0L); x < std::min(x1, long(size[0])); ++x)
                d.ink.push_back(atlas.at(std::size_t(x), std::size_t(y)).a);
    }
    return d;
}

// Finds text by exact position and returns the first match, so the positions looked up must be
// unique within the pass. The pointer leads into `out` and lives no longer than it; null means no
// such text.
const TextShape* text_at(const FullOutput& out, Pos2 pos) {
    for (const ClippedShape& s : out.shapes)
        if (const auto* t = std::get_if<TextShape>(&s.shape.v); t && t->pos == pos) return t;
    return nullptr;
}

// The events a kept galley has to survive. Growth and starting over both come from drawing new
// glyphs and are told apart by the atlas size.
enum class Change { TakeOver, AtlasStartsOver, AtlasGrows, FontsReapplied };

// Lays text out once, disturbs context or fonts in one of the ways above, then draws the kept
// galley and a fresh layout of the same job in one pass. Sharing that pass means both are read
// from the same atlas.
TEST(KeptText, DrawsTheSameGlyphsAsAFreshLayoutAfterTheAtlasChanges) {
    // Given to the fonts and to each pass's input alike. A low limit lets the atlas fill up within
    // the 200 passes allowed below.
    constexpr std::size_t kMaxSide = 512;
    const Pos2 kept_at(10, 10), fresh_at(10, 200);
    for (Change change : {Change::TakeOver, Change::AtlasStartsOver, Change::AtlasGrows, Change::FontsReapplied}) {
        SCOPED_TRACE(int(change));
        // New fonts for each change, so no case starts from an atlas that an earlier one has
        // altered.
        auto ctx = std::make_shared<Context>(std::make_shared<Fonts>(FontDefinitions::builtin(), 1.0f, kMaxSide));
        double time = 0.0;
        // Captures `ctx` by reference: once TakeOver has replaced the pointer, later passes run on
        // the new context while time carries on from the old one.
        auto pass = [&](const std::function<void(Painter&)>& f) {
            RawInput raw;
            raw.time = time += 1.0 / 60.0;
            raw.screen_rect = Rect({0, 0}, {800, 600});
            raw.max_texture_side = kMaxSide;
            return ctx->run(std::move(raw), [&](Context& c) {
                Painter p = layer_painter(c, LayerId::background());
                f(p);
            });
        };
        const LayoutJob job = LayoutJob::simple_singleline("Kept: 漢字かな", FontId::proportional(20), Color32::WHITE);
        // Held outside the passes, so this layout stays alive while the context moves on.
        std::shared_ptr<const Galley> kept;
        pass([&](Painter& p) {
            kept = p.layout_job(job);
            p.galley(kept_at, kept, Color32::WHITE);
        });

        // Glyphs never drawn before, large enough to fill shelves fast.
        char32_t next = U'\u4E00';
        // `next` is captured by reference, so each call continues where the last one stopped and
        // every character is new to the atlas.
        auto new_kanji = [&](Painter& p) {
            std::string s;
            // `next` advances each round but n only when the font has the glyph, so exactly eight
            // are appended and gaps are skipped. This relies on the built-in proportional family
            // covering enough characters from U+4E00 on.
            for (int n = 0; n < 8; ++next)
                if (p.ctx().fonts().has_glyph(FontFamily::proportional(), next)) append_utf8(s, next), ++n;
            p.text({400, 10}, Align2::left_top(), s, FontId::proportional(60), Color32::WHITE);
        };
        switch (change) {
            // The old context stays alive through the call, since `ctx` lets go of it only on
            // assignment.
            case Change::TakeOver: ctx = Context::take_over(*ctx); break;
            // The same definitions again, so a fresh layout is still a fair reference for the kept
            // one.
            case Change::FontsReapplied: ctx->fonts().set_definitions(FontDefinitions::builtin()); break;
            case Change::AtlasStartsOver:
            case Change::AtlasGrows: {
                const auto start = ctx->fonts().atlas_size();
                bool done = false;
                // Bounded, so an atlas that does not change as wanted ends at the assertion below
                // instead of looping for ever.
                for (int n = 0; n < 200 && !done; ++n) {
                    const auto before = ctx->fonts().atlas_size();
                    pass(new_kanji);
                    const auto after = ctx->fonts().atlas_size();
                    // Growth is measured against the size before the loop, starting over against
                    // the size just before this pass. A drop from 512 by 256 to 512 by 64, for
                    // example, is a start-over because the area shrinks.
                    done = change == Change::AtlasGrows ? after != start : after[0] * after[1] < before[0] * before[1];
                }
                ASSERT_TRUE(done);
                break;
            }
        }
        FullOutput out = pass([&](Painter& p) {
            // Other glyphs first, so the kept ones would land elsewhere in a new atlas.
            p.text({10, 100}, Align2::left_top(), "Other words", FontId::proportional(20), Color32::WHITE);
            // Adds eight more unseen glyphs ahead of the kept galley, so the atlas may also change
            // within the very pass being compared.
            new_kanji(p);
            p.galley(kept_at, kept, Color32::WHITE);
            p.galley(fresh_at, p.layout_job(job), Color32::WHITE);
        });
        const TextShape* k = text_at(out, kept_at);
        const TextShape* f = text_at(out, fresh_at);
        ASSERT_TRUE(k && f);
        const DrawnText want = drawn(*f, ctx->fonts());
        // Two drawings with no quads or no ink would compare equal, so this and the next check
        // make sure there is something to compare.
        ASSERT_FALSE(want.quads.empty());
        ASSERT_TRUE(std::any_of(want.ink.begin(), want.ink.end(), [](std::uint8_t a) { return a > 0; }));
        EXPECT_EQ(drawn(*k, ctx->fonts()), want);
        // The plug-in's or widget's own galley is left as it was.
        EXPECT_EQ(kept->job->text, job.text);
    }
}

// ---- painter entries

struct PainterPass {
    Script s;
    template <class F>
    FullOutput run(F&& f) {
        // The painter exists only within the pass. Its clip of 400 by 300 is smaller than the
        // script's 800 by 600 screen, so the two cannot be mistaken for each other.
        return s.pass({}, [&](Context& c) {
            Painter p(c, LayerId{Order::Foreground, Id::from_str("paint")}, Rect({0, 0}, {400, 300}));
            f(p);
        });
    }
};

// Counts from `first`, as callers keep such indices to replace an entry later. Single shapes must
// take their slot even when invisible, or indices would depend on visibility.
TEST(PainterEntries, IndicesStayConsecutiveAndEveryEntryCarriesTheClip) {
    PainterPass t;
    t.run([](Painter& p) {
        const std::size_t first = p.circle_filled({10, 10}, 5, Color32::RED);
        p.set_invisible();
        EXPECT_FALSE(p.is_visible());
        // Invisible: still one entry per shape, each drawing nothing.
        EXPECT_EQ(p.circle_filled({10, 10}, 5, Color32::RED), first + 1);
        p.text({0, 0}, Align2::left_top(), "x", FontId::proportional(14), Color32::WHITE);
        EXPECT_EQ(p.shape_count(), first + 3);
        p.arrow({0, 0}, {10, 0}, {1, Color32::WHITE});
        EXPECT_EQ(p.shape_count(), first + 6);  // three parts, one entry each
        p.extend({Shape::circle_filled({1, 1}, 1, Color32::RED)});
        EXPECT_EQ(p.shape_count(), first + 6);  // invisible: nothing appended
        // Starts after `first`, which was painted while the painter was still visible.
        for (std::size_t i = first + 1; i < p.shape_count(); ++i)
            EXPECT_TRUE(p.paint_list().shapes()[i].shape.is_noop());
        // An invisible painter replaces nothing.
        EXPECT_FALSE(p.set(first, Shape::noop()));
        EXPECT_FALSE(p.paint_list().shapes()[first].shape.is_noop());

        // Clearing the fade also undoes set_invisible. The extend below shows it: its two shapes
        // are appended, giving first + 7 + 2.
        p.set_fade_to_color(std::nullopt);
        EXPECT_EQ(p.line_segment({0, 0}, {5, 5}, {1, Color32::WHITE}), first + 6);
        // A NaN edge leaves the painter's own edge in place, so (0,0)-(400,300) becomes
        // (50,0)-(400,100).
        p.shrink_clip_rect(Rect({50, kNaN}, {kNaN, 100}));
        p.extend({Shape::circle_filled({1, 1}, 1, Color32::RED), Shape::circle_filled({2, 2}, 1, Color32::RED)});
        EXPECT_EQ(p.shape_count(), first + 9);
        const auto& shapes = p.paint_list().shapes();
        // An entry keeps the clip it was painted with, so the later shrink does not reach back to
        // it.
        EXPECT_EQ(shapes[first].clip_rect, Rect({0, 0}, {400, 300}));
        EXPECT_EQ(shapes[first + 7].clip_rect, Rect({50, 0}, {400, 100}));
        EXPECT_EQ(shapes[first + 8].clip_rect, Rect({50, 0}, {400, 100}));

        // Only this pass's entries can be replaced.
        EXPECT_TRUE(p.set(first, Shape::circle_filled({3, 3}, 1, Color32::BLUE)));
        // Replacing an entry also gives it the painter's present clip, not the one it was first
        // painted with.
        EXPECT_EQ(p.paint_list().shapes()[first].clip_rect, Rect({50, 0}, {400, 100}));
        EXPECT_FALSE(p.set(p.shape_count(), Shape::circle_filled({3, 3}, 1, Color32::BLUE)));
        // The largest index, for which a check written as i + 1 <= count would wrap round to 0 and
        // let it through.
        EXPECT_FALSE(p.set(std::size_t(-1), Shape::noop()));
    });
}

TEST(PainterEntries, ColoursGoThroughFadeAndOpacity) {
    // The fade goes half the way: white towards black gives 127.5, rounded to 128, with alpha kept
    // at 255. Opacity then scales the faded colour.
    struct Case {
        std::optional<Color32> fade;
        float opacity;
        Color32 expected;
    } cases[] = {
        {std::nullopt, 1.0f, Color32::WHITE},
        {std::nullopt, 0.5f, Color32::WHITE.gamma_multiply(0.5f)},
        {Color32::BLACK, 1.0f, Color32(128, 128, 128, 255)},
        {Color32::BLACK, 0.5f, Color32(128, 128, 128, 255).gamma_multiply(0.5f)},
        {Color32(0, 0, 0, 1), 1.0f, Color32(128, 128, 128, 255)},  // an almost clear fade is still a fade
    };
    for (const Case& c : cases) {
        PainterPass t;
        t.run([&](Painter& p) {
            p.set_fade_to_color(c.fade);
            p.set_opacity(c.opacity);
            const std::size_t i = p.circle_filled({10, 10}, 5, Color32::WHITE);
            EXPECT_EQ(std::get<CircleShape>(p.paint_list().shapes()[i].shape.v).fill, c.expected)
                << c.opacity << " " << c.fade.has_value();
            // A replacement is transformed the same way.
            p.set(i, Shape::circle_filled({10, 10}, 5, Color32::WHITE));
            EXPECT_EQ(std::get<CircleShape>(p.paint_list().shapes()[i].shape.v).fill, c.expected);
        });
    }
    // Opacity 0: entries draw nothing, yet the painter is visible.
    PainterPass t;
    t.run([](Painter& p) {
        p.set_opacity(0.0f);
        // Differs from PainterState further on in these tests, whose is_invisible counts opacity 0
        // as invisible.
        EXPECT_TRUE(p.is_visible());
        EXPECT_TRUE(p.paint_list().shapes()[p.circle_filled({1, 1}, 1, Color32::RED)].shape.is_noop());
    });
}

TEST(PainterEntries, TextAndDebugHelpers) {
    PainterPass t;
    t.run([](Painter& p) {
        // An empty text adds no entry.
        EXPECT_FALSE(p.galley({0, 0}, p.layout_no_wrap("", FontId::proportional(14), Color32::WHITE), Color32::RED));
        EXPECT_EQ(p.shape_count(), 0u);

        const auto g = p.layout_no_wrap("Anchored", FontId::proportional(14), Color32::WHITE);
        const Rect r = p.text({200, 100}, Align2::right_bottom(), "Anchored", FontId::proportional(14), Color32::WHITE);
        // The given point becomes the corner named by the alignment, and the text extends left and
        // up from it by the size of its layout.
        EXPECT_EQ(r.max, Pos2(200, 100));
        EXPECT_EQ(r.size(), g->size());
        const auto& text = std::get<TextShape>(p.paint_list().shapes().back().shape.v);
        EXPECT_EQ(text.pos, r.min);

        const std::size_t before = p.shape_count();
        const Rect frame = p.debug_text({20, 20}, Align2::left_top(), Color32::WHITE, "dbg");
        EXPECT_EQ(p.shape_count(), before + 2);  // backdrop, then the text
        const auto& backdrop = std::get<RectShape>(p.paint_list().shapes()[before].shape.v);
        EXPECT_EQ(backdrop.rect, frame);
        EXPECT_EQ(backdrop.fill, Color32::from_black_alpha(150));  // white text is bright
        // The frame is the text's rectangle grown by 2 on each side, so text at 20 has its
        // backdrop start at 18.
        EXPECT_EQ(frame.min, Pos2(18, 18));

        const Rect err = p.error({30, 30}, "broken");
        const auto& err_text = std::get<TextShape>(p.paint_list().shapes().back().shape.v);
        EXPECT_EQ(err_text.galley->text(), "\U0001F525 broken");
        EXPECT_EQ(err_text.fallback_color, Color32::RED);
        EXPECT_EQ(err.min, Pos2(28, 28));

        // Override colour: every part in the one colour.
        const std::size_t i = *p.galley_with_override_text_color({0, 0}, g, Color32::GREEN);
        EXPECT_EQ(std::get<TextShape>(p.paint_list().shapes()[i].shape.v).override_text_color, Color32::GREEN);
    });
}

TEST(PainterEntries, ClipPaintersAndLayers) {
    Script s;
    s.pass({}, [](Context& c) {
        Painter screen = layer_painter(c, LayerId::background());
        EXPECT_EQ(screen.clip_rect(), c.screen_rect());
        EXPECT_EQ(debug_painter(c).layer_id(), LayerId::debug());
        // A disjoint clip: nothing drawn through it can show.
        const Painter none = screen.with_clip_rect(Rect({900, 900}, {1000, 1000}));
        EXPECT_TRUE(none.clip_rect().is_empty());
        EXPECT_EQ(screen.clip_rect(), c.screen_rect());  // the original is unchanged
        const LayerId other{Order::Tooltip, Id::from_str("other")};
        Painter moved = screen.with_layer_id(other);
        const std::size_t i = moved.circle_filled({1, 1}, 1, Color32::RED);
        // One painter copy, another layer's list: the entry is the last one there, and the
        // background list, to which `screen` has painted nothing, stays empty.
        EXPECT_EQ(c.graphics(other).size(), i + 1);
        EXPECT_EQ(c.graphics(LayerId::background()).size(), 0u);
    });
}

// A scope's child region starts from its parent's painter. Clip and layer set on it must reach its
// shapes, derived painters and responses, and end with the scope.
TEST(RegionPainter, ChangesReachEverythingTheRegionPaintsAfterwards) {
    Script s;
    const LayerId top{Order::Foreground, Id::from_str("top")};
    FullOutput out = s.ui_pass({}, [&](Ui& root) {
        root.scope([&](Ui& ui) {
            ui.painter().set_clip_rect(Rect({0, 0}, {50, 50}));
            EXPECT_EQ(ui.clip_rect(), Rect({0, 0}, {50, 50}));
            ui.add_shape(Shape::circle_filled({10, 10}, 5, Color32::RED));
            const Painter at = ui.painter_at(Rect({20, 20}, {100, 100}));
            // The overlap of the region's clip (0,0)-(50,50) with the rectangle asked for.
            EXPECT_EQ(at.clip_rect(), Rect({20, 20}, {50, 50}));
            ui.set_layer(top);
            EXPECT_EQ(ui.layer_id(), top);
            ui.add_shape(Shape::circle_filled({20, 20}, 5, Color32::BLUE));
            // The response has to follow the layer too, so that interaction is tied to the layer
            // the widget is painted on.
            const Response r = ui.allocate_response({10, 10}, Sense::click_only());
            EXPECT_EQ(r.layer, top);
        });
        // The parent keeps its own painter.
        EXPECT_EQ(root.layer_id(), LayerId::background());
        EXPECT_EQ(root.clip_rect(), root.ctx().screen_rect());
    });
    ASSERT_EQ(out.shapes.size(), 2u);
    EXPECT_EQ(out.shapes[0].clip_rect, Rect({0, 0}, {50, 50}));
    EXPECT_EQ(std::get<CircleShape>(out.shapes[1].shape.v).fill, Color32::BLUE);  // foreground after background
}

// ---- path points: a few in place, more in a vector

TEST(PathPoints, KeepEveryPointAcrossGrowthCopiesMovesAndAssignment) {
    // Each point differs from the others in both coordinates, for example (3, 9.5) for i = 3, so a
    // lost or swapped point shows.
    auto expected = [](std::size_t n) {
        std::vector<Pos2> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back({float(i), float(i * i) + 0.5f});
        return v;
    };
    // Sizes are compared first, which keeps std::equal from reading past the end of `v`.
    auto same = [](const PathPoints& p, const std::vector<Pos2>& v) {
        return p.size() == v.size() && std::equal(p.begin(), p.end(), v.begin());
    };
    // Counts on either side of the points kept in place.
    for (std::size_t n : {0u, 1u, 3u, 4u, 9u}) {
        SCOPED_TRACE(n);
        const std::vector<Pos2> want = expected(n);
        PathPoints grown;
        for (const Pos2& p : want) grown.push_back(p);
        EXPECT_TRUE(same(grown, want));
        EXPECT_TRUE(same(PathPoints(want), want));

        PathPoints copy = grown;
        if (n > 0) copy[0] = {-1, -1};  // a copy owns its points
        EXPECT_TRUE(same(grown, want));
        // `grown` is not read again after this; its points now belong to `moved`.
        PathPoints moved = std::move(grown);
        EXPECT_TRUE(same(moved, want));

        // Assigned over points of the other storage, and back.
        PathPoints other = PathPoints(expected(n > 3 ? 2 : 6));
        // `other` begins with six points for n up to 3 and with two above that, so the assignment
        // has to replace storage of the other kind.
        other = moved;
        EXPECT_TRUE(same(other, want));
        other = PathPoints(expected(7));
        EXPECT_TRUE(same(other, expected(7)));
        other = std::move(moved);
        EXPECT_TRUE(same(other, want));

        // Through a shape: bounds and transforms see the same points.
        Shape s = Shape::line(PathPoints(want), {1.0f, Color32::WHITE, StrokeKind::Middle});
        Shape t = s;
        // Scales first, then shifts: (1, 1.5) becomes (12, 3). The last check shows that `s`
        // shares no points with its transformed copy.
        t.transform(TSTransform{2.0f, {10, 0}});
        const auto& tp = std::get<PathShape>(t.v).points;
        ASSERT_EQ(tp.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(tp[i], Pos2(want[i].x * 2 + 10, want[i].y * 2));
        EXPECT_TRUE(same(std::get<PathShape>(s.v).points, want));
    }
}

}  // namespace
}  // namespace velko::gui
