/*
 * Hashes text byte by byte into widget ids, taking the parent's value as seed so that a child's id
 * depends on its parent.
 */
#include "gui/id.hpp"

namespace velko::gui {

std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return hash_u64(h ^ bytes.size());
}

Id Id::from_str(std::string_view text) { return from_raw(hash_bytes(text)); }

Id Id::with(std::string_view child) const { return from_raw(hash_bytes(child, v_)); }

}  // namespace velko::gui
