// The settings file's text: written in the fixed layout, read from any
// equivalent TOML. Portable (no platform calls), so the fuzz targets and
// native builds have it too.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "config.hpp"
#include "core/key_names.hpp"
#include "core/log.hpp"

// toml++ asserts on some malformed text that it goes on to report as an
// error; the game's reader must never abort, whatever the build. (Release
// builds drop its assertions anyway; GCC makes its assumptions nothing.)
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

namespace velko {

namespace {

// ---- writing ----

void append_string(std::string& out, std::string_view s) {
    out += '"';
    // The loop variable must be unsigned: as a signed char, a UTF-8 byte from 0x80 up would be
    // negative, pass the c < 0x20 test and be escaped as a control character.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Shortest text that reads back to the same f32, always a TOML float.
void append_float(std::string& out, float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view s(buf, r.ptr - buf);
    out += s;
    // 400.0f prints as "400", which TOML would read as an integer, so it becomes "400.0". Text
    // with a point, an exponent or the letters of inf and nan already reads as a float.
    if (s.find_first_of(".eEni") == std::string_view::npos) out += ".0";
}

void append_bool(std::string& out, std::string_view key, bool v) {
    out += key;
    out += v ? " = true\n" : " = false\n";
}

void append_uint(std::string& out, std::string_view key, std::uint64_t v) {
    out += key;
    out += " = ";
    out += std::to_string(v);
    out += '\n';
}

void append_vec2(std::string& out, std::string_view header, const ConfigVec2& v) {
    out += "\n[";
    out += header;
    out += "]\nx = ";
    append_float(out, v.x);
    out += "\ny = ";
    append_float(out, v.y);
    out += '\n';
}

// ---- reading ----

struct Reader {
    std::string where;  // dotted key path of the table read, "" at the top

    // Full dotted name for messages: key "x" with where = "window_size" gives "window_size.x".
    std::string name(std::string_view key) const {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }

    Error missing(std::string_view key) const {
        std::string text = "missing field `" + std::string(key) + "`";
        if (!where.empty()) text += " in `" + where + "`";
        return Error(text);
    }

    static const char* type_name(const toml::node& n) {
        switch (n.type()) {
            case toml::node_type::table: return "table";
            case toml::node_type::array: return "array";
            case toml::node_type::string: return "string";
            case toml::node_type::integer: return "integer";
            case toml::node_type::floating_point: return "float";
            case toml::node_type::boolean: return "boolean";
            case toml::node_type::date: return "date";
            case toml::node_type::time: return "time";
            case toml::node_type::date_time: return "date-time";
            default: return "nothing";
        }
    }

    Error wrong_type(std::string_view key, const toml::node& n, const char* expected) const {
        return Error("invalid type for `" + name(key) + "`: found " + type_name(n) + ", expected " + expected);
    }
};

// Like the other read_ functions, returns nothing on success and an Error otherwise, so callers
// chain them with "if (auto e = ...) return e". Here out is written only on success.
std::optional<Error> read_bool(const toml::table& t, const Reader& r, std::string_view key, bool& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_boolean()) return r.wrong_type(key, *n, "a boolean");
    out = n->as_boolean()->get();
    return std::nullopt;
}

std::optional<Error> read_uint(const toml::table& t, const Reader& r, std::string_view key, std::uint64_t max,
                               std::uint64_t& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_integer()) return r.wrong_type(key, *n, "an unsigned integer");
    std::int64_t v = n->as_integer()->get();
    // TOML integers are signed, so the sign is tested before the cast; otherwise -1 would turn
    // into a huge unsigned value. With max 255, both -1 and 300 are refused.
    if (v < 0 || static_cast<std::uint64_t>(v) > max)
        return Error("invalid value for `" + r.name(key) + "`: " + std::to_string(v) +
                     ", expected an integer from 0 to " + std::to_string(max));
    out = static_cast<std::uint64_t>(v);
    return std::nullopt;
}

// Integers count as floats: a hand-edited "x = 400" should not wipe the file.
std::optional<Error> read_number(const toml::table& t, const Reader& r, std::string_view key, double& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (n->is_floating_point())
        out = n->as_floating_point()->get();
    else if (n->is_integer())
        out = static_cast<double>(n->as_integer()->get());
    else
        return r.wrong_type(key, *n, "a float");
    return std::nullopt;
}

std::string number_text(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// On success out points into the parsed tree, so it is valid only as long as the root table lives.
// inner gets the full path for messages, such as "toggle_manager_shortcut.modifiers".
std::optional<Error> read_table(const toml::table& t, const Reader& r, std::string_view key, const toml::table*& out,
                                Reader& inner) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_table()) return r.wrong_type(key, *n, "a table");
    out = n->as_table();
    inner.where = r.name(key);
    return std::nullopt;
}

