#include "gui/widgets.hpp"

#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace velko::gui {

namespace {

const WidgetVisuals& visuals_for(const Ui& ui, const Response& r) {
    return ui.style().interact_visuals(r.enabled, r.is_active(), r.hovered);
}

Color32 text_color_for(const Ui& ui, const WidgetVisuals& v) {
    return ui.visuals().override_text_color.value_or(v.text_color());
}

void paint_galley_at(Ui& ui, Pos2 top_left, const std::shared_ptr<const Galley>& g, Color32 color) {
    ui.paint_text(top_left - g->rect.min.to_vec2(), g, color);
}

struct LabelSelection {
    std::size_t anchor = 0, cursor = 0;
};

}  // namespace

void RichText::into_layout_job(const Style& style, const TextStyle& fallback, Align valign, LayoutJob& out) const {
    FontId font = style.override_font_id
                      ? *style.override_font_id
                      : style.font_id(code ? TextStyle::monospace()
                                           : text_style.value_or(style.override_text_style.value_or(fallback)));
    if (size) font.size = *size;
    if (family) font.family = *family;
    if (code) font.family = FontFamily::monospace();
    TextFormat f;
    f.font_id = std::move(font);
    f.extra_letter_spacing = extra_letter_spacing;
    if (line_height > 0.0f) f.line_height = line_height;
    const Visuals& v = style.visuals;
    if (color)
        f.color = *color;
    else if (strong)
        f.color = v.strong_text_color();
    else if (weak)
        f.color = v.weak_text();
    else
        f.color = Color32::PLACEHOLDER;
    f.background = code && background.is_transparent() ? v.code_bg_color : background;
    f.italics = italics;
    f.valign = valign;
    if (underline) f.underline = Stroke{1.0f, f.color};
    if (strikethrough) f.strikethrough = Stroke{1.0f, f.color};
    // Equal to LayoutJob::single_section(text, f), keeping out's allocations.
    std::string t = std::move(out.text);
    std::vector<LayoutSection> secs = std::move(out.sections);
    out = LayoutJob{};
    t.assign(text);
    secs.resize(1);
    secs[0].leading_space = 0.0f;
    secs[0].byte_start = 0;
    secs[0].byte_end = t.size();
    secs[0].format = std::move(f);
    out.text = std::move(t);
    out.sections = std::move(secs);
}

LayoutJob RichText::into_layout_job(const Style& style, const TextStyle& fallback, Align valign) const {
    LayoutJob j;
    into_layout_job(style, fallback, valign, j);
    return j;
}

std::shared_ptr<const Galley> layout_widget_text(Ui& ui, const RichText& text, const TextStyle& fallback,
                                                 TextWrapMode mode, float wrap_width) {
    const Style& style = ui.style();
    // Most widget text is one section in a built-in family: its compact job
    // is cheaper to look up than the full one (same galley either way).
    const TextStyle& ts = text.code                   ? TextStyle::monospace()
                          : text.text_style           ? *text.text_style
                          : style.override_text_style ? *style.override_text_style
                                                      : fallback;
    const FontId* font = style.override_font_id ? &*style.override_font_id : &style.font_id(ts);
    const FontFamily::Kind family = text.code     ? FontFamily::Kind::Monospace
                                    : text.family ? text.family->kind
                                                  : font->family.kind;
    if (family != FontFamily::Kind::Name) {
        const Visuals& v = style.visuals;
        SimpleLayoutJob j;
        j.font_size = text.size ? *text.size : font->size;
        j.family = family;
        j.color = text.color    ? *text.color
                  : text.strong ? v.strong_text_color()
                  : text.weak   ? v.weak_text()
                                : Color32::PLACEHOLDER;
        j.background = text.code && text.background.is_transparent() ? v.code_bg_color : text.background;
        j.extra_letter_spacing = text.extra_letter_spacing;
        j.line_height = text.line_height > 0.0f ? text.line_height : 0.0f;
        j.italics = text.italics;
        j.underline = text.underline;
        j.strikethrough = text.strikethrough;
        j.valign = ui.text_valign();
        j.wrap = mode == TextWrapMode::Wrap       ? SimpleLayoutJob::Wrap::Wrap
                 : mode == TextWrapMode::Truncate ? SimpleLayoutJob::Wrap::Truncate
                                                  : SimpleLayoutJob::Wrap::Extend;
        j.wrap_width = j.wrap == SimpleLayoutJob::Wrap::Extend ? kInf : wrap_width;
        return ui.ctx().fonts().layout_simple(text.text, j);
    }
    thread_local LayoutJob job;
    text.into_layout_job(style, fallback, ui.text_valign(), job);
    if (mode == TextWrapMode::Wrap)
        job.wrap = TextWrapping::wrap_at_width(std::max(wrap_width, 0.0f));
    else if (mode == TextWrapMode::Truncate)
        job.wrap = TextWrapping::truncate_at_width(std::max(wrap_width, 0.0f));
    return ui.ctx().fonts().layout_job(std::as_const(job));
}

