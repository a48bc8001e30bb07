/*
 * Lets a plug-in draw through a table of plain functions that take a painter pointer, and turns
 * those calls into calls on gui::Painter. Each slot is a template over an access policy: Owned
 * reads the pointer as a heap box holding its own painter copy, OfRegion reads it as a region and
 * borrows that region's painter. A slot usually resolves the painter through the policy, converts
 * the records it was given, then draws; where a required record is missing, drawing slots tend to
 * add a placeholder entry instead. Boxes made by boxed_painter are kept in one shared set, which
 * drop and unbox_painter consult before they follow a pointer.
 */
#include "velko-ui/painter.hpp"

#include <cmath>
#include <new>
#include <string>
#include <unordered_set>

#include "core/fatal.hpp"
#include "gui/ui.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/shapes.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/text_layout.hpp"

// What an owned painter's pair points at: a copy of a GUI painter and the
// context it paints into, kept alive until the plug-in drops the box.
struct VelkoPainterBox {
    // A copy, so clip, layer and opacity changes made through the box leave the painter it was
    // copied from as it was.
    velko::gui::Painter painter;
    // Shared ownership of the context the painter refers to. Owned::get moves both on together, so
    // they name the same context whenever a slot paints.
    std::shared_ptr<velko::gui::Context> context;
};

