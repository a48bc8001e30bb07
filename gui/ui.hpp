// Regions: where widgets are placed. A region has an identity (and automatic
// identifiers for its widgets), a style shared with its parent until it is
// changed, a layer and clip rectangle it paints into, a layout placer, and
// enabled / invisible / opacity state that its children inherit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/context.hpp"
#include "gui/layout.hpp"
#include "gui/painter.hpp"
#include "gui/response.hpp"
#include "gui/style.hpp"

namespace velko::gui {

// Which enclosing container a close request goes to.
enum class UiKind : std::uint8_t { Generic, Window, Menu, Popup, ScrollArea, Frame };

struct UiBuilder {
    std::optional<std::uint64_t> id_salt{};  // absent: the parent's next automatic id
    std::optional<Id> id{};                  // an exact id (areas, windows)
    std::optional<Layout> layout{};
    std::optional<Rect> max_rect{};
    std::optional<Sense> sense{};
    bool disabled = false;
    bool invisible = false;
    bool sizing_pass = false;
    UiKind kind = UiKind::Generic;
    // A grid cell: the grid's largest cell width (infinite: cells do not wrap text).
    std::optional<float> grid_max_cell_width{};
    GridLayout* grid = nullptr;  // a grid's region: its items become the grid's cells
};

// A widget's rectangle with its response, one object: the response is built
// where the caller keeps it, not copied there.
struct RectResponse {
    Rect rect;
    Response response;
};

template <class R>
struct InnerResponse {
    R inner;
    Response response;
};
template <>
struct InnerResponse<void> {
    Response response;
};

class Ui {
public:
    // A root region over `max_rect` on `layer`.
    Ui(Context& ctx, LayerId layer, Id id, const Rect& max_rect, const Rect& clip_rect);
    // A child region of `parent` (its space is not allocated in the parent until the caller does so).
    Ui(Ui& parent, const UiBuilder& b);
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    Context& ctx() const { return *ctx_; }
    const InputState& input() const { return ctx_->input(); }
    Ui* parent() const { return parent_; }

    // ---- identity
    Id id() const { return id_; }
    Id next_auto_id() const { return Id::from_u64(auto_id_); }
    void skip_ahead_auto_ids(std::uint64_t n) { auto_id_ += n; }
    Id make_persistent_id(std::string_view salt) const { return id_.with(salt); }
    Id make_persistent_id(std::uint64_t salt) const { return id_.with(salt); }

    // ---- style (shared until changed)
    const Style& style() const { return *style_; }
    const std::shared_ptr<const Style>& style_ptr() const { return style_; }
    Style& style_mut();
    void set_style(std::shared_ptr<const Style> s) { style_ = std::move(s); }
    void reset_style() { style_ = ctx_->style(); }
    // Keeps the current style object alive as long as this region, so that
    // references into it stay valid across set_style, reset_style and the
    // copy a later style_mut may make. Keeping does not count as sharing.
    void keep_style_alive();
    const Spacing& spacing() const { return style_->spacing; }
    Spacing& spacing_mut() { return style_mut().spacing; }
    const Visuals& visuals() const { return style_->visuals; }
    Visuals& visuals_mut() { return style_mut().visuals; }

    // ---- state
    bool is_sizing_pass() const { return sizing_pass_; }
    bool is_enabled() const { return enabled_; }
    void disable();
    void set_enabled(bool e) {
        if (!e) disable();
    }
    bool is_visible() const { return !invisible_ && !sizing_pass_; }
    void set_invisible() {
        invisible_ = true;
        painter_.set_invisible();
        enabled_ = false;
    }
    void set_opacity(float o);
    void multiply_opacity(float o);
    float opacity() const { return painter_.opacity(); }
    LayerId layer_id() const { return painter_.layer_id(); }
    // Widgets and shapes from now on go to `layer` (its paint list and hit testing).
    void set_layer(LayerId layer) { painter_.set_layer_id(layer); }
    bool is_tooltip() const { return layer_id().order == Order::Tooltip; }
    float pixels_per_point() const { return ctx_->pixels_per_point(); }
    UiKind kind() const { return kind_; }

