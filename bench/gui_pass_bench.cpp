// One GUI pass plus tessellation of the reference workload: a 500 x 4100
// window at (20, 20) on a 1920 x 4200 screen, body font 16 px, 200 widgets in
// the repeating order label, label, label (every tenth position a forced-open
// collapsing header with one label), button, button, checkbox, checkbox,
// integer slider, integer slider (labels once 30 sliders exist), separator.
// Counters: vertices, indices and draw calls per frame, and the heap growth
// over 1,000 identical frames after warm-up.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/containers.hpp"
#include "gui/testing/reference_workload.hpp"
#include "gui/tessellator.hpp"
#include "gui/widgets.hpp"

namespace velko::gui {
namespace {

RawInput frame_input(double t) {
    RawInput raw;
    raw.time = t;
    raw.screen_rect = Rect({0, 0}, {1920, 4200});
    return raw;
}

void BM_GuiPassReferenceWorkload(benchmark::State& state) {
    Context ctx;
    ctx.set_style(workload_style());
    Workload work;
    Tessellator tess(1.0f);
    std::vector<ClippedPrimitive> prims;
    double t = 0.0;
    auto frame = [&] {
        FullOutput out = ctx.run(frame_input(t), [&](Context& c) { work.ui(c); });
        t += 1.0 / 60.0;
        // As the renderer does: the same output vector every frame, its meshes reused.
        tess.tessellate(out.shapes, prims);
    };
    // Measure the window, fill the glyph atlas and the layout caches.
    for (int i = 0; i < 10; ++i) frame();

    // Heap in use must not grow over 1,000 identical frames.
    const auto before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) frame();
    const auto after = mallinfo2().uordblks;

    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(prims.data());
    }
    std::size_t vertices = 0, indices = 0;
    for (const auto& p : prims) {
        vertices += p.mesh.vertices.size();
        indices += p.mesh.indices.size();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["indices"] = double(indices);
    state.counters["draw_calls"] = double(prims.size());
    state.counters["heap_growth_bytes_1000_frames"] = double(std::int64_t(after) - std::int64_t(before));
}
// The pass alone, without tessellation: how the frame's cost divides.
void BM_GuiPassOnlyReferenceWorkload(benchmark::State& state) {
    Context ctx;
    ctx.set_style(workload_style());
    Workload work;
    double t = 0.0;
    std::size_t shapes = 0;
    for (auto _ : state) {
        FullOutput out = ctx.run(frame_input(t), [&](Context& c) { work.ui(c); });
        t += 1.0 / 60.0;
        shapes = out.shapes.size();
        benchmark::DoNotOptimize(out.shapes.data());
    }
    state.counters["shapes"] = double(shapes);
}
BENCHMARK(BM_GuiPassOnlyReferenceWorkload)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Read the median of the repetitions.
BENCHMARK(BM_GuiPassReferenceWorkload)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velko::gui
