// Text layout figures (native): a 1,000-character wrapped paragraph laid out
// fresh (glyphs already in the atlas) and from the cache, and the text mesh of
// 2,000 glyphs.
#include <benchmark/benchmark.h>

#include "gui/text.hpp"

namespace {

using namespace velko::gui;

std::string paragraph() {
    std::string s;
    const char* words[] = {"manager ", "overlay ", "plugin ", "frame ", "設定 ", "window ", "text ", "glyph "};
    for (int i = 0; s.size() < 1000; ++i) s += words[i % 8];
    s.resize(1000);
    return s;
}

void BM_LayoutFresh(benchmark::State& state) {
    Fonts fonts;
    LayoutJob job = LayoutJob::simple(paragraph(), FontId::proportional(16), Color32::WHITE, 400.0f);
    fonts.layout_job(job);
    float w = 400.0f;
    for (auto _ : state) {
        job.wrap.max_width = (w += 0.001f);  // a new job every time: no cache hit
        benchmark::DoNotOptimize(fonts.layout_job(job));
        if (fonts.cached_galley_count() > 64) fonts.begin_pass(1.0f, 2048), fonts.begin_pass(1.0f, 2048);
    }
}
BENCHMARK(BM_LayoutFresh);

void BM_LayoutCached(benchmark::State& state) {
    Fonts fonts;
    LayoutJob job = LayoutJob::simple(paragraph(), FontId::proportional(16), Color32::WHITE, 400.0f);
    fonts.layout_job(job);
    for (auto _ : state) benchmark::DoNotOptimize(fonts.layout_job(job));
}
BENCHMARK(BM_LayoutCached);

void BM_Tessellate2000Glyphs(benchmark::State& state) {
    Fonts fonts;
    auto g = fonts.layout(paragraph(), FontId::proportional(16), Color32::PLACEHOLDER, 400.0f);
    TextShape shape;
    shape.galley = g;
    shape.fallback_color = Color32::WHITE;
    Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        tessellate_text_shape(shape, 1.0f, mesh);
        tessellate_text_shape(shape, 1.0f, mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = double(mesh.vertices.size());
}
BENCHMARK(BM_Tessellate2000Glyphs);

}  // namespace

BENCHMARK_MAIN();
