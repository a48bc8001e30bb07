/*
 * Draws the colour buttons and the picker popup, and carries the user's edits back into the
 * caller's colour. The RGB button forms turn the caller's value into linear premultiplied RGBA and
 * go through edit_rgba, which finds or computes the HSV form and hands it to
 * color_edit_button_hsva. That one paints the swatch and, while its popup is open, runs
 * color_picker_hsva, whose widgets edit the same Hsva in place one after another. The changed flag
 * travels back through the response and decides whether the caller's colour is written. A cache in
 * the context's memory, found by widget id, keeps hue and saturation that RGB can't express.
 */
#include "gui/color_picker.hpp"

#include <algorithm>
#include <cmath>

#include "gui/containers.hpp"
#include "gui/mesh.hpp"
#include "gui/widgets.hpp"

namespace velko::gui {

namespace {

// The picker's hue, saturation and value for the colour the caller holds;
// kept while the caller's colour stays what the picker last gave it.
struct HsvaCache {
    Rgba key;
    Hsva hsva;
};

Color32 opaque_of(float h, float s, float v) {
    const auto rgb = rgb_from_hsv(h, s, v);
    return to_color32(Rgba::from_rgb(rgb[0], rgb[1], rgb[2]));
}

void checkerboard(Ui& ui, const Rect& rect) {
    // The lower bound keeps the loop steps positive on a very flat rect. At height 18 the side is
    // 6, giving three rows, with the light squares of the middle row shifted by 6.
    const float side = std::max(rect.height() / 3.0f, 2.0f);
    ui.add_shape(Shape::rect_filled(rect, {}, Color32::from_gray(120)));
    for (float y = rect.min.y, row = 0; y < rect.max.y; y += side, ++row)
        for (float x = rect.min.x + (int(row) % 2 ? side : 0.0f); x < rect.max.x; x += 2.0f * side)
            ui.add_shape(
                Shape::rect_filled(Rect({x, y}, {std::min(x + side, rect.max.x), std::min(y + side, rect.max.y)}), {},
                                   Color32::from_gray(200)));
}

// A bar of `n` quads whose colours run along x.
template <class ColorAt>
void gradient_bar(Ui& ui, const Rect& r, int n, ColorAt color_at) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n);
        const float x = lerp(r.min.x, r.max.x, t);
        const Color32 c = color_at(t);
        mesh->add_colored_vertex({x, r.min.y}, c);
        mesh->add_colored_vertex({x, r.max.y}, c);
        if (i > 0) {
            // Each column adds two vertices, top then bottom, so column i starts at index 2i. For
            // i = 1 the quad is made of triangles (0, 1, 2) and (1, 2, 3).
            const auto b = std::uint32_t(2 * i);
            mesh->add_triangle(b - 2, b - 1, b);
            mesh->add_triangle(b - 1, b, b + 1);
        }
    }
    ui.add_shape(Shape(MeshShape{std::move(mesh)}));
}

// Where the pointer is over a widget being pressed or dragged, as 0..1 on both axes.
std::optional<Vec2> pointer_fraction(const Response& r) {
    if (!(r.is_pointer_button_down_on || r.dragged) || !r.interact_pointer_pos) return std::nullopt;
    // At least one unit per axis, so an empty rect doesn't divide by zero. The clamp below lets a
    // drag that leaves the widget hold at its edge.
    const Vec2 size = r.rect.size().max(Vec2::splat(1.0f));
    const Vec2 f = (*r.interact_pointer_pos - r.rect.min) / size;
    return Vec2(std::clamp(f.x, 0.0f, 1.0f), std::clamp(f.y, 0.0f, 1.0f));
}

