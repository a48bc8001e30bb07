#include "relocate.hpp"

#include <Zydis/Zydis.h>

#include <algorithm>
#include <cstring>

#include "core/log.hpp"

namespace velko::detour {
namespace {

// Only the decoder's lengths and relative operands are used; what is not
// understood is refused rather than guessed.
const ZydisDecoder& decoder() {
    static const ZydisDecoder d = [] {
        ZydisDecoder dec;
        ZydisDecoderInit(&dec, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        return dec;
    }();
    return d;
}

bool decode(std::span<const std::uint8_t> code, ZydisDecodedInstruction& out) {
    if (code.empty()) return false;
    return ZYAN_SUCCESS(ZydisDecoderDecodeInstruction(&decoder(), nullptr, code.data(), code.size(), &out));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// rel32 of a branch whose encoding ends at `end` (an address in the destination).
std::uint32_t rel_to(std::uintptr_t target, std::uintptr_t end) { return static_cast<std::uint32_t>(target - end); }

bool ends_flow(const ZydisDecodedInstruction& in) {
    return in.meta.category == ZYDIS_CATEGORY_RET || in.meta.category == ZYDIS_CATEGORY_UNCOND_BR ||
           in.mnemonic == ZYDIS_MNEMONIC_INT3;
}

bool is_counter_branch(const ZydisDecodedInstruction& in) {
    switch (in.mnemonic) {
        case ZYDIS_MNEMONIC_LOOP:
        case ZYDIS_MNEMONIC_LOOPE:
        case ZYDIS_MNEMONIC_LOOPNE:
        case ZYDIS_MNEMONIC_JCXZ:
        case ZYDIS_MNEMONIC_JECXZ: return true;
        default: return false;
    }
}

std::intptr_t relative_offset(const ZydisDecodedInstruction& in) {
    for (const auto& imm : in.raw.imm) {
        if (imm.is_relative) return static_cast<std::intptr_t>(imm.value.s);
    }
    return 0;
}

bool has_relative(const ZydisDecodedInstruction& in) { return in.raw.imm[0].is_relative || in.raw.imm[1].is_relative; }

}  // namespace

std::size_t instruction_length(std::span<const std::uint8_t> code) {
    ZydisDecodedInstruction in;
    return decode(code, in) ? in.length : 0;
}

Result<Relocated> relocate(std::span<const std::uint8_t> source, std::uintptr_t source_address,
                           std::uintptr_t dest_address, std::size_t min_length) {
    const std::string where = "Cannot hook " + hex_address(source_address);
    Relocated out;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> branches;  // (instruction address, target)
    std::size_t offset = 0;
    bool flow_ended = false;
    while (offset < min_length) {
        const std::uintptr_t ip = source_address + offset;
        ZydisDecodedInstruction in;
        if (!decode(source.subspan(offset), in)) {
            return Error(where + ": unknown instruction at " + hex_address(ip));
        }
        const std::size_t len = in.length;
        const bool last = offset + len >= min_length;
        if (has_relative(in) && is_counter_branch(in)) {
            return Error(where + ": loop or jecxz at " + hex_address(ip) + " cannot be moved");
        }
        if (has_relative(in) && in.operand_width == 16) {
            return Error(where + ": 16-bit branch at " + hex_address(ip) + " cannot be moved");
        }
        if (ends_flow(in)) {
            // The next bytes may belong to other code; only int3 padding
            // (never a branch target) may be overwritten.
            for (std::size_t i = offset + len; i < min_length; ++i) {
                if (i >= source.size() || source[i] != 0xCC) {
                    return Error(where + ": function too short, its code ends after " + std::to_string(offset + len) +
                                 " bytes");
                }
            }
            flow_ended = true;
        }
        out.boundaries.push_back({static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(out.code.size())});
        if (has_relative(in)) {
            const std::uintptr_t next = ip + len;
            const std::uintptr_t target = next + static_cast<std::uintptr_t>(relative_offset(in));
            branches.emplace_back(ip, target);
            const std::uintptr_t here = dest_address + out.code.size();
            if (in.meta.category == ZYDIS_CATEGORY_CALL) {
                if (target == next || last) {
                    // The return address the callee (or a get-PC thunk) sees
                    // stays the original one; the last call returns to where
                    // the jump back would go anyway.
                    out.code.push_back(0x68);
                    put32(out.code, static_cast<std::uint32_t>(next));
                    if (target != next) {
                        out.code.push_back(0xE9);
                        put32(out.code, rel_to(target, here + 10));
                    }
                } else {
                    out.code.push_back(0xE8);
                    put32(out.code, rel_to(target, here + 5));
                }
            } else if (in.meta.category == ZYDIS_CATEGORY_UNCOND_BR) {
                out.code.push_back(0xE9);
                put32(out.code, rel_to(target, here + 5));
            } else if (in.meta.category == ZYDIS_CATEGORY_COND_BR) {
                const std::uint8_t cc = in.opcode & 0x0F;
                out.code.push_back(0x0F);
                out.code.push_back(static_cast<std::uint8_t>(0x80 | cc));
                put32(out.code, rel_to(target, here + 6));
            } else {
                return Error(where + ": relative instruction at " + hex_address(ip) + " cannot be moved");
            }
        } else {
            out.code.insert(out.code.end(), source.begin() + offset, source.begin() + offset + len);
        }
        offset += len;
        if (flow_ended) {
            offset = std::max(offset, min_length);
            break;
        }
    }
    out.source_length = offset;

    // Code after the moved bytes, up to the function's first exit, must not
    // branch back into them: those bytes are replaced by the jump.
    for (std::size_t pos = offset; pos < source.size() && !flow_ended;) {
        ZydisDecodedInstruction in;
        if (!decode(source.subspan(pos), in)) break;
        if (in.meta.category == ZYDIS_CATEGORY_RET || in.mnemonic == ZYDIS_MNEMONIC_INT3) break;
        if (has_relative(in)) {
            const std::uintptr_t ip = source_address + pos;
            branches.emplace_back(ip, ip + in.length + static_cast<std::uintptr_t>(relative_offset(in)));
        }
        pos += in.length;
    }
    for (const auto& [ip, target] : branches) {
        if (target > source_address && target < source_address + out.source_length) {
            return Error(where + ": the branch at " + hex_address(ip) + " leads into the patched bytes");
        }
    }
    return out;
}

}  // namespace velko::detour