// ---------------------------------------------------------------- labels

Response label(Ui& ui, RichText text, const LabelOptions& o) {
    const TextWrapMode mode = o.wrap_mode.value_or(ui.wrap_mode());
    const float wrap_width = ui.layout().main_wrap && ui.layout().is_horizontal() ? ui.max_rect().width()
                                                                                  : ui.available_size_before_wrap().x;
    auto galley = layout_widget_text(ui, text, TextStyle::body(), mode, wrap_width);
    const bool selectable = o.selectable.value_or(ui.style().interaction.selectable_labels);
    Sense sense = o.sense.value_or(selectable ? Sense::click_and_drag() : Sense::hover());
    if (o.sense && selectable) sense = sense | Sense::click_and_drag();
    sense.focusable = false;
    auto [rect, resp] = ui.allocate_exact_size(galley->size(), sense);
    if (!ui.is_rect_visible(rect)) return resp;

    const Pos2 origin = rect.min - galley->rect.min.to_vec2();
    if (selectable && resp.enabled) {
        // Text selection by dragging; Copy (or Ctrl+C) puts the selection on the clipboard.
        Context& ctx = ui.ctx();
        auto cursor_at = [&](Pos2 p) { return galley->cursor_from_pos(p - origin); };
        if (resp.is_pointer_button_down_on && resp.interact_pointer_pos) {
            const std::size_t c = cursor_at(*resp.interact_pointer_pos);
            LabelSelection& sel = ctx.memory().data.get_or_insert<LabelSelection>(resp.id);
            if (ctx.input().pointer.any_pressed()) sel.anchor = c;
            sel.cursor = c;
        }
        if (resp.double_clicked()) ctx.memory().data.insert(resp.id, LabelSelection{0, galley->char_count()});
        if (resp.clicked_elsewhere()) ctx.memory().data.remove<LabelSelection>(resp.id);
        if (const LabelSelection* sel = ctx.memory().data.get<LabelSelection>(resp.id);
            sel && sel->anchor != sel->cursor) {
            const std::size_t a = std::min(sel->anchor, sel->cursor), b = std::max(sel->anchor, sel->cursor);
            for (std::size_t i = a; i < b;) {
                const std::size_t row_end = std::min(b, galley->cursor_end_of_row(i));
                const Rect r0 = galley->pos_from_cursor(i), r1 = galley->pos_from_cursor(row_end);
                ui.add_shape(
                    Shape::rect_filled(Rect({r0.min.x, r0.min.y}, {std::max(r1.max.x, r0.min.x + 2.0f), r0.max.y})
                                           .translate(origin.to_vec2()),
                                       CornerRadius{}, ui.visuals().selection.bg_fill));
                i = row_end == i ? i + 1 : row_end;
            }
            bool copy = ctx.input().modifiers.ctrl && ctx.input().key_pressed(Key::C);
            for (const Event& e : ctx.input().events) copy |= e.kind == Event::Kind::Copy;
            if (copy) {
                const std::size_t ba = galley->byte_index(a), bb = galley->byte_index(b);
                ctx.copy_text(galley->text().substr(ba, bb - ba));
            }
        }
        if (resp.hovered) ctx.set_cursor_icon(CursorIcon::Text);
    }
    const WidgetVisuals& v = ui.visuals().widgets.noninteractive;
    ui.paint_text(origin, galley, text_color_for(ui, v));
    if (galley->elided) {
        // A cut text shows all of itself when hovered.
        RichText full = text;
        hover_tooltip_text(resp, std::move(full));
    }
    return resp;
}

