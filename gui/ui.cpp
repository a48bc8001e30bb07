/*
 * Places widgets in nested regions, registers them for input and records their shapes. A widget's
 * size goes to the placer, which returns its space and moves the cursor; the id counter then
 * steps, and interact() registers the rectangle with the context. A child region starts from its
 * parent's painter, style and state, but the parent's cursor stays put until allocate_child()
 * accounts for the space the child used. Close requests travel up the chain of parent pointers.
 */
#include "gui/ui.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// r.intersect(clip) four lanes at a time (every widget's sensing rectangle is
// one): where a coordinate of `clip` is NaN, r's own remains.
Rect clipped(const Rect& r, const Rect& clip) {
    using F4 = detail::Float4;
    constexpr F4 flip{1.0f, 1.0f, -1.0f, -1.0f};  // the max corner negated: its nan_min is a nan_max
    // With r's right edge at 120 and the clip's at 100, the lane compares -120 with -100, keeps
    // -100 and flips it back to 100.
    return std::bit_cast<Rect>(detail::nan_max4(std::bit_cast<F4>(r) * flip, std::bit_cast<F4>(clip) * flip) * flip);
}

}  // namespace

Ui::Ui(Context& ctx, LayerId layer, Id id, const Rect& max_rect, const Rect& clip_rect)
    : ctx_(&ctx),
      id_(id),
      auto_id_(id.value()),
      style_(ctx.style()),
      painter_(ctx, layer, clip_rect),
      placer_(Placer::start(Layout::top_down(Align::Min), max_rect)) {}

// The child keeps a plain pointer to its parent, which close() and will_parent_close() follow, so
// the parent must outlive it and stay at the same address.
Ui::Ui(Ui& parent, const UiBuilder& b)
    : ctx_(parent.ctx_),
      parent_(&parent),
      style_(parent.style_),
      painter_(parent.painter_),
      // Built in place (an assignment would copy the placer once more).
      placer_(Placer::start(b.layout ? *b.layout : parent.layout(),
                            b.max_rect ? *b.max_rect : parent.available_rect_before_wrap())),
      enabled_(parent.enabled_),
      invisible_(parent.invisible_),
      sizing_pass_(parent.sizing_pass_ || b.sizing_pass),
      kind_(b.kind) {
    if (b.id)
        id_ = *b.id;
    else if (b.id_salt)
        id_ = parent.id_.with(*b.id_salt);
    else
        id_ = Id::from_u64(parent.auto_id_++);
    auto_id_ = id_.value();
    placer_.grid = b.grid;
    sense_ = b.sense.value_or(Sense::hover());
    grid_max_cell_width_ = b.grid_max_cell_width ? b.grid_max_cell_width : parent.grid_max_cell_width_;
    // This runs after enabled_ was inherited, so a child of a disabled parent is not faded again
    // on top of the opacity its copied painter already has.
    if (b.disabled) disable();
    if (b.invisible) set_invisible();
}

Style& Ui::style_mut() {
    // Copy on first write while anyone else (parent, context, sibling) holds it.
    const bool kept = std::find(kept_styles_.begin(), kept_styles_.end(), style_) != kept_styles_.end();
    // This Ui holds one reference in style_ and one more if the style is in kept_styles_, so a
    // count of 2 or 1 respectively means nobody else would see the write. Don't hold on to the
    // returned reference: a child built later shares the style, and a write through the old
    // reference would change the child's too.
    if (style_.use_count() != (kept ? 2 : 1)) style_ = std::make_shared<Style>(*style_);
    return const_cast<Style&>(*style_);
}

void Ui::keep_style_alive() {
    // One entry per style at most; the reference count in style_mut() relies on it.
    if (std::find(kept_styles_.begin(), kept_styles_.end(), style_) == kept_styles_.end())
        kept_styles_.push_back(style_);
}

void Ui::disable() {
    // The test on enabled_ makes repeated calls fade once: with a disabled_alpha of 0.5, a second
    // call leaves the factor at 0.5, not 0.25.
    if (enabled_ && is_visible()) multiply_opacity(style_->visuals.disabled_alpha);
    enabled_ = false;
}

void Ui::set_opacity(float o) { painter_.set_opacity(o); }

void Ui::multiply_opacity(float o) { painter_.multiply_opacity(o); }

TextWrapMode Ui::wrap_mode() const {
    // The first setting present wins: wrap_mode, then wrap, then the grid's cell width (where
    // infinite means no wrapping), then the layout.
    if (style_->wrap_mode) return *style_->wrap_mode;
    if (style_->wrap) return *style_->wrap ? TextWrapMode::Wrap : TextWrapMode::Extend;
    if (grid_max_cell_width_) return std::isfinite(*grid_max_cell_width_) ? TextWrapMode::Wrap : TextWrapMode::Extend;
    const Layout& l = layout();
    if (l.is_vertical() || l.main_wrap) return TextWrapMode::Wrap;
    return TextWrapMode::Extend;
}

