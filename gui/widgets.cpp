/*
 * Widgets drawn into a region by free functions: text, buttons, check boxes, lines, progress
 * displays and images. A widget first works out its size, often by laying out text, then allocates
 * that size in the Ui, and paints only if the rectangle it got is visible. The order matters,
 * because the response that comes with the rectangle decides the colours, so text is laid out
 * before its final colour is known. Values such as a check box's flag belong to the caller, while
 * a label's selection lives in the context's memory under the widget's id. The smaller variants
 * set options and hand over to label or button.
 */
#include "gui/widgets.hpp"

#include "gui/containers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace velko::gui {

namespace {

// Constant: a temporary style would build and free its name on every widget.
constinit const TextStyle kBodyStyle{TextStyle::Kind::Body, {}};
// Also the fallback for check boxes, radio buttons and progress bar text.
constinit const TextStyle kButtonStyle{TextStyle::Kind::Button, {}};
// Needs static storage: layout_widget_text binds a reference to it for code text.
constinit const TextStyle kMonospaceStyle{TextStyle::Kind::Monospace, {}};

// A highlighted widget looks hovered even without the pointer over it. The result is a reference,
// so use it before the region's style is changed.
const WidgetVisuals& visuals_for(const Ui& ui, const Response& r) {
    return ui.style().interact_visuals(r.enabled, r.is_active(), r.hovered || r.highlighted);
}

// The style's override beats the state's own text colour. The result is given as the paint colour,
// for text that was laid out with the placeholder colour.
Color32 text_color_for(const Ui& ui, const WidgetVisuals& v) {
    return ui.visuals().override_text_color.value_or(v.text_color());
}

// By value: callers hand over their galley at its last use, so the shape
// takes it without another count on the shared pointer.
void paint_galley_at(Ui& ui, Pos2 top_left, std::shared_ptr<const Galley> g, Color32 color) {
    // A galley's rectangle need not start at zero, so its corner is subtracted: with a minimum of
    // (-20, 0) and top_left (100, 50), pos is (120, 50). This reads the galley and must come
    // before the move.
    const Pos2 pos = top_left - g->rect.min.to_vec2();
    ui.paint_text(pos, std::move(g), color);
}

// Two character cursors into a label's galley. The anchor stays where the press began and the
// cursor follows the pointer, so either can be the larger; equal values mean nothing is selected.
struct LabelSelection {
    std::size_t anchor = 0, cursor = 0;
};

}  // namespace

// Writes the text as a single section into `out`, replacing what it held but reusing its buffers,
// so one job can serve many calls.
void RichText::into_layout_job(const Style& style, const TextStyle& fallback, Align valign, LayoutJob& out) const {
    // The style's override font wins outright. Otherwise the text style is looked up in this
    // order: code, the text's own style, the style's override, the fallback. Size and family then
    // apply on top of either result, and code sets its family last, so it beats a family set on
    // the text. layout_widget_text repeats this order and has to change with it.
    FontId font = style.override_font_id
                      ? *style.override_font_id
                      : style.font_id(code ? TextStyle::monospace()
                                           : text_style.value_or(style.override_text_style.value_or(fallback)));
    if (size) font.size = *size;
    if (family) font.family = *family;
    if (code) font.family = FontFamily::monospace();
    TextFormat f;
    f.font_id = std::move(font);
    f.extra_letter_spacing = extra_letter_spacing;
    // Zero or less means no line height was asked for, and the format keeps its default.
    if (line_height > 0.0f) f.line_height = line_height;
    const Visuals& v = style.visuals;
    // An explicit colour beats strong, and strong beats weak. With none of them the placeholder
    // stays, to be filled in when the text is painted.
    if (color)
        f.color = *color;
    else if (strong)
        f.color = v.strong_text_color();
    else if (weak)
        f.color = v.weak_text();
    else
        f.color = Color32::PLACEHOLDER;
    // Code gets the style's background only if the text has not set a visible one itself.
    f.background = code && background.is_transparent() ? v.code_bg_color : background;
    f.italics = italics;
    f.valign = valign;
    // Both lines copy f.color, so they must come after the colour is chosen.
    if (underline) f.underline = Stroke{1.0f, f.color};
    if (strikethrough) f.strikethrough = Stroke{1.0f, f.color};
    // Equal to LayoutJob::single_section(text, f), keeping out's allocations.
    std::string t = std::move(out.text);
    std::vector<LayoutSection> secs = std::move(out.sections);
    // Clears the wrapping, alignment and other settings of an earlier use. The two buffers were
    // moved out first because this assignment would drop them.
    out = LayoutJob{};
    t.assign(text);
    // After a reuse this can keep an old section instead of making a fresh one, so the fields
    // below are written out, even the zeros.
    secs.resize(1);
    secs[0].leading_space = 0.0f;
    secs[0].byte_start = 0;
    // Section ranges count bytes, not characters; this one covers the whole text.
    secs[0].byte_end = t.size();
    secs[0].format = std::move(f);
    out.text = std::move(t);
    out.sections = std::move(secs);
}

