// Region slots that open a container: the settings record is read (text in it
// consumed), the callback record copied, the container shown, its responses
// boxed. The content callback runs at most once, only when the container
// shows its content.
#include <cmath>

#include "gui/containers.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/records.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui::region {

namespace {

gui::Ui& u(VelkoRegion* r) { return ui_of(r); }

// Call this only after the header was shown, because c.ran() is read here. The tag tells whether
// the library gave a body response, body_ran whether the plug-in's callback was called; the two
// come from different sources.
VelkoCollapsingResult collapsing_result(const gui::CollapsingHeader::Output& o, const Content& c) {
    VelkoCollapsingResult out{};
    out.body_tag = o.body ? VELKO_PRESENT : VELKO_ABSENT;
    // Boxed only when there is a body; otherwise the field stays zeroed and body_tag tells the
    // plug-in not to use it.
    if (o.body) out.body = boxed_response(*o.body);
    out.header = boxed_response(o.header);
    out.openness = o.openness;
    out.body_ran = flag(c.ran());
    return out;
}

// The title bar a plug-in window gets from the host: the title centred, a
// close glyph when the plug-in gave an open flag, a line under both, and the
// content (with its scrolling) starting below.
struct TitleBar {
    std::string title;
    std::uint8_t* open = nullptr;  // null: no close button
    gui::Stroke stroke;
    // The inner margin of the window's frame: the bar is widened by it to reach the frame's edges,
    // although it is drawn from inside the content.
    gui::Margin margin;
    // Has to be the same in each frame, because last frame's response is looked up under it.
    gui::Id close_id;

    // Runs as the window's header, inside w.show, so window() must have filled the fields by then.
    void show(gui::Ui& content) const {
        gui::Context& ctx = content.ctx();
        const gui::Style& style = content.style();
        const gui::Rect c = content.max_rect();
        const float left = c.min.x - margin.left;
        const float right = c.max.x + margin.right;
        const float top = c.min.y - margin.top;
        // Grown outwards from the content's rectangle: content from (20, 50) to (220, 150) with
        // margins of 6 gives a bar from (14, 44) to (226, 68).
        const gui::Rect bar({left, top}, {right, top + 24.0f});
        if (open) {
            // Coloured by how the glyph was last frame, as the pointer saw it then.
            const std::optional<gui::Response> before = ctx.read_response(close_id);
            // The colour is needed to lay out the glyph, the glyph's size to place the button, and
            // only then can this frame's pointer be tested; so last frame's response picks the
            // colour. In the first frame there is none and the inactive look is used.
            const gui::WidgetVisuals& v = before ? style.interact_visuals(true, before->is_active(), before->hovered)
                                                 : style.visuals.widgets.inactive;
            auto glyph = ctx.fonts().layout_no_wrap("\u274c", gui::FontId::proportional(14.0f), v.fg_stroke.color);
            const gui::Vec2 gs = glyph->size();
            // Right-aligned with a gap of 4 and centred vertically: a 12 by 14 glyph in a bar from
            // (14, 44) to (226, 68) starts at (210, 49).
            const gui::Rect gr = gui::Rect::from_min_size({right - 4.0f - gs.x, bar.center().y - gs.y * 0.5f}, gs);
            const gui::Response r = content.interact(gr, close_id, gui::Sense::click_only());
            // The galley's own rectangle need not start at the origin; taking off its minimum puts
            // its visible corner exactly on gr.min. The title below is placed the same way.
            content.paint_text(gr.min - glyph->rect.min.to_vec2(), glyph, v.fg_stroke.color);
            // Clears the plug-in's own byte. The window is still drawn to the end in this call;
            // the next call of window() finds the flag is not 1 and hides it.
            if (r.clicked_by(gui::PointerButton::Primary)) *open = 0;
        }
        const gui::Color32 text_color =
            style.visuals.override_text_color.value_or(style.visuals.widgets.noninteractive.text_color());
        auto galley = ctx.fonts().layout_no_wrap(title, gui::FontId::proportional(16.0f), text_color);
        // Centred in the whole bar, not in the space left of the glyph, so the title does not
        // shift when there is a close button.
        const gui::Rect tr = gui::Align2::center_center().align_size_within_rect(galley->size(), bar);
        content.paint_text(tr.min - galley->rect.min.to_vec2(), galley, text_color);
        content.add_shape(gui::Shape::hline(bar.min.x, bar.max.x, bar.max.y, stroke));
        // The bar is only painted, so the layout has to be moved on by hand. Keep this equal to
        // the bar's height above.
        content.add_space(24.0f);
    }
};

}  // namespace

