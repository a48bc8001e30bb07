// Host side of the stable values that cross the plug-in boundary: strings,
// vectors, boxes, hash maps, shared pointers and locks, with the host's own
// operation tables. Values made here carry tables that point into the host,
// so whoever receives them releases them back to us.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velko/velko_plugin.h"

namespace velko::stable {

// ---- strings ----

const VelkoVecTable* string_table();
// Copies the text without a terminating zero and throws std::bad_alloc when memory runs out; empty
// text allocates nothing.
VelkoString make_string(std::string_view text);
// Borrows the bytes, so the view ends with the string. At length 0 the pointer is not used, as it
// may be a placeholder.
inline std::string_view view(const VelkoString& s) {
    return s.len ? std::string_view(reinterpret_cast<const char*>(s.ptr), s.len) : std::string_view();
}
// The table's address tells whose string it is, without looking at the contents.
inline bool is_host(const VelkoString& s) { return s.vtable == string_table(); }
// Through the string's own table; afterwards the string is empty and carries the host table.
void release(VelkoString& s);
// A host-owned copy; a string of another module is released through its own
// table, so nothing of that module stays referenced.
VelkoString take_into_host(VelkoString& s);

// ---- vectors ----

namespace detail {

// Returns null on failure, which callers have to check.
void* allocate(std::size_t bytes, std::size_t align);
void deallocate(void* p);
void* dangling(std::size_t align);

// Keyed by size and alignment, so two record types that agree in both share one table and one type
// id.
template <std::size_t Size, std::size_t Align>
struct VecOps {
    static_assert(Align <= 8, "element records are at most 8-aligned");
    static void VELKO_CALL type_id(VelkoTypeId* out) noexcept {
        out->lo = reinterpret_cast<std::uintptr_t>(&table);
        out->hi = Size;
    }
    // Frees the buffer but releases nothing the elements own. Capacity, not length, tells whether
    // there is a buffer, since an empty vector points at a placeholder. The vector can be used
    // again afterwards.
    static void VELKO_CALL destroy(void* v) noexcept {
        auto* vec = static_cast<VelkoVec*>(v);
        if (vec->cap) deallocate(vec->ptr);
        vec->ptr = dangling(Align);
        vec->len = vec->cap = 0;
    }
    // Returns 1 when the room is there, growing to exactly the requested capacity. On 0 the vector
    // is unchanged.
    static std::uint8_t VELKO_CALL grow_to(void* v, std::uint32_t capacity) noexcept {
        auto* vec = static_cast<VelkoVec*>(v);
        if (capacity <= vec->cap) return 1;
        // Keeps the byte count within 32 bits: 16-byte elements stop at 268435455.
        if (capacity > UINT32_MAX / Size) return 0;
        void* p = allocate(std::size_t(capacity) * Size, Align);
        if (!p) return 0;
        // The old elements must be copied before their buffer is freed.
        if (vec->len) std::memcpy(p, vec->ptr, std::size_t(vec->len) * Size);
        if (vec->cap) deallocate(vec->ptr);
        vec->ptr = p;
        vec->cap = capacity;
        return 1;
    }
    static void VELKO_CALL shrink_to_fit(void* v) noexcept {
        auto* vec = static_cast<VelkoVec*>(v);
        if (vec->cap == vec->len) return;
        // An empty vector goes back to the placeholder, so a null here means that allocation
        // failed and the larger buffer stays.
        void* p = vec->len ? allocate(std::size_t(vec->len) * Size, Align) : dangling(Align);
        if (!p) return;
        if (vec->len) std::memcpy(p, vec->ptr, std::size_t(vec->len) * Size);
        if (vec->cap) deallocate(vec->ptr);
        vec->ptr = p;
        vec->cap = vec->len;
    }
    static constexpr VelkoVecTable table = {VELKO_VEC_TABLE_MASK, nullptr, &type_id, &destroy, &grow_to,
                                            &shrink_to_fit};
};

}  // namespace detail

// The host's table for vectors of T (T is a plain record moved by copying its bytes).
template <class T>
const VelkoVecTable* vec_table() {
    return &detail::VecOps<sizeof(T), alignof(T)>::table;
}

// Allocates nothing; the first push makes room for 4 elements.
template <class T>
VelkoVec make_vec() {
    return VelkoVec{detail::dangling(alignof(T)), 0, 0, vec_table<T>()};
}

// Points into the vector's buffer, so a push that grows the vector invalidates the span.
template <class T>
std::span<T> items(const VelkoVec& v) {
    return v.len ? std::span<T>(static_cast<T*>(v.ptr), v.len) : std::span<T>();
}

// Appends through the vector's own table, so it works for any module's vector.
template <class T>
bool push(VelkoVec& v, const T& value) {
    if (v.len == v.cap) {
        // Capacity runs 0, 4, 8, 16 and so on. Past half the 32-bit range doubling would overflow,
        // so the maximum is asked for instead.
        std::uint32_t want = v.cap < 4 ? 4 : (v.cap > UINT32_MAX / 2 ? UINT32_MAX : v.cap * 2);
        // The second test catches a table that reports success without adding room. On false
        // nothing was stored and the value is still the caller's.
        if (!v.vtable->grow_to(&v, want) || v.len == v.cap) return false;
    }
    // Copies the bytes of the record, so whatever the element owns now belongs to the vector.
    std::memcpy(static_cast<T*>(v.ptr) + v.len, &value, sizeof(T));
    ++v.len;
    return true;
}

// The buffer only; elements that own memory are the caller's to release first.
void release(VelkoVec& v);

// ---- boxes ----

template <class T>
struct BoxOps {
    static void VELKO_CALL type_id(VelkoTypeId* out) noexcept {
        out->lo = reinterpret_cast<std::uintptr_t>(&table);
        out->hi = sizeof(T);
    }
    // The two flags are independent: 0 and 1 destroy the value and free its memory, while 1 and 1
    // free the memory of a value whose contents were moved elsewhere.
    static void VELKO_CALL destroy(void* p, std::uint8_t leave_contents, std::uint8_t free_memory) noexcept {
        T* value = static_cast<T*>(p);
        if (!leave_contents) value->~T();
        if (free_memory) ::operator delete(p);
    }
    static constexpr VelkoBoxTable table = {VELKO_BOX_TABLE_MASK, nullptr, &type_id, &destroy, nullptr};
};

template <class T>
const VelkoBoxTable* box_table() {
    return &BoxOps<T>::table;
}

// The heap copy belongs to the box and has to be destroyed through the box's table.
template <class T>
VelkoBox make_box(T value) {
    return VelkoBox{new T(std::move(value)), box_table<T>()};
}

// ---- hash maps ----
//
// Traits describe one map type:
//   using Key, Value;                       plain records
//   static std::uint64_t hash(const Key&, std::uint64_t seed);
//   static bool equal(const Key&, const Key&);
//   static bool from_bytes(const void* bytes, std::uint32_t len, Key& out);  borrowed key, not owned
//   static void adopt_key(Key&), adopt_value(Value&);   take over what a caller hands in
//   static void release_key(Key&), release_value(Value&);

namespace detail {
// Equal bytes give equal hashes under one seed, wherever the bytes are stored.
std::uint64_t hash_bytes(const void* data, std::size_t len, std::uint64_t seed);
}

// Keys are stable strings; ReleaseValue, when given, releases what a value owns.
template <class V, void (*ReleaseValue)(V&) = nullptr>
struct StringKeyTraits {
    using Key = VelkoString;
    using Value = V;
    // Reads just pointer and length, so a borrowed key finds the same entry as an owned one.
    static std::uint64_t hash(const Key& k, std::uint64_t seed) { return detail::hash_bytes(k.ptr, k.len, seed); }
    static bool equal(const Key& a, const Key& b) { return view(a) == view(b); }
    static bool from_bytes(const void* bytes, std::uint32_t len, Key& out) {
        // Wraps the caller's bytes without copying. Capacity 0 and a null table mean that
        // releasing this string would free nothing.
        out = VelkoString{static_cast<std::uint8_t*>(const_cast<void*>(bytes)), len, 0, nullptr};
        // Null bytes are accepted for the empty key alone.
        return bytes != nullptr || len == 0;
    }
    // A key from another module is replaced by a host copy, so the map does not depend on that
    // module's memory.
    static void adopt_key(Key& k) { k = take_into_host(k); }
    static void adopt_value(Value&) {}
    static void release_key(Key& k) { release(k); }
    static void release_value(Value& v) {
        // Without a ReleaseValue function the value is taken to own nothing.
        if constexpr (ReleaseValue != nullptr) ReleaseValue(v);
    }
};

// 64-bit identifiers hashed as themselves.
template <class V, void (*ReleaseValue)(V&) = nullptr>
struct U64KeyTraits {
    using Key = std::uint64_t;
    using Value = V;
    // The seed is ignored, so the seed given to make_map has no effect on these maps.
    static std::uint64_t hash(const Key& k, std::uint64_t) { return k; }
    static bool equal(const Key& a, const Key& b) { return a == b; }
    static bool from_bytes(const void* bytes, std::uint32_t len, Key& out) {
        // Requires exactly 8 bytes. They are copied rather than read in place because the caller's
        // pointer need not be aligned.
        if (!bytes || len != sizeof(Key)) return false;
        std::memcpy(&out, bytes, sizeof(Key));
        return true;
    }
    static void adopt_key(Key&) {}
    static void adopt_value(Value&) {}
    static void release_key(Key&) {}
    static void release_value(Value& v) {
        if constexpr (ReleaseValue != nullptr) ReleaseValue(v);
    }
};

// The object behind a VelkoMap. Its table functions receive the outer record, find this object
// through of() and move keys and values as raw bytes. Erasing a node therefore releases nothing by
// itself, and each path has to release or hand over both parts. The table functions are noexcept,
// so an exception such as a failed allocation ends the program instead of crossing the boundary.
template <class Tr>
class MapImpl {
public:
    using Key = typename Tr::Key;
    using Value = typename Tr::Value;

