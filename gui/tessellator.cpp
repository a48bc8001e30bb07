#include "gui/tessellator.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/text.hpp"

namespace velko::gui {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxListDepth = 64;  // nested lists deeper than this are dropped
constexpr float kMaxMiter = 4.0f;
// How many shapes ahead a text shape's galley is fetched (4 beat 2 and 8).
constexpr std::size_t kGalleyAhead = 4;

bool finite(float v) { return std::isfinite(v); }

Pos2 scale(Pos2 p, float k) { return {p.x * k, p.y * k}; }
Rect scale(const Rect& r, float k) { return {scale(r.min, k), scale(r.max, k)}; }

Color32 scaled_alpha(Color32 c, float f) { return c.gamma_multiply(f); }

// Appends a known number of vertices and indices in place: the buffers grow
// once, instead of a capacity check per element.
class MeshWriter {
public:
    MeshWriter(Mesh& m, std::size_t vertices, std::size_t indices)
        : m_(m), base_(std::uint32_t(m.vertices.size())), i0_(m.indices.size()) {
        m.vertices.resize(base_ + vertices);
        m.indices.resize(i0_ + indices);
        v_ = m.vertices.data() + base_;
        i_ = m.indices.data() + i0_;
    }
    MeshWriter(const MeshWriter&) = delete;
    MeshWriter& operator=(const MeshWriter&) = delete;
    // Whatever was not written is dropped again.
    ~MeshWriter() {
        const std::size_t nv = std::size_t(v_ - m_.vertices.data()), ni = std::size_t(i_ - m_.indices.data());
        if (nv != m_.vertices.size()) m_.vertices.resize(nv);
        if (ni != m_.indices.size()) m_.indices.resize(ni);
    }
    std::uint32_t base() const { return base_; }
    void vertex(Pos2 p, Pos2 uv, Color32 c) { *v_++ = {p, uv, c}; }
    void vertex(Pos2 p, Color32 c) { *v_++ = {p, kWhiteUv, c}; }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        i_[0] = a;
        i_[1] = b;
        i_[2] = c;
        i_ += 3;
    }

private:
    Mesh& m_;
    std::uint32_t base_;
    std::size_t i0_;
    Vertex* v_;
    std::uint32_t* i_;
};

}  // namespace

Tessellator::Tessellator(float pixels_per_point, TessellationOptions options) : ppp_(1.0f), options_(options) {
    set_pixels_per_point(pixels_per_point);
    const float f = options_.feathering_size_in_pixels;
    aa_ = options_.feathering && f > 0.0f && finite(f) ? f : 0.0f;
}

void Tessellator::set_pixels_per_point(float pixels_per_point) {
    ppp_ = pixels_per_point > 0.0f && finite(pixels_per_point) ? pixels_per_point : 1.0f;
    // Remembered rings carry radii scaled by the old factor.
    for (RectMemo& e : rect_memo_) e.draws = -1;
    small_fill_.look.n = 0;
}

std::vector<ClippedPrimitive> tessellate_shapes(float pixels_per_point, const TessellationOptions& options,
                                                const std::vector<ClippedShape>& shapes) {
    std::vector<ClippedPrimitive> out;
    Tessellator t(pixels_per_point, options);
    t.tessellate(shapes, out);
    return out;
}

void Tessellator::tessellate(const std::vector<ClippedShape>& shapes, std::vector<ClippedPrimitive>& out) {
    // Reuse the meshes already in `out`: a steady frame allocates nothing.
    used_ = 0;
    const std::size_t n = shapes.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Galleys are seldom in cache: start fetching the one a few shapes
        // ahead, so its bounds are there when culling reads them.
        if (i + kGalleyAhead < n) {
            if (const auto* t = std::get_if<TextShape>(&shapes[i + kGalleyAhead].shape.v); t && t->galley)
                __builtin_prefetch(t->galley.get());
        }
        add(shapes[i], out);
    }
    finish(out);
}

void Tessellator::tessellate_one(const ClippedShape& s, std::vector<ClippedPrimitive>& out) {
    used_ = out.size();
    add(s, out);
    finish(out);
}

void Tessellator::finish(std::vector<ClippedPrimitive>& out) {
    // A run can end with a mesh that stayed empty; the renderer skips those anyway.
    if (used_ > 0 && out[used_ - 1].mesh.indices.empty()) --used_;
    out.resize(used_);
    if (last_sizes_.size() < used_) last_sizes_.resize(used_);
    for (std::size_t i = 0; i < used_; ++i) last_sizes_[i] = {out[i].mesh.vertices.size(), out[i].mesh.indices.size()};
}

void Tessellator::add(const ClippedShape& s, std::vector<ClippedPrimitive>& out) {
    const Rect& clip = s.clip_rect;
    // NaN, inverted or zero-area clips show nothing.
    if (clip.any_nan() || !clip.is_positive()) return;
    leaf(s.shape, scale(clip, ppp_), &out, nullptr, 0);
}

void Tessellator::tessellate_shape(const Shape& shape, Mesh& out) { leaf(shape, Rect::everything(), nullptr, &out, 0); }

inline Mesh& Tessellator::target(const Rect& clip_px, TextureId tex, std::vector<ClippedPrimitive>* out, Mesh* single) {
    if (single) return *single;
    // Nearly every shape continues the run before it.
    if (used_ > 0) {
        ClippedPrimitive& last = (*out)[used_ - 1];
        if (last.mesh.texture_id == tex && last.clip_rect == clip_px) return last.mesh;
    }
    return new_target(clip_px, tex, *out);
}

Mesh& Tessellator::new_target(const Rect& clip_px, TextureId tex, std::vector<ClippedPrimitive>& out) {
    if (used_ > 0) {
        ClippedPrimitive& last = out[used_ - 1];
        if (last.mesh.indices.empty()) {
            // Nothing was drawn into it: drop it if the run before continues, else
            // reuse it for the new run.
            if (used_ > 1) {
                ClippedPrimitive& prev = out[used_ - 2];
                if (prev.mesh.texture_id == tex && prev.clip_rect == clip_px) {
                    --used_;
                    return prev.mesh;
                }
            }
            last.mesh.vertices.clear();
            last.mesh.texture_id = tex;
            last.clip_rect = clip_px;
            return last.mesh;
        }
    }
    if (used_ < out.size()) {
        ClippedPrimitive& p = out[used_++];
        p.mesh.clear();
        p.mesh.texture_id = tex;
        p.clip_rect = clip_px;
        return p.mesh;
    }
    out.push_back({clip_px, Mesh(tex)});
    Mesh& m = out.back().mesh;
    if (used_ < last_sizes_.size()) {
        m.vertices.reserve(last_sizes_[used_].first);
        m.indices.reserve(last_sizes_[used_].second);
    }
    ++used_;
    return m;
}

