// The stand-in modules as the manager will meet them: both editions load
// together, every place of the game's table is where the game expects it,
// the functions there behave, and the rendering function's checksum notices
// any register disturbed at the hooked place.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "offsets.hpp"

using namespace standin;

namespace {

struct Loaded {
    const ModuleOffsets* offsets;
    std::uintptr_t base;
};

std::vector<Loaded> load_both() {
    std::vector<Loaded> out;
    for (const ModuleOffsets* o : {&kLowGrade, &kHighGrade}) {
        HMODULE h = LoadLibraryW(o->file);  // from the test's own folder
        EXPECT_NE(h, nullptr) << "error " << GetLastError();
        if (h) out.push_back({o, reinterpret_cast<std::uintptr_t>(h)});
    }
    return out;
}

bool writable(std::uintptr_t address, std::size_t size) {
    MEMORY_BASIC_INFORMATION mbi;
    for (std::uintptr_t a = address; a < address + size;
         a = reinterpret_cast<std::uintptr_t>(mbi.BaseAddress) + mbi.RegionSize) {
        if (!VirtualQuery(reinterpret_cast<void*>(a), &mbi, sizeof mbi)) return false;
        if (mbi.State != MEM_COMMIT || !(mbi.Protect & (PAGE_READWRITE | PAGE_WRITECOPY))) return false;
    }
    return true;
}

bool executable(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION mbi;
    return VirtualQuery(reinterpret_cast<void*>(address), &mbi, sizeof mbi) && mbi.State == MEM_COMMIT &&
           (mbi.Protect & (PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY));
}

}  // namespace

TEST(StandinModule, BothEditionsLoadWithTheirVariablesZeroAndWritable) {
    auto mods = load_both();
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_NE(mods[0].base, mods[1].base);
    for (const auto& m : mods) {
        SCOPED_TRACE(m.offsets == &kLowGrade ? "low" : "high");
        struct Var {
            std::uint32_t offset;
            std::size_t size;
        } vars[] = {{m.offsets->hwnd, 4},         {m.offsets->game_state, 1},         {m.offsets->d3d_device, 4},
                    {m.offsets->view_matrix, 64}, {m.offsets->projection_matrix, 64}, {m.offsets->camera_position, 12},
                    {m.offsets->counters, 16}};
        for (const auto& v : vars) {
            std::uintptr_t a = m.base + v.offset;
            ASSERT_TRUE(writable(a, v.size)) << std::hex << v.offset;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
            for (std::size_t i = 0; i < v.size; ++i) EXPECT_EQ(p[i], 0) << std::hex << v.offset << "+" << i;
        }
        // The view matrix follows the projection directly in both editions.
        EXPECT_EQ(m.offsets->view_matrix, m.offsets->projection_matrix + 0x40);
        for (std::uint32_t code : {m.offsets->lobby_update, m.offsets->quest_update, m.offsets->quest_ending_update,
                                   m.offsets->quest_complete_update, m.offsets->rendering_stuff})
            EXPECT_TRUE(executable(m.base + code)) << std::hex << code;
    }
}

TEST(StandinModule, EventFunctionsCountTheirCalls) {
    for (const auto& m : load_both()) {
        SCOPED_TRACE(m.offsets == &kLowGrade ? "low" : "high");
        const ModuleOffsets& o = *m.offsets;
        auto* counters = reinterpret_cast<volatile std::uint32_t*>(m.base + o.counters);
        std::uint32_t before[4];
        for (int i = 0; i < 4; ++i) before[i] = counters[i];

        auto lobby = reinterpret_cast<CountFn>(m.base + o.lobby_update);
        auto quest = reinterpret_cast<CountFn>(m.base + o.quest_update);
        auto complete = reinterpret_cast<QuestCompleteFn>(m.base + o.quest_complete_update);
        EXPECT_EQ(lobby(), before[0] + 1);
        EXPECT_EQ(lobby(), before[0] + 2);
        EXPECT_EQ(quest(), 0x100 + before[1] + 1);
        EXPECT_EQ(call_with_ecx(m.base + o.quest_ending_update, 7), before[2] + 1);
        EXPECT_EQ(call_with_ecx(m.base + o.quest_ending_update, 0), (before[2] + 2) | 0x80000000u);
        EXPECT_EQ(complete(3), 3u * 0x01000193u + before[3] + 1);
        EXPECT_EQ(counters[0], before[0] + 2);
        EXPECT_EQ(counters[1], before[1] + 1);
        EXPECT_EQ(counters[2], before[2] + 2);
        EXPECT_EQ(counters[3], before[3] + 1);
    }
}

