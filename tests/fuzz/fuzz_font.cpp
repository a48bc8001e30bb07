// Font loading and glyph rasterising: the faces users drop into velko_fonts
// and plug-ins hand over. Every glyph of a small face is drawn at two sizes;
// a large face gets the glyphs of a few characters.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/font_face.hpp"

using velko::gui::FontBytes;
using velko::gui::FontFace;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::uint32_t index : {0u, 1u}) {
        auto face = FontFace::parse(FontBytes::from_vector(std::vector<std::uint8_t>(data, data + size)), index);
        if (!face) continue;
        const FontFace& f = *face.value();
        std::vector<std::uint32_t> glyphs;
        for (std::uint32_t g = 0; g < std::min<std::uint32_t>(f.glyph_count(), 64); ++g) glyphs.push_back(g);
        for (char32_t c : std::u32string(U"Aag0 ❌漢")) glyphs.push_back(f.glyph_index(c));
        for (float px : {7.0f, 48.0f}) {
            for (std::uint32_t g : glyphs) {
                const auto bm = f.rasterize(g, f.scale_for_pixel_height(px));
                if (bm.coverage.size() != std::size_t(bm.width) * std::size_t(bm.height)) __builtin_trap();
                (void)f.advance_width(g);
            }
        }
    }
    return 0;
}