namespace {

// Index of alternative T in the shape variant.
template <class T, class V>
struct KindOf;
template <class T, class... Ts>
struct KindOf<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        std::size_t i = 0;
        (void)((std::is_same_v<T, Ts> ? false : (++i, true)) && ...);
        return i;
    }();
};
template <class T>
constexpr std::size_t kind_of = KindOf<T, ShapeVariant>::value;
static_assert(kind_of<NoopShape> == 0 && kind_of<ShapeList> == 1);

}  // namespace

// Whether ink within `bounds` (points) can reach the clip rectangle. NaN
// bounds fail every comparison and are culled.
inline bool Tessellator::may_show(const Rect& bounds, const Rect& clip_px) const {
    const Rect b = scale(bounds, ppp_).expand(aa_);
    return b.min.x <= clip_px.max.x && clip_px.min.x <= b.max.x && b.min.y <= clip_px.max.y &&
           clip_px.min.y <= b.max.y && b.min.x <= b.max.x && b.min.y <= b.max.y && !clip_px.is_empty();
}

void Tessellator::leaf(const Shape& shape, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single,
                       int depth) {
    // The common kinds first, without a dispatch over every alternative.
    const bool cull = options_.coarse_tessellation_culling && !single;
    switch (shape.v.index()) {
        case kind_of<RectShape>: {
            const RectShape& s = *std::get_if<RectShape>(&shape.v);
            if (cull && !may_show(s.visual_bounding_rect(), clip_px)) return;
            return rect_shape(s, clip_px, out, single);
        }
        case kind_of<TextShape>: {
            const TextShape& s = *std::get_if<TextShape>(&shape.v);
            if (cull && !may_show(s.visual_bounding_rect(), clip_px)) return;
            return text(s, clip_px, out, single);
        }
        case kind_of<ShapeList>:
            if (depth >= kMaxListDepth) return;
            for (const auto& c : std::get_if<ShapeList>(&shape.v)->shapes) leaf(c, clip_px, out, single, depth + 1);
            return;
        case kind_of<NoopShape>: return;
        default:
            if (cull && !may_show(shape.visual_bounding_rect(), clip_px)) return;
            return other_leaf(shape, clip_px, out, single);
    }
}

void Tessellator::rect_shape(const RectShape& s, const Rect& clip_px, std::vector<ClippedPrimitive>* out,
                             Mesh* single) {
    if (s.brush && !s.stroke.is_empty()) {
        // The image and the untextured stroke go to different textures.
        RectShape fill = s;
        fill.stroke = {};
        rect(fill, target(clip_px, s.brush->fill_texture_id, out, single));
        RectShape line = s;
        line.fill = Color32::CLEAR;
        line.brush = nullptr;
        rect(line, target(clip_px, kFontTexture, out, single));
    } else {
        rect(s, target(clip_px, s.brush ? s.brush->fill_texture_id : kFontTexture, out, single));
    }
}

void Tessellator::other_leaf(const Shape& shape, const Rect& clip_px, std::vector<ClippedPrimitive>* out,
                             Mesh* single) {
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, CircleShape>) {
                circle(s, target(clip_px, kFontTexture, out, single));
            } else if constexpr (std::is_same_v<T, EllipseShape>) {
                ellipse(s, target(clip_px, kFontTexture, out, single));
            } else if constexpr (std::is_same_v<T, SegmentShape>) {
                segment(s, target(clip_px, kFontTexture, out, single));
            } else if constexpr (std::is_same_v<T, PathShape>) {
                path(s.points, s.closed, s.fill, s.stroke, target(clip_px, kFontTexture, out, single));
            } else if constexpr (std::is_same_v<T, MeshShape>) {
                if (s.mesh) mesh(*s.mesh, target(clip_px, s.mesh->texture_id, out, single));
            } else if constexpr (std::is_same_v<T, QuadraticBezierShape> || std::is_same_v<T, CubicBezierShape>) {
                tmp_ = s.flatten(options_.bezier_tolerance);
                path(tmp_, s.closed, s.fill, s.stroke, target(clip_px, kFontTexture, out, single));
            }
            // Lists, rectangles and text are handled by leaf.
        },
        shape.v);
}

// ---------------------------------------------------------------------------
// Path building (pixel space)

float Tessellator::arc_tolerance() const {
    const float tol = options_.arc_tolerance_in_pixels;
    return tol > 0.0f ? tol : 0.1f;
}

int Tessellator::arc_segments(float r, float angle) const {
    if (!(r > 0.0f)) return 1;
    const float tol = arc_tolerance();
    if (tol >= r) return 1;
    // Chord error r (1 - cos(step / 2)) <= tol.
    const float step = 2.0f * std::acos(1.0f - tol / r);
    const float n = std::ceil(std::fabs(angle) / step);
    return int(std::clamp(n, 1.0f, 256.0f));
}

namespace {

// Corners up to this radius count their segments by the straddled polygon's
// error; above it the plain chord count stays (fewer segments show there).
constexpr float kStraddledMaxRadius = 3.0f;

// Largest distance from the arc of radius r + d of the ring at offset d around
// a quarter corner of n chords, built as rounded_rect_path does: ends on the
// arc, inner points half a sagitta outside it, offset along mitred normals.
double straddled_corner_error(double r, int n, double d) {
    const double h = 0.25 * double(kPi) / n;  // half a chord's angle
    const double a = r + d;                   // the ends
    if (n == 1) return a * (1.0 - std::cos(h));
    const double mitre = 1.0 / std::cos(h);
    const double b = r * (1.0 + mitre) * 0.5 + d * mitre;  // the inner points
    const double out = b - a;
    const double inner_chords = a - b * std::cos(h);
    // The end chords join a point on the arc to one outside it.
    const double len = std::sqrt(a * a + b * b - 2.0 * a * b * std::cos(2.0 * h));
    const double end_chords = len > 0.0 ? a - a * b * std::sin(2.0 * h) / len : 0.0;
    return std::max({out, inner_chords, end_chords});
}

}  // namespace

