#include "gui/image.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/svg.hpp"

#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velko::gui {

ImageLimits ImageLimits::for_texture_side(std::size_t max_texture_side) {
    ImageLimits l;
    if (max_texture_side > 0) l.max_side = std::min(max_texture_side, kMaxSide);
    return l;
}

bool ImageLimits::allows(std::size_t w, std::size_t h, std::size_t bytes_per_pixel) const {
    if (w == 0 || h == 0 || w > max_side || h > max_side || bytes_per_pixel == 0) return false;
    return w <= max_bytes / bytes_per_pixel / h;
}

std::string ImageLimits::refusal(std::size_t w, std::size_t h) const {
    return "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels exceeds the size limit (" +
           std::to_string(max_side) + " pixels a side, " + std::to_string(max_bytes >> 20) + " MiB of pixels)";
}

namespace {

// stb_image copies an IDAT chunk into a buffer it has not made yet while the
// chunk is empty (a null pointer to memcpy, which the compiler may build on):
// empty IDAT chunks carry nothing, so a PNG holding any is decoded without them.
std::optional<std::vector<std::uint8_t>> without_empty_idat(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
    auto chunk_len = [&](std::size_t at) {
        return std::uint64_t(b[at]) << 24 | std::uint64_t(b[at + 1]) << 16 | std::uint64_t(b[at + 2]) << 8 | b[at + 3];
    };
    auto empty_idat = [&](std::size_t at) { return chunk_len(at) == 0 && std::memcmp(&b[at + 4], "IDAT", 4) == 0; };
    bool any = false;
    for (std::size_t at = 8; at + 12 <= b.size(); at += 12 + std::size_t(chunk_len(at))) {
        if (chunk_len(at) > b.size()) break;
        if (empty_idat(at)) any = true;
    }
    if (!any) return std::nullopt;
    std::vector<std::uint8_t> out(b.begin(), b.begin() + 8);
    std::size_t at = 8;
    for (; at + 12 <= b.size(); at += 12 + std::size_t(chunk_len(at))) {
        const std::uint64_t len = chunk_len(at);
        if (len > b.size() - at - 12) break;
        if (!empty_idat(at))
            out.insert(out.end(), b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 12 + len));
    }
    out.insert(out.end(), b.begin() + std::ptrdiff_t(std::min(at, b.size())), b.end());  // whatever is left, as it was
    return out;
}

// stb_image builds a JPEG Huffman table from its 16 code counts without
// checking that they come to at most 256 codes, its tables' room: such a
// file writes past them. False when a table of a JPEG is like that. Markers
// are followed as the decoder does: segments skipped by their length, bytes
// between them skipped, scan data run through to the next marker.
bool jpeg_huffman_tables_fit(std::span<const std::uint8_t> b) {
    // A JPEG to the decoder: fill bytes (0xFF), then the start-of-image marker.
    std::size_t pos = 0;
    while (pos + 1 < b.size() && b[pos] == 0xFF && b[pos + 1] == 0xFF) ++pos;
    if (b.size() < 2 || b[0] != 0xFF || pos + 1 >= b.size() || b[pos + 1] != 0xD8) return true;
    pos += 2;
    auto at = [&](std::size_t i) -> unsigned { return i < b.size() ? b[i] : 0u; };  // the decoder reads 0 past the end
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xFF) {  // the decoder skips what stands between segments
            ++pos;
            continue;
        }
        while (pos + 1 < b.size() && b[pos + 1] == 0xFF) ++pos;
        const unsigned marker = at(pos + 1);
        pos += 2;
        if (marker == 0xD9) return true;                                                       // end of image
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        const long length = long(at(pos) << 8 | at(pos + 1));
        if (marker == 0xC4) {
            long left = length - 2;
            std::size_t i = pos + 2;
            while (left > 0) {
                long codes = 0;
                for (std::size_t k = 1; k <= 16; ++k) codes += long(at(i + k));
                if (codes > 256) return false;
                i += 17 + std::size_t(codes);
                left -= 17 + codes;
            }
        }
        pos += std::size_t(std::max(length, 2L));
        if (marker == 0xDA) {  // a scan: its data runs to the next marker
            while (pos + 1 < b.size() &&
                   !(b[pos] == 0xFF && b[pos + 1] != 0 && !(b[pos + 1] >= 0xD0 && b[pos + 1] <= 0xD7)))
                ++pos;
        }
    }
    return true;
}

// A PNM header read as stb_image reads it: where the pixel data starts (the
// character after the last number is taken with it), and whether a number
// is too large for the decoder's int, which it would overflow.
struct PnmHeader {
    std::size_t data_offset = 0;
    bool numbers_fit = true;
};

