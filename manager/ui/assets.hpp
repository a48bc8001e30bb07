// Files of assets/ built into the DLL, by their path under assets/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velko {

// Empty for a name that was not built in.
std::span<const std::uint8_t> embedded_asset(std::string_view name);

inline std::span<const std::uint8_t> embedded_cursor_svg() { return embedded_asset("pointer_c.svg"); }
inline std::string_view embedded_text(std::string_view name) {
    const auto bytes = embedded_asset(name);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace velko