int Tessellator::corner_segments(float r) const {
    const int plain = arc_segments(r, 0.5f * kPi);
    if (!(r <= kStraddledMaxRadius)) return plain;
    // The chords straddle the arc, so they stray about half as far as plain
    // chords: small corners need fewer. Both feather rings must stay in tolerance.
    const double tol = arc_tolerance(), h = aa_ * 0.5;
    for (int n = 1; n < plain; ++n)
        if (std::max(straddled_corner_error(r, n, h), straddled_corner_error(r, n, -h)) <= tol) return n;
    return plain;
}

void Tessellator::add_arc(Pos2 c, float r, float a0, float a1) {
    const int n = arc_segments(r, a1 - a0);
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(n);
        const Pos2 p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        if (pts_.empty() || pts_.back().distance_sq(p) > 1e-8f) pts_.push_back(p);
    }
}

namespace {

// The offset direction at a point between edges of normals n0 and n1: moving
// by d along it moves both edges by d.
Vec2 mitre(Vec2 n0, Vec2 n1) {
    Vec2 m = (n0 + n1) * 0.5f;
    const float len_sq = m.length_sq();
    if (len_sq < 1e-12f) return n1;  // a full turn back: no mitre exists
    m = m / len_sq;
    const float len = m.length();
    return len > kMaxMiter ? m * (kMaxMiter / len) : m;
}

}  // namespace

// Normals point outwards (for a closed path) and are mitred so that an offset
// of d along them moves each edge by d. False when the path is unusable.
bool Tessellator::compute_normals(bool closed) {
    // Drop repeated points; they have no direction.
    std::size_t w = 0;
    for (std::size_t i = 0; i < pts_.size(); ++i) {
        if (!pts_[i].is_finite()) return false;
        if (w == 0 || pts_[w - 1].distance_sq(pts_[i]) > 1e-10f) pts_[w++] = pts_[i];
    }
    pts_.resize(w);
    if (closed && pts_.size() > 1 && pts_.front().distance_sq(pts_.back()) <= 1e-10f) pts_.pop_back();
    const std::size_t n = pts_.size();
    if (n < 2) return false;
    if (closed && n >= 3) {
        // Screen space is y-down: positive signed area means clockwise on screen,
        // where rot90 of an edge points outwards. Reverse the other winding.
        float area = 0.0f;
        for (std::size_t i = 0; i < n; ++i) area += pts_[i].to_vec2().cross(pts_[(i + 1) % n].to_vec2());
        if (area < 0.0f) std::reverse(pts_.begin(), pts_.end());
    }
    normals_.resize(n);
    auto edge_normal = [&](std::size_t a, std::size_t b) { return (pts_[b] - pts_[a]).normalized().rot90(); };
    // Each edge's normal once, carried to the next point. An open path's ends
    // use their one edge's normal on both sides.
    Vec2 before = closed ? edge_normal(n - 1, 0) : edge_normal(0, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 n0 = before;
        const Vec2 n1 = !closed && (i == 0 || i + 1 == n) ? n0 : edge_normal(i, i + 1 < n ? i + 1 : 0);
        before = n1;
        normals_[i] = mitre(n0, n1);
    }
    return true;
}

void Tessellator::fill_convex(Color32 c, float feather, Mesh& m, const Rect* uv_rect, const Rect* uv) {
    const std::size_t n = pts_.size();
    if (n < 3 || c.is_transparent()) return;
    auto uv_of = [&](Pos2 p) -> Pos2 {
        if (!uv_rect) return kWhiteUv;
        const float tx = uv_rect->width() != 0.0f ? (p.x - uv_rect->min.x) / uv_rect->width() : 0.0f;
        const float ty = uv_rect->height() != 0.0f ? (p.y - uv_rect->min.y) / uv_rect->height() : 0.0f;
        return uv->lerp_inside({tx, ty});
    };
    if (feather > 0.0f) {
        MeshWriter w(m, 2 * n, 3 * (n - 2) + 6 * n);
        const std::uint32_t base = w.base();
        const float h = feather * 0.5f;
        for (std::size_t i = 0; i < n; ++i) {
            const Pos2 in = pts_[i] - normals_[i] * h;
            const Pos2 outp = pts_[i] + normals_[i] * h;
            w.vertex(in, uv_of(in), c);
            w.vertex(outp, uv_of(outp), Color32::CLEAR);
        }
        for (std::uint32_t i = 2; i < n; ++i) w.triangle(base, base + 2 * (i - 1), base + 2 * i);
        for (std::uint32_t i1 = 0, i0 = std::uint32_t(n - 1); i1 < n; i0 = i1++) {
            w.triangle(base + 2 * i0, base + 2 * i1, base + 2 * i0 + 1);
            w.triangle(base + 2 * i0 + 1, base + 2 * i1, base + 2 * i1 + 1);
        }
    } else {
        MeshWriter w(m, n, 3 * (n - 2));
        const std::uint32_t base = w.base();
        for (std::size_t i = 0; i < n; ++i) w.vertex(pts_[i], uv_of(pts_[i]), c);
        for (std::uint32_t i = 2; i < n; ++i) w.triangle(base, base + i - 1, base + i);
    }
}