namespace velko::ui {

namespace {

// Addresses of the boxes handed out and not yet dropped. The set does not own them; it lets a
// pointer from a plug-in be checked by value, without reading through it. An entry is added in
// boxed_painter and removed in drop.
std::unordered_set<const VelkoPainterBox*>& live_boxes() {
    static std::unordered_set<const VelkoPainterBox*> boxes;
    return boxes;
}

// Owned boxes. One kept across a device reset paints into the context that
// took the old one over.
struct Owned {
    // Brings the box up to date before lending its painter, so a slot must call this before
    // context(). The loop follows the whole chain: if context 1 was replaced by 2 and 2 by 3 since
    // the last call, two rounds leave the box on 3.
    static gui::Painter* get(VelkoPainterBox* b) noexcept {
        if (!b) return nullptr;
        while (auto next = b->context->successor()) {
            // Has to come before the assignment below, which empties next and may release the last
            // reference to the old context while the painter still refers to it.
            b->painter.set_context(*next);
            b->context = std::move(next);
        }
        return &b->painter;
    }
    static std::shared_ptr<gui::Context> context(VelkoPainterBox* b) { return b->context; }
};

// A region's own painter: the object is the region.
struct OfRegion {
    // Both tables share one signature, so a region arrives typed as a box. It is cast back before
    // anything is read and is never used as a VelkoPainterBox.
    static gui::Ui& ui(VelkoPainterBox* b) noexcept { return ui_of(reinterpret_cast<VelkoRegion*>(b)); }
    static gui::Painter* get(VelkoPainterBox* b) noexcept { return b ? &ui(b).painter() : nullptr; }
    // Does not test for null, so it may only be called once get() has returned a painter. Going
    // through weak_from_this() gives an empty pointer, not an exception, when no shared_ptr owns
    // the context; boxed_painter then hands out a null box.
    static std::shared_ptr<gui::Context> context(VelkoPainterBox* b) { return ui(b).ctx().weak_from_this().lock(); }
};

// Entry numbers leave as 32 bits, so a layer's count has to stay below 4294967296 for the number
// to come back unchanged.
std::uint32_t index(std::size_t i) noexcept { return std::uint32_t(i); }
gui::Pos2 pos(float x, float y) noexcept { return {x, y}; }

// An empty result tells the slot to add a placeholder in place of the shape, so the plug-in still
// receives an entry number it can pass to set_shape.
std::optional<gui::Stroke> stroke_arg(const VelkoStrokeRecord* s, const char* slot) {
    if (s) return gui::Stroke{s->width, color_from(s->color)};
    log_once(std::string(slot) + ": no stroke given (address 0), nothing drawn");
    return std::nullopt;
}

// Unlike a missing stroke, a missing anchor does not stop the drawing: the text is placed with its
// top-left corner at the given position.
gui::Align2 anchor_arg(const VelkoAnchorRecord* a, const char* slot) {
    if (!a) {
        log_once(std::string(slot) + ": no anchor given (address 0), the top-left corner is used");
        return gui::Align2::left_top();
    }
    return {align_from(a->horizontal, slot), align_from(a->vertical, slot)};
}

// Filled by position, so the order north-west, north-east, south-west, south-east has to match the
// members of gui::CornerRadius.
gui::CornerRadius radius_from(VelkoCornerRadiusRecord r) noexcept { return {r.nw, r.ne, r.sw, r.se}; }

// ---- the slots, written once for both kinds of painter

template <class A>
VelkoPainterPair with_clip_rect(const void*, VelkoPainterBox* b, const VelkoRect* rect) noexcept {
    // The slots are noexcept: an exception raised during a conversion or an allocation ends the
    // process through std::terminate and does not unwind into the plug-in.
    gui::Painter* p = A::get(b);
    if (!p) return no_painter();
    gui::Painter copy = *p;
    // The caller's own painter keeps its clip. If the rectangle is rejected, the copy is still
    // returned, with the clip it inherited.
    if (auto r = rect_arg(rect, "PainterSlots.with_clip_rect")) copy.shrink_clip_rect(*r);
    // The result is a new owned box even when b is a region, so it carries the table of
    // painter_slots() and the plug-in has to drop it.
    return box_painter(copy, A::context(b));
}

// Changes the painter in place: for a box that is the private copy, for a region the painter the
// region itself draws with.
template <class A>
void set_layer(const void*, VelkoPainterBox* b, const VelkoLayerRecord* layer) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return;
    if (!layer) {
        log_once("PainterSlots.set_layer: no layer given (address 0), nothing changed");
        return;
    }
    p->set_layer_id(layer_from_record(*layer, "PainterSlots.set_layer"));
}

template <class A>
void set_opacity(const void*, VelkoPainterBox* b, float opacity) noexcept {
    if (gui::Painter* p = A::get(b)) p->set_opacity(opacity);
}
template <class A>
void multiply_opacity(const void*, VelkoPainterBox* b, float factor) noexcept {
    if (gui::Painter* p = A::get(b)) p->multiply_opacity(factor);
}
template <class A>
VelkoFloatRet opacity(const void*, VelkoPainterBox* b) noexcept {
    const gui::Painter* p = A::get(b);
    // Without a painter the getters answer with neutral values: opacity 0 here, a scale of 1 in
    // pixels_per_point, a zeroed layer record, an empty clip, and in round_to_pixel_center the
    // coordinate unchanged.
    return f32(p ? p->opacity() : 0.0f);
}
template <class A>
std::uint8_t is_visible(const void*, VelkoPainterBox* b) noexcept {
    const gui::Painter* p = A::get(b);
    return flag(p && p->is_visible());
}
template <class A>
void set_invisible(const void*, VelkoPainterBox* b) noexcept {
    if (gui::Painter* p = A::get(b)) p->set_invisible();
}
template <class A>
VelkoFloatRet pixels_per_point(const void*, VelkoPainterBox* b) noexcept {
    const gui::Painter* p = A::get(b);
    return f32(p ? p->pixels_per_point() : 1.0f);
}
template <class A>
VelkoLayerRecord* layer(VelkoLayerRecord* out, const void*, VelkoPainterBox* b) noexcept {
    const gui::Painter* p = A::get(b);
    return write(out, p ? to_record(p->layer_id()) : VelkoLayerRecord{});
}
template <class A>
VelkoRect* clip_rect(VelkoRect* out, const void*, VelkoPainterBox* b) noexcept {
    const gui::Painter* p = A::get(b);
    return write(out, to_record(p ? p->clip_rect() : gui::Rect::nothing()));
}
template <class A>
void shrink_clip_rect(const void*, VelkoPainterBox* b, const VelkoRect* rect) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return;
    if (auto r = rect_arg(rect, "PainterSlots.shrink_clip_rect")) p->shrink_clip_rect(*r);
}
template <class A>
void set_clip_rect(const void*, VelkoPainterBox* b, const VelkoRect* rect) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return;
    if (auto r = rect_arg(rect, "PainterSlots.set_clip_rect")) p->set_clip_rect(*r);
}
template <class A>
VelkoFloatRet round_to_pixel_center(const void*, VelkoPainterBox* b, float x) noexcept {
    const gui::Painter* p = A::get(b);
    return f32(p ? p->round_to_pixel_center(x) : x);
}

