// Collects the log lines written while it lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"

namespace velko::overlay::test {

class LogCapture {
public:
    LogCapture() {
        log::reset_subscriber_for_tests();
        log::install_subscriber(LogLevel::Debug);
        log::set_sink_for_tests(&LogCapture::sink, this);
    }
    ~LogCapture() { log::set_sink_for_tests(nullptr, nullptr); }
    std::size_t count_containing(std::string_view part) const {
        std::size_t n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    static void sink(std::string_view line, void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(line); }
};

}  // namespace velko::overlay::test