    // The seed travels with the hash function, which gives every map its own.
    struct Hasher {
        std::uint64_t seed;
        std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(Tr::hash(k, seed)); }
    };
    struct Equal {
        bool operator()(const Key& a, const Key& b) const { return Tr::equal(a, b); }
    };
    using Items = std::unordered_map<Key, Value, Hasher, Equal>;

    explicit MapImpl(std::uint64_t seed) : items(0, Hasher{seed}) {}
    ~MapImpl() { release_all(); }
    MapImpl(const MapImpl&) = delete;
    MapImpl& operator=(const MapImpl&) = delete;

    void release_all() {
        for (auto& [k, v] : items) {
            // Stored keys are const, so a copy of the record is released. The stored one then
            // refers to freed memory until clear drops the nodes.
            Key key = k;
            Tr::release_key(key);
            Tr::release_value(v);
        }
        items.clear();
    }

    Items items;

    static MapImpl* of(const VelkoMap* m) { return static_cast<MapImpl*>(m->map); }

    // ---- the sixteen operations ----
    static std::uint8_t VELKO_CALL insert(VelkoMap* m, void* key, void* value, void* out_previous) noexcept {
        Key k;
        Value v;
        // The map works on copies and takes over what they own, so the caller must not release its
        // key or value afterwards.
        std::memcpy(&k, key, sizeof k);
        std::memcpy(&v, value, sizeof v);
        Tr::adopt_key(k);
        Tr::adopt_value(v);
        // try_emplace leaves an existing entry alone. The function returns 0 for a new key and 1
        // when a value was replaced.
        auto [it, fresh] = of(m)->items.try_emplace(k, v);
        if (fresh) return 0;
        Tr::release_key(k);  // the stored key stays
        Value old = it->second;
        it->second = v;
        // The old value goes to the caller if there is a place for it and is released otherwise.
        if (out_previous)
            std::memcpy(out_previous, &old, sizeof old);
        else
            Tr::release_value(old);
        return 1;
    }
    // The key stays the caller's. The pointer leads into the map and lasts until this entry is
    // removed, even if the table is rehashed by later insertions.
    static const void* VELKO_CALL get(const VelkoMap* m, const void* key) noexcept {
        auto it = of(m)->items.find(*static_cast<const Key*>(key));
        return it == of(m)->items.end() ? nullptr : &it->second;
    }
    static void* VELKO_CALL get_mut(VelkoMap* m, const void* key) noexcept { return const_cast<void*>(get(m, key)); }
    static std::uint8_t VELKO_CALL remove_entry(VelkoMap* m, const void* key, void* out_key, void* out_value) noexcept {
        auto& items = of(m)->items;
        auto it = items.find(*static_cast<const Key*>(key));
        if (it == items.end()) return 0;
        // Both records are copied out before the node goes. Releasing the key first would leave
        // the map holding a key with freed bytes.
        Key k = it->first;
        Value v = it->second;
        items.erase(it);
        // Parts the caller asks for become its own; the others are released here.
        if (out_key)
            std::memcpy(out_key, &k, sizeof k);
        else
            Tr::release_key(k);
        if (out_value)
            std::memcpy(out_value, &v, sizeof v);
        else
            Tr::release_value(v);
        return 1;
    }
    // Looks up by raw bytes through a temporary key, which allocates nothing and needs no release.
    static const void* VELKO_CALL get_borrowed(const VelkoMap* m, const void* bytes, std::uint32_t len) noexcept {
        Key k;
        if (!Tr::from_bytes(bytes, len, k)) return nullptr;
        return get(m, &k);
    }
    static void* VELKO_CALL get_mut_borrowed(VelkoMap* m, const void* bytes, std::uint32_t len) noexcept {
        return const_cast<void*>(get_borrowed(m, bytes, len));
    }
    static std::uint8_t VELKO_CALL remove_entry_borrowed(VelkoMap* m, const void* bytes, std::uint32_t len,
                                                         void* out_key, void* out_value) noexcept {
        Key k;
        if (!Tr::from_bytes(bytes, len, k)) return 0;
        // What is handed out or released is the stored key, not the temporary one.
        return remove_entry(m, &k, out_key, out_value);
    }
    static void VELKO_CALL reserve(VelkoMap* m, std::uint32_t additional) noexcept {
        // additional counts on top of the present entries: 10 entries and 5 more reserve room for
        // 15.
        of(m)->items.reserve(of(m)->items.size() + additional);
    }
    static void VELKO_CALL clear(VelkoMap* m) noexcept { of(m)->release_all(); }
    static std::uint32_t VELKO_CALL len(const VelkoMap* m) noexcept {
        return static_cast<std::uint32_t>(of(m)->items.size());
    }
    // Estimates how many entries fit before a rehash. With the default load factor of 1, 13
    // buckets give 13.
    static std::uint32_t VELKO_CALL capacity(const VelkoMap* m) noexcept {
        const Items& items = of(m)->items;
        return static_cast<std::uint32_t>(static_cast<float>(items.bucket_count()) * items.max_load_factor());
    }

