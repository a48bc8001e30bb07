/*
 * Fills a set of argument records once, hands out widget records on request, and frees what slot
 * calls return. The constructor points the callback records at the object's own counters, so a
 * slot that runs one of them is counted there and gets labels added to its region. The job and
 * handle builders serve the header's get, which asks for new ones at each request. The release
 * overloads unwrap nested results down to a response box, a painter or a layout handle.
 */
#include "velko-ui/testing/samples.hpp"

#include <cmath>

#include "velko-ui/abi.hpp"

namespace velko::ui::testing {

void VELKO_CALL sample_content(const VelkoRegionView* view, void* calls, void*) {
    ++static_cast<SampleCalls*>(calls)->content;
    VelkoWidgetTextRecord t = velko_text_borrowed("inside", 6);
    release_result(view->table->label(view->table, view->region, &t));
}

void VELKO_CALL sample_rows(const VelkoRegionView* view, const VelkoRowRange* rows, void* calls, void*) {
    ++static_cast<SampleCalls*>(calls)->rows;
    // Half-open range: first 2 and end 5 give three labels, for 2, 3 and 4, and equal bounds give
    // none. The count above rises once per call, not per row.
    for (std::uint32_t i = rows->first; i < rows->end; ++i) {
        VelkoWidgetTextRecord t = velko_text_borrowed("row", 3);
        release_result(view->table->label(view->table, view->region, &t));
    }
}

// Counts as a content call and ignores the expansion value, so the counters alone cannot tell the
// two callbacks apart.
void VELKO_CALL sample_expansion(const VelkoRegionView* view, float, void* calls, void*) {
    sample_content(view, calls, nullptr);
}

Samples::Samples(VelkoRegion* region, VelkoResponseBox* box, VelkoPainterBox* painter)
    : region_(region), box_(box), painter_(painter) {
    // The address of calls goes into these records, so the object must stay where it was built.
    content_ = {&calls, &sample_content, nullptr};
    rows_ = {&calls, &sample_rows, nullptr};
    string_ = stable::make_string("abc");
    layer_.id = 77;
    layer_.order = VELKO_ORDER_FOREGROUND;
    image_.kind = VELKO_IMAGE_TEXTURE;
    image_.as.texture.size = {16, 16};
    // Must be complete before window_ and modal_ are set up, because both start as a copy of it:
    // they inherit the position 100, 100 and the movable and enabled flags, then take an id of
    // their own. A setting added to area_ after those copies would not reach them.
    area_.id = 0xa4ea;
    area_.default_size = {NAN, NAN};
    area_.default_pos.tag = VELKO_PRESENT;
    area_.default_pos.value = {100, 100};
    area_.current_pos.tag = VELKO_ABSENT;
    area_.constrain_to.tag = VELKO_ABSENT;
    area_.anchor_tag = VELKO_ABSENT;
    area_.region_kind_tag = VELKO_ABSENT;
    area_.sense_tag = VELKO_ABSENT;
    area_.layout.direction = VELKO_TOP_DOWN;
    area_.movable = area_.interactable = area_.enabled = area_.constrain = 1;
    window_.area = area_;
    window_.area.id = 0x51d0;
    window_.title_bar_tag = VELKO_PRESENT;
    window_.open_tag = VELKO_PRESENT;
    // Points at this object's own byte, which starts at 1. Nothing in the class sets it back, so a
    // zero that a slot writes there lasts into later calls.
    window_.open = &open_;
    window_.frame.tag = VELKO_ABSENT;
    window_.max_size = {INFINITY, INFINITY};
    window_.scroll.vertical = 1;
    collapsing_.id_salt.tag = VELKO_ABSENT;
    collapsing_.open_tag = VELKO_PRESENT;
    collapsing_.open = 1;
    collapsing_.indent_body = 1;
    combo_.label_tag = VELKO_PRESENT;
    combo_.id_salt = 9;
    combo_.width.tag = combo_.height.tag = VELKO_ABSENT;
    combo_.wrap_mode_tag = combo_.close_tag = VELKO_ABSENT;
    central_.frame.tag = VELKO_ABSENT;
    modal_.area = area_;
    modal_.area.id = 0x30da1;
    modal_.frame.tag = VELKO_ABSENT;
    modal_.backdrop = {0, 0, 0, 100};
    panel_.frame.tag = VELKO_ABSENT;
    panel_.id_low = 0x9a4e1;
    panel_.default_size.tag = VELKO_ABSENT;
    panel_.max_size = INFINITY;
    panel_.resizable = panel_.separator_line = 1;
    expansion_ = {&calls, &sample_expansion, nullptr};
    sides_.wrap_mode_tag = VELKO_ABSENT;
    sides_.height.tag = sides_.gap.tag = VELKO_ABSENT;
    scroll_.bar_rect.tag = VELKO_ABSENT;
    scroll_.id_salt.tag = VELKO_ABSENT;
    scroll_.offset_x.tag = scroll_.offset_y.tag = VELKO_ABSENT;
    scroll_.max_size = {INFINITY, 200};
    scroll_.wheel_multiplier = {1, 1};
    scroll_.min_scrolled_size = {64, 64};
    scroll_.content_margin_tag = VELKO_ABSENT;
    scroll_.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    scroll_.scroll_by_bar = scroll_.scroll_by_wheel = scroll_.vertical = 1;
    builder_.layout_tag = VELKO_ABSENT;
    builder_.max_rect.tag = VELKO_ABSENT;
    builder_.sense_tag = VELKO_ABSENT;
}

// There is one widget_ record, so each call overwrites the one returned before; use a result
// before asking for the next. Text widgets borrow string literals with their byte length, while
// the editing widgets point at members of this object, so a slot's edits stay there.
VelkoWidgetRecord* Samples::widget(std::uint32_t kind) {
    VelkoWidgetRecord& w = widget_;
    // Clears what the previous kind left, so a kind without a case carries only its number and
    // zeros.
    std::memset(static_cast<void*>(&w), 0, sizeof w);
    w.kind = kind;
    switch (kind) {
        case VELKO_WIDGET_BUTTON: {
            VelkoButtonRecord& b = w.as.button;
            b.text = velko_text_borrowed("Button", 6);
            b.stroke.tag = b.fill.tag = b.corner_radius.tag = b.frame.tag = VELKO_ABSENT;
            break;
        }
        case VELKO_WIDGET_CHECKBOX: w.as.checkbox.text = velko_text_borrowed("Box", 3); break;
        case VELKO_WIDGET_COLOR_BUTTON: w.as.color_button.color = &color_; break;
        case VELKO_WIDGET_DRAG_VALUE: w.as.drag_value = velko_drag_value_record(VELKO_NUMERIC_F64, &number_); break;
        case VELKO_WIDGET_IMAGE: {
            VelkoImageRecord& im = w.as.image;
            im.source.kind = VELKO_IMAGE_TEXTURE;
            im.source.as.texture = {1, 0, 5, {32, 16}};
            im.uv = {{0, 0}, {1, 1}};
            im.rotation_tag = im.alt_text.tag = im.show_loading_spinner.tag = VELKO_ABSENT;
            im.tint = {255, 255, 255, 255};
            im.fit = VELKO_IMAGE_FIT_ORIGINAL;
            im.fit_x = im.fit_y = 1;
            im.max_size = {INFINITY, INFINITY};
            im.keep_aspect_ratio = 1;
            break;
        }
        case VELKO_WIDGET_LABEL: {
            VelkoLabelRecord& l = w.as.label;
            l.text = velko_text_borrowed("Label", 5);
            l.wrap_mode.tag = l.halign.tag = l.sense.tag = l.selectable.tag = VELKO_ABSENT;
            l.show_tooltip_when_elided = 1;
            break;
        }
        case VELKO_WIDGET_LINK: w.as.link.text = velko_text_borrowed("Link", 4); break;
        case VELKO_WIDGET_PROGRESS_BAR: {
            VelkoProgressBarRecord& p = w.as.progress_bar;
            p.text_tag = p.desired_height.tag = VELKO_ABSENT;
            p.desired_width = {VELKO_PRESENT, {}, 120.0f};
            p.progress = 0.5f;
            break;
        }
        case VELKO_WIDGET_RADIO: w.as.radio.text = velko_text_borrowed("Radio", 5); break;
        case VELKO_WIDGET_SEPARATOR: w.as.separator.spacing.tag = w.as.separator.orientation.tag = VELKO_ABSENT; break;
        case VELKO_WIDGET_SHORTCUT_PICKER:
            w.as.shortcut_picker.shortcut = &shortcut_;
            w.as.shortcut_picker.id = 0x9999;
            w.as.shortcut_picker.corner_radius.tag = VELKO_ABSENT;
            break;
        // Shares number_ with the drag value, so a value written through one is what the other
        // starts from.
        case VELKO_WIDGET_SLIDER: w.as.slider = velko_slider_record(VELKO_NUMERIC_F64, &number_, 0, 1); break;
        case VELKO_WIDGET_SPINNER: w.as.spinner.size.tag = w.as.spinner.color.tag = VELKO_ABSENT; break;
        case VELKO_WIDGET_TEXT_EDIT: w.as.text_edit = velko_text_edit_record(&string_, 0); break;
        default: break;
    }
    return &w;
}

Samples::~Samples() {
    // get also lends this string out for writing, so the vtable it carries now decides how it is
    // freed; with a null one there is nothing to call.
    if (string_.vtable) string_.vtable->destroy(&string_);
}

VelkoLayoutJobRecord Samples::sample_job() {
    VelkoLayoutJobRecord j{};
    j.text = velko_cow_borrowed("job", 3);
    j.sections = stable::make_vec<VelkoTextSectionRecord>();
    VelkoTextSectionRecord s{};
    s.font = font_;
    s.line_height.tag = VELKO_ABSENT;
    s.color = color_;
    s.background_expansion = 1.0f;
    // The section has to end at the text's length: "job" is 3 bytes. A longer text needs a larger
    // end, or its tail has no section.
    s.byte_end = 3;
    stable::push(j.sections, s);
    j.max_rows = UINT32_MAX;
    j.overflow_character.tag = VELKO_ABSENT;
    j.max_width = INFINITY;
    j.break_on_newline = 1;
    return j;
}

VelkoTextLayoutHandle Samples::sample_handle() {
    gui::Context& ctx = ui_of(region_).ctx();
    return make_handle(ctx.fonts().layout_no_wrap("handle", gui::FontId::proportional(14), gui::Color32::WHITE));
}

void release_result(VelkoPainterPair p) {
    VelkoPainter painter = velko_painter(p);
    velko_painter_drop(&painter);
}

void release_result(const VelkoTextLayoutHandle& h) {
    // The release call wants a mutable pointer, so it gets a local copy. The copy names the same
    // layout, so the caller's handle must not be used or released afterwards.
    VelkoTextLayoutHandle copy = h;
    velko_text_layout_release(&copy);
}

void release_result(VelkoResponsePair p) { release_result(velko_response(p)); }

void release_result(const VelkoResponse& r) {
    // A null box means there is nothing to drop, so an empty response passes through.
    if (r.box) r.table->drop(r.table, r.box);
}

void release_result(const VelkoOptResponse& r) {
    if (r.tag == VELKO_PRESENT) release_result(r.response);
}

void release_result(const VelkoRectResponse& r) { release_result(r.response); }
void release_result(const VelkoResponsePainter& r) {
    release_result(r.response);
    VelkoPainter painter = r.painter;
    velko_painter_drop(&painter);
}

void release_result(const VelkoCollapsingResult& r) {
    // The body is read only when its tag says it is there; the header is released in both cases.
    if (r.body_tag == VELKO_PRESENT) release_result(r.body);
    release_result(r.header);
}

void release_result(const VelkoPopupButtonResult& r) { release_result(r.response); }

void release_result(const VelkoWindowResult& r) {
    // For a hidden window the response field is not read at all.
    if (!r.hidden) release_result(r.response);
}

void release_result(const VelkoModalResult& r) {
    release_result(r.area);
    release_result(r.backdrop);
}

}  // namespace velko::ui::testing