Response heading(Ui& ui, RichText text) {
    text.heading();
    return label(ui, std::move(text));
}

Response colored_label(Ui& ui, Color32 color, RichText text) {
    text.color = color;
    return label(ui, std::move(text));
}

Response weak_label(Ui& ui, RichText text) {
    text.weak = true;
    return label(ui, std::move(text));
}

// ---------------------------------------------------------------- buttons

Response button(Ui& ui, RichText text, const ButtonOptions& o) {
    const Spacing& sp = ui.spacing();
    Vec2 pad = sp.button_padding;
    if (o.small) pad.y = 0.0f;
    const TextWrapMode mode = o.wrap_mode.value_or(ui.wrap_mode());
    auto galley =
        layout_widget_text(ui, text, TextStyle::button(), mode, ui.available_size_before_wrap().x - 2 * pad.x);
    Vec2 desired = galley->size() + pad * 2.0f;
    if (!o.small) desired.y = std::max(desired.y, sp.interact_size.y);
    desired = desired.max(o.min_size);
    auto [rect, resp] = ui.allocate_at_least(desired, o.sense);
    if (!ui.is_rect_visible(rect)) return resp;
    const WidgetVisuals& v = visuals_for(ui, resp);
    const bool frame = o.frame.value_or(ui.visuals().button_frame);
    if (frame || o.selected || resp.hovered || resp.is_active()) {
        const Rect fr = rect.expand(v.expansion);
        Color32 fill = o.fill.value_or(v.weak_bg_fill);
        Stroke stroke = o.stroke.value_or(v.bg_stroke);
        if (o.selected) {
            fill = ui.visuals().selection.bg_fill;
            stroke = ui.visuals().selection.stroke;
        }
        if (frame || o.selected || !fill.is_transparent() || !stroke.is_empty()) {
            RectShape s = RectShape::filled(fr, o.corner_radius.value_or(v.corner_radius), fill);
            s.stroke = stroke;
            s.stroke_kind = StrokeKind::Inside;
            ui.add_shape(Shape(std::move(s)));
        }
    }
    const Rect inner = rect.shrink2(pad);
    const Align2 a{ui.layout().horizontal_justify() ? ui.layout().horizontal_align() : Align::Center, Align::Center};
    const Rect text_rect = a.align_size_within_rect(galley->size(), inner);
    const Color32 c = o.selected ? ui.visuals().selection.stroke.color : text_color_for(ui, v);
    paint_galley_at(ui, text_rect.min, galley, c);
    return resp;
}

Response small_button(Ui& ui, RichText text) {
    ButtonOptions o;
    o.small = true;
    return button(ui, std::move(text), o);
}

Response selectable_label(Ui& ui, bool selected, RichText text) {
    ButtonOptions o;
    o.selected = selected;
    o.frame = false;
    return button(ui, std::move(text), o);
}

Response toggle_value(Ui& ui, bool& value, RichText text) {
    Response r = selectable_label(ui, value, std::move(text));
    if (r.clicked()) {
        value = !value;
        r.mark_changed();
    }
    return r;
}

