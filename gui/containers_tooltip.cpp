// Tooltips.
#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>

namespace velko::gui {

namespace {

// Shows a tooltip beside the pointer once a widget has been hovered long enough. The start of the
// hover is kept in the context's memory under an id derived from the widget's, and tooltip_due
// compares it with the style's delay before any content is drawn.
struct HoverSince {
    double since = 0.0;
};

bool tooltip_due(const Response& r) {
    Context& ctx = *r.ctx;
    const Interaction& in = ctx.style()->interaction;
    const Id key = r.id.with("tooltip_hover");
    // Leaving the widget or holding a button forgets the start time, so the full delay runs again
    // afterwards.
    if (!r.hovered || ctx.input().pointer.any_down()) {
        ctx.memory().data.remove<HoverSince>(key);
        return false;
    }
    HoverSince& h = ctx.memory().data.get_or_insert<HoverSince>(key, HoverSince{ctx.time()});
    // With the still option the shorter time counts: hovered for 2 s but moved 0.1 s ago gives
    // 0.1.
    const double waited = in.show_tooltips_only_when_still
                              ? std::min(ctx.time() - h.since, double(ctx.input().pointer.time_since_last_movement()))
                              : ctx.time() - h.since;
    if (waited < double(in.tooltip_delay)) {
        // A resting pointer sends no input, so the wait has to ask for its own passes.
        ctx.request_repaint();
        return false;
    }
    return true;
}

}  // namespace

void show_tooltip_at_pointer(Context& ctx, Id id, const std::function<void(Ui&)>& content) {
    const auto pos = ctx.input().pointer.latest_pos();
    if (!pos) return;
    Area a;
    a.id = id;
    a.order = Order::Tooltip;
    // Keeps the tooltip from taking the hover away from the widget it describes.
    a.interactable = false;
    a.movable = false;
    a.current_pos = *pos + Vec2(12.0f, 12.0f);
    a.show(ctx, [&](Ui& ui) {
        const Style& st = ui.style();
        ui.set_max_width(st.spacing.tooltip_width);
        Frame::popup(st).show(ui, content);
    });
}

bool hover_tooltip(const Response& r, const std::function<void(Ui&)>& content) {
    if (!r.ctx || !r.enabled || !tooltip_due(r)) return false;
    show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"), content);
    return true;
}

bool hover_tooltip_text(const Response& r, RichText text) {
    return hover_tooltip(r, [&](Ui& ui) { label(ui, text, {.selectable = false}); });
}

bool disabled_hover_tooltip_text(const Response& r, RichText text) {
    if (!r.ctx || r.enabled || !tooltip_due(r)) return false;
    show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"), [&](Ui& ui) { label(ui, text, {.selectable = false}); });
    return true;
}

}  // namespace velko::gui
