// A process-wide cell written exactly once during start-up and only read
// afterwards; a second write is fatal: "<NAME> set before startup: <value>".
#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "fatal.hpp"

namespace velko {

template <class T>
class OnceCell {
public:
    explicit constexpr OnceCell(const char* name) : name_(name) {}

    // `describe` gives the rejected value's debug text for the fatal message.
    template <class Describe>
    void set(T value, Describe describe) {
        {
            std::lock_guard lock(mutex_);
            if (!ready_.load(std::memory_order_relaxed)) {
                value_.emplace(std::move(value));
                ready_.store(true, std::memory_order_release);
                return;
            }
        }
        fatal(std::string(name_) + " set before startup: " + describe(value));
    }

    const T* get() const { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }
    const char* name() const { return name_; }

private:
    const char* name_;
    std::mutex mutex_;
    std::atomic<bool> ready_{false};
    std::optional<T> value_;
};

}  // namespace velko