namespace {

// Box or circle left of an optional text; the common shape of check boxes and radio buttons.
std::pair<Rect, Response> icon_and_text(Ui& ui, const RichText& text, std::shared_ptr<const Galley>& galley,
                                        Rect& icon) {
    const Spacing& sp = ui.spacing();
    Vec2 desired(sp.icon_width, 0.0f);
    if (!text.empty()) {
        galley = layout_widget_text(ui, text, TextStyle::button(), ui.wrap_mode(),
                                    ui.available_size_before_wrap().x - sp.icon_width - sp.icon_spacing);
        desired.x += sp.icon_spacing + galley->size().x;
        desired.y = galley->size().y;
    }
    desired = desired.max(Vec2::splat(sp.interact_size.y));
    if (text.empty()) desired.x = std::max(sp.icon_width, sp.interact_size.y);
    auto [rect, resp] = ui.allocate_exact_size(desired, Sense::click_only());
    icon = Rect::from_min_size({rect.min.x, rect.center().y - sp.icon_width * 0.5f}, Vec2::splat(sp.icon_width));
    return {rect, resp};
}

}  // namespace

Response checkbox(Ui& ui, bool& checked, RichText text) {
    std::shared_ptr<const Galley> galley;
    Rect icon;
    auto [rect, resp] = icon_and_text(ui, text, galley, icon);
    if (resp.clicked()) {
        checked = !checked;
        resp.mark_changed();
    }
    if (!ui.is_rect_visible(rect)) return resp;
    const WidgetVisuals& v = visuals_for(ui, resp);
    RectShape box = RectShape::filled(icon.expand(v.expansion), v.corner_radius, v.bg_fill);
    box.stroke = v.bg_stroke;
    box.stroke_kind = StrokeKind::Inside;
    ui.add_shape(Shape(std::move(box)));
    if (checked) {
        const Rect s = icon.shrink((ui.spacing().icon_width - ui.spacing().icon_width_inner) * 0.5f);
        ui.add_shape(
            Shape::line({s.lerp_inside({0.0f, 0.5f}), s.lerp_inside({0.4f, 1.0f}), s.lerp_inside({1.0f, 0.0f})},
                        PathStroke::from(v.fg_stroke)));
    }
    if (galley) {
        const Pos2 p(icon.max.x + ui.spacing().icon_spacing, rect.center().y - galley->size().y * 0.5f);
        paint_galley_at(ui, p, galley, text_color_for(ui, v));
    }
    return resp;
}

Response radio(Ui& ui, bool selected, RichText text) {
    std::shared_ptr<const Galley> galley;
    Rect icon;
    auto [rect, resp] = icon_and_text(ui, text, galley, icon);
    if (!ui.is_rect_visible(rect)) return resp;
    const WidgetVisuals& v = visuals_for(ui, resp);
    const float r = icon.width() * 0.5f;
    ui.add_shape(Shape(CircleShape{icon.center(), r + v.expansion, v.bg_fill, v.bg_stroke}));
    if (selected)
        ui.add_shape(Shape::circle_filled(icon.center(), ui.spacing().icon_width_inner * 0.5f, v.fg_stroke.color));
    if (galley) {
        const Pos2 p(icon.max.x + ui.spacing().icon_spacing, rect.center().y - galley->size().y * 0.5f);
        paint_galley_at(ui, p, galley, text_color_for(ui, v));
    }
    return resp;
}

Response link(Ui& ui, RichText text) {
    auto galley = layout_widget_text(ui, text, TextStyle::body(), ui.wrap_mode(), ui.available_size_before_wrap().x);
    auto [rect, resp] = ui.allocate_exact_size(galley->size(), Sense::click_only());
    if (resp.hovered) ui.ctx().set_cursor_icon(CursorIcon::PointingHand);
    if (!ui.is_rect_visible(rect)) return resp;
    const Color32 c = ui.visuals().hyperlink_color;
    TextShape t;
    t.pos = rect.min - galley->rect.min.to_vec2();
    t.galley = galley;
    t.fallback_color = c;
    if (resp.hovered) t.underline = Stroke{1.0f, c};
    ui.add_shape(Shape(std::move(t)));
    return resp;
}