    // ---- text settings
    const Layout& layout() const { return placer_.layout; }
    TextWrapMode wrap_mode() const;
    Align text_valign() const;
    float text_style_height(const TextStyle& ts) const;

    // ---- geometry
    Rect clip_rect() const { return painter_.clip_rect(); }
    void set_clip_rect(const Rect& r) { painter_.set_clip_rect(r); }
    void shrink_clip_rect(const Rect& r) { painter_.shrink_clip_rect(r); }
    bool is_rect_visible(const Rect& r) const { return is_visible() && r.intersects(painter_.clip_rect()); }
    const PainterState& painter_state() const { return painter_.state(); }
    // The region's own painter: what changes it changes for everything the region paints afterwards.
    Painter& painter() { return painter_; }
    const Painter& painter() const { return painter_; }
    // A copy clipped further to `r`.
    Painter painter_at(const Rect& r) const { return painter_.with_clip_rect(r); }
    Rect min_rect() const { return placer_.min_rect; }
    Vec2 min_size() const { return placer_.min_rect.size(); }
    Rect max_rect() const { return placer_.max_rect; }
    Rect cursor() const { return placer_.cursor; }
    Pos2 next_widget_position() const { return placer_.next_widget_position(); }
    void set_max_size(Vec2 s) {
        set_max_width(s.x);
        set_max_height(s.y);
    }
    void set_max_width(float w);
    void set_max_height(float h);
    void set_min_size(Vec2 s) {
        set_min_width(s.x);
        set_min_height(s.y);
    }
    void set_min_width(float w);
    void set_min_height(float h);
    void set_width(float w) {
        if (w > 0.0f) set_min_width(w);
        set_max_width(w);
    }
    void set_height(float h) {
        if (h > 0.0f) set_min_height(h);
        set_max_height(h);
    }
    void set_width_range(float lo, float hi) {
        set_min_width(lo);
        set_max_width(hi);
    }
    void set_height_range(float lo, float hi) {
        set_min_height(lo);
        set_max_height(hi);
    }
    void take_available_width() { set_min_width(available_size().x); }
    void take_available_height() { set_min_height(available_size().y); }
    void take_available_space() { set_min_size(available_size()); }
    void shrink_width_to_current() { set_max_width(min_rect().width()); }
    void expand_to_include_rect(const Rect& r) { placer_.expand_to_include_rect(r); }
    void expand_to_include_x(float x) { placer_.expand_to_include_x(x); }
    void expand_to_include_y(float y) { placer_.expand_to_include_y(y); }
    Rect available_rect_before_wrap() const { return placer_.available_rect_before_wrap(); }
    Vec2 available_size_before_wrap() const { return placer_.available_size_before_wrap(); }
    Vec2 available_size() const;
    float available_width() const { return available_size().x; }
    float available_height() const { return available_size().y; }
    void add_space(float amount) { placer_.add_space(amount); }
    void set_row_height(float h) { placer_.set_row_height(h); }
    // In a grid's region: the next item starts a new row. Elsewhere nothing.
    void end_row() {
        if (placer_.grid) placer_.grid->end_row();
    }
    bool is_grid() const { return placer_.grid != nullptr; }
    // The rectangle (rounded to 1/32 point) counts as used; the cursor moves past it.
    Id advance_cursor_after_rect(const Rect& r);
    // Leaves only `free` of the region's remaining space (a panel took the rest).
    void restrict_free_space(const Rect& free) {
        placer_.max_rect = Rect(placer_.max_rect.min.max(free.min), placer_.max_rect.max.min(free.max));
        placer_.cursor = Rect(placer_.cursor.min.max(free.min), placer_.cursor.max.min(free.max));
    }

    // ---- allocation and interaction
    std::pair<Id, Rect> allocate_space(Vec2 desired);
    Response allocate_response(Vec2 desired, Sense sense);
    // The rect is `desired` aligned inside the space given; the response covers it.
    RectResponse allocate_exact_size(Vec2 desired, Sense sense);
    // The whole space given, at least `desired`.
    RectResponse allocate_at_least(Vec2 desired, Sense sense);
    Response allocate_rect(const Rect& r, Sense sense);
    Response interact(const Rect& r, Id id, Sense sense);
    // The region's own response over what it used so far.
    Response response();
    bool rect_contains_pointer(const Rect& r) const;
    bool contains_pointer() const { return rect_contains_pointer(min_rect()); }