    // Borrowing iterator.
    struct Iter {
        // These are plain map iterators, so an insertion that rehashes the map, or removal of the
        // entry at hand, invalidates them.
        typename Items::iterator at, end;
        // Writes the addresses of the stored key and value, not the records, and ownership stays
        // with the map. A null output is skipped; 0 means the end.
        static std::uint8_t VELKO_CALL next(void* p, void* out_key, void* out_value) noexcept {
            Iter* it = static_cast<Iter*>(p);
            if (it->at == it->end) return 0;
            const void* k = &it->at->first;
            void* v = &it->at->second;
            if (out_key) std::memcpy(out_key, &k, sizeof k);
            if (out_value) std::memcpy(out_value, &v, sizeof v);
            ++it->at;
            return 1;
        }
        static constexpr VelkoIterOps ops = {1, nullptr, &next};
    };
    // The iterator is allocated in a box, which the receiver has to destroy through the box table.
    // The map itself is not affected by that.
    static void VELKO_CALL iter(const VelkoMap* m, VelkoMapIter* out) noexcept {
        Items& items = of(m)->items;
        *out = VelkoMapIter{new Iter{items.begin(), items.end()}, box_table<Iter>(), &Iter::ops};
    }
    // iter already yields pointers that can be written through, so both kinds share it.
    static void VELKO_CALL iter_mut(VelkoMap* m, VelkoMapIter* out) noexcept { iter(m, out); }

