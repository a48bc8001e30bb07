// Region slots that hand out painters and lay text out.
#include "velko-ui/abi.hpp"
#include "velko-ui/painter.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text_layout.hpp"

namespace velko::ui::region {

namespace {
gui::Ui& u(VelkoRegion* r) { return ui_of(r); }
// A boxed painter is given shared ownership of the context along with the painter itself. The
// pointer is empty if no shared_ptr owns the context, as weak_from_this then has nothing to lock.
std::shared_ptr<gui::Context> context_of(VelkoRegion* r) { return u(r).ctx().weak_from_this().lock(); }
}  // namespace

// Nothing is boxed here: the pair joins the painter slots to the region pointer itself, so it is a
// view that must not be used after the region is gone. The other painter slots box a painter of
// their own.
VelkoViewPair painter(const void*, VelkoRegion* r) noexcept {
    return make_pair<VelkoViewPair>(region_painter_slots(), r);
}

VelkoPainterPair painter_at(const void*, VelkoRegion* r, const VelkoRect* rect) noexcept {
    gui::Painter p = u(r).painter();
    // The region's clip rect is narrowed, not replaced. Without a usable rect the painter is still
    // handed out, with the region's clip as it was.
    if (auto rc = rect_arg(rect, "RegionSlots.painter_at")) p.shrink_clip_rect(*rc);
    return box_painter(p, context_of(r));
}

VelkoResponsePainter* allocate_painter(VelkoResponsePainter* out, const void*, VelkoRegion* r, float width,
                                       float height, std::uint8_t sense) noexcept {
    // Must come first, because the painter is made for the rect in this response and not for the
    // width and height that were asked for.
    const gui::Response resp = u(r).allocate_response(size_arg(width, height), sense_from(sense));
    VelkoResponsePainter result{};
    result.response = boxed_response(resp);
    result.painter = boxed_painter(u(r).painter_at(resp.rect), context_of(r));
    return write(out, result);
}

VelkoTextLayoutHandle* layout_text_job(VelkoTextLayoutHandle* out, const void*, VelkoRegion* r,
                                       const VelkoLayoutJobRecord* job) noexcept {
    return write(out, layout_job_of(u(r).ctx(), job));
}

VelkoTextLayoutHandle* layout_text(VelkoTextLayoutHandle* out, const void*, VelkoRegion* r, const std::uint8_t* text,
                                   std::uint32_t len, const VelkoFontIdRecord* font, VelkoColor32 color,
                                   float wrap_width) noexcept {
    // The wrap width goes on as the plug-in gave it; the slot name goes along so that messages
    // name this entry.
    return write(out,
                 layout_text_of(u(r).ctx(), text, len, font, color_from(color), wrap_width, "RegionSlots.layout_text"));
}

VelkoTextLayoutHandle* layout_text_no_wrap(VelkoTextLayoutHandle* out, const void*, VelkoRegion* r,
                                           const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                                           VelkoColor32 color) noexcept {
    // Asks for no wrapping by giving an infinite width, a limit no line can reach; otherwise it
    // takes the same path as layout_text.
    return write(out, layout_text_of(u(r).ctx(), text, len, font, color_from(color), gui::kInf,
                                     "RegionSlots.layout_text_no_wrap"));
}

// The colour is chosen when the text is drawn (its fallback colour).
VelkoTextLayoutHandle* layout_text_uncoloured(VelkoTextLayoutHandle* out, const void*, VelkoRegion* r,
                                              const std::uint8_t* text, std::uint32_t len,
                                              const VelkoFontIdRecord* font, float wrap_width) noexcept {
    // The placeholder keeps the layout free of a fixed colour. A real colour here would be stored
    // in the layout, and the one chosen at drawing time would no longer apply.
    return write(out, layout_text_of(u(r).ctx(), text, len, font, gui::Color32::PLACEHOLDER, wrap_width,
                                     "RegionSlots.layout_text_uncoloured"));
}

VelkoPainterPair layer_painter(const void*, VelkoRegion* r, const VelkoLayerRecord* layer) noexcept {
    if (!layer) {
        log_once("RegionSlots.layer_painter: no layer given (address 0), the region's layer is used");
        // A painter is returned even without a layer, so the plug-in can draw on; its shapes then
        // go to the region's own layer.
        return box_painter(gui::layer_painter(u(r).ctx(), u(r).layer_id()), context_of(r));
    }
    const gui::LayerId id = layer_from_record(*layer, "RegionSlots.layer_painter");
    return box_painter(gui::layer_painter(u(r).ctx(), id), context_of(r));
}

// The region serves only to reach the context; its layer and clip rect are not passed on to this
// painter.
VelkoPainterPair debug_painter(const void*, VelkoRegion* r) noexcept {
    return box_painter(gui::debug_painter(u(r).ctx()), context_of(r));
}

}  // namespace velko::ui::region
