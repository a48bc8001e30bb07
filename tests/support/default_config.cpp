/*
 * Swaps one piece of a copy of the default configuration; when it is missing, a non-fatal failure
 * is recorded and the copy returned unchanged.
 */
#include "tests/support/default_config.hpp"

#include <gtest/gtest.h>

namespace velko::test {

std::string default_config_with(std::string_view part, std::string_view with) {
    std::string s(kDefaultConfig);
    const std::size_t at = s.find(part);
    if (at == std::string::npos) {
        ADD_FAILURE() << "not in the default configuration: " << part;
        return s;
    }
    s.replace(at, part.size(), with);
    return s;
}

}  // namespace velko::test
