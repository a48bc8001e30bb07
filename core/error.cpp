#include "error.hpp"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velko {

std::string Error::full_text() const {
    std::string text = message_;
    for (const auto& cause : causes_) {
        text += ": ";
        text += cause;
    }
    return text;
}

std::string os_error_text(std::uint32_t code) {
    std::string text;
#ifdef _WIN32
    wchar_t* buffer = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (n != 0 && buffer != nullptr) {
        int len = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        text.resize(len > 0 ? len : 0);
        if (len > 0) WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), text.data(), len, nullptr, nullptr);
        LocalFree(buffer);
    }
#else
    text = std::strerror(static_cast<int>(code));
#endif
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "Unknown error";
    return text + " (os error " + std::to_string(code) + ")";
}

Error Error::os(std::uint32_t code) { return Error(os_error_text(code)); }

Error Error::last_os() {
#ifdef _WIN32
    return os(GetLastError());
#else
    return os(static_cast<std::uint32_t>(errno));
#endif
}

}  // namespace velko
