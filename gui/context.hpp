// The context runs GUI passes: it takes a frame's raw input, runs the
// caller's UI code and returns what to draw (shapes per layer, in paint order),
// texture changes, clipboard text, the cursor and whether to repaint. It owns
// the memory that survives passes, which a replacement context can take over
// (after a device reset), the fonts, textures, style and image loaders.
// Contexts are shared: what outlives a pass (a plug-in's boxed response)
// holds a reference, so a replaced context stays readable until it is let go.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/id.hpp"
#include "gui/image_loader.hpp"
#include "gui/input.hpp"
#include "gui/memory.hpp"
#include "gui/response.hpp"
#include "gui/shape.hpp"
#include "gui/style.hpp"
#include "gui/text.hpp"
#include "gui/textures.hpp"

namespace velko::gui {

class Ui;

enum class Theme : std::uint8_t { Dark = 0, Light = 1 };

// Where dropped outputs leave their shape buffer for the context's next pass.
struct ShapeBufferPool;

struct FullOutput {
    TexturesDelta textures_delta;
    std::vector<ClippedShape> shapes;  // paint order: background .. debug, areas in their order
    float pixels_per_point = 1.0f;
    std::string copied_text;  // empty: no copy this frame
    CursorIcon cursor_icon = CursorIcon::Default;
    bool repaint = false;  // something animates: draw the next frame soon

    FullOutput() = default;
    FullOutput(const FullOutput&) = default;
    FullOutput(FullOutput&&) noexcept = default;
    FullOutput& operator=(const FullOutput&) = default;
    FullOutput& operator=(FullOutput&&) noexcept = default;
    // Hands the emptied shape buffer back to the context that made it, so a
    // steady frame allocates none.
    ~FullOutput();

private:
    friend class Context;
    std::shared_ptr<ShapeBufferPool> pool_;
};

// One widget as the hit test of the next pass sees it.
struct WidgetRect {
    Id id;
    LayerId layer;
    Rect rect;
    Rect interact_rect;
    Sense sense;
    bool enabled = true;
    Id parent_id;
};

// Shapes of one layer, in the order they were added; indices stay stable so
// a frame can fill in its background after its content.
class PaintList {
public:
    // By rvalue reference: one move of the shape, into the list.
    std::size_t add(const Rect& clip, Shape&& shape) {
        shapes_.emplace_back(clip, std::move(shape));
        return shapes_.size() - 1;
    }
    // One kind of shape, built in its place in the list (no move of the whole
    // shape, and no empty entry cleared first and then reset).
    template <class T>
    std::size_t add_part(const Rect& clip, T&& part) {
        shapes_.emplace_back(clip, std::forward<T>(part));
        return shapes_.size() - 1;
    }
    void set(std::size_t idx, const Rect& clip, Shape&& shape) {
        if (idx < shapes_.size()) {
            shapes_[idx].clip_rect = clip;
            shapes_[idx].shape = std::move(shape);
        }
    }
    std::size_t size() const { return shapes_.size(); }
    std::vector<ClippedShape>& shapes() { return shapes_; }
    void clear() { shapes_.clear(); }

private:
    std::vector<ClippedShape> shapes_;
};

class Context : public std::enable_shared_from_this<Context> {
public:
    explicit Context(std::shared_ptr<Fonts> fonts = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // A context for after a device reset: it takes over the old one's memory
    // (window positions, collapsing states, scroll offsets, per-id values), its
    // style, its textures under the same ids (sent again as whole images) and
    // its image loaders, including loads still in flight.
    static std::shared_ptr<Context> take_over(const Context& old);
    // The context that took this one over, while it lives: what a plug-in
    // keeps across a reset (an owned painter) paints there instead.
    std::shared_ptr<Context> successor() const { return successor_.lock(); }

    FullOutput run(RawInput input, const std::function<void(Context&)>& ui);
    void begin_pass(RawInput input);
    FullOutput end_pass();

    // ---- input and timing
    const InputState& input() const { return input_; }
    InputState& input_mut() { return input_; }
    const InputOptions& input_options() const { return input_options_; }
    double time() const { return input_.time; }
    std::uint64_t frame_nr() const { return frame_nr_; }
    std::uint64_t pass_nr() const { return pass_nr_; }
    Rect screen_rect() const { return input_.screen_rect; }
    float pixels_per_point() const { return input_.pixels_per_point; }

    // ---- memory, style, fonts, textures
    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }
    // By reference: reading the style costs no reference count (copy it to keep it).
    const std::shared_ptr<const Style>& style() const { return styles_[std::size_t(theme_)]; }
    void set_style(Style s) { styles_[std::size_t(theme_)] = std::make_shared<const Style>(std::move(s)); }
    void set_style_of(Theme t, Style s) { styles_[std::size_t(t)] = std::make_shared<const Style>(std::move(s)); }
    const std::shared_ptr<const Style>& style_of(Theme t) const { return styles_[std::size_t(t)]; }
    Theme theme() const { return theme_; }
    void set_theme(Theme t) { theme_ = t; }
    Fonts& fonts() { return *fonts_; }
    TextureManager& tex_manager() { return textures_; }
    ImageLoaders& loaders() { return loaders_; }