Align Ui::text_valign() const {
    if (style_->override_text_valign) return *style_->override_text_valign;
    const Layout& l = layout();
    // Vertical alignment is the cross axis of a horizontal layout and the main axis of a vertical
    // one.
    return l.is_horizontal() ? l.cross_align : l.main_align;
}

float Ui::text_style_height(const TextStyle& ts) const { return ctx_->fonts().row_height(style_->font_id(ts)); }

void Ui::set_max_width(float w) {
    // Refuses NaN and negative infinity; positive infinity passes and means no limit.
    if (!std::isfinite(w) && w != kInf) return;
    Rect& m = placer_.max_rect;
    // The edge where the layout starts stays fixed. For a region from 0 to 300 and w = 100, right
    // to left gives 200 to 300, otherwise 0 to 100.
    if (layout().prefer_right_to_left())
        m.min.x = m.max.x - w;
    else
        m.max.x = m.min.x + w;
    // In a vertical layout the cursor spans the region's width, so it has to follow the new edges.
    if (layout().is_vertical()) {
        placer_.cursor.min.x = m.min.x;
        placer_.cursor.max.x = m.max.x;
    }
}

void Ui::set_max_height(float h) {
    if (!std::isfinite(h) && h != kInf) return;
    Rect& m = placer_.max_rect;
    if (layout().main_dir == Direction::BottomUp)
        m.min.y = m.max.y - h;
    else
        m.max.y = m.min.y + h;
}

void Ui::set_min_width(float w) {
    if (!std::isfinite(w)) return;
    Rect& mr = placer_.min_rect;
    if (layout().prefer_right_to_left())
        placer_.expand_to_include_x(mr.max.x - w);
    else
        placer_.expand_to_include_x(mr.min.x + w);
}

void Ui::set_min_height(float h) {
    if (!std::isfinite(h)) return;
    Rect& mr = placer_.min_rect;
    if (layout().main_dir == Direction::BottomUp)
        placer_.expand_to_include_y(mr.max.y - h);
    else
        placer_.expand_to_include_y(mr.min.y + h);
}

Vec2 Ui::available_size() const {
    // Wrapping layouts may start a new row, so the whole width counts.
    Rect r = available_rect_before_wrap();
    if (layout().main_wrap) {
        // In a horizontal wrapping layout from 0 to 300 with the cursor at 250, this reports 300
        // rather than the 50 left on the row.
        if (layout().is_horizontal()) {
            r.min.x = placer_.max_rect.min.x;
            r.max.x = placer_.max_rect.max.x;
        } else {
            r.min.y = placer_.max_rect.min.y;
            r.max.y = placer_.max_rect.max.y;
        }
    }
    return r.size().max(Vec2::zero());
}

Id Ui::advance_cursor_after_rect(const Rect& r) {
    const Rect rr = round_ui(r);
    placer_.advance_after_rects(rr, rr, spacing().item_spacing);
    const Id id = next_auto_id();
    ++auto_id_;
    return id;
}

std::pair<Id, Rect> Ui::allocate_space(Vec2 desired) {
    const Rect widget = placer_.allocate(desired, spacing().item_spacing).second;
    const Id id = next_auto_id();
    ++auto_id_;
    return {id, widget};
}

Response Ui::allocate_response(Vec2 desired, Sense sense) {
    auto [id, rect] = allocate_space(desired);
    return interact(rect, id, sense);
}

[[gnu::flatten]] RectResponse Ui::allocate_exact_size(Vec2 desired, Sense sense) {
    auto [id, space] = allocate_space(desired);
    // The placer may return more space than asked for; the widget keeps its desired size and is
    // aligned inside. A width of 40 centred in a space from 0 to 100 lands at 30 to 70.
    // allocate_at_least() hands out the whole space instead.
    const Rect rect =
        round_ui(Align2{layout().horizontal_align(), layout().vertical_align()}.align_size_within_rect(desired, space));
    return {rect, interact(rect, id, sense)};
}

[[gnu::flatten]] RectResponse Ui::allocate_at_least(Vec2 desired, Sense sense) {
    auto [id, space] = allocate_space(desired);
    return {space, interact(space, id, sense)};
}

Response Ui::allocate_rect(const Rect& r, Sense sense) {
    const Id id = advance_cursor_after_rect(r);
    // Rounded the same way as in advance_cursor_after_rect(), so the sensed rectangle is the one
    // the cursor moved past.
    return interact(round_ui(r), id, sense);
}

Response Ui::interact(const Rect& r, Id id, Sense sense) {
    // Nothing is interactive while measuring.
    const Sense s = sizing_pass_ ? Sense::hover() : sense;
    return ctx_->create_widget({id, layer_id(), r, clipped(r, clip_rect()), s, enabled_ && !sizing_pass_, id_});
}

Response Ui::response() {
    // Uses min_rect() as it is at the time of the call, so content added later is not covered.
    return ctx_->create_widget({id_, layer_id(), min_rect(), clipped(min_rect(), clip_rect()), sense_, enabled_,
                                parent_ ? parent_->id_ : Id()});
}