// Larger than any screen; beyond it a coordinate is a typing mistake.
constexpr double kMaxWindowCoordinate = 100000.0;

// The manager window's size or position. A value that is not finite or out
// of range keeps the default, with a warning, and the rest of the file
// stays in use.
std::optional<Error> read_window_vec2(const toml::table& t, const Reader& r, std::string_view key, double min,
                                      ConfigVec2& out) {
    // A missing or wrongly typed table, x or y is still an error that refuses the whole file; only
    // numbers outside the range fall back to the default.
    const toml::table* inner = nullptr;
    Reader ir;
    if (auto e = read_table(t, r, key, inner, ir)) return e;
    double x = 0.0, y = 0.0;
    if (auto e = read_number(*inner, ir, "x", x)) return e;
    if (auto e = read_number(*inner, ir, "y", y)) return e;
    auto sane = [&](double v) { return std::isfinite(v) && v >= min && v <= kMaxWindowCoordinate; };
    // The pair is taken or dropped as a whole: a window_size of x = 0, y = 600 keeps 400 by 500,
    // not 400 by 600. The range also keeps the narrowing to float from overflowing.
    if (sane(x) && sane(y)) {
        out = {static_cast<float>(x), static_cast<float>(y)};
        return std::nullopt;
    }
    // out has not been touched on this path, so it still holds the caller's default that the
    // warning prints.
    log::warn(kLogUiManager, "Invalid `" + std::string(key) + "` in the config (x = " + number_text(x) +
                                 ", y = " + number_text(y) + "): both must be from " + number_text(min) + " to " +
                                 number_text(kMaxWindowCoordinate) + "; using the default (x = " + number_text(out.x) +
                                 ", y = " + number_text(out.y) + ")");
    return std::nullopt;
}

// Fills out field by field, so after an error it may be half written. config_from_toml then
// returns the error and drops the whole record.
std::optional<Error> read_shortcut(const toml::table& t, const Reader& r, std::string_view key, KeyboardShortcut& out) {
    const toml::table* sc = nullptr;
    Reader sr;
    if (auto e = read_table(t, r, key, sc, sr)) return e;
    const toml::table* mods = nullptr;
    Reader mr;
    if (auto e = read_table(*sc, sr, "modifiers", mods, mr)) return e;
    if (auto e = read_bool(*mods, mr, "alt", out.modifiers.alt)) return e;
    if (auto e = read_bool(*mods, mr, "ctrl", out.modifiers.ctrl)) return e;
    if (auto e = read_bool(*mods, mr, "shift", out.modifiers.shift)) return e;
    if (auto e = read_bool(*mods, mr, "mac_cmd", out.modifiers.mac_cmd)) return e;
    if (auto e = read_bool(*mods, mr, "command", out.modifiers.command)) return e;
    const toml::node* k = sc->get("logical_key");
    if (!k) return sr.missing("logical_key");
    if (!k->is_string()) return sr.wrong_type("logical_key", *k, "a key name");
    const std::string& name = k->as_string()->get();
    // The name is checked here so that a shortcut with an unknown key is refused at load time, not
    // discovered when the shortcut is used.
    if (!key_code_from_name(name)) return Error("unknown key name `" + name + "` for `" + sr.name("logical_key") + "`");
    out.logical_key = name;
    return std::nullopt;
}