void Tessellator::stroke(bool closed, float width, Color32 c, Mesh& m) {
    const std::size_t n = pts_.size();
    if (n < 2 || !(width > 0.0f) || !finite(width) || c.is_transparent()) return;
    const std::size_t segs = closed ? n : n - 1;
    if (aa_ > 0.0f && width < aa_) {
        // Thinner than the feather: a one-feather-wide line, fainter in proportion.
        const Color32 cc = scaled_alpha(c, width / aa_);
        MeshWriter w(m, 3 * n, 12 * segs);
        const std::uint32_t base = w.base();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 d = normals_[i] * aa_;
            w.vertex(pts_[i] + d, Color32::CLEAR);
            w.vertex(pts_[i], cc);
            w.vertex(pts_[i] - d, Color32::CLEAR);
        }
        for (std::uint32_t s = 0; s < segs; ++s) {
            const std::uint32_t a = base + 3 * s, b = base + 3 * std::uint32_t((s + 1) % n);
            w.triangle(a + 0, a + 1, b + 0);
            w.triangle(b + 0, a + 1, b + 1);
            w.triangle(a + 1, a + 2, b + 1);
            w.triangle(b + 1, a + 2, b + 2);
        }
        return;
    }
    if (aa_ > 0.0f) {
        const float hi = width * 0.5f + aa_ * 0.5f;
        const float lo = width * 0.5f - aa_ * 0.5f;
        MeshWriter w(m, 4 * n, 18 * segs + (closed ? 0 : 12));
        const std::uint32_t base = w.base();
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 along_out{}, along_in{};
            if (!closed && (i == 0 || i == n - 1)) {
                // Caps: the edge fades across the true end, half a feather each way.
                // An open end's normal is its one edge's, turned a quarter from the
                // direction out of the line.
                const Vec2 back = i == 0 ? normals_[0].rot90() : -normals_[n - 1].rot90();
                along_out = back * (aa_ * 0.5f);
                along_in = -along_out;
            }
            const Vec2 nn = normals_[i];
            w.vertex(pts_[i] + nn * hi + along_out, Color32::CLEAR);
            w.vertex(pts_[i] + nn * lo + along_in, c);
            w.vertex(pts_[i] - nn * lo + along_in, c);
            w.vertex(pts_[i] - nn * hi + along_out, Color32::CLEAR);
        }
        for (std::uint32_t s = 0; s < segs; ++s) {
            const std::uint32_t a = base + 4 * s, b = base + 4 * std::uint32_t((s + 1) % n);
            for (std::uint32_t k = 0; k < 3; ++k) {
                w.triangle(a + k, a + k + 1, b + k);
                w.triangle(b + k, a + k + 1, b + k + 1);
            }
        }
        if (!closed) {
            for (std::uint32_t a : {base, base + 4 * std::uint32_t(n - 1)}) {
                w.triangle(a + 0, a + 1, a + 2);
                w.triangle(a + 0, a + 2, a + 3);
            }
        }
        return;
    }
    const float h = width * 0.5f;
    MeshWriter w(m, 2 * n, 6 * segs);
    const std::uint32_t base = w.base();
    for (std::size_t i = 0; i < n; ++i) {
        w.vertex(pts_[i] + normals_[i] * h, c);
        w.vertex(pts_[i] - normals_[i] * h, c);
    }
    for (std::uint32_t s = 0; s < segs; ++s) {
        const std::uint32_t a = base + 2 * s, b = base + 2 * std::uint32_t((s + 1) % n);
        w.triangle(a, a + 1, b);
        w.triangle(b, a + 1, b + 1);
    }
}

// ---------------------------------------------------------------------------
// Shapes

const std::vector<Vec2>& Tessellator::quarter_circle(int n) {
    if (quarter_.size() <= std::size_t(n)) quarter_.resize(std::size_t(n) + 1);
    if (!quarter_[std::size_t(n)]) quarter_[std::size_t(n)] = std::make_unique<std::vector<Vec2>>();
    auto& q = *quarter_[std::size_t(n)];
    if (q.empty()) {
        q.resize(std::size_t(n) + 1);
        for (int k = 0; k <= n; ++k) {
            const float a = 0.5f * kPi * float(k) / float(n);
            q[std::size_t(k)] = {std::cos(a), std::sin(a)};
        }
    }
    return q;
}

void Tessellator::rounded_rect_path(const Rect& r, float nw, float ne, float se, float sw) {
    // Corners clockwise on screen from the north-west; each maps the unit
    // quarter (angle 0..90 degrees) onto its own quadrant by the matrix
    // (ax, bx; ay, by).
    struct Corner {
        Pos2 c;
        float rad;
        float ax, bx, ay, by;
        int n;
    } corners[4] = {{{r.min.x + nw, r.min.y + nw}, nw, -1, 0, 0, -1, 0},
                    {{r.max.x - ne, r.min.y + ne}, ne, 0, 1, -1, 0, 0},
                    {{r.max.x - se, r.max.y - se}, se, 1, 0, 0, 1, 0},
                    {{r.min.x + sw, r.max.y - sw}, sw, 0, -1, 1, 0, 0}};
    std::size_t total = 0;
    for (Corner& k : corners) {
        if (k.rad > 0.0f) {
            if (k.rad != last_quarter_r_) {
                // Neighbouring shapes mostly share their radii: skip the acos and cos.
                last_quarter_r_ = k.rad;
                last_quarter_n_ = corner_segments(k.rad);
                last_quarter_ = &quarter_circle(last_quarter_n_);
                last_mitre_ = 1.0f / std::cos(0.25f * kPi / float(last_quarter_n_));
            }
            k.n = last_quarter_n_;
        }
        total += std::size_t(k.n) + 1;
    }
    pts_.resize(total);
    normals_.resize(total);
    Pos2* p = pts_.data();
    Vec2* nn = normals_.data();
    std::size_t first = 0;
    for (int ci = 0; ci < 4; ++ci) {
        const Corner& k = corners[ci];
        corner_of_[ci] = {k.c, k.rad, {k.ax + k.bx, k.ay + k.by}, first, std::size_t(k.n) + 1};
        first += std::size_t(k.n) + 1;
        if (k.n == 0) {
            *p++ = k.c;
            *nn++ = corner_of_[ci].diag;  // mitre of a right angle
            continue;
        }
        const auto& t = k.n == last_quarter_n_ && last_quarter_ ? *last_quarter_ : quarter_circle(k.n);
        // Inner arc points sit between two chords: their mitre is 1 / cos(step / 2).
        // They also go half a sagitta outwards so chords straddle the arc instead
        // of cutting inside it (which shrinks circles visibly).
        const float mitre = k.n == last_quarter_n_ ? last_mitre_ : 1.0f / std::cos(0.25f * kPi / float(k.n));
        const float outer = k.rad * (1.0f + mitre) * 0.5f;
        for (int i = 0; i <= k.n; ++i) {
            const Vec2 u = t[std::size_t(i)];
            const Vec2 d{k.ax * u.x + k.bx * u.y, k.ay * u.x + k.by * u.y};
            const bool end = i == 0 || i == k.n;
            const float rr = end ? k.rad : outer;
            *p++ = {k.c.x + d.x * rr, k.c.y + d.y * rr};
            *nn++ = end ? d : d * mitre;
        }
    }
}

