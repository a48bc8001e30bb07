// A hash map for the lookups a GUI pass makes many times a frame (widget
// state, layout caches): open addressing over a power-of-two table, so finding
// a key is a multiply, a shift and a probe or two, where std::unordered_map
// divides by a prime on every lookup (a library call on 32-bit targets).
// Values live in allocations of their own: a reference stays valid until its
// entry is erased, whatever is inserted meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velko::gui {

// Keys that are 64-bit hashes already: both halves count on 32-bit targets.
struct U64Hash {
    std::size_t operator()(std::uint64_t v) const noexcept { return std::size_t(v ^ (v >> 32)); }
};

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class FlatMap {
public:
    FlatMap() = default;
    FlatMap(const FlatMap& o) { *this = o; }
    FlatMap(FlatMap&& o) noexcept
        : slots_(std::move(o.slots_)), size_(std::exchange(o.size_, 0)), shift_(std::exchange(o.shift_, kNoShift)) {}
    FlatMap& operator=(const FlatMap& o) {
        if (this == &o) return *this;
        clear();
        o.for_each([&](const K& k, const V& v) { try_emplace(k, v); });
        return *this;
    }
    FlatMap& operator=(FlatMap&& o) noexcept {
        if (this == &o) return *this;
        clear();
        slots_ = std::move(o.slots_);
        size_ = std::exchange(o.size_, 0);
        shift_ = std::exchange(o.shift_, kNoShift);
        return *this;
    }
    ~FlatMap() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    V* find(const K& key) { return const_cast<V*>(std::as_const(*this).find(key)); }
    const V* find(const K& key) const {
        if (size_ == 0) return nullptr;
        const std::size_t h = Hash{}(key), mask = slots_.size() - 1;
        for (std::size_t i = home(h);; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.node) return nullptr;
            if (s.hash == h && Eq{}(s.node->key, key)) return &s.node->value;
        }
    }

    // The value of `key`, constructed from `args` when the key is new.
    template <class... A>
    std::pair<V*, bool> try_emplace(const K& key, A&&... args) {
        const std::size_t h = Hash{}(key);
        if (V* v = find_hashed(key, h)) return {v, false};
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        auto node = std::make_unique<Node>(key, std::forward<A>(args)...);
        V* v = &node->value;
        place(h, node.release());
        ++size_;
        return {v, true};
    }
    V& operator[](const K& key) { return *try_emplace(key).first; }

    bool erase(const K& key) {
        if (size_ == 0) return false;
        const std::size_t h = Hash{}(key), mask = slots_.size() - 1;
        for (std::size_t i = home(h);; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.node) return false;
            if (s.hash == h && Eq{}(s.node->key, key)) {
                erase_at(i);
                return true;
            }
        }
    }
    // Erases every entry for which pred(key, value) holds.
    template <class P>
    void erase_if(P pred) {
        for (std::size_t i = 0; i < slots_.size();) {
            // An erase moves a later entry of the run into slot i: look at it again.
            if (slots_[i].node && pred(std::as_const(slots_[i].node->key), slots_[i].node->value))
                erase_at(i);
            else
                ++i;
        }
    }
    template <class F>
    void for_each(F f) {
        for (Slot& s : slots_)
            if (s.node) f(std::as_const(s.node->key), s.node->value);
    }
    template <class F>
    void for_each(F f) const {
        for (const Slot& s : slots_)
            if (s.node) f(s.node->key, std::as_const(s.node->value));
    }
    void clear() {
        for (Slot& s : slots_) {
            delete s.node;
            s = {};
        }
        size_ = 0;
    }

private:
    struct Node {
        template <class... A>
        explicit Node(const K& k, A&&... a) : key(k), value(std::forward<A>(a)...) {}
        K key;
        V value;
    };
    struct Slot {
        std::size_t hash = 0;
        Node* node = nullptr;
    };
    static constexpr unsigned kBits = sizeof(std::size_t) * 8;
    static constexpr unsigned kNoShift = kBits;

    // Fibonacci hashing: the top bits of the product, so weak hashes (small
    // integers, ids that differ in high bits only) still spread.
    std::size_t home(std::size_t h) const {
        constexpr std::size_t kMul = sizeof(std::size_t) == 8 ? std::size_t(0x9E3779B97F4A7C15ull) : 0x9E3779B9u;
        return shift_ >= kBits ? 0 : (h * kMul) >> shift_;
    }
    V* find_hashed(const K& key, std::size_t h) {
        if (size_ == 0) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = home(h);; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.node) return nullptr;
            if (s.hash == h && Eq{}(s.node->key, key)) return &s.node->value;
        }
    }
    void place(std::size_t h, Node* n) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = home(h);
        while (slots_[i].node) i = (i + 1) & mask;
        slots_[i] = {h, n};
    }
    void grow() {
        const std::size_t cap = slots_.empty() ? 16 : slots_.size() * 2;
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(cap));
        unsigned log2 = 0;
        while ((std::size_t(1) << log2) < cap) ++log2;
        shift_ = kBits - log2;
        for (const Slot& s : old)
            if (s.node) place(s.hash, s.node);
    }
    // Backward-shift deletion: entries after the hole that may move into it do,
    // so every run stays unbroken and no tombstones build up.
    void erase_at(std::size_t i) {
        delete slots_[i].node;
        slots_[i] = {};
        --size_;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t j = (i + 1) & mask; slots_[j].node; j = (j + 1) & mask) {
            const std::size_t k = home(slots_[j].hash);
            // Move j into the hole unless its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            slots_[j] = {};
            i = j;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = kNoShift;
};

}  // namespace velko::gui
