/*
 * Drives a pass in three steps that must run in order: begin_pass takes the input and settles
 * presses, drags and focus, the caller's UI registers widgets and adds shapes, and end_pass
 * gathers them into a FullOutput. Interaction lags one pass behind layout, because the pointer is
 * tested against the rectangles registered in the pass before. The result goes into the shared
 * memory_.interaction and memory_.focus, which widgets read as they register. Response queries
 * lean on the same state through their ctx pointer. Animations keep their progress per id in
 * memory_.data and ask for repaints until they arrive.
 */
#include "gui/context.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <mutex>

#include "gui/layout.hpp"

namespace velko::gui {

namespace {

// Progress towards 0 or 1, with the time of the latest call; the next call advances the value by
// the time since then.
struct BoolAnim {
    float value = 0.0f;
    double last_time = 0.0;
};

// One straight run from one value to another, beginning at start. The current value isn't stored
// but worked out from the elapsed time.
struct ValueAnim {
    float from = 0.0f, to = 0.0f;
    double start = 0.0;
};

}  // namespace

// Holds one buffer, empty of shapes and kept for its capacity. The context and its outputs share
// ownership, so an output that outlives its context can still hand its buffer back.
struct ShapeBufferPool {
    std::mutex mutex;  // an output may be dropped on another thread
    std::vector<ClippedShape> spare;
};

// Flattened: the shapes' releases stay inline in the loop that clears them.
[[gnu::flatten]] FullOutput::~FullOutput() {
    // A default-made or moved-from output has no pool, and one without a buffer has nothing to
    // give back.
    if (!pool_ || shapes.capacity() == 0) return;
    // Cleared before the lock is taken, so releasing the shapes doesn't hold up a thread waiting
    // for the pool; it also keeps the spare buffer empty.
    shapes.clear();
    const std::lock_guard lock(pool_->mutex);
    // The larger buffer survives. With a spare of 100 and a buffer of 400 the two swap, and the
    // 100 is freed along with this output.
    if (pool_->spare.capacity() < shapes.capacity()) pool_->spare.swap(shapes);
}

Context::Context(std::shared_ptr<Fonts> fonts)
    : fonts_(std::move(fonts)), shape_pool_(std::make_shared<ShapeBufferPool>()) {
    if (!fonts_) fonts_ = std::make_shared<Fonts>();
    // The slots follow the values of Theme (Dark 0, Light 1), since style() uses the theme as the
    // index.
    styles_[0] = std::make_shared<const Style>(Style::dark());
    styles_[1] = std::make_shared<const Style>(Style::light());
}

Context::~Context() = default;

std::shared_ptr<Context> Context::take_over(const Context& old) {
    auto fonts = std::make_shared<Fonts>(old.fonts_->definitions(), old.fonts_->pixels_per_point());
    auto ctx = std::make_shared<Context>(std::move(fonts));
    ctx->styles_ = old.styles_;
    ctx->theme_ = old.theme_;
    ctx->input_ = old.input_;
    ctx->input_options_ = old.input_options_;
    ctx->memory_ = old.memory_;
    ctx->textures_ = old.textures_.clone_for_new_context();
    ctx->loaders_ = old.loaders_;
    // The last pass's widgets stay hit-testable, so a press in progress goes on.
    ctx->this_widgets_ = old.this_widgets_;
    // Copied together with this_widgets_, because rebuild pairs the two lists by index. The first
    // begin_pass of the new context swaps both into the previous slots, where hit_test and
    // read_response look.
    ctx->this_outcomes_ = old.this_outcomes_;
    ctx->frame_nr_ = old.frame_nr_;
    ctx->pass_nr_ = old.pass_nr_;
    // A weak reference, so the old context doesn't keep its replacement alive. The member is
    // mutable, which lets this be set through a const old.
    old.successor_ = ctx;
    return ctx;
}

FullOutput Context::run(RawInput input, const std::function<void(Context&)>& ui) {
    begin_pass(std::move(input));
    if (ui) ui(*this);
    return end_pass();
}

// The input comes first because the fonts need its pixels_per_point. The widget lists must be
// swapped before hit_test, which reads prev_widgets_, and focus keys come last, so Escape also
// drops a focus given by a press in the same pass.
void Context::begin_pass(RawInput raw) {
    in_pass_ = true;
    input_.begin_pass(std::move(raw), input_options_);
    fonts_->begin_pass(input_.pixels_per_point, input_.max_texture_side);
    memory_.areas.begin_pass();
    // Swapping and then clearing reuses both buffers. Widgets and outcomes must always swap
    // together, or the indices they share would no longer match.
    std::swap(prev_widgets_, this_widgets_);
    this_widgets_.clear();
    std::swap(prev_outcomes_, this_outcomes_);
    this_outcomes_.clear();
    std::swap(highlighted_prev_, highlighted_now_);
    highlighted_now_.clear();
    // Empties the lists but keeps the map entries, so layer_creation_order_ still names each layer
    // once.
    for (auto& [layer, list] : layers_) list.clear();
    copied_text_.clear();
    scroll_target = {};
    scroll_delta = Vec2::zero();
    scroll_delta_animation.reset();
    cursor_icon_ = CursorIcon::Default;
    repaint_ = false;
    // Noted before hit_test can move the focus, so gained_focus and lost_focus report a change
    // made by a press in this pass.
    memory_.focus.focused_last_pass = memory_.focus.focused;
    hit_test();
    handle_focus_keys();
}

void Context::hit_test() {
    hit_click_ = Id();
    hit_drag_ = Id();
    top_layer_.reset();
    const auto pos = input_.pointer.latest_pos();
    InteractionState& it = memory_.interaction;
    // Start and stop are news for a single pass, so both are reset before the events are read.
    it.drag_started_this_pass = false;
    it.drag_stopped_id = Id();
    const WidgetRect* click_w = nullptr;
    const WidgetRect* drag_w = nullptr;
    if (pos) {
        top_layer_ = layer_id_at(*pos);
        float best_click = kInf, best_drag = kInf;
        const float radius = style()->interaction.interact_radius;
        for (const WidgetRect& w : prev_widgets_) {
            if (!(w.layer == *top_layer_) || !w.sense.interactive()) continue;
            // Later widgets are on top; within the radius the closest one wins.
            const float d2 = w.interact_rect.contains(*pos) ? 0.0f : w.interact_rect.distance_sq_to_pos(*pos);
            // Written as a negated test so that a NaN distance is rejected too.
            if (!(d2 <= radius * radius)) continue;
            // The <= lets a later widget win a tie. Two overlapping widgets under the pointer both
            // have distance 0, so the later one is taken; one 3 points away scores 9 and can't
            // displace a 0.
            if (w.sense.click && d2 <= best_click) {
                best_click = d2;
                click_w = &w;
            }
            if (w.sense.drag && d2 <= best_drag) {
                best_drag = d2;
                drag_w = &w;
            }
        }
        // A click-only widget on top of a drag area (a close button on a title bar) takes the press alone.
        if (click_w && drag_w && click_w > drag_w && !click_w->sense.drag) drag_w = nullptr;
        // The reverse case: a drag-only widget registered after the click target takes the press
        // alone. Both pointers point into prev_widgets_, so comparing them compares registration
        // order.
        if (drag_w && click_w && drag_w > click_w && !drag_w->sense.click) click_w = nullptr;
        if (click_w) hit_click_ = click_w->id;
        if (drag_w) hit_drag_ = drag_w->id;
    }

    for (const PointerEvent& e : input_.pointer.events()) {
        if (e.kind == PointerEvent::Kind::Pressed) {
            // Overwritten even when nothing was hit: a press on empty space stores null ids, so no
            // widget gets the click.
            it.potential_click_id = hit_click_;
            it.potential_drag_id = hit_drag_;
            it.press_button = e.button;
            // A widget that only drags starts at once; one that also clicks waits for the threshold.
            if (drag_w && !drag_w->sense.click) {
                it.dragged_id = drag_w->id;
                it.drag_started_this_pass = true;
            }
            if (top_layer_) {
                const int rank = memory_.areas.rank(*top_layer_);
                if (rank >= 0) memory_.areas.move_to_top(*top_layer_);
            }
            // The click target is preferred for focus. A press on empty space, or on another
            // widget that can't take focus, clears the current focus.
            const WidgetRect* focus_w = click_w ? click_w : drag_w;
            if (focus_w && focus_w->sense.focusable)
                memory_.focus.focused = focus_w->id;
            else if (!memory_.focus.focused.is_null() && (!focus_w || focus_w->id != memory_.focus.focused))
                memory_.focus.focused = Id();
        } else if (e.kind == PointerEvent::Kind::Released) {
            if (!it.dragged_id.is_null()) {
                it.drag_stopped_id = it.dragged_id;
                it.dragged_id = Id();
            }
        }
    }
    // Starts the delayed drag of a widget that senses both click and drag, once the pointer has
    // clearly moved with a button down.
    if (it.dragged_id.is_null() && !it.potential_drag_id.is_null() && input_.pointer.any_down() &&
        input_.pointer.is_decidedly_dragging()) {
        it.dragged_id = it.potential_drag_id;
        it.drag_started_this_pass = true;
    }
}

void Context::handle_focus_keys() {
    FocusState& f = memory_.focus;
    f.tab_pressed = f.shift_tab_pressed = false;
    // While the focus is locked, Tab isn't consumed and stays in the input for the UI. The flags
    // only record the key: end_pass moves the focus, once this pass's widgets are known.
    if (!f.locked) {
        if (input_.consume_key(Modifiers::from_triple(false, false, true), Key::Tab)) f.shift_tab_pressed = true;
        if (input_.consume_key(Modifiers::none(), Key::Tab)) f.tab_pressed = true;
    }
    if (input_.key_pressed(Key::Escape)) f.focused = Id();
}

PaintList& Context::graphics(LayerId layer) {
    // The returned reference stays valid when more layers are added, since an unordered_map
    // doesn't move its elements.
    auto [it, inserted] = layers_.try_emplace(layer);
    if (inserted) layer_creation_order_.push_back(layer);
    return it->second;
}

LayerId Context::layer_id_at(Pos2 p) const { return memory_.areas.layer_id_at(p).value_or(LayerId::background()); }

bool Context::dragging_something_else(Id id) const {
    const Id d = memory_.interaction.dragged_id;
    return !d.is_null() && d != id;
}

namespace {

// What a response takes from its widget's rectangle record as it is.
inline void take_widget(Response& r, const WidgetRect& w) {
    r.id = w.id;
    r.parent_id = w.parent_id;
    r.layer = w.layer;
    r.rect = w.rect;
    r.interact_rect = w.interact_rect;
    r.sense = w.sense;
    r.enabled = w.enabled;
}

}  // namespace

Response Context::rebuild(const WidgetRect& w, const Outcome& o) const {
    Response r;
    r.ctx = const_cast<Context*>(this);  // a response may query and change its context's focus
    take_widget(r, w);
    // Only what Outcome packs comes back. Values such as changed or close_requested, set on a
    // response after registration, keep their defaults here.
    const unsigned f = o.flags;
    r.contains_pointer = f & Outcome::kContainsPointer;
    r.hovered = f & Outcome::kHovered;
    r.highlighted = f & Outcome::kHighlighted;
    r.clicks = o.clicks;
    r.fake_primary_click = f & Outcome::kFakePrimaryClick;
    r.drag_started = f & Outcome::kDragStarted;
    r.dragged = f & Outcome::kDragged;
    r.drag_stopped = f & Outcome::kDragStopped;
    r.is_pointer_button_down_on = f & Outcome::kPointerDownOn;
    r.drag_delta_ = o.drag_delta;
    if (f & Outcome::kInteractPos) r.interact_pointer_pos = o.interact_pos;
    return r;
}

std::optional<Response> Context::read_response(Id id) const {
    // Searched from the back, so an id registered twice, as Response::interact does, yields its
    // later, wider record. Before a widget registers in this pass, its previous response is found
    // instead.
    for (std::size_t i = this_widgets_.size(); i-- > 0;)
        if (this_widgets_[i].id == id) return rebuild(this_widgets_[i], this_outcomes_[i]);
    for (std::size_t i = prev_widgets_.size(); i-- > 0;)
        if (prev_widgets_[i].id == id) return rebuild(prev_widgets_[i], prev_outcomes_[i]);
    return std::nullopt;
}

bool Context::is_highlighted_slow(Id id) const {
    auto in = [&](const std::vector<Id>& v) { return std::find(v.begin(), v.end(), id) != v.end(); };
    return in(highlighted_now_) || in(highlighted_prev_);
}

float Context::animate_bool(Id id, bool target) { return animate_bool_with_time(id, target, style()->animation_time); }

float Context::animate_bool_with_time(Id id, bool target, float seconds) {
    const float goal = target ? 1.0f : 0.0f;
    BoolAnim* a = memory_.data.get<BoolAnim>(id);
    if (!a) {
        // The first call starts at the goal, so a widget doesn't animate as it appears.
        memory_.data.insert(id, BoolAnim{goal, time()});
        return goal;
    }
    // A second call at the same time gets dt 0 and doesn't advance; a clock running backwards
    // counts as 0 too.
    const float dt = float(std::max(0.0, time() - a->last_time));
    a->last_time = time();
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        a->value = goal;
    } else {
        const float step = dt / seconds;
        // Moves linearly and stops at the goal. With 0.2 seconds and dt 0.05 the step is 0.25, so
        // 0.5 heading for 1 becomes 0.75, then 1.
        a->value = goal > a->value ? std::min(goal, a->value + step) : std::max(goal, a->value - step);
    }
    if (a->value != goal) request_repaint();
    return a->value;
}