Response separator(Ui& ui, const SeparatorOptions& o) {
    const bool vertical_line = o.vertical.value_or(ui.layout().is_horizontal());
    const Vec2 avail = ui.available_size_before_wrap();
    const float spacing = std::max(o.spacing, 0.0f);
    const Vec2 size = vertical_line ? Vec2(spacing, 0.0f) : Vec2(std::isfinite(avail.x) ? avail.x : 0.0f, spacing);
    auto [rect, resp] = ui.allocate_at_least(size, Sense::hover());
    if (ui.is_rect_visible(rect)) {
        const Stroke s = ui.visuals().widgets.noninteractive.bg_stroke;
        if (vertical_line)
            ui.add_shape(Shape::vline(rect.center().x, rect.min.y, rect.max.y, s));
        else
            ui.add_shape(Shape::hline(rect.min.x, rect.max.x, rect.center().y, s));
    }
    return resp;
}

Response spinner(Ui& ui, std::optional<float> size) {
    const float s = size.value_or(ui.spacing().interact_size.y);
    auto [rect, resp] = ui.allocate_exact_size(Vec2::splat(s), Sense::hover());
    if (ui.is_rect_visible(rect)) {
        ui.ctx().request_repaint();
        const float radius = rect.height() * 0.5f - 2.0f;
        const double t = ui.ctx().time();
        const float start = float(std::fmod(t * 2.5, 2.0 * std::numbers::pi));
        const float end = start + float(std::numbers::pi) * 1.5f * float(0.5 + 0.5 * std::sin(t * 2.0));
        std::vector<Pos2> pts;
        constexpr int n = 24;
        for (int i = 0; i <= n; ++i) {
            const float a = start + (end - start) * float(i) / float(n);
            pts.push_back(rect.center() + Vec2::angled(a) * radius);
        }
        ui.add_shape(Shape::line(std::move(pts), PathStroke::from(ui.visuals().widgets.inactive.fg_stroke)));
    }
    return resp;
}

Response progress_bar(Ui& ui, float progress, const ProgressBarOptions& o) {
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    const float w = o.desired_width.value_or(ui.available_size_before_wrap().x);
    const float h = o.desired_height.value_or(ui.spacing().interact_size.y);
    auto [rect, resp] =
        ui.allocate_exact_size({std::isfinite(w) ? std::max(w, 0.0f) : 96.0f, std::max(h, 0.0f)}, Sense::hover());
    if (!ui.is_rect_visible(rect)) return resp;
    const Visuals& v = ui.visuals();
    const auto radius = std::uint8_t(std::clamp(rect.height() * 0.5f, 0.0f, 255.0f));
    ui.add_shape(Shape::rect_filled(rect, CornerRadius::same(radius), v.extreme_bg_color));
    if (p > 0.0f) {
        const Rect fill = Rect(rect.min, {rect.min.x + rect.width() * p, rect.max.y});
        ui.add_shape(Shape::rect_filled(fill, CornerRadius::same(radius), o.fill.value_or(v.selection.bg_fill)));
    }
    if (o.animate) ui.ctx().request_repaint();
    if (o.text != ProgressBarOptions::Text::None) {
        const std::string t = o.text == ProgressBarOptions::Text::Percentage
                                  ? std::to_string(int(std::floor(p * 100.0f))) + "%"
                                  : o.custom_text;
        auto g = layout_widget_text(ui, RichText(t), TextStyle::button(), TextWrapMode::Truncate, rect.width());
        paint_galley_at(ui, {rect.min.x + 4.0f, rect.center().y - g->size().y * 0.5f}, g, v.text_color());
    }
    return resp;
}

// ---------------------------------------------------------------- images