LayoutJob RichText::into_layout_job(const Style& style, const TextStyle& fallback, Align valign) const {
    LayoutJob j;
    into_layout_job(style, fallback, valign, j);
    return j;
}

[[gnu::flatten]] std::shared_ptr<const Galley> layout_widget_text(Ui& ui, const RichText& text,
                                                                  const TextStyle& fallback, TextWrapMode mode,
                                                                  float wrap_width) {
    // Two routes lead to a galley: a compact job for built-in families and a full LayoutJob for
    // named ones. Both must settle font, colour and background alike, or the same text would look
    // different depending on its family.
    const Style& style = ui.style();
    // Most widget text is one section in a built-in family: its compact job
    // is cheaper to look up than the full one (same galley either way).
    // Every branch an lvalue: a temporary style would be copied, name and all, per call.
    const TextStyle& ts = text.code                   ? kMonospaceStyle
                          : text.text_style           ? *text.text_style
                          : style.override_text_style ? *style.override_text_style
                                                      : fallback;
    const FontId* font = style.override_font_id ? &*style.override_font_id : &style.font_id(ts);
    // The same precedence as in into_layout_job: code, then the text's own family, then the
    // font's.
    const FontFamily::Kind family = text.code     ? FontFamily::Kind::Monospace
                                    : text.family ? text.family->kind
                                                  : font->family.kind;
    // The compact job stores only the kind of family, so a named family would lose its name there
    // and takes the full job below.
    if (family != FontFamily::Kind::Name) {
        const Visuals& v = style.visuals;
        const SimpleLayoutJob::Wrap wrap = mode == TextWrapMode::Wrap       ? SimpleLayoutJob::Wrap::Wrap
                                           : mode == TextWrapMode::Truncate ? SimpleLayoutJob::Wrap::Truncate
                                                                            : SimpleLayoutJob::Wrap::Extend;
        SimpleLayoutJob j;
        // When the text does not wrap, the width is replaced by infinity, so the same text gives
        // equal jobs however much space is available. A line height of 0 stands for none set.
        j.store_words(text.size ? *text.size : font->size, text.extra_letter_spacing,
                      text.line_height > 0.0f ? text.line_height : 0.0f,
                      wrap == SimpleLayoutJob::Wrap::Extend ? kInf : wrap_width,
                      text.color    ? *text.color
                      : text.strong ? v.strong_text_color()
                      : text.weak   ? v.weak_text()
                                    : Color32::PLACEHOLDER,
                      text.code && text.background.is_transparent() ? v.code_bg_color : text.background, family,
                      text.italics, text.underline, text.strikethrough, ui.text_valign(), wrap);
        return ui.ctx().fonts().layout_simple(text.text, j);
    }
    // Kept per thread so that its buffers survive between calls. into_layout_job resets the rest,
    // which is why Extend needs no branch below: no wrapping is left over from the previous text.
    thread_local LayoutJob job;
    text.into_layout_job(style, fallback, ui.text_valign(), job);
    if (mode == TextWrapMode::Wrap)
        job.wrap = TextWrapping::wrap_at_width(std::max(wrap_width, 0.0f));
    else if (mode == TextWrapMode::Truncate)
        job.wrap = TextWrapping::truncate_at_width(std::max(wrap_width, 0.0f));
    // Passed as const so that the job cannot be moved from and keeps its buffers for the next
    // call.
    return ui.ctx().fonts().layout_job(std::as_const(job));
}

// ---------------------------------------------------------------- labels

