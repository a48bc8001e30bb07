/*
 * Turns SVG text into a premultiplied sRGB image, or reports just its natural size. The parser
 * flattens the first svg element into a list of nodes in document order; the renderer walks that
 * list, resolves style and transform, and turns shapes into polygons in device pixels. Curves are
 * flattened on the way, strokes become filled outlines, and the canvas blends the polygons into
 * the image in drawing order. One Work budget is shared by these stages, and drawing ends with an
 * error once it is used up. Nodes hold views into the source text, so that text must stay alive
 * until drawing is done.
 */
#include "gui/svg.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velko::gui {

namespace {

constexpr float kPi = 3.14159265358979f;
// 262144, which also keeps the node indices well inside the 32 bits of Node::end.
constexpr std::size_t kMaxElements = 1u << 18;  // elements of one document
// 16 MiB, tested before any parsing starts.
constexpr std::size_t kMaxSvgBytes = std::size_t(16) << 20;
// What drawing one document may cost: outline points (memory, 2 M points come
// to some 50 MB with their edges) and steps (a row crossing an edge, a pixel
// blended: a few seconds). A hostile file ends with an error instead of
// taking the process's memory or keeping a loader thread busy for minutes.
constexpr std::uint64_t kMaxPoints = 2'000'000;
constexpr std::uint64_t kMaxSteps = 200'000'000;

// ---------------------------------------------------------------- XML

// One element, in document order; its subtree is the elements up to `end`.
struct Node {
    // Both views point into the text given to the parser; nothing is copied.
    std::string_view name;
    std::string_view attrs;  // the start tag's text after the name
    // Index one past the last descendant. For an svg (0) holding a g (1) with a path (2), followed
    // by a rect (3), the g has end 3 and the path also 3. Setting the index to `end` thus skips an
    // element with its content.
    std::uint32_t end = 0;
};

// The cast matters: isspace is undefined for negative values, and bytes above 127 are negative
// where char is signed.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Calls f(name, value) for each attribute of a start tag's text (already checked by the parser).
template <class F>
void for_each_attr(std::string_view s, F&& f) {
    // Walks name, '=', quoted value, and stops quietly at the first thing that does not fit.
    // Values are passed on as raw views, so character entities in them stay undecoded. Names come
    // in source order, duplicates included.
    std::size_t i = 0;
    for (;;) {
        while (i < s.size() && is_space(s[i])) ++i;
        const std::size_t nb = i;
        while (i < s.size() && !is_space(s[i]) && s[i] != '=' && s[i] != '/' && s[i] != '>') ++i;
        if (i == nb) return;
        const std::string_view name = s.substr(nb, i - nb);
        while (i < s.size() && is_space(s[i])) ++i;
        if (i >= s.size() || s[i] != '=') return;
        ++i;
        while (i < s.size() && is_space(s[i])) ++i;
        if (i >= s.size()) return;
        const char q = s[i++];
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const std::size_t e = s.find(q, i);
        if (e == std::string_view::npos) return;
        f(name, s.substr(i, e - i));
        i = e + 1;
    }
}

std::string_view attr_of(const Node& n, std::string_view name) {
    // The first attribute of that name wins. `found` is needed besides `out` because an empty
    // first value must also block later ones. A missing attribute and an empty one both give an
    // empty view, and callers treat them alike.
    std::string_view out;
    bool found = false;
    for_each_attr(n.attrs, [&](std::string_view k, std::string_view v) {
        if (k == name && !found) out = v, found = true;
    });
    return out;
}

// Reads the first <svg> element and its subtree into a flat list, without
// recursion: any nesting depth costs heap, not stack.
class XmlParser {
public:
    explicit XmlParser(std::string_view s) : s_(s) {}

    // Empty error: parsed. Otherwise why not.
    std::string parse_root(std::vector<Node>& nodes) {
        // Top-level elements that are not named exactly "svg" are parsed in full and then
        // discarded by the clear() of the next round. A malformed one ends the search, as there is
        // no reliable place to resume.
        while (skip_to_tag()) {
            if (starts("<?") || starts("<!")) {
                skip_special();
                continue;
            }
            if (starts("</")) return kBroken;
            nodes.clear();
            if (auto e = parse_element(nodes); !e.empty()) return e;
            if (!nodes.empty() && nodes.front().name == "svg") return {};
        }
        return kBroken;
    }

private:
    static constexpr const char* kBroken = "not an SVG document (no well-formed <svg> element)";