// Takes over what the record holds on every path: it is either converted into a shape or released,
// so the plug-in must not release it again. Returns the new entry's number, or 0 when there is no
// painter; 0 can also be the number of a first entry.
template <class A>
std::uint32_t add_shape(const void*, VelkoPainterBox* b, VelkoShapeRecord* shape) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) {
        if (shape) release_shape_record(*shape);
        return 0;
    }
    if (!shape) {
        log_once("PainterSlots.add_shape: no shape given (address 0), an empty entry is added");
        return index(p->add_placeholder());
    }
    // An invisible painter skips the conversion but still adds an entry, so that the returned
    // number refers to something.
    if (p->state().is_invisible()) {
        release_shape_record(*shape);
        return index(p->add_placeholder());
    }
    return index(p->add(convert_shape_record(*shape)));
}

// The vector's contents are used up whether or not they are drawn. In contrast to add_shape, an
// invisible painter adds no placeholders here, and no entry numbers are returned.
template <class A>
void extend_shapes(const void*, VelkoPainterBox* b, VelkoVec* shapes) noexcept {
    if (!shapes) {
        log_once("PainterSlots.extend_shapes: no vector given (address 0)");
        return;
    }
    gui::Painter* p = A::get(b);
    if (!p || p->state().is_invisible()) {
        release_shape_vector(*shapes);
        return;
    }
    p->extend(convert_shape_vector(*shapes));
}

// Replaces an entry added earlier, for instance a placeholder. The record is consumed even when
// nothing is replaced.
template <class A>
void set_shape(const void*, VelkoPainterBox* b, std::uint32_t idx, VelkoShapeRecord* shape) noexcept {
    if (!shape) {
        log_once("PainterSlots.set_shape: no shape given (address 0), nothing replaced");
        return;
    }
    gui::Painter* p = A::get(b);
    if (!p || !p->is_visible()) {
        release_shape_record(*shape);
        return;
    }
    // Numbers are valid only below the layer's current count: with 5 entries, 4 is accepted and 5
    // is refused. The check comes before the conversion because a refused record has to be
    // released, not converted.
    if (idx >= p->shape_count()) {
        log_once("PainterSlots.set_shape: entry " + std::to_string(idx) + " is not one of the layer's " +
                 std::to_string(p->shape_count()) + " entries of this frame; nothing replaced");
        release_shape_record(*shape);
        return;
    }
    p->set(idx, convert_shape_record(*shape));
}

template <class A>
void debug_rect(const void*, VelkoPainterBox* b, const VelkoRect* rect, VelkoColor32 color, const std::uint8_t* text,
                std::uint32_t len) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return;
    if (auto r = rect_arg(rect, "PainterSlots.debug_rect"))
        p->debug_rect(*r, color_from(color), text_arg(text, len, "PainterSlots.debug_rect"));
}

// Returns the rectangle the painter reports for the text, or gui::Rect::nothing() when there is no
// painter, so out is written on both paths.
template <class A>
VelkoRect* error_text(VelkoRect* out, const void*, VelkoPainterBox* b, float x, float y, const std::uint8_t* text,
                      std::uint32_t len) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, to_record(gui::Rect::nothing()));
    return write(out, to_record(p->error(pos(x, y), text_arg(text, len, "PainterSlots.error_text"))));
}

template <class A>
VelkoRect* debug_text(VelkoRect* out, const void*, VelkoPainterBox* b, float x, float y,
                      const VelkoAnchorRecord* anchor, VelkoColor32 color, const std::uint8_t* text,
                      std::uint32_t len) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, to_record(gui::Rect::nothing()));
    return write(out, to_record(p->debug_text(pos(x, y), anchor_arg(anchor, "PainterSlots.debug_text"),
                                              color_from(color), text_arg(text, len, "PainterSlots.debug_text"))));
}

// Reads exactly two points, points[0] and points[1]; the caller has to supply both, as no length
// is passed.
template <class A>
std::uint32_t line_segment(const void*, VelkoPainterBox* b, const VelkoVec2* points,
                           const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto s = stroke_arg(stroke, "PainterSlots.line_segment");
    if (!points) log_once("PainterSlots.line_segment: no points given (address 0), nothing drawn");
    if (!points || !s) return index(p->add_placeholder());
    return index(p->line_segment(pos(points[0].x, points[0].y), pos(points[1].x, points[1].y), *s));
}