    // Owning iterator: what is not taken is released with it.
    struct Drain {
        // Holds the drained records; those from at onwards still belong to the iterator.
        std::vector<std::pair<Key, Value>> rest;
        std::size_t at = 0;
        // Releases what the caller did not fetch, so stopping halfway leaks nothing.
        ~Drain() {
            for (; at < rest.size(); ++at) {
                Tr::release_key(rest[at].first);
                Tr::release_value(rest[at].second);
            }
        }
        // Unlike Iter, this copies out the records themselves and ownership goes with them.
        static std::uint8_t VELKO_CALL next(void* p, void* out_key, void* out_value) noexcept {
            Drain* d = static_cast<Drain*>(p);
            if (d->at == d->rest.size()) return 0;
            // Moving on first keeps the destructor from releasing this pair a second time.
            auto& [k, v] = d->rest[d->at++];
            if (out_key)
                std::memcpy(out_key, &k, sizeof k);
            else
                Tr::release_key(k);
            if (out_value)
                std::memcpy(out_value, &v, sizeof v);
            else
                Tr::release_value(v);
            return 1;
        }
        static constexpr VelkoIterOps ops = {1, nullptr, &next};
    };
    // Moves the contents into the iterator and leaves the map empty but usable.
    static void VELKO_CALL drain(VelkoMap* m, VelkoMapIter* out) noexcept {
        auto* d = new Drain;
        Items& items = of(m)->items;
        d->rest.reserve(items.size());
        for (auto& [k, v] : items) d->rest.emplace_back(k, v);
        // Clears without releasing, because the iterator owns these records now.
        items.clear();
        *out = VelkoMapIter{d, box_table<Drain>(), &Drain::ops};
    }
    static void VELKO_CALL into_iter(VelkoMap* m, VelkoMapIter* out) noexcept {
        drain(m, out);
        // The map is already empty, so its destructor releases no entries and the drained pairs
        // stay intact.
        m->box_table->destroy(m->map, 0, 1);
        // The outer record no longer has a map; it must not be used for further operations.
        m->map = nullptr;
    }

