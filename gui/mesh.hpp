// Triangle meshes as the renderer draws them: 32-bit indices relative to the
// mesh's own first vertex, one texture per mesh, one clip rectangle per mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/color.hpp"
#include "gui/math.hpp"
#include "gui/textures.hpp"

namespace velko::gui {

struct Vertex {
    Pos2 pos;
    Pos2 uv;  // normalised texture coordinates
    Color32 color;
    bool operator==(const Vertex&) const = default;
};

// The font atlas keeps one white texel at (0, 0), so untextured shapes can
// share the font texture and merge with text into one draw.
inline constexpr Pos2 kWhiteUv{0.0f, 0.0f};

// Writing vertices a register at a time: position and uv are the first 16
// bytes of a vertex, its colour the last 4. Plain SSE on both targets, so the
// sums are the same as one float at a time.
namespace mesh_simd {
using F32x4 = float __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
static_assert(sizeof(Vertex) == 20 && offsetof(Vertex, uv) == 8 && offsetof(Vertex, color) == 16);

inline F32x4 load(const void* p) {
    F32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_vertex(Vertex* v, F32x4 pos_uv, std::uint32_t color) {
    std::memcpy(static_cast<void*>(v), &pos_uv, sizeof pos_uv);
    std::memcpy(static_cast<void*>(&v->color), &color, sizeof color);
}
}  // namespace mesh_simd

// Allocator of mesh buffers: growing one by resize() leaves the new elements
// unset, since the tessellator writes every one of them right after (zeroing
// them first cost as much as writing them). Elements are plain values.
template <class T>
struct MeshBufferAllocator : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    template <class U>
    struct rebind {
        using other = MeshBufferAllocator<U>;
    };
    MeshBufferAllocator() = default;
    template <class U>
    MeshBufferAllocator(const MeshBufferAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

using VertexBuffer = std::vector<Vertex, MeshBufferAllocator<Vertex>>;
using IndexBuffer = std::vector<std::uint32_t, MeshBufferAllocator<std::uint32_t>>;

struct Mesh {
    IndexBuffer indices;
    VertexBuffer vertices;
    TextureId texture_id = kFontTexture;

    Mesh() = default;
    explicit Mesh(TextureId t) : texture_id(t) {}

    void clear() {
        indices.clear();
        vertices.clear();
    }
    bool is_empty() const { return indices.empty() && vertices.empty(); }
    // Every index names an existing vertex and the count is a multiple of three.
    bool is_valid() const;
    // Appends another mesh of the same texture (indices shifted).
    void append(const Mesh& other);
    void reserve(std::size_t vertices_more, std::size_t indices_more) {
        if (vertices.capacity() - vertices.size() < vertices_more || indices.capacity() - indices.size() < indices_more)
            grow(vertices_more, indices_more);
    }

    std::uint32_t add_vertex(Pos2 pos, Pos2 uv, Color32 c) {
        vertices.push_back({pos, uv, c});
        return std::uint32_t(vertices.size() - 1);
    }
    std::uint32_t add_colored_vertex(Pos2 pos, Color32 c) { return add_vertex(pos, kWhiteUv, c); }
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Two triangles; uv in the same corner order as rect.
    void add_rect_with_uv(const Rect& rect, const Rect& uv, Color32 c);
    void add_colored_rect(const Rect& rect, Color32 c) { add_rect_with_uv(rect, Rect(kWhiteUv, kWhiteUv), c); }

    void translate(Vec2 d);
    // Rotates all positions by `angle` radians about `origin`.
    void rotate(float angle, Pos2 origin);
    Rect bounding_rect() const;

private:
    void grow(std::size_t vertices_more, std::size_t indices_more);
};

// One draw: a mesh and the clip (scissor) rectangle it is drawn with.
struct ClippedPrimitive {
    Rect clip_rect;
    Mesh mesh;
};
using ClippedMesh = ClippedPrimitive;

}  // namespace velko::gui
