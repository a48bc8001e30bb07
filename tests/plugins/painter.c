/* Paints the scene of manager/probe/painter_scene.h every frame through the
 * painter table, as a plug-in author would: one shape record of every tag,
 * with the vectors and boxes they carry on the module's own heap, a mesh
 * among them, and laid-out text (one handle laid out anew each frame, one
 * kept from the first frame on). One record with a tag the host must refuse
 * goes in too. Every tenth frame it prints
 *   PAINTER frame=N live=L consecutive=C
 * with L the allocations of this frame the host has not released yet (0
 * when each went back exactly once) and C whether the entry indices it got
 * were consecutive. */
#include <math.h>

#include "manager/probe/painter_scene.h"
#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

static long live = 0;

static void* own_alloc(size_t n) {
    ++live;
    return malloc(n ? n : 1);
}
static void own_free(void* p) {
    --live;
    free(p);
}

static void release_record(VelkoShapeRecord* r);

static void VELKO_CALL vec_destroy(void* p) {
    VelkoVec* v = (VelkoVec*)p;
    own_free(v->ptr);
    v->ptr = NULL;
    v->len = v->cap = 0;
}
static const VelkoVecTable vec_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, vec_destroy, NULL, NULL};

/* A vector of shape records releases the records still in it. */
static void VELKO_CALL shapes_destroy(void* p) {
    VelkoVec* v = (VelkoVec*)p;
    uint32_t i;
    for (i = 0; i < v->len; ++i) release_record((VelkoShapeRecord*)v->ptr + i);
    vec_destroy(p);
}
static const VelkoVecTable shapes_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, shapes_destroy, NULL, NULL};

static void VELKO_CALL mesh_destroy(void* p, uint8_t leave_contents, uint8_t free_memory) {
    VelkoMeshRecord* m = (VelkoMeshRecord*)p;
    if (!leave_contents) {
        m->indices.vtable->destroy(&m->indices);
        m->vertices.vtable->destroy(&m->vertices);
    }
    if (free_memory) own_free(p);
}
static const VelkoBoxTable mesh_table = {VELKO_BOX_TABLE_MASK, NULL, NULL, mesh_destroy, NULL};

static void VELKO_CALL brush_destroy(void* p, uint8_t leave_contents, uint8_t free_memory) {
    (void)leave_contents;
    if (free_memory) own_free(p);
}
static const VelkoBoxTable brush_table = {VELKO_BOX_TABLE_MASK, NULL, NULL, brush_destroy, NULL};

static void release_record(VelkoShapeRecord* r) {
    switch (r->tag) {
        case VELKO_SHAPE_LIST: r->as.list.vtable->destroy(&r->as.list); break;
        case VELKO_SHAPE_POLYLINE: r->as.polyline.points.vtable->destroy(&r->as.polyline.points); break;
        case VELKO_SHAPE_RECT:
            if (r->as.rect.brush_tag == VELKO_PRESENT) r->as.rect.brush.table->destroy(r->as.rect.brush.ptr, 0, 1);
            break;
        case VELKO_SHAPE_TEXT: velko_text_layout_release(&r->as.text.layout); break;
        case VELKO_SHAPE_MESH: r->as.mesh.mesh.table->destroy(r->as.mesh.mesh.ptr, 0, 1); break;
        default: break;
    }
}

static VelkoVec own_vec(const void* data, uint32_t n, uint32_t size, const VelkoVecTable* table) {
    VelkoVec v;
    v.ptr = own_alloc((size_t)n * size);
    if (n) memcpy(v.ptr, data, (size_t)n * size);
    v.len = v.cap = n;
    v.vtable = table;
    return v;
}

static VelkoBox own_box(const void* data, uint32_t size, const VelkoBoxTable* table) {
    VelkoBox b;
    b.ptr = own_alloc(size);
    memcpy(b.ptr, data, size);
    b.table = table;
    return b;
}

static VelkoColor32 col(SceneColor c) {
    VelkoColor32 v;
    v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
    return v;
}
static VelkoVec2 pt(ScenePoint p) {
    VelkoVec2 v;
    v.x = p.x, v.y = p.y;
    return v;
}
static VelkoRect rect_of(const float r[4]) {
    VelkoRect v;
    v.min.x = r[0], v.min.y = r[1], v.max.x = r[2], v.max.y = r[3];
    return v;
}
static VelkoStrokeRecord stroke(float width, SceneColor c) {
    VelkoStrokeRecord s;
    s.width = width;
    s.color = col(c);
    return s;
}
static VelkoPathStrokeRecord path_stroke(float width, SceneColor c, uint8_t kind) {
    VelkoPathStrokeRecord s;
    memset(&s, 0, sizeof s);
    s.color = col(c);
    s.width = width;
    s.kind = kind;
    return s;
}