std::optional<Error> read_name_set(const toml::table& t, const Reader& r, std::string_view key,
                                   std::set<std::string>& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_array()) return r.wrong_type(key, *n, "an array of strings");
    // The file's list replaces whatever the set held. Duplicates collapse, so ["b", "a", "a"] ends
    // up as a and b; an empty array gives an empty set.
    out.clear();
    for (const toml::node& item : *n->as_array()) {
        if (!item.is_string()) return r.wrong_type(key, item, "an array of strings");
        out.insert(item.as_string()->get());
    }
    return std::nullopt;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // The lead byte gives the length and the first payload bits. A stray continuation byte
        // (0x80 to 0xBF) matches none of the forms and is refused.
        if ((c & 0xe0) == 0xc0)
            len = 2, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0)
            len = 3, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0)
            len = 4, cp = c & 0x07;
        else
            return false;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Smallest code point allowed for each length, indexed by len. It refuses overlong forms
        // such as C0 80, which decodes to 0 although two bytes must encode at least 0x80.
        // Surrogates and values above 0x10FFFF are refused as well.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

bool is_bare_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// What the reader ends a bare value (a number, boolean or date) at.
bool ends_value(char c) {
    // The range from '\n' to '\r' also covers vertical tab and form feed.
    return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r') || c == ']' || c == '}' || c == ',' || c == '#';
}

// toml++ 3.3 does not report all malformed text as an error: a non-ASCII
// character where it looks for whitespace reaches an unreachable branch of
// its whitespace table, and a table header without a key fails an
// assertion. Both are errors in TOML; this finds them first, following the
// reader's own reading of the text (keys, values, strings, comments), and
// reports them in the reader's error form. Text fit for the reader comes
// back unchanged, but for one form it would still trip over: a non-ASCII
// character that starts the rest of a multi-line string after a
// line-ending backslash becomes its \U escape.
class TomlGuard {
public:
    // Keeps only a view, so the text must outlive the guard.
    explicit TomlGuard(std::string_view in) : in_(in) {}

    // Copies the input to out piece by piece while tracking the syntax. On an error out holds just
    // the part copied so far and must not be parsed. The position and state are not reset, so one
    // guard serves one run.
    std::optional<std::string> run(std::string& out) {
        out_ = &out;
        out.clear();
        out.reserve(in_.size());
        while (i_ < in_.size()) {
            if (auto e = step()) return e;
        }
        return std::nullopt;
    }

private:
    // What the next token may be: Key before an '=' or inside a table header, Value after '=' or
    // where an array element may stand, Other once a value or header has been read.
    enum class Expect { Key, Value, Other };

