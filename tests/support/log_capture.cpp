/*
 * Routes log lines into a vector through a static sink that receives the object as its user
 * pointer. Writers and readers share one mutex, and lines returns a copy. The sink is set before
 * the subscriber is installed and detached before the object's members go away.
 */
#include "tests/support/log_capture.hpp"

namespace velko::test {

LogCapture::LogCapture(LogLevel level) {
    log::reset_subscriber_for_tests();
    log::set_sink_for_tests(&LogCapture::sink, this);
    log::install_subscriber(level);
}

LogCapture::~LogCapture() {
    log::set_sink_for_tests(nullptr, nullptr);
    log::reset_subscriber_for_tests();
}

void LogCapture::sink(std::string_view line, void* user) {
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard lock(self->mutex_);
    self->lines_.emplace_back(line);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t LogCapture::count(std::string_view part) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.find(part) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace velko::test
