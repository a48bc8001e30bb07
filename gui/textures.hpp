// Texture ids and the per-frame texture changes the renderer applies: whole
// images or patches to set (before drawing), ids to free (after drawing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/color.hpp"

namespace velko::gui {

struct TextureId {
    enum class Kind : std::uint8_t { Managed = 0, User = 1 };
    Kind kind = Kind::Managed;
    std::uint64_t value = 0;

    static constexpr TextureId managed(std::uint64_t v) { return {Kind::Managed, v}; }
    static constexpr TextureId user(std::uint64_t v) { return {Kind::User, v}; }
    constexpr bool is_managed() const { return kind == Kind::Managed; }
    constexpr bool is_user() const { return kind == Kind::User; }
    constexpr bool operator==(const TextureId&) const = default;
};

// The font atlas is always managed texture 0.
inline constexpr TextureId kFontTexture = TextureId::managed(0);

struct TextureIdHash {
    std::size_t operator()(const TextureId& id) const noexcept {
        const std::uint64_t k = id.value * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(id.kind) << 63);
        return std::size_t(k ^ (k >> 29));
    }
};

enum class TextureFilter : std::uint8_t { Nearest = 0, Linear = 1 };
enum class TextureWrapMode : std::uint8_t { ClampToEdge = 0, Repeat = 1, MirroredRepeat = 2 };

struct TextureOptions {
    TextureFilter magnification = TextureFilter::Linear;
    TextureFilter minification = TextureFilter::Linear;
    TextureWrapMode wrap_mode = TextureWrapMode::ClampToEdge;
    std::optional<TextureFilter> mipmap_mode;

    static constexpr TextureOptions linear() { return {}; }
    static constexpr TextureOptions nearest() {
        return {TextureFilter::Nearest, TextureFilter::Nearest, TextureWrapMode::ClampToEdge, std::nullopt};
    }
    bool operator==(const TextureOptions&) const = default;
};

// Pixels row by row, premultiplied sRGB.
struct ColorImage {
    std::array<std::size_t, 2> size{0, 0};
    std::vector<Color32> pixels;

    static ColorImage filled(std::array<std::size_t, 2> size, Color32 c);
    // 4 bytes per pixel, unmultiplied (as decoders give them); premultiplied here.
    // A byte count that does not match the size gives an empty image.
    static ColorImage from_rgba_unmultiplied(std::array<std::size_t, 2> size, const std::uint8_t* rgba,
                                             std::size_t len);
    static ColorImage from_rgba_premultiplied(std::array<std::size_t, 2> size, const std::uint8_t* rgba,
                                              std::size_t len);

    std::size_t width() const { return size[0]; }
    std::size_t height() const { return size[1]; }
    // Non-zero size and a pixel count that matches it.
    bool is_valid() const { return size[0] > 0 && size[1] > 0 && pixels.size() == size[0] * size[1]; }
    Color32& at(std::size_t x, std::size_t y) { return pixels[y * size[0] + x]; }
    const Color32& at(std::size_t x, std::size_t y) const { return pixels[y * size[0] + x]; }
    // Copy of the sub-rectangle (clamped to the image).
    ColorImage region(std::size_t x, std::size_t y, std::size_t w, std::size_t h) const;
    bool operator==(const ColorImage&) const = default;
};

using ImageData = ColorImage;

struct ImageDelta {
    ImageData image;
    TextureOptions options;
    // Present: a patch whose top-left corner goes to (x, y) of the existing texture.
    std::optional<std::array<std::size_t, 2>> pos;

    static ImageDelta full(ImageData image, TextureOptions options = {}) {
        return {std::move(image), options, std::nullopt};
    }
    static ImageDelta partial(std::array<std::size_t, 2> pos, ImageData image, TextureOptions options = {}) {
        return {std::move(image), options, pos};
    }
    bool is_whole() const { return !pos.has_value(); }
};

struct TexturesDelta {
    std::vector<std::pair<TextureId, ImageDelta>> set;
    std::vector<TextureId> free;

    bool is_empty() const { return set.empty() && free.empty(); }
    // Appends `other` after this frame's changes (order matters for patches).
    void append(TexturesDelta other);
    void clear() {
        set.clear();
        free.clear();
    }
};

struct TextureMeta {
    std::string name;
    std::array<std::size_t, 2> size{0, 0};
    TextureOptions options;
};

// Allocates managed ids and records the frame's changes. It keeps a copy of
// each texture's pixels (patches applied) so a new context can send every
// texture again as a whole image, under the same ids.
class TextureManager {
public:
    // first_id lets a replacement context continue the id sequence of the old one.
    explicit TextureManager(std::uint64_t first_id = 0) : next_id_(first_id) {}

    // New managed texture; an invalid image (empty, or pixels that do not match
    // the size) still gets an id but sends nothing until a valid set().
    TextureId alloc(std::string name, ImageData image, TextureOptions options = {});
    // Whole image or patch for a managed id this manager allocated. Refused
    // (false, nothing recorded) for unknown ids, invalid images and patches that
    // do not fit inside the texture.
    bool set(TextureId id, ImageDelta delta);
    // Records the free; unknown ids are ignored (false).
    bool free(TextureId id);

    const TextureMeta* meta(TextureId id) const;
    std::size_t count() const { return textures_.size(); }
    std::uint64_t next_id() const { return next_id_; }

    // The frame's changes; the manager's record starts empty again.
    TexturesDelta take_delta();
    // Whole images of every texture, for a renderer that lost its textures.
    TexturesDelta full_state() const;
    // A manager for a replacement context: same ids, same pixels, the next
    // delta holds every texture as a whole image.
    TextureManager clone_for_new_context() const;

private:
    struct Entry {
        TextureMeta meta;
        ImageData pixels;
    };
    std::uint64_t next_id_;
    std::unordered_map<TextureId, Entry, TextureIdHash> textures_;
    std::vector<TextureId> order_;  // allocation order, so resends are deterministic
    TexturesDelta delta_;
};

}  // namespace velko::gui

template <>
struct std::hash<velko::gui::TextureId> : velko::gui::TextureIdHash {};
