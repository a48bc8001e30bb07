// The probe's "painter" content: the scene of painter_scene.h painted with
// the GUI library directly, as the reference for what the painter test
// plug-in paints through the painter table.
#include <memory>

#include "gui/painter.hpp"
#include "painter_scene.h"
#include "probe_painter.hpp"

namespace velko::probe {

namespace {
using namespace velko::gui;

Pos2 pos(ScenePoint p) { return {p.x, p.y}; }
// The scene's channels already include alpha, so they are taken as they stand; multiplying again
// would darken translucent fills such as kSceneEdgeFill, whose red of 120 belongs with its alpha
// of 160.
Color32 color(SceneColor c) { return Color32::from_rgba_premultiplied(c.r, c.g, c.b, c.a); }
// The four floats are two corners, not a corner and a size: kSceneClip runs from (60, 60) to (460,
// 380), so it is 400 by 320.
Rect rect(const float r[4]) { return Rect({r[0], r[1]}, {r[2], r[3]}); }
Shape circle(ScenePoint c, float r, SceneColor fill, float stroke) {
    return Shape(CircleShape{pos(c), r, color(fill), Stroke{stroke, color(kSceneWhite)}});
}
}  // namespace

void paint_scene(Context& ctx) {
    Painter p = layer_painter(ctx, LayerId{Order::Foreground, Id::from_raw(SCENE_LAYER_ID)});
    // Has to come before the first add, since the clip applies to what is painted after it.
    p.shrink_clip_rect(rect(kSceneClip));
    const Color32 white = color(kSceneWhite);
    p.add(circle(kSceneCircleCentre, kSceneCircleRadius, kSceneCircleFill, 2.0f));
    p.add(Shape(EllipseShape{pos(kSceneEllipseCentre),
                             {kSceneEllipseRadii.x, kSceneEllipseRadii.y},
                             color(kSceneEllipseFill),
                             {2.0f, white},
                             0.0f}));
    p.line_segment(pos(kSceneSegment[0]), pos(kSceneSegment[1]), {3.0f, color(kSceneSegmentColor)});
    p.add(Shape::convex_polygon({pos(kScenePolyline[0]), pos(kScenePolyline[1]), pos(kScenePolyline[2])},
                                color(kScenePolylineFill), {2.0f, white, StrokeKind::Middle}));
    RectShape brushed = RectShape::filled(rect(kSceneBrushRect), CornerRadius::same(8), color(kSceneBrushFill));
    brushed.stroke = {2.0f, color(kSceneBrushStroke)};
    brushed.stroke_kind = StrokeKind::Inside;
    // The texture rectangle has no extent, so every pixel of the shape samples the one point (0,
    // 0) of the font atlas, and the fill colour comes through unchanged while that texel is white.
    brushed.brush = std::make_shared<const Brush>(Brush{kFontTexture, Rect({0, 0}, {0, 0})});
    p.add(Shape(std::move(brushed)));
    // Spans x 30 to 130 while the clip starts at 60, so the left 30 pixels are cut off.
    p.rect_filled(rect(kSceneEdgeRect), {}, color(kSceneEdgeFill));
    // Goes in before the text, because later shapes cover earlier ones.
    p.rect_filled(rect(kSceneTextBacking), {}, color(kSceneTextBackingColor));
    p.galley(pos(kSceneTextPos),
             ctx.fonts().layout_job(LayoutJob::simple_singleline(kSceneText, FontId::proportional(kSceneTextSize),
                                                                 color(kSceneTextColor))),
             white);
    auto mesh = std::make_shared<Mesh>(kFontTexture);
    for (int i = 0; i < 4; ++i) mesh->add_colored_vertex(pos(kSceneMesh[i]), color(kSceneMeshColors[i]));
    // The triangles 0-1-2 and 2-1-3 share the edge between vertices 1 and 2.
    for (std::uint32_t i : kSceneMeshIndices) mesh->indices.push_back(i);
    p.add(Shape(MeshShape{std::move(mesh)}));
    const PathStroke curve{3.0f, color(kSceneCurveColor), StrokeKind::Middle};
    p.add(Shape(QuadraticBezierShape{
        {pos(kSceneQuadratic[0]), pos(kSceneQuadratic[1]), pos(kSceneQuadratic[2])}, false, {}, curve}));
    p.add(Shape(CubicBezierShape{
        {pos(kSceneCubic[0]), pos(kSceneCubic[1]), pos(kSceneCubic[2]), pos(kSceneCubic[3])}, false, {}, curve}));
    // The last circle reaches x 455 + 18 = 473 and is cut at 460, which shows that the clip also
    // holds inside nested lists.
    p.add(Shape::list({circle(kSceneListCircles[0], kSceneListRadius, kSceneListFill, 0.0f),
                       Shape::list({circle(kSceneListCircles[1], kSceneListRadius, kSceneListFill, 0.0f),
                                    circle(kSceneListCircles[2], kSceneListRadius, kSceneListFill, 0.0f)})}));
    p.rect_filled(rect(kSceneKeptBacking), {}, color(kSceneTextBackingColor));
    // Here the layout is requested again on every call, with no handle kept between frames.
    p.galley(pos(kSceneKeptPos),
             ctx.fonts().layout_no_wrap(kSceneKeptText, FontId::proportional(kSceneKeptSize), white), white);
}

}  // namespace velko::probe