Response label(Ui& ui, const RichText& text, const LabelOptions& o) {
    const TextWrapMode mode = o.wrap_mode.value_or(ui.wrap_mode());
    // In a wrapping row, text may continue on a new line of the row, so the region's full width
    // counts. With 220 of 300 points used, the width is 300 there and 80 in other layouts.
    const float wrap_width = ui.layout().main_wrap && ui.layout().is_horizontal() ? ui.max_rect().width()
                                                                                  : ui.available_size_before_wrap().x;
    std::shared_ptr<const Galley> galley;
    if (o.halign == Align::Min) {
        galley = layout_widget_text(ui, text, kBodyStyle, mode, wrap_width);
    } else {
        // Rows aligned within the wrap width: the full job, which carries the alignment.
        LayoutJob job = text.into_layout_job(ui.style(), kBodyStyle, ui.text_valign());
        if (mode == TextWrapMode::Wrap)
            job.wrap = TextWrapping::wrap_at_width(std::max(wrap_width, 0.0f));
        else if (mode == TextWrapMode::Truncate)
            job.wrap = TextWrapping::truncate_at_width(std::max(wrap_width, 0.0f));
        job.halign = o.halign;
        galley = ui.ctx().fonts().layout_job(std::move(job));
    }
    const bool selectable = o.selectable.value_or(ui.style().interaction.selectable_labels);
    // A sense given by the caller replaces the default, but a selectable label still gets click
    // and drag added on the next line, since selecting depends on them.
    Sense sense = o.sense.value_or(selectable ? Sense::click_and_drag() : Sense::hover());
    if (o.sense && selectable) sense = sense | Sense::click_and_drag();
    // Done last, so that neither the caller's sense nor the added click and drag makes a label a
    // stop for keyboard focus.
    sense.focusable = false;
    auto [rect, resp] = ui.allocate_exact_size(galley->size(), sense);
    if (!ui.is_rect_visible(rect)) return resp;

    // Converts between galley and screen coordinates: subtracted from the pointer position to find
    // a character, added to the selection rectangles, and used as the position of the text.
    const Pos2 origin = rect.min - galley->rect.min.to_vec2();
    if (selectable && resp.enabled) {
        // Text selection by dragging; Copy (or Ctrl+C) puts the selection on the clipboard.
        Context& ctx = ui.ctx();
        auto cursor_at = [&](Pos2 p) { return galley->cursor_from_pos(p - origin); };
        IdTypeMap& data = ctx.memory().data;
        // Null until a press or double click creates the entry, so labels nobody selects in store
        // nothing.
        LabelSelection* sel = data.get<LabelSelection>(resp.id);  // one look-up while nothing changes
        if (resp.is_pointer_button_down_on && resp.interact_pointer_pos) {
            const std::size_t c = cursor_at(*resp.interact_pointer_pos);
            if (!sel) sel = &data.get_or_insert<LabelSelection>(resp.id);
            // The anchor moves only in the frame of the press, the cursor in each frame the button
            // is held. Pressing at character 3 and dragging to 8 gives anchor 3 and cursor 8.
            if (ctx.input().pointer.any_pressed()) sel->anchor = c;
            sel->cursor = c;
        }
        // Selects the whole text. It comes after the drag handling so that this range wins if both
        // happen in one frame.
        if (resp.double_clicked()) {
            if (!sel) sel = &data.get_or_insert<LabelSelection>(resp.id);
            *sel = LabelSelection{0, galley->char_count()};
        }
        if (sel && resp.clicked_elsewhere()) {
            data.remove<LabelSelection>(resp.id);
            // The entry is gone, so the pointer must not reach the code below.
            sel = nullptr;
        }
        if (sel && sel->anchor != sel->cursor) {
            // Dragging backwards leaves the cursor below the anchor. Ordered, the selection is the
            // half-open range from a to b.
            const std::size_t a = std::min(sel->anchor, sel->cursor), b = std::max(sel->anchor, sel->cursor);
            // One rectangle per row of the selection. They are added before the text so that it is
            // painted over them.
            for (std::size_t i = a; i < b;) {
                const std::size_t row_end = std::min(b, galley->cursor_end_of_row(i));
                const Rect r0 = galley->pos_from_cursor(i), r1 = galley->pos_from_cursor(row_end);
                // At least 2 points wide, so that an empty row inside the selection still shows.
                ui.add_shape(
                    Shape::rect_filled(Rect({r0.min.x, r0.min.y}, {std::max(r1.max.x, r0.min.x + 2.0f), r0.max.y})
                                           .translate(origin.to_vec2()),
                                       CornerRadius{}, ui.visuals().selection.bg_fill));
                // At the end of a row, row_end equals i, and without the extra step the loop would
                // never finish. For a selection from 0 to 5 whose first row ends at 2, i goes 0,
                // 2, 3, 5.
                i = row_end == i ? i + 1 : row_end;
            }
            bool copy = ctx.input().modifiers.ctrl && ctx.input().key_pressed(Key::C);
            // Key and event feed one flag, so both arriving in the same frame still copy once.
            for (const Event& e : ctx.input().events) copy |= e.kind == Event::Kind::Copy;
            if (copy) {
                // Cursors count characters while substr needs bytes; the two differ as soon as the
                // text has a multi-byte character.
                const std::size_t ba = galley->byte_index(a), bb = galley->byte_index(b);
                ctx.copy_text(galley->text().substr(ba, bb - ba));
            }
        }
        if (resp.hovered) ctx.set_cursor_icon(CursorIcon::Text);
    }
    const WidgetVisuals& v = ui.visuals().widgets.noninteractive;
    // Read now because the galley is moved away on the next line.
    const bool elided = galley->elided;
    ui.paint_text(origin, std::move(galley), text_color_for(ui, v));
    if (elided && o.show_tooltip_when_elided) {
        // A cut text shows all of itself when hovered.
        hover_tooltip_text(resp, text);
    }
    return resp;
}