// Takes over the point vector. Every path that does not reach take_points destroys it, including
// the one without a painter, so the checks are gathered into one test and do not return early.
template <class A>
std::uint32_t line(const void*, VelkoPainterBox* b, VelkoVec* points, const VelkoPathStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    // Logged separately, so a call lacking both points and stroke reports both.
    if (!points) log_once("PainterSlots.line: no points given (address 0), nothing drawn");
    if (!stroke) log_once("PainterSlots.line: no stroke given (address 0), nothing drawn");
    if (!p || !points || !stroke || p->state().is_invisible()) {
        if (points) destroy_vector(*points, "PainterSlots.line");
        return p ? index(p->add_placeholder()) : 0;
    }
    auto pts = take_points(*points, "PainterSlots.line");
    // The points could not be taken over; a placeholder keeps the promise of a usable entry
    // number.
    if (!pts) return index(p->add_placeholder());
    const gui::PathStroke ps{stroke->width, color_from(stroke->color),
                             stroke_kind_from(stroke->kind, "PainterSlots.line")};
    return index(p->line(std::move(*pts), ps));
}

template <class A>
std::uint32_t hline(const void*, VelkoPainterBox* b, float x_from, float x_to, float y,
                    const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto s = stroke_arg(stroke, "PainterSlots.hline");
    return index(s ? p->hline(x_from, x_to, y, *s) : p->add_placeholder());
}

template <class A>
std::uint32_t vline(const void*, VelkoPainterBox* b, float x, float y_from, float y_to,
                    const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto s = stroke_arg(stroke, "PainterSlots.vline");
    return index(s ? p->vline(x, y_from, y_to, *s) : p->add_placeholder());
}

// The fill is not drawn on its own when the stroke is missing: the whole circle becomes a
// placeholder. circle_filled is the slot that needs no stroke.
template <class A>
std::uint32_t circle(const void*, VelkoPainterBox* b, float x, float y, float radius, VelkoColor32 fill,
                     const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto s = stroke_arg(stroke, "PainterSlots.circle");
    return index(s ? p->circle(pos(x, y), radius, color_from(fill), *s) : p->add_placeholder());
}

template <class A>
std::uint32_t circle_filled(const void*, VelkoPainterBox* b, float x, float y, float radius,
                            VelkoColor32 fill) noexcept {
    gui::Painter* p = A::get(b);
    return p ? index(p->circle_filled(pos(x, y), radius, color_from(fill))) : 0;
}

template <class A>
std::uint32_t circle_stroke(const void*, VelkoPainterBox* b, float x, float y, float radius,
                            const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto s = stroke_arg(stroke, "PainterSlots.circle_stroke");
    return index(s ? p->circle_stroke(pos(x, y), radius, *s) : p->add_placeholder());
}

// Rectangle and stroke are both converted before either is tested, so one call can report both as
// missing.
template <class A>
std::uint32_t rect(const void*, VelkoPainterBox* b, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius,
                   VelkoColor32 fill, const VelkoStrokeRecord* stroke, std::uint8_t stroke_kind) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto r = rect_arg(rect, "PainterSlots.rect");
    const auto s = stroke_arg(stroke, "PainterSlots.rect");
    if (!r || !s) return index(p->add_placeholder());
    return index(p->rect(*r, radius_from(corner_radius), color_from(fill), *s,
                         stroke_kind_from(stroke_kind, "PainterSlots.rect")));
}

template <class A>
std::uint32_t rect_filled(const void*, VelkoPainterBox* b, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius,
                          VelkoColor32 fill) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto r = rect_arg(rect, "PainterSlots.rect_filled");
    return index(r ? p->rect_filled(*r, radius_from(corner_radius), color_from(fill)) : p->add_placeholder());
}

template <class A>
std::uint32_t rect_stroke(const void*, VelkoPainterBox* b, const VelkoRect* rect, VelkoCornerRadiusRecord corner_radius,
                          const VelkoStrokeRecord* stroke, std::uint8_t stroke_kind) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto r = rect_arg(rect, "PainterSlots.rect_stroke");
    const auto s = stroke_arg(stroke, "PainterSlots.rect_stroke");
    if (!r || !s) return index(p->add_placeholder());
    return index(
        p->rect_stroke(*r, radius_from(corner_radius), *s, stroke_kind_from(stroke_kind, "PainterSlots.rect_stroke")));
}

