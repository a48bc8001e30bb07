// Region slots that add a widget described by a record (85 to 91).
#include "gui/containers.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/widget_records.hpp"

namespace velko::ui::region {

namespace {

gui::Ui& u(VelkoRegion* r) { return ui_of(r); }

// A child over `rect`, centred and justified top-down, with the widget in it.
gui::Response put_into(gui::Ui& ui, const gui::Rect& rect, const VelkoWidgetRecord* w, const char* slot) {
    // The child is built directly on the given rectangle instead of being allocated by the
    // parent's layout; put_scoped therefore moves the parent's cursor itself.
    gui::UiBuilder b;
    b.max_rect = rect;
    b.layout = gui::Layout::centered_and_justified(gui::Direction::TopDown);
    gui::Ui child(ui, b);
    return add_widget(child, w, slot);
}

}  // namespace

VelkoResponsePair add(const void*, VelkoRegion* r, VelkoWidgetRecord* widget) noexcept {
    return box_response(add_widget(u(r), widget, "RegionSlots.add"));
}

VelkoResponsePair add_sized(const void*, VelkoRegion* r, float width, float height,
                            VelkoWidgetRecord* widget) noexcept {
    // The child takes over the region's main direction, so in a row the widget is centred and
    // justified along the row, in a column along the column.
    gui::Ui& ui = u(r);
    // Filled from inside the callback and boxed afterwards. If the callback does not run, the
    // plug-in gets a default response.
    gui::Response resp;
    ui.allocate_ui_with_layout(size_arg(width, height), gui::Layout::centered_and_justified(ui.layout().main_dir),
                               [&](gui::Ui& child) { resp = add_widget(child, widget, "RegionSlots.add_sized"); });
    return box_response(resp);
}

VelkoResponsePair put(const void*, VelkoRegion* r, const VelkoRect* rect, VelkoWidgetRecord* widget) noexcept {
    const auto area = rect_arg(rect, "RegionSlots.put");
    // Without a usable rectangle no child is opened, yet a default response is still boxed, so the
    // caller gets a pair on this path too.
    if (!area) return box_response(gui::Response{});
    return box_response(put_into(u(r), *area, widget, "RegionSlots.put"));
}

VelkoResponsePair put_scoped(const void*, VelkoRegion* r, const VelkoRect* rect, VelkoWidgetRecord* widget) noexcept {
    const auto area = rect_arg(rect, "RegionSlots.put_scoped");
    if (!area) return box_response(gui::Response{});
    const gui::Response resp = put_into(u(r), *area, widget, "RegionSlots.put_scoped");
    // Moves past the whole rectangle asked for, not past the widget's own: a small button put into
    // 100 by 40 still uses up 100 by 40. This call is the one difference from put.
    u(r).advance_cursor_after_rect(*area);
    return box_response(resp);
}

VelkoResponsePair add_enabled(const void*, VelkoRegion* r, std::uint8_t enabled, VelkoWidgetRecord* widget) noexcept {
    gui::Response resp;
    // The response handed back is the widget's, caught inside the scope; add_enabled_ui returns
    // the scope's own instead.
    u(r).add_enabled_ui(enabled != 0,
                        [&](gui::Ui& scope) { resp = add_widget(scope, widget, "RegionSlots.add_enabled"); });
    return box_response(resp);
}

VelkoResponsePair add_enabled_ui(const void*, VelkoRegion* r, std::uint8_t enabled,
                                 const VelkoCallbackRecord* content) noexcept {
    // Must outlive the call below, since the lambda holds it by reference.
    const Content c(content);
    return box_response(u(r).add_enabled_ui(enabled != 0, [&](gui::Ui& scope) { c(scope); }).response);
}

VelkoResponsePair add_visible(const void*, VelkoRegion* r, std::uint8_t visible, VelkoWidgetRecord* widget) noexcept {
    gui::Response resp;
    // As in add_enabled, the scope's own response is dropped and the widget's is returned.
    u(r).add_visible_ui(visible != 0,
                        [&](gui::Ui& scope) { resp = add_widget(scope, widget, "RegionSlots.add_visible"); });
    return box_response(resp);
}

}  // namespace velko::ui::region
