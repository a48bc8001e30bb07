// Image loading by address: "file://" + a native path (taken verbatim),
// "bytes://name" for bytes registered in memory, and web addresses through a
// pluggable fetcher. Loads run on the loader's own threads; polling gives
// pending (with the size once known), ready (a texture) or failed (why).
// Results are cached per (address, size hint, texture options).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/image.hpp"
#include "gui/math.hpp"
#include "gui/textures.hpp"

namespace velko::gui {

struct SizeHint {
    enum class Kind : std::uint8_t { Scale = 0, Width = 1, Height = 2, Size = 3 };
    Kind kind = Kind::Scale;
    float scale = 1.0f;
    std::uint32_t width = 0, height = 0;
    bool keep_aspect = true;
    static SizeHint scale_by(float s) { return {Kind::Scale, s, 0, 0, true}; }
    static SizeHint of_width(std::uint32_t w) { return {Kind::Width, 1.0f, w, 0, true}; }
    static SizeHint of_height(std::uint32_t h) { return {Kind::Height, 1.0f, 0, h, true}; }
    static SizeHint of_size(std::uint32_t w, std::uint32_t h, bool keep_aspect) {
        return {Kind::Size, 1.0f, w, h, keep_aspect};
    }
    // Pixel size for an image whose own size is `natural`.
    std::array<std::size_t, 2> apply(Vec2 natural) const;
    bool operator==(const SizeHint&) const = default;
};

// Keeps a loaded texture's pixels alive; the renderer may copy them into a texture of its own.
struct TextureHandle {
    TextureId id;
    Vec2 size;
    std::shared_ptr<const ColorImage> image;
};

struct TexturePoll {
    enum class State : std::uint8_t { Pending, Ready, Failed };
    State state = State::Pending;
    std::optional<Vec2> size;  // pending: once known; ready: the texture's size
    TextureHandle handle;      // ready
    std::string error;         // failed
    bool is_pending() const { return state == State::Pending; }
    bool is_ready() const { return state == State::Ready; }
    bool is_failed() const { return state == State::Failed; }
};

struct FetchResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;
};
// Called on a loader thread with the whole address; must be safe to call from any thread.
using WebFetcher = std::function<FetchResult(const std::string& uri)>;

class ImageLoaders {
public:
    ImageLoaders();
    ~ImageLoaders();
    // Copies share the cache and the loads in flight (a replacement context keeps them).
    ImageLoaders(const ImageLoaders&) = default;
    ImageLoaders& operator=(const ImageLoaders&) = default;

    // Registers bytes under "bytes://name" (copied once; registering again replaces them).
    void include_bytes(std::string uri, std::span<const std::uint8_t> bytes);
    bool has_bytes(std::string_view uri) const;
    void set_web_fetcher(WebFetcher f);
    // What later loads may decode (the device's texture side; the default: ImageLimits{}).
    void set_limits(const ImageLimits& limits);
    // Runs loads on the caller's thread inside poll (tests, tools).
    void set_synchronous(bool s);

    // Starts the load on first request; a ready image gets a texture from `textures`.
    TexturePoll try_load_texture(std::string_view uri, const TextureOptions& options, const SizeHint& hint,
                                 TextureManager& textures);
    // Blocks until no load is in flight (tests, shutdown).
    void wait_idle() const;
    std::size_t pending_count() const;
    // Forget every result: later requests load again (textures of dropped results are freed).
    void forget_all(TextureManager& textures);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

// The address of a local file.
inline std::string file_uri(std::string_view native_path) { return "file://" + std::string(native_path); }

}  // namespace velko::gui