VelkoCollapsingResult* collapsing(VelkoCollapsingResult* out, const void*, VelkoRegion* r, VelkoWidgetTextRecord* text,
                                  const VelkoCallbackRecord* content) noexcept {
    // Made before the header is shown and asked afterwards whether it ran; a closed header may
    // leave it unused.
    const Content c(content);
    gui::CollapsingHeader h;
    h.text = widget_text_from_record(text);
    const auto o = h.show(u(r), [&](gui::Ui& body) { c(body); });
    return write(out, collapsing_result(o, c));
}

VelkoCollapsingResult* collapsing_header(VelkoCollapsingResult* out, const void*, VelkoRegion* r,
                                         VelkoCollapsingHeaderSettings* settings,
                                         const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    gui::CollapsingHeader h;
    if (settings) {
        // The text is taken out of the record, which is why the settings are not const.
        h.text = widget_text_from_record(&settings->text);
        if (settings->id_salt.tag == VELKO_PRESENT) h.id_salt = settings->id_salt.value;
        // Two separate settings: `open` is handed over only when tagged, default_open always.
        if (settings->open_tag == VELKO_PRESENT) h.open = settings->open != 0;
        h.show_background = settings->show_background != 0;
        h.indent_body = settings->indent_body != 0;
        h.default_open = settings->default_open != 0;
    } else {
        log_once("RegionSlots.collapsing_header: no settings given (address 0), a header without text is shown");
    }
    const auto o = h.show(u(r), [&](gui::Ui& body) { c(body); });
    return write(out, collapsing_result(o, c));
}

VelkoResponsePair show_area(const void*, VelkoRegion* r, const VelkoAreaSettings* area,
                            const VelkoCallbackRecord* content) noexcept {
    // Checked first, because area_from needs a record to read; the plug-in still gets a boxed
    // default response.
    if (!area) {
        log_once("RegionSlots.show_area: no area settings given (address 0), nothing shown");
        return box_response(gui::Response{});
    }
    const Content c(content);
    // Shown on the context and not inside the region's Ui: the region only serves to find the
    // context.
    return box_response(area_from(*area).show(u(r).ctx(), [&](gui::Ui& inner) { c(inner); }).response);
}

VelkoPopupButtonResult* combo_box(VelkoPopupButtonResult* out, const void*, VelkoRegion* r,
                                  VelkoComboBoxSettings* settings, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    gui::ComboBox box;
    if (settings) {
        // The label is read only when tagged, the selected text always; of the latter only the
        // text itself is kept.
        if (settings->label_tag == VELKO_PRESENT) box.label = widget_text_from_record(&settings->label);
        box.selected_text = widget_text_from_record(&settings->selected).text;
        box.id_salt = settings->id_salt;
        // A width that is NaN or infinite counts as not given, and so does such a height.
        if (settings->width.tag == VELKO_PRESENT && std::isfinite(settings->width.value))
            box.width = settings->width.value;
        if (settings->height.tag == VELKO_PRESENT && std::isfinite(settings->height.value))
            box.height = settings->height.value;
        if (settings->wrap_mode_tag == VELKO_PRESENT) {
            // Only the low byte is checked, as with the other enumerations. An invalid mode leaves
            // the box's wrap mode untouched.
            const std::uint8_t mode = std::uint8_t(settings->wrap_mode);
            if (mode <= 2)
                box.wrap_mode = gui::TextWrapMode(mode);
            else
                log_once("RegionSlots.combo_box: wrap mode " + std::to_string(mode) + " is not one of 0 to 2, ignored");
        }
        if (settings->close_tag == VELKO_PRESENT) {
            const std::uint8_t close = std::uint8_t(settings->close);
            if (close <= 2)
                box.close = gui::PopupCloseBehavior(close);
            else
                log_once("RegionSlots.combo_box: close behaviour " + std::to_string(close) +
                         " is not one of 0 to 2, taken as 0");
        }
    } else {
        log_once("RegionSlots.combo_box: no settings given (address 0)");
    }
    const auto o = box.show(u(r), [&](gui::Ui& list) { c(list); });
    // Starts zeroed; content_ran is read after show, since only then is it known whether the list
    // was open.
    VelkoPopupButtonResult res{};
    res.response = boxed_response(o.response);
    res.content_ran = flag(c.ran());
    return write(out, res);
}

