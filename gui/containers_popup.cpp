// Popups placed against an anchor, and the combo box, which is one.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// The remembered open state (rule Remembered).
struct PopupState {
    bool open = false;
};

// When a popup was last shown, and what it keeps while it stays open.
struct PopupShown {
    // 0 stands for not shown yet. Popup::show compares this with the current pass to tell a fresh
    // opening from a popup that stays open.
    std::uint64_t pass = 0;
    std::uint64_t opened_pass = 0;
    // Kept from the opening pass on, so a popup anchored there does not follow the pointer.
    std::optional<Pos2> pointer_at_open;
    // The link popup_within climbs; renewed at each showing.
    std::optional<LayerId> parent;
};

// The last pass in which any popup was shown.
struct PopupsShown {
    std::uint64_t pass = 0;
    bool any = false;
};

const Id kPopupsShownId = Id::from_str("popups_shown");

Order popup_order(PopupKind kind, const std::optional<LayerId>& parent) {
    const Order own = kind == PopupKind::Tooltip ? Order::Tooltip : Order::Foreground;
    // A popup takes over its parent's order when that is higher, or it would be drawn beneath the
    // parent. A Debug parent is not followed.
    if (parent && parent->order > own && parent->order != Order::Debug) return parent->order;
    return own;
}

// Center is its own mirror image and stays as it is.
Align flip(Align a) { return a == Align::Min ? Align::Max : (a == Align::Max ? Align::Min : a); }

// The gap counts only where the child lies beyond the parent's side on this axis. Where both share
// a side or one is centred there is nothing to keep apart, so it is 0.
float side_gap(Align parent, Align child, float gap) {
    if (parent == Align::Max && child == Align::Min) return gap;
    if (parent == Align::Min && child == Align::Max) return -gap;
    return 0.0f;
}

}  // namespace

// Climbs the recorded parent links from `layer`; a layer counts as within itself, and one without
// a record ends the search. The limit of 64 steps makes the walk end even if the links form a
// loop.
bool popup_within(const Context& ctx, LayerId layer, LayerId ancestor) {
    for (int depth = 0; depth < 64; ++depth) {
        if (layer == ancestor) return true;
        const PopupShown* s = ctx.memory().data.get<PopupShown>(layer.id);
        if (!s || !s->parent) return false;
        layer = *s->parent;
    }
    return false;
}

// ---------------------------------------------------------------- alignment

Rect RectAlign::align_rect(const Rect& parent_rect, Vec2 size, float gap) const {
    // Joins the child's point to the parent's point. With parent (Min, Max), child (Min, Min), an
    // anchor from y 20 to 40 and a gap of 4, the box starts at y 44 with its left edge on the
    // anchor's.
    const Pos2 p = parent.pos_in_rect(parent_rect);
    const Vec2 g(side_gap(parent.x, child.x, gap), side_gap(parent.y, child.y, gap));
    return child.anchor_size(p + g, size);
}

// Both points are mirrored, so a box to the right of the anchor moves to its left, and side_gap
// turns the gap round with it.
RectAlign RectAlign::flip_x() const { return {{flip(parent.x), parent.y}, {flip(child.x), child.y}}; }

RectAlign RectAlign::flip_y() const { return {{parent.x, flip(parent.y)}, {child.x, flip(child.y)}}; }

// ---------------------------------------------------------------- open state

bool is_popup_open(const Context& ctx, Id id) {
    const PopupState* p = ctx.memory().data.get<PopupState>(id);
    // No record means closed; close_popup removes the record instead of storing false.
    return p && p->open;
}

void open_popup(Context& ctx, Id id) { ctx.memory().data.insert(id, PopupState{true}); }

void close_popup(Context& ctx, Id id) { ctx.memory().data.remove<PopupState>(id); }

void toggle_popup(Context& ctx, Id id) {
    if (is_popup_open(ctx, id))
        close_popup(ctx, id);
    else
        open_popup(ctx, id);
}

bool is_any_popup_open(const Context& ctx) {
    const PopupsShown* s = ctx.memory().data.get<PopupsShown>(kPopupsShownId);
    // The previous pass counts too, as this may be asked before the popups of this pass are shown.
    // A popup last shown in pass 10 still counts in pass 11 and no longer in 12.
    return s && s->any && s->pass + 1 >= ctx.pass_nr();
}

// ---------------------------------------------------------------- popup

LayerId Popup::layer_id() const { return {popup_order(kind, parent_layer), id}; }