namespace {

// R rings known at compile time: the per-point loops unroll.
template <int R>
void emit_rings_t(const std::vector<Pos2>& pts, const std::vector<Vec2>& normals, const RingCorner (&corners)[4],
                  Mesh& m, const float* d, const Color32* c, bool fan) {
    const int rings = R;
    const std::size_t n = pts.size();
    if (n < 3) return;
    const std::uint32_t base = std::uint32_t(m.vertices.size());
    const std::size_t nv = n * std::size_t(rings);
    const std::size_t ni = 6 * n * std::size_t(rings - 1) + (fan ? 3 * (n - 2) : 0);
    const std::size_t v0 = m.vertices.size(), i0 = m.indices.size();
    m.vertices.resize(v0 + nv);
    m.indices.resize(i0 + ni);
    // Local copies: the compiler cannot tell the vertex stores from the inputs.
    float dd[R];
    std::uint32_t cw[R];
    for (int j = 0; j < R; ++j) {
        dd[j] = d[j];
        cw[j] = c[j].to_word();
    }
    Vertex* __restrict v = m.vertices.data() + v0;
    const Pos2* __restrict pp = pts.data();
    const Vec2* __restrict pn = normals.data();
    for (int ci = 0; ci < 4; ++ci) {
        const RingCorner& k = corners[ci];
        // Deeper than the corner's radius the inset outline has a sharp corner;
        // following the arc's normals there would cross over.
        bool sharp[R];
        Pos2 at[R];
        for (int j = 0; j < R; ++j) {
            sharp[j] = dd[j] <= -k.radius;
            at[j] = {k.center.x + k.diag.x * (k.radius + dd[j]), k.center.y + k.diag.y * (k.radius + dd[j])};
        }
        const std::size_t end = std::min(k.first + k.count, n);
        for (std::size_t i = k.first; i < end; ++i) {
            const float px = pp[i].x, py = pp[i].y, nx = pn[i].x, ny = pn[i].y;
            for (int j = 0; j < R; ++j) {
                v[j].pos = sharp[j] ? at[j] : Pos2(px + nx * dd[j], py + ny * dd[j]);
                v[j].uv = kWhiteUv;
                v[j].color = Color32::from_word(cw[j]);
            }
            v += R;
        }
    }
    std::uint32_t* __restrict ix = m.indices.data() + i0;
    const std::uint32_t RR = std::uint32_t(rings);
    for (std::uint32_t i1 = 0, i0p = std::uint32_t(n - 1); i1 < n; i0p = i1++) {
        const std::uint32_t a = base + i0p * RR, b = base + i1 * RR;
        for (std::uint32_t j = 0; j + 1 < RR; ++j) {
            ix[0] = a + j;
            ix[1] = b + j;
            ix[2] = a + j + 1;
            ix[3] = a + j + 1;
            ix[4] = b + j;
            ix[5] = b + j + 1;
            ix += 6;
        }
    }
    if (fan) {
        const std::uint32_t last = base + RR - 1;
        for (std::uint32_t i = 2; i < n; ++i) {
            ix[0] = last;
            ix[1] = last + (i - 1) * RR;
            ix[2] = last + i * RR;
            ix += 3;
        }
    }
}

}  // namespace

void Tessellator::emit_rings(Mesh& m, const float* d, const Color32* c, int rings, bool fan) {
    switch (rings) {
        case 1: return emit_rings_t<1>(pts_, normals_, corner_of_, m, d, c, fan);
        case 2: return emit_rings_t<2>(pts_, normals_, corner_of_, m, d, c, fan);
        case 3: return emit_rings_t<3>(pts_, normals_, corner_of_, m, d, c, fan);
        default: return emit_rings_t<4>(pts_, normals_, corner_of_, m, d, c, fan);
    }
}

namespace {

// Cache keys compare and hash bit for bit, a 32-bit field at a time (a NaN
// matches its own bits, -0 misses 0: either way only a duplicate entry).
// Whole fields, not wider words: a key just built is still in the store
// buffer, and a load spanning two of its stores would wait for both.
template <class K>
bool same_bits(const K& a, const K& b) {
    static_assert(sizeof(K) % 4 == 0 && std::is_trivially_copyable_v<K>);
    std::uint32_t x[sizeof(K) / 4], y[sizeof(K) / 4];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    std::uint32_t diff = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < sizeof(K) / 4; ++i) diff |= x[i] ^ y[i];
    return diff == 0;
}

// One of `slots` (a power of two up to 256) for key k.
template <class K>
std::size_t slot_of(const K& k, std::size_t slots) {
    std::uint32_t x[sizeof(K) / 4];
    std::memcpy(x, &k, sizeof x);
    // Independent products, summed: no chain of multiplications to wait on.
    std::uint64_t h = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < sizeof(K) / 4; ++i) h += std::uint64_t(x[i]) * (0x9E3779B97F4A7C15ull + 2 * i);
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return std::size_t(h >> 56) % slots;
}

}  // namespace

Tessellator::RingTemplate& Tessellator::ring_template(const RingKey& key) {
    const std::size_t home = slot_of(key, kRingSlots);
    std::size_t slot = kRingSlots;
    for (std::size_t p = 0; p < kRingProbes; ++p) {
        const std::size_t i = (home + p) % kRingSlots;
        if (!templates_[i]) {
            if (slot == kRingSlots) slot = i;
            continue;
        }
        if (same_bits(templates_[i]->key, key)) return *templates_[i];
    }
    if (slot == kRingSlots) {
        // Every slot of the probe run is taken: replace them in turn.
        slot = (home + next_evicted_) % kRingSlots;
        next_evicted_ = (next_evicted_ + 1) % kRingProbes;
    }
    if (!templates_[slot]) templates_[slot] = std::make_unique<RingTemplate>();
    RingTemplate& t = *templates_[slot];
    t.key = key;
    t.built = next_built_++;
    const float* radius = key.radius;
    const float* d = key.d;
    const int rings = int(key.rings);
    const bool fan = key.fan != 0;
    // Build the rings once around a rectangle at the origin, small enough
    // numbers that the offsets keep their precision.
    const float w = radius[0] + radius[1] + radius[2] + radius[3] + 2.0f;
    rounded_rect_path(Rect({0.0f, 0.0f}, {w, w}), radius[0], radius[1], radius[2], radius[3]);
    const Color32 none[4] = {};
    Mesh tmp;
    emit_rings(tmp, d, none, rings, fan);
    t.offsets.resize(tmp.vertices.size());
    const std::size_t n = pts_.size(), rr = std::size_t(rings);
    for (int ci = 0; ci < 4; ++ci) {
        const RingCorner& k = corner_of_[ci];
        const std::size_t first = std::min(k.first, n) * rr, end = std::min(k.first + k.count, n) * rr;
        for (std::size_t i = first; i < end && i < tmp.vertices.size(); ++i) {
            const Vec2 o = tmp.vertices[i].pos - k.center;
            t.offsets[i] = mesh_simd::F32x4{o.x, o.y, kWhiteUv.x, kWhiteUv.y};
        }
        t.corner_end[ci] = std::uint32_t(std::min(end, tmp.vertices.size()));
    }
    t.indices = std::move(tmp.indices);
    return t;
}

