// Helpers the container families share; not part of the library's interface.
#pragma once
#include <algorithm>

#include "gui/containers.hpp"

namespace velko::gui::containers_detail {

inline Vec2 stroke_vec(const Frame& f) { return Vec2::splat(std::max(f.stroke.width, 0.0f)); }

// Keeps a box of `size` at `pos` inside `bounds` where it fits.
inline Pos2 constrain_pos(Pos2 pos, Vec2 size, const Rect& bounds) {
    if (!bounds.is_finite()) return pos;
    pos.x = std::clamp(pos.x, bounds.min.x, std::max(bounds.min.x, bounds.max.x - size.x));
    pos.y = std::clamp(pos.y, bounds.min.y, std::max(bounds.min.y, bounds.max.y - size.y));
    return pos;
}

}  // namespace velko::gui::containers_detail
