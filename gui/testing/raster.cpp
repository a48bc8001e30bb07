/*
 * Draws triangle meshes on the CPU into an image held in memory, blending textured, coloured
 * pixels over a background in the order they are given. Textures live in a map by id: set_textures
 * fills or patches it, draw looks each mesh's texture up in it, and free_textures empties entries.
 * So a frame sets its textures, draws, and only then frees. The functions at the end move finished
 * images to and from PNG files.
 */
#include "gui/testing/raster.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "gui/image.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace velko::gui::testing {

Raster::Raster(std::size_t width, std::size_t height, Color32 background) : w_(width), h_(height) {
    img_ = ColorImage::filled({width, height}, background);
}

void Raster::set_textures(const TexturesDelta& delta) {
    for (const auto& [id, d] : delta.set) {
        // An invalid image is skipped, leaving any texture already stored under that id as it was.
        if (!d.image.is_valid()) continue;
        if (d.is_whole()) {
            textures_[id] = Texture{d.image, d.options};
            continue;
        }
        auto it = textures_.find(id);
        if (it == textures_.end()) continue;  // a patch needs its texture
        ColorImage& dst = it->second.image;
        const auto [px, py] = *d.pos;
        // A patch must fit entirely or it is dropped, not clipped: 8 texels wide at x = 60 in a
        // texture 64 wide changes nothing.
        if (px + d.image.width() > dst.width() || py + d.image.height() > dst.height()) continue;
        for (std::size_t y = 0; y < d.image.height(); ++y)
            for (std::size_t x = 0; x < d.image.width(); ++x) dst.at(px + x, py + y) = d.image.at(x, y);
    }
}

// Separate from set_textures so that meshes still using these ids can be drawn first; drawing them
// afterwards only raises the skipped count.
void Raster::free_textures(const TexturesDelta& delta) {
    for (const auto& id : delta.free) textures_.erase(id);
}