bool sv_square(Ui& ui, Hsva& c, Vec2 size) {
    auto [rect, resp] = ui.allocate_exact_size(size, Sense::click_and_drag());
    bool changed = false;
    if (const auto f = pointer_fraction(resp)) {
        const float s = f->x, v = 1.0f - f->y;
        changed = s != c.s || v != c.v;
        c.s = s;
        c.v = v;
    }
    if (ui.is_rect_visible(rect)) {
        constexpr int n = 8;
        auto mesh = std::make_shared<Mesh>();
        for (int yi = 0; yi <= n; ++yi)
            for (int xi = 0; xi <= n; ++xi) {
                const float s = float(xi) / n, v = 1.0f - float(yi) / n;
                mesh->add_colored_vertex(rect.lerp_inside({float(xi) / n, float(yi) / n}), opaque_of(c.h, s, v));
                if (xi > 0 && yi > 0) {
                    // Vertices run row by row, nine to a row. The first quad, at xi = yi = 1, has
                    // i = 10 and joins 0, 1, 9 and 10.
                    const auto i = std::uint32_t(yi * (n + 1) + xi);
                    mesh->add_triangle(i - n - 2, i - n - 1, i - 1);
                    mesh->add_triangle(i - n - 1, i - 1, i);
                }
            }
        ui.add_shape(Shape(MeshShape{std::move(mesh)}));
        const Pos2 p = rect.lerp_inside({std::clamp(c.s, 0.0f, 1.0f), 1.0f - std::clamp(c.v, 0.0f, 1.0f)});
        const Color32 ring = c.v > 0.5f ? Color32::BLACK : Color32::WHITE;
        ui.add_shape(Shape::circle_stroke(p, 4.0f, {1.5f, ring}));
    }
    return changed;
}

// A bar picking one of the components (hue or alpha) along x.
template <class ColorAt>
bool component_bar(Ui& ui, float& value, Vec2 size, bool checkered, ColorAt color_at) {
    auto [rect, resp] = ui.allocate_exact_size(size, Sense::click_and_drag());
    bool changed = false;
    if (const auto f = pointer_fraction(resp)) {
        changed = f->x != value;
        value = f->x;
    }
    if (ui.is_rect_visible(rect)) {
        if (checkered) checkerboard(ui, rect);
        // 24 steps put a vertex at each sixth of the bar, where the hue switches from one channel
        // ramp to the next; a count not divisible by 6 would cut off some of the pure hues.
        gradient_bar(ui, rect, 24, color_at);
        const float x = lerp(rect.min.x, rect.max.x, std::clamp(value, 0.0f, 1.0f));
        const Stroke s = ui.visuals().widgets.active.fg_stroke;
        ui.add_shape(Shape::rect_stroke(Rect({x - 2.0f, rect.min.y - 1.0f}, {x + 2.0f, rect.max.y + 1.0f}), {},
                                        {1.5f, s.color}, StrokeKind::Middle));
    }
    return changed;
}

// The colour's channels as numbers: sRGB bytes, or linear fractions when the
// visuals ask for them; alpha as a byte or fraction after them.
bool numbers(Ui& ui, Hsva& c, ColorAlpha mode) {
    // An additive colour holds a negative alpha as a marker, not an amount, so no alpha field is
    // offered for it.
    const bool show_alpha = mode != ColorAlpha::Opaque && !c.is_additive();
    const bool linear = ui.visuals().numeric_color_space != 0;
    const auto rgb = rgb_from_hsv(c.h, c.s, c.v);
    std::array<double, 4> vals{};
    for (int i = 0; i < 3; ++i) vals[i] = linear ? double(rgb[i]) : double(gamma_u8_from_linear_f32(rgb[i]));
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    vals[3] = linear ? double(a) : double(linear_u8_from_linear_f32(a));
    const char* names[] = {"R ", "G ", "B ", "A "};
    bool changed[4] = {};
    ui.horizontal([&](Ui& row) {
        for (int i = 0; i < (show_alpha ? 4 : 3); ++i) {
            DragValueOptions o;
            o.min = 0.0;
            o.max = linear ? 1.0 : 255.0;
            o.speed = linear ? 0.002 : 1.0;
            o.integer = !linear;
            o.max_decimals = 3;
            o.prefix = names[i];
            changed[i] = drag_value(row, vals[std::size_t(i)], o).changed;
        }
    });
    // Nothing is written unless a field changed: the values shown may be rounded to bytes, and
    // storing them in each pass would wear down the finer HSV.
    if (!changed[0] && !changed[1] && !changed[2] && !changed[3]) return false;
    float lin[3];
    for (int i = 0; i < 3; ++i)
        lin[i] = linear ? float(vals[i]) : linear_f32_from_gamma_u8(std::uint8_t(std::clamp(vals[i], 0.0, 255.0)));
    const auto hsv = hsv_from_rgb(lin[0], lin[1], lin[2]);
    // Grey keeps its hue, black its hue and saturation.
    if (hsv[2] > 0.0f) {
        if (hsv[1] > 0.0f) c.h = hsv[0];
        c.s = hsv[1];
    }
    c.v = hsv[2];
    if (changed[3]) c.a = linear ? float(vals[3]) : linear_f32_from_linear_u8(std::uint8_t(vals[3]));
    return true;
}

}  // namespace