namespace {

// dst[i] = src[i] + base, four at a time (the compiler leaves this loop scalar at -O2).
void copy_indices(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, std::uint32_t base) {
    using U32x4 = std::uint32_t __attribute__((vector_size(16)));
    const U32x4 b = {base, base, base, base};
    std::size_t i = 0;
#pragma GCC unroll 4
    for (; i + 4 <= n; i += 4) {
        U32x4 v;
        std::memcpy(&v, src + i, sizeof v);
        v += b;
        std::memcpy(dst + i, &v, sizeof v);
    }
    for (; i < n; ++i) dst[i] = src[i] + base;
}

// Corner centres carry zeros where the offsets carry the uv, so one sum is a
// vertex's position and uv.
static_assert(kWhiteUv.x == 0.0f && kWhiteUv.y == 0.0f);

template <int R>
void emit_from_template(const mesh_simd::F32x4* __restrict off, const std::uint32_t (&corner_end)[4],
                        const Pos2 (&centre)[4], const std::uint32_t (&cw)[4], Vertex* __restrict v) {
    const mesh_simd::F32x4* o = off;
    for (int ci = 0; ci < 4; ++ci) {
        const mesh_simd::F32x4 c = {centre[ci].x, centre[ci].y, 0.0f, 0.0f};
        for (const mesh_simd::F32x4* end = off + corner_end[ci]; o < end; o += R, v += R) {
#pragma GCC unroll 4
            for (int j = 0; j < R; ++j) mesh_simd::store_vertex(v + j, c + o[j], cw[j]);
        }
    }
}

}  // namespace

void Tessellator::rounded_rings(const Rect& r, float nw, float ne, float se, float sw, const float* d, const Color32* c,
                                int rings, bool fan, Mesh& m) {
    RingDraw& dr = last_draw_;
    RingKey key = {{nw, ne, se, sw}, {}, std::uint32_t(rings), fan ? 1u : 0u};
    for (int j = 0; j < 4; ++j) {
        dr.cw[j] = 0;
        if (j >= rings) continue;
        key.d[j] = d[j];
        dr.cw[j] = c[j].to_word();
    }
    dr.t = &ring_template(key);
    dr.built = dr.t->built;
    ++draws_;
    draw_rings(dr, r, m);
}

void Tessellator::draw_rings(const RingDraw& dr, const Rect& r, Mesh& m) {
    const RingTemplate& t = *dr.t;
    if (t.offsets.empty()) return;
    const float(&rad)[4] = t.key.radius;  // nw, ne, se, sw
    const Pos2 centre[4] = {{r.min.x + rad[0], r.min.y + rad[0]},
                            {r.max.x - rad[1], r.min.y + rad[1]},
                            {r.max.x - rad[2], r.max.y - rad[2]},
                            {r.min.x + rad[3], r.max.y - rad[3]}};
    const std::size_t v0 = m.vertices.size(), i0 = m.indices.size();
    m.reserve(t.offsets.size(), t.indices.size());
    m.vertices.resize(v0 + t.offsets.size());
    m.indices.resize(i0 + t.indices.size());
    Vertex* v = m.vertices.data() + v0;
    switch (t.key.rings) {
        case 1: emit_from_template<1>(t.offsets.data(), t.corner_end, centre, dr.cw, v); break;
        case 2: emit_from_template<2>(t.offsets.data(), t.corner_end, centre, dr.cw, v); break;
        case 3: emit_from_template<3>(t.offsets.data(), t.corner_end, centre, dr.cw, v); break;
        default: emit_from_template<4>(t.offsets.data(), t.corner_end, centre, dr.cw, v); break;
    }
    copy_indices(m.indices.data() + i0, t.indices.data(), t.indices.size(), std::uint32_t(v0));
}

void Tessellator::rect_rings(const Rect& r, const CornerRadiusF& cr, Color32 fill, float w, Color32 stroke_color,
                             StrokeKind kind, Mesh& m) {
    // One set of rings carries fill, stroke and feather.
    const float h = aa_ * 0.5f;
    const bool has_fill = !fill.is_transparent();
    // Rings never go deeper than the middle: crossed rings would paint a
    // translucent colour twice. An inside stroke wider than that fills the shape.
    const float depth = std::min(r.width(), r.height()) * 0.5f;
    auto in = [depth](float v) { return std::max(v, -depth); };
    if (w == 0.0f) {
        if (!has_fill) return;
        const float d[2] = {h, in(-h)};
        const Color32 c[2] = {Color32::CLEAR, fill};
        rounded_rings(r, cr.nw, cr.ne, cr.se, cr.sw, aa_ > 0.0f ? d : d + 1, aa_ > 0.0f ? c : c + 1, aa_ > 0.0f ? 2 : 1,
                      true, m);
        return;
    }
    // Offset of the stroke's outer edge from the rectangle's edge.
    const float o = kind == StrokeKind::Inside ? 0.0f : (kind == StrokeKind::Middle ? w * 0.5f : w);
    const Color32 inner = has_fill ? fill : Color32::CLEAR;
    if (aa_ > 0.0f && std::fabs(w - aa_) < 1e-4f) {
        // A stroke exactly one feather wide: its two inner rings coincide.
        const float d[3] = {o + h, in(o - h), in(o - w - h)};
        const Color32 c[3] = {Color32::CLEAR, stroke_color, inner};
        rounded_rings(r, cr.nw, cr.ne, cr.se, cr.sw, d, c, 3, has_fill, m);
    } else if (aa_ > 0.0f) {
        const float d[4] = {o + h, in(o - h), in(o - w + h), in(o - w - h)};
        const Color32 c[4] = {Color32::CLEAR, stroke_color, stroke_color, inner};
        rounded_rings(r, cr.nw, cr.ne, cr.se, cr.sw, d, c, 4, has_fill, m);
    } else {
        const float d[2] = {o, in(o - w)};
        const Color32 c[3] = {stroke_color, stroke_color, inner};
        rounded_rings(r, cr.nw, cr.ne, cr.se, cr.sw, d, c, 2, false, m);
        if (has_fill) {
            const float df[1] = {in(o - w)};
            rounded_rings(r, cr.nw, cr.ne, cr.se, cr.sw, df, c + 2, 1, true, m);
        }
    }
}