    // ---- painting
    PaintList& graphics(LayerId layer);
    // Layer the pass's root content goes to.
    void copy_text(std::string text) { copied_text_ = std::move(text); }
    void set_cursor_icon(CursorIcon c) { cursor_icon_ = c; }
    void request_repaint() { repaint_ = true; }

    // ---- widgets and interaction
    // Registers a widget for this pass and works out what the pointer did with it.
    Response create_widget(const WidgetRect& w) {
        return register_widget(w.id, w.layer, w.rect, w.interact_rect, w.sense, w.enabled, w.parent_id);
    }
    // The widget's response of this pass, else of the previous one.
    std::optional<Response> read_response(Id id) const;
    // Marks a widget highlighted; it is drawn so in this pass and the next.
    void highlight(Id id) { highlighted_now_.push_back(id); }
    bool is_highlighted(Id id) const {
        // Nothing is highlighted in most passes: no call for every widget.
        return !(highlighted_now_.empty() && highlighted_prev_.empty()) && is_highlighted_slow(id);
    }
    const std::vector<WidgetRect>& widgets_this_pass() const { return this_widgets_; }
    // Layer under the pointer at the start of the pass (top-most area, else the background).
    std::optional<LayerId> layer_under_pointer() const { return top_layer_; }
    LayerId layer_id_at(Pos2 p) const;
    void move_to_top(LayerId layer) { memory_.areas.move_to_top(layer); }
    bool is_being_dragged(Id id) const { return memory_.interaction.dragged_id == id; }
    bool dragging_something_else(Id id) const;
    bool is_pointer_over_area() const { return top_layer_.has_value() && top_layer_->order != Order::Background; }

    // ---- focus (keyboard)
    bool has_focus(Id id) const { return !id.is_null() && memory_.focus.focused == id; }
    Id focused_id() const { return memory_.focus.focused; }
    void request_focus(Id id) { memory_.focus.focused = id; }
    void surrender_focus(Id id) {
        if (memory_.focus.focused == id) memory_.focus.focused = Id();
    }
    bool gained_focus(Id id) const { return has_focus(id) && memory_.focus.focused_last_pass != id; }
    bool lost_focus(Id id) const { return !has_focus(id) && memory_.focus.focused_last_pass == id && !id.is_null(); }
    void set_focus_lock(bool l) { memory_.focus.locked = l; }

    // ---- animation: 0..1 moving towards the target over the style's animation time
    float animate_bool(Id id, bool target);
    float animate_bool_with_time(Id id, bool target, float seconds);
    float animate_value_with_time(Id id, float target, float seconds);

