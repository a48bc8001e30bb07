#include "gui/id.hpp"

namespace velko::gui {

std::uint64_t hash_u64(std::uint64_t v) {
    // splitmix64 finaliser: every input bit affects every output bit.
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return hash_u64(h ^ bytes.size());
}

Id Id::from_u64(std::uint64_t salt) { return from_raw(hash_u64(salt)); }

Id Id::from_str(std::string_view text) { return from_raw(hash_bytes(text)); }

Id Id::with(std::uint64_t child) const { return from_raw(hash_u64(v_ * 0x2545F4914F6CDD1Dull ^ hash_u64(child))); }

Id Id::with(std::string_view child) const { return from_raw(hash_bytes(child, v_)); }

}  // namespace velko::gui
