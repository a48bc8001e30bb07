#include "overlay_d3d9/mesh.hpp"

#include <cstring>
#include <limits>

#include "core/fatal.hpp"

namespace velko::overlay {

namespace {

constexpr DWORD kDynamicWriteOnly = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
static_assert(kDynamicWriteOnly == 0x208);

// Byte size of count elements, or 0 when it does not fit the API's UINT.
UINT byte_size(std::uint64_t count, std::uint64_t element) {
    const std::uint64_t bytes = count * element;
    return bytes > std::numeric_limits<UINT>::max() ? 0 : UINT(bytes);
}

}  // namespace

std::optional<std::uint32_t> grown_capacity(std::uint32_t capacity, std::size_t n) {
    if (n <= capacity) return std::nullopt;
    const std::uint64_t wanted = std::uint64_t(n) + kGrowthHeadroom;
    if (wanted > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(wanted);
}

Com<IDirect3DVertexBuffer9> create_vertex_buffer(IDirect3DDevice9* device, std::uint32_t count) {
    const UINT bytes = byte_size(count, sizeof(GpuVertex));
    Com<IDirect3DVertexBuffer9> vb;
    if (bytes == 0 ||
        FAILED(device->CreateVertexBuffer(bytes, kDynamicWriteOnly, kOverlayFvf, D3DPOOL_DEFAULT, vb.put(), nullptr)))
        fatal("Failed to create vertex buffer");
    if (!vb) fatal("unable to create vertex buffer");
    return vb;
}

Com<IDirect3DIndexBuffer9> create_index_buffer(IDirect3DDevice9* device, std::uint32_t count) {
    const UINT bytes = byte_size(count, sizeof(std::uint32_t));
    Com<IDirect3DIndexBuffer9> ib;
    if (bytes == 0 ||
        FAILED(device->CreateIndexBuffer(bytes, kDynamicWriteOnly, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.put(), nullptr)))
        fatal("Failed to create index buffer");
    if (!ib) fatal("unable to create index buffer");
    return ib;
}

MeshBuffers create_mesh_buffers(IDirect3DDevice9* device, std::uint32_t vertex_capacity, std::uint32_t index_capacity) {
    MeshBuffers b;
    b.vertex_buffer = create_vertex_buffer(device, vertex_capacity);
    b.index_buffer = create_index_buffer(device, index_capacity);
    b.vertex_capacity = vertex_capacity;
    b.index_capacity = index_capacity;
    return b;
}

GpuVertex* lock_vertices(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n) {
    if (auto cap = grown_capacity(buffers.vertex_capacity, n)) {
        auto vb = create_vertex_buffer(device, *cap);
        buffers.vertex_buffer = std::move(vb);
        buffers.vertex_capacity = *cap;
    } else if (!buffers.vertex_buffer) {
        fatal("unable to get vertex buffer");
    }
    void* dst = nullptr;
    if (FAILED(buffers.vertex_buffer->Lock(0, byte_size(n, sizeof(GpuVertex)), &dst, D3DLOCK_DISCARD)) || !dst)
        fatal("unable to lock vertex buffer");
    return static_cast<GpuVertex*>(dst);
}

void unlock_vertices(MeshBuffers& buffers) {
    if (FAILED(buffers.vertex_buffer->Unlock())) fatal("unable to unlock vtx buffer");
}

std::uint32_t* lock_indices(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n) {
    if (auto cap = grown_capacity(buffers.index_capacity, n)) {
        auto ib = create_index_buffer(device, *cap);
        buffers.index_buffer = std::move(ib);
        buffers.index_capacity = *cap;
    } else if (!buffers.index_buffer) {
        fatal("unable to get index buffer");
    }
    void* dst = nullptr;
    if (FAILED(buffers.index_buffer->Lock(0, byte_size(n, sizeof(std::uint32_t)), &dst, D3DLOCK_DISCARD)) || !dst)
        fatal("unable to lock index buffer");
    return static_cast<std::uint32_t*>(dst);
}

void unlock_indices(MeshBuffers& buffers) {
    if (FAILED(buffers.index_buffer->Unlock())) fatal("unable to unlock idx buffer");
}

void upload_vertices(MeshBuffers& buffers, IDirect3DDevice9* device, std::span<const GpuVertex> vertices) {
    write_vertex_buffer(buffers, device, vertices.size(),
                        [&](GpuVertex* dst) { std::memcpy(dst, vertices.data(), vertices.size_bytes()); });
}

void upload_indices(MeshBuffers& buffers, IDirect3DDevice9* device, std::span<const std::uint32_t> indices) {
    write_index_buffer(buffers, device, indices.size(),
                       [&](std::uint32_t* dst) { std::memcpy(dst, indices.data(), indices.size_bytes()); });
}

void release_mesh_buffers(MeshBuffers& buffers) {
    buffers.vertex_buffer.reset();
    buffers.index_buffer.reset();
}

}  // namespace velko::overlay
