// Popups below an anchor and combo boxes.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

struct PopupState {
    bool open = false;
    std::uint64_t opened_at_pass = 0;
};

}  // namespace

bool is_popup_open(const Context& ctx, Id id) {
    const PopupState* p = ctx.memory().data.get<PopupState>(id);
    return p && p->open;
}

void open_popup(Context& ctx, Id id) { ctx.memory().data.insert(id, PopupState{true, ctx.pass_nr()}); }

void close_popup(Context& ctx, Id id) { ctx.memory().data.remove<PopupState>(id); }

void toggle_popup(Context& ctx, Id id) {
    if (is_popup_open(ctx, id))
        close_popup(ctx, id);
    else
        open_popup(ctx, id);
}

std::optional<Rect> popup_below(Context& ctx, Id id, const Rect& anchor, float min_width, PopupCloseBehavior close,
                                const std::function<void(Ui&)>& content) {
    const PopupState* st = ctx.memory().data.get<PopupState>(id);
    if (!st || !st->open) return std::nullopt;
    const bool opened_now = st->opened_at_pass == ctx.pass_nr();
    Area a;
    a.id = id;
    a.order = Order::Foreground;
    a.movable = false;
    a.sense = Sense::click_only();
    const Vec2 size = ctx.memory().areas.get(id) && ctx.memory().areas.get(id)->size ? *ctx.memory().areas.get(id)->size
                                                                                     : Vec2(min_width, 0.0f);
    Pos2 pos = anchor.left_bottom();
    if (pos.y + size.y > ctx.screen_rect().max.y && anchor.min.y - size.y >= ctx.screen_rect().min.y)
        pos.y = anchor.min.y - size.y;  // no room below: above the anchor
    a.current_pos = pos;
    bool close_requested = false;
    const Area::Output out = a.show(ctx, [&](Ui& ui) {
        Frame::popup(ui.style()).show(ui, [&](Ui& inner) {
            inner.set_min_width(min_width - Frame::popup(ui.style()).total_margin().x);
            UiBuilder b;
            b.kind = UiKind::Popup;
            inner.scope_builder(b, [&](Ui& p) {
                content(p);
                close_requested = p.should_close();
            });
        });
    });
    const PointerState& ptr = ctx.input().pointer;
    const auto pos_now = ptr.interact_pos();
    const bool clicked = ptr.any_click() && !opened_now;
    const bool inside = pos_now && out.rect.contains(*pos_now);
    if (close_requested || ctx.input().key_pressed(Key::Escape) ||
        (clicked && close == PopupCloseBehavior::CloseOnClick) ||
        (clicked && close == PopupCloseBehavior::CloseOnClickOutside && !inside && !anchor.contains(*pos_now)))
        close_popup(ctx, id);
    return out.rect;
}

ComboBox::Output ComboBox::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = id_salt ? ui.id().with(*id_salt) : ui.id().with(std::string_view(label.text)).with("combo");
    Output out;
    auto row = ui.horizontal([&](Ui& r) {
        const Spacing& sp = r.spacing();
        const float w = width.value_or(sp.combo_width);
        auto galley = layout_widget_text(r, RichText(selected_text), TextStyle::button(), TextWrapMode::Truncate,
                                         w - sp.button_padding.x * 2.0f - sp.icon_width - sp.icon_spacing);
        const Vec2 desired(w, std::max(galley->size().y + sp.button_padding.y * 2.0f, sp.interact_size.y));
        auto [rect, resp] = r.allocate_exact_size(desired, Sense::click_only());
        if (resp.clicked()) toggle_popup(ctx, id);
        const bool open = is_popup_open(ctx, id);
        if (r.is_rect_visible(rect)) {
            const WidgetVisuals& v = open ? r.visuals().widgets.open
                                          : r.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
            RectShape bg = RectShape::filled(rect.expand(v.expansion), v.corner_radius, v.weak_bg_fill);
            bg.stroke = v.bg_stroke;
            bg.stroke_kind = StrokeKind::Inside;
            r.add_shape(Shape(std::move(bg)));
            r.paint_text(Pos2(rect.min.x + sp.button_padding.x, rect.center().y - galley->size().y * 0.5f) -
                             galley->rect.min.to_vec2(),
                         galley, v.text_color());
            const Rect icon =
                Rect::from_center_size({rect.max.x - sp.button_padding.x - sp.icon_width * 0.5f, rect.center().y},
                                       Vec2(sp.icon_width * 0.6f, sp.icon_width * 0.4f));
            r.add_shape(Shape::convex_polygon({icon.left_top(), icon.right_top(), {icon.center().x, icon.max.y}},
                                              v.fg_stroke.color, PathStroke{}));
        }
        if (!label.empty()) gui::label(r, label, {.selectable = false});
        return std::pair{rect, resp};
    });
    const auto [rect, resp] = row.inner;
    out.response = resp;
    const float h = height.value_or(ui.spacing().combo_height);
    const auto shown = popup_below(ctx, id, rect, rect.width(), close, [&](Ui& p) {
        // The list fills its width (justified), so it is given the box's width rather than the measuring guess.
        p.set_max_width(std::max(rect.width() - Frame::popup(p.style()).total_margin().x, 0.0f));
        ScrollArea sa = ScrollArea::vertical();
        sa.max_size = {kInf, h};
        sa.show(p,
                [&](Ui& c) { c.with_layout(Layout::top_down_justified(Align::Min), [&](Ui& col) { content(col); }); });
    });
    out.popup_open = shown.has_value() && is_popup_open(ctx, id);
    return out;
}

}  // namespace velko::gui
