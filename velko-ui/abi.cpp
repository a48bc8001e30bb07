#include "velko-ui/abi.hpp"

#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "core/log.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/slots.hpp"

namespace velko::ui {

void log_once(std::string_view message) {
    // Outside input repeats every frame; one line per distinct message is enough.
    static std::set<std::string, std::less<>> seen;
    if (seen.size() > 1000 || seen.contains(message)) return;
    seen.emplace(message);
    log::error(kLogUi, message);
}

void log_read_only(const char* table, const char* slot) {
    log::error(kLogUi, std::string(table) + "." + slot +
                           ": this view is read-only (it came from a slot without _mut); the write is ignored");
}

std::optional<gui::Rect> rect_arg(const VelkoRect* r, const char* slot) {
    if (!r) {
        log_once(std::string(slot) + ": no rectangle given (address 0), nothing done");
        return std::nullopt;
    }
    return rect_from(*r);
}

gui::Vec2 size_arg(float width, float height) {
    auto clean = [](float v) { return v > 0.0f ? v : 0.0f; };  // NaN compares false
    return {clean(width), clean(height)};
}

gui::Id id_arg(const VelkoId* id, const char* slot) {
    if (!id) {
        log_once(std::string(slot) + ": no identifier given (address 0)");
        return gui::Id();
    }
    return gui::Id::from_raw(id->value);
}

gui::Align align_from(std::uint32_t value, const char* what) {
    if (value <= 2) return gui::Align(value);
    log_once(std::string(what) + ": alignment " + std::to_string(value) + " is not one of 0 to 2, taken as 0");
    return gui::Align::Min;
}

gui::Direction direction_from(std::uint32_t value, const char* what) {
    if (value <= 3) return gui::Direction(value);
    log_once(std::string(what) + ": direction " + std::to_string(value) + " is not one of 0 to 3, taken as 2");
    return gui::Direction::TopDown;
}

gui::Layout layout_from(const VelkoLayoutRecord& r) {
    gui::Layout l;
    l.main_dir = direction_from(r.direction, "layout");
    l.main_align = align_from(r.main_align, "layout main alignment");
    l.cross_align = align_from(r.cross_align, "layout cross alignment");
    l.cross_justify = r.cross_justify != 0;
    l.main_wrap = r.main_wrap != 0;
    l.main_justify = r.main_justify != 0;
    return l;
}

VelkoLayoutRecord to_record(const gui::Layout& l) noexcept {
    VelkoLayoutRecord r{};
    r.direction = std::uint32_t(l.main_dir);
    r.main_align = std::uint32_t(l.main_align);
    r.cross_align = std::uint32_t(l.cross_align);
    r.cross_justify = flag(l.cross_justify);
    r.main_wrap = flag(l.main_wrap);
    r.main_justify = flag(l.main_justify);
    return r;
}

std::optional<gui::ScrollAnimation> scroll_animation_from(const VelkoScrollAnimation* a, const char* slot) {
    if (!a) return std::nullopt;
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (ok(a->points_per_second) && ok(a->min_duration) && ok(a->max_duration))
        return gui::ScrollAnimation{a->points_per_second, a->min_duration, a->max_duration};
    log_once(std::string(slot) +
             ": a scroll animation with a value that is not a number of 0 or more, the style's is used");
    return std::nullopt;
}

std::optional<gui::Align> opt_align_from(std::uint8_t tag, std::uint8_t align, const char* what) {
    if (tag != VELKO_PRESENT) return std::nullopt;
    return align_from(align, what);
}

}  // namespace velko::ui
