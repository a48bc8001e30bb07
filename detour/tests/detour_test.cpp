#include "detour/detour.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using velko::detour::CodeHook;
using velko::detour::Detour;
using velko::detour::HookRegisters;

// What a call through `probe_call` saw: bytes the callee left on the stack
// (8 for a caller-cleans function of two arguments, 0 when it pops them) and
// a bit per callee-saved register it failed to keep (ebx 1, edi 2, ebp 4).
struct Probe {
    std::uint32_t stack_left;
    std::uint32_t clobbered;
};

extern "C" {
int probe_call(void* fn, int a, int b, Probe* out, int misalign);

int fx_hotpatch(int, int);
int fx_frame(int, int);
int fx_call(int, int);
int fx_jz(int, int);
int fx_sib_imm(int, int);
int fx_sib_store(int, int);
int fx_getpc(int, int);
int fx_jmp_short(int, int);
int fx_stdcall(int, int);
int fx_near_jcc(int, int);
int fx_stress(int, int);
int fx_short_ret(int, int);
int fx_back_later(int, int);
int fx_invalid(int, int);

int fx_render(int);
extern char fx_render_place[];

void counting_replacement();
void trash_callback(HookRegisters*, std::uintptr_t);

volatile std::uint32_t g_repl_calls;
void* volatile g_repl_original;

volatile std::uint32_t g_cb_calls, g_cb_eflags, g_cb_esp, g_cb_user, g_cb_mxcsr;
volatile std::uint16_t g_cb_fpucw, g_cb_fsw;
HookRegisters g_cb_regs;
volatile std::uint32_t g_render_esp;
}