float Context::animate_value_with_time(Id id, float target, float seconds) {
    ValueAnim* a = memory_.data.get<ValueAnim>(id);
    if (!a) {
        memory_.data.insert(id, ValueAnim{target, target, time()});
        return target;
    }
    const double elapsed = time() - a->start;
    float t = seconds > 0.0f && std::isfinite(seconds) ? float(std::clamp(elapsed / seconds, 0.0, 1.0)) : 1.0f;
    const float current = lerp(a->from, a->to, t);
    // A new target restarts the run from the value shown now, so nothing jumps. Going from 0 to
    // 10, at 30 percent the value is 3; a new target of 20 makes the run 3 to 20 and returns 3.
    if (target != a->to) {
        *a = {current, target, time()};
        t = seconds > 0.0f ? 0.0f : 1.0f;
    }
    const float v = lerp(a->from, a->to, t);
    if (t < 1.0f) request_repaint();
    return v;
}

TexturePoll Context::try_load_texture(std::string_view uri, const TextureOptions& options, const SizeHint& hint) {
    TexturePoll p = loaders_.try_load_texture(uri, options, hint, textures_);
    // Another frame is requested so that the UI runs again and can ask for the finished texture.
    if (p.is_pending()) request_repaint();
    return p;
}

bool Context::is_sizing_pass_for(Id area) const {
    const AreaState* s = memory_.areas.get(area);
    return !s || !s->size;
}

