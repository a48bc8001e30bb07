// Turns shapes into triangle meshes for the renderer. Output is in physical
// pixels (positions and clip rectangles scaled by pixels_per_point), merged
// into one mesh per run of equal texture and clip rectangle. Untextured shapes
// sample the white texel (kWhiteUv) of the font atlas, managed texture 0, so
// they share draws with text.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "gui/mesh.hpp"
#include "gui/shape.hpp"

namespace velko::gui {

struct TessellationOptions {
    // Anti-aliasing by a soft edge (feather) on every outline.
    bool feathering = true;
    float feathering_size_in_pixels = 1.0f;
    // Skip shapes whose bounds lie outside their clip rectangle.
    bool coarse_tessellation_culling = true;
    // Snap unrotated rectangles to the pixel grid (per shape overridable).
    bool round_rects_to_pixels = true;
    // Largest distance of a flattened curve from the true curve, in points.
    float bezier_tolerance = 0.1f;
    // Largest distance of a circle or rounded corner's polygon from the arc, in pixels.
    float arc_tolerance_in_pixels = 0.15f;
};

// A corner of a rounded-rectangle path (radius 0: sharp) and its points.
struct RingCorner {
    Pos2 center;
    float radius = 0.0f;
    Vec2 diag;  // outward diagonal (+-1, +-1) of the corner
    std::size_t first = 0, count = 0;
};

class Tessellator {
public:
    explicit Tessellator(float pixels_per_point, TessellationOptions options = {});

    // Keep one tessellator across frames: it caches arc tables and scratch
    // buffers. A new scale (zoom) applies from the next call.
    void set_pixels_per_point(float pixels_per_point);
    float pixels_per_point() const { return ppp_; }
    const TessellationOptions& options() const { return options_; }

    // Replaces `out` with the meshes of `shapes`, reusing out's buffers (pass
    // the same vector every frame). Shapes with a NaN or empty clip rectangle,
    // or with non-finite geometry, produce nothing.
    void tessellate(const std::vector<ClippedShape>& shapes, std::vector<ClippedPrimitive>& out);
    // Appends one shape (merged with out's last mesh when texture and clip match).
    void tessellate_one(const ClippedShape& shape, std::vector<ClippedPrimitive>& out);

    // Geometry of one shape into `out` regardless of texture (tests, tools).
    void tessellate_shape(const Shape& shape, Mesh& out);

private:
    void add(const ClippedShape& s, std::vector<ClippedPrimitive>& out);
    void finish(std::vector<ClippedPrimitive>& out);
    void leaf(const Shape& shape, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single, int depth);
    bool may_show(const Rect& bounds, const Rect& clip_px) const;
    void rect_shape(const RectShape& s, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single);
    void other_leaf(const Shape& shape, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single);
    Mesh& target(const Rect& clip_px, TextureId tex, std::vector<ClippedPrimitive>* out, Mesh* single);
    Mesh& new_target(const Rect& clip_px, TextureId tex, std::vector<ClippedPrimitive>& out);

    void circle(const CircleShape& s, Mesh& m);
    void ellipse(const EllipseShape& s, Mesh& m);
    void segment(const SegmentShape& s, Mesh& m);
    void path(std::span<const Pos2> pts, bool closed, Color32 fill, const PathStroke& stroke, Mesh& m);
    void rect(const RectShape& s, Mesh& m);
    void rect_rings(const Rect& r, const CornerRadiusF& cr, Color32 fill, float stroke_width, Color32 stroke_color,
                    StrokeKind kind, Mesh& m);
    void mesh(const Mesh& src, Mesh& m);
    void text(const TextShape& s, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single);