namespace {

// Sends the hooked place through a stub that runs `disturb`, then the
// displaced instructions, then jumps back: what a code-location hook does,
// with a deliberate fault in it.
class PlacePatch {
public:
    PlacePatch(std::uintptr_t place, std::vector<unsigned char> disturb) : place_(place) {
        std::memcpy(original_, reinterpret_cast<void*>(place), sizeof original_);
        stub_ =
            static_cast<unsigned char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        std::vector<unsigned char> code = disturb;
        code.insert(code.end(), original_, original_ + sizeof original_);
        code.push_back(0xE9);
        std::int32_t back = static_cast<std::int32_t>(place + sizeof original_ -
                                                      (reinterpret_cast<std::uintptr_t>(stub_) + code.size() + 4));
        code.insert(code.end(), reinterpret_cast<unsigned char*>(&back), reinterpret_cast<unsigned char*>(&back) + 4);
        std::memcpy(stub_, code.data(), code.size());

        unsigned char jump[sizeof original_] = {0xE9, 0, 0, 0, 0, 0x90, 0x90};
        std::int32_t to = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(stub_) - (place + 5));
        std::memcpy(jump + 1, &to, 4);
        write(jump);
    }
    ~PlacePatch() {
        write(original_);
        VirtualFree(stub_, 0, MEM_RELEASE);
    }

private:
    void write(const unsigned char* bytes) {
        DWORD old;
        VirtualProtect(reinterpret_cast<void*>(place_), sizeof original_, PAGE_EXECUTE_READWRITE, &old);
        std::memcpy(reinterpret_cast<void*>(place_), bytes, sizeof original_);
        VirtualProtect(reinterpret_cast<void*>(place_), sizeof original_, old, &old);
        FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(place_), sizeof original_);
    }
    std::uintptr_t place_;
    unsigned char original_[7];  // two whole instructions: lea ecx,[ecx+eax*2]; lea edx,[edx+ebx*2+1]
    unsigned char* stub_ = nullptr;
};

}  // namespace

TEST(StandinModule, RenderingChecksumNoticesEveryDisturbedRegister) {
    struct Disturbance {
        const char* what;
        std::vector<unsigned char> code;
        bool leaves_x87_entry;
    };
    const Disturbance cases[] = {
        {"eax", {0x8D, 0x40, 0x01}, false},        {"ebx", {0x8D, 0x5B, 0x01}, false},
        {"ecx", {0x8D, 0x49, 0x01}, false},        {"edx", {0x8D, 0x52, 0x01}, false},
        {"esi", {0x8D, 0x76, 0x01}, false},        {"edi", {0x8D, 0x7F, 0x01}, false},
        {"ebp", {0x8D, 0x6D, 0x01}, false},        {"carry flag", {0xF5}, false},
        {"xmm0", {0xF3, 0x0F, 0x58, 0xC0}, false}, {"xmm1", {0xF3, 0x0F, 0x58, 0xC9}, false},
        {"st0", {0xD9, 0xE8, 0xDE, 0xC1}, false},  {"x87 stack depth", {0xD9, 0xE8}, true},
    };
    for (const auto& m : load_both()) {
        SCOPED_TRACE(m.offsets == &kLowGrade ? "low" : "high");
        auto render = reinterpret_cast<RenderFn>(m.base + m.offsets->render_function);
        const std::uint32_t seeds[] = {1, 0x9E3779B1u, 0x80000000u, 0xFFFFFFFFu, 12345};
        std::uint32_t reference[5];
        for (int i = 0; i < 5; ++i) reference[i] = render(seeds[i]);
        EXPECT_NE(reference[0], reference[1]);
        EXPECT_EQ(render(seeds[0]), reference[0]);
        {
            PlacePatch faithful(m.base + m.offsets->rendering_stuff, {});
            for (int i = 0; i < 5; ++i) EXPECT_EQ(render(seeds[i]), reference[i]) << "a faithful hook changed it";
        }
        for (const auto& d : cases) {
            SCOPED_TRACE(d.what);
            PlacePatch patch(m.base + m.offsets->rendering_stuff, d.code);
            for (int i = 0; i < 5; ++i) {
                EXPECT_NE(render(seeds[i]), reference[i]) << "seed " << seeds[i];
                if (d.leaves_x87_entry) asm volatile("fstp %%st(0)" ::: "st");
            }
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(render(seeds[i]), reference[i]) << "original bytes not restored";
    }
}
