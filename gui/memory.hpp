// What the context remembers between passes: typed values per id (window
// and area states, scroll offsets, collapsing states, animations, widget
// flags), the order of areas, focus and the pointer interaction in progress.
// It is plain copyable data, so a replacement context can take it over.
#pragma once

#include <any>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "gui/flat_map.hpp"
#include "gui/id.hpp"
#include "gui/math.hpp"
#include "gui/response.hpp"

namespace velko::gui {

// Values of any copyable type, keyed by (id, type).
class IdTypeMap {
public:
    template <class T>
    T* get(Id id) {
        std::any* a = map_.find(key<T>(id));
        return a ? std::any_cast<T>(a) : nullptr;
    }
    template <class T>
    const T* get(Id id) const {
        const std::any* a = map_.find(key<T>(id));
        return a ? std::any_cast<T>(a) : nullptr;
    }
    template <class T>
    T& get_or_insert(Id id, T default_value = T{}) {
        return *std::any_cast<T>(map_.try_emplace(key<T>(id), std::move(default_value)).first);
    }
    template <class T>
    void insert(Id id, T value) {
        map_[key<T>(id)] = std::move(value);
    }
    template <class T>
    void remove(Id id) {
        map_.erase(key<T>(id));
    }
    std::size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }

private:
    struct Key {
        Id id;
        std::size_t type_hash;  // of `type`, computed once per type
        std::type_index type;
        bool operator==(const Key& o) const { return id == o.id && type == o.type; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept { return IdHash{}(k.id) ^ k.type_hash; }
    };
    template <class T>
    static Key key(Id id) {
        // hash_code() hashes the type's name on every call.
        static const std::size_t type_hash = typeid(T).hash_code();
        return Key{id, type_hash, std::type_index(typeid(T))};
    }
    FlatMap<Key, std::any, KeyHash> map_;
};

struct AreaState {
    Pos2 pivot_pos;            // left-top corner of the area
    std::optional<Vec2> size;  // absent until the area was measured
    bool interactable = true;
};

// Areas in paint order per layer order; the last one is on top.
class Areas {
public:
    AreaState* get(Id id);
    const AreaState* get(Id id) const;
    void set_state(LayerId layer, AreaState state);
    const std::vector<LayerId>& order() const { return order_; }
    void move_to_top(LayerId layer);
    // Areas shown this pass, with their rectangles (used by the next pass's hit test).
    void set_visible(LayerId layer, const Rect& rect);
    void begin_pass();
    bool is_visible(LayerId layer) const;
    // Top-most area under the point among those shown in the previous pass.
    std::optional<LayerId> layer_id_at(Pos2 p) const;
    std::optional<Rect> last_rect(LayerId layer) const;
    // Order index: higher is drawn later.
    int rank(LayerId layer) const;

private:
    std::unordered_map<Id, AreaState> states_;
    std::vector<LayerId> order_;
    std::unordered_map<LayerId, Rect> visible_last_, visible_now_;
};

// The pointer interaction in progress (which widget a press started on).
struct InteractionState {
    Id potential_click_id;
    Id potential_drag_id;
    Id dragged_id;
    bool drag_started_this_pass = false;
    Id drag_stopped_id;
    PointerButton press_button = PointerButton::Primary;
};

struct FocusState {
    Id focused;
    Id focused_last_pass;
    Id give_to_next;  // request for the next pass
    bool tab_pressed = false;
    bool shift_tab_pressed = false;
    bool locked = false;  // Tab is typed into the focused widget instead
};

struct Memory {
    IdTypeMap data;
    Areas areas;
    InteractionState interaction;
    FocusState focus;
};

}  // namespace velko::gui