// Fixtures take (a, b) on the stack, and also in ecx/edx for the ones that
// read registers; each starts with a prologue the detour must move.
asm(R"(
.intel_syntax noprefix
.text
.globl _probe_call
_probe_call:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    push dword ptr [ebp+20]
    push ebp
    mov esi, esp
    sub esp, [ebp+24]
    mov ecx, [ebp+12]
    mov edx, [ebp+16]
    push edx
    push ecx
    mov eax, [ebp+8]
    mov ebx, 0x5EED0001
    mov edi, 0x5EED0002
    mov ebp, 0x5EED0003
    call eax
    mov ecx, esi
    sub ecx, esp
    xor edx, edx
    cmp ebx, 0x5EED0001
    je 1f
    or edx, 1
1:  cmp edi, 0x5EED0002
    je 2f
    or edx, 2
2:  cmp ebp, 0x5EED0003
    je 3f
    or edx, 4
3:  mov esp, esi
    pop ebp
    sub ecx, [ebp+24]
    pop ebx
    mov [ebx], ecx
    mov [ebx+4], edx
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

.globl _counting_replacement
_counting_replacement:
    lock inc dword ptr [_g_repl_calls]
    jmp dword ptr [_g_repl_original]

.p2align 4, 0xCC
.globl _fx_hotpatch
_fx_hotpatch:
    .byte 0x8B, 0xFF            # mov edi, edi
    push ebp
    .byte 0x8B, 0xEC            # mov ebp, esp
    mov eax, [ebp+8]
    imul eax, [ebp+12]
    pop ebp
    ret

.p2align 4, 0xCC
.globl _fx_frame
_fx_frame:
    push ebp
    .byte 0x8B, 0xEC
    sub esp, 8
    mov eax, [ebp+8]
    mov [ebp-4], eax
    mov eax, [ebp+12]
    add eax, [ebp-4]
    leave
    ret

.p2align 4, 0xCC
_fx_helper:
    mov eax, 1000
    ret

.p2align 4, 0xCC
.globl _fx_call
_fx_call:
    call _fx_helper
    add eax, [esp+4]
    sub eax, [esp+8]
    ret

.p2align 4, 0xCC
.globl _fx_jz
_fx_jz:
    test ecx, ecx
    .byte 0x74, 0x04            # jz short to the negation
    lea eax, [ecx+edx]
    ret
    mov eax, edx
    neg eax
    ret

.p2align 4, 0xCC
.globl _fx_sib_imm
_fx_sib_imm:
    mov eax, [esp+4]
    imul eax, eax, 0x01000193
    xor eax, [esp+8]
    ret

.p2align 4, 0xCC
.globl _fx_sib_store
_fx_sib_store:
    push 0
    mov dword ptr [esp], 0x0BADF00D
    pop eax
    add eax, [esp+4]
    sub eax, [esp+8]
    ret

.p2align 4, 0xCC
.globl _fx_getpc
_fx_getpc:
    call 1f
1:  pop eax
    sub eax, offset 1b
    add eax, [esp+4]
    ret

.p2align 4, 0xCC
.globl _fx_jmp_short
_fx_jmp_short:
    .byte 0xEB, 0x03, 0xCC, 0xCC, 0xCC
    mov eax, [esp+8]
    sub eax, [esp+4]
    ret

.p2align 4, 0xCC
.globl _fx_stdcall
_fx_stdcall:
    push ebp
    .byte 0x8B, 0xEC
    mov eax, [ebp+8]
    sub eax, [ebp+12]
    pop ebp
    ret 8

.p2align 4, 0xCC
.globl _fx_near_jcc
_fx_near_jcc:
    cmp ecx, edx
    .byte 0x0F, 0x8C            # jl near, over mov, ret and the padding
    .long 5
    mov eax, ecx
    ret
    int3
    int3
    mov eax, edx
    ret

.p2align 4, 0xCC
.globl _fx_stress
_fx_stress:
    push ebp
    .byte 0x8B, 0xEC
    push ebx
    push esi
    push edi
    mov eax, [ebp+8]
    add eax, [ebp+12]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

.p2align 4, 0xCC
.globl _fx_short_ret
_fx_short_ret:
    xor eax, eax
    ret
    push ebp
    .byte 0x8B, 0xEC
    pop ebp
    ret

.p2align 4, 0xCC
.globl _fx_back_later
_fx_back_later:
    push ebp
1:  .byte 0x8B, 0xEC
    push ebx
    push esi
    dec ecx
    jnz 1b
    pop esi
    pop ebx
    pop ebp
    ret

.p2align 4, 0xCC
.globl _fx_invalid
_fx_invalid:
    .byte 0xF0, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3

# The hooked place sits mid-function with every register, the flags, two
# XMM registers and two x87 registers live across it.
.p2align 4, 0xCC
.globl _fx_render
_fx_render:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    sub esp, 16
    mov eax, [ebp+8]
    lea ebx, [eax+0x1111]
    lea ecx, [eax+0x2222]
    lea edx, [eax+0x3333]
    lea esi, [eax+0x4444]
    lea edi, [eax+0x5555]
    cvtsi2ss xmm0, eax
    movaps xmm1, xmm0
    addss xmm1, xmm1
    mov [esp], eax
    fild dword ptr [esp]
    fld st(0)
    fadd st(0), st(0)
    mov [_g_render_esp], esp
    cmp eax, 1000
.globl _fx_render_place
_fx_render_place:
    lea ecx, [ecx+ecx*2]
    lea edx, [edx+edx*4]
    setl byte ptr [esp+4]
    sete byte ptr [esp+5]
    imul ebx, ebx, 3
    add eax, ebx
    imul ecx, ecx, 5
    add eax, ecx
    imul edx, edx, 7
    add eax, edx
    imul esi, esi, 11
    add eax, esi
    imul edi, edi, 13
    add eax, edi
    mov ecx, ebp
    sub ecx, esp
    imul ecx, ecx, 17
    add eax, ecx
    movzx ecx, byte ptr [esp+4]
    shl ecx, 8
    add eax, ecx
    movzx ecx, byte ptr [esp+5]
    shl ecx, 9
    add eax, ecx
    pushfd
    pop ecx
    and ecx, 0x400
    add eax, ecx
    cvttss2si ecx, xmm0
    imul ecx, ecx, 19
    add eax, ecx
    cvttss2si ecx, xmm1
    imul ecx, ecx, 23
    add eax, ecx
    fistp dword ptr [esp+8]
    add eax, [esp+8]
    fistp dword ptr [esp+8]
    imul ecx, [esp+8], 29
    add eax, ecx
    fnstsw word ptr [esp+8]
    movzx ecx, word ptr [esp+8]
    and ecx, 0x3800
    add eax, ecx
    fnstcw word ptr [esp+8]
    movzx ecx, word ptr [esp+8]
    add eax, ecx
    stmxcsr dword ptr [esp+8]
    mov ecx, [esp+8]
    and ecx, 0xFFC0
    add eax, ecx
    add esp, 16
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

# A callback that breaks every rule it can: it keeps no register, leaves
# the x87 stack full, changes both rounding modes and sets DF.
.p2align 4, 0xCC
.globl _trash_callback
_trash_callback:
    pushfd
    pop eax
    mov [_g_cb_eflags], eax
    mov [_g_cb_esp], esp
    mov eax, [esp+8]
    mov [_g_cb_user], eax
    lock inc dword ptr [_g_cb_calls]
    fnstcw word ptr [_g_cb_fpucw]
    fnstsw ax
    mov [_g_cb_fsw], ax
    stmxcsr dword ptr [_g_cb_mxcsr]
    mov esi, [esp+4]
    mov edi, offset _g_cb_regs
    mov ecx, 9
    rep movsd
    mov eax, 0xDEAD0001
    mov ebx, 0xDEAD0002
    mov ecx, 0xDEAD0003
    mov edx, 0xDEAD0004
    mov esi, 0xDEAD0005
    mov edi, 0xDEAD0006
    mov ebp, 0xDEAD0007
    pcmpeqd xmm0, xmm0
    pcmpeqd xmm1, xmm1
    pcmpeqd xmm2, xmm2
    pcmpeqd xmm3, xmm3
    pcmpeqd xmm4, xmm4
    pcmpeqd xmm5, xmm5
    pcmpeqd xmm6, xmm6
    pcmpeqd xmm7, xmm7
    fld1
    fldpi
    fldz
    fldl2e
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

struct Fixture {
    const char* name;
    int (*fn)(int, int);
    std::uint32_t stack_left;  // 8 caller-cleans, 0 callee-cleans
};

const Fixture kFixtures[] = {
    {"hot_patch", fx_hotpatch, 8}, {"frame_sub", fx_frame, 8},        {"leading_call", fx_call, 8},
    {"short_jz", fx_jz, 8},        {"sib_imm", fx_sib_imm, 8},        {"sib_store", fx_sib_store, 8},
    {"get_pc", fx_getpc, 8},       {"short_jmp", fx_jmp_short, 8},    {"stdcall", fx_stdcall, 0},
    {"near_jcc", fx_near_jcc, 8},  {"one_byte_pushes", fx_stress, 8},
};

const std::pair<int, int> kArgs[] = {{0, 0}, {3, 4}, {-7, 5}, {5, -7}, {0, 9}, {100000, 3}, {-1, -1}};

struct Outcome {
    int result;
    Probe probe;
};

Outcome call(void* fn, int a, int b, int misalign = 0) {
    Outcome o{};
    o.result = probe_call(fn, a, b, &o.probe, misalign);
    return o;
}

std::vector<std::uint8_t> bytes_at(const void* p, std::size_t n = 16) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

class Prologues : public ::testing::TestWithParam<Fixture> {};

TEST_P(Prologues, BehaveTheSameThroughTheDetourAndTheTrampoline) {
    const Fixture& f = GetParam();
    void* fn = reinterpret_cast<void*>(f.fn);
    const auto pristine = bytes_at(fn);
    std::vector<Outcome> before;
    for (auto [a, b] : kArgs) {
        before.push_back(call(fn, a, b));
        ASSERT_EQ(before.back().probe.stack_left, f.stack_left);
        ASSERT_EQ(before.back().probe.clobbered, 0u);
    }

    auto d = Detour::create(fn, reinterpret_cast<void*>(counting_replacement));
    ASSERT_TRUE(d.ok()) << d.error().full_text();
    g_repl_original = d->original();
    ASSERT_TRUE(d->enable().ok());
    EXPECT_NE(bytes_at(fn), pristine);

    for (std::size_t i = 0; i < std::size(kArgs); ++i) {
        auto [a, b] = kArgs[i];
        for (int misalign : {0, 4, 8, 12}) {
            const std::uint32_t calls = g_repl_calls;
            Outcome hooked = call(fn, a, b, misalign);
            EXPECT_EQ(g_repl_calls, calls + 1);
            EXPECT_EQ(hooked.result, before[i].result) << a << "," << b;
            EXPECT_EQ(hooked.probe.stack_left, f.stack_left);
            EXPECT_EQ(hooked.probe.clobbered, 0u);

            Outcome direct = call(d->original(), a, b, misalign);
            EXPECT_EQ(g_repl_calls, calls + 1);  // the trampoline bypasses the replacement
            EXPECT_EQ(direct.result, before[i].result);
            EXPECT_EQ(direct.probe.stack_left, f.stack_left);
            EXPECT_EQ(direct.probe.clobbered, 0u);
        }
    }

    ASSERT_TRUE(d->disable().ok());
    EXPECT_EQ(bytes_at(fn), pristine);
    const std::uint32_t calls = g_repl_calls;
    EXPECT_EQ(call(fn, 3, 4).result, before[1].result);
    EXPECT_EQ(g_repl_calls, calls);
}

INSTANTIATE_TEST_SUITE_P(Table, Prologues, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

int (*g_hotpatch_original)(int, int);
int plus_one(int a, int b) { return g_hotpatch_original(a, b) + 1; }

TEST(Detour, ReplacementResultReachesTheCaller) {
    auto d = Detour::create(reinterpret_cast<void*>(fx_hotpatch), reinterpret_cast<void*>(plus_one));
    ASSERT_TRUE(d.ok()) << d.error().full_text();
    g_hotpatch_original = reinterpret_cast<int (*)(int, int)>(d->original());
    ASSERT_TRUE(d->enable().ok());
    EXPECT_EQ(fx_hotpatch(6, 7), 43);
    EXPECT_FALSE(d->enable().ok());
    ASSERT_TRUE(d->disable().ok());
    EXPECT_EQ(fx_hotpatch(6, 7), 42);
    EXPECT_FALSE(d->disable().ok());
}

TEST(Detour, DroppingAnEnabledDetourRestoresTheBytes) {
    void* fn = reinterpret_cast<void*>(fx_frame);
    const auto pristine = bytes_at(fn);
    {
        auto d = Detour::create(fn, reinterpret_cast<void*>(counting_replacement));
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d->enable().ok());
    }
    EXPECT_EQ(bytes_at(fn), pristine);
    // The place is free again.
    auto again = Detour::create(fn, reinterpret_cast<void*>(counting_replacement));
    EXPECT_TRUE(again.ok());
}

std::uint8_t g_data[64] = {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10};

TEST(Detour, RefusesWhatCannotBeMoved) {
    struct Case {
        void* target;
        const char* text;
    } cases[] = {
        {reinterpret_cast<void*>(fx_short_ret), "function too short"},
        {reinterpret_cast<void*>(fx_back_later), "leads into the patched bytes"},
        {reinterpret_cast<void*>(fx_invalid), "unknown instruction"},
        {g_data, "not executable code"},
        {nullptr, "null address"},
    };
    for (const auto& c : cases) {
        const auto pristine = c.target ? bytes_at(c.target) : std::vector<std::uint8_t>{};
        auto d = Detour::create(c.target, reinterpret_cast<void*>(counting_replacement));
        ASSERT_FALSE(d.ok()) << c.text;
        EXPECT_NE(d.error().full_text().find(c.text), std::string::npos) << d.error().full_text();
        if (c.target) {
            EXPECT_EQ(bytes_at(c.target), pristine);
        }
    }
    auto h = CodeHook::install(reinterpret_cast<void*>(fx_short_ret), trash_callback, 0);
    ASSERT_FALSE(h.ok());
    EXPECT_NE(h.error().full_text().find("function too short"), std::string::npos);
}

TEST(Detour, RefusesASecondHookOnTheSameBytes) {
    void* fn = reinterpret_cast<void*>(fx_sib_imm);
    auto first = Detour::create(fn, reinterpret_cast<void*>(counting_replacement));
    ASSERT_TRUE(first.ok());
    auto second = Detour::create(static_cast<char*>(fn) + 4, reinterpret_cast<void*>(counting_replacement));
    ASSERT_FALSE(second.ok());
    EXPECT_NE(second.error().full_text().find("already hooked"), std::string::npos);
}

TEST(Detour, MissingDetourReportsNotInitialized) {
    auto d = Detour::create(reinterpret_cast<void*>(fx_stress), reinterpret_cast<void*>(counting_replacement));
    ASSERT_TRUE(d.ok());
    Detour moved = std::move(*d);
    ASSERT_FALSE(d->enable().ok());
    EXPECT_EQ(d->enable().error().full_text(), "Detour not initialized");
}

TEST(Detour, EnableAndDisableWhileAnotherThreadCallsTheTarget) {
    void* fn = reinterpret_cast<void*>(fx_stress);
    const auto pristine = bytes_at(fn);
    auto d = Detour::create(fn, reinterpret_cast<void*>(counting_replacement));
    ASSERT_TRUE(d.ok()) << d.error().full_text();
    g_repl_original = d->original();

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> calls{0}, wrong{0};
    std::thread caller([&] {
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            Outcome o = call(fn, i, 2 * i, (i % 4) * 4);
            if (o.result != 3 * i || o.probe.stack_left != 8 || o.probe.clobbered != 0) ++wrong;
            ++calls;
        }
    });
    while (calls.load() == 0) std::this_thread::yield();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_TRUE(d->enable().ok());
        ASSERT_TRUE(d->disable().ok());
    }
    const std::uint64_t during = calls.load();
    stop = true;
    caller.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_GT(during, 0u);
    EXPECT_GT(g_repl_calls, 0u);
    EXPECT_EQ(bytes_at(fn), pristine);
}

