#include "velko-ui/shapes.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "velko-ui/abi.hpp"
#include "velko-ui/text_layout.hpp"

namespace velko::ui {

namespace {

bool readable(const VelkoVec& v, std::size_t element_size, const char* what) {
    return vector_readable(v, element_size, what);
}

void destroy_box(const VelkoBox& b, bool contents_moved_out, const char* what) {
    if (!b.ptr) return;
    if (b.table && b.table->destroy)
        b.table->destroy(b.ptr, contents_moved_out ? 1 : 0, 1);
    else
        log_once(std::string(what) + ": a box without a table to release it through; not released");
}

gui::Color32 color(VelkoColor32 c) { return color_from(c); }
gui::Pos2 pos(VelkoVec2 v) { return {v.x, v.y}; }
gui::Stroke stroke(const VelkoStrokeRecord& s) { return {s.width, color(s.color)}; }
gui::PathStroke path_stroke(const VelkoPathStrokeRecord& s, const char* what) {
    return {s.width, color(s.color), stroke_kind_from(s.kind, what)};
}

gui::Shape convert(const VelkoShapeRecord& r, int depth);

gui::Shape convert_list(const VelkoVec& v, int depth) {
    if (depth >= kMaxShapeListDepth) {
        log_once("shape list: nested deeper than " + std::to_string(kMaxShapeListDepth) +
                 " lists; released, not drawn");
        destroy_vector(v, "shape list");
        return gui::Shape::noop();
    }
    if (!readable(v, sizeof(VelkoShapeRecord), "shape list")) {
        destroy_vector(v, "shape list");
        return gui::Shape::noop();
    }
    std::vector<gui::Shape> shapes;
    shapes.reserve(v.len);
    const auto* bytes = static_cast<const std::uint8_t*>(v.ptr);
    for (std::uint32_t i = 0; i < v.len; ++i) {
        VelkoShapeRecord e;
        std::memcpy(&e, bytes + std::size_t(i) * sizeof e, sizeof e);
        shapes.push_back(convert(e, depth + 1));
    }
    destroy_emptied(v, "shape list");
    return gui::Shape::list(std::move(shapes));
}

std::shared_ptr<const gui::Brush> take_brush(const VelkoRectShape& r) {
    if (r.brush_tag == VELKO_ABSENT) return nullptr;  // the box fields are not read
    if (r.brush_tag != VELKO_PRESENT) {
        log_once("rectangle: brush tag " + std::to_string(r.brush_tag) + " is neither present nor absent, no brush");
        return nullptr;
    }
    if (!r.brush.ptr) {
        log_once("rectangle: a brush box at address 0, no brush");
        return nullptr;
    }
    VelkoBrushRecord b;
    std::memcpy(&b, r.brush.ptr, sizeof b);
    destroy_box(r.brush, true, "rectangle brush");
    const auto tex = texture_from(b.texture.kind, b.texture.id, "rectangle brush");
    if (!tex) return nullptr;
    return std::make_shared<const gui::Brush>(gui::Brush{*tex, rect_from(b.uv)});
}

gui::Shape convert_mesh(const VelkoBox& box) {
    if (!box.ptr) {
        log_once("mesh: a mesh box at address 0, nothing drawn");
        return gui::Shape::noop();
    }
    VelkoMeshRecord m;
    std::memcpy(&m, box.ptr, sizeof m);
    destroy_box(box, true, "mesh");
    auto mesh = std::make_shared<gui::Mesh>();
    bool ok = readable(m.indices, sizeof(std::uint32_t), "mesh indices") &&
              readable(m.vertices, sizeof(VelkoVertexRecord), "mesh vertices");
    if (ok) {
        mesh->indices.resize(m.indices.len);
        if (m.indices.len) std::memcpy(mesh->indices.data(), m.indices.ptr, std::size_t(m.indices.len) * 4);
        mesh->vertices.resize(m.vertices.len);
        const auto* vb = static_cast<const std::uint8_t*>(m.vertices.ptr);
        for (std::uint32_t i = 0; i < m.vertices.len; ++i) {
            VelkoVertexRecord v;
            std::memcpy(&v, vb + std::size_t(i) * sizeof v, sizeof v);
            mesh->vertices[i] = {pos(v.pos), pos(v.uv), color(v.color)};
        }
    }
    destroy_emptied(m.indices, "mesh indices");
    destroy_emptied(m.vertices, "mesh vertices");
    if (!ok) return gui::Shape::noop();
    if (!mesh->is_valid()) {
        log_once("mesh: " + std::to_string(mesh->indices.size()) + " indices over " +
                 std::to_string(mesh->vertices.size()) +
                 " vertices are not whole triangles of its own vertices; nothing drawn");
        return gui::Shape::noop();
    }
    const auto tex = texture_from(m.texture.kind, m.texture.id, "mesh");
    if (!tex) return gui::Shape::noop();
    mesh->texture_id = *tex;
    return gui::Shape(gui::MeshShape{std::move(mesh)});
}

gui::Shape convert(const VelkoShapeRecord& r, int depth) {
    switch (r.tag) {
        case VELKO_SHAPE_NOTHING: return gui::Shape::noop();
        case VELKO_SHAPE_LIST: return convert_list(r.as.list, depth);
        case VELKO_SHAPE_CIRCLE: {
            const VelkoCircleShape& c = r.as.circle;
            return gui::Shape(gui::CircleShape{pos(c.center), c.radius, color(c.fill), stroke(c.stroke)});
        }
        case VELKO_SHAPE_ELLIPSE: {
            const VelkoEllipseShape& e = r.as.ellipse;
            return gui::Shape(
                gui::EllipseShape{pos(e.center), {e.radius.x, e.radius.y}, color(e.fill), stroke(e.stroke), e.angle});
        }
        case VELKO_SHAPE_SEGMENT: {
            const VelkoSegmentShape& s = r.as.segment;
            return gui::Shape::line_segment(pos(s.points[0]), pos(s.points[1]), stroke(s.stroke));
        }
        case VELKO_SHAPE_POLYLINE: {
            const VelkoPolylineShape& p = r.as.polyline;
            auto points = take_points(p.points, "polyline");
            if (!points) return gui::Shape::noop();
            return gui::Shape(
                gui::PathShape{std::move(*points), p.closed != 0, color(p.fill), path_stroke(p.stroke, "polyline")});
        }
        case VELKO_SHAPE_RECT: {
            const VelkoRectShape& s = r.as.rect;
            gui::RectShape rs;
            rs.brush = take_brush(s);
            rs.rect = rect_from(s.rect);
            rs.stroke = {s.stroke_width, color(s.stroke_color)};
            rs.corner_radius = {s.corner_radius.nw, s.corner_radius.ne, s.corner_radius.sw, s.corner_radius.se};
            rs.fill = color(s.fill);
            rs.stroke_kind = stroke_kind_from(s.stroke_kind, "rectangle");
            rs.blur_width = s.blur_width;
            rs.angle = s.angle;
            if (s.round_to_pixels_tag == VELKO_PRESENT) rs.round_to_pixels = s.round_to_pixels != 0;
            return gui::Shape(std::move(rs));
        }
        case VELKO_SHAPE_TEXT: {
            const VelkoTextShape& t = r.as.text;
            auto galley = take_handle(&t.layout, "text shape");
            if (!galley) return gui::Shape::noop();
            gui::TextShape ts;
            ts.pos = pos(t.pos);
            ts.galley = std::move(galley);
            ts.underline = stroke(t.underline);
            if (t.override_color.tag == VELKO_PRESENT) ts.override_text_color = color(t.override_color.value);
            ts.fallback_color = color(t.fallback_color);
            ts.opacity_factor = t.opacity;
            ts.angle = t.angle;
            return gui::Shape(std::move(ts));
        }
        case VELKO_SHAPE_MESH: return convert_mesh(r.as.mesh.mesh);
        case VELKO_SHAPE_QUADRATIC_BEZIER: {
            const VelkoQuadraticBezierShape& q = r.as.quadratic;
            return gui::Shape(gui::QuadraticBezierShape{{pos(q.points[0]), pos(q.points[1]), pos(q.points[2])},
                                                        q.closed != 0,
                                                        color(q.fill),
                                                        path_stroke(q.stroke, "quadratic curve")});
        }
        case VELKO_SHAPE_CUBIC_BEZIER: {
            const VelkoCubicBezierShape& c = r.as.cubic;
            return gui::Shape(
                gui::CubicBezierShape{{pos(c.points[0]), pos(c.points[1]), pos(c.points[2]), pos(c.points[3])},
                                      c.closed != 0,
                                      color(c.fill),
                                      path_stroke(c.stroke, "cubic curve")});
        }
        default:
            log_once("shape record: tag " + std::to_string(r.tag) +
                     " is not one of 0 to 10; nothing drawn and nothing released");
            return gui::Shape::noop();
    }
}

}  // namespace

gui::Shape convert_shape_record(const VelkoShapeRecord& record) { return convert(record, 0); }

void release_shape_record(const VelkoShapeRecord& r) {
    switch (r.tag) {
        case VELKO_SHAPE_LIST: destroy_vector(r.as.list, "shape list"); break;
        case VELKO_SHAPE_POLYLINE: destroy_vector(r.as.polyline.points, "polyline"); break;
        case VELKO_SHAPE_RECT:
            if (r.as.rect.brush_tag == VELKO_PRESENT) destroy_box(r.as.rect.brush, false, "rectangle brush");
            break;
        case VELKO_SHAPE_TEXT: release_handle(&r.as.text.layout, "text shape"); break;
        case VELKO_SHAPE_MESH: destroy_box(r.as.mesh.mesh, false, "mesh"); break;
        default:
            if (r.tag > VELKO_SHAPE_CUBIC_BEZIER)
                log_once("shape record: tag " + std::to_string(r.tag) + " is not one of 0 to 10; nothing released");
            break;
    }
}

std::vector<gui::Shape> convert_shape_vector(const VelkoVec& v) {
    std::vector<gui::Shape> shapes;
    if (!readable(v, sizeof(VelkoShapeRecord), "shape vector")) {
        destroy_vector(v, "shape vector");
        return shapes;
    }
    shapes.reserve(v.len);
    const auto* bytes = static_cast<const std::uint8_t*>(v.ptr);
    for (std::uint32_t i = 0; i < v.len; ++i) {
        VelkoShapeRecord e;
        std::memcpy(&e, bytes + std::size_t(i) * sizeof e, sizeof e);
        shapes.push_back(convert(e, 1));
    }
    destroy_emptied(v, "shape vector");
    return shapes;
}

void release_shape_vector(const VelkoVec& v) {
    if (!readable(v, sizeof(VelkoShapeRecord), "shape vector")) {
        destroy_vector(v, "shape vector");
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(v.ptr);
    for (std::uint32_t i = 0; i < v.len; ++i) {
        VelkoShapeRecord e;
        std::memcpy(&e, bytes + std::size_t(i) * sizeof e, sizeof e);
        release_shape_record(e);
    }
    destroy_emptied(v, "shape vector");
}

std::optional<std::vector<gui::Pos2>> take_points(const VelkoVec& v, const char* what) {
    std::optional<std::vector<gui::Pos2>> points;
    if (readable(v, sizeof(VelkoVec2), what)) {
        points.emplace(v.len);
        const auto* bytes = static_cast<const std::uint8_t*>(v.ptr);
        for (std::uint32_t i = 0; i < v.len; ++i) {
            VelkoVec2 p;
            std::memcpy(&p, bytes + std::size_t(i) * sizeof p, sizeof p);
            (*points)[i] = pos(p);
        }
    }
    destroy_emptied(v, what);
    return points;
}

bool vector_readable(const VelkoVec& v, std::size_t element_size, const char* what) {
    if (v.len == 0) return true;
    if (v.ptr && v.len <= v.cap && std::uint64_t(v.len) * element_size <= std::uint64_t(INT32_MAX)) return true;
    log_once(std::string(what) + ": a vector of " + std::to_string(v.len) + " elements (capacity " +
             std::to_string(v.cap) + ") whose data cannot be read; refused");
    return false;
}

void destroy_emptied(VelkoVec v, const char* what) {
    v.len = 0;
    destroy_vector(v, what);
}

void destroy_vector(const VelkoVec& v, const char* what) {
    VelkoVec copy = v;  // the plug-in's record is never written
    if (copy.vtable && copy.vtable->destroy)
        copy.vtable->destroy(&copy);
    else
        log_once(std::string(what) + ": a vector without a table to release it through; not released");
}

gui::StrokeKind stroke_kind_from(std::uint8_t kind, const char* what) {
    if (kind <= 2) return gui::StrokeKind(kind);
    log_once(std::string(what) + ": stroke kind " + std::to_string(kind) + " is not one of 0 to 2, taken as 1");
    return gui::StrokeKind::Middle;
}

std::optional<gui::TextureId> texture_from(std::uint32_t kind, std::uint64_t id, const char* what) {
    if (kind == 0) return gui::TextureId::managed(id);
    if (kind == 1) return gui::TextureId::user(id);
    log_once(std::string(what) + ": texture kind " + std::to_string(kind) + " is not 0 or 1; not drawn");
    return std::nullopt;
}

}  // namespace velko::ui