    std::optional<std::string> step() {
        const char c = in_[i_];
        // Strings and comments are consumed whole by their own methods, so a non-ASCII byte seen
        // here stands outside both: a bare é as a key fails, while "é" in quotes passes.
        if (static_cast<unsigned char>(c) >= 0x80) return fail(i_, "unexpected character " + shown(i_));
        if (c == '\n') {
            take(1);
            // A newline ends the statement only when no bracket is open. Inside a multi-line array
            // the state carries over, so a '[' that begins a line there is a nested array and not
            // a table header.
            if (open_.empty()) expect_ = Expect::Key, line_start_ = true, header_ = false;
            return std::nullopt;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            take(1);
            return std::nullopt;
        }
        // Blanks return above without clearing line_start_, so an indented table header is still
        // recognised.
        const bool at_line_start = line_start_;
        line_start_ = false;
        if (c == '#') return comment();
        if (c == '"' || c == '\'') {
            if (auto e = string()) return e;
            // A quoted key leaves the state at Key, because its '=' or closing ']' is still to
            // come; a string in value position completes the value.
            if (expect_ == Expect::Value) expect_ = Expect::Other;
            return std::nullopt;
        }
        if (at_line_start && c == '[') return table_header();
        switch (expect_) {
            case Expect::Key:
                // Dots and bare key characters need no state change here; toml++ checks the key's
                // grammar later.
                if (c == '=') {
                    expect_ = Expect::Value;
                } else if (header_ && c == ']') {
                    expect_ = Expect::Other;
                }
                take(1);
                return std::nullopt;
            case Expect::Value:
                if (c == '[' || c == '{') {
                    open_.push_back(c);
                    // An array starts with a value, an inline table with a key.
                    expect_ = c == '[' ? Expect::Value : Expect::Key;
                    take(1);
                    return std::nullopt;
                }
                // A closing bracket can arrive while a value is expected, as in "[]" or after the
                // trailing comma of "[1, ]".
                if (c == ']' || c == '}' || c == ',') return close_or_next(c);
                expect_ = Expect::Other;
                return bare_value();
            case Expect::Other:
                if (c == ']' || c == '}' || c == ',') return close_or_next(c);
                take(1);
                return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<std::string> close_or_next(char c) {
        take(1);
        if (c == ',') {
            // The innermost open bracket decides what follows the comma: a key in {a = 1, b = 2},
            // a value in [1, 2].
            expect_ = !open_.empty() && open_.back() == '{' ? Expect::Key : Expect::Value;
            return std::nullopt;
        }
        // The second ']' of a "[[name]]" header also gets here with nothing open, and pop_back on
        // an empty vector is undefined.
        if (!open_.empty()) open_.pop_back();
        expect_ = Expect::Other;
        return std::nullopt;
    }

    // A number, boolean, date or time: the reader takes everything up to a
    // terminator, quotes included, and tests each character against its
    // tables; a date followed by a space and a digit goes on as a date-time.
    std::optional<std::string> bare_value() {
        const std::size_t begin = i_;
        while (i_ < in_.size() && !ends_value(in_[i_])) {
            if (static_cast<unsigned char>(in_[i_]) >= 0x80) return fail(i_, "unexpected character " + shown(i_));
            take(1);
            // When the text so far is a date and a space and a digit follow, as with a time of
            // 07:30, the space is taken too and the loop reads on. Otherwise the value would end
            // at the space and the time would be read in state Other.
            if (i_ + 1 < in_.size() && in_[i_] == ' ' && in_[i_ + 1] >= '0' && in_[i_ + 1] <= '9' &&
                looks_like_date(in_.substr(begin, i_ - begin)))
                take(1);
        }
        return std::nullopt;
    }

    // Tests the shape only: ten characters once underscores are dropped, digits except for dashes
    // at indexes 4 and 7. Whether the month and day exist is left to toml++.
    static bool looks_like_date(std::string_view s) {
        std::string chars;
        for (char c : s)
            if (c != '_') chars += c;
        if (chars.size() != 10 || chars[4] != '-' || chars[7] != '-') return false;
        for (char c : chars)
            if (c != '-' && (c < '0' || c > '9')) return false;
        return true;
    }

    std::optional<std::string> table_header() {
        std::size_t j = i_ + 1;
        // A second '[' opens an array-of-tables header.
        if (j < in_.size() && in_[j] == '[') ++j;
        while (j < in_.size() && (in_[j] == ' ' || in_[j] == '\t')) ++j;
        if (j < in_.size() && in_[j] != ']' && !is_bare_key_char(in_[j]) && in_[j] != '"' && in_[j] != '\'')
            return fail(j, "expected a key in the table header, saw " + shown(j));
        // Lets step treat the next ']' as the end of the header, after which no key is expected on
        // this line.
        header_ = true;
        expect_ = Expect::Key;
        // Takes just the brackets and blanks. The key stays for step, so that a quoted one goes
        // through string().
        take(j - i_);
        return std::nullopt;
    }

    // Stops before the newline, which step must see itself to reset the line state. Whole
    // characters are taken, so non-ASCII text is fine in a comment.
    std::optional<std::string> comment() {
        while (i_ < in_.size() && in_[i_] != '\n') take(length_at(i_));
        return std::nullopt;
    }

    std::optional<std::string> string() {
        const char q = in_[i_];
        // An empty string "" is not mistaken for a multi-line one: its third character is no
        // quote, so one quote is taken and the loop closes on the second.
        const bool multi = in_.substr(i_, 3) == std::string_view(q == '"' ? "\"\"\"" : "'''");
        take(multi ? 3 : 1);
        while (i_ < in_.size()) {
            const char c = in_[i_];
            if (!multi && c == '\n') return std::nullopt;  // the reader's error
            if (c == q) {
                if (!multi) {
                    take(1);
                    return std::nullopt;
                }
                if (in_.substr(i_, 3) == std::string_view(q == '"' ? "\"\"\"" : "'''")) {
                    // Up to two quotes may stand directly before the closing three and belong to
                    // the content, so a run of five is taken as one end. Stopping at three would
                    // leave two quotes that look like a new string.
                    std::size_t n = 3;
                    while (n < 5 && i_ + n < in_.size() && in_[i_ + n] == q) ++n;
                    take(n);
                    return std::nullopt;
                }
            }
            // Ordinary characters, and backslashes in literal strings, where they escape nothing.
            // A backslash as the very last byte also lands here, so the code below can rely on a
            // next character.
            if (c != '\\' || q != '"' || i_ + 1 >= in_.size()) {
                take(length_at(i_));
                continue;
            }
            if (!multi) {
                // The backslash and the character after it are taken together, so an escaped quote
                // does not end the string.
                take(1);
                take(length_at(i_));
                continue;
            }
            const char next = in_[i_ + 1];
            if (static_cast<unsigned char>(next) >= 0x80)
                return fail(i_ + 1, "unexpected character " + shown(i_ + 1) + " after a backslash");
            if (next != ' ' && next != '\t' && next != '\r' && next != '\n') {
                take(2);
                continue;
            }
            // A line-ending backslash: the reader skips the whitespace after
            // it and tests the first other character against its table.
            take(1);
            while (i_ < in_.size() && (in_[i_] == ' ' || in_[i_] == '\t' || in_[i_] == '\r' || in_[i_] == '\n'))
                take(1);
            if (i_ < in_.size() && static_cast<unsigned char>(in_[i_]) >= 0x80) {
                char buf[16];
                // é (U+00E9) becomes \U000000E9. The string's value stays the same, but the reader
                // now meets an ASCII backslash at this point.
                std::snprintf(buf, sizeof buf, "\\U%08X", unsigned(code_point(i_)));
                *out_ += buf;
                // Advances without take, since the escape has already been written in place of the
                // original bytes.
                i_ += length_at(i_);
            }
        }
        return std::nullopt;
    }

    // Derives the length from the lead byte alone, which works because config_from_toml has
    // checked the UTF-8 first. at must lie inside the text.
    std::size_t length_at(std::size_t at) const {
        const unsigned char c = static_cast<unsigned char>(in_[at]);
        return std::min(in_.size() - at, std::size_t(c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4));
    }

    std::uint32_t code_point(std::size_t at) const {
        const std::size_t n = length_at(at);
        // Payload masks for the lead byte, indexed by length: for C3 A9, 0xC3 & 0x1F is 0x03, and
        // 0x03 << 6 | 0x29 gives 0xE9.
        static constexpr unsigned char kLead[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        std::uint32_t cp = static_cast<unsigned char>(in_[at]) & kLead[n];
        for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(in_[at + k]) & 0x3F);
        return cp;
    }

    std::string shown(std::size_t at) const {
        char buf[16];
        const std::uint32_t cp = code_point(at);
        // Printable ASCII is shown in quotes, everything else as a code point: '=' stays readable,
        // while a space becomes U+0020 and é U+00E9.
        if (cp > 0x20 && cp < 0x7F)
            std::snprintf(buf, sizeof buf, "'%c'", char(cp));
        else
            std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
        return buf;
    }

    std::string fail(std::size_t at, const std::string& what) const {
        std::size_t line = 1, begin = 0;
        for (std::size_t k = 0; k < at; ++k)
            if (in_[k] == '\n') ++line, begin = k + 1;
        std::size_t column = 1;
        // Columns count characters from 1, not bytes: continuation bytes add nothing, so é
        // advances the column by one.
        for (std::size_t k = begin; k < at; ++k) column += (static_cast<unsigned char>(in_[k]) & 0xC0) != 0x80;
        return "TOML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }

    // The one way to consume input unchanged: copying and advancing together keep out in step with
    // what has been read. Callers keep n within the remaining text.
    void take(std::size_t n) {
        out_->append(in_.substr(i_, n));
        i_ += n;
    }

    std::string_view in_;
    std::string* out_ = nullptr;
    std::size_t i_ = 0;
    std::vector<char> open_;  // arrays and inline tables
    Expect expect_ = Expect::Key;
    // True from the start, so a header on the very first line is recognised.
    bool line_start_ = true;
    bool header_ = false;
};

}  // namespace

// The plain keys have to come before the first table header, because in TOML every key after a
// header belongs to that table. A setting added here needs its matching read in config_from_toml,
// where the order does not matter.
std::string config_to_toml(const Config& c) {
    std::string out;
    out.reserve(512);
    append_uint(out, "opacity", c.opacity);
    append_bool(out, "open_on_startup", c.open_on_startup);
    append_bool(out, "collect_stats", c.collect_stats);
    append_uint(out, "autosave_interval_seconds", c.autosave_interval_seconds);
    append_bool(out, "hide_cursor_outside_manager", c.hide_cursor_outside_manager);
    out += "manually_disabled_plugins = [";
    bool first = true;
    // The set iterates in sorted order, so equal records always give the same text.
    for (const std::string& name : c.manually_disabled_plugins) {
        if (!first) out += ", ";
        first = false;
        append_string(out, name);
    }
    out += "]\n";
    append_bool(out, "remember_window_size_position", c.remember_window_size_position);
    out += "\n[toggle_manager_shortcut]\nlogical_key = ";
    append_string(out, c.toggle_manager_shortcut.logical_key);
    out += "\n\n[toggle_manager_shortcut.modifiers]\n";
    const ShortcutModifiers& m = c.toggle_manager_shortcut.modifiers;
    append_bool(out, "alt", m.alt);
    append_bool(out, "ctrl", m.ctrl);
    append_bool(out, "shift", m.shift);
    append_bool(out, "mac_cmd", m.mac_cmd);
    append_bool(out, "command", m.command);
    append_vec2(out, "window_size", c.window_size);
    append_vec2(out, "window_position", c.window_position);
    return out;
}

// Each setting must be present: one missing or mistyped key refuses the whole text, and
// load_or_create_config_at then falls back to defaults. Keys that are not looked up here are
// ignored.
Result<Config> config_from_toml(std::string_view text) {
    // Has to come first, since the guard trusts lead bytes for character lengths.
    if (!valid_utf8(text)) return Error("stream did not contain valid UTF-8");
    // Left in place, the mark would be refused by the guard as a non-ASCII character outside
    // quotes.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // Notepad's BOM
    std::string safe;
    if (auto e = TomlGuard(text).run(safe)) return Error(*e);
    toml::table root;
    try {
        // The guard's copy is parsed, not the input, so that its \U escapes take effect.
        root = toml::parse(safe);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        return Error("TOML parse error at line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
                     ": " + std::string(e.description()));
    }
    Config c;
    Reader r;
    std::uint64_t v = 0;
    if (auto e = read_uint(root, r, "opacity", 255, v)) return *e;
    // The limit of 255 above makes this narrowing lossless.
    c.opacity = static_cast<std::uint8_t>(v);
    if (auto e = read_bool(root, r, "open_on_startup", c.open_on_startup)) return *e;
    if (auto e = read_shortcut(root, r, "toggle_manager_shortcut", c.toggle_manager_shortcut)) return *e;
    if (auto e = read_bool(root, r, "collect_stats", c.collect_stats)) return *e;
    // With this limit only negative values are refused, as a TOML integer cannot exceed the signed
    // 64-bit maximum. Zero is accepted.
    if (auto e = read_uint(root, r, "autosave_interval_seconds", UINT64_MAX, c.autosave_interval_seconds)) return *e;
    if (auto e = read_bool(root, r, "hide_cursor_outside_manager", c.hide_cursor_outside_manager)) return *e;
    if (auto e = read_name_set(root, r, "manually_disabled_plugins", c.manually_disabled_plugins)) return *e;
    if (auto e = read_bool(root, r, "remember_window_size_position", c.remember_window_size_position)) return *e;
    if (auto e = read_window_vec2(root, r, "window_size", 1.0, c.window_size)) return *e;
    // A position may be negative, as on a monitor left of or above the main one, while a size
    // starts at 1.
    if (auto e = read_window_vec2(root, r, "window_position", -kMaxWindowCoordinate, c.window_position)) return *e;
    return c;
}

}  // namespace velko
