#include "detour/relocate.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using velko::detour::relocate;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uintptr_t kSrc = 0x10001000;
constexpr std::uintptr_t kDst = 0x20005000;

Bytes le32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// rel32 of a branch placed in the destination whose encoding ends at dest offset `end`.
Bytes rel(std::uintptr_t target, std::size_t end) { return le32(std::uint32_t(target - (kDst + end))); }

struct MoveCase {
    const char* name;
    Bytes source;
    std::size_t source_length;
    Bytes code;
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ProducesEquivalentCode) {
    const MoveCase& c = GetParam();
    auto r = relocate(c.source, kSrc, kDst);
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    EXPECT_EQ(r->source_length, c.source_length);
    EXPECT_EQ(r->code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Prologues, Moves,
    ::testing::Values(
        // mov edi,edi; push ebp; mov ebp,esp | and esp,-16
        MoveCase{"hot_patch", {0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x83, 0xE4, 0xF0}, 5, {0x8B, 0xFF, 0x55, 0x8B, 0xEC}},
        // push ebp; mov ebp,esp; sub esp,0x10
        MoveCase{"frame_sub", {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10, 0xC3}, 6, {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10}},
        // mov eax,[esp+4]; add eax,0x186A0
        MoveCase{"sib_then_imm32",
                 {0x8B, 0x44, 0x24, 0x04, 0x05, 0xA0, 0x86, 0x01, 0x00, 0xC3},
                 9,
                 {0x8B, 0x44, 0x24, 0x04, 0x05, 0xA0, 0x86, 0x01, 0x00}},
        // mov dword [esp+8],7 (SIB, disp8, imm32)
        MoveCase{"sib_disp_imm",
                 {0xC7, 0x44, 0x24, 0x08, 0x07, 0x00, 0x00, 0x00, 0xC3},
                 8,
                 {0xC7, 0x44, 0x24, 0x08, 0x07, 0x00, 0x00, 0x00}},
        // mov ax,0x1234 (operand-size prefix shortens the immediate); nop
        MoveCase{"prefix_66_imm16", {0x66, 0xB8, 0x34, 0x12, 0x90, 0xC3}, 5, {0x66, 0xB8, 0x34, 0x12, 0x90}},
        // call +0x10: return address kept as the original one, then jump
        MoveCase{"leading_call", cat({{0xE8}, le32(0x10), {0x55}}), 5,
                 cat({{0x68}, le32(kSrc + 5), {0xE9}, rel(kSrc + 0x15, 10)})},
        // call $+5 (get-PC): only the push of the original address
        MoveCase{"get_pc_call", cat({{0xE8}, le32(0), {0x58, 0xC3}}), 5, cat({{0x68}, le32(kSrc + 5)})},
        // test ecx,ecx; jz +5; lea eax,[ecx+edx]: short jz becomes near jz
        MoveCase{"short_jz",
                 {0x85, 0xC9, 0x74, 0x05, 0x8D, 0x04, 0x11, 0xC3},
                 7,
                 cat({{0x85, 0xC9, 0x0F, 0x84}, rel(kSrc + 9, 8), {0x8D, 0x04, 0x11}})},
        // jl near +0x20
        MoveCase{"near_jl", cat({{0x0F, 0x8C}, le32(0x20), {0xC3}}), 6, cat({{0x0F, 0x8C}, rel(kSrc + 0x26, 6)})},
        // jmp short +3 over int3 padding: widened to jmp rel32
        MoveCase{"short_jmp_padded", {0xEB, 0x03, 0xCC, 0xCC, 0xCC, 0x8B, 0xC1}, 5, cat({{0xE9}, rel(kSrc + 5, 5)})},
        // xor eax,eax; ret; then int3 padding: a tiny function can still be moved
        MoveCase{"ret_then_padding", {0x31, 0xC0, 0xC3, 0xCC, 0xCC, 0xCC}, 5, {0x31, 0xC0, 0xC3}},
        // jmp rel32 first (a thunk)
        MoveCase{"jmp_thunk", cat({{0xE9}, le32(0x100), {0xCC}}), 5, cat({{0xE9}, rel(kSrc + 0x105, 5)})}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefuseCase {
    const char* name;
    Bytes source;
    const char* text;
};

class Refusals : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(Refusals, ReportsWhy) {
    const RefuseCase& c = GetParam();
    auto r = relocate(c.source, kSrc, kDst);
    ASSERT_FALSE(r.ok());
    const std::string text = r.error().full_text();
    EXPECT_NE(text.find("Cannot hook 0x10001000"), std::string::npos) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        // xor eax,eax; ret; push ebp...: the next function starts inside the patch
        RefuseCase{"ret_inside_patch", {0x31, 0xC0, 0xC3, 0x55, 0x8B, 0xEC}, "function too short"},
        RefuseCase{"ret_first", {0xC3, 0x90, 0x90, 0x90, 0x90}, "function too short"},
        RefuseCase{"short_source", {0x90, 0x90}, "unknown instruction"},
        // nop; dec ecx; jnz (back to offset 1)
        RefuseCase{"branch_back_inside", {0x90, 0x49, 0x75, 0xFD, 0x90, 0x90, 0xC3}, "leads into the patched bytes"},
        // push ebp; mov ebp,esp; push ebx; push esi | push edi; jmp short to offset 1
        RefuseCase{"later_branch_back",
                   {0x55, 0x8B, 0xEC, 0x53, 0x56, 0x57, 0xEB, 0xF9, 0xC3},
                   "leads into the patched bytes"},
        RefuseCase{"loop", {0x90, 0xE2, 0x10, 0x90, 0x90, 0x90}, "loop or jecxz"},
        RefuseCase{"jecxz", {0xE3, 0x10, 0x90, 0x90, 0x90}, "loop or jecxz"},
        // jmp rel16 (operand-size prefix) would cut EIP to 16 bits
        RefuseCase{"branch_16bit", {0x66, 0xE9, 0x10, 0x00, 0x90, 0x90}, "16-bit branch"},
        // lock nop is not a valid instruction
        RefuseCase{"invalid_opcode", {0xF0, 0x90, 0x90, 0x90, 0x90, 0x90}, "unknown instruction at 0x10001000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Relocate, RecordsInstructionBoundaries) {
    // push ebp; mov ebp,esp; push ebx; push esi; jz short
    const Bytes src = {0x55, 0x8B, 0xEC, 0x53, 0x74, 0x10, 0xC3};
    auto r = relocate(src, kSrc, kDst);
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    ASSERT_EQ(r->boundaries.size(), 4u);
    const std::pair<int, int> expected[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r->boundaries[i].source, expected[i].first);
        EXPECT_EQ(r->boundaries[i].code, expected[i].second);
    }
    EXPECT_EQ(r->code.size(), 10u);  // jz widened from 2 to 6 bytes
}

TEST(Relocate, BranchToTheStartIsNotInsideThePatch) {
    // dec ecx; jnz start; nop...: a loop through the hooked place itself
    const Bytes src = {0x49, 0x75, 0xFD, 0x90, 0x90, 0xC3};
    auto r = relocate(src, kSrc, kDst);
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    EXPECT_EQ(r->code, cat({{0x49, 0x0F, 0x85}, rel(kSrc, 7), {0x90, 0x90}}));
}

}  // namespace
