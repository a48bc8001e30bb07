#include "velko-ui/response.hpp"

#include <memory>
#include <new>
#include <unordered_set>

#include "core/fatal.hpp"
#include "gui/containers.hpp"
#include "gui/menus.hpp"
#include "gui/context.hpp"
#include "gui/painter.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/context_slots.hpp"
#include "velko-ui/slots.hpp"
#include "velko-ui/painter.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/text_layout.hpp"

// What a plug-in's boxed response points at. The reference keeps the
// context (and so the input state the response's queries read) alive, also
// after a device reset has replaced it.
struct VelkoResponseBox {
    velko::gui::Response response;
    std::shared_ptr<velko::gui::Context> context;
};

namespace velko::ui {

namespace {

// Boxes handed out and not dropped: a drop of anything else is refused.
std::unordered_set<const VelkoResponseBox*>& live_boxes() {
    static std::unordered_set<const VelkoResponseBox*> boxes;
    return boxes;
}

gui::Response& of(VelkoResponseBox* b) noexcept { return b->response; }

std::optional<gui::PointerButton> button_from(std::uint32_t b) {
    if (b < gui::kPointerButtonCount) return gui::PointerButton(b);
    log_once("response: pointer button " + std::to_string(b) + " is not one of 0 to 4, the answer is 0");
    return std::nullopt;
}

// The layer's transform: responses of this library's layers are untransformed.
gui::Vec2 scaled(gui::Vec2 v) { return v; }

}  // namespace

VelkoResponse boxed_response(const gui::Response& r) {
    auto* box = new (std::nothrow) VelkoResponseBox{r, nullptr};
    if (!box) fatal("out of memory for a boxed response");
    if (r.ctx) {
        box->context = r.ctx->weak_from_this().lock();
        // Contexts a plug-in reaches are always shared; anything else would dangle.
        if (!box->context) fatal("a GUI context that is not shared reached the plug-in interface");
    }
    live_boxes().insert(box);
    return {response_slots(), box};
}

VelkoResponsePair box_response(const gui::Response& r) {
    const VelkoResponse b = boxed_response(r);
    return make_pair<VelkoResponsePair>(b.table, b.box);
}

VelkoOptResponse boxed_optional(const std::optional<gui::Response>& r) {
    VelkoOptResponse out{};
    out.tag = r ? VELKO_PRESENT : VELKO_ABSENT;
    if (r) out.response = boxed_response(*r);
    return out;
}

const gui::Response* unbox(const VelkoResponseBox* box) noexcept {
    return live_boxes().contains(box) ? &box->response : nullptr;
}

std::size_t live_response_boxes() noexcept { return live_boxes().size(); }

namespace response {

VELKO_UI_DECLARE_SLOTS(VELKO_RESPONSE_SLOTS, VelkoResponseSlots)

VelkoLayerRecord* layer(VelkoLayerRecord* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).layer));
}
VelkoId* widget_id(VelkoId* out, const void*, VelkoResponseBox* b) noexcept { return write(out, to_record(of(b).id)); }
VelkoRect* rect(VelkoRect* out, const void*, VelkoResponseBox* b) noexcept { return write(out, to_record(of(b).rect)); }
VelkoRect* hit_rect(VelkoRect* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).interact_rect));
}
std::uint8_t sense(const void*, VelkoResponseBox* b) noexcept { return of(b).sense.bits(); }
VelkoId* parent_widget_id(VelkoId* out, const void*, VelkoResponseBox* b) noexcept {
    const gui::Id p = of(b).parent_id;
    return write(out, VelkoId{p.is_null() ? ~std::uint64_t(0) : p.value()});
}