static VelkoShapeRecord circle_record(ScenePoint c, float r, SceneColor fill, float stroke_width) {
    VelkoShapeRecord s;
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_CIRCLE;
    s.as.circle.center = pt(c);
    s.as.circle.radius = r;
    s.as.circle.fill = col(fill);
    s.as.circle.stroke = stroke(stroke_width, kSceneWhite);
    return s;
}

static VelkoShapeRecord rect_record(const float r[4], SceneColor fill, uint8_t radius) {
    VelkoShapeRecord s;
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_RECT;
    s.as.rect.brush_tag = VELKO_ABSENT;
    s.as.rect.rect = rect_of(r);
    s.as.rect.corner_radius.nw = s.as.rect.corner_radius.ne = radius;
    s.as.rect.corner_radius.sw = s.as.rect.corner_radius.se = radius;
    s.as.rect.fill = col(fill);
    s.as.rect.stroke_kind = VELKO_STROKE_OUTSIDE;
    s.as.rect.round_to_pixels_tag = VELKO_ABSENT;
    return s;
}

static VelkoTextLayoutHandle kept;
static int have_kept = 0;
static long frame = 0;
static int consecutive = 1;

static uint32_t next_index;
static int first_entry;
static void add(const VelkoPainter* p, VelkoShapeRecord* r) {
    uint32_t i = p->table->add_shape(p->table, p->box, r);
    if (!first_entry && i != next_index) consecutive = 0;
    first_entry = 0;
    next_index = i + 1;
}

