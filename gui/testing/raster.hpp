// Software rasteriser of GUI meshes for tests and the gallery: what the
// Direct3D 9 renderer does, without a GPU. Pixel centres are sampled, shared
// triangle edges are filled once (top-left rule), the interpolated vertex
// colour is multiplied by the bilinear (or nearest) texel, and blending is
// premultiplied "one, one-minus-source-alpha" in sRGB bytes, like the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/mesh.hpp"
#include "gui/textures.hpp"

namespace velko::gui::testing {

class Raster {
public:
    Raster(std::size_t width, std::size_t height, Color32 background = Color32::CLEAR);

    std::size_t width() const { return w_; }
    std::size_t height() const { return h_; }

    // Applies a frame's texture changes as a renderer would: sets (whole images
    // and patches, in order) before drawing, frees afterwards; call
    // free_textures() after the frame's draws.
    void set_textures(const TexturesDelta& delta);
    void free_textures(const TexturesDelta& delta);
    bool has_texture(TextureId id) const { return textures_.count(id) != 0; }

    // The clip rectangle acts as a scissor rounded to whole pixels; NaN or empty
    // clips draw nothing. Meshes naming an unknown texture are skipped and counted.
    void draw(const Mesh& mesh, const Rect& clip = Rect::everything());
    void draw(const std::vector<ClippedPrimitive>& primitives);
    std::size_t skipped_draws() const { return skipped_; }

    // Premultiplied pixels, row by row.
    ColorImage image() const;

private:
    struct Texture {
        ColorImage image;
        TextureOptions options;
    };
    struct Texel {
        float r, g, b, a;
    };
    Texel sample(const Texture& t, float u, float v) const;

    std::size_t w_, h_;
    ColorImage img_;  // an 8-bit target: every blend rounds, as on the GPU
    std::unordered_map<TextureId, Texture, TextureIdHash> textures_;
    std::size_t skipped_ = 0;
};

// Unmultiplied RGBA bytes, as PNG files hold them.
std::vector<std::uint8_t> to_rgba_unmultiplied(const ColorImage& image);
// PNG of the image; false when the file cannot be written.
bool write_png(const std::string& path, const ColorImage& image);
// Reads a PNG (or another raster format) into premultiplied pixels; empty when unreadable.
ColorImage read_png(const std::string& path);

}  // namespace velko::gui::testing