    // ---- painting (into the region's layer, clipped, with its opacity)
    std::size_t add_shape(Shape s);
    void set_shape(std::size_t idx, Shape s);
    // An empty slot a frame fills in once its content size is known.
    std::size_t add_placeholder() { return painter_.add_placeholder(); }
    // Shapes added to this region's layer so far (for visual transforms).
    std::size_t shape_count() const { return painter_.shape_count(); }
    void paint_text(Pos2 pos, std::shared_ptr<const Galley> galley, Color32 color);
    std::shared_ptr<const Galley> layout_text(std::string text, const FontId& font, float wrap_width,
                                              TextWrapMode mode = TextWrapMode::Wrap, Align halign = Align::Min);

    // ---- children and scopes
    template <class F>
    auto scope_builder(const UiBuilder& b, F&& f);
    template <class F>
    auto scope(F&& f) {
        return scope_builder(UiBuilder{}, std::forward<F>(f));
    }
    template <class F>
    auto push_id(std::uint64_t salt, F&& f) {
        UiBuilder b;
        b.id_salt = salt;
        return scope_builder(b, std::forward<F>(f));
    }
    template <class F>
    auto push_id(std::string_view salt, F&& f) {
        UiBuilder b;
        b.id = id_.with(salt);
        return scope_builder(b, std::forward<F>(f));
    }
    template <class F>
    auto with_layout(const Layout& l, F&& f) {
        UiBuilder b;
        b.layout = l;
        return scope_builder(b, std::forward<F>(f));
    }
    template <class F>
    auto vertical(F&& f) {
        return with_layout(Layout::top_down(Align::Min).with_main_align(Align::Center), std::forward<F>(f));
    }
    template <class F>
    auto vertical_centered(F&& f) {
        return with_layout(Layout::top_down(Align::Center).with_main_align(Align::Center), std::forward<F>(f));
    }
    template <class F>
    auto vertical_centered_justified(F&& f) {
        return with_layout(Layout::top_down_justified(Align::Center).with_main_align(Align::Center),
                           std::forward<F>(f));
    }
    template <class F>
    auto centered_and_justified(F&& f) {
        return with_layout(Layout::centered_and_justified(Direction::TopDown), std::forward<F>(f));
    }
    template <class F>
    auto horizontal(F&& f) {
        return row(Align::Center, false, std::forward<F>(f));
    }
    template <class F>
    auto horizontal_top(F&& f) {
        return row(Align::Min, false, std::forward<F>(f));
    }
    template <class F>
    auto horizontal_wrapped(F&& f) {
        return row(Align::Center, true, std::forward<F>(f));
    }
    template <class F>
    auto allocate_ui_with_layout(Vec2 desired, const Layout& l, F&& f);
    template <class F>
    auto allocate_ui(Vec2 desired, F&& f) {
        return allocate_ui_with_layout(desired, layout(), std::forward<F>(f));
    }
    // Indented by the style's indent, with a line on the left when the style asks for it.
    template <class F>
    auto indent(F&& f);
    // Disabled (or hidden, keeping its space) when the flag says so.
    template <class F>
    auto add_enabled_ui(bool enabled, F&& f) {
        UiBuilder b;
        b.disabled = !enabled;
        return scope_builder(b, std::forward<F>(f));
    }
    template <class F>
    auto add_visible_ui(bool visible, F&& f) {
        UiBuilder b;
        b.invisible = !visible;
        return scope_builder(b, std::forward<F>(f));
    }
    // A plain scope whose shapes are scaled and then translated once it is done
    // (positions, widths and radii; clip rectangles move with them).
    template <class F>
    auto with_visual_transform(const TSTransform& t, F&& f) {
        const std::size_t first = shape_count();
        auto r = scope(std::forward<F>(f));
        transform_shapes_since(first, t);
        return r;
    }
    void transform_shapes_since(std::size_t first, const TSTransform& t);
    // Outline of the layout cursor on the debug layer.
    void debug_paint_cursor();
    // Allocates `child`'s used space here, as one item.
    Response allocate_child(const Ui& child);