template <class A>
void arrow(const void*, VelkoPainterBox* b, float x, float y, float dx, float dy,
           const VelkoStrokeRecord* stroke) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return;
    if (const auto s = stroke_arg(stroke, "PainterSlots.arrow")) {
        p->arrow(pos(x, y), {dx, dy}, *s);
    } else {
        // The layer still grows by three entries when there is no stroke, which keeps the numbers
        // of later entries independent of this argument. No number is returned.
        for (int i = 0; i < 3; ++i) p->add_placeholder();
    }
}

// Texture, target rectangle and texture coordinates must all convert; if one fails, the image
// becomes a single placeholder.
template <class A>
std::uint32_t image(const void*, VelkoPainterBox* b, std::uint32_t texture_kind, std::uint64_t texture_id,
                    const VelkoRect* rect, const VelkoRect* uv, VelkoColor32 tint) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return 0;
    const auto tex = texture_from(texture_kind, texture_id, "PainterSlots.image");
    const auto r = rect_arg(rect, "PainterSlots.image");
    const auto u = rect_arg(uv, "PainterSlots.image");
    if (!tex || !r || !u) return index(p->add_placeholder());
    return index(p->image(*tex, *r, *u, color_from(tint)));
}

template <class A>
VelkoRect* text(VelkoRect* out, const void*, VelkoPainterBox* b, float x, float y, const VelkoAnchorRecord* anchor,
                const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                VelkoColor32 color) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, to_record(gui::Rect::nothing()));
    // The font is looked up in the painter's own context, which is why this comes after the null
    // test.
    const gui::FontId f = font_from_record(p->ctx(), font, "PainterSlots.text");
    return write(out, to_record(p->text(pos(x, y), anchor_arg(anchor, "PainterSlots.text"),
                                        text_arg(text, len, "PainterSlots.text"), f, color_from(color))));
}

// Only measures and lays out; nothing is added to the layer. The plug-in gets a handle that it can
// later give to draw_text_layout, or an empty one when there is no painter.
template <class A>
VelkoTextLayoutHandle* layout_text(VelkoTextLayoutHandle* out, const void*, VelkoPainterBox* b,
                                   const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                                   VelkoColor32 color, float wrap_width) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, empty_handle());
    return write(out,
                 layout_text_of(p->ctx(), text, len, font, color_from(color), wrap_width, "PainterSlots.layout_text"));
}

template <class A>
VelkoTextLayoutHandle* layout_text_no_wrap(VelkoTextLayoutHandle* out, const void*, VelkoPainterBox* b,
                                           const std::uint8_t* text, std::uint32_t len, const VelkoFontIdRecord* font,
                                           VelkoColor32 color) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, empty_handle());
    // An infinite wrap width means no line is ever too long, so the shared layout code needs no
    // separate case for unwrapped text.
    return write(out, layout_text_of(p->ctx(), text, len, font, color_from(color), gui::kInf,
                                     "PainterSlots.layout_text_no_wrap"));
}

template <class A>
VelkoTextLayoutHandle* layout_text_job(VelkoTextLayoutHandle* out, const void*, VelkoPainterBox* b,
                                       const VelkoLayoutJobRecord* job) noexcept {
    gui::Painter* p = A::get(b);
    if (!p) return write(out, empty_handle());
    return write(out, layout_job_of(p->ctx(), job));
}

template <class A>
void draw_text_layout(const void*, VelkoPainterBox* b, float x, float y, VelkoTextLayoutHandle* layout,
                      VelkoColor32 fallback) noexcept {
    // Taken before the painter is looked up, so the handle is consumed even when there is no
    // painter to draw with. Without a painter, the local simply lets go of the layout on return.
    auto galley = take_handle(layout, "PainterSlots.draw_text_layout");
    gui::Painter* p = A::get(b);
    if (p && galley) p->galley(pos(x, y), std::move(galley), color_from(fallback));
}

