// What the "shapes" probe draws, in screen pixels (one point is one pixel in
// the stand-in); the end-to-end test reads the same table back from the
// screenshot.
#pragma once
#include <cstdint>

namespace velko::probe {

struct Rgba {  // premultiplied
    std::uint8_t r, g, b, a;
};
struct Box {  // [x0, x1) x [y0, y1)
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Box grown(int d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

inline constexpr Box kOpaque{100, 100, 200, 160};
inline constexpr Rgba kOpaqueColor{200, 40, 40, 255};
// Half covering: premultiplied blending gives src + dst * (255 - a) / 255.
inline constexpr Box kTranslucent{220, 420, 320, 480};
inline constexpr Rgba kTranslucentColor{0, 120, 60, 128};
// Stroke of kStrokeWidth inside the box; the inside stays the game's.
inline constexpr Box kStroke{340, 100, 440, 160};
inline constexpr int kStrokeWidth = 6;
inline constexpr Rgba kStrokeColor{240, 230, 20, 255};
// An 8 x 8 texture stretched over the box, one colour per 4 x 4 quadrant;
// the overlay samples linearly, so only the quadrants' middles are exact.
inline constexpr Box kImage{100, 200, 164, 264};
inline constexpr int kTextureSize = 8;
inline constexpr Rgba kTexels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {100, 0, 100, 128}};
// A filled box and a circle, each cut down to its clip rectangle.
inline constexpr Box kClipped{300, 200, 500, 400};
inline constexpr Box kClippedClip{350, 250, 450, 350};
inline constexpr Rgba kClippedColor{20, 200, 220, 255};
inline constexpr int kCircleX = 620, kCircleY = 300, kCircleR = 80;
inline constexpr Box kCircleClip{560, 250, 700, 300};
inline constexpr Rgba kCircleColor{250, 250, 250, 255};

}  // namespace velko::probe
