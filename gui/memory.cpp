/*
 * Tracks areas across passes by their state, their place in a bottom-to-top list and the
 * rectangles they were shown with. Hit tests read the previous pass's rectangles, so begin_pass
 * has to run before a new pass's set_visible calls.
 */
#include "gui/memory.hpp"

#include <algorithm>

namespace velko::gui {

AreaState* Areas::get(Id id) {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : &it->second;
}

const AreaState* Areas::get(Id id) const {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : &it->second;
}

void Areas::set_state(LayerId layer, AreaState state) {
    // State is keyed by the id alone, while the order list holds whole layers. A layer already
    // listed keeps its rank.
    states_[layer.id] = state;
    if (std::find(order_.begin(), order_.end(), layer) == order_.end()) order_.push_back(layer);
}

void Areas::move_to_top(LayerId layer) {
    auto it = std::find(order_.begin(), order_.end(), layer);
    if (it != order_.end()) order_.erase(it);
    order_.push_back(layer);
}

void Areas::set_visible(LayerId layer, const Rect& rect) {
    visible_now_[layer] = rect;
    if (std::find(order_.begin(), order_.end(), layer) == order_.end()) order_.push_back(layer);
}

void Areas::begin_pass() {
    visible_last_ = std::move(visible_now_);
    // A moved-from map is valid but not guaranteed empty, hence the explicit clear.
    visible_now_.clear();
}

bool Areas::is_visible(LayerId layer) const { return visible_last_.count(layer) || visible_now_.count(layer); }

int Areas::rank(LayerId layer) const {
    auto it = std::find(order_.begin(), order_.end(), layer);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

std::optional<LayerId> Areas::layer_id_at(Pos2 p) const {
    std::optional<LayerId> best;
    int best_order = -1, best_rank = -1;
    for (const auto& [layer, rect] : visible_last_) {
        if (!rect.contains(p)) continue;
        const int o = int(layer.order), r = rank(layer);
        // Layer order decides first and rank only breaks ties: order 1 with rank 0 beats order 0
        // with rank 5.
        if (o > best_order || (o == best_order && r > best_rank)) {
            best = layer;
            best_order = o;
            best_rank = r;
        }
    }
    return best;
}

std::optional<Rect> Areas::last_rect(LayerId layer) const {
    auto it = visible_last_.find(layer);
    if (it == visible_last_.end()) return std::nullopt;
    return it->second;
}

}  // namespace velko::gui