Response heading(Ui& ui, RichText text) {
    text.heading();
    return label(ui, text);
}

// Replaces a colour already set on the text.
Response colored_label(Ui& ui, Color32 color, RichText text) {
    text.color = color;
    return label(ui, text);
}

// Has no effect on text that has its own colour or is strong, since both come before weak.
Response weak_label(Ui& ui, RichText text) {
    text.weak = true;
    return label(ui, text);
}

// ---------------------------------------------------------------- buttons

Response button(Ui& ui, const RichText& text, const ButtonOptions& o) {
    const Spacing& sp = ui.spacing();
    Vec2 pad = sp.button_padding;
    // Together with skipping the minimum height below, this makes a small button no taller than
    // its text, unless min_size asks for more.
    if (o.small) pad.y = 0.0f;
    const TextWrapMode mode = o.wrap_mode.value_or(ui.wrap_mode());
    // Text that does not wrap needs no width to wrap at (a drag value's number).
    const float wrap_width = mode == TextWrapMode::Extend ? kInf : ui.available_size_before_wrap().x - 2 * pad.x;
    auto galley = layout_widget_text(ui, text, kButtonStyle, mode, wrap_width);
    // With text 14 high, vertical padding 1 and an interact height of 18, the 16 points needed are
    // raised to 18.
    Vec2 desired = galley->size() + pad * 2.0f;
    if (!o.small) desired.y = std::max(desired.y, sp.interact_size.y);
    desired = desired.max(o.min_size);
    // The layout may grant more than was asked, so the frame and the text are placed from `rect`,
    // not from `desired`.
    auto [rect, resp] = ui.allocate_at_least(desired, o.sense);
    if (!ui.is_rect_visible(rect)) return resp;
    const WidgetVisuals& v = visuals_for(ui, resp);
    const bool frame = o.frame.value_or(ui.visuals().button_frame);
    // A button without a frame still gets a background when selected, hovered, highlighted or
    // active; selectable_label relies on this.
    if (frame || o.selected || resp.hovered || resp.highlighted || resp.is_active()) {
        // Only the painted frame grows. The allocated rectangle stays as it is, so hovering does
        // not move the neighbours.
        const Rect fr = rect.expand(v.expansion);
        const Selection& sel = ui.visuals().selection;
        // Selection beats a fill given in the options, and that beats the fill for the current
        // state.
        const Color32 fill = o.selected ? sel.bg_fill : o.fill.value_or(v.weak_bg_fill);
        // Chosen by reference and copied whole: a stroke put together from two
        // halves in registers stalls the shape's move into the paint list.
        const Stroke& stroke = o.selected ? sel.stroke : o.stroke ? *o.stroke : v.bg_stroke;
        // Without a frame or selection, a shape that would show neither fill nor stroke is not
        // added at all.
        if (frame || o.selected || !fill.is_transparent() || !stroke.is_empty()) {
            RectShape s = RectShape::filled(fr, o.corner_radius.value_or(v.corner_radius), fill);
            s.stroke = stroke;
            s.stroke_kind = StrokeKind::Inside;
            ui.add_shape(Shape(std::move(s)));
        }
    }
    const Rect inner = rect.shrink2(pad);
    // The layout's alignment counts only when it justifies horizontally; otherwise the text is
    // centred. Text 40 wide in an inner rectangle 100 wide starting at x 10 begins at 40 when
    // centred.
    const Align2 a{ui.layout().horizontal_justify() ? ui.layout().horizontal_align() : Align::Center, Align::Center};
    const Rect text_rect = a.align_size_within_rect(galley->size(), inner);
    const Color32 c = o.selected ? ui.visuals().selection.stroke.color : text_color_for(ui, v);
    paint_galley_at(ui, text_rect.min, std::move(galley), c);
    return resp;
}

Response small_button(Ui& ui, RichText text) {
    ButtonOptions o;
    o.small = true;
    return button(ui, text, o);
}

// With the frame off, an unselected label at rest is plain text, while a selected one is filled by
// button.
Response selectable_label(Ui& ui, bool selected, RichText text) {
    ButtonOptions o;
    o.selected = selected;
    o.frame = false;
    return button(ui, text, o);
}

