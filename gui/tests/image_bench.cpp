// Decoding figures (native): the crafted SVG documents that once took
// seconds (stroked circles over a 4000 x 4000 canvas), each of which should
// stay well under a tenth of a second, and a deeply nested one.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/image.hpp"

namespace {

using namespace velko::gui;

std::vector<std::uint8_t> hostile(const std::string& name) {
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/hostile/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void BM_DecodeHostile(benchmark::State& state, const char* file) {
    const auto bytes = hostile(file);
    for (auto _ : state) {
        auto img = decode_image(bytes);
        if (!img) state.SkipWithError(img.error().c_str());
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK_CAPTURE(BM_DecodeHostile, slow_stroke, "svg_slow_stroke.svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostile, slow_stroke16, "svg_slow_stroke16.svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostile, nest_20000, "svg_nest_20000_target_stack_overflow.svg")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