Response image(Ui& ui, const ImageSource& source, const ImageOptions& o) {
    TexturePoll poll;
    if (source.texture) {
        poll.state = TexturePoll::State::Ready;
        poll.handle.id = *source.texture;
        poll.handle.size = source.texture_size;
        poll.size = source.texture_size;
    } else {
        poll = ui.ctx().try_load_texture(source.uri, o.texture_options, o.size_hint);
    }
    Vec2 natural = poll.size.value_or(Vec2::splat(ui.spacing().interact_size.y));
    if (poll.is_failed()) natural = Vec2::splat(ui.spacing().interact_size.y);
    Vec2 size = o.size.value_or(natural);
    if (!o.size) {
        const float s =
            std::min({1.0f, o.max_size.x / std::max(size.x, 1e-6f), o.max_size.y / std::max(size.y, 1e-6f)});
        size = size * s;
    }
    auto [rect, resp] = ui.allocate_exact_size(size, o.sense);
    if (!ui.is_rect_visible(rect)) return resp;
    if (!o.bg_fill.is_transparent()) ui.add_shape(Shape::rect_filled(rect, o.corner_radius, o.bg_fill));
    if (poll.is_ready()) {
        RectShape r = RectShape::filled(rect, o.corner_radius, o.tint);
        r.brush = std::make_shared<const Brush>(Brush{poll.handle.id, o.uv});
        ui.add_shape(Shape(std::move(r)));
    } else if (poll.is_pending()) {
        if (o.show_loading_spinner.value_or(ui.visuals().image_loading_spinners)) {
            const float s = std::min(rect.width(), rect.height());
            ui.scope_builder(UiBuilder{.max_rect = Rect::from_center_size(rect.center(), Vec2::splat(s))},
                             [&](Ui& inner) { spinner(inner, s); });
        }
    } else {
        auto g = layout_widget_text(ui, RichText("\u26A0"), TextStyle::body(), TextWrapMode::Extend, kInf);
        paint_galley_at(ui, rect.center() - g->size() * 0.5f, g, ui.visuals().error_fg_color);
    }
    return resp;
}

// ---------------------------------------------------------------- numbers

std::string format_number(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "\u221E" : "-\u221E";
    decimals = std::clamp(decimals, 0, 15);
    if (decimals == 0 && v == std::trunc(v) && std::fabs(v) < 1e15) {
        // Whole numbers (integer sliders, every frame) without the printf machinery;
        // the same digits "%.0f" gives.
        char buf[24];
        char* e = buf + sizeof buf;
        char* p = e;
        auto u = static_cast<unsigned long long>(std::fabs(v));
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0.0 && *p != '0') *--p = '-';
        return std::string(p, e);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("0.", 1) == std::string::npos)) s.erase(0, 1);
    return s;
}

int auto_decimals(double speed, int min_decimals, std::optional<int> max_decimals) {
    int d = 0;
    if (std::isfinite(speed) && speed > 0.0 && speed < 1.0) d = int(std::ceil(-std::log10(speed)));
    d = std::max(d, min_decimals);
    if (max_decimals) d = std::min(d, std::max(*max_decimals, min_decimals));
    return std::clamp(d, 0, 15);
}

namespace {

double round_to_decimals(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    const double f = std::pow(10.0, decimals);
    const double r = std::round(v * f) / f;
    return std::isfinite(r) ? r : v;
}

struct DragState {
    double value_at_start = 0.0;
};

}  // namespace