std::uint8_t clicked(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).clicked()); }
std::uint8_t clicked_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).clicked_by(*btn));
}
std::uint8_t secondary_clicked(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).secondary_clicked()); }
std::uint8_t middle_clicked(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).middle_clicked()); }
std::uint8_t double_clicked(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).double_clicked()); }
std::uint8_t triple_clicked(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).triple_clicked()); }
std::uint8_t double_clicked_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).double_clicked_by(*btn));
}
std::uint8_t triple_clicked_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).triple_clicked_by(*btn));
}
std::uint8_t clicked_to_open_in_background(const void*, VelkoResponseBox* b) noexcept {
    const gui::Response& r = of(b);
    if (r.middle_clicked()) return 1;
    return flag(r.clicked() && r.ctx && r.ctx->input().modifiers.command);
}
std::uint8_t clicked_outside(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).clicked_elsewhere()); }
std::uint8_t is_enabled(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).enabled); }
std::uint8_t is_hovered(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).hovered); }
std::uint8_t pointer_inside(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).contains_pointer); }
std::uint8_t lost_focus(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).lost_focus()); }
std::uint8_t gained_focus(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).gained_focus()); }
void request_focus(const void*, VelkoResponseBox* b) noexcept { of(b).request_focus(); }
void release_focus(const void*, VelkoResponseBox* b) noexcept { of(b).surrender_focus(); }

std::uint8_t drag_started(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).drag_started); }
std::uint8_t drag_started_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).drag_started_by(*btn));
}
std::uint8_t dragged(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).dragged); }
std::uint8_t dragged_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).dragged_by(*btn));
}
std::uint8_t drag_stopped(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).drag_stopped); }
std::uint8_t drag_stopped_by(const void*, VelkoResponseBox* b, std::uint32_t button) noexcept {
    const auto btn = button_from(button);
    return flag(btn && of(b).drag_stopped_by(*btn));
}
VelkoVec2* drag_step(VelkoVec2* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(scaled(of(b).drag_delta())));
}
VelkoOptVec2* drag_total(VelkoOptVec2* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).total_drag_delta()));
}
VelkoVec2* drag_motion(VelkoVec2* out, const void*, VelkoResponseBox* b) noexcept {
    const gui::Response& r = of(b);
    gui::Vec2 m = gui::Vec2::zero();
    if (r.dragged && r.ctx) m = r.ctx->input().pointer.motion().value_or(r.drag_delta());
    return write(out, to_record(m));
}
VelkoOptVec2* interaction_pos(VelkoOptVec2* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).interact_pointer_pos));
}
VelkoOptVec2* get_intrinsic_size(VelkoOptVec2* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).intrinsic_size));
}
void set_intrinsic_size(const void*, VelkoResponseBox* b, float width, float height) noexcept {
    of(b).intrinsic_size = gui::Vec2(width, height);
}
VelkoOptVec2* hover_pos(VelkoOptVec2* out, const void*, VelkoResponseBox* b) noexcept {
    return write(out, to_record(of(b).hover_pos()));
}
std::uint8_t button_held_on(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).is_pointer_button_down_on); }
std::uint8_t changed(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).changed); }
void mark_changed(const void*, VelkoResponseBox* b) noexcept { of(b).mark_changed(); }
std::uint8_t close_requested(const void*, VelkoResponseBox* b) noexcept { return flag(of(b).close_requested); }
void request_close(const void*, VelkoResponseBox* b) noexcept { of(b).close_requested = true; }

// Tooltips. The library places every tooltip 12 points from the pointer, the
// ones the interface puts at the widget too.
void hover_tooltip_ui(const void*, VelkoResponseBox* b, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    gui::hover_tooltip(of(b), [&](gui::Ui& ui) { c(ui); });
}
void hover_tooltip_ui_at_pointer(const void*, VelkoResponseBox* b, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    gui::hover_tooltip(of(b), [&](gui::Ui& ui) { c(ui); });
}
void show_tooltip_ui(const void*, VelkoResponseBox* b, const VelkoCallbackRecord* content) noexcept {
    const gui::Response& r = of(b);
    const Content c(content);
    if (r.ctx) gui::show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"), [&](gui::Ui& ui) { c(ui); });
}
void show_tooltip_text(const void*, VelkoResponseBox* b, VelkoWidgetTextRecord* text) noexcept {
    const gui::Response& r = of(b);
    gui::RichText t = widget_text_from_record(text);
    if (r.ctx)
        gui::show_tooltip_at_pointer(*r.ctx, r.id.with("tooltip"),
                                     [&](gui::Ui& ui) { gui::label(ui, t, {.selectable = false}); });
}
void hover_tooltip_text_at_pointer(const void*, VelkoResponseBox* b, VelkoWidgetTextRecord* text) noexcept {
    gui::hover_tooltip_text(of(b), widget_text_from_record(text));
}
void hover_tooltip_text(const void*, VelkoResponseBox* b, VelkoWidgetTextRecord* text) noexcept {
    gui::hover_tooltip_text(of(b), widget_text_from_record(text));
}
void disabled_hover_tooltip_text(const void*, VelkoResponseBox* b, VelkoWidgetTextRecord* text) noexcept {
    gui::disabled_hover_tooltip_text(of(b), widget_text_from_record(text));
}