// Consumes the handle just as draw_text_layout does. The colour here overrides the text's own,
// where the other slot passes its colour as a fallback.
template <class A>
void draw_text_layout_with_color(const void*, VelkoPainterBox* b, float x, float y, VelkoTextLayoutHandle* layout,
                                 VelkoColor32 color) noexcept {
    auto galley = take_handle(layout, "PainterSlots.draw_text_layout_with_color");
    gui::Painter* p = A::get(b);
    if (p && galley) p->galley_with_override_text_color(pos(x, y), std::move(galley), color_from(color));
}

template <class A>
void drop(const void*, VelkoPainterBox* b) noexcept {
    // Decided at compile time, so the region version contains no delete at all: its pointer is a
    // region and was not allocated as a box.
    if constexpr (std::is_same_v<A, OfRegion>) {
        log_once("PainterSlots.drop: a region's own painter belongs to the region; nothing released");
    } else {
        if (!b) return;
        // Erasing comes first and doubles as the check: erase returns 0 for an address not in the
        // set, so a second drop of the same box is logged and the pointer is neither read nor
        // freed.
        if (!live_boxes().erase(b)) {
            log_once("PainterSlots.drop: the painter was already released or was never handed out; nothing freed");
            return;
        }
        delete b;
    }
}

// Expands one line of the slot list to the address of the template with the same name, so a slot
// added to that list needs a function template here. The list alone fixes the order of the table;
// the other arguments are ignored.
#define VELKO_PAINTER_TABLE_ENTRY(Access, index, name, Ret, Params) &name<Access>,

}  // namespace

// The table is a static constant, so its address stays the same and can be kept by a plug-in for
// as long as this code is loaded.
const VelkoPainterSlots* painter_slots() noexcept {
    static constexpr VelkoPainterSlots table = {VELKO_PAINTER_SLOTS(VELKO_PAINTER_TABLE_ENTRY, Owned)};
    return &table;
}

// Must be paired with a region pointer, and painter_slots() with a box. The pointer type is the
// same for both, so the compiler does not catch a mix-up.
const VelkoPainterSlots* region_painter_slots() noexcept {
    static constexpr VelkoPainterSlots table = {VELKO_PAINTER_SLOTS(VELKO_PAINTER_TABLE_ENTRY, OfRegion)};
    return &table;
}

// Copies the painter into a new box that belongs to the receiver until it calls drop. Without a
// context nothing is allocated and the box is null, which the slots accept as having no painter.
VelkoPainter boxed_painter(const gui::Painter& painter, std::shared_ptr<gui::Context> ctx) {
    if (!ctx) return {painter_slots(), nullptr};
    auto* box = new (std::nothrow) VelkoPainterBox{painter, std::move(ctx)};
    if (!box) fatal("out of memory for a painter");
    // Registered before it is handed out, since drop and unbox_painter treat an unregistered
    // address as not being a box.
    live_boxes().insert(box);
    return {painter_slots(), box};
}

VelkoPainterPair box_painter(const gui::Painter& painter, std::shared_ptr<gui::Context> ctx) {
    const VelkoPainter p = boxed_painter(painter, std::move(ctx));
    return make_pair<VelkoPainterPair>(p.table, p.box);
}

// Carries a real table with a null box, so a plug-in can call slots on it without testing first;
// they do nothing or return their neutral values.
VelkoPainterPair no_painter() noexcept { return make_pair<VelkoPainterPair>(painter_slots(), nullptr); }

// Gives null for a null, dropped or foreign pointer, as none of these is in the set. A live box is
// also moved on to its current context by Owned::get. The painter stays owned by the box and must
// not be used after drop.
gui::Painter* unbox_painter(VelkoPainterBox* box) noexcept {
    return live_boxes().contains(box) ? Owned::get(box) : nullptr;
}

// Counts boxes handed out and not yet dropped; region painters are not included, as they are never
// boxed.
std::size_t live_painter_boxes() noexcept { return live_boxes().size(); }

// Produces a layer for any input. The order is range-checked before the cast, so no value outside
// the enumeration gets through: an order of 9 is logged and becomes Middle, while the id is
// carried over unchanged.
gui::LayerId layer_from_record(const VelkoLayerRecord& r, const char* slot) {
    gui::Order order = gui::Order::Middle;
    if (r.order < gui::kOrderCount)
        order = gui::Order(r.order);
    else
        log_once(std::string(slot) + ": layer order " + std::to_string(r.order) + " is not one of 0 to 4, taken as 1");
    return {order, gui::Id::from_raw(r.id)};
}

}  // namespace velko::ui