FullOutput Context::end_pass() {
    FullOutput out;
    out.pool_ = shape_pool_;
    // Tab moves the focus along the focusable widgets of this pass.
    FocusState& f = memory_.focus;
    if (f.tab_pressed || f.shift_tab_pressed) {
        std::vector<Id> order;
        for (const WidgetRect& w : this_widgets_)
            if (w.enabled && w.sense.focusable) order.push_back(w.id);
        if (!order.empty()) {
            auto it = std::find(order.begin(), order.end(), f.focused);
            std::size_t i;
            // If the focused widget isn't in the list, or nothing has focus, Tab enters at the
            // first widget and Shift+Tab at the last.
            if (it == order.end())
                i = f.tab_pressed ? 0 : order.size() - 1;
            else if (f.tab_pressed)
                i = (std::size_t(it - order.begin()) + 1) % order.size();
            else
                i = (std::size_t(it - order.begin()) + order.size() - 1) % order.size();
            // Wraps at both ends. Adding the size before subtracting 1 avoids unsigned underflow:
            // of 3 widgets, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
            f.focused = order[i];
        }
    }
    // Cleared only after the UI has run, because register_widget needs potential_click_id in the
    // pass of the release to count the click.
    if (!input_.pointer.any_down()) {
        memory_.interaction.potential_click_id = Id();
        memory_.interaction.potential_drag_id = Id();
        memory_.interaction.dragged_id = Id();
    }

    // Paint order: by layer order, areas as stacked, then other layers as created.
    std::size_t total = 0;
    // Counted before placeholders are removed, so it is an upper bound, and reserving it once is
    // enough for all layers.
    for (auto& [layer, list] : layers_) total += list.size();
    for (std::size_t o = 0; o < kOrderCount; ++o) {
        auto take = [&](const LayerId& l) {
            auto it = layers_.find(l);
            if (it == layers_.end()) return;
            auto& shapes = it->second.shapes();
            const std::size_t n = shapes.size();
            // Placeholders never filled in draw nothing.
            shapes.erase(
                std::remove_if(shapes.begin(), shapes.end(), [](const ClippedShape& s) { return s.shape.is_noop(); }),
                shapes.end());
            if (shapes.empty()) return;
            // Text kept from before an atlas start-over is laid out again.
            fonts_->refresh_texts(shapes);
            if (out.shapes.empty()) {
                // The first list becomes the output as it is (no move per shape); the
                // list gets a buffer of its size for the next pass.
                out.shapes.swap(shapes);
                {
                    const std::lock_guard lock(shape_pool_->mutex);
                    // A spare that is too small stays in the pool, and the reserve below allocates
                    // instead.
                    if (shape_pool_->spare.capacity() >= n) shapes.swap(shape_pool_->spare);
                }
                shapes.reserve(n);
                out.shapes.reserve(total);
                return;
            }
            out.shapes.reserve(total);
            std::move(shapes.begin(), shapes.end(), std::back_inserter(out.shapes));
            shapes.clear();
        };
        for (const LayerId& l : memory_.areas.order())
            if (std::size_t(l.order) == o) take(l);
        // A negative rank marks a layer that isn't among the areas; the others were taken by the
        // loop above.
        for (const LayerId& l : layer_creation_order_)
            if (std::size_t(l.order) == o && memory_.areas.rank(l) < 0) take(l);
    }
    // Taken after the paint loop, since refresh_texts may lay text out again and so change the
    // atlas.
    if (auto atlas = fonts_->take_atlas_delta()) out.textures_delta.set.push_back({kFontTexture, std::move(*atlas)});
    out.textures_delta.append(textures_.take_delta());
    out.pixels_per_point = input_.pixels_per_point;
    out.copied_text = std::move(copied_text_);
    out.cursor_icon = cursor_icon_;
    out.repaint = repaint_;
    ++frame_nr_;
    ++pass_nr_;
    in_pass_ = false;
    return out;
}

