// The settings file's reader, with whatever a hand edit can leave in it; what
// it accepts must write back to text that reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velko::Result<velko::Config> config = velko::config_from_toml(text);
    if (!config) return 0;
    velko::Result<velko::Config> again = velko::config_from_toml(velko::config_to_toml(*config));
    if (!again || !(*again == *config)) std::abort();
    return 0;
}
