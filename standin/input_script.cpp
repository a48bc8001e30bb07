#include "input_script.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace standin {
namespace {

bool parse_number(const std::string& word, std::int64_t& out) {
    std::string_view s = word;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || value > 0xFFFFFFFFull) return false;
    out = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}

}  // namespace

InputScript parse_input_script(std::string_view text) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int line_no = 1; std::getline(in, line); ++line_no) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            script.events.clear();
            script.error = "line " + std::to_string(line_no) + ": " + why;
            return script;
        };
        std::vector<std::int64_t> n(w.size(), 0);
        auto number = [&](std::size_t i) { return i < w.size() && parse_number(w[i], n[i]); };
        if (w.size() < 2 || !number(0) || n[0] < 0) return fail("expected a frame number and an event");

        InputEvent ev;
        ev.frame = static_cast<std::uint32_t>(n[0]);
        const std::string& verb = w[1];
        if (verb == "key" || verb == "send") {
            if (w.size() != 4 || (w[2] != "down" && w[2] != "up") || !number(3) || n[3] < 1 || n[3] > 254)
                return fail("expected '" + verb + " down|up <virtual key 1..254>'");
            bool down = w[2] == "down";
            ev.kind = verb == "key" ? (down ? InputKind::KeyDown : InputKind::KeyUp)
                                    : (down ? InputKind::SendDown : InputKind::SendUp);
            ev.code = static_cast<std::uint32_t>(n[3]);
        } else if (verb == "char") {
            if (w.size() != 3 || !number(2) || n[2] < 0 || n[2] > 0x10FFFF || (n[2] >= 0xD800 && n[2] <= 0xDFFF))
                return fail("expected 'char <code point>'");
            ev.kind = InputKind::Char;
            ev.code = static_cast<std::uint32_t>(n[2]);
        } else if (verb == "move") {
            if (w.size() != 4 || !number(2) || !number(3)) return fail("expected 'move <x> <y>'");
            ev.kind = InputKind::Move;
            ev.x = static_cast<std::int32_t>(n[2]);
            ev.y = static_cast<std::int32_t>(n[3]);
        } else if (verb == "down" || verb == "up") {
            MouseButton b = w.size() > 2 ? (w[2] == "left"     ? MouseButton::Left
                                            : w[2] == "right"  ? MouseButton::Right
                                            : w[2] == "middle" ? MouseButton::Middle
                                                               : MouseButton::None)
                                         : MouseButton::None;
            if (w.size() != 5 || b == MouseButton::None || !number(3) || !number(4))
                return fail("expected '" + verb + " left|right|middle <x> <y>'");
            ev.kind = verb == "down" ? InputKind::ButtonDown : InputKind::ButtonUp;
            ev.button = b;
            ev.x = static_cast<std::int32_t>(n[3]);
            ev.y = static_cast<std::int32_t>(n[4]);
        } else if (verb == "wheel") {
            if (w.size() != 5 || !number(2) || n[2] < -32768 || n[2] > 32767 || !number(3) || !number(4))
                return fail("expected 'wheel <delta> <x> <y>'");
            ev.kind = InputKind::Wheel;
            ev.code = static_cast<std::uint32_t>(static_cast<std::int32_t>(n[2]));
            ev.x = static_cast<std::int32_t>(n[3]);
            ev.y = static_cast<std::int32_t>(n[4]);
        } else {
            return fail("unknown event '" + verb + "'");
        }
        script.events.push_back(ev);
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

}  // namespace standin