    // ---- images
    TexturePoll try_load_texture(std::string_view uri, const TextureOptions& options = {}, const SizeHint& hint = {});
    void include_bytes(std::string uri, std::span<const std::uint8_t> bytes) {
        loaders_.include_bytes(std::move(uri), bytes);
    }

    // ---- scroll requests of this pass, taken by the enclosing scroll areas
    struct ScrollTarget {
        float min = 0.0f, max = 0.0f;  // range on the axis, in screen points
        std::optional<Align> align;    // absent: just bring it into view
        ScrollAnimation animation{};   // how an animated scroll area glides there
    };
    std::array<std::optional<ScrollTarget>, 2> scroll_target;
    Vec2 scroll_delta;
    std::optional<ScrollAnimation> scroll_delta_animation;  // absent: the delta applies at once

    // ---- sizing pass bookkeeping of areas (first appearance is measured, not shown)
    bool is_sizing_pass_for(Id area) const;

private:
    Response register_widget(Id id, LayerId layer, Rect rect, Rect interact_rect, Sense sense, bool enabled,
                             Id parent_id);
    bool is_highlighted_slow(Id id) const;
    void hit_test();
    void handle_focus_keys();

    std::shared_ptr<Fonts> fonts_;
    std::array<std::shared_ptr<const Style>, 2> styles_;
    Theme theme_ = Theme::Dark;
    InputState input_;
    InputOptions input_options_;
    Memory memory_;
    TextureManager textures_{1};  // managed 0 is the font atlas
    ImageLoaders loaders_;
    std::unordered_map<LayerId, PaintList> layers_;
    std::shared_ptr<ShapeBufferPool> shape_pool_;
    std::vector<LayerId> layer_creation_order_;
    std::vector<WidgetRect> prev_widgets_, this_widgets_;
    // What create_widget worked out beyond the widget's WidgetRect, packed (a
    // full response per widget costs more to store than to rebuild when read).
    struct Outcome {
        static constexpr unsigned kContainsPointer = 1u << 0;
        static constexpr unsigned kHovered = 1u << 1;
        static constexpr unsigned kHighlighted = 1u << 2;
        static constexpr unsigned kFakePrimaryClick = 1u << 3;
        static constexpr unsigned kDragStarted = 1u << 4;
        static constexpr unsigned kDragged = 1u << 5;
        static constexpr unsigned kDragStopped = 1u << 6;
        static constexpr unsigned kPointerDownOn = 1u << 7;
        static constexpr unsigned kInteractPos = 1u << 8;
        std::uint16_t flags = 0;
        std::array<std::uint8_t, kPointerButtonCount> clicks{};
        Vec2 drag_delta;
        Pos2 interact_pos;  // with kInteractPos
    };
    Response rebuild(const WidgetRect& w, const Outcome& o) const;
    // Parallel to the widget lists, in registration order; looked up from the
    // back (later registrations win).
    std::vector<Outcome> prev_outcomes_, this_outcomes_;
    std::vector<Id> highlighted_prev_, highlighted_now_;
    std::optional<LayerId> top_layer_;
    Id hit_click_, hit_drag_;
    bool any_press_hit_ = false;
    std::string copied_text_;
    CursorIcon cursor_icon_ = CursorIcon::Default;
    bool repaint_ = false;
    bool atlas_resend_ = false;
    std::uint64_t frame_nr_ = 0, pass_nr_ = 0;
    bool in_pass_ = false;
    mutable std::weak_ptr<Context> successor_;
};

// Inline, so that a region placing a widget keeps the record's fields and the
// response's values in registers up to where they are stored.
inline Response Context::register_widget(Id id, LayerId layer, Rect rect, Rect interact_rect, Sense sense, bool enabled,
                                         Id parent_id) {
    if (!enabled) sense = Sense::hover();
    this_widgets_.emplace_back(id, layer, rect, interact_rect, sense, enabled, parent_id);
    const InteractionState& it = memory_.interaction;
    const PointerState& p = input_.pointer;
    const auto pos = p.latest_pos();
    const bool contains_pointer = pos && interact_rect.contains(*pos) && top_layer_ && *top_layer_ == layer;
    const bool busy_elsewhere = (!it.dragged_id.is_null() && it.dragged_id != id) ||
                                (!it.potential_click_id.is_null() && it.potential_click_id != id &&
                                 it.dragged_id.is_null() && it.potential_drag_id != id && p.any_down());
    bool hovered;
    if (sense.interactive())
        hovered = !busy_elsewhere && ((sense.click && hit_click_ == id) || (sense.drag && hit_drag_ == id));
    else
        hovered = contains_pointer && !busy_elsewhere;

    const bool pressed_on = id == it.potential_click_id || id == it.potential_drag_id;
    const bool down_on = sense.interactive() && pressed_on && p.any_down();
    // Clicks count where the press began on the widget and the pointer is still on it.
    const bool counts_clicks = sense.click && id == it.potential_click_id && pos && interact_rect.contains(*pos);
    const bool primary_click = counts_clicks && p.click_count(PointerButton::Primary) > 0;
    bool dragged = false, drag_started = false, drag_stopped = false;
    if (sense.drag) {
        dragged = it.dragged_id == id;
        drag_started = dragged && it.drag_started_this_pass;
        drag_stopped = it.drag_stopped_id == id;
    }
    // A click by key (below) brings no pointer position.
    const std::optional<Pos2> interact_pos =
        dragged || down_on || primary_click || drag_stopped ? p.interact_pos() : std::nullopt;
    const bool fake_click =
        sense.click && enabled && has_focus(id) && (input_.key_pressed(Key::Enter) || input_.key_pressed(Key::Space));
    if (dragged) hovered = true;
    const bool highlighted = is_highlighted(id);
    const Vec2 delta = p.delta();

    Outcome& o = this_outcomes_.emplace_back();
    o.flags =
        std::uint16_t((contains_pointer ? Outcome::kContainsPointer : 0u) | (hovered ? Outcome::kHovered : 0u) |
                      (highlighted ? Outcome::kHighlighted : 0u) | (fake_click ? Outcome::kFakePrimaryClick : 0u) |
                      (drag_started ? Outcome::kDragStarted : 0u) | (dragged ? Outcome::kDragged : 0u) |
                      (drag_stopped ? Outcome::kDragStopped : 0u) | (down_on ? Outcome::kPointerDownOn : 0u) |
                      (interact_pos ? Outcome::kInteractPos : 0u));
    o.drag_delta = delta;

    // Written field by field from the values at hand: nothing is read back
    // from memory just written in smaller pieces.
    Response r;
    r.ctx = this;
    r.layer = layer;
    r.id = id;
    r.parent_id = parent_id;
    r.rect = rect;
    r.interact_rect = interact_rect;
    r.sense = sense;
    r.enabled = enabled;
    if (interact_pos) {
        o.interact_pos = *interact_pos;
        r.interact_pointer_pos.emplace(*interact_pos);
    }
    r.contains_pointer = contains_pointer;
    r.hovered = hovered;
    r.highlighted = highlighted;
    if (counts_clicks) {
        // Stored, never kept in a local array that would be read back byte by byte.
        for (std::size_t b = 0; b < kPointerButtonCount; ++b) {
            const auto n = std::uint8_t(std::clamp(p.click_count(PointerButton(b)), 0, 3));
            r.clicks[b] = n;
            o.clicks[b] = n;
        }
    }
    r.fake_primary_click = fake_click;
    r.drag_started = drag_started;
    r.dragged = dragged;
    r.drag_stopped = drag_stopped;
    r.is_pointer_button_down_on = down_on;
    r.drag_delta_ = delta;
    return r;
}

}  // namespace velko::gui
