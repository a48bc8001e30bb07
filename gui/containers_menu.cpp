// Menu buttons, submenus, context menus, tooltip queries and highlighting.
#include <algorithm>

#include "gui/menus.hpp"

namespace velko::gui {

namespace {

// Kept by each shown menu for its children: which submenu is open and where it was last.
struct MenuState {
    Id open_submenu;
    Rect open_rect = Rect::nothing();
};

// Set when a submenu entry is clicked in this pass, so that the click does not close the menus.
struct SubmenuClick {
    std::uint64_t pass = 0;
};

struct ContextMenuAt {
    Pos2 pos;
};

const Id kSubmenuClickId = Id::from_str("submenu_click");

// A menu popup that closes on Escape, on a click outside it and its submenus
// and on a click on an entry (not a submenu entry) inside them.
std::optional<Popup::Output> show_menu(Context& ctx, Id id, PopupAnchor anchor, RectAlign align, LayerId parent,
                                       bool submenu, const std::function<void(Ui&)>& content) {
    Popup p;
    // A submenu is shown while its parent keeps it open; a menu has its remembered state.
    if (submenu) p.open = PopupOpen::always();
    p.id = id;
    p.anchor = anchor;
    p.align = align;
    p.kind = PopupKind::Menu;
    p.close = PopupCloseBehavior::CloseOnClickOutside;
    p.parent_layer = parent;
    p.menu_look = true;
    p.selectable_labels = false;
    auto out = p.show(ctx, content);
    if (!out) {
        ctx.memory().data.remove<MenuState>(id);
        return out;
    }
    const PointerState& ptr = ctx.input().pointer;
    const SubmenuClick* sc = ctx.memory().data.get<SubmenuClick>(kSubmenuClickId);
    const bool submenu_clicked = sc && sc->pass == ctx.pass_nr();
    if (!out->closed && ptr.any_click() && !submenu_clicked) {
        if (const auto pos = ptr.interact_pos()) {
            // The click landed in this menu or one of its submenus: an entry was chosen.
            const LayerId at = ctx.layer_id_at(*pos);
            if (out->rect.contains(*pos) || popup_within(ctx, at, p.layer_id())) {
                close_popup(ctx, id);
                out->closed = true;
            }
        }
    }
    if (out->closed) ctx.memory().data.remove<MenuState>(id);
    return out;
}

}  // namespace

bool is_in_menu(const Ui& ui) {
    for (const Ui* u = &ui; u; u = u->parent())
        if (u->kind() == UiKind::Menu) return true;
    return false;
}

MenuButtonOutput menu_button(Ui& ui, RichText text, const std::function<void(Ui&)>& content) {
    if (is_in_menu(ui)) return submenu_button(ui, std::move(text), content);
    Context& ctx = ui.ctx();
    MenuButtonOutput out;
    out.response = button(ui, std::move(text));
    const Id id = out.response.id.with("menu");
    if (out.response.clicked()) toggle_popup(ctx, id);
    show_menu(ctx, id, PopupAnchor::at_rect(out.response.rect), RectAlign::bottom_start(), ui.layer_id(), false,
              [&](Ui& m) {
                  out.content_ran = true;
                  content(m);
              });
    return out;
}

MenuButtonOutput submenu_button(Ui& ui, RichText text, const std::function<void(Ui&)>& content) {
    Context& ctx = ui.ctx();
    const Id parent = ui.layer_id().id;  // the menu popup this entry is in
    MenuButtonOutput out;
    const PointerState& ptr = ctx.input().pointer;
    MenuState& state = ctx.memory().data.get_or_insert<MenuState>(parent);
    const Id before = state.open_submenu;
    const Id id = ui.next_auto_id().with("submenu");
    const bool open_before = before == id;
    ButtonOptions bo;
    bo.selected = open_before;
    out.response = button(ui, RichText(text.text + " \u23F5"), bo);
    if (out.response.clicked()) ctx.memory().data.insert(kSubmenuClickId, SubmenuClick{ctx.pass_nr()});
    if ((out.response.hovered || out.response.clicked()) && !open_before) {
        // Another submenu stays while the pointer travels towards it.
        const bool towards_other = !before.is_null() && before != id && ptr.is_moving_towards_rect(state.open_rect);
        if (!towards_other || out.response.clicked()) {
            state.open_submenu = id;
            state.open_rect = Rect::nothing();
        }
    }
    if (ctx.memory().data.get_or_insert<MenuState>(parent).open_submenu != id) {
        ctx.memory().data.remove<MenuState>(id);
        return out;
    }
    const auto shown = show_menu(ctx, id, PopupAnchor::at_rect(out.response.rect), RectAlign::right_start(),
                                 ui.layer_id(), true, [&](Ui& m) {
                                     out.content_ran = true;
                                     content(m);
                                 });
    MenuState& st = ctx.memory().data.get_or_insert<MenuState>(parent);
    if (!shown || shown->closed) {
        st.open_submenu = Id();
        return out;
    }
    // Leaving the entry for elsewhere in the parent menu, and not towards the submenu, closes it.
    const auto pos = ptr.latest_pos();
    const bool over_own = pos && (shown->rect.contains(*pos) || out.response.rect.contains(*pos) ||
                                  popup_within(ctx, ctx.layer_id_at(*pos), shown->response.layer));
    if (!over_own && open_before && pos && ui.layer_id() == ctx.layer_id_at(*pos) &&
        !ptr.is_moving_towards_rect(shown->rect)) {
        st.open_submenu = Id();
        ctx.memory().data.remove<MenuState>(id);
        return out;
    }
    st.open_rect = shown->rect;
    return out;
}

std::optional<Response> context_menu(const Response& r, const std::function<void(Ui&)>& content) {
    if (!r.ctx) return std::nullopt;
    Context& ctx = *r.ctx;
    const Id id = r.id.with("context_menu");
    if (r.secondary_clicked()) {
        if (const auto pos = ctx.input().pointer.interact_pos()) {
            ctx.memory().data.insert(id, ContextMenuAt{*pos});
            open_popup(ctx, id);
        }
    }
    const ContextMenuAt* at = ctx.memory().data.get<ContextMenuAt>(id);
    if (!at || !is_popup_open(ctx, id)) return std::nullopt;
    const auto out =
        show_menu(ctx, id, PopupAnchor::at_position(at->pos), RectAlign::bottom_start(), r.layer, false, content);
    if (!out) return std::nullopt;
    // A secondary click on the widget while open moves the menu there rather than closing it.
    if (out->closed && r.secondary_clicked()) open_popup(ctx, id);
    return out->response;
}

bool is_context_menu_open(const Response& r) { return r.ctx && is_popup_open(*r.ctx, r.id.with("context_menu")); }

// ---------------------------------------------------------------- tooltips

bool is_tooltip_open(const Response& r) {
    return r.ctx && r.ctx->memory().areas.is_visible({Order::Tooltip, r.id.with("tooltip")});
}

void show_tooltip_for(const Response& r, const std::function<void(Ui&)>& content) {
    if (!r.ctx) return;
    Popup p;
    p.id = r.id.with("tooltip");
    p.anchor = PopupAnchor::at_rect(r.rect);
    p.kind = PopupKind::Tooltip;
    p.open = PopupOpen::always();
    p.close = PopupCloseBehavior::IgnoreClicks;
    p.gap = 4.0f;
    p.show(*r.ctx, [&](Ui& ui) {
        ui.set_max_width(ui.style().spacing.tooltip_width);
        content(ui);
    });
}

void show_tooltip_text_for(const Response& r, RichText text) {
    show_tooltip_for(r, [&](Ui& ui) { label(ui, text, {.selectable = false}); });
}

bool disabled_hover_tooltip(const Response& r, const std::function<void(Ui&)>& content) {
    if (r.enabled) return false;
    Response as_enabled = r;
    as_enabled.enabled = true;
    as_enabled.hovered = r.contains_pointer;
    return hover_tooltip(as_enabled, content);
}

// ---------------------------------------------------------------- highlight

void highlight(Response& r) {
    r.highlighted = true;
    if (r.ctx) r.ctx->highlight(r.id);
}

bool is_highlighted(const Context& ctx, Id id) { return ctx.is_highlighted(id); }

}  // namespace velko::gui
