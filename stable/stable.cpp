/*
 * Implements the host's strings, map locks, shared values and font table for the plug-in boundary.
 * Values carry a table of functions, and releasing goes through that table, so memory returns to
 * the module that allocated it. The font table combines these parts: a map and a vector that share
 * reference-counted family names. Locks are a single atomic word, 0 when free and 1 when held.
 */
#include "stable.hpp"

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace velko::stable {

namespace detail {

// malloc's alignment covers every element record of the interface (at most 8).
void* allocate(std::size_t bytes, std::size_t) { return std::malloc(bytes); }

void deallocate(void* p) { std::free(p); }

// A non-null, aligned address for empty buffers, never to be read; align 8 gives address 8.
void* dangling(std::size_t align) { return reinterpret_cast<void*>(align); }

// FNV-1a over the bytes, then a final mix so that the seed changes every bit.
std::uint64_t hash_bytes(const void* data, std::size_t len, std::uint64_t seed) {
    // Mixing the seed into the start value makes even empty input depend on it.
    std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < len; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace detail

// Its functions treat a string as a VelkoVec, so the two records must share one layout.
const VelkoVecTable* string_table() { return vec_table<std::uint8_t>(); }

VelkoString make_string(std::string_view text) {
    // Capacity 0 marks a buffer that must not be freed.
    VelkoString s{static_cast<std::uint8_t*>(detail::dangling(1)), 0, 0, string_table()};
    if (text.empty()) return s;
    auto* p = static_cast<std::uint8_t*>(detail::allocate(text.size(), 1));
    if (!p) throw std::bad_alloc();
    std::memcpy(p, text.data(), text.size());
    s.ptr = p;
    s.len = s.cap = static_cast<std::uint32_t>(text.size());
    return s;
}

void release(VelkoString& s) {
    if (s.vtable) s.vtable->destroy(&s);
    // Starting over as an empty string means a second release frees nothing.
    s = make_string({});
}

VelkoString take_into_host(VelkoString& s) {
    if (is_host(s)) {
        // The buffer changes hands without a copy; emptying s leaves it one owner.
        VelkoString out = s;
        s = make_string({});
        return out;
    }
    // The copy must come first, since release may free the bytes being viewed.
    VelkoString out = make_string(view(s));
    release(s);
    return out;
}

void release(VelkoVec& v) {
    if (v.vtable) v.vtable->destroy(&v);
    v.len = v.cap = 0;
}

std::uint64_t random_seed() {
    static std::mutex m;
    static std::random_device device;
    // The random device is shared between callers, so both 32-bit draws happen under the lock.
    std::lock_guard lock(m);
    return (std::uint64_t(device()) << 32) ^ device();
}

namespace {

std::atomic_ref<std::uint32_t> word_of(VelkoMapLock* l) { return std::atomic_ref<std::uint32_t>(l->word); }

std::uint8_t VELKO_CALL lock_try(VelkoMapLock* l) noexcept {
    std::uint32_t expected = 0;
    // Acquire pairs with the release store in lock_unlock, so the new holder sees what the
    // previous one wrote.
    return word_of(l).compare_exchange_strong(expected, 1, std::memory_order_acquire) ? 1 : 0;
}

// Yields 64 times, then sleeps 50 microseconds between tries. A thread that already holds the lock
// would wait forever.
void VELKO_CALL lock_lock(VelkoMapLock* l) noexcept {
    for (unsigned spins = 0; !lock_try(l); ++spins) {
        if (spins < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void VELKO_CALL lock_unlock(VelkoMapLock* l) noexcept { word_of(l).store(0, std::memory_order_release); }

// Tries before looking at the clock, so a timeout of 0 still makes one attempt.
std::uint8_t VELKO_CALL lock_try_for(VelkoMapLock* l, std::uint64_t timeout_ns) noexcept {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout_ns);
    for (;;) {
        if (lock_try(l)) return 1;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::yield();
    }
}

constexpr VelkoLockTable kLockTable = {VELKO_LOCK_TABLE_MASK, nullptr,      &lock_lock, &lock_try,
                                       &lock_unlock,          &lock_try_for};

void release_locked_map(VelkoMapLock& l) { release_map_lock(l); }

struct FamilyString {
    static void release_value(VelkoString& s) { release(s); }
};

}  // namespace

const VelkoLockTable* map_lock_table() { return &kLockTable; }

VelkoMapLock make_map_lock(VelkoMap map) { return VelkoMapLock{0, map, &kLockTable}; }

void release_map_lock(VelkoMapLock& l) { velko_map_release(&l.value); }

// The last reference to go releases the map along with the lock.
VelkoSharedPtr make_shared_map_lock(VelkoMap map) {
    return make_shared<VelkoMapLock, &release_locked_map>(make_map_lock(map));
}

VelkoSharedPtr make_shared_string(std::string_view text) {
    return make_shared<VelkoString, &FamilyString::release_value>(make_string(text));
}

}  // namespace velko::stable

namespace velko::stable {

void release_shared(VelkoSharedPtr& p) { velko_shared_release(&p); }

VelkoFontTable make_font_table(const std::vector<std::pair<std::string, std::string>>& fonts) {
    VelkoFontTable t{make_map<FontMapTraits>(random_seed()), make_vec<VelkoFontPair>()};
    for (const auto& [name, family] : fonts) {
        VelkoSharedPtr shared = make_shared_string(family);
        VelkoSharedPtr for_map;
        // The count is now 2: one reference for the map, one for the vector.
        shared.table->clone(&shared, &for_map);
        VelkoString key = make_string(name);
        // The map takes over key and for_map. For a repeated name it releases the earlier family,
        // as no place for the old value is given.
        t.by_name.ops->insert(&t.by_name, &key, &for_map, nullptr);
        push(t.in_order, VelkoFontPair{make_string(name), shared});
    }
    return t;
}

void release_font_table(VelkoFontTable& t) {
    velko_map_release(&t.by_name);
    if (t.in_order.vtable) {
        // Elements go before the buffer, because releasing a vector frees nothing its elements
        // own.
        for (VelkoFontPair& p : items<VelkoFontPair>(t.in_order)) {
            release(p.name);
            velko_shared_release(&p.family);
        }
        release(t.in_order);
    }
}

}  // namespace velko::stable
