/*
 * Walks a frame's command list into draw calls whose ranges and index values have been compared
 * with the uploaded data. Two running counters turn the commands' counts into offsets, so commands
 * must stand in the order in which their vertices and indices were appended. Nothing is kept
 * between calls except what the caller passes in. The remaining functions stand alone: they clear
 * a list's lengths, word keys and skip reasons, and copy pixels into rows of a given pitch.
 */
#include "velko-3d/scene/draw_list.hpp"

#include <algorithm>
#include <cstring>

namespace velko::v3d {

std::string texture_key_text(const VelkoTextureKey& key) {
    // A kind other than VELKO_TEXTURE_KIND_USER reads as Managed.
    return (key.kind == VELKO_TEXTURE_KIND_USER ? "User " : "Managed ") + std::to_string(key.id);
}

void reset_draw_list(VelkoDrawList& list) {
    list.used_vertex_bytes = 0;
    list.indices.len = 0;
    list.commands.len = 0;
}

const char* skip_reason_text(SkipReason reason) {
    switch (reason) {
        case SkipReason::None: return "none";
        case SkipReason::Empty: return "nothing to draw";
        case SkipReason::VertexRange: return "vertices past the list's used vertex bytes";
        case SkipReason::IndexRange: return "indices past the list's index buffer";
        case SkipReason::IndexValue: return "an index past the command's vertex count";
        case SkipReason::FillMode: return "unknown fill mode";
        case SkipReason::Primitive: return "unknown primitive kind";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about a reason that has no text.
    return "unknown";
}

void plan_draw_list(const VelkoDrawCommand* commands, std::uint32_t command_count, std::uint32_t used_vertex_bytes,
                    const std::uint32_t* indices, std::uint32_t index_bytes, std::vector<PlannedDraw>& out) {
    out.clear();
    out.reserve(command_count);
    const std::uint64_t vertices = used_vertex_bytes / sizeof(VelkoVertex3D);
    const std::uint64_t index_total = index_bytes / 4;
    // Kept in 64 bits so that sums of 32-bit counts do not wrap. After a triangle command with 4
    // vertices and 6 indices, the next one gets base vertex 4 and first index 6.
    std::uint64_t base = 0, first = 0;
    for (std::uint32_t i = 0; i < command_count; ++i) {
        const VelkoDrawCommand& c = commands[i];
        PlannedDraw d{i, DrawKind::Triangles, std::uint32_t(base), c.vertex_count, std::uint32_t(first),
                      0, SkipReason::None};
        // Points draw straight from the vertices, so their index_count is neither checked nor
        // added to first.
        const bool indexed = c.primitive != VELKO_PRIMITIVE_POINTS;
        if (c.primitive == VELKO_PRIMITIVE_POINTS) {
            d.kind = DrawKind::Points;
            d.primitive_count = c.vertex_count;
        } else if (c.primitive == VELKO_PRIMITIVE_LINES) {
            d.kind = DrawKind::Lines;
            d.primitive_count = c.index_count / 2;
        } else {
            d.primitive_count = c.index_count / 3;
        }
        // The first matching reason wins. The range checks must come before the index scan, which
        // reads from indices + first with no bound of its own.
        if (c.primitive > VELKO_PRIMITIVE_TRIANGLES) {
            d.skip = SkipReason::Primitive;
        } else if (c.fill_mode < 1 || c.fill_mode > 3) {
            d.skip = SkipReason::FillMode;
        } else if (base + c.vertex_count > vertices || (base + c.vertex_count) > 0xFFFFFFFFull) {
            d.skip = SkipReason::VertexRange;
        } else if (indexed && first + c.index_count > index_total) {
            d.skip = SkipReason::IndexRange;
        } else if (d.primitive_count == 0 || c.vertex_count == 0) {
            d.skip = SkipReason::Empty;
        } else if (indexed) {
            const std::uint32_t* p = indices + first;
            // Only whole primitives count: 7 triangle indices give 2 primitives and 6 checked
            // values, yet first still moves on by 7. Values are relative to the command's own
            // vertices, hence the comparison with vertex_count.
            const std::uint32_t n = d.primitive_count * (d.kind == DrawKind::Lines ? 2 : 3);
            for (std::uint32_t k = 0; k < n; ++k) {
                if (p[k] >= c.vertex_count) {
                    d.skip = SkipReason::IndexValue;
                    break;
                }
            }
        }
        out.push_back(d);
        if (indexed) first += c.index_count;
        base += c.vertex_count;
    }
}

void copy_pixels_to_rect(const std::uint32_t* pixels, std::uint64_t count, std::uint32_t width, std::uint32_t height,
                         void* dest, std::int32_t pitch) {
    auto* out = static_cast<unsigned char*>(dest);
    std::uint64_t left = count;
    for (std::uint32_t r = 0; r < height && left > 0; ++r) {
        const std::uint64_t n = std::min<std::uint64_t>(width, left);
        // With 5 pixels at width 3, rows of 3 and 2 are copied and the loop ends. Bytes between a
        // row's end and the pitch stay untouched.
        std::memcpy(out + std::int64_t(r) * pitch, pixels + std::uint64_t(r) * width, std::size_t(n) * 4);
        left -= n;
    }
}

}  // namespace velko::v3d