void highlight(const void*, VelkoResponseBox* b) noexcept { gui::highlight(of(b)); }

// Enclosing scroll areas bring the widget into view; where they animate, they
// glide there as the style's (or the given) scroll animation says.
namespace {
void scroll_into(const gui::Response& r, std::optional<gui::Align> align, const gui::ScrollAnimation* animation) {
    if (!r.ctx) return;
    const gui::ScrollAnimation a = animation ? *animation : r.ctx->style()->scroll_animation;
    r.ctx->scroll_target[0] = gui::Context::ScrollTarget{r.rect.min.x, r.rect.max.x, align, a};
    r.ctx->scroll_target[1] = gui::Context::ScrollTarget{r.rect.min.y, r.rect.max.y, align, a};
}
}  // namespace

void scroll_into_view(const void*, VelkoResponseBox* b, std::uint8_t align_tag, std::uint8_t align) noexcept {
    scroll_into(of(b), opt_align_from(align_tag, align, "ResponseSlots.scroll_into_view"), nullptr);
}
void scroll_into_view_animated(const void*, VelkoResponseBox* b, std::uint8_t align_tag, std::uint8_t align,
                               const VelkoScrollAnimation* animation) noexcept {
    const std::optional<gui::ScrollAnimation> a =
        scroll_animation_from(animation, "ResponseSlots.scroll_into_view_animated");
    scroll_into(of(b), opt_align_from(align_tag, align, "ResponseSlots.scroll_into_view_animated"), a ? &*a : nullptr);
}

VelkoResponsePair interact(const void*, VelkoResponseBox* b, std::uint8_t sense) noexcept {
    return box_response(of(b).interact(sense_from(sense)));
}

void paint_debug_frame(const void*, VelkoResponseBox* b) noexcept {
    const gui::Response& r = of(b);
    if (!r.ctx) return;
    const gui::Color32 c = r.hovered ? gui::Color32::LIGHT_BLUE : gui::Color32::LIGHT_GRAY;
    gui::PaintList& list = r.ctx->graphics(gui::LayerId::debug());
    list.add(gui::Rect::everything(), gui::debug_rect_shape(r.rect, c));
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(r.id.value()));
    auto galley = r.ctx->fonts().layout_no_wrap(text, gui::FontId::monospace(12.0f), c);
    gui::TextShape t;
    t.pos = r.rect.left_top() - gui::Vec2(0.0f, galley->size().y);
    t.galley = std::move(galley);
    t.fallback_color = c;
    list.add(gui::Rect::everything(), gui::Shape(std::move(t)));
}

VelkoOptResponse* read_response(VelkoOptResponse* out, const void*, VelkoResponseBox* b, const VelkoId* id) noexcept {
    const gui::Response& r = of(b);
    return write(out, r.ctx ? read_response_of(*r.ctx, id, "ResponseSlots.read_response") : boxed_optional({}));
}
VelkoDoubleRet input_time(const void*, VelkoResponseBox* b) noexcept {
    return f64(of(b).ctx ? of(b).ctx->input().time : 0.0);
}
void copy_text(const void*, VelkoResponseBox* b, const std::uint8_t* text, std::uint32_t len) noexcept {
    if (of(b).ctx) of(b).ctx->copy_text(text_arg(text, len, "ResponseSlots.copy_text"));
}
std::uint64_t frame_nr(const void*, VelkoResponseBox* b) noexcept { return of(b).ctx ? of(b).ctx->frame_nr() : 0; }
std::uint64_t cumulative_pass_nr(const void*, VelkoResponseBox* b) noexcept {
    return of(b).ctx ? of(b).ctx->pass_nr() : 0;
}