Response toggle_value(Ui& ui, bool& value, RichText text) {
    Response r = selectable_label(ui, value, std::move(text));
    // The button was already painted with the old value, so the flip shows the next time the
    // widget is built.
    if (r.clicked()) {
        value = !value;
        r.mark_changed();
    }
    return r;
}

namespace {

// Box or circle left of an optional text; the common shape of check boxes and radio buttons.
// Returned as allocated, so the caller keeps the response where it was made.
RectResponse icon_and_text(Ui& ui, const RichText& text, std::shared_ptr<const Galley>& galley) {
    const Spacing& sp = ui.spacing();
    Vec2 desired(sp.icon_width, 0.0f);
    // Without text the galley stays null, and callers test for that before painting it.
    if (!text.empty()) {
        // The icon and its gap share the line with the text, so they come off the width to wrap
        // at.
        galley = layout_widget_text(ui, text, kButtonStyle, ui.wrap_mode(),
                                    ui.available_size_before_wrap().x - sp.icon_width - sp.icon_spacing);
        desired.x += sp.icon_spacing + galley->size().x;
        desired.y = galley->size().y;
    }
    // Makes the clickable area at least a square of the interact height. Icon 14, gap 4 and text
    // 50 by 13 with an interact height of 18 give 68 by 18.
    desired = desired.max(Vec2::splat(sp.interact_size.y));
    if (text.empty()) desired.x = std::max(sp.icon_width, sp.interact_size.y);
    return ui.allocate_exact_size(desired, Sense::click_only());
}

// The box or circle of a widget at `rect`: at its left, centred across.
Rect icon_rect(const Spacing& sp, const Rect& rect) {
    // With an icon width of 14 and a rectangle 18 high from y 100, the centre is 109 and the icon
    // starts at y 102.
    return Rect::from_min_size({rect.min.x, rect.center().y - sp.icon_width * 0.5f}, Vec2::splat(sp.icon_width));
}

}  // namespace

Response checkbox(Ui& ui, bool& checked, RichText text, bool indeterminate) {
    std::shared_ptr<const Galley> galley;
    auto [rect, resp] = icon_and_text(ui, text, galley);
    const bool clicked = resp.clicked();
    // Flipped before painting, so the tick is right in the same frame. A click does this in the
    // indeterminate state too, and ending that state is up to the caller.
    if (clicked) checked = !checked;
    if (ui.is_rect_visible(rect)) {
        const Rect icon = icon_rect(ui.spacing(), rect);
        const WidgetVisuals& v = visuals_for(ui, resp);
        RectShape box = RectShape::filled(icon.expand(v.expansion), v.corner_radius, v.bg_fill);
        box.stroke = v.bg_stroke;
        box.stroke_kind = StrokeKind::Inside;
        ui.add_shape(Shape(std::move(box)));
        // The dash takes precedence: `checked` is not shown while the state is indeterminate.
        if (indeterminate) {
            // Brings the mark to the inner icon width: 14 outside and 8 inside take 3 off each
            // side.
            const Rect s = icon.shrink((ui.spacing().icon_width - ui.spacing().icon_width_inner) * 0.5f);
            ui.add_shape(Shape::hline(s.min.x, s.max.x, s.center().y, v.fg_stroke));
        } else if (checked) {
            const Rect s = icon.shrink((ui.spacing().icon_width - ui.spacing().icon_width_inner) * 0.5f);
            // The tick runs from the middle of the left edge down to the bottom and up to the top
            // right corner. In a 10 by 10 square the points are (0, 5), (4, 10) and (10, 0).
            ui.add_shape(
                Shape::line({s.lerp_inside({0.0f, 0.5f}), s.lerp_inside({0.4f, 1.0f}), s.lerp_inside({1.0f, 0.0f})},
                            PathStroke::from(v.fg_stroke)));
        }
        if (galley) {
            const Pos2 p(icon.max.x + ui.spacing().icon_spacing, rect.center().y - galley->size().y * 0.5f);
            paint_galley_at(ui, p, std::move(galley), text_color_for(ui, v));
        }
    }
    // Marked on the copy returned: a flag written just before the copy would stall reading it back.
    Response out = resp;
    if (clicked) out.mark_changed();
    return out;
}

// Only shows `selected`; the caller changes its own value when the response says clicked.
Response radio(Ui& ui, bool selected, RichText text) {
    std::shared_ptr<const Galley> galley;
    auto [rect, resp] = icon_and_text(ui, text, galley);
    const Rect icon = icon_rect(ui.spacing(), rect);
    if (!ui.is_rect_visible(rect)) return resp;
    const WidgetVisuals& v = visuals_for(ui, resp);
    const float r = icon.width() * 0.5f;
    ui.add_shape(Shape(CircleShape{icon.center(), r + v.expansion, v.bg_fill, v.bg_stroke}));
    if (selected)
        ui.add_shape(Shape::circle_filled(icon.center(), ui.spacing().icon_width_inner * 0.5f, v.fg_stroke.color));
    if (galley) {
        const Pos2 p(icon.max.x + ui.spacing().icon_spacing, rect.center().y - galley->size().y * 0.5f);
        paint_galley_at(ui, p, std::move(galley), text_color_for(ui, v));
    }
    return resp;
}

