/* Velko Manager: the stable values that cross the plug-in boundary.
 *
 * Strings, vectors, optional values, views, boxes, hash maps, shared pointers
 * and the map lock, each of fixed layout (little-endian, 32-bit pointers,
 * 4-byte alignment unless a field needs 8), plus the conventions every other
 * header of the interface uses.
 *
 * Calling form: every function pointer here and in the other headers is a
 * plain C function (VELKO_CALL: arguments on the stack, removed by the
 * caller).
 *
 * Ownership: a value that carries a table belongs to the module that made the
 * table; whoever receives it releases it through that table, exactly once,
 * and never through its own allocator. Borrowed values (the host context, the
 * API bundle) are never released.
 *
 * Threads: a value's operations may be called on any thread, but never on the
 * same value from two threads at once, except the map lock's. */
#ifndef VELKO_STABLE_H
#define VELKO_STABLE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define VELKO_CALL __cdecl
#define VELKO_DLLEXPORT __declspec(dllexport)
#else
#define VELKO_CALL
#define VELKO_DLLEXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define VELKO_EXTERN_C extern "C"
#define VELKO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#define VELKO_ALIGNOF(type) alignof(type)
#else
#define VELKO_EXTERN_C
#define VELKO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#define VELKO_ALIGNOF(type) _Alignof(type)
#endif

#if defined(_MSC_VER)
#define VELKO_ALIGNED16 __declspec(align(16))
#else
#define VELKO_ALIGNED16 __attribute__((aligned(16)))
#endif

/* Layout asserts only mean something with 32-bit pointers and MS struct
 * layout; elsewhere (the host's native test build) they only check that the
 * field exists. */
#if defined(_WIN32) && !defined(_WIN64)
#define VELKO_ABI_TARGET 1
#define VELKO_LAYOUT(type, size) VELKO_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define VELKO_OFFSET(type, field, off) VELKO_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field " offset")
#define VELKO_ALIGNMENT(type, align) VELKO_STATIC_ASSERT(VELKO_ALIGNOF(type) == (align), #type " alignment")
#else
#define VELKO_ABI_TARGET 0
#define VELKO_LAYOUT(type, size) VELKO_STATIC_ASSERT(sizeof(type) > 0, #type)
#define VELKO_OFFSET(type, field, off) VELKO_STATIC_ASSERT(offsetof(type, field) < sizeof(type), #type "." #field)
#define VELKO_ALIGNMENT(type, align) VELKO_STATIC_ASSERT(VELKO_ALIGNOF(type) > 0, #type)
#endif

/* Tag byte of every optional value. */
#define VELKO_PRESENT 0u
#define VELKO_ABSENT 1u