void Tessellator::circle(const CircleShape& s, Mesh& m) {
    const float r = s.radius * ppp_;
    if (!(r > 0.0f) || !finite(r) || !s.center.is_finite()) return;
    const Pos2 c = scale(s.center, ppp_);
    const float sw = s.stroke.is_empty() ? 0.0f : s.stroke.width * ppp_;
    if (!finite(sw)) return;
    if (sw == 0.0f || sw >= aa_) {
        if (sw == 0.0f && s.fill.is_transparent()) return;
        rect_rings(Rect::from_center_size(c, Vec2::splat(2.0f * r)), CornerRadiusF::same(r), s.fill, sw, s.stroke.color,
                   StrokeKind::Middle, m);
        return;
    }
    pts_.clear();
    const int n = std::max(arc_segments(r, 2.0f * kPi), 8);
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * kPi * float(i) / float(n);
        pts_.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    if (!compute_normals(true)) return;
    fill_convex(s.fill, aa_, m, nullptr, nullptr);
    stroke(true, s.stroke.width * ppp_, s.stroke.color, m);
}

void Tessellator::ellipse(const EllipseShape& s, Mesh& m) {
    const Vec2 r = s.radius * ppp_;
    if (!(r.x > 0.0f) || !(r.y > 0.0f) || !r.is_finite() || !s.center.is_finite() || !finite(s.angle)) return;
    const Pos2 c = scale(s.center, ppp_);
    const float ca = std::cos(s.angle), sa = std::sin(s.angle);
    pts_.clear();
    const int n = std::max(arc_segments(std::max(r.x, r.y), 2.0f * kPi), 8);
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * kPi * float(i) / float(n);
        const float x = r.x * std::cos(a), y = r.y * std::sin(a);
        pts_.push_back({c.x + x * ca - y * sa, c.y + x * sa + y * ca});
    }
    if (!compute_normals(true)) return;
    fill_convex(s.fill, aa_, m, nullptr, nullptr);
    stroke(true, s.stroke.width * ppp_, s.stroke.color, m);
}

void Tessellator::segment(const SegmentShape& s, Mesh& m) {
    const Pos2 a = scale(s.points[0], ppp_), b = scale(s.points[1], ppp_);
    // One edge: its normal at both ends, as compute_normals gives an open path.
    if (!a.is_finite() || !b.is_finite() || a.distance_sq(b) <= 1e-10f) return;
    pts_.assign({a, b});
    // A straight end needs no mitre: the edge's own unit normal.
    normals_.assign(2, (b - a).normalized().rot90());
    stroke(false, s.stroke.width * ppp_, s.stroke.color, m);
}

bool Tessellator::small_fill(std::span<const Pos2> src, Color32 fill, Mesh& m) {
    const std::size_t n = src.size();
    SmallFillLook look;
    look.n = std::uint32_t(n);
    look.fill = fill.to_word();
    const Pos2 p0 = scale(src[0], ppp_);
    if (!p0.is_finite()) return false;
    for (std::size_t i = 1; i < n; ++i) {
        look.rel[i - 1] = scale(src[i], ppp_) - p0;
        if (!std::isfinite(look.rel[i - 1].x) || !std::isfinite(look.rel[i - 1].y)) return false;
    }
    SmallFillMemo& e = small_fill_;
    const Vec2 d = p0.to_vec2();
    if (same_bits(e.look, look)) {
        MeshWriter w(m, e.vertices, e.indices);
        for (std::uint32_t i = 0; i < e.vertices; ++i) w.vertex(e.vertex[i].pos + d, e.vertex[i].uv, e.vertex[i].color);
        const std::uint32_t base = w.base();
        for (std::uint32_t i = 0; i + 2 < e.indices; i += 3)
            w.triangle(base + e.index[i], base + e.index[i + 1], base + e.index[i + 2]);
        return true;
    }
    // Drawn the long way from the outline at the origin, remembered, then moved into place.
    pts_.assign(1, Pos2(0.0f, 0.0f));
    for (std::size_t i = 1; i < n; ++i) pts_.push_back(Pos2(0.0f, 0.0f) + look.rel[i - 1]);
    e.look.n = 0;
    const std::size_t v0 = m.vertices.size(), i0 = m.indices.size();
    if (compute_normals(true)) fill_convex(fill, aa_, m, nullptr, nullptr);
    const std::size_t nv = m.vertices.size() - v0, ni = m.indices.size() - i0;
    if (nv <= std::size(e.vertex) && ni <= std::size(e.index)) {
        std::copy_n(m.vertices.data() + v0, nv, e.vertex);
        for (std::size_t i = 0; i < ni; ++i) e.index[i] = m.indices[i0 + i] - std::uint32_t(v0);
        e.vertices = std::uint32_t(nv);
        e.indices = std::uint32_t(ni);
        e.look = look;
    }
    for (std::size_t i = v0; i < m.vertices.size(); ++i) m.vertices[i].pos += d;
    return true;
}

void Tessellator::path(std::span<const Pos2> src, bool closed, Color32 fill, const PathStroke& st, Mesh& m) {
    if (closed && src.size() >= 3 && src.size() <= kSmallFillPoints && !(st.width > 0.0f) && aa_ > 0.0f &&
        !fill.is_transparent() && small_fill(src, fill, m))
        return;
    pts_.clear();
    pts_.reserve(src.size());
    for (const Pos2& p : src) pts_.push_back(scale(p, ppp_));
    closed = closed && pts_.size() >= 3;
    if (!compute_normals(closed)) return;
    if (closed) fill_convex(fill, aa_, m, nullptr, nullptr);
    const float w = st.width * ppp_;
    if (closed && st.kind != StrokeKind::Middle && w > 0.0f && finite(w)) {
        const float d = st.kind == StrokeKind::Outside ? w * 0.5f : -w * 0.5f;
        for (std::size_t i = 0; i < pts_.size(); ++i) pts_[i] += normals_[i] * d;
    }
    stroke(closed, w, st.color, m);
}