// Opens nothing by itself: the caller acts on the click in the returned response.
Response link(Ui& ui, RichText text) {
    auto galley = layout_widget_text(ui, text, kBodyStyle, ui.wrap_mode(), ui.available_size_before_wrap().x);
    auto [rect, resp] = ui.allocate_exact_size(galley->size(), Sense::click_only());
    if (resp.hovered) ui.ctx().set_cursor_icon(CursorIcon::PointingHand);
    if (!ui.is_rect_visible(rect)) return resp;
    const Color32 c = ui.visuals().hyperlink_color;
    // Built here and not through paint_galley_at, which has no way to pass the underline shown on
    // hover.
    TextShape t;
    t.pos = rect.min - galley->rect.min.to_vec2();
    t.galley = galley;
    t.fallback_color = c;
    if (resp.hovered) t.underline = Stroke{1.0f, c};
    ui.add_shape(Shape(std::move(t)));
    return resp;
}

Response separator(Ui& ui, const SeparatorOptions& o) {
    // By default the line stands across the layout's direction: upright in a row, lying in a
    // column.
    const bool vertical_line = o.vertical.value_or(ui.layout().is_horizontal());
    // While measuring, a line takes no length: it spans whatever size the content settles on.
    const Vec2 avail = ui.is_sizing_pass() ? Vec2::zero() : ui.available_size_before_wrap();
    // The thickness of the strip allocated around the line, not of the line itself, which runs
    // through its middle.
    const float spacing = std::max(o.spacing, 0.0f);
    // A line spans the space across it (a vertical one the row's height).
    const Vec2 size = vertical_line ? Vec2(spacing, std::isfinite(avail.y) ? avail.y : 0.0f)
                                    : Vec2(std::isfinite(avail.x) ? avail.x : 0.0f, spacing);
    // Infinite space was turned into zero length above. The line is drawn from the rectangle
    // granted, which can be longer than the size asked for.
    auto [rect, resp] = ui.allocate_at_least(size, Sense::hover());
    if (ui.is_rect_visible(rect)) {
        const Stroke s = ui.visuals().widgets.noninteractive.bg_stroke;
        // Shortened past its length, the line shrinks to its middle.
        const float g = std::isfinite(o.grow) ? o.grow : 0.0f;
        if (vertical_line) {
            // The growth applies at each end. A height of 100 with a grow of 6 gives a half length
            // of 56, so 112 in all; a grow of -60 is held at 0.
            const float c = rect.center().y, h = std::max(rect.height() * 0.5f + g, 0.0f);
            ui.add_shape(Shape::vline(rect.center().x, c - h, c + h, s));
        } else {
            const float c = rect.center().x, h = std::max(rect.width() * 0.5f + g, 0.0f);
            ui.add_shape(Shape::hline(c - h, c + h, rect.center().y, s));
        }
    }
    return resp;
}

Response spinner(Ui& ui, std::optional<float> size, std::optional<Color32> color) {
    const float s = size.value_or(ui.spacing().interact_size.y);
    auto [rect, resp] = ui.allocate_exact_size(Vec2::splat(s), Sense::hover());
    if (ui.is_rect_visible(rect)) {
        // Asked for only while visible, so a spinner out of view does not keep frames coming.
        ui.ctx().request_repaint();
        const float radius = rect.height() * 0.5f - 2.0f;
        const double t = ui.ctx().time();
        // Wrapped to one turn while still a double, since a large time narrowed to float would
        // lose the small steps between frames.
        const float start = float(std::fmod(t * 2.5, 2.0 * std::numbers::pi));
        // The arc's length swings between nothing and three quarters of a circle as the sine goes
        // from -1 to 1.
        const float end = start + float(std::numbers::pi) * 1.5f * float(0.5 + 0.5 * std::sin(t * 2.0));
        std::vector<Pos2> pts;
        constexpr int n = 24;
        // Includes n, because 24 segments need 25 points.
        for (int i = 0; i <= n; ++i) {
            const float a = start + (end - start) * float(i) / float(n);
            pts.push_back(rect.center() + Vec2::angled(a) * radius);
        }
        Stroke stroke = ui.visuals().widgets.inactive.fg_stroke;
        if (color) stroke.color = *color;
        ui.add_shape(Shape::line(std::move(pts), PathStroke::from(stroke)));
    }
    return resp;
}

