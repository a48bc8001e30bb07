// Wavefront OBJ meshes as plug-ins load them for the 3D interface.
#include <cstdint>
#include <string_view>

#include "velko-3d/scene/asset_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto meshes = velko::v3d::parse_obj(text, size % 2 == 0);
    if (!meshes) return 0;
    for (const auto& m : *meshes)
        for (std::uint32_t i : m.indices)
            if (std::size_t(i) * 3 >= m.positions.size()) __builtin_trap();
    return 0;
}