VelkoTextureLoadResult* try_load_texture(VelkoTextureLoadResult* out, const void*, VelkoResponseBox* b,
                                         const std::uint8_t* uri, std::uint32_t len, const VelkoTextureOptions* options,
                                         const VelkoSizeHint* size_hint) noexcept {
    if (!of(b).ctx) {
        VelkoTextureLoadResult failed{};
        failed.failed = 1;
        return write(out, failed);
    }
    return write(out, try_load_texture_of(*of(b).ctx, uri, len, options, size_hint));
}

// ---- text layout and painters of the response's context

VelkoTextLayoutHandle* layout_job(VelkoTextLayoutHandle* out, const void*, VelkoResponseBox* b,
                                  const VelkoLayoutJobRecord* job) noexcept {
    if (!of(b).ctx) {
        discard_job_record(job);
        return write(out, empty_handle());
    }
    return write(out, layout_job_of(*of(b).ctx, job));
}
VelkoTextLayoutHandle* layout(VelkoTextLayoutHandle* out, const void*, VelkoResponseBox* b, const std::uint8_t* text,
                              std::uint32_t len, const VelkoFontIdRecord* font, VelkoColor32 color,
                              float wrap_width) noexcept {
    if (!of(b).ctx) return write(out, empty_handle());
    return write(out,
                 layout_text_of(*of(b).ctx, text, len, font, color_from(color), wrap_width, "ResponseSlots.layout"));
}
VelkoTextLayoutHandle* layout_no_wrap(VelkoTextLayoutHandle* out, const void*, VelkoResponseBox* b,
                                      const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                                      VelkoColor32 color) noexcept {
    if (!of(b).ctx) return write(out, empty_handle());
    return write(
        out, layout_text_of(*of(b).ctx, text, len, font, color_from(color), gui::kInf, "ResponseSlots.layout_no_wrap"));
}
// The colour is chosen when the text is drawn (its fallback colour).
VelkoTextLayoutHandle* layout_delayed_color(VelkoTextLayoutHandle* out, const void*, VelkoResponseBox* b,
                                            const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                                            float wrap_width) noexcept {
    if (!of(b).ctx) return write(out, empty_handle());
    return write(out, layout_text_of(*of(b).ctx, text, len, font, gui::Color32::PLACEHOLDER, wrap_width,
                                     "ResponseSlots.layout_delayed_color"));
}
VelkoPainterPair layer_painter(const void*, VelkoResponseBox* b, const VelkoLayerRecord* layer) noexcept {
    if (!of(b).ctx) return no_painter();
    const gui::LayerId id = layer ? layer_from_record(*layer, "ResponseSlots.layer_painter") : of(b).layer;
    if (!layer) log_once("ResponseSlots.layer_painter: no layer given (address 0), the response's layer is used");
    return box_painter(gui::layer_painter(*of(b).ctx, id), b->context);
}
VelkoPainterPair debug_painter(const void*, VelkoResponseBox* b) noexcept {
    if (!of(b).ctx) return no_painter();
    return box_painter(gui::debug_painter(*of(b).ctx), b->context);
}

void drop(const void*, VelkoResponseBox* b) noexcept {
    if (!live_boxes().erase(b)) {
        log_once("ResponseSlots.drop: the response was already released or was never handed out; nothing freed");
        return;
    }
    delete b;
}

}  // namespace response

const VelkoResponseSlots* response_slots() noexcept {
    static constexpr VelkoResponseSlots table = {VELKO_RESPONSE_SLOTS(VELKO_UI_TABLE_ENTRY, response)};
    return &table;
}

}  // namespace velko::ui