void Tessellator::rect(const RectShape& s, Mesh& m) {
    Rect r = scale(s.rect, ppp_);
    if (!r.is_finite() || !finite(s.angle) || !finite(s.blur_width) || !finite(s.stroke.width)) return;
    if (r.is_negative()) return;
    const bool rotated = s.angle != 0.0f;
    const float w = s.stroke.is_empty() ? 0.0f : s.stroke.width * ppp_;
    if (s.round_to_pixels.value_or(options_.round_rects_to_pixels && !rotated)) {
        // Snap the outermost edge of ink to the pixel grid, so a centred stroke of
        // odd width covers whole pixels instead of two half-lit ones.
        const float o = w == 0.0f                              ? 0.0f
                        : s.stroke_kind == StrokeKind::Middle  ? w * 0.5f
                        : s.stroke_kind == StrokeKind::Outside ? w
                                                               : 0.0f;
        const Vec2 ov = Vec2::splat(o);
        r = {(r.min - ov).round() + ov, (r.max + ov).round() - ov};
    }
    // A look drawn moments ago needs only its rings moved to this rectangle.
    const bool plain = !rotated && !s.brush;
    RectLook look{};
    if (plain) {
        look = {s.corner_radius.to_word(),    s.fill.to_word(), s.stroke.width, s.stroke.color.to_word(), s.blur_width,
                std::uint32_t(s.stroke_kind), r.width(),        r.height()};
        RectMemo& e = rect_memo_[slot_of(look, kRectMemos)];
        if (e.draws >= 0 && same_bits(e.look, look)) {
            if (e.draws == 0) return;
            if (e.draw.t->built == e.draw.built) return draw_rings(e.draw, r, m);
        }
        draws_ = 0;
    }
    auto remember = [&] {
        if (!plain || draws_ > 1) return;
        RectMemo& e = rect_memo_[slot_of(look, kRectMemos)];
        e.look = look;
        e.draws = draws_;
        e.draw = last_draw_;
    };
    const float blur = std::clamp(s.blur_width * ppp_, 0.0f, std::min(r.width(), r.height()));
    const float max_r = std::min(r.width(), r.height()) * 0.5f;
    auto cr = [&](std::uint8_t v) { return std::min(float(v) * ppp_, max_r); };
    const float nw = cr(s.corner_radius.nw), ne = cr(s.corner_radius.ne), sw = cr(s.corner_radius.sw),
                se = cr(s.corner_radius.se);
    if (!rotated && !s.brush && r.is_positive() && (w == 0.0f || w >= aa_)) {
        if (blur > aa_ && !s.fill.is_transparent()) {
            // Soft edge as wide as the blur, centred on the outline; its inner side
            // turns sharp where it is deeper than a corner's radius instead of crossing.
            const float depth = std::min(r.width(), r.height()) * 0.5f;
            const float d[2] = {blur * 0.5f, std::max(-blur * 0.5f, -depth)};
            const Color32 c[2] = {Color32::CLEAR, s.fill};
            rounded_rings(r, nw, ne, se, sw, d, c, 2, true, m);
            if (w > 0.0f) rect_rings(r, {nw, ne, sw, se}, Color32::CLEAR, w, s.stroke.color, s.stroke_kind, m);
            return remember();
        }
        rect_rings(r, {nw, ne, sw, se}, s.fill, w, s.stroke.color, s.stroke_kind, m);
        return remember();
    }
    const Pos2 center = r.center();
    const float ca = std::cos(s.angle), sa = std::sin(s.angle);

    auto build = [&](const Rect& rr, float dnw, float dne, float dse, float dsw) {
        pts_.clear();
        auto corner = [&](Pos2 c, float rad, float a0) {
            if (rad > 0.0f) {
                add_arc(c, rad, a0, a0 + 0.5f * kPi);
            } else {
                pts_.push_back(c);
            }
        };
        // Clockwise on screen from the north-west corner.
        corner({rr.min.x + dnw, rr.min.y + dnw}, dnw, kPi);
        corner({rr.max.x - dne, rr.min.y + dne}, dne, 1.5f * kPi);
        corner({rr.max.x - dse, rr.max.y - dse}, dse, 0.0f);
        corner({rr.min.x + dsw, rr.max.y - dsw}, dsw, 0.5f * kPi);
        if (rotated) {
            for (auto& p : pts_) {
                const Vec2 d = p - center;
                p = center + Vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
            }
        }
    };

    const bool has_fill = !s.fill.is_transparent();
    if (has_fill && r.is_positive()) {
        build(r, nw, ne, se, sw);
        if (compute_normals(true)) {
            const float feather = std::max(aa_, blur);
            const Rect* uv = s.brush ? &s.brush->uv : nullptr;
            if (uv && rotated) {
                // The brush maps the unrotated rectangle: undo the rotation for uvs.
                Mesh tmp(m.texture_id);
                fill_convex(s.fill, feather, tmp, &r, uv);
                for (auto& v : tmp.vertices) {
                    const Vec2 d = v.pos - center;
                    const Pos2 un = center + Vec2(d.x * ca + d.y * sa, -d.x * sa + d.y * ca);
                    const float tx = r.width() != 0 ? (un.x - r.min.x) / r.width() : 0.0f;
                    const float ty = r.height() != 0 ? (un.y - r.min.y) / r.height() : 0.0f;
                    v.uv = uv->lerp_inside({tx, ty});
                }
                m.append(tmp);
            } else {
                fill_convex(s.fill, feather, m, uv ? &r : nullptr, uv);
            }
        }
    }
    if (w > 0.0f) {
        float off = 0.0f;
        if (s.stroke_kind == StrokeKind::Inside) off = -w * 0.5f;
        if (s.stroke_kind == StrokeKind::Outside) off = w * 0.5f;
        const Rect sr = r.expand(off);
        if (sr.is_negative()) return;
        auto adj = [&](float v) { return std::max(v + off, 0.0f); };
        const float lim = std::min(sr.width(), sr.height()) * 0.5f;
        build(sr, std::min(adj(nw), lim), std::min(adj(ne), lim), std::min(adj(se), lim), std::min(adj(sw), lim));
        if (compute_normals(true)) stroke(true, w, s.stroke.color, m);
    }
}

void Tessellator::text(const TextShape& s, const Rect& clip_px, std::vector<ClippedPrimitive>* out, Mesh* single) {
    if (!s.galley) return;
    Mesh& m = target(clip_px, kFontTexture, out, single);
    const std::size_t v0 = m.vertices.size();
    // The text module works in points; its quads are finite and its indices in range.
    tessellate_text_shape(s, ppp_, m);
    if (ppp_ != 1.0f)
        for (std::size_t i = v0; i < m.vertices.size(); ++i) m.vertices[i].pos = scale(m.vertices[i].pos, ppp_);
}

void Tessellator::mesh(const Mesh& src, Mesh& m) {
    if (src.indices.empty() || !src.is_valid()) return;
    for (const auto& v : src.vertices)
        if (!v.pos.is_finite() || !v.uv.is_finite()) return;
    const std::uint32_t base = std::uint32_t(m.vertices.size());
    m.reserve(src.vertices.size(), src.indices.size());
    for (const auto& v : src.vertices) m.vertices.push_back({scale(v.pos, ppp_), v.uv, v.color});
    for (std::uint32_t i : src.indices) m.indices.push_back(base + i);
}

}  // namespace velko::gui
