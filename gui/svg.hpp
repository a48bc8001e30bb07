// Our own SVG rasteriser for icons and cursors: paths (all commands), rect,
// circle, ellipse, line, polyline, polygon, groups, transforms, viewBox, fill
// and stroke with opacity and fill rules, simple style attributes. Unknown
// elements are skipped with their content. Drawn with anti-aliasing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "gui/image.hpp"
#include "gui/math.hpp"

namespace velko::gui {

// The document's own size in pixels (width/height, else the viewBox).
Decoded<std::array<float, 2>> svg_intrinsic_size(std::string_view text);

// Draws the document scaled to `size` (its own size when absent), keeping its
// aspect ratio centred in the requested size.
Decoded<ColorImage> rasterize_svg(std::string_view text, std::optional<std::array<std::size_t, 2>> size = std::nullopt,
                                  const ImageLimits& limits = {});

}  // namespace velko::gui
