// Tessellation cost of a busy frame: 2,000 glyph quads (real laid-out text in
// the embedded font) and 500 rounded rectangles with outlines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gui/tessellator.hpp"
#include "gui/text.hpp"

namespace velko::gui {
namespace {

std::vector<ClippedShape> busy_frame(Fonts& fonts, std::size_t& glyph_quads) {
    std::vector<ClippedShape> shapes;
    const Rect window({20, 20}, {520, 4120});
    glyph_quads = 0;
    // Labels of 50 characters until 2,000 glyph quads exist.
    const std::string line = "Settings Plugins Stats License autosave interval 1";
    for (int i = 0; glyph_quads < 2000; ++i) {
        auto galley = fonts.layout_no_wrap(line + std::to_string(i), FontId::proportional(16.0f), Color32::LIGHT_GRAY);
        glyph_quads += galley->quads.size();
        TextShape t;
        t.pos = {30.0f, 30.0f + 20.0f * float(i)};
        t.galley = std::move(galley);
        t.fallback_color = Color32::LIGHT_GRAY;
        shapes.push_back({window, Shape(std::move(t))});
    }
    for (int i = 0; i < 500; ++i) {
        const float y = 30.0f + 8.0f * float(i);
        RectShape r = RectShape::filled(Rect({300, y}, {500, y + 7}), CornerRadius::same(4), Color32(60, 60, 60, 255));
        r.stroke = {1.0f, Color32(140, 140, 140, 255)};
        r.stroke_kind = StrokeKind::Inside;
        shapes.push_back({window, Shape(std::move(r))});
    }
    return shapes;
}

void BM_Tessellate2000GlyphsAnd500RoundedRects(benchmark::State& state) {
    const float ppp = float(state.range(0)) / 100.0f;
    Fonts fonts(FontDefinitions::builtin(), ppp);
    std::size_t glyphs = 0;
    const std::vector<ClippedShape> shapes = busy_frame(fonts, glyphs);
    Tessellator tess(ppp);
    std::vector<ClippedPrimitive> out;
    std::size_t vertices = 0, indices = 0, draws = 0;
    for (auto _ : state) {
        tess.tessellate(shapes, out);
        benchmark::DoNotOptimize(out.data());
        draws = out.size();
        vertices = indices = 0;
        for (const auto& p : out) {
            vertices += p.mesh.vertices.size();
            indices += p.mesh.indices.size();
        }
    }
    state.counters["glyph_quads"] = double(glyphs);
    state.counters["vertices"] = double(vertices);
    state.counters["indices"] = double(indices);
    state.counters["draw_calls"] = double(draws);
}
BENCHMARK(BM_Tessellate2000GlyphsAnd500RoundedRects)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velko::gui