bool Ui::rect_contains_pointer(const Rect& r) const {
    const auto pos = ctx_->input().pointer.latest_pos();
    if (!pos || !r.intersect(clip_rect()).contains(*pos)) return false;
    // Being inside the rectangle is not enough: another layer may lie on top at that point.
    const auto top = ctx_->layer_under_pointer();
    return top && *top == layer_id();
}

std::size_t Ui::add_shape(Shape s) {
    // An invisible Ui still reserves an entry, so callers get an index they can later pass to
    // set_shape(), which then leaves the placeholder alone.
    if (!is_visible()) return painter_.add_placeholder();
    // Nothing to fade or thin out: straight into the layer's list, one move of the shape fewer.
    const PainterState& st = painter_.state();
    if (st.is_identity() && !st.is_invisible()) return painter_.paint_list().add(st.clip_rect, std::move(s));
    return painter_.add(std::move(s));
}

void Ui::set_shape(std::size_t idx, Shape s) {
    if (!is_visible() || painter_.state().is_invisible()) return;
    painter_.set(idx, std::move(s));
}

void Ui::paint_text(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 color) {
    if (!galley || !is_visible()) return;
    TextShape t;
    t.pos = pos;
    t.galley = std::move(galley);
    // Colours only the glyphs still marked PLACEHOLDER, as layout_text() marks them, so a galley
    // can be laid out before its colour is known.
    t.fallback_color = color;
    const PainterState& st = painter_.state();
    if (st.is_identity() && !st.is_invisible())
        painter_.paint_list().add_part(st.clip_rect, std::move(t));
    else
        add_shape(Shape(std::move(t)));
}

std::shared_ptr<const Galley> Ui::layout_text(std::string text, const FontId& font, float wrap_width, TextWrapMode mode,
                                              Align halign) {
    LayoutJob job = LayoutJob::simple(std::move(text), font, Color32::PLACEHOLDER, kInf);
    job.halign = halign;
    if (mode == TextWrapMode::Wrap)
        job.wrap = TextWrapping::wrap_at_width(wrap_width);
    else if (mode == TextWrapMode::Truncate)
        job.wrap = TextWrapping::truncate_at_width(wrap_width);
    return ctx_->fonts().layout_job(std::move(job));
}

[[gnu::flatten]] Response Ui::allocate_child(const Ui& child) {
    const Rect used = child.min_rect();
    placer_.advance_after_rects(used, used, spacing().item_spacing);
    // Registered under the child's id and sense, but with this Ui's clip rectangle and enabled
    // state.
    return interact(used, child.id_, child.sense_);
}

void Ui::transform_shapes_since(std::size_t first, const TSTransform& t) {
    auto& shapes = painter_.paint_list().shapes();
    // The list belongs to the layer, so everything added from index first onward is transformed,
    // whichever Ui added it.
    for (std::size_t i = first; i < shapes.size(); ++i) {
        shapes[i].shape.transform(t);
        // A clip rectangle with an infinite edge stays as it is.
        if (shapes[i].clip_rect.is_finite()) shapes[i].clip_rect = t.apply(shapes[i].clip_rect);
    }
}

void Ui::debug_paint_cursor() {
    const Rect c = placer_.cursor.intersect(placer_.max_rect.expand(1000.0f));
    ctx_->graphics(LayerId::debug()).add(Rect::everything(), debug_rect_shape(c, Color32::from_rgb(0, 200, 255)));
}

void Ui::close() {
    for (Ui* u = this; u; u = u->parent_) {
        if (u->kind_ == UiKind::Window || u->kind_ == UiKind::Menu || u->kind_ == UiKind::Popup) {
            u->close_requested_ = true;
            // Stops at the nearest closable Ui, which may be this one: closing from a menu inside
            // a window flags the menu, not the window.
            return;
        }
    }
    close_requested_ = true;  // nothing to close: only noted here
}

bool Ui::will_parent_close() const {
    for (const Ui* u = this; u; u = u->parent_)
        if (u->close_requested_) return true;
    return false;
}

void Ui::scroll_to_rect(const Rect& r, std::optional<Align> align) {
    scroll_to_rect_animation(r, align, style_->scroll_animation);
}

void Ui::scroll_to_rect_animation(const Rect& r, std::optional<Align> align, const ScrollAnimation& animation) {
    // Slot 0 holds the horizontal range and slot 1 the vertical one; a later request overwrites
    // both.
    ctx_->scroll_target[0] = Context::ScrollTarget{r.min.x, r.max.x, align, animation};
    ctx_->scroll_target[1] = Context::ScrollTarget{r.min.y, r.max.y, align, animation};
}

void Ui::scroll_to_cursor(std::optional<Align> align) { scroll_to_cursor_animation(align, style_->scroll_animation); }

void Ui::scroll_to_cursor_animation(std::optional<Align> align, const ScrollAnimation& animation) {
    const Pos2 p = next_widget_position();
    scroll_to_rect_animation(Rect(p, p), align, animation);
}

}  // namespace velko::gui