#ifdef __cplusplus
extern "C" {
#endif

/* ---- type identity and layout descriptions (never read by the host) ---- */

typedef struct VelkoTypeId {
    uint64_t lo, hi;
} VelkoTypeId;
VELKO_LAYOUT(VelkoTypeId, 16);
VELKO_OFFSET(VelkoTypeId, hi, 8);

typedef void(VELKO_CALL* VelkoTypeIdFn)(VelkoTypeId* out);

/* ---- stable strings and vectors ---- */

#define VELKO_VEC_TABLE_MASK UINT64_C(15)

typedef struct VelkoVecTable {
    uint64_t mask; /* VELKO_VEC_TABLE_MASK */
    const void* layout;
    VelkoTypeIdFn type_id;
    /* Releases the buffer; takes the address of the string or vector. */
    void(VELKO_CALL* destroy)(void* vec);
    /* Capacity to at least `capacity` elements; 1 on success, 0 when out of memory. */
    uint8_t(VELKO_CALL* grow_to)(void* vec, uint32_t capacity);
    void(VELKO_CALL* shrink_to_fit)(void* vec);
} VelkoVecTable;
VELKO_LAYOUT(VelkoVecTable, 32);
VELKO_OFFSET(VelkoVecTable, mask, 0);
VELKO_OFFSET(VelkoVecTable, layout, 8);
VELKO_OFFSET(VelkoVecTable, type_id, 12);
VELKO_OFFSET(VelkoVecTable, destroy, 16);
VELKO_OFFSET(VelkoVecTable, grow_to, 20);
VELKO_OFFSET(VelkoVecTable, shrink_to_fit, 24);

/* UTF-8 text, `len` bytes, not NUL-terminated. */
typedef struct VelkoString {
    uint8_t* ptr;
    uint32_t len;
    uint32_t cap;
    const VelkoVecTable* vtable;
} VelkoString;
VELKO_LAYOUT(VelkoString, 16);
VELKO_OFFSET(VelkoString, ptr, 0);
VELKO_OFFSET(VelkoString, len, 4);
VELKO_OFFSET(VelkoString, cap, 8);
VELKO_OFFSET(VelkoString, vtable, 12);

/* `len` elements of the table's element type. */
typedef struct VelkoVec {
    void* ptr;
    uint32_t len;
    uint32_t cap;
    const VelkoVecTable* vtable;
} VelkoVec;
VELKO_LAYOUT(VelkoVec, 16);
VELKO_OFFSET(VelkoVec, ptr, 0);
VELKO_OFFSET(VelkoVec, len, 4);
VELKO_OFFSET(VelkoVec, cap, 8);
VELKO_OFFSET(VelkoVec, vtable, 12);

/* ---- optional values ---- */

typedef struct VelkoOptString {
    uint8_t tag; /* VELKO_PRESENT / VELKO_ABSENT */
    uint8_t _pad[3];
    VelkoString value;
} VelkoOptString;
VELKO_LAYOUT(VelkoOptString, 20);
VELKO_OFFSET(VelkoOptString, value, 4);

typedef struct VelkoOptU32 {
    uint8_t tag;
    uint8_t _pad[3];
    uint32_t value;
} VelkoOptU32;
VELKO_LAYOUT(VelkoOptU32, 8);
VELKO_OFFSET(VelkoOptU32, value, 4);

/* ---- views: {operation table, object}, handed over by address ---- */

typedef struct VelkoView {
    const void* table;
    void* object;
} VelkoView;
VELKO_LAYOUT(VelkoView, 8);
VELKO_OFFSET(VelkoView, object, 4);

/* ---- boxes ---- */

#define VELKO_BOX_TABLE_MASK UINT64_C(7)

typedef struct VelkoBoxTable {
    uint64_t mask; /* VELKO_BOX_TABLE_MASK */
    const void* layout;
    VelkoTypeIdFn type_id;
    /* (box pointer; 0 = release the contents first, 1 = leave them; 1 = free the box's memory) */
    void(VELKO_CALL* destroy)(void* boxed, uint8_t leave_contents, uint8_t free_memory);
    const void* reserved;
} VelkoBoxTable;
VELKO_LAYOUT(VelkoBoxTable, 24);
VELKO_OFFSET(VelkoBoxTable, layout, 8);
VELKO_OFFSET(VelkoBoxTable, type_id, 12);
VELKO_OFFSET(VelkoBoxTable, destroy, 16);
VELKO_OFFSET(VelkoBoxTable, reserved, 20);

typedef struct VelkoBox {
    void* ptr;
    const VelkoBoxTable* table;
} VelkoBox;
VELKO_LAYOUT(VelkoBox, 8);
VELKO_OFFSET(VelkoBox, table, 4);

/* Releases a box and what it holds. */
static inline void velko_box_release(VelkoBox* box) {
    if (box->ptr) box->table->destroy(box->ptr, 0, 1);
    box->ptr = NULL;
}

/* ---- stable hash map ----
 * Keys and values are records of the map's own key and value types (for the
 * host context's maps: a VelkoString key). "Consumed" arguments belong to
 * the map afterwards; the caller must not release them. Out arguments that
 * receive a key or value may be NULL: what they would receive is released. */

typedef struct VelkoMapOps VelkoMapOps;
typedef struct VelkoIterOps VelkoIterOps;
typedef struct VelkoEntryOps VelkoEntryOps;

typedef struct VelkoMap {
    void* map;
    const VelkoBoxTable* box_table;
    const VelkoMapOps* ops;
} VelkoMap;
VELKO_LAYOUT(VelkoMap, 12);
VELKO_OFFSET(VelkoMap, box_table, 4);
VELKO_OFFSET(VelkoMap, ops, 8);

/* A boxed iterator over a map. */
typedef struct VelkoMapIter {
    void* iter;
    const VelkoBoxTable* box_table;
    const VelkoIterOps* ops;
} VelkoMapIter;
VELKO_LAYOUT(VelkoMapIter, 12);
VELKO_OFFSET(VelkoMapIter, box_table, 4);
VELKO_OFFSET(VelkoMapIter, ops, 8);

/* A boxed slot of one key, occupied or vacant. */
typedef struct VelkoMapEntry {
    void* entry;
    const VelkoBoxTable* box_table;
    const VelkoEntryOps* ops;
} VelkoMapEntry;
VELKO_LAYOUT(VelkoMapEntry, 12);
VELKO_OFFSET(VelkoMapEntry, box_table, 4);
VELKO_OFFSET(VelkoMapEntry, ops, 8);

#define VELKO_MAP_OPS_MASK UINT64_C(0xffff)

struct VelkoMapOps {
    uint64_t mask; /* VELKO_MAP_OPS_MASK */
    const void* layout;
    /* Key and value consumed; 1 when a previous value was there (moved to out_previous). */
    uint8_t(VELKO_CALL* insert)(VelkoMap* map, void* key, void* value, void* out_previous);
    /* Address of the value, or NULL. */
    const void*(VELKO_CALL* get)(const VelkoMap* map, const void* key);
    void*(VELKO_CALL* get_mut)(VelkoMap* map, const void* key);
    /* 1 when the key was there; its key and value move to the out arguments. */
    uint8_t(VELKO_CALL* remove_entry)(VelkoMap* map, const void* key, void* out_key, void* out_value);
    /* The same three with a borrowed key: the key's bytes (for string keys the
     * UTF-8 text, otherwise the key record itself). */
    const void*(VELKO_CALL* get_borrowed)(const VelkoMap* map, const void* key_bytes, uint32_t key_len);
    void*(VELKO_CALL* get_mut_borrowed)(VelkoMap* map, const void* key_bytes, uint32_t key_len);
    uint8_t(VELKO_CALL* remove_entry_borrowed)(VelkoMap* map, const void* key_bytes, uint32_t key_len, void* out_key,
                                               void* out_value);
    void(VELKO_CALL* reserve)(VelkoMap* map, uint32_t additional);
    void(VELKO_CALL* clear)(VelkoMap* map);
    uint32_t(VELKO_CALL* len)(const VelkoMap* map);
    uint32_t(VELKO_CALL* capacity)(const VelkoMap* map);
    /* Borrowing iterators: next() yields (const void *key, [const] void *value) addresses. */
    void(VELKO_CALL* iter)(const VelkoMap* map, VelkoMapIter* out);
    void(VELKO_CALL* iter_mut)(VelkoMap* map, VelkoMapIter* out);
    /* Owning iterators: next() moves keys and values out. drain empties the
     * map (the rest is released with the iterator); into_iter consumes the map
     * record itself. */
    void(VELKO_CALL* drain)(VelkoMap* map, VelkoMapIter* out);
    void(VELKO_CALL* into_iter)(VelkoMap* map, VelkoMapIter* out);
    /* Key consumed. */
    void(VELKO_CALL* entry)(VelkoMap* map, void* key, VelkoMapEntry* out);
};
VELKO_LAYOUT(VelkoMapOps, 80);
VELKO_OFFSET(VelkoMapOps, layout, 8);
VELKO_OFFSET(VelkoMapOps, insert, 12);
VELKO_OFFSET(VelkoMapOps, get, 16);
VELKO_OFFSET(VelkoMapOps, get_mut, 20);
VELKO_OFFSET(VelkoMapOps, remove_entry, 24);
VELKO_OFFSET(VelkoMapOps, get_borrowed, 28);
VELKO_OFFSET(VelkoMapOps, get_mut_borrowed, 32);
VELKO_OFFSET(VelkoMapOps, remove_entry_borrowed, 36);
VELKO_OFFSET(VelkoMapOps, reserve, 40);
VELKO_OFFSET(VelkoMapOps, clear, 44);
VELKO_OFFSET(VelkoMapOps, len, 48);
VELKO_OFFSET(VelkoMapOps, capacity, 52);
VELKO_OFFSET(VelkoMapOps, iter, 56);
VELKO_OFFSET(VelkoMapOps, iter_mut, 60);
VELKO_OFFSET(VelkoMapOps, drain, 64);
VELKO_OFFSET(VelkoMapOps, into_iter, 68);
VELKO_OFFSET(VelkoMapOps, entry, 72);

struct VelkoIterOps {
    uint64_t mask; /* 1 */
    const void* layout;
    /* 1 and the next item in out_key/out_value, or 0 at the end. */
    uint8_t(VELKO_CALL* next)(void* iter, void* out_key, void* out_value);
};
VELKO_LAYOUT(VelkoIterOps, 16);
VELKO_OFFSET(VelkoIterOps, layout, 8);
VELKO_OFFSET(VelkoIterOps, next, 12);

struct VelkoEntryOps {
    uint64_t mask; /* 15 */
    const void* layout;
    uint8_t(VELKO_CALL* is_occupied)(const void* entry);
    const void*(VELKO_CALL* key)(const void* entry);
    /* NULL while vacant. */
    void*(VELKO_CALL* value)(void* entry);
    /* Value consumed; replaces (and releases) an old value. Result: the stored value. */
    void*(VELKO_CALL* insert)(void* entry, void* value);
};
VELKO_LAYOUT(VelkoEntryOps, 32);
VELKO_OFFSET(VelkoEntryOps, layout, 8);
VELKO_OFFSET(VelkoEntryOps, is_occupied, 12);
VELKO_OFFSET(VelkoEntryOps, key, 16);
VELKO_OFFSET(VelkoEntryOps, value, 20);
VELKO_OFFSET(VelkoEntryOps, insert, 24);

static inline void velko_map_release(VelkoMap* map) {
    if (map->map) map->box_table->destroy(map->map, 0, 1);
    map->map = NULL;
}
static inline void velko_iter_release(VelkoMapIter* it) {
    if (it->iter) it->box_table->destroy(it->iter, 0, 1);
    it->iter = NULL;
}
static inline void velko_entry_release(VelkoMapEntry* e) {
    if (e->entry) e->box_table->destroy(e->entry, 0, 1);
    e->entry = NULL;
}

/* ---- shared pointer: the value follows two 32-bit counts (strong, weak) in one allocation ---- */

typedef struct VelkoSharedPtrTable VelkoSharedPtrTable;

typedef struct VelkoSharedPtr {
    void* value;
    const VelkoSharedPtrTable* table;
} VelkoSharedPtr;
VELKO_LAYOUT(VelkoSharedPtr, 8);
VELKO_OFFSET(VelkoSharedPtr, table, 4);

#define VELKO_SHARED_PTR_TABLE_MASK UINT64_C(0x7f)

struct VelkoSharedPtrTable {
    uint64_t mask; /* VELKO_SHARED_PTR_TABLE_MASK */
    const void* layout;
    VelkoTypeIdFn type_id;
    /* (value pointer, flag 0); the last release destroys the value. */
    void(VELKO_CALL* release)(void* value, uint8_t flag);
    void(VELKO_CALL* clone)(const VelkoSharedPtr* self, VelkoSharedPtr* out);
    /* The value while no other reference exists, else NULL. */
    void*(VELKO_CALL* get_mut)(VelkoSharedPtr* self);
    /* While unique: moves the value to out, frees the allocation, returns 1. */
    uint8_t(VELKO_CALL* take)(VelkoSharedPtr* self, void* out);
    uint32_t(VELKO_CALL* strong_count)(const VelkoSharedPtr* self);
    uint32_t(VELKO_CALL* weak_count)(const VelkoSharedPtr* self);
};
VELKO_LAYOUT(VelkoSharedPtrTable, 40);
VELKO_OFFSET(VelkoSharedPtrTable, layout, 8);
VELKO_OFFSET(VelkoSharedPtrTable, type_id, 12);
VELKO_OFFSET(VelkoSharedPtrTable, release, 16);
VELKO_OFFSET(VelkoSharedPtrTable, clone, 20);
VELKO_OFFSET(VelkoSharedPtrTable, get_mut, 24);
VELKO_OFFSET(VelkoSharedPtrTable, take, 28);
VELKO_OFFSET(VelkoSharedPtrTable, strong_count, 32);
VELKO_OFFSET(VelkoSharedPtrTable, weak_count, 36);

static inline void velko_shared_release(VelkoSharedPtr* p) {
    if (p->value) p->table->release(p->value, 0);
    p->value = NULL;
}

/* ---- lock guarding a stable map ---- */

typedef struct VelkoLockTable VelkoLockTable;

typedef struct VelkoMapLock {
    uint32_t word; /* 0 free, 1 held */
    VelkoMap value;
    const VelkoLockTable* table;
} VelkoMapLock;
VELKO_LAYOUT(VelkoMapLock, 20);
VELKO_OFFSET(VelkoMapLock, value, 4);
VELKO_OFFSET(VelkoMapLock, table, 16);

#define VELKO_LOCK_TABLE_MASK UINT64_C(0xf)

struct VelkoLockTable {
    uint64_t mask; /* VELKO_LOCK_TABLE_MASK */
    const void* layout;
    void(VELKO_CALL* lock)(VelkoMapLock* lock);
    uint8_t(VELKO_CALL* try_lock)(VelkoMapLock* lock);
    void(VELKO_CALL* unlock)(VelkoMapLock* lock);
    uint8_t(VELKO_CALL* try_lock_for)(VelkoMapLock* lock, uint64_t timeout_ns);
};
VELKO_LAYOUT(VelkoLockTable, 32);
VELKO_OFFSET(VelkoLockTable, layout, 8);
VELKO_OFFSET(VelkoLockTable, lock, 12);
VELKO_OFFSET(VelkoLockTable, try_lock, 16);
VELKO_OFFSET(VelkoLockTable, unlock, 20);
VELKO_OFFSET(VelkoLockTable, try_lock_for, 24);

#ifdef __cplusplus
}
#endif

#endif /* VELKO_STABLE_H */