namespace {

// Maps any texel index, negative ones included, into [0, n); n must be at least 1.
std::size_t wrap_index(long i, std::size_t n, TextureWrapMode mode) {
    const long len = long(n);
    switch (mode) {
        // % keeps the sign of i, hence the added len: for n = 4, i = -1 gives -1, then 3.
        case TextureWrapMode::Repeat: return std::size_t(((i % len) + len) % len);
        case TextureWrapMode::MirroredRepeat: {
            // The period is two lengths, the second half running backwards: for n = 4, i = 4 gives
            // 3, and i = -1 gives m = 7 and so 0.
            const long m = ((i % (2 * len)) + 2 * len) % (2 * len);
            return std::size_t(m < len ? m : 2 * len - 1 - m);
        }
        case TextureWrapMode::ClampToEdge:
        default: return std::size_t(std::clamp(i, 0L, len - 1));
    }
}

// Pixel range [lo, hi) of a scissor edge pair, clamped to the target.
bool scissor(float a, float b, std::size_t n, std::size_t& lo, std::size_t& hi) {
    // NaN would pass through clamp, and converting it to an integer is undefined. Infinite edges
    // are fine, as they clamp to the target's bounds.
    if (std::isnan(a) || std::isnan(b)) return false;
    const float fa = std::clamp(std::round(a), 0.0f, float(n));
    const float fb = std::clamp(std::round(b), 0.0f, float(n));
    lo = std::size_t(fa);
    hi = std::size_t(fb);
    // An empty or reversed range returns false, so nothing is drawn. Edges 10.4 and 20.6 give
    // pixels 10 to 20.
    return lo < hi;
}

// Twice the signed area of the triangle a, b, (px, py): zero on the line through a and b, with
// opposite signs on its two sides. Double keeps products of large float coordinates from
// overflowing.
double edge(const Pos2& a, const Pos2& b, double px, double py) {
    return (double(b.x) - a.x) * (py - a.y) - (double(b.y) - a.y) * (px - a.x);
}

// Top-left rule: a centre exactly on an edge belongs to one of the two triangles sharing it.
bool owns_edge(const Pos2& a, const Pos2& b) {
    // Triangles of equal winding run along a shared edge in opposite directions, and this test
    // holds for exactly one of the two, so a pixel centre on it is neither blended twice nor left
    // out.
    const double dy = double(b.y) - a.y, dx = double(b.x) - a.x;
    return dy > 0 || (dy == 0 && dx < 0);
}

bool finite(const Pos2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Raster::Texel Raster::sample(const Texture& t, float u, float v) const {
    const ColorImage& im = t.image;
    const TextureWrapMode wrap = t.options.wrap_mode;
    auto texel = [&](long x, long y) {
        const Color32 c = im.at(wrap_index(x, im.width(), wrap), wrap_index(y, im.height(), wrap));
        return Texel{float(c.r), float(c.g), float(c.b), float(c.a)};
    };
    const float x = u * float(im.width()), y = v * float(im.height());
    // Magnification and minification are not told apart: no mipmaps here.
    if (t.options.magnification == TextureFilter::Nearest) return texel(long(std::floor(x)), long(std::floor(y)));
    // Texel centres lie at half-integers, so half a texel is taken off first: x = 2.0 becomes 1.5,
    // an even mix of texels 1 and 2. Near the border the index can be -1 or the width, which
    // wrap_index resolves.
    const float fx0 = std::floor(x - 0.5f), fy0 = std::floor(y - 0.5f);
    const float fx = x - 0.5f - fx0, fy = y - 0.5f - fy0;
    const long x0 = long(fx0), y0 = long(fy0);
    const Texel a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void Raster::draw(const Mesh& mesh, const Rect& clip) {
    std::size_t sx0, sx1, sy0, sy1;
    if (!scissor(clip.min.x, clip.max.x, w_, sx0, sx1) || !scissor(clip.min.y, clip.max.y, h_, sy0, sy1)) return;
    const auto tex_it = textures_.find(mesh.texture_id);
    if (tex_it == textures_.end()) {
        // Counts meshes, not triangles, and only those whose clip rectangle leaves pixels to draw.
        ++skipped_;
        return;
    }
    const Texture& tex = tex_it->second;
    const std::size_t nv = mesh.vertices.size();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        if (mesh.indices[t] >= nv || mesh.indices[t + 1] >= nv || mesh.indices[t + 2] >= nv) continue;
        const Vertex* v[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                              &mesh.vertices[mesh.indices[t + 2]]};
        // A NaN corner would slip past both area tests below and reach the integer conversions of
        // the bounding box.
        if (!finite(v[0]->pos) || !finite(v[1]->pos) || !finite(v[2]->pos)) continue;
        double area = edge(v[0]->pos, v[1]->pos, v[2]->pos.x, v[2]->pos.y);
        if (area == 0) continue;
        if (area < 0) {
            // Both windings are drawn. Swapping whole vertices makes the area positive and keeps
            // each position with its uv and colour, so inside always means edge values of at least
            // 0.
            std::swap(v[1], v[2]);
            area = -area;
        }
        const Pos2 &p0 = v[0]->pos, &p1 = v[1]->pos, &p2 = v[2]->pos;
        // Numbered by the opposite corner, matching e0 to e2 below.
        const bool own0 = owns_edge(p1, p2), own1 = owns_edge(p2, p0), own2 = owns_edge(p0, p1);
        const float minx = std::min({p0.x, p1.x, p2.x}), maxx = std::max({p0.x, p1.x, p2.x});
        const float miny = std::min({p0.y, p1.y, p2.y}), maxy = std::max({p0.y, p1.y, p2.y});
        // Clamping to the target comes before the conversion, since a negative or huge float has
        // no valid std::size_t value.
        const std::size_t x0 = std::max<std::size_t>(sx0, std::size_t(std::clamp(std::floor(minx), 0.0f, float(w_))));
        const std::size_t x1 =
            std::min<std::size_t>(sx1, std::size_t(std::clamp(std::ceil(maxx) + 1, 0.0f, float(w_))));
        const std::size_t y0 = std::max<std::size_t>(sy0, std::size_t(std::clamp(std::floor(miny), 0.0f, float(h_))));
        const std::size_t y1 =
            std::min<std::size_t>(sy1, std::size_t(std::clamp(std::ceil(maxy) + 1, 0.0f, float(h_))));
        for (std::size_t y = y0; y < y1; ++y) {
            const double py = double(y) + 0.5;
            for (std::size_t x = x0; x < x1; ++x) {
                const double px = double(x) + 0.5;
                const double e0 = edge(p1, p2, px, py), e1 = edge(p2, p0, px, py), e2 = edge(p0, p1, px, py);
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                if ((e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2)) continue;
                // Each edge value is the part of the area opposite its corner, and the three add
                // up to area, so the weights sum to 1. At corner 0, e0 equals area and b0 is 1.
                const float b0 = float(e0 / area), b1 = float(e1 / area), b2 = float(e2 / area);
                auto lerp = [&](float a, float b, float c) { return a * b0 + b * b1 + c * b2; };
                const Color32 &c0 = v[0]->color, &c1 = v[1]->color, &c2 = v[2]->color;
                const Texel tx =
                    sample(tex, lerp(v[0]->uv.x, v[1]->uv.x, v[2]->uv.x), lerp(v[0]->uv.y, v[1]->uv.y, v[2]->uv.y));
                // Vertex colour and texel both run from 0 to 255, so dividing by 255 brings the
                // product back to that range: a texel of 255 leaves the vertex colour unchanged.
                const float sr = lerp(c0.r, c1.r, c2.r) * tx.r / 255.0f;
                const float sg = lerp(c0.g, c1.g, c2.g) * tx.g / 255.0f;
                const float sb = lerp(c0.b, c1.b, c2.b) * tx.b / 255.0f;
                const float sa = lerp(c0.a, c1.a, c2.a) * tx.a / 255.0f;
                Color32& d = img_.at(x, y);
                // Source-over with premultiplied colour, so s isn't multiplied by alpha again.
                // With sa = 128, s = 64 over 200 gives 64 + 200 * 0.498, rounded to 164. Colour
                // with zero alpha simply adds, which is why the sum is clamped.
                const float keep = 1.0f - sa / 255.0f;
                auto out = [&](float s, std::uint8_t dc) {
                    return std::uint8_t(std::clamp(std::round(s + float(dc) * keep), 0.0f, 255.0f));
                };
                d = Color32(out(sr, d.r), out(sg, d.g), out(sb, d.b), out(sa, d.a));
            }
        }
    }
}

void Raster::draw(const std::vector<ClippedPrimitive>& primitives) {
    for (const auto& p : primitives) draw(p.mesh, p.clip_rect);
}

ColorImage Raster::image() const { return img_; }

std::vector<std::uint8_t> to_rgba_unmultiplied(const ColorImage& image) {
    std::vector<std::uint8_t> out;
    out.reserve(image.pixels.size() * 4);
    for (const Color32& c : image.pixels) {
        // PNG stores straight alpha while these pixels are premultiplied, so each is converted on
        // the way out.
        const auto u = c.to_srgba_unmultiplied();
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

bool write_png(const std::string& path, const ColorImage& image) {
    if (!image.is_valid()) return false;
    const auto rgba = to_rgba_unmultiplied(image);
    // The last argument is the row stride in bytes: 4 per pixel, rows packed without padding.
    return stbi_write_png(path.c_str(), int(image.width()), int(image.height()), 4, rgba.data(),
                          int(image.width() * 4)) != 0;
}

ColorImage read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // can't be opened yields no bytes rather than an exception.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto d = decode_raster_image(bytes);
    // A failed decode comes back as a default ColorImage, so callers must check the result.
    return d ? std::move(d.value()) : ColorImage{};
}

}  // namespace velko::gui::testing
