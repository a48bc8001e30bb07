// Decoding images into colour images: everything stb_image reads (PNG, JPEG,
// BMP, GIF's first frame, TGA, PSD, HDR, PIC, PNM) and SVG through our own
// rasteriser. Other data fails with a readable error; images beyond the size
// limits are refused before any pixel memory is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/font_face.hpp"  // Decoded
#include "gui/textures.hpp"

namespace velko::gui {

// The one rule for every image the process decodes (GUI images, the texture
// folder, plug-ins' 3D textures): no side beyond the device's texture limit,
// and the decoder's pixel buffer within a budget a 32-bit game process can
// spare beside the game: 64 MiB, a 4096 x 4096 image at 8 bits per channel,
// fewer pixels for formats decoded at 16 bits or in floats.
struct ImageLimits {
    static constexpr std::size_t kMaxSide = 16384;
    static constexpr std::size_t kPixelBudgetBytes = std::size_t(64) << 20;
    // Files are read whole before decoding; beyond this they are refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t(128) << 20;

    std::size_t max_side = kMaxSide;
    std::size_t max_bytes = kPixelBudgetBytes;

    // The rule for a device whose textures may be `max_texture_side` wide and high (0: unknown).
    static ImageLimits for_texture_side(std::size_t max_texture_side);
    // An image of w x h whose decoder holds `bytes_per_pixel` per pixel.
    bool allows(std::size_t w, std::size_t h, std::size_t bytes_per_pixel = 4) const;
    // Why an image of w x h is refused.
    std::string refusal(std::size_t w, std::size_t h) const;
};

// 8-bit RGBA, not premultiplied, top row first, as the decoder made it.
struct RgbaImage {
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::array<std::size_t, 2> size{0, 0};
    std::unique_ptr<std::uint8_t[], Free> rgba;  // size[0] * size[1] * 4 bytes
};

// Raster formats only, unmultiplied (what a texture upload wants).
Decoded<RgbaImage> decode_raster_rgba(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

// Raster formats only.
Decoded<ColorImage> decode_raster_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

// True when the bytes look like SVG text (an <svg element near the start).
bool looks_like_svg(std::span<const std::uint8_t> bytes);

// Raster or SVG. An SVG is drawn at `svg_size` (pixels) when given, else at its own size.
// Running out of memory is a failure like any other.
Decoded<ColorImage> decode_image(std::span<const std::uint8_t> bytes,
                                 std::optional<std::array<std::size_t, 2>> svg_size = std::nullopt,
                                 const ImageLimits& limits = {});

}  // namespace velko::gui
