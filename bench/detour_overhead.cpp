// Cost of one call through a function detour (and through a code-location
// hook), against the same function called plainly. Prints ns per call.
// Windows only; run under Wine or on Windows: velko_bench_detour_overhead [iterations]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "detour/detour.hpp"

// Three copies of one small function with the hot-patch prologue Direct3D's
// methods have: one stays plain, one is detoured, one carries a hook.
#define BENCH_FUNCTION(name)           \
    ".globl _" #name                   \
    "\n"                               \
    "_" #name                          \
    ":\n"                              \
    "  mov edi, edi\n"                 \
    "  push ebp\n"                     \
    "  mov ebp, esp\n"                 \
    "  mov eax, [ebp + 8]\n"           \
    "  lea eax, [eax + eax * 2 + 1]\n" \
    "  pop ebp\n"                      \
    "  ret\n"
asm(".intel_syntax noprefix\n.text\n.p2align 4\n" BENCH_FUNCTION(bench_plain) ".p2align 4\n" BENCH_FUNCTION(
    bench_detoured) ".p2align 4\n" BENCH_FUNCTION(bench_hooked) ".att_syntax prefix\n");

extern "C" int __cdecl bench_plain(int);
extern "C" int __cdecl bench_detoured(int);
extern "C" int __cdecl bench_hooked(int);

namespace {

using Fn = int(__cdecl*)(int);
Fn g_original = nullptr;

// What a detour's replacement does at the least: pass the call on.
extern "C" int __cdecl replacement(int x) { return g_original(x); }

void empty_callback(velko::detour::HookRegisters*, std::uintptr_t) {}

volatile int g_sink;

double ns_per_call(Fn target, long iterations) {
    // Read anew for every call, so the call is never inlined or hoisted.
    Fn volatile fn = target;
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        int acc = 0;
        QueryPerformanceCounter(&t0);
        for (long i = 0; i < iterations; ++i) acc += fn(static_cast<int>(i));
        QueryPerformanceCounter(&t1);
        g_sink = acc;
        double ns = static_cast<double>(t1.QuadPart - t0.QuadPart) * 1e9 / static_cast<double>(freq.QuadPart);
        best = std::min(best, ns / static_cast<double>(iterations));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long iterations = argc > 1 ? std::atol(argv[1]) : 20000000;
    auto detour =
        velko::detour::Detour::create(reinterpret_cast<void*>(bench_detoured), reinterpret_cast<void*>(replacement));
    if (!detour) {
        std::printf("cannot create the detour: %s\n", detour.error().full_text().c_str());
        return 1;
    }
    g_original = reinterpret_cast<Fn>(detour->original());
    if (auto on = detour->enable(); !on) {
        std::printf("cannot enable the detour: %s\n", on.error().full_text().c_str());
        return 1;
    }
    auto hook = velko::detour::CodeHook::install(reinterpret_cast<void*>(bench_hooked), empty_callback, 0);
    if (!hook) {
        std::printf("cannot install the hook: %s\n", hook.error().full_text().c_str());
        return 1;
    }
    // Same results on all three paths, or the figures mean nothing.
    for (int x : {0, 7, -5, 1 << 20})
        if (bench_detoured(x) != bench_plain(x) || bench_hooked(x) != bench_plain(x)) {
            std::printf("results differ for %d\n", x);
            return 1;
        }

    double plain = ns_per_call(bench_plain, iterations);
    double detoured = ns_per_call(bench_detoured, iterations);
    double hooked = ns_per_call(bench_hooked, iterations);
    std::printf("iterations per round: %ld (best of 7 rounds)\n", iterations);
    std::printf("plain call:        %7.2f ns/call\n", plain);
    std::printf("detoured call:     %7.2f ns/call  overhead %6.2f ns (budget 20 ns)\n", detoured, detoured - plain);
    std::printf("code-location hook: %6.2f ns/call  overhead %6.2f ns\n", hooked, hooked - plain);
    return 0;
}
