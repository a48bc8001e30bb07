// Region slots: interaction, closing, allocation and scrolling.
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"

namespace velko::ui::region {

namespace {
gui::Ui& u(VelkoRegion* r) { return ui_of(r); }
}  // namespace

// A missing rect or a null id is answered with a boxed default response, so the plug-in gets a
// response pair either way. Both arguments are converted before the test, so one call can report
// trouble with each of them.
VelkoResponsePair interact(const void*, VelkoRegion* r, const VelkoRect* rect, const VelkoId* id,
                           std::uint8_t sense) noexcept {
    const auto rc = rect_arg(rect, "RegionSlots.interact");
    const gui::Id wid = id_arg(id, "RegionSlots.interact");
    if (!rc || wid.is_null()) return box_response(gui::Response{});
    return box_response(u(r).interact(*rc, wid, sense_from(sense)));
}
VelkoResponsePair response(const void*, VelkoRegion* r) noexcept { return box_response(u(r).response()); }
std::uint8_t rect_contains_pointer(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    const auto rc = rect_arg(rect, "RegionSlots.rect_contains_pointer");
    // A missing rect counts as not containing the pointer. The order matters: the left side keeps
    // an empty optional from being dereferenced.
    return flag(rc && u(r).rect_contains_pointer(*rc));
}
std::uint8_t contains_pointer(const void*, VelkoRegion* r) noexcept { return flag(u(r).contains_pointer()); }
void close(const void*, VelkoRegion* r) noexcept { u(r).close(); }
std::uint8_t should_close(const void*, VelkoRegion* r) noexcept { return flag(u(r).should_close()); }
std::uint8_t will_parent_close(const void*, VelkoRegion* r) noexcept { return flag(u(r).will_parent_close()); }

VelkoResponsePair allocate_response(const void*, VelkoRegion* r, float width, float height,
                                    std::uint8_t sense) noexcept {
    return box_response(u(r).allocate_response(size_arg(width, height), sense_from(sense)));
}
// Hands back the rect the toolkit gave together with the response, so the plug-in should draw into
// that rect and not work one out from the width and height it asked for.
VelkoRectResponse* allocate_exact_size(VelkoRectResponse* out, const void*, VelkoRegion* r, float width, float height,
                                       std::uint8_t sense) noexcept {
    const auto [rect, resp] = u(r).allocate_exact_size(size_arg(width, height), sense_from(sense));
    // The braces fill the record in member order, rect before response; reordering the members of
    // VelkoRectResponse would break this line and the one in allocate_at_least.
    return write(out, VelkoRectResponse{to_record(rect), boxed_response(resp)});
}
VelkoRectResponse* allocate_at_least(VelkoRectResponse* out, const void*, VelkoRegion* r, float width, float height,
                                     std::uint8_t sense) noexcept {
    const auto [rect, resp] = u(r).allocate_at_least(size_arg(width, height), sense_from(sense));
    return write(out, VelkoRectResponse{to_record(rect), boxed_response(resp)});
}
// Takes no sense and returns no response: the space is reserved without interaction. The id and
// rect that come back are the two things interact asks for, so a plug-in can add interaction
// later.
VelkoIdRect* allocate_space(VelkoIdRect* out, const void*, VelkoRegion* r, float width, float height) noexcept {
    const auto [wid, rect] = u(r).allocate_space(size_arg(width, height));
    return write(out, VelkoIdRect{to_record(wid), to_record(rect)});
}
VelkoResponsePair allocate_rect(const void*, VelkoRegion* r, const VelkoRect* rect, std::uint8_t sense) noexcept {
    const auto rc = rect_arg(rect, "RegionSlots.allocate_rect");
    // Without a usable rect no space is taken in the region, and the answer is a default response.
    if (!rc) return box_response(gui::Response{});
    return box_response(u(r).allocate_rect(*rc, sense_from(sense)));
}
// The lambda refers to c on this stack frame, so c must outlive the call that runs the content.
// Only the response goes back; the callback has no result of its own to return.
VelkoResponsePair allocate_ui(const void*, VelkoRegion* r, float width, float height,
                              const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    return box_response(u(r).allocate_ui(size_arg(width, height), [&](gui::Ui& child) { c(child); }).response);
}
VelkoResponsePair allocate_ui_with_layout(const void*, VelkoRegion* r, float width, float height,
                                          const VelkoLayoutRecord* layout,
                                          const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    // A null layout means the region's current layout and is not logged, so the child region is
    // then laid out like its parent.
    const gui::Layout l = layout ? layout_from(*layout) : u(r).layout();
    return box_response(
        u(r).allocate_ui_with_layout(size_arg(width, height), l, [&](gui::Ui& child) { c(child); }).response);
}

// ---- scrolling

void scroll_to_rect(const void*, VelkoRegion* r, const VelkoRect* rect, std::uint8_t align_tag,
                    std::uint8_t align) noexcept {
    // Without a usable rect no scroll is asked for. The alignment is optional: its tag and value
    // go together through opt_align_from, which gets the slot name for its messages.
    if (auto rc = rect_arg(rect, "RegionSlots.scroll_to_rect"))
        u(r).scroll_to_rect(*rc, opt_align_from(align_tag, align, "RegionSlots.scroll_to_rect"));
}
void scroll_to_rect_animation(const void*, VelkoRegion* r, const VelkoRect* rect, std::uint8_t align_tag,
                              std::uint8_t align, const VelkoScrollAnimation* animation) noexcept {
    const auto rc = rect_arg(rect, "RegionSlots.scroll_to_rect_animation");
    // Leaves before the alignment and the animation are read, so a call without a rect is not also
    // reported for those.
    if (!rc) return;
    const auto a = opt_align_from(align_tag, align, "RegionSlots.scroll_to_rect_animation");
    const auto anim = scroll_animation_from(animation, "RegionSlots.scroll_to_rect_animation");
    // With no usable animation in the record, the scroll animation of the region's style is used,
    // so the scroll itself still takes place. The other two animated slots fall back in the same
    // way.
    u(r).scroll_to_rect_animation(*rc, a, anim.value_or(u(r).style().scroll_animation));
}
// Needs no rect, as the target is the region's own cursor; with no rect to check, the request is
// made on every call.
void scroll_to_cursor(const void*, VelkoRegion* r, std::uint8_t align_tag, std::uint8_t align) noexcept {
    u(r).scroll_to_cursor(opt_align_from(align_tag, align, "RegionSlots.scroll_to_cursor"));
}
void scroll_to_cursor_animation(const void*, VelkoRegion* r, std::uint8_t align_tag, std::uint8_t align,
                                const VelkoScrollAnimation* animation) noexcept {
    const auto a = opt_align_from(align_tag, align, "RegionSlots.scroll_to_cursor_animation");
    const auto anim = scroll_animation_from(animation, "RegionSlots.scroll_to_cursor_animation");
    u(r).scroll_to_cursor_animation(a, anim.value_or(u(r).style().scroll_animation));
}
void scroll_with_delta(const void*, VelkoRegion* r, float dx, float dy) noexcept {
    // Both parts must be finite or the whole scroll is dropped without a message: (NaN, 20) moves
    // neither axis. Zero and negative distances pass, so scrolling works in both directions.
    if (std::isfinite(dx) && std::isfinite(dy)) u(r).scroll_with_delta({dx, dy});
}
void scroll_with_delta_animation(const void*, VelkoRegion* r, float dx, float dy,
                                 const VelkoScrollAnimation* animation) noexcept {
    // The negation covers both numbers, so one bad part ends the call. It comes before the
    // animation is read, which keeps a dropped scroll from causing a message about its animation.
    if (!(std::isfinite(dx) && std::isfinite(dy))) return;
    const auto anim = scroll_animation_from(animation, "RegionSlots.scroll_with_delta_animation");
    u(r).scroll_with_delta_animation({dx, dy}, anim.value_or(u(r).style().scroll_animation));
}

}  // namespace velko::ui::region
