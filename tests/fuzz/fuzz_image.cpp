// Raster image and SVG decoding by content, as the GUI's loaders and the 3D
// texture loads do it. The limits are small so each input stays fast; the
// size rule itself is the same at any limit.
#include <cstdint>
#include <span>

#include "gui/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velko::gui::ImageLimits limits;
    limits.max_side = 1024;
    limits.max_bytes = std::size_t(4) << 20;
    const std::span<const std::uint8_t> bytes(data, size);
    auto image = velko::gui::decode_image(bytes, std::nullopt, limits);
    if (image && image->pixels.size() != image->width() * image->height()) __builtin_trap();
    return 0;
}