void paint_color_swatch(Ui& ui, const Rect& rect, Color32 color) {
    if (!ui.is_rect_visible(rect)) return;
    if (color.is_opaque()) {
        ui.add_shape(Shape::rect_filled(rect, {}, color));
        return;
    }
    const Rect left(rect.min, {rect.center().x, rect.max.y}), right({rect.center().x, rect.min.y}, rect.max);
    checkerboard(ui, left);
    ui.add_shape(Shape::rect_filled(left, {}, color));
    ui.add_shape(Shape::rect_filled(right, {}, color.to_opaque()));
}

bool color_picker_hsva(Ui& ui, Hsva& c, ColorAlpha mode) {
    bool changed = false;
    const float w = ui.spacing().slider_width * 2.0f;
    const float bar_h = ui.spacing().interact_size.y;
    ui.with_layout(Layout::top_down(Align::Min), [&](Ui& col) {
        // The |= runs the widget whatever changed before it; a short-circuiting || would drop the
        // remaining widgets from the pass in which the user edits. Since c is edited in place,
        // widgets further down already show the new colour.
        changed |= sv_square(col, c, {w, w * 0.7f});
        changed |= component_bar(col, c.h, {w, bar_h}, false, [&](float t) { return opaque_of(t, 1.0f, 1.0f); });
        if (mode != ColorAlpha::Opaque && !c.is_additive()) {
            float a = std::clamp(c.a, 0.0f, 1.0f);
            const Color32 full = opaque_of(c.h, c.s, c.v);
            if (component_bar(col, a, {w, bar_h}, true, [&](float t) { return full.gamma_multiply(t); })) {
                c.a = a;
                changed = true;
            }
        }
        if (mode == ColorAlpha::BlendOrAdditive) {
            col.horizontal([&](Ui& row) {
                // The second test ignores a click on the mode already chosen, which would
                // otherwise reset a translucent alpha to 1. Coming back from additive starts at
                // alpha 1, as the marker has replaced the former amount.
                if (radio(row, !c.is_additive(), "Normal blending").clicked() && c.is_additive()) {
                    c.a = 1.0f;
                    changed = true;
                }
                if (radio(row, c.is_additive(), "Additive blending").clicked() && !c.is_additive()) {
                    c.a = -1.0f;
                    changed = true;
                }
            });
        }
        changed |= numbers(col, c, mode);
    });
    return changed;
}

Response color_edit_button_hsva(Ui& ui, Hsva& hsva, ColorAlpha mode) {
    const Vec2 size = ui.spacing().interact_size;
    auto [rect, resp] = ui.allocate_exact_size(size, Sense::click_only());
    Context& ctx = ui.ctx();
    const Id popup = resp.id.with("color_popup");
    if (resp.clicked()) toggle_popup(ctx, popup);
    const bool open = is_popup_open(ctx, popup);
    if (ui.is_rect_visible(rect)) {
        const WidgetVisuals& v = open ? ui.visuals().widgets.open
                                      : ui.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
        const Rect r = rect.expand(v.expansion);
        // A copy, so that showing the swatch opaque doesn't alter the caller's alpha. It is
        // painted before the popup runs, so an edit made there reaches the swatch in the next
        // pass.
        Hsva shown = hsva;
        if (mode == ColorAlpha::Opaque && !shown.is_additive()) shown.a = 1.0f;
        paint_color_swatch(ui, r.shrink(1.0f), shown.to_color32());
        ui.add_shape(Shape::rect_stroke(r, v.corner_radius, v.bg_stroke, StrokeKind::Inside));
    }
    if (open) {
        bool changed = false;
        popup_below(ctx, popup, rect, rect.width(), PopupCloseBehavior::CloseOnClickOutside,
                    [&](Ui& p) { changed = color_picker_hsva(p, hsva, mode); });
        // edit_rgba relies on this mark to decide whether to write the colour back; without it,
        // edits made in the popup would be lost.
        if (changed) resp.mark_changed();
    }
    return resp;
}