    // A place in the map for one key, either filled or vacant. It keeps a pointer to the map,
    // which therefore has to outlive it. slot has a meaning just while occupied is true.
    struct Entry {
        MapImpl* map;
        Key key;  // owned while vacant
        typename Items::iterator slot;
        bool occupied;
        ~Entry() {
            // A vacant entry that was never filled still owns its key; an occupied one has nothing
            // of its own to release.
            if (!occupied) Tr::release_key(key);
        }
        static std::uint8_t VELKO_CALL is_occupied(const void* p) noexcept {
            return static_cast<const Entry*>(p)->occupied;
        }
        static const void* VELKO_CALL key_of(const void* p) noexcept {
            const Entry* e = static_cast<const Entry*>(p);
            return e->occupied ? &e->slot->first : &e->key;
        }
        static void* VELKO_CALL value_of(void* p) noexcept {
            Entry* e = static_cast<Entry*>(p);
            // A vacant entry has no value yet, so the result is null until insert_value is called.
            return e->occupied ? &e->slot->second : nullptr;
        }
        // Takes over the value and returns its address inside the map. The previous value of an
        // occupied entry is released, not returned, in contrast to insert.
        static void* VELKO_CALL insert_value(void* p, void* value) noexcept {
            Entry* e = static_cast<Entry*>(p);
            Value v;
            std::memcpy(&v, value, sizeof v);
            Tr::adopt_value(v);
            if (e->occupied) {
                Tr::release_value(e->slot->second);
                e->slot->second = v;
            } else {
                // The map takes the key record over; setting occupied then stops the destructor
                // from releasing it.
                e->slot = e->map->items.try_emplace(e->key, v).first;
                e->occupied = true;
            }
            return &e->slot->second;
        }
        static constexpr VelkoEntryOps ops = {15, nullptr, &is_occupied, &key_of, &value_of, &insert_value};
    };
    // The caller gives up its key in both cases: a vacant entry keeps it, an occupied one releases
    // it because the map has an equal key.
    static void VELKO_CALL entry(VelkoMap* m, void* key, VelkoMapEntry* out) noexcept {
        Key k;
        std::memcpy(&k, key, sizeof k);
        auto* e = new Entry{of(m), k, {}, false};
        auto it = e->map->items.find(k);
        if (it != e->map->items.end()) {
            // A copy is released since e->key is left unused once the entry is occupied.
            Key given = k;
            Tr::release_key(given);
            e->slot = it;
            e->occupied = true;
        } else {
            // Adopting happens only here, which spares a host copy of a foreign key that would be
            // dropped at once.
            Tr::adopt_key(e->key);
        }
        *out = VelkoMapEntry{e, box_table<Entry>(), &Entry::ops};
    }