    bool starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
    bool skip_to_tag() {
        while (i_ < s_.size() && s_[i_] != '<') ++i_;
        return i_ < s_.size();
    }
    void skip_special() {
        // Skips a comment, a CDATA section, a declaration or a processing instruction. The search
        // for a comment's end starts after its four opening characters, so the dashes of the
        // opening are not taken for the closing. An unterminated construct moves to the end of the
        // text, where the next skip_to_tag() fails and the parse reports an error.
        std::size_t e;
        if (starts("<!--"))
            e = s_.find("-->", i_ + 4), e = e == std::string_view::npos ? e : e + 3;
        else if (starts("<![CDATA["))
            e = s_.find("]]>", i_), e = e == std::string_view::npos ? e : e + 3;
        else
            e = s_.find('>', i_), e = e == std::string_view::npos ? e : e + 1;
        i_ = e == std::string_view::npos ? s_.size() : e;
    }
    void ws() {
        while (i_ < s_.size() && is_space(s_[i_])) ++i_;
    }
    std::string_view name() {
        // A run of characters up to white space, '>', '/' or '='. It may be empty, which callers
        // read as malformed input.
        const std::size_t b = i_;
        while (i_ < s_.size() && !is_space(s_[i_]) && s_[i_] != '>' && s_[i_] != '/' && s_[i_] != '=') ++i_;
        return s_.substr(b, i_ - b);
    }
    // A start tag at '<': its name and attribute text; `closed` for "/>".
    bool start_tag(std::string_view& tag, std::string_view& attrs, bool& closed) {
        // Checks the whole tag strictly, attribute by attribute, so for_each_attr() can later walk
        // the same text with simple rules. False means malformed, with the position left somewhere
        // inside the tag.
        ++i_;  // '<'
        tag = name();
        if (tag.empty()) return false;
        const std::size_t ab = i_;
        for (;;) {
            ws();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == '/') {
                // Outside a quoted value a slash is accepted only as part of "/>".
                if (!starts("/>")) return false;
                attrs = s_.substr(ab, i_ - ab);
                i_ += 2;
                closed = true;
                return true;
            }
            if (s_[i_] == '>') {
                attrs = s_.substr(ab, i_ - ab);
                ++i_;
                closed = false;
                return true;
            }
            // An empty name here means a stray character such as '='. Rejecting it also guarantees
            // that each round of the loop moves forward.
            if (name().empty()) return false;
            ws();
            if (i_ >= s_.size() || s_[i_] != '=') return false;
            ++i_;
            ws();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return false;
            const char q = s_[i_++];
            // Jumping from quote to quote lets a value contain '>' or '/' without ending the tag.
            const auto end = s_.find(q, i_);
            if (end == std::string_view::npos) return false;
            i_ = end + 1;
        }
    }
    std::string parse_element(std::vector<Node>& nodes) {
        // Elements whose end tag is still to come, innermost last. Indices are stored instead of
        // pointers because `nodes` reallocates as it grows.
        struct Open {
            std::string_view name;
            std::size_t node;
        };
        std::vector<Open> open;
        auto begin = [&](std::string_view tag, std::string_view attrs, bool closed) -> std::string {
            // Tested before the push, so the limit bounds the node list and, with it, the stack of
            // open elements.
            if (nodes.size() >= kMaxElements) return "SVG document has too many elements";
            const std::size_t idx = nodes.size();
            // The end is set as for an element without children. A self-closing tag keeps this
            // value; for the others the end tag overwrites it.
            nodes.push_back({tag, attrs, std::uint32_t(idx + 1)});
            if (!closed) open.push_back({tag, idx});
            return {};
        };
        std::string_view tag, attrs;
        bool closed = false;
        if (!start_tag(tag, attrs, closed)) return kBroken;
        if (auto e = begin(tag, attrs, closed); !e.empty()) return e;
        // Runs until the root is closed, and not at all for a self-closing root. Text between tags
        // is skipped, and whatever follows the root is not looked at.
        while (!open.empty()) {
            if (!skip_to_tag()) return kBroken;
            if (starts("</")) {
                i_ += 2;
                const std::string_view n = name();
                const auto gt = s_.find('>', i_);
                // End tags must match the innermost open element: "<g><path></g>" is refused,
                // since the g closes while the path is still open.
                if (gt == std::string_view::npos || n != open.back().name) return kBroken;
                i_ = gt + 1;
                // Everything added since the start tag is a descendant, so the current size is one
                // past the subtree.
                nodes[open.back().node].end = std::uint32_t(nodes.size());
                open.pop_back();
                continue;
            }
            if (starts("<?") || starts("<!")) {
                skip_special();
                continue;
            }
            if (!start_tag(tag, attrs, closed)) return kBroken;
            if (auto e = begin(tag, attrs, closed); !e.empty()) return e;
        }
        return {};
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// ---------------------------------------------------------------- values

struct Mat {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    // The right operand is applied first: (A * B).apply(p) equals A.apply(B.apply(p)). Nested
    // transforms are therefore written parent * own.
    Mat operator*(const Mat& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    Pos2 apply(Pos2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // One length factor for the whole matrix, the square root of its area factor. Scaling by 2 and
    // 8 gives sqrt(16) = 4; a matrix that flattens the plane gives 0.
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// Cursor over the number lists of SVG attributes, where white space and commas separate values but
// may be missing. After a failed read the cursor stays at the offending text, except for a value
// that overflows to infinity, which is consumed.
class Numbers {
public:
    explicit Numbers(std::string_view s) : s_(s) {}
    void sep() {
        while (i_ < s_.size() && (is_space(s_[i_]) || s_[i_] == ',')) ++i_;
    }
    bool number(float& out) {
        sep();
        if (i_ >= s_.size()) return false;
        // strtof needs a terminated buffer; numbers are short.
        char buf[64];
        std::size_t n = 0;
        std::size_t j = i_;
        // A sign can start a number but not continue one, so "10-5" reads as 10 and then -5.
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) buf[n++] = s_[j++];
        // A second dot ends the number: "1.5.5" reads as 1.5 and then .5, as compact path data
        // writes it.
        bool digits = false, dot = false;
        // The mantissa stops at 60 characters and the exponent at 62, which leaves room in the
        // 64-byte buffer for the terminator.
        while (j < s_.size() && n < 60) {
            const char ch = s_[j];
            if (std::isdigit(static_cast<unsigned char>(ch)))
                digits = true;
            else if (ch == '.' && !dot)
                dot = true;
            else
                break;
            buf[n++] = ch;
            ++j;
        }
        if (!digits) return false;
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            // The 'e' is taken only if a digit follows, after an optional sign. This way "2em"
            // gives 2 and leaves "em" as the unit, while "2e3" gives 2000.
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (j < k && n < 62) buf[n++] = s_[j++];
                while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j])) && n < 62) buf[n++] = s_[j++];
            }
        }
        buf[n] = 0;
        out = std::strtof(buf, nullptr);
        i_ = j;
        // Something like 1e99 becomes infinite as a float and counts as a failure, so callers
        // continue only with finite numbers.
        return std::isfinite(out);
    }
    // Arc flags may be written without separators ("a1 1 0 00 5 5").
    bool flag(bool& out) {
        // Reads exactly one character. In "00 5 5" two calls take the two zeros and number() then
        // finds 5; number() alone would have swallowed "00" as one value.
        sep();
        if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) {
            out = s_[i_++] == '1';
            return true;
        }
        return false;
    }
    bool at_end() {
        sep();
        return i_ >= s_.size();
    }
    // Looks at the current character without skipping separators; 0 means the end.
    char peek() const { return i_ < s_.size() ? s_[i_] : 0; }
    // Does no bounds check of its own, so call it only after peek() has returned a real character.
    void skip() { ++i_; }
    std::size_t pos() const { return i_; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// A finite length in pixels, else `fallback`.
float parse_length(std::string_view v, float fallback, float percent_of = 0.0f) {
    // Converts at 96 pixels to the inch: "72pt" gives 72 * 4 / 3 = 96. A unit not tested for
    // below, "px" included, leaves the number as it is. A percentage needs a positive percent_of:
    // "50%" of 200 is 100, but with the default of 0 the fallback is returned.
    if (v.empty()) return fallback;
    Numbers n(v);
    float x;
    if (!n.number(x)) return fallback;
    const std::string_view unit = v.substr(n.pos());
    float px = x;
    if (unit.starts_with("%"))
        px = percent_of > 0.0f ? x * percent_of / 100.0f : fallback;
    else if (unit.starts_with("pt"))
        px = x * 4.0f / 3.0f;
    else if (unit.starts_with("mm"))
        px = x * 96.0f / 25.4f;
    else if (unit.starts_with("cm"))
        px = x * 96.0f / 2.54f;
    else if (unit.starts_with("in"))
        px = x * 96.0f;
    return std::isfinite(px) ? px : fallback;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1, sRGB
};

struct NamedColor {
    const char* name;
    std::uint32_t rgb;
};
// Searched from the top with an exact comparison, so names are case-sensitive.
constexpr NamedColor kNamed[] = {
    {"black", 0x000000},    {"white", 0xFFFFFF},    {"red", 0xFF0000},       {"green", 0x008000},
    {"blue", 0x0000FF},     {"yellow", 0xFFFF00},   {"cyan", 0x00FFFF},      {"aqua", 0x00FFFF},
    {"magenta", 0xFF00FF},  {"fuchsia", 0xFF00FF},  {"gray", 0x808080},      {"grey", 0x808080},
    {"silver", 0xC0C0C0},   {"maroon", 0x800000},   {"olive", 0x808000},     {"lime", 0x00FF00},
    {"navy", 0x000080},     {"purple", 0x800080},   {"teal", 0x008080},      {"orange", 0xFFA500},
    {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9}, {"lightgray", 0xD3D3D3}, {"lightgrey", 0xD3D3D3},
    {"gold", 0xFFD700},     {"brown", 0xA52A2A},    {"pink", 0xFFC0CB},      {"darkred", 0x8B0000},
};

// "none" gives nullopt through `none`; unknown values leave `ok` false.
bool parse_color(std::string_view v, std::optional<Rgb>& out) {
    // False means the value was not understood, and then `out` is untouched. apply_property()
    // relies on this: a bad colour leaves the inherited one in force. An empty optional is a valid
    // result and means that nothing is painted.
    v = trim(v);
    if (v.empty()) return false;
    if (v == "none" || v == "transparent") {
        out.reset();
        return true;
    }
    if (v == "currentColor") {
        // There is no separate current colour in Style, so this is plain black.
        out = Rgb{};
        return true;
    }
    if (v[0] == '#') {
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        std::uint32_t rgb = 0;
        if (v.size() == 4) {
            for (int k = 1; k <= 3; ++k) {
                const int h = hex(v[std::size_t(k)]);
                if (h < 0) return false;
                // A short colour doubles each digit, and h * 17 does that: 8 becomes 136, which is
                // 0x88. "#f80" thus equals "#ff8800".
                rgb = rgb << 8 | std::uint32_t(h * 17);
            }
        } else if (v.size() == 7) {
            for (int k = 1; k <= 6; ++k) {
                const int h = hex(v[std::size_t(k)]);
                if (h < 0) return false;
                rgb = rgb << 4 | std::uint32_t(h);
            }
        } else {
            return false;
        }
        out = Rgb{float(rgb >> 16 & 255) / 255.0f, float(rgb >> 8 & 255) / 255.0f, float(rgb & 255) / 255.0f};
        return true;
    }
    if (v.starts_with("rgb(")) {
        Numbers n(v.substr(4));
        // Each component may be a plain number or a percentage. 50% becomes 127.5 on the 255
        // scale; values outside the range are clamped afterwards. The closing parenthesis is not
        // required.
        float c[3];
        for (float& x : c) {
            if (!n.number(x)) return false;
            if (n.peek() == '%') {
                x = x * 2.55f;
                n.skip();
            }
        }
        out = Rgb{std::clamp(c[0], 0.0f, 255.0f) / 255.0f, std::clamp(c[1], 0.0f, 255.0f) / 255.0f,
                  std::clamp(c[2], 0.0f, 255.0f) / 255.0f};
        return true;
    }
    for (const auto& nc : kNamed) {
        if (v == nc.name) {
            out = Rgb{float(nc.rgb >> 16 & 255) / 255.0f, float(nc.rgb >> 8 & 255) / 255.0f,
                      float(nc.rgb & 255) / 255.0f};
            return true;
        }
    }
    return false;
}

Mat parse_transform(std::string_view v) {
    // Multiplies the functions from left to right, so the rightmost acts on the point first:
    // "translate(10,0) scale(2)" takes x = 3 to 6 and then to 16. An unknown function, or one with
    // too few arguments, counts as identity. A missing parenthesis ends the list and keeps what
    // was read before it.
    Mat m;
    std::size_t i = 0;
    while (i < v.size()) {
        while (i < v.size() && (std::isspace(static_cast<unsigned char>(v[i])) || v[i] == ',')) ++i;
        const std::size_t open = v.find('(', i);
        if (open == std::string_view::npos) break;
        const std::size_t close = v.find(')', open);
        if (close == std::string_view::npos) break;
        const std::string_view fn = trim(v.substr(i, open - i));
        Numbers n(v.substr(open + 1, close - open - 1));
        float a[6];
        // Reads at most six values, and `k` tells the cases below how many there were. Optional
        // arguments depend on it, such as the second value of scale, which defaults to the first.
        int k = 0;
        while (k < 6 && n.number(a[k])) ++k;
        Mat t;
        if (fn == "matrix" && k == 6)
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        else if (fn == "translate" && k >= 1)
            t.e = a[0], t.f = k > 1 ? a[1] : 0.0f;
        else if (fn == "scale" && k >= 1)
            t.a = a[0], t.d = k > 1 ? a[1] : a[0];
        else if (fn == "rotate" && k >= 1) {
            const float r = a[0] * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
            Mat rot{cs, sn, -sn, cs, 0, 0};
            // Turning about a point moves it to the origin, rotates and moves it back. For
            // "rotate(90 10 10)" the point (12, 10) becomes (2, 0), then (0, 2), then (10, 12).
            if (k >= 3) {
                Mat to{1, 0, 0, 1, a[1], a[2]}, back{1, 0, 0, 1, -a[1], -a[2]};
                t = to * rot * back;
            } else {
                t = rot;
            }
        } else if (fn == "skewX" && k >= 1)
            t.c = std::tan(a[0] * kPi / 180.0f);
        else if (fn == "skewY" && k >= 1)
            t.b = std::tan(a[0] * kPi / 180.0f);
        // `t` stays on the right to keep the written order; swapping the operands would apply the
        // list backwards.
        m = m * t;
        i = close + 1;
    }
    return m;
}

// ---------------------------------------------------------------- geometry

// What is left of the document's budget; once over, drawing stops and the document fails.
struct Work {
    std::uint64_t points = kMaxPoints;
    std::uint64_t steps = kMaxSteps;
    bool over = false;
    bool take(std::uint64_t& left, std::uint64_t n) {
        // The flag is sticky: after one refusal later requests fail too, even small ones that
        // would still fit. The stages can thus test spent() wherever it suits them, without
        // passing an error up. A refused amount is not deducted.
        if (over || n > left) {
            over = true;
            return false;
        }
        left -= n;
        return true;
    }
    bool add_points(std::uint64_t n) { return take(points, n); }
    bool add_steps(std::uint64_t n) { return take(steps, n); }
    bool spent() const { return over; }
};

// A count from a float that may be NaN or huge, within [lo, hi].
int clamped_count(float v, int lo, int hi) {
    // Both tests are negated so that NaN, which compares false with everything, ends up at `lo`.
    // They come before the cast because converting a float outside the range of int is undefined.
    if (!(v > float(lo))) return lo;
    if (!(v < float(hi))) return hi;
    return int(v);
}

using Poly = std::vector<Pos2>;  // one closed contour in device pixels

// Collects the outline of one shape, already transformed to device pixels. `m` and `work` must be
// set before the first point. Curve helpers take untransformed points and transform them only in
// add(), while their step counts are measured in pixels.
struct PathBuilder {
    Mat m;
    Work* work = nullptr;
    float tol = 0.2f;  // pixels
    std::vector<Poly> subpaths;
    // Runs parallel to `subpaths`, one flag each. Filling ignores it, as it closes contours
    // anyway; stroking needs it to choose between end caps and a join.
    std::vector<bool> closed;

    // A point the transform sent beyond float range keeps its direction at the
    // largest float; one that became NaN is dropped.
    void add(Pos2 p, bool start) {
        Pos2 q = m.apply(p);
        // The NaN test comes first, so a dropped point costs nothing. A point refused by the
        // budget is dropped too, and the drawing fails later through spent().
        if (std::isnan(q.x) || std::isnan(q.y) || !work->add_points(1)) return;
        q.x = std::clamp(q.x, -3e38f, 3e38f);
        q.y = std::clamp(q.y, -3e38f, 3e38f);
        // A line without a preceding move starts a subpath of its own, so back() below has an
        // element to work on.
        if (start || subpaths.empty()) {
            subpaths.push_back({q});
            closed.push_back(false);
        } else {
            subpaths.back().push_back(q);
        }
    }
    void move(Pos2 p) { add(p, true); }
    void line(Pos2 p) { add(p, false); }
    void close() {
        if (!closed.empty()) closed.back() = true;
    }
    // The count grows with the square root of the length, because the gap between a curve and its
    // chords shrinks with the square of their number. 20 pixels at a tolerance of 0.2 give
    // sqrt(100) = 10 pieces. Values that are NaN or too large are caught by the clamp.
    int segments(float len_px) const { return clamped_count(std::ceil(std::sqrt(len_px / tol)), 1, 256); }
    void cubic(Pos2 p0, Pos2 p1, Pos2 p2, Pos2 p3) {
        // The control polygon is at least as long as the curve, so this estimate errs towards more
        // pieces. Measuring after the transform makes enlarged drawings finer.
        const float len = (m.apply(p1) - m.apply(p0)).length() + (m.apply(p2) - m.apply(p1)).length() +
                          (m.apply(p3) - m.apply(p2)).length();
        const int n = segments(len);
        // Starts at 1 because p0 is already the last point of the subpath. At i = n the weights
        // are 0 except for that of p3, so the curve ends exactly there.
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n), u = 1 - t;
            line(Pos2(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                      u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y));
        }
    }
    void quad(Pos2 p0, Pos2 p1, Pos2 p2) {
        const float len = (m.apply(p1) - m.apply(p0)).length() + (m.apply(p2) - m.apply(p1)).length();
        const int n = segments(len);
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n), u = 1 - t;
            line(Pos2(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y));
        }
    }
    // Endpoint arc to centre form (SVG implementation notes F.6).
    void arc(Pos2 p0, float rx, float ry, float phi_deg, bool large, bool sweep, Pos2 p) {
        // Equal end points leave the ellipse undetermined, so nothing is drawn. With a zero radius
        // the arc degenerates to a straight line.
        if (p0 == p) return;
        rx = std::fabs(rx), ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        const float phi = phi_deg * kPi / 180.0f, cs = std::cos(phi), sn = std::sin(phi);
        const float dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
        // Half the chord, turned into the axes of the ellipse. The following steps treat the
        // ellipse as unrotated, and cx, cy turn the result back.
        const float x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        const float lam = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // Radii too small to reach both points are enlarged just enough, with their ratio kept.
        // For a chord of length 10 and radii of 1, lam is 25 and both radii become 5.
        if (lam > 1) rx *= std::sqrt(lam), ry *= std::sqrt(lam);
        const float num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const float den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After such an enlargement `num` is zero in theory and may come out slightly negative,
        // which the square root would turn into NaN.
        float co = den > 0 ? std::sqrt(std::max(0.0f, num / den)) : 0.0f;
        // Two ellipses pass through both points; the sign picks the centre that suits the two
        // flags.
        if (large == sweep) co = -co;
        const float cx1 = co * rx * y1 / ry, cy1 = -co * ry * x1 / rx;
        const float cx = cs * cx1 - sn * cy1 + (p0.x + p.x) / 2, cy = sn * cx1 + cs * cy1 + (p0.y + p.y) / 2;
        auto ang = [](float ux, float uy, float vx, float vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const float t1 = ang(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        float dt = ang((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        // atan2 gives the angle between -pi and pi. The sweep flag fixes the direction, so a wrong
        // sign is corrected by a full turn: -90 degrees with sweep set becomes 270.
        if (!sweep && dt > 0) dt -= 2 * kPi;
        if (sweep && dt < 0) dt += 2 * kPi;
        const int n = segments(std::fabs(dt) * std::max(rx, ry) * m.scale());
        for (int i = 1; i <= n; ++i) {
            const float t = t1 + dt * float(i) / float(n);
            line(Pos2(cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn,
                      cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs));
        }
    }
    void ellipse(float cx, float cy, float rx, float ry) {
        // Written as negations so that NaN is refused along with zero and negative radii.
        if (!(rx > 0) || !(ry > 0)) return;
        // About one piece for two pixels of the circle with the larger radius: a radius of 10
        // pixels gives ceil(62.8 / 2) = 32. The lower limit of 12 keeps tiny circles round.
        const int n = clamped_count(std::ceil(2 * kPi * std::max(rx, ry) * m.scale() / 2.0f), 12, 512);
        move(Pos2(cx + rx, cy));
        for (int i = 1; i < n; ++i) {
            const float t = 2 * kPi * float(i) / float(n);
            line(Pos2(cx + rx * std::cos(t), cy + ry * std::sin(t)));
        }
        close();
    }
};

void parse_path(std::string_view d, PathBuilder& pb) {
    // Interprets path data command by command. Any error simply returns, which keeps the part
    // built so far and draws it. A command letter stays in force while numbers follow, so "L1 1 2
    // 2" draws two lines.
    Numbers n(d);
    Pos2 cur, start, last_ctrl;
    char cmd = 0, prev = 0;
    while (!n.at_end() && !pb.work->spent()) {
        const char ch = n.peek();
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            cmd = ch;
            n.skip();
        } else if (cmd == 0) {
            return;  // numbers before any command
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Taken once before the command's numbers are used, so the control points and the end
        // point of a relative curve all count from the same starting position.
        const Vec2 off = rel ? cur.to_vec2() : Vec2();
        float a[7];
        auto nums = [&](int k) {
            for (int i = 0; i < k; ++i)
                if (!n.number(a[i])) return false;
            return true;
        };
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
            case 'M':
                if (!nums(2)) return;
                cur = Pos2(a[0], a[1]) + off;
                start = cur;
                pb.move(cur);
                // Keeps the case, so pairs after a relative move are relative lines. It also means
                // that `prev` records a line, not a move.
                cmd = rel ? 'l' : 'L';  // further pairs are lines
                break;
            case 'L':
                if (!nums(2)) return;
                cur = Pos2(a[0], a[1]) + off;
                pb.line(cur);
                break;
            case 'H':
                if (!nums(1)) return;
                // Only x changes. Going through `cur` keeps the current y, and `off` is zero for
                // the absolute form.
                cur.x = a[0] + off.x;
                pb.line(cur);
                break;
            case 'V':
                if (!nums(1)) return;
                cur.y = a[0] + off.y;
                pb.line(cur);
                break;
            case 'C': {
                if (!nums(6)) return;
                const Pos2 c1 = Pos2(a[0], a[1]) + off, c2 = Pos2(a[2], a[3]) + off, p = Pos2(a[4], a[5]) + off;
                pb.cubic(cur, c1, c2, p);
                last_ctrl = c2, cur = p;
                break;
            }
            case 'S': {
                if (!nums(4)) return;
                const char pu = char(std::toupper(static_cast<unsigned char>(prev)));
                // The first control point mirrors the last one around the current point: with
                // control (2, 3) and current (5, 5) it is (8, 7). Only a preceding cubic counts;
                // after any other command last_ctrl is unrelated, so the current point is used.
                const Pos2 c1 = (pu == 'C' || pu == 'S') ? cur + (cur - last_ctrl) : cur;
                const Pos2 c2 = Pos2(a[0], a[1]) + off, p = Pos2(a[2], a[3]) + off;
                pb.cubic(cur, c1, c2, p);
                last_ctrl = c2, cur = p;
                break;
            }
            case 'Q': {
                if (!nums(4)) return;
                const Pos2 c = Pos2(a[0], a[1]) + off, p = Pos2(a[2], a[3]) + off;
                pb.quad(cur, c, p);
                last_ctrl = c, cur = p;
                break;
            }
            case 'T': {
                if (!nums(2)) return;
                const char pu = char(std::toupper(static_cast<unsigned char>(prev)));
                // The same mirroring for quadratic curves. The computed point is stored as
                // last_ctrl below, so a chain of T commands keeps mirroring.
                const Pos2 c = (pu == 'Q' || pu == 'T') ? cur + (cur - last_ctrl) : cur;
                const Pos2 p = Pos2(a[0], a[1]) + off;
                pb.quad(cur, c, p);
                last_ctrl = c, cur = p;
                break;
            }
            case 'A': {
                bool large = false, sweep = false;
                // The flags go through flag() because they may be glued to each other and to the
                // next number. The end point is stored in a[3] and a[4], since the flags take no
                // slot in the array.
                if (!nums(3) || !n.flag(large) || !n.flag(sweep) || !n.number(a[3]) || !n.number(a[4])) return;
                const Pos2 p = Pos2(a[3], a[4]) + off;
                pb.arc(cur, a[0], a[1], a[2], large, sweep, p);
                cur = p;
                break;
            }
            case 'Z':
                pb.close();
                cur = start;
                // A new subpath after Z starts at the same point unless moved.
                break;
            default: return;  // unknown command: the rest of the path is ignored
        }
        prev = cmd;
        // Z takes no numbers, so a number after it would repeat Z without consuming anything, and
        // the loop would never end. Anything but a new command letter stops the path here.
        if (std::toupper(static_cast<unsigned char>(cmd)) == 'Z') {
            n.sep();
            if (!n.at_end() && !std::isalpha(static_cast<unsigned char>(n.peek()))) return;
        }
    }
}

// Clips a closed contour to the box [lo, hi] per axis, in doubles so points far
// outside (up to the float range) neither overflow nor get dropped: the part
// of the shape inside the box keeps its winding.
Poly clip_to_box(const Poly& in, double x_lo, double y_lo, double x_hi, double y_hi) {
    struct P {
        double x, y;
    };
    std::vector<P> cur, next;
    cur.reserve(in.size());
    for (const Pos2& p : in) cur.push_back({double(p.x), double(p.y)});
    // One clipping step against one side of the box, run four times below. It walks the edges,
    // wrapping from the last point to the first, keeps the start point if it is inside and adds
    // the cut where an edge crosses the side. An edge from x = -5 to x = 5 clipped at -1 yields
    // the cut and, from the next edge, the point at 5. A contour wholly outside becomes empty, and
    // the later steps accept that.
    auto pass = [&](auto inside, auto cut) {
        next.clear();
        for (std::size_t i = 0; i < cur.size(); ++i) {
            const P a = cur[i], b = cur[(i + 1) % cur.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cut(a, b));
        }
        cur.swap(next);
    };
    // The division is defined because a cut is requested only when the end points lie on different
    // sides, so their coordinates differ.
    auto at_x = [](P a, P b, double x) { return P{x, a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x))}; };
    auto at_y = [](P a, P b, double y) { return P{a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y)), y}; };
    pass([&](P p) { return p.x >= x_lo; }, [&](P a, P b) { return at_x(a, b, x_lo); });
    pass([&](P p) { return p.x <= x_hi; }, [&](P a, P b) { return at_x(a, b, x_hi); });
    pass([&](P p) { return p.y >= y_lo; }, [&](P a, P b) { return at_y(a, b, y_lo); });
    pass([&](P p) { return p.y <= y_hi; }, [&](P a, P b) { return at_y(a, b, y_hi); });
    Poly out;
    out.reserve(cur.size());
    for (const P& p : cur) out.push_back(Pos2(float(p.x), float(p.y)));
    return out;
}