namespace {

// Shows the button over a colour given as linear premultiplied RGBA, through
// the picker's cache. When the user changed it, `write` stores the new colour
// in the caller's form and gives back how that form reads as RGBA, which is
// what the cache is found by in the next pass.
template <class Write>
Response edit_rgba(Ui& ui, const Rgba& in, ColorAlpha mode, Write&& write) {
    Context& ctx = ui.ctx();
    const Id id = ui.next_auto_id();
    const HsvaCache* cache = ctx.memory().data.get<HsvaCache>(id);
    // Exact comparison works because the key was read back from the caller's form: an untouched
    // colour matches to the bit, while one set from outside misses and is converted afresh.
    // Without a hit, a grey would fall back to hue 0.
    const bool cached = cache && cache->key == in;
    // Copied out by value, so nothing below depends on the cache pointer once an insert may have
    // replaced the entry.
    Hsva h = cached ? cache->hsva : Hsva::from_rgba(in);
    Response r = color_edit_button_hsva(ui, h, mode);
    // After an edit the key is what write returns, not h.to_rgba(): a byte form rounds the colour,
    // and a key taken before rounding would miss in the next pass and lose the hue.
    if (r.changed)
        ctx.memory().data.insert(id, HsvaCache{write(h.to_rgba()), h});
    else if (!cached)
        ctx.memory().data.insert(id, HsvaCache{in, h});
    return r;
}

}  // namespace

Response color_edit_button_srgba(Ui& ui, Color32& color, ColorAlpha mode) {
    return edit_rgba(ui, to_rgba(color), mode, [&](const Rgba& out) {
        color = to_color32(out);
        return to_rgba(color);
    });
}

Response color_edit_button_srgb(Ui& ui, std::array<std::uint8_t, 3>& rgb) {
    return edit_rgba(ui, to_rgba(Color32::from_rgb(rgb[0], rgb[1], rgb[2])), ColorAlpha::Opaque, [&](const Rgba& out) {
        // The alpha becomes 255, matching how the three bytes are read in the next pass; a key
        // with another alpha would never match.
        const Color32 c = to_color32(out.to_opaque());
        rgb = {c.r, c.g, c.b};
        return to_rgba(c);
    });
}

Response color_edit_button_rgb(Ui& ui, std::array<float, 3>& rgb) {
    return edit_rgba(ui, Rgba::from_rgb(rgb[0], rgb[1], rgb[2]), ColorAlpha::Opaque, [&](const Rgba& out) {
        const Rgba o = out.to_opaque();
        rgb = {o.r, o.g, o.b};
        return o;
    });
}

Response color_edit_button_srgba_premultiplied(Ui& ui, std::array<std::uint8_t, 4>& rgba) {
    Color32 c(rgba[0], rgba[1], rgba[2], rgba[3]);
    Response r = color_edit_button_srgba(ui, c, ColorAlpha::BlendOrAdditive);
    if (r.changed) rgba = c.to_array();
    return r;
}

Response color_edit_button_srgba_unmultiplied(Ui& ui, std::array<std::uint8_t, 4>& rgba) {
    // One reading serves both input and key. With alpha 0 it yields all zeros whatever the RGB
    // bytes, so after fading out, the cache alone holds the colour, and raising alpha again brings
    // it back.
    auto read = [](const std::array<std::uint8_t, 4>& a) {
        return to_rgba(Color32::from_rgba_unmultiplied(a[0], a[1], a[2], a[3]));
    };
    return edit_rgba(ui, read(rgba), ColorAlpha::OnlyBlend, [&](const Rgba& out) {
        rgba = to_color32(out).to_srgba_unmultiplied();
        return read(rgba);
    });
}

Response color_edit_button_rgba_premultiplied(Ui& ui, std::array<float, 4>& rgba) {
    return edit_rgba(ui, Rgba{rgba[0], rgba[1], rgba[2], rgba[3]}, ColorAlpha::BlendOrAdditive, [&](const Rgba& out) {
        rgba = {out.r, out.g, out.b, out.a};
        return out;
    });
}

Response color_edit_button_rgba_unmultiplied(Ui& ui, std::array<float, 4>& rgba) {
    auto read = [](const std::array<float, 4>& a) { return Rgba{a[0] * a[3], a[1] * a[3], a[2] * a[3], a[3]}; };
    return edit_rgba(ui, read(rgba), ColorAlpha::OnlyBlend, [&](const Rgba& out) {
        if (out.a != 0.0f)
            rgba = {out.r / out.a, out.g / out.a, out.b / out.a, out.a};
        else
            rgba = {out.r, out.g, out.b, 0.0f};
        // Dividing and multiplying again can differ from out in the last bit, so the key has to be
        // computed from the stored array.
        return read(rgba);
    });
}

}  // namespace velko::gui