Response progress_bar(Ui& ui, float progress, const ProgressBarOptions& o) {
    // NaN is caught first because std::clamp would pass it through, and it would then reach the
    // fill width and the conversion to int.
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    const float w = o.desired_width.value_or(ui.available_size_before_wrap().x);
    const float h = o.desired_height.value_or(ui.spacing().interact_size.y);
    // A width that is not finite, as in unbounded space, falls back to 96 points.
    auto [rect, resp] =
        ui.allocate_exact_size({std::isfinite(w) ? std::max(w, 0.0f) : 96.0f, std::max(h, 0.0f)}, Sense::hover());
    if (!ui.is_rect_visible(rect)) return resp;
    const Visuals& v = ui.visuals();
    // Clamped before the cast, as a float outside the range of the integer type must not be
    // converted. A height of 18 gives 9; 600 gives 255.
    const auto radius = std::uint8_t(std::clamp(rect.height() * 0.5f, 0.0f, 255.0f));
    ui.add_shape(Shape::rect_filled(rect, CornerRadius::same(radius), v.extreme_bg_color));
    if (p > 0.0f) {
        // The filled part keeps the full height: 200 wide at 0.25 fills 50.
        const Rect fill = Rect(rect.min, {rect.min.x + rect.width() * p, rect.max.y});
        ui.add_shape(Shape::rect_filled(fill, CornerRadius::same(radius), o.fill.value_or(v.selection.bg_fill)));
    }
    // Comes after the visibility test, so a bar out of view asks for no repaint.
    if (o.animate) ui.ctx().request_repaint();
    if (o.text != ProgressBarOptions::Text::None) {
        // Rounded down, so 0.996 reads 99% and does not look finished too early.
        const std::string t = o.text == ProgressBarOptions::Text::Percentage
                                  ? std::to_string(int(std::floor(p * 100.0f))) + "%"
                                  : o.custom_text;
        auto g = layout_widget_text(ui, RichText(t), kButtonStyle, TextWrapMode::Truncate, rect.width());
        // The galley is copied, not moved, because the same call reads its size and the order in
        // which arguments are evaluated is not fixed.
        paint_galley_at(ui, {rect.min.x + 4.0f, rect.center().y - g->size().y * 0.5f}, g, v.text_color());
    }
    return resp;
}

// ---------------------------------------------------------------- images

Vec2 image_display_size(Vec2 image_size, Vec2 available, const ImageFit& fit, Vec2 max_size, bool keep_aspect) {
    auto finite_or = [](float v, float d) { return std::isfinite(v) ? v : d; };
    // NaN and negative sizes become 0 while infinity passes, so an infinite max_size means no
    // limit.
    auto sane = [](Vec2 v) {
        return Vec2(std::isnan(v.x) ? 0.0f : std::max(v.x, 0.0f), std::isnan(v.y) ? 0.0f : std::max(v.y, 0.0f));
    };
    image_size = sane(image_size);
    max_size = sane(max_size);
    // Scales the image to fit `box`; without the aspect kept, it fills the box.
    auto fit_into = [&](Vec2 box) {
        // An axis without a finite limit takes the image's own length.
        if (!keep_aspect) return Vec2(finite_or(box.x, image_size.x), finite_or(box.y, image_size.y));
        const float rx = image_size.x > 0.0f ? box.x / image_size.x : kInf;
        const float ry = image_size.y > 0.0f ? box.y / image_size.y : kInf;
        // The tighter axis decides: 200 by 100 in a box of 100 by 100 has ratios 0.5 and 1 and
        // becomes 100 by 50. Small images are enlarged the same way. An axis of length 0 gives an
        // infinite ratio and drops out; if no finite ratio is left, the size stays unscaled.
        const float r = std::min(rx, ry);
        return image_size * (std::isfinite(r) ? r : 1.0f);
    };
    switch (fit.kind) {
        // Half of 400 by 300 gives a box of 200 by 150, then limited by max_size. Infinite space
        // times a zero fraction is NaN, which `sane` turns into 0.
        case ImageFit::Kind::Fraction: return fit_into(sane(available * fit.value).min(max_size));
        // The value is a box, not the result: with the aspect kept, the image can come out smaller
        // on one axis.
        case ImageFit::Kind::Exact: return fit_into(sane(fit.value).min(max_size));
        case ImageFit::Kind::Original:
        default: {
            // Only the x part is used as the scale; a zero, negative or non-finite one counts as
            // 1.
            const float scale = std::isfinite(fit.value.x) && fit.value.x > 0.0f ? fit.value.x : 1.0f;
            const Vec2 s = image_size * scale;
            if (s.x <= max_size.x && s.y <= max_size.y) return s;
            if (!keep_aspect) return s.min(max_size);
            // Shrinks both axes by the stricter limit: 400 by 200 within 100 by 100 is scaled by
            // 0.25 to 100 by 50. The small floor keeps an axis of length 0 from dividing by zero.
            const float r = std::min(max_size.x / std::max(s.x, 1e-6f), max_size.y / std::max(s.y, 1e-6f));
            return s * r;
        }
    }
}

