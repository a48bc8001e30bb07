// The SVG rasteriser, at the document's own size and at a requested one
// (taken from the first two bytes, as a size hint would ask).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gui/svg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velko::gui::ImageLimits limits;
    limits.max_side = 512;
    limits.max_bytes = std::size_t(1) << 20;
    std::optional<std::array<std::size_t, 2>> px;
    if (size >= 2) {
        px = std::array<std::size_t, 2>{std::size_t(data[0]) + 1, std::size_t(data[1]) + 1};
        data += 2, size -= 2;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)velko::gui::svg_intrinsic_size(text);
    (void)velko::gui::rasterize_svg(text, std::nullopt, limits);
    (void)velko::gui::rasterize_svg(text, px, limits);
    return 0;
}