VelkoResponsePair show_frame(const void*, VelkoRegion* r, const VelkoFrameRecord* frame,
                             const VelkoCallbackRecord* content) noexcept {
    if (!frame) log_once("RegionSlots.show_frame: no frame given (address 0), the content is shown without one");
    // A null frame still shows the content, with an empty frame around it, so the plug-in's
    // widgets do not vanish.
    const gui::Frame f = frame ? frame_from(*frame) : gui::Frame::none();
    const Content c(content);
    return box_response(f.show(u(r), [&](gui::Ui& inner) { c(inner); }).response);
}

VelkoResponsePair central_panel(const void*, VelkoRegion* r, const VelkoCentralPanelSettings* settings,
                                const VelkoCallbackRecord* content) noexcept {
    gui::CentralPanel panel;
    // Without a frame in the settings the panel keeps its own default, unlike show_frame, which
    // falls back to none.
    if (settings && settings->frame.tag == VELKO_PRESENT) panel.frame = frame_from(settings->frame.value);
    const Content c(content);
    return box_response(panel.show(u(r), [&](gui::Ui& inner) { c(inner); }).response);
}

VelkoScrollAreaResult* scroll_area(VelkoScrollAreaResult* out, const void*, VelkoRegion* r,
                                   const VelkoScrollAreaSettings* settings,
                                   const VelkoCallbackRecord* content) noexcept {
    // Null settings give the library's vertical scroll area; a given record decides both
    // directions itself.
    const gui::ScrollArea sa = settings ? scroll_area_from(*settings) : gui::ScrollArea::vertical();
    const Content c(content);
    return write(out, to_record(sa.show(u(r), [&](gui::Ui& inner) { c(inner); })));
}

VelkoScrollAreaResult* scroll_area_rows(VelkoScrollAreaResult* out, const void*, VelkoRegion* r,
                                        const VelkoScrollAreaSettings* settings, float row_height, std::uint32_t rows,
                                        const VelkoRowCallbackRecord* content) noexcept {
    const gui::ScrollArea sa = settings ? scroll_area_from(*settings) : gui::ScrollArea::vertical();
    // Written as a negated test so that NaN, for which every comparison is false, is reported
    // along with negative and infinite heights.
    if (!(std::isfinite(row_height) && row_height >= 0.0f))
        log_once("RegionSlots.scroll_area_rows: a row height that is not a number of 0 or more is taken as 0");
    // Unlike Content, this callback also gets the range of rows to draw, so a long list need not
    // be built whole.
    const RowContent c(content);
    const auto o = sa.show_rows(u(r), row_height, rows, [&](gui::Ui& inner, std::size_t first, std::size_t end) {
        // rows has 32 bits, so narrowing the indexes loses nothing as long as the range stays
        // within that count.
        c(inner, VelkoRowRange{std::uint32_t(first), std::uint32_t(end)});
    });
    return write(out, to_record(o));
}