PnmHeader read_pnm_header(std::span<const std::uint8_t> b) {
    PnmHeader out;
    std::size_t i = 2;
    auto at_end = [&] { return i >= b.size(); };
    auto next = [&] { return at_end() ? '\0' : char(b[i++]); };
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    char c = next();
    auto skip = [&] {
        for (;;) {
            while (!at_end() && space(c)) c = next();
            if (at_end() || c != '#') return;
            while (!at_end() && c != '\n' && c != '\r') c = next();
        }
    };
    auto number = [&] {
        std::int64_t value = 0;
        while (!at_end() && c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > std::numeric_limits<int>::max()) out.numbers_fit = false, value = 0;
            c = next();
        }
    };
    skip();
    number();
    skip();
    number();
    skip();
    number();
    out.data_offset = i;
    return out;
}

// Bytes per pixel of the buffer stb_image decodes into (RGBA): 8-bit formats
// directly, 16-bit ones at twice the depth, HDR in floats.
std::size_t decode_depth(const stbi_uc* data, int len) {
    if (stbi_is_hdr_from_memory(data, len)) return 16;
    if (stbi_is_16_bit_from_memory(data, len)) return 8;
    return 4;
}

}  // namespace

Decoded<RgbaImage> decode_raster_rgba(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    using R = Decoded<RgbaImage>;
    if (bytes.empty()) return R::failure("image data is empty");
    if (bytes.size() > ImageLimits::kMaxFileBytes) return R::failure("image data is too large");
    if (!jpeg_huffman_tables_fit(bytes)) return R::failure("JPEG has a Huffman table of more than 256 codes");
    const auto cleaned = without_empty_idat(bytes);
    if (cleaned) bytes = *cleaned;
    const bool pnm = bytes.size() > 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
    const PnmHeader pnm_header = pnm ? read_pnm_header(bytes) : PnmHeader{};
    if (!pnm_header.numbers_fit) return R::failure("PNM header has a number too large");
    const int len = int(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) return R::failure(stbi_failure_reason());
    if (w <= 0 || h <= 0 || !limits.allows(std::size_t(w), std::size_t(h), decode_depth(bytes.data(), len)))
        return R::failure(limits.refusal(std::size_t(std::max(w, 0)), std::size_t(std::max(h, 0))));
    // stb_image widens a 16-bit PNM's channels as if its samples were 8-bit,
    // then reads the result as 16-bit samples, past its end: such a file is
    // decoded in its own channels (1 or 3) and widened here.
    const bool pnm16 = pnm && stbi_is_16_bit_from_memory(bytes.data(), len) && (comp == 1 || comp == 3);
    // Nor does it notice a PNM cut short: its pixels would be whatever the buffer held.
    if (pnm &&
        bytes.size() - pnm_header.data_offset < std::size_t(w) * std::size_t(h) * std::size_t(comp) * (pnm16 ? 2 : 1))
        return R::failure("PNM image data is cut short");
    const int want = pnm16 ? comp : 4;
    int dw = 0, dh = 0, got = 0;
    RgbaImage img;
    img.rgba.reset(stbi_load_from_memory(bytes.data(), len, &dw, &dh, &got, want));
    if (!img.rgba) return R::failure(stbi_failure_reason());
    if (dw != w || dh != h) return R::failure("image could not be decoded: inconsistent size");
    img.size = {std::size_t(w), std::size_t(h)};
    if (want != 4) {
        const std::size_t n = img.size[0] * img.size[1];
        RgbaImage wide;
        wide.size = img.size;
        wide.rgba.reset(static_cast<std::uint8_t*>(std::malloc(n * 4)));
        if (!wide.rgba) return R::failure("not enough memory to decode the image");
        const std::uint8_t* in = img.rgba.get();
        std::uint8_t* out = wide.rgba.get();
        for (std::size_t i = 0; i < n; ++i, in += want, out += 4) {
            out[0] = in[0];
            out[1] = in[want == 3 ? 1 : 0];
            out[2] = in[want == 3 ? 2 : 0];
            out[3] = 255;
        }
        return wide;
    }
    return img;
}

Decoded<ColorImage> decode_raster_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    auto d = decode_raster_rgba(bytes, limits);
    if (!d) return Decoded<ColorImage>::failure(d.error());
    const auto& size = d->size;
    return ColorImage::from_rgba_unmultiplied(size, d->rgba.get(), size[0] * size[1] * 4);
}

bool looks_like_svg(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
    return head.find("<svg") != std::string_view::npos;
}

Decoded<ColorImage> decode_image(std::span<const std::uint8_t> bytes,
                                 std::optional<std::array<std::size_t, 2>> svg_size, const ImageLimits& limits) {
    try {
        if (looks_like_svg(bytes)) {
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return rasterize_svg(text, svg_size, limits);
        }
        return decode_raster_image(bytes, limits);
    } catch (const std::bad_alloc&) {
        return Decoded<ColorImage>::failure("not enough memory to decode the image");
    } catch (const std::length_error&) {
        return Decoded<ColorImage>::failure("not enough memory to decode the image");
    }
}

}  // namespace velko::gui