// ---------------------------------------------------------------- response queries

bool Response::clicked_elsewhere() const {
    if (!ctx) return false;
    const PointerState& p = ctx->input().pointer;
    if (!p.any_click()) return false;
    const auto pos = p.interact_pos();
    // A click without a position counts as elsewhere.
    return !pos || !interact_rect.contains(*pos);
}

bool Response::drag_started_by(PointerButton b) const {
    // The drag flags don't record a button, so it is checked in the pointer state: down while
    // starting or dragging, but released in the pass where the drag stops.
    return drag_started && ctx && ctx->input().pointer.button_down(b);
}
bool Response::dragged_by(PointerButton b) const { return dragged && ctx && ctx->input().pointer.button_down(b); }
bool Response::drag_stopped_by(PointerButton b) const {
    return drag_stopped && ctx && ctx->input().pointer.button_released(b);
}

std::optional<Vec2> Response::total_drag_delta() const {
    // Empty in the pass of the release as well, since hit_test has already cleared dragged_id by
    // then.
    if (!dragged || !ctx) return std::nullopt;
    return ctx->input().pointer.press_offset();
}

std::optional<Pos2> Response::hover_pos() const {
    if (!hovered || !ctx) return std::nullopt;
    return ctx->input().pointer.latest_pos();
}