// Settles whether the popup is open, places it by its remembered size, runs the content in an Area
// and only then looks for a reason to close. Returns nothing when it is closed or has no place. A
// popup that closes in this pass has already been drawn, so its output is still returned, with
// `closed` set.
std::optional<Popup::Output> Popup::show(Context& ctx, const std::function<void(Ui&)>& content) const {
    bool is_open = false;
    switch (open.rule) {
        case PopupOpen::Rule::Always: is_open = true; break;
        case PopupOpen::Rule::Closed: is_open = false; break;
        case PopupOpen::Rule::Flag: is_open = open.flag && *open.flag; break;
        case PopupOpen::Rule::Remembered:
            // The command is carried out before the state is read and so takes effect in this
            // pass. Set toggles only when the state differs.
            if (open.command == PopupOpen::Command::Toggle)
                toggle_popup(ctx, id);
            else if (open.command == PopupOpen::Command::Set && open.value != is_popup_open(ctx, id))
                toggle_popup(ctx, id);
            is_open = is_popup_open(ctx, id);
            break;
    }
    if (!is_open) return std::nullopt;

    const PointerState& ptr = ctx.input().pointer;
    PopupShown& shown = ctx.memory().data.get_or_insert<PopupShown>(id);
    // Not shown in the previous pass: it opens now, and this pass's click is the one that opened it.
    if (shown.pass == 0 || shown.pass + 1 < ctx.pass_nr()) {
        shown.opened_pass = ctx.pass_nr();
        shown.pointer_at_open = ptr.latest_pos();
    }
    shown.pass = ctx.pass_nr();
    // Guards the click test further down: the click that opened the popup must not close it at
    // once.
    const bool opens_now = shown.opened_pass == ctx.pass_nr();
    shown.parent = parent_layer;
    ctx.memory().data.insert(kPopupsShownId, PopupsShown{ctx.pass_nr(), true});

    std::optional<Rect> anchor_rect;
    switch (anchor.kind) {
        case PopupAnchorKind::Rect: anchor_rect = anchor.rect; break;
        // A single point is treated as a rectangle without extent, so the alignment code is the
        // same for all anchors.
        case PopupAnchorKind::Position: anchor_rect = Rect(anchor.rect.min, anchor.rect.min); break;
        case PopupAnchorKind::Pointer:
            if (auto p = ptr.latest_pos()) anchor_rect = Rect(*p, *p);
            break;
        case PopupAnchorKind::PointerAtOpen:
            if (shown.pointer_at_open) anchor_rect = Rect(*shown.pointer_at_open, *shown.pointer_at_open);
            break;
    }
    // Nowhere to put it (no pointer yet, or an anchor that is not a place).
    if (!anchor_rect || !anchor_rect->is_finite()) return std::nullopt;

    const LayerId layer = layer_id();
    const AreaState* remembered = ctx.memory().areas.get(id);
    const float w = width && std::isfinite(*width) ? std::max(*width, 0.0f) : 0.0f;
    // On the first showing the height is unknown and taken as 0, so the fit is judged roughly
    // until the area has stored a size.
    const Vec2 size = remembered && remembered->size ? *remembered->size : Vec2(w, 0.0f);
    const float g = std::isfinite(gap) ? gap : 0.0f;
    const Rect screen = ctx.screen_rect();
    Rect rect = align.align_rect(*anchor_rect, size, g);
    // The first alternative that fits entirely is taken. If none does, the preferred placement
    // stays.
    if (!screen.contains_rect(rect)) {
        // Tried in this order: the other side vertically, the other side horizontally, then both.
        const std::vector<RectAlign> flips = {align.flip_y(), align.flip_x(), align.flip_x().flip_y()};
        for (const RectAlign& alt : alternatives.value_or(flips)) {
            const Rect r = alt.align_rect(*anchor_rect, size, g);
            if (screen.contains_rect(r)) {
                rect = r;
                break;
            }
        }
    }

    Area a;
    a.id = id;
    a.order = layer.order;
    a.movable = false;
    a.interactable = kind != PopupKind::Tooltip;
    a.sense = Sense::click_only();
    // Set anew in each pass, so the popup follows its anchor and the area does not use its own
    // remembered position.
    a.current_pos = rect.min;
    a.fade_in = false;
    a.layout = layout;
    a.kind = region_kind.value_or(kind == PopupKind::Menu ? UiKind::Menu : UiKind::Popup);
    // Drawn above what was open before it (a nested popup is shown during its parent's content, so after it).
    ctx.move_to_top(layer);
    bool close_requested = false;
    const Area::Output out = a.show(ctx, [&](Ui& ui) {
        const Frame fr = frame.value_or(kind == PopupKind::Menu ? Frame::menu(ui.style()) : Frame::popup(ui.style()));
        if (menu_look) ui.style_mut().apply_menu_look();
        if (!selectable_labels) ui.style_mut().interaction.selectable_labels = false;
        fr.show(ui, [&](Ui& inner) {
            if (width) {
                // The given width is that of the whole framed box: 200 with margins of 12 in total
                // leaves 188 for the content.
                const float cw = std::max(w - fr.total_margin().x, 0.0f);
                inner.set_min_width(cw);
                inner.set_max_width(cw);
            }
            content(inner);
        });
        // Asked after the content has run, so a request made there takes effect in this pass.
        close_requested = ui.should_close();
    });

    Output result{out.response, out.rect, false};
    // These two reasons hold whatever the click behaviour is, and even in the opening pass.
    bool close_now = close_requested || ctx.input().key_pressed(Key::Escape);
    if (!opens_now && ptr.any_click() && close != PopupCloseBehavior::IgnoreClicks) {
        if (close == PopupCloseBehavior::CloseOnClick) {
            close_now = true;
        } else if (const auto pos = ptr.interact_pos()) {
            // A click in a popup nested in this one counts as inside, found by climbing from the
            // layer under the pointer.
            const bool inside = out.rect.contains(*pos) || popup_within(ctx, ctx.layer_id_at(*pos), layer);
            // A click on the anchor is left to the widget there, which may toggle the popup
            // itself, as the combo box's button does.
            const bool on_anchor = anchor.kind == PopupAnchorKind::Rect && anchor_rect->contains(*pos);
            if (!inside && (!on_anchor || anchor_click_is_outside)) close_now = true;
        }
    }
    if (close_now) {
        result.closed = true;
        // Under the Always rule there is no state to clear, so the caller has to act on `closed`.
        if (open.rule == PopupOpen::Rule::Flag && open.flag) *open.flag = false;
        if (open.rule == PopupOpen::Rule::Remembered) close_popup(ctx, id);
    }
    return result;
}

