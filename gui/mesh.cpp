/*
 * Builds, joins, checks and moves indexed triangle meshes. Indices count from the mesh's own first
 * vertex, so code that adds geometry first notes the current vertex count and offsets its indices
 * by it.
 */
#include "gui/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

bool Mesh::is_valid() const {
    if (indices.size() % 3 != 0) return false;
    const std::size_t n = vertices.size();
    for (std::uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

void Mesh::append(const Mesh& other) {
    // Taken before the insert changes the size: with 4 vertices already here, the other mesh's
    // index 2 becomes 6.
    const std::uint32_t base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

namespace {

// Grows geometrically: an exact reserve per shape would copy the mesh every time.
template <class V>
void grow_buffer(V& v, std::size_t more) {
    const std::size_t need = v.size() + more;
    // At size 90 and capacity 100, 20 more need 110, so 200 is reserved. A buffer with enough room
    // is left alone.
    if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
}

}  // namespace

void Mesh::grow(std::size_t vertices_more, std::size_t indices_more) {
    grow_buffer(vertices, vertices_more);
    grow_buffer(indices, indices_more);
}

void Mesh::add_rect_with_uv(const Rect& rect, const Rect& uv, Color32 c) {
    const std::uint32_t i = std::uint32_t(vertices.size());
    vertices.push_back({rect.left_top(), uv.left_top(), c});
    vertices.push_back({rect.right_top(), uv.right_top(), c});
    vertices.push_back({rect.left_bottom(), uv.left_bottom(), c});
    vertices.push_back({rect.right_bottom(), uv.right_bottom(), c});
    // Both triangles share the diagonal from right-top (i + 1) to left-bottom (i + 2), so four
    // vertices serve six indices.
    add_triangle(i + 0, i + 1, i + 2);
    add_triangle(i + 2, i + 1, i + 3);
}

void Mesh::translate(Vec2 d) {
    for (auto& v : vertices) v.pos += d;
}

void Mesh::rotate(float angle, Pos2 origin) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (auto& v : vertices) {
        const Vec2 d = v.pos - origin;
        // A quarter turn takes offset (1, 0) to (0, 1).
        v.pos = origin + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
}

Rect Mesh::bounding_rect() const {
    // Stays Rect::nothing() for a mesh without vertices.
    Rect r = Rect::nothing();
    for (const auto& v : vertices) r.extend_with(v.pos);
    return r;
}

}  // namespace velko::gui