Response drag_value(Ui& ui, double& value, const DragValueOptions& o) {
    const double lo = std::min(o.min, o.max), hi = std::max(o.min, o.max);
    const int decimals = auto_decimals(o.speed, o.min_decimals, o.max_decimals);
    const double old = value;
    if (o.clamp_existing_to_range && !std::isnan(value)) value = std::clamp(value, lo, hi);

    const std::string text = o.prefix + format_number(value, decimals) + o.suffix;
    ButtonOptions bo;
    bo.sense = Sense::click_and_drag();
    bo.min_size = ui.spacing().interact_size;
    bo.wrap_mode = TextWrapMode::Extend;
    Response r = button(ui, RichText(text).with_style(ui.style().drag_value_text_style), bo);
    if (r.hovered || r.dragged) ui.ctx().set_cursor_icon(CursorIcon::ResizeHorizontal);
    Context& ctx = ui.ctx();
    if (r.drag_started) ctx.memory().data.insert(r.id, DragState{value});
    if (r.dragged) {
        // Total movement since the press, so the value does not drift with rounding.
        const DragState* st = ctx.memory().data.get<DragState>(r.id);
        const auto total = ctx.input().pointer.press_offset();
        if (st && total) {
            double v = st->value_at_start + double(total->x) * o.speed;
            v = round_to_decimals(v, decimals);
            value = std::clamp(v, lo, hi);
        }
    }
    if (r.has_focus()) {
        const int up = ctx.input_mut().count_and_consume_key(Modifiers::none(), Key::ArrowUp) +
                       ctx.input_mut().count_and_consume_key(Modifiers::none(), Key::ArrowRight);
        const int down = ctx.input_mut().count_and_consume_key(Modifiers::none(), Key::ArrowDown) +
                         ctx.input_mut().count_and_consume_key(Modifiers::none(), Key::ArrowLeft);
        if (up != down) {
            const double step = o.speed > 0.0 ? o.speed : 1.0;
            value = std::clamp(round_to_decimals(value + step * (up - down), decimals), lo, hi);
        }
    }
    if (!(value == old) && !(std::isnan(value) && std::isnan(old))) r.mark_changed();
    return r;
}

namespace {

double value_from_normalized(double t, const SliderOptions& o) {
    t = std::clamp(t, 0.0, 1.0);
    if (o.logarithmic && o.min > 0.0 && o.max > 0.0)
        return std::exp(std::log(o.min) + (std::log(o.max) - std::log(o.min)) * t);
    return o.min + (o.max - o.min) * t;
}

double normalized_from_value(double v, const SliderOptions& o) {
    if (o.min == o.max) return 0.0;
    if (o.logarithmic && o.min > 0.0 && o.max > 0.0 && v > 0.0)
        return std::clamp((std::log(v) - std::log(o.min)) / (std::log(o.max) - std::log(o.min)), 0.0, 1.0);
    return std::clamp((v - o.min) / (o.max - o.min), 0.0, 1.0);
}

double snap(double v, const SliderOptions& o) {
    const double step = o.integer ? std::max(1.0, std::round(o.step)) : o.step;
    if (step > 0.0 && std::isfinite(step)) v = o.min + std::round((v - o.min) / step) * step;
    if (o.integer) v = std::round(v);
    return v;
}

}  // namespace

