// One dynamic vertex buffer and one dynamic index buffer hold every GUI mesh
// of a frame. They grow by re-creation (with headroom) and never shrink.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <optional>
#include <span>

#include "overlay_d3d9/com.hpp"

namespace velko::overlay {

// Matches FVF D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct GpuVertex {
    float x, y, z;
    std::uint32_t color;  // D3DCOLOR: alpha in the top byte, then red, green, blue
    float u, v;
    bool operator==(const GpuVertex&) const = default;
};
static_assert(sizeof(GpuVertex) == 24);

inline constexpr DWORD kOverlayFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(kOverlayFvf == 0x142);
inline constexpr std::uint32_t kStartCapacity = 16384;
inline constexpr std::uint32_t kGrowthHeadroom = 1024;

// The capacity a buffer must be re-created at to hold n elements, or nothing
// when the current one suffices.
std::optional<std::uint32_t> grown_capacity(std::uint32_t capacity, std::size_t n);

struct MeshBuffers {
    Com<IDirect3DVertexBuffer9> vertex_buffer;
    Com<IDirect3DIndexBuffer9> index_buffer;
    std::uint32_t vertex_capacity = 0;
    std::uint32_t index_capacity = 0;
};

MeshBuffers create_mesh_buffers(IDirect3DDevice9* device, std::uint32_t vertex_capacity, std::uint32_t index_capacity);
Com<IDirect3DVertexBuffer9> create_vertex_buffer(IDirect3DDevice9* device, std::uint32_t count);
Com<IDirect3DIndexBuffer9> create_index_buffer(IDirect3DDevice9* device, std::uint32_t count);
// Locks the buffer for a whole rewrite (discard), re-created larger first
// when n elements do not fit; unlock after writing n elements. Failures are
// fatal.
GpuVertex* lock_vertices(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n);
void unlock_vertices(MeshBuffers& buffers);
std::uint32_t* lock_indices(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n);
void unlock_indices(MeshBuffers& buffers);
// Lock, fill(first) writing n elements, unlock.
template <class Fill>
void write_vertex_buffer(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n, Fill&& fill) {
    GpuVertex* dst = lock_vertices(buffers, device, n);
    if (n > 0) fill(dst);
    unlock_vertices(buffers);
}
template <class Fill>
void write_index_buffer(MeshBuffers& buffers, IDirect3DDevice9* device, std::size_t n, Fill&& fill) {
    std::uint32_t* dst = lock_indices(buffers, device, n);
    if (n > 0) fill(dst);
    unlock_indices(buffers);
}
// The whole buffer is rewritten from a copy in memory.
void upload_vertices(MeshBuffers& buffers, IDirect3DDevice9* device, std::span<const GpuVertex> vertices);
void upload_indices(MeshBuffers& buffers, IDirect3DDevice9* device, std::span<const std::uint32_t> indices);
// Releases both buffers; the capacities stay.
void release_mesh_buffers(MeshBuffers& buffers);

}  // namespace velko::overlay