// ---------------------------------------------------------------- rasteriser

// Draws straight into the image (premultiplied sRGB): the canvas is the result.
struct Canvas {
    int w = 0, h = 0;
    ColorImage* img = nullptr;
    Work* work = nullptr;
    std::vector<float> cov;  // scratch coverage of one row, in sub-rows: partial pixels
    std::vector<int> whole;  // and whole ones, as differences along the row

    // A non-horizontal polygon side with y0 < y1. Since the direction is normalised, `dir`
    // remembers whether the contour ran downwards (1) or upwards (-1), which the winding count
    // needs.
    struct Edge {
        float x0, y0, y1, slope;
        int dir;
    };
    std::vector<Edge> edges;
    // Indices into `edges` of the sides that cross the current sub-row.
    std::vector<std::uint32_t> active;
    std::vector<std::pair<float, int>> xs;
    std::vector<std::pair<int, int>> touched;  // pixel spans of the row with coverage

    void fill(const std::vector<Poly>& polys, bool even_odd, Rgb c, float alpha) {
        // Fills the area of all polygons together, so overlaps and holes follow from the rule and
        // are blended once. The last point joins the first, so open subpaths fill as if closed.
        if (!(alpha > 0.0f) || polys.empty() || work->spent()) return;
        edges.clear();
        float ymin = float(h), ymax = 0.0f;
        for (const auto& raw : polys) {
            if (raw.size() < 2 || !work->add_steps(raw.size())) continue;
            // Far vertices are clipped just outside the image, never dropped.
            const Poly p = clip_to_box(raw, -1.0, -1.0, double(w) + 1.0, double(h) + 1.0);
            for (std::size_t i = 0; i < p.size(); ++i) {
                const Pos2 a = p[i], b = p[(i + 1) % p.size()];
                // A horizontal side crosses no sample row, and its slope would divide by zero.
                if (a.y == b.y) continue;
                const Pos2 top = a.y < b.y ? a : b, bottom = a.y < b.y ? b : a;
                edges.push_back({top.x, top.y, bottom.y, (bottom.x - top.x) / (bottom.y - top.y), a.y < b.y ? 1 : -1});
                ymin = std::min(ymin, top.y);
                ymax = std::max(ymax, bottom.y);
            }
        }
        if (edges.empty()) return;
        // Sorted by upper end, so that `next` can add edges in one forward pass over the list.
        std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
        auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const Color32 solid(byte(c.r), byte(c.g), byte(c.b), 255);
        // Each pixel row is sampled on five sub-rows. Vertical coverage therefore comes in fifths,
        // while horizontal coverage is computed exactly.
        constexpr int kSub = 5;
        const int y0 = int(std::max(0.0f, std::floor(ymin))), y1 = int(std::min(float(h), std::ceil(ymax)));
        // A run that starts in the last pixel writes its difference at index w, one past the row,
        // hence the extra room.
        cov.assign(std::size_t(w) + 2, 0.0f);
        whole.assign(std::size_t(w) + 2, 0);
        active.clear();
        std::size_t next = 0;
        for (int y = y0; y < y1; ++y) {
            touched.clear();
            for (int s = 0; s < kSub; ++s) {
                // Samples lie in the middle of their sub-rows: y + 0.1, 0.3, 0.5, 0.7 and 0.9.
                const float sy = float(y) + (float(s) + 0.5f) / kSub;
                while (next < edges.size() && edges[next].y0 <= sy) active.push_back(std::uint32_t(next++));
                // An edge counts for y0 <= sy < y1. With this half-open range a vertex shared by
                // an upper and a lower edge is met once, not twice, which would upset the winding.
                std::erase_if(active, [&](std::uint32_t e) { return edges[e].y1 <= sy; });
                // Crossings are found and sorted: n log n steps.
                if (!work->add_steps((active.size() + 1) * std::uint64_t(std::bit_width(active.size() + 1)))) return;
                xs.clear();
                for (std::uint32_t k : active) {
                    const Edge& e = edges[k];
                    xs.push_back({e.x0 + (sy - e.y0) * e.slope, e.dir});
                }
                std::sort(xs.begin(), xs.end(), [](auto& a, auto& b) { return a.first < b.first; });
                // Runs of the shape on this sub-row, adjacent inside spans joined.
                int wind = 0;
                std::size_t i = 0;
                while (i + 1 < xs.size()) {
                    // Adds the crossing at i and asks whether the stretch to its right is inside.
                    // For crossings at 2, 4, 6 and 8 with directions 1, 1, -1, -1 the counts are
                    // 1, 2, 1, 0: the non-zero rule gives one run from 2 to 8, even-odd gives 2 to
                    // 4 and 6 to 8.
                    wind += xs[i].second;
                    if (!(even_odd ? (wind & 1) != 0 : wind != 0)) {
                        ++i;
                        continue;
                    }
                    const float run_start = xs[i].first;
                    std::size_t j = i + 1;
                    for (; j + 1 < xs.size(); ++j) {
                        const int wj = wind + xs[j].second;
                        // Leaves before changing `wind`, because the crossing at j is added when
                        // the outer loop continues from i = j. Adding it here as well would count
                        // it twice.
                        if (!(even_odd ? (wj & 1) != 0 : wj != 0)) break;
                        wind = wj;
                    }
                    const float run_end = xs[j].first;
                    i = j;
                    const float xa = std::clamp(run_start, 0.0f, float(w)), xb = std::clamp(run_end, 0.0f, float(w));
                    if (!(xb > xa)) continue;
                    // Exact horizontal coverage of [xa, xb) on this sub-row: the
                    // end pixels in part, the ones between whole (as a difference).
                    const int ia = int(xa), ib = int(xb);
                    // For a run from 2.25 to 5.5, pixel 2 gets 0.75 and pixel 5 gets 0.5; the
                    // difference goes up at 3 and down at 5, so pixels 3 and 4 count as whole. A
                    // wide run costs the same as a narrow one. A run within a single pixel just
                    // adds its width.
                    if (ia == ib) {
                        cov[std::size_t(ia)] += xb - xa;
                    } else {
                        cov[std::size_t(ia)] += float(ia + 1) - xa;
                        ++whole[std::size_t(ia) + 1];
                        // A run that reaches the right border has no end pixel, and its difference
                        // can stay open because the row is not read beyond w - 1.
                        if (ib < w) {
                            --whole[std::size_t(ib)];
                            cov[std::size_t(ib)] += xb - float(ib);
                        }
                    }
                    touched.push_back({ia, std::min(ib, w - 1)});
                }
            }
            if (touched.empty()) continue;
            std::sort(touched.begin(), touched.end());
            int done = -1;  // pixels up to here are written
            int runs = 0;   // whole sub-rows over the pixel, summed from the differences
            for (auto [a, b] : touched) {
                if (a > done + 1) runs = 0;  // a new stretch: every difference lies within one
                // Spans of different sub-rows overlap. Starting after the last written pixel keeps
                // a pixel from being blended twice and from being read after its coverage was
                // cleared.
                a = std::max(a, done + 1);
                if (a > b) continue;
                if (!work->add_steps(std::uint64_t(b - a + 1))) return;
                Color32* row = &img->pixels[std::size_t(y) * std::size_t(w)];
                for (int x = a; x <= b; ++x) {
                    runs += whole[std::size_t(x)];
                    // Cleared while reading, so the next row starts from zero without wiping the
                    // full width.
                    whole[std::size_t(x)] = 0;
                    // Partial and whole coverage are added and divided by the number of sub-rows:
                    // three whole ones and a half give 3.5 / 5 = 0.7, then times alpha. The cap
                    // absorbs rounding and several partial runs in one pixel.
                    const float cv = std::min(1.0f, (cov[std::size_t(x)] + float(runs)) / kSub) * alpha;
                    cov[std::size_t(x)] = 0.0f;
                    if (!(cv > 0.0f)) continue;
                    Color32& px = row[x];
                    if (cv >= 1.0f) {
                        px = solid;
                        continue;
                    }
                    const unsigned a8 = unsigned(cv * 255.0f + 0.5f), inv = 255 - a8;
                    // Source over destination with a rounded division. The stored pixel is
                    // premultiplied, so only the source is scaled by a8: red at a8 = 128 over an
                    // empty pixel gives red 128 and alpha 128.
                    auto mix = [&](std::uint8_t src, std::uint8_t dst) {
                        return std::uint8_t((unsigned(src) * a8 + unsigned(dst) * inv + 127) / 255);
                    };
                    px = Color32(mix(solid.r, px.r), mix(solid.g, px.g), mix(solid.b, px.b), mix(255, px.a));
                }
                done = b;
            }
        }
    }
};