TEST(CodeHook, CallbackThatTrashesEverythingLeavesTheFunctionUnchanged) {
    void* place = fx_render_place;
    const auto pristine = bytes_at(place);
    const int inputs[] = {0, 999, 1000, 1001, -5, 123456};
    std::vector<int> expected;
    for (int a : inputs) expected.push_back(fx_render(a));

    {
        auto h = CodeHook::install(place, trash_callback, 0x5A5A1234);
        ASSERT_TRUE(h.ok()) << h.error().full_text();
        EXPECT_NE(bytes_at(place), pristine);
        for (std::size_t i = 0; i < std::size(inputs); ++i) {
            const int a = inputs[i];
            const std::uint32_t calls = g_cb_calls;
            EXPECT_EQ(fx_render(a), expected[i]) << a;
            EXPECT_EQ(g_cb_calls, calls + 1);
            EXPECT_EQ(g_cb_user, 0x5A5A1234u);
            EXPECT_EQ(g_cb_eflags & 0x400, 0u) << "direction flag set for the callback";
            EXPECT_EQ((g_cb_esp + 4) % 16, 0u) << "stack not aligned at the call";
            EXPECT_EQ(g_cb_fpucw, 0x027F);
            EXPECT_EQ(g_cb_fsw & 0x3800, 0) << "x87 stack not empty";
            EXPECT_EQ(g_cb_mxcsr & 0xFFC0, 0x1F80u);
            // The saved registers are those at the hooked place.
            const auto ua = static_cast<std::uint32_t>(a);
            EXPECT_EQ(g_cb_regs.eax, ua);
            EXPECT_EQ(g_cb_regs.ebx, ua + 0x1111);
            EXPECT_EQ(g_cb_regs.ecx, ua + 0x2222);
            EXPECT_EQ(g_cb_regs.edx, ua + 0x3333);
            EXPECT_EQ(g_cb_regs.esi, ua + 0x4444);
            EXPECT_EQ(g_cb_regs.edi, ua + 0x5555);
            EXPECT_EQ(g_cb_regs.esp, g_render_esp);
            EXPECT_EQ(g_cb_regs.ebp, g_render_esp + 28);
            EXPECT_EQ((g_cb_regs.eflags & 0x40) != 0, a == 1000);  // ZF of cmp eax,1000
        }
    }
    EXPECT_EQ(bytes_at(place), pristine);
    const std::uint32_t calls = g_cb_calls;
    for (std::size_t i = 0; i < std::size(inputs); ++i) EXPECT_EQ(fx_render(inputs[i]), expected[i]) << inputs[i];
    EXPECT_EQ(g_cb_calls, calls);
}

TEST(CodeHook, CallbackRunsOnEveryThreadThatReachesThePlace) {
    const int input = 77;
    const int unhooked = fx_render(input);
    auto h = CodeHook::install(fx_render_place, trash_callback, 1);
    ASSERT_TRUE(h.ok()) << h.error().full_text();
    const std::uint32_t start = g_cb_calls;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 400; ++i) {
                if (fx_render(input) != unhooked) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(g_cb_calls - start, 4u * 400u);
}

}  // namespace
