// Decoding images into colour images: everything stb_image reads (PNG, JPEG,
// BMP, GIF's first frame, TGA, PSD, HDR, PIC, PNM) and SVG through our own
// rasteriser. Other data fails with a readable error; images beyond the size
// limits are refused before any pixel memory is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gui/font_face.hpp"  // Decoded
#include "gui/textures.hpp"

namespace velko::gui {

struct ImageLimits {
    std::size_t max_side = 16384;
    std::size_t max_pixels = std::size_t(64) * 1024 * 1024;
    bool allows(std::size_t w, std::size_t h) const {
        return w > 0 && h > 0 && w <= max_side && h <= max_side && w <= max_pixels / h;
    }
};

// Raster formats only.
Decoded<ColorImage> decode_raster_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

// True when the bytes look like SVG text (an <svg element near the start).
bool looks_like_svg(std::span<const std::uint8_t> bytes);

// Raster or SVG. An SVG is drawn at `svg_size` (pixels) when given, else at its own size.
Decoded<ColorImage> decode_image(std::span<const std::uint8_t> bytes,
                                 std::optional<std::array<std::size_t, 2>> svg_size = std::nullopt,
                                 const ImageLimits& limits = {});

}  // namespace velko::gui