Response image(Ui& ui, const ImageSource& source, const ImageOptions& o) {
    TexturePoll poll;
    // A texture the caller already has is wrapped as a ready poll, so the code below needs only
    // one path.
    if (source.texture) {
        poll.state = TexturePoll::State::Ready;
        poll.handle.id = *source.texture;
        poll.handle.size = source.texture_size;
        poll.size = source.texture_size;
    } else {
        // Asked again each time the image is built, which is how a pending one turns into a
        // picture in a later frame.
        poll = ui.ctx().try_load_texture(source.uri, o.texture_options, o.size_hint);
    }
    // Until the size is known a small square holds the place, so the layout can shift once it
    // arrives.
    Vec2 natural = poll.size.value_or(Vec2::splat(ui.spacing().interact_size.y));
    if (poll.is_failed()) natural = Vec2::splat(ui.spacing().interact_size.y);
    std::shared_ptr<const Galley> alt;
    if (poll.is_failed() && !o.alt_text.empty()) {
        alt = layout_widget_text(ui, RichText(o.alt_text).make_weak(), kBodyStyle, TextWrapMode::Wrap,
                                 ui.available_size_before_wrap().x);
        // Makes room for the alternative text, though the fit below can still scale this size.
        natural = natural.max(alt->size());
    }
    // An explicit size skips the fit, the maximum and the aspect ratio.
    const Vec2 size =
        o.size ? *o.size
               : image_display_size(natural, ui.available_size_before_wrap(), o.fit, o.max_size, o.keep_aspect_ratio);
    auto [rect, resp] = ui.allocate_exact_size(size, o.sense);
    if (!ui.is_rect_visible(rect)) return resp;
    // Rotating about a pivot other than the centre moves the centre around it.
    Rect shown = rect;
    float angle = 0.0f;
    // An angle or pivot that is not finite leaves the image unrotated. Rotation affects painting
    // only: the allocated space and the response keep the upright rectangle.
    if (o.rotation && std::isfinite(o.rotation->angle) && o.rotation->pivot.is_finite()) {
        angle = o.rotation->angle;
        // The pivot is a fraction of the size: (0.5, 0.5) is the centre, for which d is zero and
        // nothing moves.
        const Pos2 pivot = rect.min + rect.size() * o.rotation->pivot;
        const Vec2 d = rect.center() - pivot;
        const float c = std::cos(angle), s = std::sin(angle);
        // For a 100 by 100 image at the origin, pivot (0, 0) and a quarter turn, d is (50, 50) and
        // the centre moves to (-50, 50).
        shown = Rect::from_center_size(pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c), rect.size());
    }
    // Painted first, so it lies under the image and also shows while loading or after a failure.
    if (!o.bg_fill.is_transparent()) {
        RectShape bg = RectShape::filled(shown, o.corner_radius, o.bg_fill);
        bg.angle = angle;
        ui.add_shape(Shape(std::move(bg)));
    }
    if (poll.is_ready()) {
        RectShape r = RectShape::filled(shown, o.corner_radius, o.tint);
        r.brush = std::make_shared<const Brush>(Brush{poll.handle.id, o.uv});
        r.angle = angle;
        ui.add_shape(Shape(std::move(r)));
    } else if (poll.is_pending()) {
        if (o.show_loading_spinner.value_or(ui.visuals().image_loading_spinners)) {
            // The spinner allocates space of its own, so it gets a child region, the largest
            // square centred in the image.
            const float s = std::min(rect.width(), rect.height());
            ui.scope_builder(UiBuilder{.max_rect = Rect::from_center_size(rect.center(), Vec2::splat(s))},
                             [&](Ui& inner) { spinner(inner, s); });
        }
    } else if (alt) {
        paint_galley_at(ui, rect.center() - alt->size() * 0.5f, alt, ui.visuals().weak_text());
    } else {
        // Reached when there is neither a picture, nor one on its way, nor alternative text to
        // show.
        auto g = layout_widget_text(ui, RichText("\u26A0"), kBodyStyle, TextWrapMode::Extend, kInf);
        paint_galley_at(ui, rect.center() - g->size() * 0.5f, g, ui.visuals().error_fg_color);
    }
    return resp;
}

}  // namespace velko::gui