bool Response::has_focus() const { return ctx && ctx->has_focus(id); }
bool Response::gained_focus() const { return ctx && ctx->gained_focus(id); }
bool Response::lost_focus() const { return ctx && ctx->lost_focus(id); }
void Response::request_focus() const {
    if (ctx) ctx->request_focus(id);
}
void Response::surrender_focus() const {
    if (ctx) ctx->surrender_focus(id);
}

Response Response::interact(Sense more) const {
    // Nothing is registered again when the extra sense is already covered.
    if (!ctx || (sense | more) == sense) return *this;
    // Registers the same id a second time with the wider sense. The later record wins ties in the
    // next pass's hit test, and merging keeps what this response already reported.
    Response r = ctx->create_widget({id, layer, rect, interact_rect, sense | more, enabled, parent_id});
    r.changed = changed;
    r.highlighted = highlighted;
    r.merge(*this);
    return r;
}

namespace {

// a.union_with(b) four lanes at a time.
Rect united(const Rect& a, const Rect& b) {
    using F4 = detail::Float4;
    // Uses min(a, b) = -max(-a, -b), so one max serves all four lanes. Left edges 2 and 5 become
    // -2 and -5, whose max -2 flips back to 2. The cast relies on Rect being four floats with the
    // min corner first.
    constexpr F4 flip{-1.0f, -1.0f, 1.0f, 1.0f};  // the min corner negated: its nan_min is a nan_max
    return std::bit_cast<Rect>(detail::nan_max4(std::bit_cast<F4>(a) * flip, std::bit_cast<F4>(b) * flip) * flip);
}

}  // namespace

void Response::merge(const Response& o) {
    Response& r = *this;
    r.rect = united(rect, o.rect);
    r.interact_rect = united(interact_rect, o.interact_rect);
    r.sense = sense | o.sense;
    // The first position found is kept. Fields not touched here, such as id, layer, enabled and
    // drag_delta_, remain those of this response.
    if (!r.interact_pointer_pos) r.interact_pointer_pos = o.interact_pointer_pos;
    r.contains_pointer |= o.contains_pointer;
    r.hovered |= o.hovered;
    r.highlighted |= o.highlighted;
    // The larger count, not the sum: both responses may report the same click, and a double click
    // seen by both must stay 2.
    for (std::size_t b = 0; b < kPointerButtonCount; ++b) r.clicks[b] = std::max(r.clicks[b], o.clicks[b]);
    r.fake_primary_click |= o.fake_primary_click;
    r.long_touched |= o.long_touched;
    r.drag_started |= o.drag_started;
    r.dragged |= o.dragged;
    r.drag_stopped |= o.drag_stopped;
    r.is_pointer_button_down_on |= o.is_pointer_button_down_on;
    r.changed |= o.changed;
    r.close_requested |= o.close_requested;
}

}  // namespace velko::gui
