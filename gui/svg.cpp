#include "gui/svg.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace velko::gui {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxDepth = 64;  // nesting beyond this is ignored

// ---------------------------------------------------------------- XML

struct Attr {
    std::string_view name, value;
};

struct Element {
    std::string_view name;
    std::vector<Attr> attrs;
    std::vector<Element> children;
    std::string_view attr(std::string_view n) const {
        for (const auto& a : attrs)
            if (a.name == n) return a.value;
        return {};
    }
};

class XmlParser {
public:
    explicit XmlParser(std::string_view s) : s_(s) {}

    // The first <svg> element with its subtree; false when there is none or the markup is broken.
    bool parse_root(Element& root) {
        while (skip_to_tag()) {
            if (starts("<?") || starts("<!")) {
                skip_special();
                continue;
            }
            if (starts("</")) return false;
            Element e;
            if (!parse_element(e, 0)) return false;
            if (e.name == "svg") {
                root = std::move(e);
                return true;
            }
        }
        return false;
    }

private:
    bool starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
    bool skip_to_tag() {
        while (i_ < s_.size() && s_[i_] != '<') ++i_;
        return i_ < s_.size();
    }
    void skip_special() {
        if (starts("<!--")) {
            const auto e = s_.find("-->", i_ + 4);
            i_ = e == std::string_view::npos ? s_.size() : e + 3;
        } else if (starts("<![CDATA[")) {
            const auto e = s_.find("]]>", i_);
            i_ = e == std::string_view::npos ? s_.size() : e + 3;
        } else {
            const auto e = s_.find('>', i_);
            i_ = e == std::string_view::npos ? s_.size() : e + 1;
        }
    }
    void ws() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    std::string_view name() {
        const std::size_t b = i_;
        while (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != '>' && s_[i_] != '/' &&
               s_[i_] != '=')
            ++i_;
        return s_.substr(b, i_ - b);
    }
    bool parse_element(Element& e, int depth) {
        ++i_;  // '<'
        e.name = name();
        if (e.name.empty()) return false;
        for (;;) {
            ws();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == '/') {
                if (!starts("/>")) return false;
                i_ += 2;
                return true;
            }
            if (s_[i_] == '>') {
                ++i_;
                break;
            }
            Attr a;
            a.name = name();
            if (a.name.empty()) return false;
            ws();
            if (i_ >= s_.size() || s_[i_] != '=') return false;
            ++i_;
            ws();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return false;
            const char q = s_[i_++];
            const auto end = s_.find(q, i_);
            if (end == std::string_view::npos) return false;
            a.value = s_.substr(i_, end - i_);
            i_ = end + 1;
            e.attrs.push_back(a);
        }
        // Content until the matching end tag.
        for (;;) {
            if (!skip_to_tag()) return false;
            if (starts("</")) {
                i_ += 2;
                const std::string_view n = name();
                const auto gt = s_.find('>', i_);
                if (gt == std::string_view::npos || n != e.name) return false;
                i_ = gt + 1;
                return true;
            }
            if (starts("<?") || starts("<!")) {
                skip_special();
                continue;
            }
            Element child;
            if (!parse_element(child, depth + 1)) return false;
            if (depth < kMaxDepth) e.children.push_back(std::move(child));
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// ---------------------------------------------------------------- values

struct Mat {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    Mat operator*(const Mat& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    Pos2 apply(Pos2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

class Numbers {
public:
    explicit Numbers(std::string_view s) : s_(s) {}
    void sep() {
        while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ',')) ++i_;
    }
    bool number(float& out) {
        sep();
        if (i_ >= s_.size()) return false;
        // strtof needs a terminated buffer; numbers are short.
        char buf[64];
        std::size_t n = 0;
        std::size_t j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) buf[n++] = s_[j++];
        bool digits = false, dot = false;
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
        return std::isfinite(out);
    }
    // Arc flags may be written without separators ("a1 1 0 00 5 5").
    bool flag(bool& out) {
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
    char peek() const { return i_ < s_.size() ? s_[i_] : 0; }
    void skip() { ++i_; }
    std::size_t pos() const { return i_; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

float parse_length(std::string_view v, float fallback, float percent_of = 0.0f) {
    if (v.empty()) return fallback;
    Numbers n(v);
    float x;
    if (!n.number(x)) return fallback;
    const std::string_view unit = v.substr(n.pos());
    if (unit.starts_with("%")) return percent_of > 0.0f ? x * percent_of / 100.0f : fallback;
    if (unit.starts_with("pt")) return x * 4.0f / 3.0f;
    if (unit.starts_with("mm")) return x * 96.0f / 25.4f;
    if (unit.starts_with("cm")) return x * 96.0f / 2.54f;
    if (unit.starts_with("in")) return x * 96.0f;
    return x;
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
    v = trim(v);
    if (v.empty()) return false;
    if (v == "none" || v == "transparent") {
        out.reset();
        return true;
    }
    if (v == "currentColor") {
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
        m = m * t;
        i = close + 1;
    }
    return m;
}

// ---------------------------------------------------------------- geometry

using Poly = std::vector<Pos2>;  // one closed contour in device pixels

struct PathBuilder {
    Mat m;
    float tol = 0.2f;  // pixels
    std::vector<Poly> subpaths;
    std::vector<bool> closed;

    void move(Pos2 p) {
        subpaths.push_back({m.apply(p)});
        closed.push_back(false);
    }
    void line(Pos2 p) {
        if (subpaths.empty())
            move(p);
        else
            subpaths.back().push_back(m.apply(p));
    }
    void close() {
        if (!closed.empty()) closed.back() = true;
    }
    int segments(float len_px) const { return std::clamp(int(std::ceil(std::sqrt(len_px / tol))), 1, 256); }
    void cubic(Pos2 p0, Pos2 p1, Pos2 p2, Pos2 p3) {
        const float len = (m.apply(p1) - m.apply(p0)).length() + (m.apply(p2) - m.apply(p1)).length() +
                          (m.apply(p3) - m.apply(p2)).length();
        const int n = segments(len);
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
        if (p0 == p) return;
        rx = std::fabs(rx), ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        const float phi = phi_deg * kPi / 180.0f, cs = std::cos(phi), sn = std::sin(phi);
        const float dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
        const float x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        const float lam = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lam > 1) rx *= std::sqrt(lam), ry *= std::sqrt(lam);
        const float num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const float den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        float co = den > 0 ? std::sqrt(std::max(0.0f, num / den)) : 0.0f;
        if (large == sweep) co = -co;
        const float cx1 = co * rx * y1 / ry, cy1 = -co * ry * x1 / rx;
        const float cx = cs * cx1 - sn * cy1 + (p0.x + p.x) / 2, cy = sn * cx1 + cs * cy1 + (p0.y + p.y) / 2;
        auto ang = [](float ux, float uy, float vx, float vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const float t1 = ang(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        float dt = ang((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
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
        if (!(rx > 0) || !(ry > 0)) return;
        const int n = std::clamp(int(std::ceil(2 * kPi * std::max(rx, ry) * m.scale() / 2.0f)), 12, 512);
        move(Pos2(cx + rx, cy));
        for (int i = 1; i < n; ++i) {
            const float t = 2 * kPi * float(i) / float(n);
            line(Pos2(cx + rx * std::cos(t), cy + ry * std::sin(t)));
        }
        close();
    }
};

void parse_path(std::string_view d, PathBuilder& pb) {
    Numbers n(d);
    Pos2 cur, start, last_ctrl;
    char cmd = 0, prev = 0;
    while (!n.at_end()) {
        const char ch = n.peek();
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            cmd = ch;
            n.skip();
        } else if (cmd == 0) {
            return;  // numbers before any command
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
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
                cmd = rel ? 'l' : 'L';  // further pairs are lines
                break;
            case 'L':
                if (!nums(2)) return;
                cur = Pos2(a[0], a[1]) + off;
                pb.line(cur);
                break;
            case 'H':
                if (!nums(1)) return;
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
                const Pos2 c = (pu == 'Q' || pu == 'T') ? cur + (cur - last_ctrl) : cur;
                const Pos2 p = Pos2(a[0], a[1]) + off;
                pb.quad(cur, c, p);
                last_ctrl = c, cur = p;
                break;
            }
            case 'A': {
                bool large = false, sweep = false;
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
        if (std::toupper(static_cast<unsigned char>(cmd)) == 'Z') {
            n.sep();
            if (!n.at_end() && !std::isalpha(static_cast<unsigned char>(n.peek()))) return;
        }
    }
}

// ---------------------------------------------------------------- rasteriser

struct Canvas {
    int w = 0, h = 0;
    std::vector<float> rgba;  // premultiplied
    std::vector<float> cov;   // scratch coverage, one row

    void fill(const std::vector<Poly>& polys, bool even_odd, Rgb c, float alpha) {
        if (alpha <= 0.0f || polys.empty()) return;
        struct Edge {
            float x0, y0, x1, y1;
            int dir;
        };
        std::vector<Edge> edges;
        float ymin = 1e30f, ymax = -1e30f;
        for (const auto& p : polys) {
            for (std::size_t i = 0; i < p.size(); ++i) {
                const Pos2 a = p[i], b = p[(i + 1) % p.size()];
                if (!a.is_finite() || !b.is_finite() || a.y == b.y) continue;
                edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
                ymin = std::min(ymin, std::min(a.y, b.y));
                ymax = std::max(ymax, std::max(a.y, b.y));
            }
        }
        if (edges.empty()) return;
        constexpr int kSub = 5;
        const int y0 = std::max(0, int(std::floor(ymin))), y1 = std::min(h, int(std::ceil(ymax)));
        std::vector<std::pair<float, int>> xs;
        cov.assign(std::size_t(w) + 2, 0.0f);
        for (int y = y0; y < y1; ++y) {
            std::fill(cov.begin(), cov.end(), 0.0f);
            float minx = float(w), maxx = 0;
            for (int s = 0; s < kSub; ++s) {
                const float sy = float(y) + (float(s) + 0.5f) / kSub;
                xs.clear();
                for (const auto& e : edges) {
                    if (sy < e.y0 || sy >= e.y1) continue;
                    xs.push_back({e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
                }
                std::sort(xs.begin(), xs.end(), [](auto& a, auto& b) { return a.first < b.first; });
                int wind = 0;
                for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                    wind += xs[i].second;
                    const bool inside = even_odd ? (wind & 1) != 0 : wind != 0;
                    if (!inside) continue;
                    const float xa = std::clamp(xs[i].first, 0.0f, float(w)),
                                xb = std::clamp(xs[i + 1].first, 0.0f, float(w));
                    if (xb <= xa) continue;
                    minx = std::min(minx, xa), maxx = std::max(maxx, xb);
                    // Exact horizontal coverage of [xa, xb) on this sub-row.
                    const int ia = int(xa), ib = int(xb);
                    if (ia == ib) {
                        cov[std::size_t(ia)] += xb - xa;
                    } else {
                        cov[std::size_t(ia)] += float(ia + 1) - xa;
                        for (int x = ia + 1; x < ib; ++x) cov[std::size_t(x)] += 1.0f;
                        if (ib < w) cov[std::size_t(ib)] += xb - float(ib);
                    }
                }
            }
            if (maxx <= minx) continue;
            for (int x = int(minx); x < std::min(w, int(std::ceil(maxx)) + 1); ++x) {
                const float a = std::min(1.0f, cov[std::size_t(x)] / kSub) * alpha;
                if (a <= 0.0f) continue;
                float* px = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                const float inv = 1.0f - a;
                px[0] = c.r * a + px[0] * inv;
                px[1] = c.g * a + px[1] * inv;
                px[2] = c.b * a + px[2] * inv;
                px[3] = a + px[3] * inv;
            }
        }
    }
};

// Stroke outline as polygons filled with the non-zero rule: a quad per segment, round joins and caps.
std::vector<Poly> stroke_polys(const std::vector<Poly>& paths, const std::vector<bool>& closed, float width) {
    std::vector<Poly> out;
    const float r = width / 2;
    if (!(r > 0)) return out;
    const int n_round = std::clamp(int(std::ceil(r * 2)), 8, 64);
    auto disc = [&](Pos2 c) {
        Poly p;
        for (int i = 0; i < n_round; ++i) {
            const float t = 2 * kPi * float(i) / float(n_round);
            p.push_back(Pos2(c.x + r * std::cos(t), c.y + r * std::sin(t)));
        }
        out.push_back(std::move(p));
    };
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const Poly& p = paths[k];
        const std::size_t segs = closed[k] ? p.size() : p.size() - 1;
        if (p.size() == 1) disc(p[0]);
        for (std::size_t i = 0; i < segs && p.size() > 1; ++i) {
            const Pos2 a = p[i], b = p[(i + 1) % p.size()];
            const Vec2 d = (b - a).normalized();
            if (d == Vec2()) continue;
            const Vec2 nrm(-d.y * r, d.x * r);
            // Same orientation for every piece so non-zero fill gives their union.
            Poly q{a + nrm, b + nrm, b - nrm, a - nrm};
            const float area = (q[1] - q[0]).cross(q[2] - q[0]);
            if (area < 0) std::reverse(q.begin(), q.end());
            out.push_back(std::move(q));
            disc(b);
            if (i == 0) disc(a);
        }
    }
    // Discs are counter-clockwise in y-down coordinates; match the quads' orientation.
    for (auto& poly : out) {
        float area = 0;
        for (std::size_t i = 0; i < poly.size(); ++i)
            area += poly[i].to_vec2().cross(poly[(i + 1) % poly.size()].to_vec2());
        if (area < 0) std::reverse(poly.begin(), poly.end());
    }
    return out;
}

struct Style {
    std::optional<Rgb> fill = Rgb{};
    std::optional<Rgb> stroke;
    float stroke_width = 1.0f;
    float opacity = 1.0f, fill_opacity = 1.0f, stroke_opacity = 1.0f;
    bool even_odd = false;
    bool visible = true;
};

void apply_property(Style& st, std::string_view k, std::string_view v, bool& hidden) {
    k = trim(k), v = trim(v);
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

    void element(const Element& e, Mat m, Style st, int depth) {
        if (depth > kMaxDepth) return;
        bool hidden = false;
        // Presentation attributes first, then the style attribute overrides them.
        Style attrs = st;
        for (const auto& a : e.attrs)
            if (a.name != "style") apply_property(attrs, a.name, a.value, hidden);
        for (const auto& a : e.attrs) {
            if (a.name == "style") {
                std::string_view s = a.value;
                while (!s.empty()) {
                    const auto semi = s.find(';');
                    const std::string_view decl = s.substr(0, semi);
                    const auto colon = decl.find(':');
                    if (colon != std::string_view::npos)
                        apply_property(attrs, decl.substr(0, colon), decl.substr(colon + 1), hidden);
                    if (semi == std::string_view::npos) break;
                    s.remove_prefix(semi + 1);
                }
            }
        }
        st = attrs;
        if (hidden) return;
        if (auto t = e.attr("transform"); !t.empty()) m = m * parse_transform(t);

        if (e.name == "g" || e.name == "svg" || e.name == "a") {
            for (const auto& c : e.children) element(c, m, st, depth + 1);
            return;
        }
        PathBuilder pb;
        pb.m = m;
        auto num = [&](std::string_view n, float def = 0.0f) { return parse_length(e.attr(n), def); };
        if (e.name == "path") {
            parse_path(e.attr("d"), pb);
        } else if (e.name == "rect") {
            const float x = num("x"), y = num("y"), w = num("width"), h = num("height");
            if (!(w > 0) || !(h > 0)) return;
            float rx = num("rx", -1), ry = num("ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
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
            Numbers n(e.attr("points"));
            float x, y;
            bool first = true;
            while (n.number(x) && n.number(y)) {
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
        if (!st.visible || pb.subpaths.empty()) return;
        if (st.fill && e.name != "line") canvas.fill(pb.subpaths, st.even_odd, *st.fill, st.opacity * st.fill_opacity);
        if (st.stroke && st.stroke_width > 0) {
            const float w = st.stroke_width * m.scale();
            canvas.fill(stroke_polys(pb.subpaths, pb.closed, w), false, *st.stroke, st.opacity * st.stroke_opacity);
        }
    }
};

struct Document {
    Element root;
    float width = 0, height = 0;  // intrinsic size, pixels
    float vb_x = 0, vb_y = 0, vb_w = 0, vb_h = 0;
};

Decoded<Document> parse_document(std::string_view text) {
    using R = Decoded<Document>;
    Document doc;
    if (!XmlParser(text).parse_root(doc.root)) return R::failure("not an SVG document (no well-formed <svg> element)");
    Numbers vb(doc.root.attr("viewBox"));
    float v[4];
    bool has_vb = true;
    for (float& x : v) has_vb = has_vb && vb.number(x);
    has_vb = has_vb && v[2] > 0 && v[3] > 0;
    doc.width = parse_length(doc.root.attr("width"), has_vb ? v[2] : 100.0f, has_vb ? v[2] : 0.0f);
    doc.height = parse_length(doc.root.attr("height"), has_vb ? v[3] : 100.0f, has_vb ? v[3] : 0.0f);
    if (!(doc.width > 0) || !(doc.height > 0)) return R::failure("SVG document has no usable size");
    if (has_vb)
        doc.vb_x = v[0], doc.vb_y = v[1], doc.vb_w = v[2], doc.vb_h = v[3];
    else
        doc.vb_w = doc.width, doc.vb_h = doc.height;
    return doc;
}

}  // namespace

Decoded<std::array<float, 2>> svg_intrinsic_size(std::string_view text) {
    auto doc = parse_document(text);
    if (!doc) return Decoded<std::array<float, 2>>::failure(doc.error());
    return std::array<float, 2>{doc->width, doc->height};
}

Decoded<ColorImage> rasterize_svg(std::string_view text, std::optional<std::array<std::size_t, 2>> size,
                                  const ImageLimits& limits) {
    using R = Decoded<ColorImage>;
    auto doc = parse_document(text);
    if (!doc) return R::failure(doc.error());
    std::array<std::size_t, 2> px{0, 0};
    if (size) {
        px = *size;
    } else {
        if (!(doc->width < 1e6f) || !(doc->height < 1e6f)) return R::failure("SVG document is too large");
        px = {std::size_t(std::ceil(doc->width)), std::size_t(std::ceil(doc->height))};
    }
    if (!limits.allows(px[0], px[1]))
        return R::failure("SVG size " + std::to_string(px[0]) + "x" + std::to_string(px[1]) +
                          " exceeds the size limit");

    Canvas canvas;
    canvas.w = int(px[0]);
    canvas.h = int(px[1]);
    canvas.rgba.assign(px[0] * px[1] * 4, 0.0f);
    // viewBox into the pixel size, aspect kept, centred (xMidYMid meet).
    const float s = std::min(float(px[0]) / doc->vb_w, float(px[1]) / doc->vb_h);
    const float tx = (float(px[0]) - doc->vb_w * s) / 2 - doc->vb_x * s;
    const float ty = (float(px[1]) - doc->vb_h * s) / 2 - doc->vb_y * s;
    Renderer r{canvas};
    Element root = doc->root;
    r.element(root, Mat{s, 0, 0, s, tx, ty}, Style{}, 0);

    ColorImage img;
    img.size = px;
    img.pixels.resize(px[0] * px[1]);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const float* p = &canvas.rgba[i * 4];
        auto b = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        img.pixels[i] = Color32(b(p[0]), b(p[1]), b(p[2]), b(p[3]));
    }
    return img;
}

}  // namespace velko::gui
