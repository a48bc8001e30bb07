// Helpers for writing slots: results in the registers the calling form
// names, and conversions between the interface's records and the GUI
// library's values. Every slot is `noexcept`; an exception that would leave
// one ends the process through the fatal path (see guard.cpp), never
// unwinding into a plug-in's frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "gui/layout.hpp"
#include "gui/math.hpp"
#include "gui/response.hpp"
#include "gui/style.hpp"
#include "gui/ui.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

inline constexpr std::string_view kLogUi = "velko_ui";

// ---- results

inline VelkoFloatRet f32(float v) noexcept { return _mm_set_ss(v); }
inline VelkoDoubleRet f64(double v) noexcept { return _mm_set_sd(v); }
inline std::uint8_t flag(bool v) noexcept { return v ? 1 : 0; }

template <class Pair>
Pair make_pair(const void* table, const void* object) noexcept {
#if VELKO_ABI_TARGET
    return Pair(std::uint64_t(std::uintptr_t(table)) | (std::uint64_t(std::uintptr_t(object)) << 32));
#else
    return Pair{const_cast<void*>(table), const_cast<void*>(object)};
#endif
}

// Writes exactly sizeof(T) bytes and returns the result pointer, as slots with
// a hidden result pointer must.
template <class T>
T* write(T* out, const T& value) noexcept {
    std::memcpy(static_cast<void*>(out), &value, sizeof(T));
    return out;
}

// ---- objects behind the views

inline gui::Ui& ui_of(VelkoRegion* r) noexcept { return *reinterpret_cast<gui::Ui*>(r); }
inline VelkoRegion* region_of(gui::Ui& ui) noexcept { return reinterpret_cast<VelkoRegion*>(&ui); }

// ---- values

inline VelkoVec2 to_record(gui::Vec2 v) noexcept { return {v.x, v.y}; }
inline VelkoVec2 to_record(gui::Pos2 p) noexcept { return {p.x, p.y}; }
inline VelkoRect to_record(const gui::Rect& r) noexcept { return {{r.min.x, r.min.y}, {r.max.x, r.max.y}}; }
inline VelkoId to_record(gui::Id id) noexcept { return {id.value()}; }
inline VelkoLayerRecord to_record(const gui::LayerId& l) noexcept {
    VelkoLayerRecord r{};
    r.id = l.id.value();
    r.order = std::uint8_t(l.order);
    return r;
}
inline VelkoOptVec2 to_record(const std::optional<gui::Vec2>& v) noexcept {
    VelkoOptVec2 r{};
    r.tag = v ? VELKO_PRESENT : VELKO_ABSENT;
    if (v) r.value = {v->x, v->y};
    return r;
}
inline VelkoOptVec2 to_record(const std::optional<gui::Pos2>& p) noexcept {
    VelkoOptVec2 r{};
    r.tag = p ? VELKO_PRESENT : VELKO_ABSENT;
    if (p) r.value = {p->x, p->y};
    return r;
}

inline gui::Rect rect_from(const VelkoRect& r) noexcept { return {{r.min.x, r.min.y}, {r.max.x, r.max.y}}; }
inline gui::Color32 color_from(VelkoColor32 c) noexcept {
    return gui::Color32::from_rgba_premultiplied(c.r, c.g, c.b, c.a);
}
inline gui::Sense sense_from(std::uint8_t bits) noexcept { return gui::Sense::from_bits(bits); }

// A rectangle the plug-in passes by address; a null address is no rectangle,
// with a log line (the slot then does nothing).
std::optional<gui::Rect> rect_arg(const VelkoRect* r, const char* slot);
// A width and height to allocate: NaN and negative sizes are 0.
gui::Vec2 size_arg(float width, float height);
// An identifier the plug-in passes by address; null gives the null id.
gui::Id id_arg(const VelkoId* id, const char* slot);

// Range-checked encodings: an invalid value gets the default and one log line.
gui::Align align_from(std::uint32_t value, const char* what);
gui::Direction direction_from(std::uint32_t value, const char* what);
gui::Layout layout_from(const VelkoLayoutRecord& r);
VelkoLayoutRecord to_record(const gui::Layout& l) noexcept;
// An optional alignment in two words: tag 0 present, anything else absent.
std::optional<gui::Align> opt_align_from(std::uint8_t tag, std::uint8_t align, const char* what);

// A scroll animation record: speed and durations finite and not negative, else
// none (the style's is used), with a log line. A null address is none too.
std::optional<gui::ScrollAnimation> scroll_animation_from(const VelkoScrollAnimation* a, const char* slot);

// Logs `message` once per distinct text (outside input must not flood the log).
void log_once(std::string_view message);

}  // namespace velko::ui
