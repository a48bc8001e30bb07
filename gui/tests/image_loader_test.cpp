#include "gui/image_loader.hpp"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/context.hpp"
#include "gui/widgets.hpp"
#include "pass_script.hpp"

namespace velko::gui {
namespace {

std::vector<std::uint8_t> png_of(int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w * h * 4), 200);
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"16\" viewBox=\"0 0 32 16\">"
    "<path d=\"M 0 0 L 32 0 L 32 16 Z\" fill=\"#ff0000\"/></svg>";

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A file in the temporary folder, removed at the end of the test.
struct TempFile {
    std::filesystem::path path;
    TempFile(const std::string& name, std::span<const std::uint8_t> data)
        : path(std::filesystem::temp_directory_path() / name) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::string uri() const {
        const auto u8 = path.u8string();
        return file_uri(std::string(u8.begin(), u8.end()));
    }
};

TexturePoll wait_for(Context& ctx, const std::string& uri, const SizeHint& hint = {}) {
    TexturePoll p = ctx.try_load_texture(uri, {}, hint);
    ctx.loaders().wait_idle();
    return ctx.try_load_texture(uri, {}, hint);
}

TEST(ImageLoader, PngAndSvgByFileAndBytesGoFromPendingToReady) {
    const auto png = png_of(3, 2);
    TempFile png_file("velko_loader_test.png", png);
    TempFile svg_file("velko_loader_test.svg", bytes_of(kSvg));
    velko::gui::testing::Script s;
    s.ctx->include_bytes("bytes://pic.png", png);
    s.ctx->include_bytes("bytes://shape.svg", bytes_of(kSvg));
    struct Case {
        std::string uri;
        SizeHint hint;
        Vec2 size;
    } cases[] = {
        {png_file.uri(), {}, {3, 2}},
        {"bytes://pic.png", {}, {3, 2}},
        {svg_file.uri(), {}, {32, 16}},
        {"bytes://shape.svg", SizeHint::scale_by(2.0f), {64, 32}},
        {"bytes://shape.svg", SizeHint::of_width(8), {8, 4}},
        {"bytes://shape.svg", SizeHint::of_size(10, 10, true), {10, 5}},
        {"bytes://shape.svg", SizeHint::of_size(10, 10, false), {10, 10}},
    };
    for (const auto& c : cases) {
        TexturePoll first = s.ctx->try_load_texture(c.uri, {}, c.hint);
        EXPECT_TRUE(first.is_pending()) << c.uri;
        s.ctx->loaders().wait_idle();
        TexturePoll p = s.ctx->try_load_texture(c.uri, {}, c.hint);
        ASSERT_TRUE(p.is_ready()) << c.uri << ": " << p.error;
        EXPECT_EQ(p.handle.size, c.size) << c.uri;
        ASSERT_TRUE(p.handle.image);
        EXPECT_EQ(p.handle.image->width(), std::size_t(c.size.x));
        // Cached: the same texture again.
        EXPECT_EQ(s.ctx->try_load_texture(c.uri, {}, c.hint).handle.id, p.handle.id);
    }
    // Each ready image went out as a whole texture.
    auto out = s.pass({}, [](Context&) {});
    std::size_t images = 0;
    for (auto& [id, d] : out.textures_delta.set) images += id != kFontTexture && d.is_whole();
    EXPECT_EQ(images, std::size(cases));
}

TEST(ImageLoader, FailuresCarryTheirReason) {
    velko::gui::testing::Script s;
    const std::string missing = file_uri((std::filesystem::temp_directory_path() / "velko_no_such_file.png").string());
    s.ctx->include_bytes("bytes://junk", bytes_of("not an image"));
    struct Case {
        std::string uri;
        std::string in_error;
    } cases[] = {
        {missing, "velko_no_such_file.png"},
        {"bytes://never_registered", "bytes://never_registered"},
        {"bytes://junk", ""},
        {"https://example.invalid/a.png", "no loader"},
        {"ftp://x", "no loader"},
    };
    for (const auto& c : cases) {
        TexturePoll p = wait_for(*s.ctx, c.uri);
        ASSERT_TRUE(p.is_failed()) << c.uri;
        EXPECT_FALSE(p.error.empty()) << c.uri;
        EXPECT_NE(p.error.find(c.in_error), std::string::npos) << c.uri << ": " << p.error;
    }
}

// The device's texture side, set once by the renderer, bounds every later
// decode: an image wider is refused before it is decoded, an SVG drawn
// larger than it too.
TEST(ImageLoader, LimitsRefuseImagesBeyondTheTextureSide) {
    velko::gui::testing::Script s;
    s.ctx->loaders().set_limits(ImageLimits::for_texture_side(16));
    s.ctx->include_bytes("bytes://wide.png", png_of(20, 10));
    s.ctx->include_bytes("bytes://fits.png", png_of(16, 16));
    s.ctx->include_bytes("bytes://shape.svg", bytes_of(kSvg));
    EXPECT_TRUE(wait_for(*s.ctx, "bytes://fits.png").is_ready());
    for (const char* uri : {"bytes://wide.png", "bytes://shape.svg"}) {
        TexturePoll p = wait_for(*s.ctx, uri);
        ASSERT_TRUE(p.is_failed()) << uri;
        EXPECT_NE(p.error.find("16 pixels a side"), std::string::npos) << uri << ": " << p.error;
    }
}

TEST(ImageLoader, WebFetcherRunsOffTheCallingThread) {
    velko::gui::testing::Script s;
    std::atomic<int> calls{0};
    const auto png = png_of(4, 4);
    s.ctx->loaders().set_web_fetcher([&](const std::string& uri) {
        ++calls;
        FetchResult r;
        if (uri == "https://example.invalid/ok.png") {
            r.ok = true;
            r.bytes = png;
        } else {
            r.error = "HTTP 404";
        }
        return r;
    });
    EXPECT_TRUE(wait_for(*s.ctx, "https://example.invalid/ok.png").is_ready());
    TexturePoll bad = wait_for(*s.ctx, "https://example.invalid/missing.png");
    EXPECT_TRUE(bad.is_failed());
    EXPECT_EQ(bad.error, "HTTP 404");
    EXPECT_EQ(calls.load(), 2);
}

TEST(ImageLoader, LoadInFlightFinishesIntoTheContextThatTookOver) {
    velko::gui::testing::Script s;
    std::atomic<bool> release{false};
    s.ctx->loaders().set_web_fetcher([&](const std::string&) {
        while (!release.load()) std::this_thread::yield();
        FetchResult r;
        r.ok = true;
        r.bytes = png_of(5, 5);
        return r;
    });
    const std::string uri = "https://example.invalid/slow.png";
    EXPECT_TRUE(s.ctx->try_load_texture(uri).is_pending());
    auto fresh = Context::take_over(*s.ctx);
    s.ctx = std::move(fresh);
    release = true;
    s.ctx->loaders().wait_idle();
    TexturePoll p = s.ctx->try_load_texture(uri);
    ASSERT_TRUE(p.is_ready());
    EXPECT_NE(s.ctx->tex_manager().meta(p.handle.id), nullptr);
}

TEST(ImageLoader, ImageWidgetShowsASpinnerUntilReady) {
    velko::gui::testing::Script s;
    s.ctx->include_bytes("bytes://pic.png", png_of(20, 10));
    Response r;
    auto scene = [&](Ui& ui) { r = image(ui, ImageSource::from_uri("bytes://pic.png")); };
    auto first = s.ui_pass({}, scene);
    EXPECT_TRUE(first.repaint);
    s.ctx->loaders().wait_idle();
    auto out = s.ui_pass({}, scene);
    EXPECT_EQ(r.rect.size(), Vec2(20, 10));
    ASSERT_EQ(out.shapes.size(), 1u);
    const auto* rect = std::get_if<RectShape>(&out.shapes[0].shape.v);
    ASSERT_TRUE(rect && rect->brush);
    EXPECT_TRUE(rect->brush->fill_texture_id.is_managed());
}

}  // namespace
}  // namespace velko::gui
