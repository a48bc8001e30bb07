// A test build of the manager DLL whose GUI pass draws known content, picked
// by VELKO_PROBE: "shapes" (probe_shapes.hpp), "workload" (the reference
// workload, printing overlay timings when collect_stats is on), "input" (the
// shapes, and a "PROBE pass" line per GUI pass with the text it received) or
// "clipboard" (the shapes, and text copied to the clipboard in every pass).
// Unset or anything else: nothing, like the shipped DLL.
// VELKO_PROBE_UNLOAD=fail: Windows refuses to release every unloaded plug-in's
// module (the module stays mapped), whatever VELKO_PROBE says.
#include <windows.h>
#include <d3d9.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entry.hpp"
#include "overlay.hpp"
#include "overlay_d3d9/app.hpp"
#include "plugin_manager.hpp"
#include "probe_painter.hpp"
#include "probe_shapes.hpp"
#include "ui/ui_manager.hpp"
#include "velko/velko_plugin.h"

#include "gui/containers.hpp"
#include "gui/context.hpp"
#include "gui/widgets.hpp"
#include "gui/testing/reference_workload.hpp"

namespace {
using namespace velko::gui;
namespace p = velko::probe;

void print_line(const std::string& line) {
    std::string s = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &written, nullptr);
}

Rect rect(p::Box b) { return Rect({float(b.x0), float(b.y0)}, {float(b.x1), float(b.y1)}); }
Color32 color(p::Rgba c) { return Color32::from_rgba_premultiplied(c.r, c.g, c.b, c.a); }

void shapes(Context& ctx) {
    // A replacement context after a reset keeps the texture under its id.
    static TextureId texture;
    static bool allocated = false;
    if (!allocated) {
        ColorImage image;
        const int n = p::kTextureSize;
        image.size = {std::size_t(n), std::size_t(n)};
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) image.pixels.push_back(color(p::kTexels[(y >= n / 2) * 2 + (x >= n / 2)]));
        texture = ctx.tex_manager().alloc("probe-quadrants", std::move(image));
        allocated = true;
    }
    PaintList& list = ctx.graphics(LayerId{Order::Foreground, Id::from_str("probe")});
    const Rect all = Rect::everything();
    list.add(all, Shape::rect_filled(rect(p::kOpaque), CornerRadius{}, color(p::kOpaqueColor)));
    list.add(all, Shape::rect_filled(rect(p::kTranslucent), CornerRadius{}, color(p::kTranslucentColor)));
    list.add(all, Shape::rect_stroke(rect(p::kStroke), CornerRadius{},
                                     Stroke{float(p::kStrokeWidth), color(p::kStrokeColor)}, StrokeKind::Inside));
    list.add(all, Shape::image(texture, rect(p::kImage), Rect({0, 0}, {1, 1}), Color32::WHITE));
    list.add(rect(p::kClippedClip), Shape::rect_filled(rect(p::kClipped), CornerRadius{}, color(p::kClippedColor)));
    list.add(rect(p::kCircleClip), Shape::circle_filled(Pos2(float(p::kCircleX), float(p::kCircleY)),
                                                        float(p::kCircleR), color(p::kCircleColor)));
}

double seconds(const velko::Duration& d) { return double(d.secs) + double(d.nanos) * 1e-9; }

// Sums of the previous frames' timings, read inside the pass (under the
// overlay lock), after a warm-up; printed every kReportEvery frames.
struct Stats {
    static constexpr int kWarmUp = 30;
    static constexpr int kReportEvery = 100;
    long passes = 0, samples = 0;
    double overlay = 0, frame = 0, draw_calls = 0, vertices = 0;

    void sample() {
        // The pass runs inside the owner this build puts in.
        auto* o = static_cast<velko::Overlay*>(velko::overlay_owner());
        if (!o || !o->ui().config.collect_stats || ++passes <= kWarmUp) return;
        const velko::PresentTimings& t = o->timings();
        overlay += seconds(t.overlay_duration);
        frame += seconds(t.frame_duration);
        draw_calls += o->renderer().draw_calls();
        vertices += o->renderer().vertex_count();
        if (++samples % kReportEvery != 0) return;
        const double n = double(samples), game = frame - overlay;
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "PROBE stats frames=%ld overlay_us=%.1f frame_us=%.1f game_us=%.1f ratio_pct=%.2f "
                      "draw_calls=%.1f vertices=%.0f",
                      samples, overlay / n * 1e6, frame / n * 1e6, game / n * 1e6,
                      game > 0 ? overlay / game * 100 : 0.0, draw_calls / n, vertices / n);
        print_line(buf);
    }
};

void workload(Context& ctx) {
    static Workload work;
    static Stats stats;
    static Context* styled = nullptr;
    if (styled != &ctx) {
        ctx.set_style(workload_style());
        styled = &ctx;
    }
    stats.sample();
    work.ui(ctx);
}

// Code points as hexadecimal, so the line says what arrived whatever the console does with text.
void input(Context& ctx) {
    shapes(ctx);
    std::string line = "PROBE pass";
    for (const Event& e : ctx.input().events) {
        if (e.kind != Event::Kind::Text) continue;
        line += " text";
        for (std::size_t i = 0; i < e.text.size();) {
            const unsigned char b = static_cast<unsigned char>(e.text[i]);
            const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
            for (std::size_t k = 1; k < n && i + k < e.text.size(); ++k) c = (c << 6) | (e.text[i + k] & 0x3F);
            char buf[16];
            std::snprintf(buf, sizeof buf, " %X", static_cast<unsigned>(c));
            line += buf;
            i += n;
        }
    }
    print_line(line);
}

void clipboard(Context& ctx) {
    static unsigned copies = 0;
    shapes(ctx);
    ctx.copy_text("probe " + std::to_string(++copies));
}

void (*g_content)(Context& ctx) = nullptr;

std::unique_ptr<velko::OverlayOwner> build_probe_overlay(IDirect3DDevice9* device) {
    velko::OverlayOptions options;
    options.gui_content = g_content;
    return std::make_unique<velko::Overlay>(device, std::move(options));
}

// What FreeLibrary does with a handle it refuses; the module keeps its reference.
BOOL WINAPI refuse_release(HMODULE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

void choose_unload() {
    char how[8] = {};
    const DWORD n = GetEnvironmentVariableA("VELKO_PROBE_UNLOAD", how, sizeof how);
    if (n > 0 && n < sizeof how && std::strcmp(how, "fail") == 0) velko::set_module_release(refuse_release);
}

void choose_content() {
    char name[32] = {};
    DWORD n = GetEnvironmentVariableA("VELKO_PROBE", name, sizeof name);
    if (n == 0 || n >= sizeof name) return;
    if (std::strcmp(name, "shapes") == 0)
        g_content = shapes;
    else if (std::strcmp(name, "workload") == 0)
        g_content = workload;
    else if (std::strcmp(name, "input") == 0)
        g_content = input;
    else if (std::strcmp(name, "clipboard") == 0)
        g_content = clipboard;
    else if (std::strcmp(name, "painter") == 0)
        g_content = velko::probe::paint_scene;
    if (g_content) velko::set_overlay_factory(build_probe_overlay);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        choose_unload();
        choose_content();
    }
    velko::dll_entry(module, reason);
    return TRUE;
}

extern "C" __declspec(dllexport) const unsigned int VELKO_API_VERSION = VELKO_API_VERSION_VALUE;
