// Modal dialogs and two-sided rows.
#include <algorithm>

#include "gui/menus.hpp"

namespace velko::gui {

namespace {

// Modals register their layers as they are shown; the last one registered is on top.
struct ModalLayers {
    std::uint64_t pass = 0;
    std::optional<LayerId> top_now, top_last;
};

const Id kModalLayersId = Id::from_str("modal_layers");

ModalLayers& modal_layers(Context& ctx) {
    ModalLayers& m = ctx.memory().data.get_or_insert<ModalLayers>(kModalLayersId);
    if (m.pass != ctx.pass_nr()) {
        m.top_last = m.pass + 1 == ctx.pass_nr() ? m.top_now : std::nullopt;
        m.top_now.reset();
        m.pass = ctx.pass_nr();
    }
    return m;
}

}  // namespace

std::optional<LayerId> top_modal_layer(const Context& ctx) {
    const ModalLayers* m = ctx.memory().data.get<ModalLayers>(kModalLayersId);
    if (!m) return std::nullopt;
    if (m->pass == ctx.pass_nr()) return m->top_now ? m->top_now : m->top_last;
    return m->pass + 1 == ctx.pass_nr() ? m->top_now : std::nullopt;
}

Modal::Output Modal::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    const LayerId layer{area.order, area.id};
    ModalLayers& reg = modal_layers(ctx);
    // A modal shown inside another's content registers after it and is on top; the
    // outer one learns that from the previous pass.
    const bool top_last_pass = !reg.top_last || *reg.top_last == layer;
    reg.top_now = layer;
    Output out;
    out.top_most = top_last_pass;
    out.any_popup_open = is_any_popup_open(ctx);

    Area back;
    back.id = area.id.with("backdrop");
    back.order = area.order;
    back.movable = false;
    back.current_pos = ctx.screen_rect().min;
    back.fade_in = false;
    back.sizing_pass = false;
    back.sense = Sense::click_and_drag();
    const Area::Output b = back.show(ctx, [&](Ui& ui) {
        const Rect screen = ctx.screen_rect();
        ui.add_shape(Shape::rect_filled(screen, CornerRadius{}, backdrop_color));
        ui.allocate_rect(screen, Sense::hover());
    });
    out.backdrop = b.response;
    // The backdrop lies right under the modal and above all else.
    ctx.move_to_top(LayerId{area.order, back.id});
    ctx.move_to_top(layer);

    const Area::Output a = area.show(ctx, [&](Ui& ui) { frame.value_or(Frame::popup(ui.style())).show(ui, content); });
    out.response = a.response;
    return out;
}

// ---------------------------------------------------------------- two-sided rows

Rect Sides::show(Ui& ui, const std::function<void(Ui&)>& left, const std::function<void(Ui&)>& right) const {
    const float h = height.value_or(ui.spacing().interact_size.y);
    const float g = gap.value_or(ui.spacing().item_spacing.x);
    Rect top = ui.available_rect_before_wrap();
    top.max.y = top.min.y + h;
    // Any kind past Right counts as Right.
    const Giving kind = ui.is_sizing_pass() ? Giving::Neither : (std::uint8_t(giving) >= 2 ? Giving::Right : giving);

    auto side = [&](const Rect& r, bool from_left, bool gives, const std::function<void(Ui&)>& f) {
        UiBuilder b;
        b.max_rect = r;
        b.layout = from_left ? Layout::left_to_right(Align::Center) : Layout::right_to_left(Align::Center);
        Ui child(ui, b);
        if (gives && wrap_mode) child.style_mut().wrap_mode = *wrap_mode;
        f(child);
        return child.min_rect();
    };
    Rect used_left, used_right;
    switch (kind) {
        case Giving::Neither:
            used_left = side(top, true, false, left);
            used_right = side(top, false, false, right);
            break;
        case Giving::Left: {
            used_right = side(top, false, false, right);
            Rect rest = top;
            rest.max.x = std::max(used_right.min.x - g, rest.min.x);
            used_left = side(rest, true, true, left);
            break;
        }
        case Giving::Right: {
            used_left = side(top, true, false, left);
            Rect rest = top;
            rest.min.x = std::min(used_left.max.x + g, rest.max.x);
            used_right = side(rest, false, true, right);
            break;
        }
    }
    Rect used = used_left.union_with(used_right);
    // The row is as tall as asked even when both sides are lower.
    used.min.y = std::min(used.min.y, top.min.y);
    used.max.y = std::max(used.max.y, top.max.y);
    ui.advance_cursor_after_rect(used);
    return used;
}

}  // namespace velko::gui
