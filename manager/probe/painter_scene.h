/* The scene that the "painter" test plug-in paints through the painter
 * table (one shape record of every tag, a mesh and vectors from its own
 * allocator, laid-out text) and that the probe build's "painter" content
 * paints with the GUI library directly, for the end-to-end test to compare.
 * Screen pixels (one point is one pixel in the stand-in). C, so that both a
 * plug-in and the host include it. */
#ifndef VELKO_PROBE_PAINTER_SCENE_H
#define VELKO_PROBE_PAINTER_SCENE_H

#include <stdint.h>

typedef struct {
    float x, y;
} ScenePoint;
typedef struct {
    uint8_t r, g, b, a; /* premultiplied */
} SceneColor;

/* Every shape is painted on this layer (foreground order), clipped to this
 * rectangle; some shapes reach across its edges. */
#define SCENE_LAYER_ID UINT64_C(0x5CE7E5CE7E)
static const float kSceneClip[4] = {60.0f, 60.0f, 460.0f, 380.0f};
/* The test compares this area, the clip rectangle grown by 40. */
static const float kSceneArea[4] = {20.0f, 20.0f, 500.0f, 420.0f};

static const SceneColor kSceneWhite = {255, 255, 255, 255};

/* tag 2 */
static const ScenePoint kSceneCircleCentre = {100.0f, 100.0f};
static const float kSceneCircleRadius = 30.0f;
static const SceneColor kSceneCircleFill = {220, 40, 40, 255};
/* tag 3 */
static const ScenePoint kSceneEllipseCentre = {200.0f, 100.0f};
static const ScenePoint kSceneEllipseRadii = {50.0f, 25.0f};
static const SceneColor kSceneEllipseFill = {40, 200, 60, 255};
/* tag 4 */
static const ScenePoint kSceneSegment[2] = {{260.0f, 80.0f}, {340.0f, 130.0f}};
static const SceneColor kSceneSegmentColor = {240, 220, 20, 255};
/* tag 5: a closed triangle, filled */
static const ScenePoint kScenePolyline[3] = {{360.0f, 70.0f}, {440.0f, 70.0f}, {400.0f, 130.0f}};
static const SceneColor kScenePolylineFill = {40, 60, 220, 255};
/* tag 6: a rounded rectangle filled through a brush (the white texel of the
 * font atlas), and a translucent one across the clip's left edge */
static const float kSceneBrushRect[4] = {80.0f, 160.0f, 180.0f, 220.0f};
static const SceneColor kSceneBrushFill = {200, 40, 200, 255};
static const SceneColor kSceneBrushStroke = {20, 220, 220, 255};
static const float kSceneEdgeRect[4] = {30.0f, 250.0f, 130.0f, 300.0f};
static const SceneColor kSceneEdgeFill = {120, 60, 0, 160};
/* tag 7: laid-out text over an opaque backing (so its pixels are its own) */
static const char kSceneText[] = "Painter \xE6\xBC\xA2\xE5\xAD\x97 42";
static const float kSceneTextSize = 20.0f;
static const ScenePoint kSceneTextPos = {210.0f, 170.0f};
static const float kSceneTextBacking[4] = {200.0f, 160.0f, 380.0f, 205.0f};
static const SceneColor kSceneTextBackingColor = {30, 30, 30, 255};
static const SceneColor kSceneTextColor = {250, 250, 160, 255};
/* tag 8: a mesh of two triangles with a colour per vertex (white texel) */
static const ScenePoint kSceneMesh[4] = {{300.0f, 220.0f}, {420.0f, 220.0f}, {300.0f, 280.0f}, {420.0f, 280.0f}};
static const SceneColor kSceneMeshColors[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
static const uint32_t kSceneMeshIndices[6] = {0, 1, 2, 2, 1, 3};
/* tag 9 */
static const ScenePoint kSceneQuadratic[3] = {{80.0f, 340.0f}, {150.0f, 250.0f}, {220.0f, 340.0f}};
/* tag 10 */
static const ScenePoint kSceneCubic[4] = {{240.0f, 330.0f}, {280.0f, 280.0f}, {330.0f, 370.0f}, {370.0f, 320.0f}};
static const SceneColor kSceneCurveColor = {255, 160, 0, 255};
/* tag 1: a list holding a circle and a list of two circles, one across the clip's right edge */
static const ScenePoint kSceneListCircles[3] = {{420.0f, 320.0f}, {400.0f, 350.0f}, {455.0f, 300.0f}};
static const float kSceneListRadius = 18.0f;
static const SceneColor kSceneListFill = {0, 180, 180, 255};
/* a second text over its own backing, drawn every frame from a handle laid
 * out in the first frame and kept (across device resets and font changes) */
static const char kSceneKeptText[] = "Kept across resets";
static const float kSceneKeptSize = 16.0f;
static const ScenePoint kSceneKeptPos = {140.0f, 228.0f};
static const float kSceneKeptBacking[4] = {135.0f, 224.0f, 295.0f, 248.0f};

#endif /* VELKO_PROBE_PAINTER_SCENE_H */