    // Filled by position, so the order must match the fields of VelkoMapOps.
    static constexpr VelkoMapOps ops = {VELKO_MAP_OPS_MASK,
                                        nullptr,
                                        &insert,
                                        &get,
                                        &get_mut,
                                        &remove_entry,
                                        &get_borrowed,
                                        &get_mut_borrowed,
                                        &remove_entry_borrowed,
                                        &reserve,
                                        &clear,
                                        &len,
                                        &capacity,
                                        &iter,
                                        &iter_mut,
                                        &drain,
                                        &into_iter,
                                        &entry};
};

// The map starts empty and owns what is inserted. Seed 0 gives repeatable hashes; the font table
// passes a random seed.
template <class Tr>
VelkoMap make_map(std::uint64_t seed = 0) {
    return VelkoMap{new MapImpl<Tr>(seed), box_table<MapImpl<Tr>>(), &MapImpl<Tr>::ops};
}

// A fresh seed per call, from the system's random source.
std::uint64_t random_seed();

// ---- shared pointer ----

namespace detail {
// One heap block with the counts in front of the value. Handles point at the value, not at the
// start of the block.
template <class T>
struct SharedAlloc {
    std::atomic<std::uint32_t> strong;
    // Starts at 1, and no function of SharedOps changes it; unique() expects to find 1.
    std::atomic<std::uint32_t> weak;
    T value;
};
}  // namespace detail