    // ---- closing and scrolling requests
    void close();
    bool should_close() const { return close_requested_; }
    bool will_parent_close() const;
    // The enclosing scroll areas bring `r` into view (with the style's scroll animation where they animate).
    void scroll_to_rect(const Rect& r, std::optional<Align> align = std::nullopt);
    void scroll_to_rect_animation(const Rect& r, std::optional<Align> align, const ScrollAnimation& animation);
    void scroll_to_cursor(std::optional<Align> align = std::nullopt);
    void scroll_to_cursor_animation(std::optional<Align> align, const ScrollAnimation& animation);
    void scroll_with_delta(Vec2 d) { ctx_->scroll_delta += d; }
    void scroll_with_delta_animation(Vec2 d, const ScrollAnimation& animation) {
        ctx_->scroll_delta += d;
        ctx_->scroll_delta_animation = animation;
    }

private:
    template <class F>
    auto row(Align cross, bool wrap, F&& f);
    template <class F>
    static auto call(F& f, Ui& ui) {
        if constexpr (std::is_void_v<decltype(f(ui))>) {
            f(ui);
            return 0;
        } else {
            return f(ui);
        }
    }

    Context* ctx_;
    Ui* parent_ = nullptr;
    Id id_;
    std::uint64_t auto_id_ = 0;
    std::shared_ptr<const Style> style_;
    std::vector<std::shared_ptr<const Style>> kept_styles_;
    Painter painter_;  // layer, clip, fade and opacity of what this region paints
    Placer placer_;
    bool enabled_ = true;
    bool invisible_ = false;
    bool sizing_pass_ = false;
    UiKind kind_ = UiKind::Generic;
    std::optional<float> grid_max_cell_width_;
    bool close_requested_ = false;
    Sense sense_;
};

template <class F>
auto Ui::scope_builder(const UiBuilder& b, F&& f) {
    Ui child(*this, b);
    auto inner = call(f, child);
    // The child's response is built in the result, not copied there.
    return InnerResponse<decltype(inner)>{std::move(inner), allocate_child(child)};
}

template <class F>
auto Ui::allocate_ui_with_layout(Vec2 desired, const Layout& l, F&& f) {
    const Vec2 sp = spacing().item_spacing;
    const Rect frame = placer_.next_frame(desired, sp);
    const Rect child_rect = placer_.align_within_frame(desired, frame);
    UiBuilder b;
    b.layout = l;
    b.max_rect = child_rect;
    Ui child(*this, b);
    auto inner = call(f, child);
    // The child's response is built in the result, not copied there.
    return InnerResponse<decltype(inner)>{std::move(inner), allocate_child(child)};
}

template <class F>
auto Ui::row(Align cross, bool wrap, F&& f) {
    const Vec2 size(available_size_before_wrap().x, spacing().interact_size.y);
    Layout l = layout().prefer_right_to_left() ? Layout::right_to_left(cross) : Layout::left_to_right(cross);
    l.main_align = Align::Center;
    l.main_wrap = wrap;
    return allocate_ui_with_layout(size, l, std::forward<F>(f));
}

template <class F>
auto Ui::indent(F&& f) {
    const float indent = spacing().indent;
    Rect r = available_rect_before_wrap();
    r.min.x += indent;
    UiBuilder b;
    b.max_rect = r;
    Ui child(*this, b);
    auto inner = call(f, child);
    if (visuals().indent_has_left_vline && child.is_visible()) {
        const Rect used = child.min_rect();
        const float x = r.min.x - indent * 0.5f;
        add_shape(Shape::vline(x, used.min.y, used.max.y, visuals().widgets.noninteractive.bg_stroke));
    }
    return InnerResponse<decltype(inner)>{std::move(inner), allocate_child(child)};
}

}  // namespace velko::gui
