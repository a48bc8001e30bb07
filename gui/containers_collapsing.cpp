// Collapsing headers.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

struct CollapsingState {
    bool open = false;
};

constinit const TextStyle kButtonStyle{TextStyle::Kind::Button, {}};

// The body indented by the style's indent, with the line on the left when the style asks for it, as
// Ui::indent draws it. The body's region adds its space to `s` without a response of its own:
// only the enclosing scope's response is used.
template <class F>
void indented(Ui& s, F&& f) {
    const float indent = s.spacing().indent;
    Rect r = s.available_rect_before_wrap();
    r.min.x += indent;
    UiBuilder b;
    b.max_rect = r;
    Ui child(s, b);
    f(child);
    const Rect used = child.min_rect();
    if (s.visuals().indent_has_left_vline && child.is_visible())
        s.add_shape(Shape::vline(r.min.x - indent * 0.5f, used.min.y, used.max.y,
                                 s.visuals().widgets.noninteractive.bg_stroke));
    // As allocating it would: a broken rectangle adds nothing.
    if (used.is_finite()) s.expand_to_include_rect(used);
}

}  // namespace

Id CollapsingHeader::id_in(const Ui& ui) const {
    return id_salt ? ui.id().with(*id_salt) : ui.id().with(std::string_view(text.text));
}

CollapsingHeader::Output CollapsingHeader::show(Ui& ui, const std::function<void(Ui&)>& body) const {
    Context& ctx = ui.ctx();
    const Id id = id_in(ui);
    CollapsingState& st = ctx.memory().data.get_or_insert<CollapsingState>(id, CollapsingState{default_open});
    if (open) st.open = *open;
    const Spacing& sp = ui.spacing();
    auto galley = layout_widget_text(ui, text, kButtonStyle, TextWrapMode::Extend, kInf);
    const float text_x = sp.icon_width + sp.icon_spacing;
    const float avail_w = ui.available_size_before_wrap().x;
    Vec2 desired(
        std::max(std::isfinite(avail_w) ? avail_w : 0.0f, text_x + galley->size().x + sp.button_padding.x * 2.0f),
        std::max(galley->size().y + sp.button_padding.y * 2.0f, sp.interact_size.y));
    auto [rect, resp] = ui.allocate_at_least(desired, Sense::click_only());
    const bool toggled = resp.clicked();
    bool is_open = toggled != st.open;
    if (open) is_open = *open;  // forced: clicks change nothing
    st.open = is_open;          // still the stored state: the map keeps its values in place
    // At the pace of the region's own style: a region that turns animations off opens at once.
    Output out(resp, ctx.animate_bool_with_time(id, is_open, ui.style().animation_time));
    // Marked in the copy: a byte written into `resp` just before it is copied stalls the copy.
    if (toggled) out.header.mark_changed();
    if (ui.is_rect_visible(rect)) {
        const WidgetVisuals& v = ui.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
        if (show_background || ui.visuals().collapsing_header_frame || resp.hovered) {
            RectShape bg = RectShape::filled(
                rect.expand(v.expansion), v.corner_radius,
                show_background || ui.visuals().collapsing_header_frame ? v.weak_bg_fill : Color32::CLEAR);
            bg.stroke = v.bg_stroke;
            bg.stroke_kind = StrokeKind::Inside;
            ui.add_shape(Shape(std::move(bg)));
        }
        // Triangle pointing right when closed, down when open.
        const Rect icon =
            Rect::from_center_size({rect.min.x + sp.button_padding.x + sp.icon_width * 0.5f, rect.center().y},
                                   Vec2::splat(sp.icon_width * 0.5f));
        const float angle = out.openness * float(3.14159265358979 / 2.0);
        const float c = std::cos(angle), s = std::sin(angle);
        const Pos2 mid = icon.center();
        auto turned = [&](Pos2 p) {
            const Vec2 d = p - mid;
            return mid + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        };
        // Built whole in place: the points go straight into the shape's own storage.
        ui.add_shape(Shape(
            PathShape{{turned({icon.min.x, icon.min.y}), turned({icon.max.x, mid.y}), turned({icon.min.x, icon.max.y})},
                      true,
                      v.fg_stroke.color,
                      PathStroke{}}));
        const Pos2 tp(rect.min.x + sp.button_padding.x + text_x, rect.center().y - galley->size().y * 0.5f);
        const Pos2 at = tp - galley->rect.min.to_vec2();
        ui.paint_text(at, std::move(galley), ui.visuals().override_text_color.value_or(v.text_color()));
    }
    if (out.openness > 0.0f) {
        auto run = [&](Ui& b) {
            body(b);
            out.body_ran = true;
        };
        if (indent_body) {
            out.body = ui.push_id(id.value(), [&](Ui& s) { indented(s, run); }).response;
        } else {
            UiBuilder bb;
            bb.id = id.with("body");
            out.body = ui.scope_builder(bb, run).response;
        }
    }
    return out;
}

}  // namespace velko::gui