    // Path helpers over pts_ (pixel space).
    void add_arc(Pos2 c, float r, float a0, float a1);
    float arc_tolerance() const;
    int arc_segments(float r, float angle) const;
    // Segments of a rounded-rectangle corner's quarter arc (see rounded_rect_path).
    int corner_segments(float r) const;
    bool compute_normals(bool closed);
    void fill_convex(Color32 c, float feather, Mesh& m, const Rect* uv_rect, const Rect* uv);
    // Closed rounded-rectangle outline with exact outward normals into pts_/normals_.
    void rounded_rect_path(const Rect& r, float nw, float ne, float se, float sw);
    // Rings of vertices around the last rounded_rect_path, offset by d[j] along
    // its normals and coloured c[j];
    // optionally a fan over the innermost ring.
    void emit_rings(Mesh& m, const float* d, const Color32* c, int rings, bool fan);
    // The same rings around a rounded rectangle, from the cached template of its
    // radii and offsets (a frame draws a handful of distinct ones, many times).
    void rounded_rings(const Rect& r, float nw, float ne, float se, float sw, const float* d, const Color32* c,
                       int rings, bool fan, Mesh& m);
    // What a ring template depends on, compared bit for bit: radii (nw, ne,
    // se, sw), ring offsets (unused ones zero), ring count and fan.
    struct RingKey {
        float radius[4];
        float d[4];
        std::uint32_t rings;
        std::uint32_t fan;
    };
    static_assert(sizeof(RingKey) == 40, "no padding: keys compare bit for bit");
    // Vertex offsets of a rounded rectangle's rings from their corner's centre,
    // and the triangles over them: the same for every rectangle of the same radii
    // and ring offsets, whatever its position and size.
    struct RingTemplate {
        RingKey key;
        std::uint64_t built = 0;      // when it was (re)built, from next_built_
        std::uint32_t corner_end[4];  // one past each corner's last vertex
        // Per vertex: offset x, y and the white texel's uv, the first 16 bytes
        // of the vertex once the corner's centre is added.
        std::vector<mesh_simd::F32x4> offsets;
        IndexBuffer indices;  // relative to the first vertex
    };
    RingTemplate& ring_template(const RingKey& key);
    // One set of rings as drawn around any rectangle of the radii in its key.
    struct RingDraw {
        const RingTemplate* t = nullptr;
        std::uint64_t built = 0;  // t's when chosen: a rebuilt slot holds other rings
        std::uint32_t cw[4] = {};
    };
    void draw_rings(const RingDraw& dr, const Rect& r, Mesh& m);
    // What decides an unrotated, unbrushed rectangle's rings once it is snapped:
    // its look and its size in pixels. Compared bit for bit.
    struct RectLook {
        std::uint32_t radius, fill;
        float stroke_width;
        std::uint32_t stroke_color;
        float blur;
        std::uint32_t kind;
        float w, h;
    };
    static_assert(sizeof(RectLook) == 32, "no padding: looks compare bit for bit");
    // The rings recent looks drew (at most one set each; -1: unused), by hash
    // of the look: a frame repeats a handful of looks many times.
    struct RectMemo {
        RectLook look{};
        int draws = -1;
        RingDraw draw;
    };
    static constexpr std::size_t kRectMemos = 16;
    RectMemo rect_memo_[kRectMemos];
    // The last small filled outline without a stroke (an arrow, a tick's
    // box): the same outline elsewhere takes its mesh moved by the difference.
    static constexpr std::size_t kSmallFillPoints = 4;
    struct SmallFillLook {
        std::uint32_t n = 0, fill = 0;     // n 0: nothing remembered
        Vec2 rel[kSmallFillPoints - 1]{};  // points after the first, from the first, in pixels
    };
    struct SmallFillMemo {
        SmallFillLook look;
        std::uint32_t vertices = 0, indices = 0;
        Vertex vertex[2 * kSmallFillPoints];        // positions from the first point
        std::uint32_t index[9 * kSmallFillPoints];  // from the mesh's first vertex of the fill
    };
    SmallFillMemo small_fill_;
    bool small_fill(std::span<const Pos2> src, Color32 fill, Mesh& m);
    int draws_ = 0;       // rounded_rings calls since rect() began
    RingDraw last_draw_;  // the last of them
    const std::vector<Vec2>& quarter_circle(int n);
    void stroke(bool closed, float width, Color32 c, Mesh& m);

    float ppp_;
    float aa_;  // feather width in pixels, 0 = off
    TessellationOptions options_;
    std::vector<Pos2> pts_;
    std::vector<Vec2> normals_;
    RingCorner corner_of_[4];  // of the last rounded-rectangle path
    std::vector<Pos2> tmp_;
    std::size_t used_ = 0;  // primitives of `out` filled so far
    // Sizes of the last call's meshes: a caller that drops `out` between frames
    // still gets buffers sized once instead of grown by copying.
    std::vector<std::pair<std::size_t, std::size_t>> last_sizes_;
    std::vector<std::unique_ptr<std::vector<Vec2>>> quarter_;  // unit quarter circles by segment count
    float last_quarter_r_ = -1.0f;
    int last_quarter_n_ = 1;
    const std::vector<Vec2>* last_quarter_ = nullptr;
    float last_mitre_ = 1.0f;
    // Ring templates by hash of their key, probed linearly over a few slots.
    static constexpr std::size_t kRingSlots = 64, kRingProbes = 4;
    std::unique_ptr<RingTemplate> templates_[kRingSlots];
    std::size_t next_evicted_ = 0;
    std::uint64_t next_built_ = 1;
};

// Convenience: a fresh tessellator per call.
std::vector<ClippedPrimitive> tessellate_shapes(float pixels_per_point, const TessellationOptions& options,
                                                const std::vector<ClippedShape>& shapes);

}  // namespace velko::gui