// Stroke outline of each subpath, filled with the non-zero rule: the left
// side forward and the right side back (one contour for an open path with
// round caps, two for a closed one), round arcs on the outer side of each
// turn and a detour through the vertex on the inner side. As edges, that is
// the sum of the segments' quads and the joins' wedges, so its winding is
// the number of pieces over a point and the fill is their union, at a few
// edges per contour crossing a row instead of several per segment.
std::vector<Poly> stroke_polys(const std::vector<Poly>& paths, const std::vector<bool>& closed, float width,
                               Work& work) {
    std::vector<Poly> out;
    // The input is in device pixels, so `width` must be as well. A half width that is zero,
    // negative or not finite gives no outline.
    const float r = width / 2;
    if (!(r > 0) || !std::isfinite(r)) return out;
    // Pieces of a full circle at this width, used for caps and joins alike. A half width of 10
    // pixels gives 20.
    const int n_round = clamped_count(std::ceil(r * 2), 8, 64);
    const double dr = r;
    auto at = [&](Pos2 c, double angle) {
        return Pos2(float(c.x + dr * std::cos(angle)), float(c.y + dr * std::sin(angle)));
    };
    // Arc around c from angle a0 over `sweep` radians, its end points included.
    auto arc = [&](Poly& p, Pos2 c, double a0, double sweep) {
        // Takes the share of the circle that is swept: with 20 pieces for a full turn, a half turn
        // gets 10. The sign of `sweep` sets the direction and plays no part in the count.
        const int n = clamped_count(float(std::ceil(std::fabs(sweep) / (2 * kPi) * n_round)), 1, n_round);
        if (!work.add_points(std::uint64_t(n) + 1)) return;
        for (int i = 0; i <= n; ++i) p.push_back(at(c, a0 + sweep * double(i) / double(n)));
    };
    std::vector<Pos2> pts;
    std::vector<double> dirs;
    for (std::size_t k = 0; k < paths.size() && !work.spent(); ++k) {
        pts.clear();
        // Drops points that repeat the one before them, since a segment of zero length has no
        // direction to offset from.
        for (const Pos2& p : paths[k])
            if (pts.empty() || !(p == pts.back())) pts.push_back(p);
        const bool ring = closed[k];
        // A closed path often ends by returning to its start. That repeated point would make the
        // closing segment empty, so it goes.
        if (ring && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
        // Tests the original point count, not the reduced one: a subpath of one point becomes a
        // dot, while several coinciding points fall through to the n < 2 test and draw nothing.
        if (paths[k].size() == 1) {  // a lone point: a dot
            Poly dot;
            arc(dot, pts[0], 0.0, 2 * kPi);
            out.push_back(std::move(dot));
            continue;
        }
        const std::size_t n = pts.size();
        if (n < 2) continue;
        const std::size_t segs = ring ? n : n - 1;
        dirs.resize(segs);
        for (std::size_t i = 0; i < segs; ++i) {
            // The modulo is needed for the closing segment of a ring; an open path has one segment
            // fewer and does not reach it.
            const Pos2 a = pts[i], b = pts[(i + 1) % n];
            dirs[i] = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
        }
        // Two offset points on each side of each segment. The arcs charge their own points.
        if (!work.add_points(4 * segs)) break;
        constexpr double kQuarter = kPi / 2;
        // One side of segment i (side +1: the left normal, -1: the right one).
        auto offset = [&](std::size_t i, std::size_t vertex, double side) {
            return at(pts[vertex], dirs[i] + side * kQuarter);
        };
        // At the vertex between segment a and the next one b, on `side`, walked
        // from a to b (forward) or back.
        auto join = [&](Poly& p, std::size_t a, std::size_t b, std::size_t vertex, double side, bool forward) {
            // Brings the turn into -pi to pi. From 170 to -170 degrees the plain difference is
            // -340, but the path turns by 20.
            const double turn = std::remainder(dirs[b] - dirs[a], 2 * double(kPi));
            if (std::fabs(turn) < 1e-9) return;
            const std::size_t first = forward ? a : b, second = forward ? b : a;
            // When the path turns towards the negative side, the positive side is the outer one,
            // and the other way round. The outer side gets an arc from one normal to the other;
            // walking back swaps the ends and reverses the arc.
            if (side > 0 ? turn < 0 : turn > 0) {
                arc(p, pts[vertex], dirs[first] + side * kQuarter, forward ? turn : -turn);  // outer side
            } else {
                p.push_back(offset(first, vertex, side));
                // Going through the vertex keeps the contour made up of whole segment quads, even
                // where a segment is shorter than the stroke is wide.
                p.push_back(pts[vertex]);
                p.push_back(offset(second, vertex, side));
            }
        };
        if (ring) {
            Poly left, right;
            for (std::size_t i = 0; i < n; ++i) {
                // Joins from the previous segment before adding segment i. For i = 0 the index
                // wraps to the last segment, which closes the ring.
                join(left, (i + segs - 1) % segs, i, i, 1.0, true);
                left.push_back(offset(i, i, 1.0));
                left.push_back(offset(i, (i + 1) % n, 1.0));
            }
            // Walked from the last segment to the first, so this contour runs against the left
            // one. Their windings cancel inside the ring, and the hole stays empty under the
            // non-zero rule.
            for (std::size_t k2 = n; k2-- > 0;) {
                const std::size_t i = k2;
                join(right, i, (i + 1) % segs, (i + 1) % n, -1.0, false);
                right.push_back(offset(i, (i + 1) % n, -1.0));
                right.push_back(offset(i, i, -1.0));
            }
            out.push_back(std::move(left));
            out.push_back(std::move(right));
            continue;
        }
        Poly p;
        for (std::size_t i = 0; i < segs; ++i) {
            // The first vertex of an open path has no incoming segment; its cap is added at the
            // end.
            if (i > 0) join(p, i - 1, i, i, 1.0, true);
            p.push_back(offset(i, i, 1.0));
            p.push_back(offset(i, i + 1, 1.0));
        }
        // Starts at the left normal and turns by minus half a circle, passing through the forward
        // direction, to arrive at the right normal where the way back begins.
        arc(p, pts[n - 1], dirs[segs - 1] + kQuarter, -kPi);  // end cap, round the front
        for (std::size_t i = segs; i-- > 0;) {
            if (i + 1 < segs) join(p, i, i + 1, i + 1, -1.0, false);
            p.push_back(offset(i, i + 1, -1.0));
            p.push_back(offset(i, i, -1.0));
        }
        arc(p, pts[0], dirs[0] - kQuarter, -kPi);  // start cap, round the back
        out.push_back(std::move(p));
    }
    return out;
}

// The default object is the style at the top of the document: black fill, no stroke, stroke width
// 1. An empty optional means that the part is not painted. Children start from a copy of their
// group's style.
struct Style {
    std::optional<Rgb> fill = Rgb{};
    std::optional<Rgb> stroke;
    float stroke_width = 1.0f;
    float opacity = 1.0f, fill_opacity = 1.0f, stroke_opacity = 1.0f;
    bool even_odd = false;
    bool visible = true;
};

// Applies one property on top of the inherited style. Unknown names are ignored, and colours,
// lengths and opacities that cannot be read leave the inherited value. `opacity` multiplies, so
// 0.5 inside 0.5 gives 0.25, while the fill and stroke opacities replace. display:none sets
// `hidden`, which drops the whole subtree; visibility is only stored, so a child can turn it on
// again.
void apply_property(Style& st, std::string_view k, std::string_view v, bool& hidden) {
    k = trim(k), v = trim(v);
    // Stays unset until one of the opacity branches reads a number into it, and each of them uses
    // it only after that read succeeded.
    float x;
    if (k == "fill")
        parse_color(v, st.fill);
    else if (k == "stroke")
        parse_color(v, st.stroke);
    else if (k == "stroke-width")
        st.stroke_width = std::max(0.0f, parse_length(v, st.stroke_width));
    else if (k == "fill-rule")
        st.even_odd = v == "evenodd";
    else if (k == "opacity" && Numbers(v).number(x))
        st.opacity *= std::clamp(x, 0.0f, 1.0f);
    else if (k == "fill-opacity" && Numbers(v).number(x))
        st.fill_opacity = std::clamp(x, 0.0f, 1.0f);
    else if (k == "stroke-opacity" && Numbers(v).number(x))
        st.stroke_opacity = std::clamp(x, 0.0f, 1.0f);
    else if (k == "display" && v == "none")
        hidden = true;
    else if (k == "visibility")
        st.visible = v != "hidden" && v != "collapse";
}

struct Renderer {
    Canvas& canvas;
    Work& work;

    // The element's own style and transform from its parent's; false when hidden.
    bool resolve(const Node& e, Mat& m, Style& st) {
        // On entry `m` and `st` hold the parent's values and are changed in place. On false they
        // are partly updated and must not be used.
        bool hidden = false;
        // Presentation attributes first, then the style attribute overrides them.
        std::string_view style_attr, transform;
        for_each_attr(e.attrs, [&](std::string_view k, std::string_view v) {
            if (k == "style")
                style_attr = v;
            else if (k == "transform")
                transform = v;
            else
                apply_property(st, k, v, hidden);
        });
        // The style attribute is kept aside until the loop above has finished, so it overrides the
        // other attributes wherever it stands in the tag.
        std::string_view s = style_attr;
        // Takes one declaration up to the next semicolon; the last may lack one. A piece without a
        // colon is skipped.
        while (!s.empty()) {
            const auto semi = s.find(';');
            const std::string_view decl = s.substr(0, semi);
            const auto colon = decl.find(':');
            if (colon != std::string_view::npos)
                apply_property(st, decl.substr(0, colon), decl.substr(colon + 1), hidden);
            if (semi == std::string_view::npos) break;
            s.remove_prefix(semi + 1);
        }
        if (hidden) return false;
        if (!transform.empty()) m = m * parse_transform(transform);
        return true;
    }

    // Every element in document order; groups keep their transform and style
    // on a stack of their own, never on the call stack.
    void draw(const std::vector<Node>& nodes, Mat base) {
        // Inherited state of an open group, valid for the nodes before `end`.
        struct Group {
            Mat m;
            Style st;
            std::uint32_t end;
        };
        std::vector<Group> groups;
        std::uint32_t i = 0;
        // Several groups may end at the same node, so the stack is popped in a loop before the
        // parent is read from its top.
        while (i < nodes.size() && !work.spent()) {
            while (!groups.empty() && i >= groups.back().end) groups.pop_back();
            const Node& e = nodes[i];
            // Copies, so what an element changes does not reach its siblings.
            Mat m = groups.empty() ? base : groups.back().m;
            Style st = groups.empty() ? Style{} : groups.back().st;
            if (!resolve(e, m, st)) {
                // Skips the hidden element with its content, which cannot make itself visible
                // again.
                i = e.end;
                continue;
            }
            // The root svg comes through here too, so its own attributes are inherited like those
            // of a group.
            if (e.name == "g" || e.name == "svg" || e.name == "a") {
                groups.push_back({m, st, e.end});
                ++i;
                continue;
            }
            shape(e, m, st);
            i = e.end;  // a shape's content is not drawn
        }
    }

    void shape(const Node& e, const Mat& m, const Style& st) {
        // Builds the outline of one element, then paints the fill and after it the stroke, so the
        // stroke lies on top. The name decides the geometry; sizes that are missing or unusable
        // lead to no drawing.
        PathBuilder pb;
        pb.m = m;
        pb.work = &work;
        auto num = [&](std::string_view n, float def = 0.0f) { return parse_length(attr_of(e, n), def); };
        if (e.name == "path") {
            parse_path(attr_of(e, "d"), pb);
        } else if (e.name == "rect") {
            const float x = num("x"), y = num("y"), w = num("width"), h = num("height");
            if (!(w > 0) || !(h > 0)) return;
            // -1 marks a missing radius, which is then copied from the other one. If both are
            // missing they stay -1 and the clamp makes them 0, which selects the plain corners.
            float rx = num("rx", -1), ry = num("ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            // A radius cannot exceed half the side: 8 on a width of 10 becomes 5, and the two arcs
            // meet in the middle.
            rx = std::clamp(rx, 0.0f, w / 2), ry = std::clamp(ry, 0.0f, h / 2);
            if (rx > 0 && ry > 0) {
                pb.move(Pos2(x + rx, y));
                pb.line(Pos2(x + w - rx, y));
                pb.arc(Pos2(x + w - rx, y), rx, ry, 0, false, true, Pos2(x + w, y + ry));
                pb.line(Pos2(x + w, y + h - ry));
                pb.arc(Pos2(x + w, y + h - ry), rx, ry, 0, false, true, Pos2(x + w - rx, y + h));
                pb.line(Pos2(x + rx, y + h));
                pb.arc(Pos2(x + rx, y + h), rx, ry, 0, false, true, Pos2(x, y + h - ry));
                pb.line(Pos2(x, y + ry));
                pb.arc(Pos2(x, y + ry), rx, ry, 0, false, true, Pos2(x + rx, y));
            } else {
                pb.move(Pos2(x, y));
                pb.line(Pos2(x + w, y));
                pb.line(Pos2(x + w, y + h));
                pb.line(Pos2(x, y + h));
            }
            pb.close();
        } else if (e.name == "circle") {
            const float r = num("r");
            pb.ellipse(num("cx"), num("cy"), r, r);
        } else if (e.name == "ellipse") {
            pb.ellipse(num("cx"), num("cy"), num("rx"), num("ry"));
        } else if (e.name == "line") {
            pb.move(Pos2(num("x1"), num("y1")));
            pb.line(Pos2(num("x2"), num("y2")));
        } else if (e.name == "polyline" || e.name == "polygon") {
            Numbers n(attr_of(e, "points"));
            float x, y;
            bool first = true;
            // A coordinate without its partner at the end of the list is dropped, and the points
            // before it are still drawn.
            while (n.number(x) && n.number(y) && !work.spent()) {
                if (first)
                    pb.move(Pos2(x, y));
                else
                    pb.line(Pos2(x, y));
                first = false;
            }
            if (e.name == "polygon") pb.close();
        } else {
            return;  // unknown or non-drawing element (defs, title, text, ...): skipped
        }
        // Visibility is tested only here, for the element's final value, because a visible child
        // may sit in an invisible group.
        if (!st.visible || pb.subpaths.empty()) return;
        // A line element encloses no area, so only its stroke is painted.
        if (st.fill && e.name != "line") canvas.fill(pb.subpaths, st.even_odd, *st.fill, st.opacity * st.fill_opacity);
        if (st.stroke && st.stroke_width > 0) {
            // The outline is already in device pixels, so the width has to be brought there too: 2
            // under a threefold scale is 6. Uneven scaling uses the average factor for all
            // directions.
            const float w = st.stroke_width * m.scale();
            // Always filled with the non-zero rule, whatever the fill rule of the element, because
            // the outline overlaps itself at joins and crossings.
            canvas.fill(stroke_polys(pb.subpaths, pb.closed, w, work), false, *st.stroke,
                        st.opacity * st.stroke_opacity);
        }
    }
};

// The nodes point into the text passed to parse_document(), so a Document must not outlive that
// text.
struct Document {
    std::vector<Node> nodes;      // nodes[0] is the <svg> element
    float width = 0, height = 0;  // intrinsic size, pixels
    // The area of user space to show. Without a usable viewBox it starts at 0, 0 and has the
    // intrinsic size.
    float vb_x = 0, vb_y = 0, vb_w = 0, vb_h = 0;
};

Decoded<Document> parse_document(std::string_view text) {
    using R = Decoded<Document>;
    Document doc;
    if (auto e = XmlParser(text).parse_root(doc.nodes); !e.empty()) return R::failure(e);
    const Node& root = doc.nodes.front();
    Numbers vb(attr_of(root, "viewBox"));
    float v[4];
    bool has_vb = true;
    // Stops reading at the first failure. The remaining values are then unset, and the later tests
    // of has_vb keep them from being read. The viewBox counts only with four numbers and a
    // positive width and height.
    for (float& x : v) has_vb = has_vb && vb.number(x);
    has_vb = has_vb && v[2] > 0 && v[3] > 0;
    // The size comes from the attribute, else from the viewBox, else it is 100. Percentages refer
    // to the viewBox: "50%" with a viewBox width of 200 gives 100, and without a viewBox the
    // result is the fallback of 100.
    doc.width = parse_length(attr_of(root, "width"), has_vb ? v[2] : 100.0f, has_vb ? v[2] : 0.0f);
    doc.height = parse_length(attr_of(root, "height"), has_vb ? v[3] : 100.0f, has_vb ? v[3] : 0.0f);
    if (!(doc.width > 0) || !(doc.height > 0)) return R::failure("SVG document has no usable size");
    if (has_vb)
        doc.vb_x = v[0], doc.vb_y = v[1], doc.vb_w = v[2], doc.vb_h = v[3];
    else
        doc.vb_w = doc.width, doc.vb_h = doc.height;
    return doc;
}

}  // namespace

Decoded<std::array<float, 2>> svg_intrinsic_size(std::string_view text) {
    // The size limit is checked before parsing, as in rasterize_svg(). The whole svg element is
    // parsed, so text that is not well formed gives an error here instead of a size.
    if (text.size() > kMaxSvgBytes) return Decoded<std::array<float, 2>>::failure("SVG document is too large");
    auto doc = parse_document(text);
    if (!doc) return Decoded<std::array<float, 2>>::failure(doc.error());
    return std::array<float, 2>{doc->width, doc->height};
}

Decoded<ColorImage> rasterize_svg(std::string_view text, std::optional<std::array<std::size_t, 2>> size,
                                  const ImageLimits& limits) {
    using R = Decoded<ColorImage>;
    if (text.size() > kMaxSvgBytes) return R::failure("SVG document is too large");
    auto doc = parse_document(text);
    if (!doc) return R::failure(doc.error());
    std::array<std::size_t, 2> px{0, 0};
    // A requested size is used exactly, whatever the proportions of the drawing; without one the
    // intrinsic size is rounded up, so 10.2 becomes 11 pixels.
    if (size) {
        px = *size;
    } else {
        // Keeps the conversion to an integer below within range; NaN and infinity fail these tests
        // as well.
        if (!(doc->width < 1e6f) || !(doc->height < 1e6f)) return R::failure(limits.refusal(1000000, 1000000));
        px = {std::size_t(std::ceil(doc->width)), std::size_t(std::ceil(doc->height))};
    }
    // The image is the canvas: refused here, before any pixel memory exists.
    if (!limits.allows(px[0], px[1], sizeof(Color32))) return R::failure(limits.refusal(px[0], px[1]));

    ColorImage img;
    img.size = px;
    img.pixels.assign(px[0] * px[1], Color32());
    // One budget for the whole document, shared by reference between the canvas, the outlines and
    // the renderer.
    Work work;
    Canvas canvas;
    canvas.w = int(px[0]);
    canvas.h = int(px[1]);
    canvas.img = &img;
    canvas.work = &work;
    // viewBox into the pixel size, aspect kept, centred (xMidYMid meet).
    const float s = std::min(float(px[0]) / doc->vb_w, float(px[1]) / doc->vb_h);
    const float tx = (float(px[0]) - doc->vb_w * s) / 2 - doc->vb_x * s;
    const float ty = (float(px[1]) - doc->vb_h * s) / 2 - doc->vb_y * s;
    Renderer r{canvas, work};
    r.draw(doc->nodes, Mat{s, 0, 0, s, tx, ty});
    // An exhausted budget leaves the image half drawn, so it is discarded and reported instead of
    // returned.
    if (work.spent()) return R::failure("SVG document is too complex to draw");
    return img;
}

}  // namespace velko::gui
