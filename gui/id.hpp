// Widget identifiers: 64-bit hashes that are stable across frames (and
// deterministic within the process), so state can be remembered by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace velko::gui {

// Inline: every automatic widget id is one.
constexpr std::uint64_t hash_u64(std::uint64_t v) {
    // splitmix64 finaliser: every input bit affects every output bit.
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed = 0x9E3779B97F4A7C15ull);

// Never zero: zero is reserved so that "no id" can be told apart.
class Id {
public:
    constexpr Id() = default;
    // Hash of a 64-bit salt (a zero hash becomes 1).
    static constexpr Id from_u64(std::uint64_t salt) { return from_raw(hash_u64(salt)); }
    static Id from_str(std::string_view text);
    // An id whose value is already a hash (stored ids, interface values).
    static constexpr Id from_raw(std::uint64_t v) { return Id(v == 0 ? 1 : v); }
    static constexpr Id null() { return Id(); }

    constexpr Id with(std::uint64_t child) const {
        return from_raw(hash_u64(v_ * 0x2545F4914F6CDD1Dull ^ hash_u64(child)));
    }
    Id with(std::string_view child) const;
    Id with(Id child) const { return with(child.value()); }

    constexpr std::uint64_t value() const { return v_; }
    constexpr bool is_null() const { return v_ == 0; }
    constexpr bool operator==(const Id&) const = default;

private:
    constexpr explicit Id(std::uint64_t v) : v_(v) {}
    std::uint64_t v_ = 0;
};

struct IdHash {
    std::size_t operator()(const Id& id) const noexcept { return std::size_t(id.value() ^ (id.value() >> 32)); }
};

}  // namespace velko::gui

template <>
struct std::hash<velko::gui::Id> : velko::gui::IdHash {};
