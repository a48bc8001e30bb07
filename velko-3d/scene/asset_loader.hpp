// Background loads of image textures and Wavefront OBJ meshes for plug-ins:
// reading and decoding never happen on the render thread. Results go to the
// record's result maps by the result protocol.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "gui/image.hpp"
#include "velko/velko_3d.h"

namespace velko::v3d {

// Limits on what a load may bring into a 32-bit process; images follow the
// GUI's rule (gui::ImageLimits), capped by the device's texture side.
inline constexpr std::uint64_t kMaxLoadFileBytes = 256ull << 20;
inline constexpr unsigned kMaxLoadWorkers = 3;

// Reads a regular disk file named by a UTF-8 path (the wide API on Windows).
Result<std::string> read_disk_file(std::string_view utf8_path);

struct DecodedImage {
    std::vector<std::uint32_t> bgra;  // memory bytes B, G, R, A per pixel, top row first
    std::uint32_t width = 0, height = 0;
};
// Decodes by content to 8-bit RGBA and reorders to B, G, R, A; images beyond
// `limits` are refused before any pixel memory is allocated.
Result<DecodedImage> decode_image(std::string_view bytes, const gui::ImageLimits& limits = {});

struct ObjMesh {
    std::vector<float> positions;       // xyz
    std::vector<float> texcoords;       // uv, empty without texture coordinates
    std::vector<std::uint32_t> colors;  // ARGB, empty without vertex colours
    std::vector<std::uint32_t> indices;
};
// One mesh per OBJ shape (each `o` or `g` starts one) that has faces, in file
// order; single index, triangulated, points and lines dropped.
Result<std::vector<ObjMesh>> parse_obj(std::string_view text, bool flip_v);

// Channel in 0..1 to a byte: x 255, rounded, clamped.
std::uint8_t color_channel(float value);

// Conversion into the shared records (host arrays, host vectors).
VelkoMeshData mesh_data_from(const ObjMesh& mesh);

// The finished results for a path, as the workers store them.
VelkoTexturePollInner load_texture_result(std::string_view path, const gui::ImageLimits& limits = {});
VelkoMeshPollInner load_mesh_result(std::string_view path, bool flip_v);

// Copies the record's load requests' paths into host strings (and the request
// vectors into host vectors), releasing the plug-in's through their own
// tables; run after each plug-in's call while its module is loaded.
void adopt_load_requests(Velko3D& state);

// Frame begin: moves every queued texture load, then every mesh load, to
// the load workers.
void start_asset_loads(Velko3D& state, const gui::ImageLimits& limits = {});

// Drops the first pending texture load registered under `key` and its result entry.
void remove_pending_request(Velko3D& state, const VelkoTextureKey& key);

}  // namespace velko::v3d
