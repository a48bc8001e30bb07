// Code-location hooks on the stand-in game module's own functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "detour/detour.hpp"
#include "standin/offsets.hpp"

using velko::detour::CodeHook;
using velko::detour::HookRegisters;

extern "C" {
volatile std::uint32_t g_trash_calls;
void trash_everything(HookRegisters*, std::uintptr_t);
}

// Keeps no register, leaves the x87 stack full, changes both rounding modes
// and sets DF.
asm(R"(
.intel_syntax noprefix
.text
.globl _trash_everything
_trash_everything:
    lock inc dword ptr [_g_trash_calls]
    mov eax, 0xDEAD0001
    mov ebx, 0xDEAD0002
    mov ecx, 0xDEAD0003
    mov edx, 0xDEAD0004
    mov esi, 0xDEAD0005
    mov edi, 0xDEAD0006
    mov ebp, 0xDEAD0007
    pcmpeqd xmm0, xmm0
    pcmpeqd xmm1, xmm1
    pcmpeqd xmm7, xmm7
    fld1
    fldpi
    fldz
    push 0x0C7F
    fldcw word ptr [esp]
    mov dword ptr [esp], 0x7F80
    ldmxcsr dword ptr [esp]
    add esp, 4
    std
    ret
.att_syntax prefix
)");

namespace {

struct Module {
    const standin::ModuleOffsets* offsets;
    std::uintptr_t base;
};

std::vector<Module> load_both() {
    std::vector<Module> out;
    const std::pair<const wchar_t*, const standin::ModuleOffsets*> files[] = {
        {VELKO_STANDIN_LOW, &standin::kLowGrade}, {VELKO_STANDIN_HIGH, &standin::kHighGrade}};
    for (auto [path, offsets] : files) {
        HMODULE m = LoadLibraryW(path);
        EXPECT_NE(m, nullptr);
        if (m) out.push_back({offsets, reinterpret_cast<std::uintptr_t>(m)});
    }
    return out;
}

std::vector<std::uint8_t> bytes_at(std::uintptr_t at) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(at);
    return {p, p + 16};
}

TEST(StandinHooks, RenderingChecksumUnchangedWhileTheCallbackTrashesEverything) {
    const auto modules = load_both();
    ASSERT_EQ(modules.size(), 2u);
    for (const auto& m : modules) {
        auto render = reinterpret_cast<standin::RenderFn>(m.base + m.offsets->render_function);
        const std::uintptr_t place = m.base + m.offsets->rendering_stuff;
        const std::uint32_t seeds[] = {1, 0x9E3779B1u, 0x80000000u, 0xFFFFFFFFu, 12345};
        std::uint32_t reference[5];
        for (int i = 0; i < 5; ++i) reference[i] = render(seeds[i]);
        const auto pristine = bytes_at(place);
        {
            auto h = CodeHook::install(reinterpret_cast<void*>(place), trash_everything, 0);
            ASSERT_TRUE(h.ok()) << h.error().full_text();
            for (int i = 0; i < 5; ++i) {
                const std::uint32_t calls = g_trash_calls;
                EXPECT_EQ(render(seeds[i]), reference[i]) << "seed " << seeds[i];
                EXPECT_EQ(g_trash_calls, calls + 1);
            }
        }
        EXPECT_EQ(bytes_at(place), pristine);
        const std::uint32_t calls = g_trash_calls;
        EXPECT_EQ(render(seeds[0]), reference[0]);
        EXPECT_EQ(g_trash_calls, calls);
    }
}

TEST(StandinHooks, EventFunctionsStillCountThroughTheirHooks) {
    for (const auto& m : load_both()) {
        const std::uint32_t places[] = {m.offsets->lobby_update, m.offsets->quest_update,
                                        m.offsets->quest_ending_update, m.offsets->quest_complete_update};
        auto* counters = reinterpret_cast<volatile std::uint32_t*>(m.base + m.offsets->counters);
        std::vector<CodeHook> hooks;
        for (auto off : places) {
            auto h = CodeHook::install(reinterpret_cast<void*>(m.base + off), trash_everything, 0);
            ASSERT_TRUE(h.ok()) << h.error().full_text();
            hooks.push_back(std::move(*h));
        }
        const std::uint32_t before[4] = {counters[0], counters[1], counters[2], counters[3]};
        const std::uint32_t calls = g_trash_calls;
        const auto lobby = reinterpret_cast<standin::CountFn>(m.base + m.offsets->lobby_update);
        const auto quest = reinterpret_cast<standin::CountFn>(m.base + m.offsets->quest_update);
        const auto complete = reinterpret_cast<standin::QuestCompleteFn>(m.base + m.offsets->quest_complete_update);
        lobby();
        quest();
        standin::call_with_ecx(m.base + m.offsets->quest_ending_update, 1);
        standin::call_with_ecx(m.base + m.offsets->quest_ending_update, 0);
        complete(7);
        EXPECT_EQ(g_trash_calls - calls, 5u);
        EXPECT_EQ(counters[0] - before[0], 1u);
        EXPECT_EQ(counters[1] - before[1], 1u);
        EXPECT_EQ(counters[3] - before[3], 1u);
        // Its counter moves only on one of the two flags or on both; either
        // way it must match an unhooked run.
        const std::uint32_t hooked_ending = counters[2] - before[2];
        hooks.clear();
        const std::uint32_t b2 = counters[2];
        standin::call_with_ecx(m.base + m.offsets->quest_ending_update, 1);
        standin::call_with_ecx(m.base + m.offsets->quest_ending_update, 0);
        EXPECT_EQ(counters[2] - b2, hooked_ending);
    }
}

}  // namespace
