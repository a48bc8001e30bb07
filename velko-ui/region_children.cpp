// Region slots that open a child region: the callback fills it once, the
// child's response is boxed.
#include <cmath>

#include "gui/containers.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"

namespace velko::ui::region {

namespace {

gui::Ui& u(VelkoRegion* r) { return ui_of(r); }

// The shared path of most slots here: `open` gets the region's Ui and a function that fills the
// child, and must return something with a `response`. That function refers to the local Content,
// so `open` has to run it before returning and must not store it. Copying it, as the `auto f`
// parameters do, is fine, because the copies refer to the same Content.
template <class Open>
VelkoResponsePair child(VelkoRegion* r, const VelkoCallbackRecord* content, Open open) {
    const Content c(content);
    return box_response(open(u(r), [&](gui::Ui& inner) { c(inner); }).response);
}

}  // namespace

VelkoResponsePair group(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    // Does not go through child(), since the frame and not the Ui opens the region. The frame is
    // built from the region's current style, so a changed style shows in groups opened afterwards.
    return box_response(gui::Frame::group(u(r).style()).show(u(r), [&](gui::Ui& inner) { c(inner); }).response);
}
VelkoResponsePair push_id(const void*, VelkoRegion* r, std::uint64_t salt,
                          const VelkoCallbackRecord* content) noexcept {
    // The salt is captured by reference, which holds because child() calls the lambda before this
    // slot returns.
    return child(r, content, [&](gui::Ui& ui, auto f) { return ui.push_id(salt, f); });
}
VelkoResponsePair scope(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.scope(f); });
}
VelkoResponsePair scope_builder(const void*, VelkoRegion* r, const VelkoRegionBuilderRecord* builder,
                                const VelkoCallbackRecord* content) noexcept {
    // A null builder is allowed and leaves this as the library made it, which gives a scope with
    // default settings.
    gui::UiBuilder b;
    if (builder) {
        // Absent layout, rectangle and sense are left unset, so the library decides on them. The
        // two flags below have no tag and are always copied when there is a builder.
        if (builder->layout_tag == VELKO_PRESENT) b.layout = layout_from(builder->layout);
        if (builder->max_rect.tag == VELKO_PRESENT) b.max_rect = rect_from(builder->max_rect.value);
        if (builder->sense_tag == VELKO_PRESENT) b.sense = sense_from(builder->sense);
        b.disabled = builder->disabled != 0;
        b.invisible = builder->invisible != 0;
        // With or without id_from_counter the child's id comes from this
        // region's automatic-identifier counter, which keeps siblings apart.
    }
    // b is only borrowed by the lambda; it lives until the child has been filled and its response
    // boxed.
    return child(r, content, [&](gui::Ui& ui, auto f) { return ui.scope_builder(b, f); });
}
VelkoResponsePair indent(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    // Indenting is for columns; in a row the content goes into a plain scope.
    if (u(r).layout().is_horizontal()) return scope(nullptr, r, content);
    // Reached only for a region that is not horizontal. The row case above calls this namespace's
    // own scope slot, with a null first argument because that argument is never read.
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.indent(f); });
}
VelkoResponsePair horizontal(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.horizontal(f); });
}
VelkoResponsePair horizontal_centered(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.horizontal(f); });
}
VelkoResponsePair horizontal_top(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.horizontal_top(f); });
}
VelkoResponsePair horizontal_wrapped(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.horizontal_wrapped(f); });
}
VelkoResponsePair vertical(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.vertical(f); });
}
VelkoResponsePair vertical_centered(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.vertical_centered(f); });
}
VelkoResponsePair vertical_centered_justified(const void*, VelkoRegion* r,
                                              const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.vertical_centered_justified(f); });
}
VelkoResponsePair with_layout(const void*, VelkoRegion* r, const VelkoLayoutRecord* layout,
                              const VelkoCallbackRecord* content) noexcept {
    // A null layout means the region's own, so the content then continues in the same direction in
    // a new child. It is copied before the child is opened.
    const gui::Layout l = layout ? layout_from(*layout) : u(r).layout();
    return child(r, content, [&](gui::Ui& ui, auto f) { return ui.with_layout(l, f); });
}
VelkoResponsePair centered_and_justified(const void*, VelkoRegion* r, const VelkoCallbackRecord* content) noexcept {
    return child(r, content, [](gui::Ui& ui, auto f) { return ui.centered_and_justified(f); });
}
void debug_paint_cursor(const void*, VelkoRegion* r) noexcept { u(r).debug_paint_cursor(); }
VelkoResponsePair with_visual_transform(const void*, VelkoRegion* r, const VelkoVisualTransformRecord* transform,
                                        const VelkoCallbackRecord* content) noexcept {
    // Stays as default-constructed when no transform is given or when one is refused; the content
    // is shown in both cases.
    gui::TSTransform t;
    if (transform) {
        // The three numbers stand or fall together: a scale of 2 with a NaN translate_x is dropped
        // whole, so the content is never scaled without its shift.
        if (std::isfinite(transform->scale) && std::isfinite(transform->translate_x) &&
            std::isfinite(transform->translate_y))
            t = {transform->scale, {transform->translate_x, transform->translate_y}};
        else
            log_once("RegionSlots.with_visual_transform: a transform that is not finite is ignored");
    }
    return child(r, content, [&](gui::Ui& ui, auto f) { return ui.with_visual_transform(t, f); });
}

}  // namespace velko::ui::region
