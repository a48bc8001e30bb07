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

// Left-top corner of an area of `size`: by its anchor's point of `bounds` plus
// the offset when it has one, else with its pivot point at `pivot_pos`.
inline Pos2 place_area(Pos2 pivot_pos, Vec2 size, Vec2 pivot_factor,
                       const std::optional<std::pair<Align2, Vec2>>& anchor, const Rect& bounds) {
    if (anchor) return anchor->first.pos_in_rect(bounds) + anchor->second - size * anchor->first.to_factor();
    return pivot_pos - size * pivot_factor;
}

// Opacity of an area that fades in: 0 when it was not shown in the previous
// pass, then rising to 1 over the style's animation time.
float fade_in_opacity(Context& ctx, LayerId layer);

}  // namespace velko::gui::containers_detail