Response slider(Ui& ui, double& value, const SliderOptions& o) {
    const double lo = std::min(o.min, o.max), hi = std::max(o.min, o.max);
    const double old = value;
    if (o.clamping == SliderClamping::Always && !std::isnan(value)) value = std::clamp(value, lo, hi);
    auto inner = ui.horizontal([&](Ui& row) {
        const Spacing& sp = row.spacing();
        const Vec2 size =
            o.vertical ? Vec2(sp.interact_size.y, sp.slider_width) : Vec2(sp.slider_width, sp.interact_size.y);
        auto [rect, resp] = row.allocate_exact_size(size, Sense::click_and_drag());
        const float handle_r = rect.height() / 2.5f;
        const float x0 = rect.min.x + handle_r, x1 = rect.max.x - handle_r;
        const float y0 = rect.max.y - handle_r, y1 = rect.min.y + handle_r;
        if ((resp.is_pointer_button_down_on || resp.dragged) && resp.interact_pointer_pos) {
            const Pos2 p = *resp.interact_pointer_pos;
            const double t = o.vertical ? (y0 == y1 ? 0.0 : double((p.y - y0) / (y1 - y0)))
                                        : (x0 == x1 ? 0.0 : double((p.x - x0) / (x1 - x0)));
            double v = snap(value_from_normalized(t, o), o);
            if (o.clamping != SliderClamping::Never) v = std::clamp(v, lo, hi);
            value = v;
        }
        if (resp.has_focus()) {
            InputState& in = row.ctx().input_mut();
            const int up = in.count_and_consume_key(Modifiers::none(), Key::ArrowUp) +
                           in.count_and_consume_key(Modifiers::none(), Key::ArrowRight);
            const int down = in.count_and_consume_key(Modifiers::none(), Key::ArrowDown) +
                             in.count_and_consume_key(Modifiers::none(), Key::ArrowLeft);
            if (up != down) {
                const double step = o.integer ? std::max(1.0, o.step) : (o.step > 0.0 ? o.step : (hi - lo) / 100.0);
                value = std::clamp(snap(value + step * (up - down), o), lo, hi);
            }
        }
        if (row.is_rect_visible(rect)) {
            const WidgetVisuals& v = row.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
            const float t = float(normalized_from_value(value, o));
            const float rail_h = sp.slider_rail_height;
            const auto rr = std::uint8_t(std::clamp(rail_h * 0.5f, 0.0f, 255.0f));
            Rect rail = o.vertical ? Rect::from_center_size(rect.center(), {rail_h, rect.height()})
                                   : Rect::from_center_size(rect.center(), {rect.width(), rail_h});
            row.add_shape(Shape::rect_filled(rail, CornerRadius::same(rr), row.visuals().widgets.inactive.bg_fill));
            const Pos2 c = o.vertical ? Pos2(rect.center().x, lerp(y0, y1, t)) : Pos2(lerp(x0, x1, t), rect.center().y);
            if (o.trailing_fill.value_or(row.visuals().slider_trailing_fill)) {
                const Rect fill = o.vertical ? Rect({rail.min.x, c.y}, rail.max) : Rect(rail.min, {c.x, rail.max.y});
                row.add_shape(Shape::rect_filled(fill, CornerRadius::same(rr), row.visuals().selection.bg_fill));
            }
            const HandleShape& hs = row.visuals().handle_shape;
            if (hs.kind == HandleShape::Kind::Circle) {
                row.add_shape(Shape(CircleShape{c, handle_r + v.expansion, v.bg_fill, v.fg_stroke}));
            } else {
                const float h = rect.height() * 0.5f + v.expansion;
                const Vec2 hsz = o.vertical ? Vec2(h * 2.0f, h * 2.0f * hs.aspect_ratio)
                                            : Vec2(h * 2.0f * hs.aspect_ratio, h * 2.0f);
                RectShape r = RectShape::filled(Rect::from_center_size(c, hsz), v.corner_radius, v.bg_fill);
                r.stroke = v.fg_stroke;
                r.stroke_kind = StrokeKind::Inside;
                row.add_shape(Shape(std::move(r)));
            }
        }
        if (o.show_value) {
            DragValueOptions d;
            d.min = lo;
            d.max = hi;
            d.clamp_existing_to_range = o.clamping == SliderClamping::Always;
            const double width = double(sp.slider_width);
            d.speed = o.integer ? std::max(1.0, (hi - lo) / std::max(width, 1.0)) : (hi - lo) / std::max(width, 1.0);
            if (!std::isfinite(d.speed) || d.speed <= 0.0) d.speed = 1.0;
            d.prefix = o.prefix;
            d.suffix = o.suffix;
            d.min_decimals = o.min_decimals;
            d.max_decimals = o.integer ? std::optional<int>(0) : o.max_decimals;
            double shown = value;
            Response vr = drag_value(row, shown, d);
            if (vr.changed) value = o.integer ? std::round(shown) : shown;
            resp = resp.union_with(vr);
        }
        if (!o.text.empty()) {
            LabelOptions lo_;
            lo_.wrap_mode = TextWrapMode::Extend;
            lo_.selectable = false;
            label(row, o.text, lo_);
        }
        return resp;
    });
    Response r = inner.inner;
    if (!(value == old) && !(std::isnan(value) && std::isnan(old))) r.mark_changed();
    return r;
}

}  // namespace velko::gui
