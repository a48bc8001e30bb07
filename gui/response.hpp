// What a widget senses and what the user did with it in this pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/id.hpp"
#include "gui/input.hpp"
#include "gui/math.hpp"

namespace velko::gui {

class Context;

// Four bytes: passed by value as one register word, built without a round trip through the stack.
struct alignas(4) Sense {
    bool click = false;
    bool drag = false;
    bool focusable = false;

    static constexpr Sense hover() { return {}; }
    static constexpr Sense click_only() { return {true, false, true}; }
    static constexpr Sense drag_only() { return {false, true, true}; }
    static constexpr Sense click_and_drag() { return {true, true, true}; }
    static constexpr Sense focusable_noninteractive() { return {false, false, true}; }
    // Interface bits: 1 click, 2 drag, 4 focusable.
    static constexpr Sense from_bits(std::uint8_t b) { return {bool(b & 1), bool(b & 2), bool(b & 4)}; }
    constexpr std::uint8_t bits() const { return std::uint8_t(click | (drag << 1) | (focusable << 2)); }
    constexpr bool interactive() const { return click || drag; }
    constexpr Sense operator|(Sense o) const { return {click || o.click, drag || o.drag, focusable || o.focusable}; }
    constexpr bool operator==(const Sense&) const = default;
};

enum class Order : std::uint8_t { Background = 0, Middle = 1, Foreground = 2, Tooltip = 3, Debug = 4 };
inline constexpr std::size_t kOrderCount = 5;

struct LayerId {
    Order order = Order::Background;
    Id id;
    static LayerId background() { return {Order::Background, Id::from_str("background")}; }
    static LayerId debug() { return {Order::Debug, Id::from_str("debug")}; }
    static LayerId tooltip() { return {Order::Tooltip, Id::from_str("tooltip")}; }
    bool operator==(const LayerId&) const = default;
};

struct LayerIdHash {
    std::size_t operator()(const LayerId& l) const noexcept { return IdHash{}(l.id) ^ (std::size_t(l.order) << 3); }
};

// The response of one widget in one pass. It refers to its context only for
// queries of that pass's input, so it must not outlive the context.
struct Response {
    Context* ctx = nullptr;
    LayerId layer;
    Id id;
    Id parent_id;        // null when the widget has no parent widget
    Rect rect;           // where the widget is
    Rect interact_rect;  // where it senses the pointer (clipped)
    Sense sense;
    std::optional<Pos2> interact_pointer_pos;
    std::optional<Vec2> intrinsic_size;

    bool enabled = true;
    bool contains_pointer = false;  // pointer over it and not covered by another layer
    bool hovered = false;
    bool highlighted = false;
    std::array<std::uint8_t, kPointerButtonCount> clicks{};  // click count per button this pass (0..3)
    bool fake_primary_click = false;                         // Enter or Space on the focused widget
    bool long_touched = false;
    bool drag_started = false;
    bool dragged = false;
    bool drag_stopped = false;
    bool is_pointer_button_down_on = false;
    bool changed = false;
    bool close_requested = false;
    Vec2 drag_delta_;  // pointer movement this pass while dragged

    bool clicked() const { return fake_primary_click || clicks[0] > 0; }
    bool clicked_by(PointerButton b) const { return clicks[std::size_t(b)] > 0; }
    bool secondary_clicked() const { return long_touched || clicked_by(PointerButton::Secondary); }
    bool middle_clicked() const { return clicked_by(PointerButton::Middle); }
    bool double_clicked() const { return clicks[0] == 2; }
    bool triple_clicked() const { return clicks[0] == 3; }
    bool double_clicked_by(PointerButton b) const { return clicks[std::size_t(b)] == 2; }
    bool triple_clicked_by(PointerButton b) const { return clicks[std::size_t(b)] == 3; }
    bool clicked_elsewhere() const;
    bool drag_started_by(PointerButton b) const;
    bool dragged_by(PointerButton b) const;
    bool drag_stopped_by(PointerButton b) const;
    Vec2 drag_delta() const { return dragged ? drag_delta_ : Vec2::zero(); }
    std::optional<Vec2> total_drag_delta() const;
    std::optional<Pos2> hover_pos() const;
    bool has_focus() const;
    bool gained_focus() const;
    bool lost_focus() const;
    void request_focus() const;
    void surrender_focus() const;
    void mark_changed() { changed = true; }
    // Active: pressed or dragged right now.
    bool is_active() const { return is_pointer_button_down_on || dragged; }
    // The same widget sensing more (the pointer state is re-read from the context).
    Response interact(Sense more) const;
    // Combined response of two widgets that act as one.
    Response union_with(const Response& o) const {
        Response r = *this;
        r.merge(o);
        return r;
    }
    // union_with in place (a caller keeping the result saves copying it).
    void merge(const Response& o);
};

}  // namespace velko::gui

template <>
struct std::hash<velko::gui::LayerId> : velko::gui::LayerIdHash {};
