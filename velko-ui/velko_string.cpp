/*
 * Lets a text field edit a plug-in's string inside the plug-in's own buffer. The constructor first
 * makes the bytes valid UTF-8, so later edits can turn character positions into byte offsets. An
 * insertion calls reserve before it moves a byte; reserve tries the string's table and falls back
 * to replace_buffer, which puts a host string into the same VelkoString. Either may change ptr, so
 * offsets, not pointers, are kept across them.
 */
#include "velko-ui/velko_string.hpp"

#include <algorithm>
#include <cstring>

#include "core/fatal.hpp"
#include "stable.hpp"
#include "velko-ui/abi.hpp"
#include "gui/widgets.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui {

namespace {

constexpr std::uint64_t kGrowBit = 4;  // the mask's bit of grow_to

bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // decode_utf8 gives U+FFFD for broken input, but a U+FFFD really present in the text, the
        // three bytes EF BF BD, must still pass.
        if (gui::decode_utf8(s, i) == U'\uFFFD' && !(i - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0))
            return false;
    }
    return true;
}

}  // namespace

VelkoStringBuffer::VelkoStringBuffer(VelkoString& s) : s_(s) {
    if (!s_.ptr && s_.len) {
        log_once("text field: a string of " + std::to_string(s_.len) + " bytes at address 0, taken as empty");
        s_.len = 0;
    }
    const std::string_view now = as_str();
    if (!is_utf8(now)) {
        log_once("text field: the string is not UTF-8; its broken bytes are replaced");
        // The repaired text is a separate copy, because it can be longer than the original and
        // reserve may then release the old buffer.
        const std::string fixed = lossy_utf8(s_.ptr, s_.len);
        reserve(std::uint32_t(fixed.size()));
        std::memcpy(s_.ptr, fixed.data(), fixed.size());
        s_.len = std::uint32_t(fixed.size());
    }
}

std::string_view VelkoStringBuffer::as_str() const {
    return s_.len ? std::string_view(reinterpret_cast<const char*>(s_.ptr), s_.len) : std::string_view();
}

void VelkoStringBuffer::replace_buffer(std::string_view text, std::uint32_t capacity) {
    // Made before the old string is released, since text may be a view of the old buffer, as it is
    // in reserve.
    VelkoString h = stable::make_string(text);
    if (capacity > h.cap) {
        h.vtable->grow_to(&h, capacity);
    }
    release_string(s_);
    s_ = h;
}

void VelkoStringBuffer::reserve(std::uint32_t bytes) {
    if (bytes <= s_.cap) return;
    // At least doubles, with a floor of 8: capacity 10 asked for 11 becomes 20. Working in 64 bits
    // keeps the doubling from wrapping.
    const std::uint64_t want = std::max<std::uint64_t>({bytes, std::uint64_t(s_.cap) * 2, 8});
    const auto cap = std::uint32_t(std::min<std::uint64_t>(want, UINT32_MAX));
    const VelkoVecTable* t = s_.vtable;
    if (t && (t->mask & kGrowBit) && t->grow_to && t->grow_to(&s_, cap) && s_.cap >= bytes && s_.ptr) return;
    if (!(t && t->grow_to))
        log_once("text field: the string's table cannot grow it; a host string takes its place");
    else
        log_once("text field: the string's table failed to grow it; a host string takes its place");
    replace_buffer(as_str(), cap);
}

std::size_t VelkoStringBuffer::insert_text(std::string_view text, std::size_t char_index) {
    if (text.empty()) return 0;
    if (text.size() > UINT32_MAX - s_.len) return 0;
    const std::size_t at = byte_index_from_char_index(char_index);
    const auto total = std::uint32_t(s_.len + text.size());
    reserve(total);
    std::memmove(s_.ptr + at + text.size(), s_.ptr + at, s_.len - at);
    std::memcpy(s_.ptr + at, text.data(), text.size());
    s_.len = total;
    return gui::utf8_char_count(text);
}

void VelkoStringBuffer::delete_char_range(std::size_t start, std::size_t end) {
    if (start > end) fatal("start must be <= end, but got " + std::to_string(start) + ".." + std::to_string(end));
    // In "aéb", characters 1..2 are bytes 1..3, so one byte moves down and the length drops from 4
    // to 2.
    const std::size_t a = byte_index_from_char_index(start), b = byte_index_from_char_index(end);
    if (a == b) return;
    std::memmove(s_.ptr + a, s_.ptr + b, s_.len - b);
    s_.len -= std::uint32_t(b - a);
}

void VelkoStringBuffer::replace_with(std::string_view text) { replace_buffer(text, 0); }

std::string VelkoStringBuffer::take() {
    std::string out(as_str());
    replace_buffer({}, 0);
    return out;
}

}  // namespace velko::ui