VelkoWindowResult* window(VelkoWindowResult* out, const void*, VelkoRegion* r, VelkoWindowSettings* settings,
                          const VelkoCallbackRecord* content) noexcept {
    VelkoWindowResult res{};
    // Hidden is the starting answer, so each early return below reports a window that was not
    // shown, with a zeroed response and content_ran 0.
    res.hidden = 1;
    if (!settings) {
        log_once("RegionSlots.window: no settings given (address 0), nothing shown");
        return write(out, res);
    }
    const VelkoWindowSettings& s = *settings;
    const bool has_bar = s.title_bar_tag == VELKO_PRESENT;
    // The open flag is only read with a title bar; a null address is no flag.
    std::uint8_t* open = has_bar && s.open_tag == VELKO_PRESENT ? s.open : nullptr;
    // The title is only there with a title bar: taken (and released) once, shown or not.
    TitleBar bar;
    if (has_bar) bar.title = take_cow_string(settings->title);
    // Only 1 means open.
    if (open && *open != 1) return write(out, res);

    gui::Ui& ui = u(r);
    // The window borrows its placement from the area record and so inherits area_from's rules: an
    // anchor makes it immovable, and a constraining rectangle turns constraining on.
    const gui::Area area = area_from(s.area);
    gui::Window w;
    w.id = area.id;
    w.title_bar = false;  // the host draws its own
    w.collapsible = true;
    w.movable = area.movable;
    w.interactable = area.interactable;
    w.enabled = area.enabled;
    w.constrain = area.constrain;
    w.constrain_rect = area.constrain_rect;
    w.anchor = area.anchor;
    w.pivot_factor = area.pivot_factor;
    w.fade_out = true;
    w.default_pos = area.default_pos;
    w.current_pos = area.current_pos;
    w.default_size = area.default_size;
    if (s.frame.tag == VELKO_PRESENT) w.frame = frame_from(s.frame.value);
    // The two limits fall back in opposite directions, each to "no limit": a minimum of {NaN, 80}
    // becomes {0, 80}, a maximum of {NaN, 300} becomes {infinity, 300}. An infinite maximum is
    // kept, an infinite minimum becomes 0.
    w.min_size = {std::isfinite(s.min_size.x) ? s.min_size.x : 0.0f, std::isfinite(s.min_size.y) ? s.min_size.y : 0.0f};
    w.max_size = {std::isnan(s.max_size.x) ? gui::kInf : s.max_size.x,
                  std::isnan(s.max_size.y) ? gui::kInf : s.max_size.y};
    w.resizable = {s.resizable_x != 0, s.resizable_y != 0};
    w.scroll = {s.scroll.horizontal != 0, s.scroll.vertical != 0};
    const std::uint8_t vis = std::uint8_t(s.scroll.visibility);
    // A value above 2 leaves the window's own default.
    if (vis <= 2) w.scroll_bar_visibility = gui::ScrollBarVisibility(vis);
    w.drag_to_scroll = s.scroll.scroll_by_drag != 0;
    w.default_open = s.default_open != 0;

    // Looked up only for the bar's line and margins. Without a frame in the settings, w.frame
    // stays empty and the style's window frame is used here.
    const gui::Frame frame = w.frame.value_or(gui::Frame::window(ui.style()));
    bar.open = open;
    bar.stroke = frame.stroke;
    bar.margin = frame.inner_margin;
    // Derived from the window's identifier, so each window's button has its own and finds it again
    // in the next frame.
    bar.close_id = area.id.with("velko_window_close");

    // Above the scrolled content, so that it stays when the content scrolls.
    if (has_bar) w.header = [&](gui::Ui& head) { bar.show(head); };
    const Content c(content);
    const auto shown = w.show(ui.ctx(), [&](gui::Ui& inner) { c(inner); });
    // Nothing came back from the library, so the result still says hidden.
    if (!shown) return write(out, res);
    res.hidden = 0;
    res.response = boxed_response(shown->response);
    // Separate from hidden: a window can be on screen while its content was not run, for instance
    // when it is collapsed.
    res.content_ran = flag(c.ran());
    return write(out, res);
}

}  // namespace velko::ui::region
