// Moves whole x86 instructions from the start of a code location to another
// address so that they behave the same there: relative branches are
// re-aimed (short forms widened), what cannot be moved is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/error.hpp"

namespace velko::detour {

// Bytes the patch at the hooked address occupies (a jmp rel32).
inline constexpr std::size_t kPatchLength = 5;

struct Relocated {
    // The moved instructions, valid only at the destination address they
    // were built for; the caller appends the jump back.
    std::vector<std::uint8_t> code;
    // Length of the whole instructions taken from the source (>= min_length).
    std::size_t source_length = 0;
    // Start offset of every moved instruction in the source and in `code`.
    struct Boundary {
        std::uint8_t source;
        std::uint8_t code;
    };
    std::vector<Boundary> boundaries;
};

// `source` holds the bytes at `source_address` (at least min_length; more,
// up to a few dozen, lets the check for branches back into the moved bytes
// look further). `dest_address` is where `code` will be placed.
Result<Relocated> relocate(std::span<const std::uint8_t> source, std::uintptr_t source_address,
                           std::uintptr_t dest_address, std::size_t min_length = kPatchLength);

// Length of the instruction at `code` (0 when it cannot be decoded).
std::size_t instruction_length(std::span<const std::uint8_t> code);

}  // namespace velko::detour
