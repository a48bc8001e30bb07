/*
 * Builds pixel images from raw bytes and keeps the managed textures together with the changes a
 * renderer has yet to receive. Uploads and patches go both into the stored pixels and into a
 * pending delta, so take_delta() can hand out just the changes while full_state() can rebuild
 * whole images. The id map and the allocation-order list hold the same ids; alloc() and free()
 * change both together.
 */
#include "gui/textures.hpp"

#include <algorithm>

namespace velko::gui {

ColorImage ColorImage::filled(std::array<std::size_t, 2> size, Color32 c) {
    return {size, std::vector<Color32>(size[0] * size[1], c)};
}

ColorImage ColorImage::from_rgba_unmultiplied(std::array<std::size_t, 2> size, const std::uint8_t* rgba,
                                              std::size_t len) {
    ColorImage img;
    // The division comes before the product because size[0] * size[1] * 4 can wrap: with 64-bit
    // sizes, 2^32 by 2^32 multiplies to 0 and would match len 0, but 0 / 4 / 2^32 is not 2^32. The
    // exact comparison then catches leftover bytes: 18 bytes for a 2 by 2 image pass the division
    // (18 / 4 / 2 = 2) but are not 16.
    if (rgba == nullptr || size[0] == 0 || size[1] == 0 || len / 4 / size[0] != size[1] || len != size[0] * size[1] * 4)
        return img;
    img.size = size;
    img.pixels.reserve(size[0] * size[1]);
    for (std::size_t i = 0; i < len; i += 4)
        img.pixels.push_back(Color32::from_rgba_unmultiplied(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]));
    return img;
}

ColorImage ColorImage::from_rgba_premultiplied(std::array<std::size_t, 2> size, const std::uint8_t* rgba,
                                               std::size_t len) {
    ColorImage img;
    if (rgba == nullptr || size[0] == 0 || size[1] == 0 || len / 4 / size[0] != size[1] || len != size[0] * size[1] * 4)
        return img;
    img.size = size;
    img.pixels.reserve(size[0] * size[1]);
    for (std::size_t i = 0; i < len; i += 4) img.pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    return img;
}

ColorImage ColorImage::region(std::size_t x, std::size_t y, std::size_t w, std::size_t h) const {
    ColorImage out;
    if (x >= size[0] || y >= size[1]) return out;
    // Subtracting after the bounds check can't wrap, whereas x + w could. In an image 10 wide, x =
    // 7 and w = 5 give 3 columns.
    w = std::min(w, size[0] - x);
    h = std::min(h, size[1] - y);
    out.size = {w, h};
    out.pixels.reserve(w * h);
    for (std::size_t row = 0; row < h; ++row) {
        const auto* src = &pixels[(y + row) * size[0] + x];
        out.pixels.insert(out.pixels.end(), src, src + w);
    }
    return out;
}

void TexturesDelta::append(TexturesDelta other) {
    set.insert(set.end(), std::make_move_iterator(other.set.begin()), std::make_move_iterator(other.set.end()));
    free.insert(free.end(), other.free.begin(), other.free.end());
}

TextureId TextureManager::alloc(std::string name, ImageData image, TextureOptions options) {
    const TextureId id = TextureId::managed(next_id_++);
    Entry e;
    e.meta.name = std::move(name);
    e.meta.options = options;
    if (image.is_valid()) {
        e.meta.size = image.size;
        // The delta takes a copy here because the next statement moves the image into the entry.
        delta_.set.emplace_back(id, ImageDelta::full(image, options));
        e.pixels = std::move(image);
    }
    textures_.emplace(id, std::move(e));
    order_.push_back(id);
    return id;
}

bool TextureManager::set(TextureId id, ImageDelta delta) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !delta.image.is_valid()) return false;
    Entry& e = it->second;
    if (delta.pos) {
        // A patch must land inside the texture: the renderer copies it there verbatim.
        const auto [x, y] = *delta.pos;
        const auto [w, h] = delta.image.size;
        // The checks on x and y come first so that the unsigned subtractions can't wrap. A texture
        // without valid pixels takes no patch, only a whole image.
        if (!e.pixels.is_valid() || x > e.pixels.size[0] || y > e.pixels.size[1] || w > e.pixels.size[0] - x ||
            h > e.pixels.size[1] - y)
            return false;
        for (std::size_t row = 0; row < h; ++row)
            std::copy_n(&delta.image.pixels[row * w], w, &e.pixels.pixels[(y + row) * e.pixels.size[0] + x]);
    } else {
        e.pixels = delta.image;
        e.meta.size = delta.image.size;
    }
    e.meta.options = delta.options;
    delta_.set.emplace_back(id, std::move(delta));
    return true;
}

bool TextureManager::free(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return false;
    textures_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    // Pending sets for this id stay recorded, so a texture set and freed in one frame appears in
    // both lists.
    delta_.free.push_back(id);
    return true;
}

const TextureMeta* TextureManager::meta(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second.meta;
}

TexturesDelta TextureManager::take_delta() {
    TexturesDelta d = std::move(delta_);
    delta_.clear();
    return d;
}

TexturesDelta TextureManager::full_state() const {
    TexturesDelta d;
    for (const TextureId id : order_) {
        const Entry& e = textures_.at(id);
        if (e.pixels.is_valid()) d.set.emplace_back(id, ImageDelta::full(e.pixels, e.meta.options));
    }
    return d;
}

TextureManager TextureManager::clone_for_new_context() const {
    TextureManager m(next_id_);
    m.textures_ = textures_;
    m.order_ = order_;
    // The old pending delta is not copied: its changes to live textures are already in the stored
    // pixels.
    m.delta_ = full_state();
    return m;
}

}  // namespace velko::gui
