// The manager's one error value: a message and a chain of causes. Its full
// text is the message followed by ": " and each cause's text, in order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

class Error {
public:
    Error() = default;
    explicit Error(std::string message) : message_(std::move(message)) {}
    Error(std::string message, Error cause) : message_(std::move(message)) {
        causes_.push_back(cause.message_);
        causes_.insert(causes_.end(), cause.causes_.begin(), cause.causes_.end());
    }

    // An operating-system error as a cause: its text is the system's message.
    static Error os(std::uint32_t code);
    // The calling thread's last system error (GetLastError on Windows, errno elsewhere).
    static Error last_os();

    Error&& caused_by(Error cause) && {
        causes_.push_back(cause.message_);
        causes_.insert(causes_.end(), cause.causes_.begin(), cause.causes_.end());
        return std::move(*this);
    }

    const std::string& message() const { return message_; }
    const std::vector<std::string>& causes() const { return causes_; }
    std::string full_text() const;

private:
    std::string message_;
    std::vector<std::string> causes_;
};

// Text of a system error code, without the trailing line break Windows adds,
// followed by " (os error N)".
std::string os_error_text(std::uint32_t code);

// A value or an error.
template <class T>
class Result {
public:
    Result(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Result(Error error) : error_(std::move(error)) {}
    bool ok() const { return value_ != nullptr; }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    T* operator->() { return value_.get(); }
    const Error& error() const { return error_; }
    Error take_error() { return std::move(error_); }

private:
    std::unique_ptr<T> value_;
    Error error_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error)) {}
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    Error take_error() { return std::move(error_); }

private:
    bool failed_ = false;
    Error error_;
};

}  // namespace velko