std::optional<Rect> popup_below(Context& ctx, Id id, const Rect& anchor, float min_width, PopupCloseBehavior close,
                                const std::function<void(Ui&)>& content) {
    Popup p;
    p.id = id;
    p.anchor = PopupAnchor::at_rect(anchor);
    // Popup::show applies this as both the minimum and the maximum width.
    p.width = min_width;
    p.close = close;
    const auto out = p.show(ctx, content);
    if (!out) return std::nullopt;
    return out->rect;
}

// ---------------------------------------------------------------- combo box

Id ComboBox::id_in(const Ui& ui) const {
    // Without a salt the label's text makes the id, so boxes with equal labels in one region need
    // salts to keep their open states apart.
    return id_salt ? ui.id().with(*id_salt) : ui.id().with(std::string_view(label.text)).with("combo");
}

ComboBox::Output ComboBox::show(Ui& ui, const std::function<void(Ui&)>& content) const {
    Context& ctx = ui.ctx();
    const Id id = id_in(ui);
    const TextWrapMode mode = wrap_mode.value_or(ui.wrap_mode());
    Output out;
    auto row = ui.horizontal([&](Ui& r) {
        const Spacing& sp = r.spacing();
        const float w = width.value_or(sp.combo_width);
        // A width of 100 with a padding of 4, an icon of 14 and an icon spacing of 4 leaves 74 for
        // the text.
        const float text_w = std::max(w - sp.button_padding.x * 2.0f - sp.icon_width - sp.icon_spacing, 0.0f);
        auto galley = layout_widget_text(r, RichText(selected_text), TextStyle::button(), mode, text_w);
        // Text that is still wider than its share widens the box instead of running under the
        // icon.
        const float box_w =
            std::max(w, galley->size().x + sp.button_padding.x * 2.0f + sp.icon_width + sp.icon_spacing);
        const Vec2 desired(box_w, std::max(galley->size().y + sp.button_padding.y * 2.0f, sp.interact_size.y));
        auto [rect, resp] = r.allocate_exact_size(desired, Sense::click_only());
        // Comes before the painting and the popup, so both show the new state in the same pass.
        if (resp.clicked()) toggle_popup(ctx, id);
        const bool open = is_popup_open(ctx, id);
        // Out of view, only the painting is skipped; the space is still taken and the popup still
        // handled.
        if (r.is_rect_visible(rect)) {
            const WidgetVisuals& v = open ? r.visuals().widgets.open
                                          : r.style().interact_visuals(resp.enabled, resp.is_active(), resp.hovered);
            RectShape bg = RectShape::filled(rect.expand(v.expansion), v.corner_radius, v.weak_bg_fill);
            bg.stroke = v.bg_stroke;
            bg.stroke_kind = StrokeKind::Inside;
            r.add_shape(Shape(std::move(bg)));
            // The text's own rectangle need not start at zero, so its corner is subtracted to put
            // the text right at the padding.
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
    Popup p;
    p.id = id;
    p.anchor = PopupAnchor::at_rect(rect);
    // Taken from the button as laid out, so a box widened by its text gets an equally wide list.
    p.width = rect.width();
    p.close = close;
    // Links the list to the layer the button is on: when that is a popup, a click in the list
    // counts as inside it.
    p.parent_layer = ui.layer_id();
    const auto shown = p.show(ctx, [&](Ui& list) {
        out.content_ran = true;
        ScrollArea sa = ScrollArea::vertical();
        // A height that is not finite lifts the limit, and a negative one counts as 0.
        sa.max_size = {kInf, std::isfinite(h) ? std::max(h, 0.0f) : kInf};
        sa.show(list,
                [&](Ui& c) { c.with_layout(Layout::top_down_justified(Align::Min), [&](Ui& col) { content(col); }); });
    });
    // The state is read again because a list that closed during show() still returned an output.
    out.popup_open = shown.has_value() && is_popup_open(ctx, id);
    return out;
}

}  // namespace velko::gui