// Release(T&) is how the last reference releases the value's contents.
template <class T, void (*Release)(T&)>
struct SharedOps {
    using Alloc = detail::SharedAlloc<T>;
    // Steps back from the value to the block, 8 bytes as make_shared asserts. It works just for
    // pointers that came from such a block.
    static Alloc* header(const void* value) {
        return reinterpret_cast<Alloc*>(static_cast<std::uint8_t*>(const_cast<void*>(value)) - offsetof(Alloc, value));
    }
    static void VELKO_CALL type_id(VelkoTypeId* out) noexcept {
        out->lo = reinterpret_cast<std::uintptr_t>(&table);
        out->hi = sizeof(T);
    }
    static void VELKO_CALL release(void* value, std::uint8_t) noexcept {
        Alloc* a = header(value);
        // fetch_sub returns the count before the decrement, so 1 means this was the last
        // reference. The ordering lets the last thread see the others' writes before it destroys
        // the value.
        if (a->strong.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Release(a->value);
            delete a;
        }
    }
    static void VELKO_CALL clone(const VelkoSharedPtr* self, VelkoSharedPtr* out) noexcept {
        // Relaxed order is enough because the caller already holds a reference, so the block can't
        // vanish meanwhile.
        header(self->value)->strong.fetch_add(1, std::memory_order_relaxed);
        *out = *self;
    }
    static bool unique(const VelkoSharedPtr* self) {
        Alloc* a = header(self->value);
        return a->strong.load(std::memory_order_acquire) == 1 && a->weak.load(std::memory_order_acquire) == 1;
    }
    // Gives write access only to a sole owner; a shared value yields null.
    static void* VELKO_CALL get_mut(VelkoSharedPtr* self) noexcept { return unique(self) ? self->value : nullptr; }
    // Moves the value out when the handle is the sole owner, otherwise returns 0 and changes
    // nothing.
    static std::uint8_t VELKO_CALL take(VelkoSharedPtr* self, void* out) noexcept {
        if (!unique(self)) return 0;
        Alloc* a = header(self->value);
        std::memcpy(out, &a->value, sizeof(T));
        // Release is not called, since the contents now belong to the caller; just the block goes.
        delete a;
        self->value = nullptr;
        return 1;
    }
    // A snapshot: other threads may change the count before the caller uses it.
    static std::uint32_t VELKO_CALL strong_count(const VelkoSharedPtr* self) noexcept {
        return header(self->value)->strong.load(std::memory_order_acquire);
    }
    static std::uint32_t VELKO_CALL weak_count(const VelkoSharedPtr* self) noexcept {
        return header(self->value)->weak.load(std::memory_order_acquire);
    }
    static constexpr VelkoSharedPtrTable table = {
        VELKO_SHARED_PTR_TABLE_MASK, nullptr, &type_id, &release, &clone, &get_mut, &take, &strong_count, &weak_count};
};

template <class T, void (*Release)(T&)>
VelkoSharedPtr make_shared(T value) {
    using Ops = SharedOps<T, Release>;
    static_assert(offsetof(typename Ops::Alloc, value) == 8, "the value follows the two counts");
    // The strong count of 1 stands for the returned handle, which owns the value from here on.
    auto* a = new typename Ops::Alloc{{1}, {1}, value};
    return VelkoSharedPtr{&a->value, &Ops::table};
}

// ---- lock guarding a map ----

const VelkoLockTable* map_lock_table();
// Takes over the map and starts unlocked.
VelkoMapLock make_map_lock(VelkoMap map);
// Releases the guarded map (the lock must be free).
void release_map_lock(VelkoMapLock& lock);

// A shared pointer to a lock guarding `map`: the form of the 3D result maps.
VelkoSharedPtr make_shared_map_lock(VelkoMap map);

// Holds the lock for a scope and calls through the lock's own table, so it does not depend on
// which module made the lock. With the host's table, a second guard on the same lock in one thread
// would wait forever.
class MapLockGuard {
public:
    explicit MapLockGuard(VelkoMapLock* lock) : lock_(lock) { lock_->table->lock(lock_); }
    ~MapLockGuard() { lock_->table->unlock(lock_); }
    MapLockGuard(const MapLockGuard&) = delete;
    MapLockGuard& operator=(const MapLockGuard&) = delete;

private:
    // Borrowed; the lock must stay alive until the guard is destroyed.
    VelkoMapLock* lock_;
};

// Shared pointer to a shared family-name string, the value type of the font table.
VelkoSharedPtr make_shared_string(std::string_view text);

// ---- the font table of the host context ----

void release_shared(VelkoSharedPtr& p);
using FontMapTraits = StringKeyTraits<VelkoSharedPtr, &release_shared>;

// (font name, family name) in folder order: the map keeps the last of equal
// names, the vector keeps them all; a pair's family is shared by both.
VelkoFontTable make_font_table(const std::vector<std::pair<std::string, std::string>>& fonts);
// Releases map and vector, names included. A family name is freed once its last reference goes, so
// one that a plug-in still holds lives on.
void release_font_table(VelkoFontTable& table);

}  // namespace velko::stable
