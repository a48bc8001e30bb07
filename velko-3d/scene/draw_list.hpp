// Draw lists: frame reset, the text form of texture keys, and the walk that
// turns a list's commands into checked draw calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "velko/velko_3d.h"

namespace velko::v3d {

// "Managed 3", "User 12".
std::string texture_key_text(const VelkoTextureKey& key);
inline bool operator==(const VelkoTextureKey& a, const VelkoTextureKey& b) { return a.kind == b.kind && a.id == b.id; }

// Frame begin: lengths of indices and commands and the used vertex bytes go
// to 0; the vertex bytes stay for the plug-ins to overwrite.
void reset_draw_list(VelkoDrawList& list);

enum class DrawKind : std::uint8_t { Points, Lines, Triangles };

enum class SkipReason : std::uint8_t {
    None,
    Empty,        // no primitive to draw
    VertexRange,  // vertices beyond the used bytes
    IndexRange,   // indices beyond the list's index bytes
    IndexValue,   // an index at or past the command's vertex count
    FillMode,     // not 1, 2 or 3
    Primitive,    // not 0, 1 or 2
};
const char* skip_reason_text(SkipReason reason);

struct PlannedDraw {
    std::uint32_t command;  // index in the list
    DrawKind kind;
    std::uint32_t base_vertex;
    std::uint32_t vertex_count;
    std::uint32_t first_index;
    std::uint32_t primitive_count;
    SkipReason skip;  // None: draw it
};

// Walks the commands with a base vertex and a first index from 0. A command
// that would reach outside the uploaded data is marked skipped but still
// advances both counters, so the commands after it draw what they meant.
// `out` is reused from frame to frame.
void plan_draw_list(const VelkoDrawCommand* commands, std::uint32_t command_count, std::uint32_t used_vertex_bytes,
                    const std::uint32_t* indices, std::uint32_t index_bytes, std::vector<PlannedDraw>& out);
inline std::vector<PlannedDraw> plan_draw_list(const VelkoDrawCommand* commands, std::uint32_t command_count,
                                               std::uint32_t used_vertex_bytes, const std::uint32_t* indices,
                                               std::uint32_t index_bytes) {
    std::vector<PlannedDraw> out;
    plan_draw_list(commands, command_count, used_vertex_bytes, indices, index_bytes, out);
    return out;
}

// Row-by-row copy of `count` 4-byte pixels of a width x height image into a
// locked rectangle of `pitch` bytes per row; never more than `height` rows,
// never more than `count` pixels.
void copy_pixels_to_rect(const std::uint32_t* pixels, std::uint64_t count, std::uint32_t width, std::uint32_t height,
                         void* dest, std::int32_t pitch);

}  // namespace velko::v3d
