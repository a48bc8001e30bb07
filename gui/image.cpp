#include "gui/image.hpp"

#include <cstring>
#include <string>

#include "gui/svg.hpp"

#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace velko::gui {

Decoded<ColorImage> decode_raster_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    using R = Decoded<ColorImage>;
    if (bytes.empty()) return R::failure("image data is empty");
    if (bytes.size() > 0x7FFFFFFF) return R::failure("image data is too large");
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp)) {
        return R::failure(std::string("unsupported or broken image data: ") + stbi_failure_reason());
    }
    if (!limits.allows(std::size_t(w), std::size_t(h))) {
        return R::failure("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels exceeds the size limit");
    }
    int dw = 0, dh = 0;
    stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &dw, &dh, &comp, 4);
    if (!px) return R::failure(std::string("image could not be decoded: ") + stbi_failure_reason());
    if (dw != w || dh != h) {
        stbi_image_free(px);
        return R::failure("image could not be decoded: inconsistent size");
    }
    const std::array<std::size_t, 2> size{std::size_t(w), std::size_t(h)};
    ColorImage img = ColorImage::from_rgba_unmultiplied(size, px, size[0] * size[1] * 4);
    stbi_image_free(px);
    return img;
}

bool looks_like_svg(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
    return head.find("<svg") != std::string_view::npos;
}

Decoded<ColorImage> decode_image(std::span<const std::uint8_t> bytes,
                                 std::optional<std::array<std::size_t, 2>> svg_size, const ImageLimits& limits) {
    if (looks_like_svg(bytes)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rasterize_svg(text, svg_size, limits);
    }
    return decode_raster_image(bytes, limits);
}

}  // namespace velko::gui
