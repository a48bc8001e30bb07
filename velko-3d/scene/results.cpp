/*
 * Settles who frees a load's result. A finished value handed to one of the store functions is
 * either placed in the map under its lock or released, so ownership passes in both cases. The poll
 * release functions follow state and outcome to the payload that is in use, then mark the value
 * pending.
 */
#include "velko-3d/scene/results.hpp"

#include <cstdlib>

namespace velko::v3d {
namespace {

using TextureTraits = stable::U64KeyTraits<VelkoTexturePollInner, release_texture_poll>;
using MeshTraits = stable::U64KeyTraits<VelkoMeshPollInner, release_mesh_poll>;

void destroy_mesh_vec(VelkoVec& v) {
    for (std::uint32_t i = 0; i < v.len; ++i) free_mesh_data(vec_data<VelkoMeshData>(v)[i]);
    release_vec(v);
}

template <class V, void (*Release)(V&)>
bool store_result(const VelkoSharedPtr& results, std::uint64_t id, V result) {
    // One lock covers lookup, release and write, so no other holder of the lock meets a slot whose
    // payload is already gone.
    MapGuard guard(results);
    V* slot = guard.get<V>(id);
    if (!slot) {
        Release(result);
        return false;
    }
    Release(*slot);
    *slot = result;
    return true;
}

}  // namespace

std::string take_string(VelkoString& s) {
    // The view points into s, so the copy has to come before the release.
    std::string out(string_view_of(s));
    release_string(s);
    return out;
}

void release_texture_poll(VelkoTexturePollInner& value) {
    if (value.state != VELKO_POLL_FINISHED) return;
    if (value.outcome == VELKO_POLL_LOADED)
        release_vec(value.payload.pixels);
    else
        release_string(value.payload.message);
    // Pending means no payload, so a second release returns at the first check.
    value.state = VELKO_POLL_PENDING;
}

void release_mesh_poll(VelkoMeshPollInner& value) {
    if (value.state != VELKO_POLL_FINISHED) return;
    if (value.outcome == VELKO_POLL_LOADED)
        release_shared(value.payload.meshes);
    else
        release_string(value.payload.message);
    value.state = VELKO_POLL_PENDING;
}

VelkoSharedPtr new_texture_result_map() { return stable::make_shared_map_lock(stable::make_map<TextureTraits>()); }
VelkoSharedPtr new_mesh_result_map() { return stable::make_shared_map_lock(stable::make_map<MeshTraits>()); }

bool store_texture_result(const VelkoSharedPtr& results, std::uint64_t id, VelkoTexturePollInner result) {
    return store_result<VelkoTexturePollInner, release_texture_poll>(results, id, result);
}
bool store_mesh_result(const VelkoSharedPtr& results, std::uint64_t id, VelkoMeshPollInner result) {
    return store_result<VelkoMeshPollInner, release_mesh_poll>(results, id, result);
}

void free_host_array(VelkoHostArray& a) {
    // A cap of 0 means there is nothing to free; otherwise ptr must come from malloc.
    if (a.cap) std::free(a.ptr);
    a = VelkoHostArray{};
}

void free_mesh_data(VelkoMeshData& m) {
    free_host_array(m.positions);
    free_host_array(m.texcoords);
    free_host_array(m.colors);
    free_host_array(m.indices);
}

// Takes over meshes: destroy_mesh_vec frees the arrays inside the elements before the vector that
// holds them.
VelkoSharedPtr new_mesh_vec_shared(VelkoVec meshes) { return stable::make_shared<VelkoVec, destroy_mesh_vec>(meshes); }

}  // namespace velko::v3d
