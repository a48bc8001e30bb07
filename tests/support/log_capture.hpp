// Collects the log lines written while it lives, from any thread, each as
// written ("LEVEL target: message\n"). One at a time: it installs the
// process's subscriber and removes it again.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"

namespace velko::test {

class LogCapture {
public:
    explicit LogCapture(LogLevel level = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Lines containing `part`.
    std::size_t count(std::string_view part) const;
    bool contains(std::string_view part) const { return count(part) > 0; }
    void clear();

private:
    static void sink(std::string_view line, void* user);
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace velko::test
