// The record's collections on the host's stable values: vector helpers that
// go through each vector's own table, and the two load-result maps
// (shared pointer -> lock -> u64 map) with the result protocol.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "stable.hpp"
#include "velko/velko_3d.h"

namespace velko::v3d {

template <class T>
VelkoVec host_vec() {
    return stable::make_vec<T>();
}
template <class T>
bool is_host_vec(const VelkoVec& v) {
    return v.vtable == stable::vec_table<T>();
}
// Releases a vector through the table it carries.
inline void release_vec(VelkoVec& v) {
    if (v.vtable && v.vtable->destroy) v.vtable->destroy(&v);
    v = VelkoVec{};
}
inline void release_string(VelkoString& s) {
    if (s.vtable && s.vtable->destroy) s.vtable->destroy(&s);
    s = VelkoString{};
}
template <class T>
void vec_push(VelkoVec& v, const T& value) {
    if (!stable::push(v, value)) throw std::bad_alloc();
}
template <class T>
T* vec_data(const VelkoVec& v) {
    return static_cast<T*>(v.ptr);
}
// A vector of plain elements that a plug-in put in place of ours becomes a
// host vector with the same elements; the plug-in's own is released through
// its table now, while its module is still loaded.
template <class T>
void adopt_plain_vec(VelkoVec& v) {
    if (is_host_vec<T>(v)) return;
    VelkoVec copy = host_vec<T>();
    if (v.len) {
        if (!copy.vtable->grow_to(&copy, v.len)) throw std::bad_alloc();
        std::memcpy(copy.ptr, v.ptr, std::size_t(v.len) * sizeof(T));
        copy.len = v.len;
    }
    v.len = 0;
    release_vec(v);
    v = copy;
}

inline VelkoString host_string(std::string_view text) { return stable::make_string(text); }
inline std::string_view string_view_of(const VelkoString& s) { return stable::view(s); }
// Copies the bytes into host memory and releases the string through its own
// table, so nothing calls into its module later.
std::string take_string(VelkoString& s);

// Release of a finished result's payload; pending values own nothing.
void release_texture_poll(VelkoTexturePollInner& value);
void release_mesh_poll(VelkoMeshPollInner& value);

VelkoSharedPtr new_texture_result_map();
VelkoSharedPtr new_mesh_result_map();

inline VelkoSharedPtr clone_shared(const VelkoSharedPtr& p) {
    VelkoSharedPtr out{};
    p.table->clone(&p, &out);
    return out;
}
inline void release_shared(VelkoSharedPtr& p) { velko_shared_release(&p); }
inline std::uint32_t strong_count(const VelkoSharedPtr& p) { return p.table->strong_count(&p); }

// The map behind a result pointer, locked for the guard's life.
class MapGuard {
public:
    explicit MapGuard(const VelkoSharedPtr& results) : lock_(static_cast<VelkoMapLock*>(results.value)) {
        lock_->table->lock(lock_);
    }
    ~MapGuard() { lock_->table->unlock(lock_); }
    MapGuard(const MapGuard&) = delete;
    MapGuard& operator=(const MapGuard&) = delete;

    VelkoMap* map() const { return &lock_->value; }
    std::uint32_t len() const { return map()->ops->len(map()); }
    template <class V>
    V* get(std::uint64_t id) const {
        return static_cast<V*>(map()->ops->get_mut(map(), &id));
    }
    template <class V>
    void insert(std::uint64_t id, V value) const {
        map()->ops->insert(map(), &id, &value, nullptr);
    }
    bool remove(std::uint64_t id) const { return map()->ops->remove_entry(map(), &id, nullptr, nullptr) != 0; }
    template <class V, class F>
    void for_each(F&& f) const {
        VelkoMapIter it{};
        map()->ops->iter(map(), &it);
        const std::uint64_t* key = nullptr;
        V* value = nullptr;
        while (it.ops->next(it.iter, &key, &value)) f(*key, *value);
        velko_iter_release(&it);
    }

private:
    VelkoMapLock* lock_;
};

// Result protocol: with `id` present, a finished payload still held there is
// released and the result stored; otherwise the result is released. True
// when stored.
bool store_texture_result(const VelkoSharedPtr& results, std::uint64_t id, VelkoTexturePollInner result);
bool store_mesh_result(const VelkoSharedPtr& results, std::uint64_t id, VelkoMeshPollInner result);

void free_host_array(VelkoHostArray& a);
void free_mesh_data(VelkoMeshData& m);
// A shared pointer owning a host vector of VelkoMeshData.
VelkoSharedPtr new_mesh_vec_shared(VelkoVec meshes);

}  // namespace velko::v3d