static void VELKO_CALL overlay_ui(const VelkoRegionView* view, const VelkoHostContext* host) {
    const VelkoRegionSlots* r = view->table;
    VelkoLayerRecord layer;
    VelkoRect clip = rect_of(kSceneClip);
    VelkoPainter on_layer, p;
    VelkoShapeRecord s;
    VelkoFontIdRecord font;
    (void)host;
    memset(&layer, 0, sizeof layer);
    layer.id = SCENE_LAYER_ID;
    layer.order = VELKO_ORDER_FOREGROUND;
    on_layer = velko_painter(r->layer_painter(r, view->region, &layer));
    p = velko_painter(on_layer.table->with_clip_rect(on_layer.table, on_layer.box, &clip));
    velko_painter_drop(&on_layer);
    first_entry = 1;

    /* tag 2 */
    s = circle_record(kSceneCircleCentre, kSceneCircleRadius, kSceneCircleFill, 2.0f);
    add(&p, &s);
    /* tag 3 */
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_ELLIPSE;
    s.as.ellipse.center = pt(kSceneEllipseCentre);
    s.as.ellipse.radius = pt(kSceneEllipseRadii);
    s.as.ellipse.fill = col(kSceneEllipseFill);
    s.as.ellipse.stroke = stroke(2.0f, kSceneWhite);
    add(&p, &s);
    /* tag 4 */
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_SEGMENT;
    s.as.segment.points[0] = pt(kSceneSegment[0]);
    s.as.segment.points[1] = pt(kSceneSegment[1]);
    s.as.segment.stroke = stroke(3.0f, kSceneSegmentColor);
    add(&p, &s);
    /* tag 5: points in a vector of our own */
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_POLYLINE;
    s.as.polyline.points = own_vec(kScenePolyline, 3, sizeof(VelkoVec2), &vec_table);
    s.as.polyline.stroke = path_stroke(2.0f, kSceneWhite, VELKO_STROKE_MIDDLE);
    s.as.polyline.fill = col(kScenePolylineFill);
    s.as.polyline.closed = 1;
    add(&p, &s);
    /* tag 6 with a brush box of our own */
    {
        VelkoBrushRecord brush;
        memset(&brush, 0, sizeof brush); /* managed texture 0, its white texel */
        s = rect_record(kSceneBrushRect, kSceneBrushFill, 8);
        s.as.rect.brush_tag = VELKO_PRESENT;
        s.as.rect.brush = own_box(&brush, sizeof brush, &brush_table);
        s.as.rect.stroke_width = 2.0f;
        s.as.rect.stroke_color = col(kSceneBrushStroke);
        s.as.rect.stroke_kind = VELKO_STROKE_INSIDE;
        add(&p, &s);
    }
    s = rect_record(kSceneEdgeRect, kSceneEdgeFill, 0);
    add(&p, &s);
    /* tag 7: a job laid out this frame, over its backing */
    s = rect_record(kSceneTextBacking, kSceneTextBackingColor, 0);
    add(&p, &s);
    {
        VelkoLayoutJobRecord job;
        VelkoTextSectionRecord section;
        memset(&job, 0, sizeof job);
        memset(&section, 0, sizeof section);
        job.text = velko_cow_borrowed(kSceneText, (uint32_t)strlen(kSceneText));
        section.font.family = VELKO_FONT_PROPORTIONAL;
        section.font.size = kSceneTextSize;
        section.line_height.tag = VELKO_ABSENT;
        section.color = col(kSceneTextColor);
        section.background_expansion = 1.0f;
        section.valign = VELKO_ALIGN_MAX;
        section.byte_end = (uint32_t)strlen(kSceneText);
        job.sections = own_vec(&section, 1, sizeof section, &vec_table);
        job.max_rows = UINT32_MAX;
        job.overflow_character.tag = VELKO_ABSENT;
        job.max_width = INFINITY;
        job.round_output_to_gui = 1;
        memset(&s, 0, sizeof s);
        s.tag = VELKO_SHAPE_TEXT;
        p.table->layout_text_job(&s.as.text.layout, p.table, p.box, &job);
        s.as.text.pos = pt(kSceneTextPos);
        s.as.text.override_color.tag = VELKO_ABSENT;
        s.as.text.fallback_color = col(kSceneWhite);
        s.as.text.opacity = 1.0f;
        add(&p, &s);
    }
    /* tag 8: indices and vertices of our own, in a box of our own */
    {
        VelkoMeshRecord mesh;
        VelkoVertexRecord v[4];
        int i;
        memset(&mesh, 0, sizeof mesh);
        memset(v, 0, sizeof v);
        for (i = 0; i < 4; ++i) {
            v[i].pos = pt(kSceneMesh[i]);
            v[i].color = col(kSceneMeshColors[i]);
        }
        mesh.indices = own_vec(kSceneMeshIndices, 6, sizeof(uint32_t), &vec_table);
        mesh.vertices = own_vec(v, 4, sizeof v[0], &vec_table);
        memset(&s, 0, sizeof s);
        s.tag = VELKO_SHAPE_MESH;
        s.as.mesh.mesh = own_box(&mesh, sizeof mesh, &mesh_table);
        add(&p, &s);
    }
    /* tags 9 and 10 */
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_QUADRATIC_BEZIER;
    s.as.quadratic.points[0] = pt(kSceneQuadratic[0]);
    s.as.quadratic.points[1] = pt(kSceneQuadratic[1]);
    s.as.quadratic.points[2] = pt(kSceneQuadratic[2]);
    s.as.quadratic.stroke = path_stroke(3.0f, kSceneCurveColor, VELKO_STROKE_MIDDLE);
    add(&p, &s);
    memset(&s, 0, sizeof s);
    s.tag = VELKO_SHAPE_CUBIC_BEZIER;
    {
        int i;
        for (i = 0; i < 4; ++i) s.as.cubic.points[i] = pt(kSceneCubic[i]);
    }
    s.as.cubic.stroke = path_stroke(3.0f, kSceneCurveColor, VELKO_STROKE_MIDDLE);
    add(&p, &s);
    /* tag 1: a circle and a list of two circles */
    {
        VelkoShapeRecord inner[2], outer[2];
        inner[0] = circle_record(kSceneListCircles[1], kSceneListRadius, kSceneListFill, 0.0f);
        inner[1] = circle_record(kSceneListCircles[2], kSceneListRadius, kSceneListFill, 0.0f);
        outer[0] = circle_record(kSceneListCircles[0], kSceneListRadius, kSceneListFill, 0.0f);
        memset(&outer[1], 0, sizeof outer[1]);
        outer[1].tag = VELKO_SHAPE_LIST;
        outer[1].as.list = own_vec(inner, 2, sizeof inner[0], &shapes_table);
        memset(&s, 0, sizeof s);
        s.tag = VELKO_SHAPE_LIST;
        s.as.list = own_vec(outer, 2, sizeof outer[0], &shapes_table);
        add(&p, &s);
    }
    /* tag 0, and a tag the host refuses: entries that draw nothing */
    memset(&s, 0, sizeof s);
    add(&p, &s);
    s.tag = 42;
    add(&p, &s);

    /* the kept text, on its backing: a clone of the first frame's handle goes to the host */
    {
        VelkoRect backing = rect_of(kSceneKeptBacking);
        VelkoCornerRadiusRecord none;
        VelkoTextLayoutHandle c;
        memset(&none, 0, sizeof none);
        p.table->rect_filled(p.table, p.box, &backing, none, col(kSceneTextBackingColor));
        if (!have_kept) {
            memset(&font, 0, sizeof font);
            font.family = VELKO_FONT_PROPORTIONAL;
            font.size = kSceneKeptSize;
            p.table->layout_text_no_wrap(&kept, p.table, p.box, (const uint8_t*)kSceneKeptText,
                                         (uint32_t)strlen(kSceneKeptText), &font, col(kSceneWhite));
            have_kept = 1;
        }
        c = kept;
        kept.clone(&c);
        p.table->draw_text_layout(p.table, p.box, kSceneKeptPos.x, kSceneKeptPos.y, &c, col(kSceneWhite));
    }
    velko_painter_drop(&p);
    if (++frame % 10 == 0) say("PAINTER frame=%ld live=%ld consecutive=%d", frame, live, consecutive);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "painter", "paints a scene through the painter table");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
}
