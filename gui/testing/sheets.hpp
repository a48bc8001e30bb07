// The gallery: named sheets of shapes, text, widgets and containers, rendered by
// the software rasteriser to images. A sheet adds its shapes to a frame (widget
// sheets run GUI passes of a context for them); text
// uses the fonts it is given (their atlas is sent for it). To add a sheet,
// write its function and list it in sheets() (sheets.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/testing/raster.hpp"
#include "gui/text.hpp"

namespace velko::gui::testing {

// What a sheet draws, the shape of a context's full output.
struct Frame {
    std::vector<ClippedShape> shapes;
    TexturesDelta textures_delta;  // user textures (the fonts' atlas is added by render)
};

struct Sheet {
    std::string name;  // file name without ".png"
    Vec2 size;         // points
    float pixels_per_point = 1.0f;
    std::function<void(Fonts&, Frame&)> draw;
};

const std::vector<Sheet>& sheets();
// Tessellates and rasterises the sheet over an opaque background.
ColorImage render(const Sheet& sheet);

}  // namespace velko::gui::testing
