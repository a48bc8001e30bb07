// CPU cost of one GUI frame on a Direct3D 9 HAL device, from Present to
// Present: our renderer (OverlayRenderer, as the overlay runs it) drawing the
// reference workload, and, when built against Dear ImGui's fetched source
// (scripts/bench-d3d9), that library's own Direct3D 9 backend drawing the
// baseline's workload, alternately on the same device in one run.
// Windows only; run under Wine: velko_bench_d3d9_frame [rounds] [frames]
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/testing/reference_workload.hpp"
#include "overlay_d3d9/app.hpp"

#ifdef VELKO_BENCH_IMGUI
#include "backends/imgui_impl_dx9.h"
#include "imgui.h"
#endif

namespace {

using namespace velko;
using overlay::Com;

constexpr int kWidth = 1280, kHeight = 1024;

LRESULT CALLBACK wnd_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND make_window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"velko_bench_d3d9";
    RegisterClassW(&wc);
    RECT r{0, 0, kWidth, kHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(L"velko_bench_d3d9", L"d3d9 frame", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

double now_us() {
    static const double per_us = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1e6;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / per_us;
}

double thread_cpu_us() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto us = [](FILETIME t) { return double((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10.0; };
    return us(kernel) + us(user);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One renderer drawing its workload: a frame is everything between two Presents.
struct Side {
    const char* name;
    std::function<void()> frame;              // clear, GUI, draw (no Present)
    std::vector<double> wall = {}, cpu = {};  // per round: median wall time, mean thread CPU time
};

void run_round(IDirect3DDevice9* device, Side& side, int frames) {
    std::vector<double> wall;
    wall.reserve(std::size_t(frames));
    const double cpu0 = thread_cpu_us();
    double last = now_us();
    for (int i = 0; i < frames; ++i) {
        pump();
        side.frame();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        const double t = now_us();
        wall.push_back(t - last);
        last = t;
    }
    side.wall.push_back(median(wall));
    side.cpu.push_back((thread_cpu_us() - cpu0) / frames);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;

    HWND hwnd = make_window();
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    if (!hwnd || !d3d) return 1;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    Com<IDirect3DDevice9> dev;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                 dev.put()))) {
        std::fprintf(stderr, "no HAL device\n");
        return 1;
    }
    IDirect3DDevice9* device = dev.get();
    auto clear = [&] { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0); };

    std::vector<Side> sides;

    // Ours: the overlay's renderer with the reference workload as its GUI pass
    // (the same 1920 x 4200 screen as the native benchmark; the device clips).
    gui::Context ctx;
    ctx.set_style(gui::workload_style());
    gui::Workload work;
    struct WorkloadHost final : overlay::FrameHost {
        gui::Context& ctx;
        gui::Workload& work;
        WorkloadHost(gui::Context& c, gui::Workload& w) : ctx(c), work(w) {}
        overlay::GuiOutput run_gui_pass(overlay::FrameInput in) override {
            in.raw.screen_rect = gui::Rect({0, 0}, {1920, 4200});
            gui::FullOutput out = ctx.run(std::move(in.raw), [&](gui::Context& c) { work.ui(c); });
            overlay::GuiOutput g;
            g.textures = std::move(out.textures_delta);
            g.shapes = std::move(out.shapes);
            g.pixels_per_point = out.pixels_per_point;
            return g;
        }
        void rebuilt() override {}
    } host(ctx, work);
    overlay::OverlayRenderer renderer(device, hwnd, host);
    sides.push_back({"ours", [&] {
                         clear();
                         renderer.present_overlay(device);
                     }});

#ifdef VELKO_BENCH_IMGUI
    // The baseline's workload (../shared/bench/imgui-baseline/bench.cpp) through the library's own backend.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplDX9_Init(device);
    bool checks[40] = {};
    int ints[30] = {};
    sides.push_back({"imgui_dx9", [&] {
                         clear();
                         ImGui_ImplDX9_NewFrame();
                         ImGuiIO& io = ImGui::GetIO();
                         io.DisplaySize = ImVec2(1920, 4200);
                         io.DeltaTime = 1.0f / 60.0f;
                         ImGui::NewFrame();
                         ImGui::SetNextWindowPos(ImVec2(20, 20));
                         ImGui::SetNextWindowSize(ImVec2(500, 4100));
                         ImGui::Begin("Velko Manager");
                         int label = 0, button = 0, check = 0, slider = 0, header = 0;
                         for (int i = 0; i < 200; ++i) {
                             switch (i % 10) {
                                 case 0:
                                 case 1:
                                 case 2:
                                     if (header < 20 && i % 10 == 0) {
                                         ++header;
                                         ImGui::SetNextItemOpen(true);
                                         if (ImGui::CollapsingHeader(("Section " + std::to_string(header)).c_str()))
                                             ImGui::Text("Label number %d in a section", label++);
                                         break;
                                     }
                                     ImGui::Text("Label number %d with some text", label++);
                                     break;
                                 case 3:
                                 case 4:
                                     if (button < 40) {
                                         ImGui::PushID(i);
                                         ImGui::Button("Refresh");
                                         ImGui::PopID();
                                         ++button;
                                     }
                                     break;
                                 case 5:
                                 case 6:
                                     if (check < 40) {
                                         ImGui::PushID(i);
                                         ImGui::Checkbox("Open on startup", &checks[check++]);
                                         ImGui::PopID();
                                     }
                                     break;
                                 case 7:
                                 case 8:
                                     if (slider < 30) {
                                         ImGui::PushID(i);
                                         ImGui::SliderInt("Opacity", &ints[slider++], 0, 100);
                                         ImGui::PopID();
                                     } else {
                                         ImGui::Text("Label number %d with some text", label++);
                                     }
                                     break;
                                 case 9: ImGui::Separator(); break;
                             }
                         }
                         ImGui::End();
                         ImGui::Render();
                         if (SUCCEEDED(device->BeginScene())) {
                             ImGui_ImplDX9_RenderDrawData(ImGui::GetDrawData());
                             device->EndScene();
                         }
                     }});
#endif

    // Warm up (our renderer skips its first frames; atlases and caches fill), then alternate.
    for (auto& s : sides) {
        Side warm{s.name, s.frame};
        run_round(device, warm, 60);
    }
    for (int r = 0; r < rounds; ++r)
        for (auto& s : sides) run_round(device, s, frames);

    std::printf("ours: draw_calls %u vertices %u indices %u\n", renderer.draw_calls(), renderer.vertex_count(),
                renderer.index_count());
#ifdef VELKO_BENCH_IMGUI
    {
        ImDrawData* dd = ImGui::GetDrawData();
        int cmds = 0;
        for (int i = 0; i < dd->CmdListsCount; ++i) cmds += dd->CmdLists[i]->CmdBuffer.Size;
        std::printf("imgui_dx9: draw_calls %d vertices %d indices %d\n", cmds, dd->TotalVtxCount, dd->TotalIdxCount);
    }
#endif
    for (auto& s : sides) {
        std::printf("%s: present_to_present_us median %.1f (rounds:", s.name, median(s.wall));
        for (double w : s.wall) std::printf(" %.1f", w);
        std::printf(") thread_cpu_us median %.1f\n", median(s.cpu));
    }
    if (sides.size() == 2)
        std::printf("ratio ours/imgui_dx9: present_to_present %.2f, thread_cpu %.2f\n",
                    median(sides[0].wall) / median(sides[1].wall), median(sides[0].cpu) / median(sides[1].cpu));
#ifdef VELKO_BENCH_IMGUI
    ImGui_ImplDX9_Shutdown();
    ImGui::DestroyContext();
#endif
    return 0;
}
