// The style and interaction views, and the region slots that hand out views
// into the region's style or exchange it as a whole record.
#include <cmath>
#include <memory>

#include "velko-ui/region_slots.hpp"
#include "velko-ui/style_records.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/view_slots.hpp"

namespace velko::ui {

namespace {

gui::Style& st(VelkoStyle* s) { return style_of(s); }

VelkoOptWordPair opt_pair(bool present, std::uint32_t value) {
    return present ? VelkoOptWordPair(std::uint64_t(value) << 32) : VelkoOptWordPair(VELKO_ABSENT);
}

constexpr float kMaxFontSize = 512.0f;

}  // namespace

VelkoViewPair style_view(const gui::Style& s, bool writable) noexcept {
    return make_pair<VelkoViewPair>(style_slots(writable), &s);
}
VelkoViewPair interaction_view(const gui::Interaction& s, bool writable) noexcept {
    return make_pair<VelkoViewPair>(interaction_slots(writable), &s);
}

const VelkoStyleSlots* style_slots(bool writable) noexcept {
    static constexpr VelkoStyleSlots rw = {VELKO_STYLE_SLOTS(VELKO_UI_TABLE_ENTRY, style)};
    static constexpr VelkoStyleSlots ro = {VELKO_STYLE_SLOTS(VELKO_UI_READONLY_ENTRY, style_ro)};
    return writable ? &rw : &ro;
}

const VelkoInteractionSlots* interaction_slots(bool writable) noexcept {
    static constexpr VelkoInteractionSlots rw = {VELKO_INTERACTION_SLOTS(VELKO_UI_TABLE_ENTRY, interaction)};
    static constexpr VelkoInteractionSlots ro = {VELKO_INTERACTION_SLOTS(VELKO_UI_READONLY_ENTRY, interaction_ro)};
    return writable ? &rw : &ro;
}

// ---- the style view

namespace style {

VelkoOptWordPair get_forced_text_style(const void*, VelkoStyle* s) noexcept {
    const auto& t = st(s).override_text_style;
    return opt_pair(t.has_value(), t ? text_style_to_id(*t) : 0);
}

VelkoOptFontRecord* get_forced_font(VelkoOptFontRecord* out, const void*, VelkoStyle* s) noexcept {
    VelkoOptFontRecord r{};
    r.tag = VELKO_ABSENT;
    if (const auto& f = st(s).override_font_id) {
        r.tag = VELKO_PRESENT;
        // A named family cannot be handed out as borrowed text: it reads as proportional.
        r.family = f->family.kind == gui::FontFamily::Kind::Monospace ? 1 : 0;
        r.size = f->size;
    }
    return write(out, r);
}

VelkoOptWordPair get_forced_text_valign(const void*, VelkoStyle* s) noexcept {
    const auto& a = st(s).override_text_valign;
    return opt_pair(a.has_value(), a ? std::uint32_t(*a) : 0);
}

std::uint32_t get_drag_number_text_style(const void*, VelkoStyle* s) noexcept {
    return text_style_to_id(st(s).drag_value_text_style);
}

VelkoOptWordPair get_text_wrap(const void*, VelkoStyle* s) noexcept {
    const auto& w = st(s).wrap_mode;
    return opt_pair(w.has_value(), w ? std::uint32_t(*w) : 0);
}

VelkoFloatRet get_animation_seconds(const void*, VelkoStyle* s) noexcept { return f32(st(s).animation_time); }
std::uint8_t get_explanation_hints(const void*, VelkoStyle* s) noexcept { return flag(st(s).explanation_tooltips); }
std::uint8_t get_single_axis_scroll(const void*, VelkoStyle* s) noexcept {
    return flag(st(s).always_scroll_the_only_direction);
}

VelkoScrollAnimation* get_scroll_motion(VelkoScrollAnimation* out, const void*, VelkoStyle* s) noexcept {
    const gui::ScrollAnimation& a = st(s).scroll_animation;
    return write(out, VelkoScrollAnimation{a.points_per_second, a.min_duration, a.max_duration});
}

std::uint8_t get_compact_menus(const void*, VelkoStyle* s) noexcept { return flag(st(s).compact_menu_style); }

void set_forced_text_style(const void*, VelkoStyle* s, std::uint8_t tag, std::uint32_t id) noexcept {
    if (tag != VELKO_PRESENT) {
        st(s).override_text_style.reset();
    } else if (auto t = text_style_from_id(id)) {
        st(s).override_text_style = *t;
    }
}

void set_forced_font(const void*, VelkoStyle* s, std::uint8_t tag, std::uint32_t family, const std::uint8_t* name,
                     std::uint32_t name_len, float size) noexcept {
    gui::Style& style = st(s);
    if (tag != VELKO_PRESENT) {
        style.override_font_id.reset();
        return;
    }
    gui::FontId f;
    switch (family) {
        case 0: f.family = gui::FontFamily::proportional(); break;
        case 1: f.family = gui::FontFamily::monospace(); break;
        case 2: f.family = gui::FontFamily::named(text_arg(name, name_len, "StyleSlots.set_forced_font")); break;
        default:
            log_once("StyleSlots.set_forced_font: font family " + std::to_string(family) +
                     " is not one of 0 to 2, taken as 0");
            f.family = gui::FontFamily::proportional();
    }
    if (std::isfinite(size) && size > 0.0f) {
        f.size = std::min(size, kMaxFontSize);
        if (size > kMaxFontSize) log_once("StyleSlots.set_forced_font: a size above 512 points is taken as 512");
    } else {
        log_once("StyleSlots.set_forced_font: a size that is not a number above 0 is taken as the body text's");
        f.size = style.font_id(gui::TextStyle::body()).size;
    }
    style.override_font_id = std::move(f);
}

void set_forced_text_valign(const void*, VelkoStyle* s, std::uint8_t tag, std::uint32_t align) noexcept {
    if (tag != VELKO_PRESENT)
        st(s).override_text_valign.reset();
    else if (align <= 2)
        st(s).override_text_valign = gui::Align(align);
    else
        log_once("StyleSlots.set_forced_text_valign: alignment " + std::to_string(align) +
                 " is not one of 0 to 2, nothing changed");
}

void set_drag_number_text_style(const void*, VelkoStyle* s, std::uint32_t id) noexcept {
    if (auto t = text_style_from_id(id)) st(s).drag_value_text_style = *t;
}

void set_text_wrap(const void*, VelkoStyle* s, std::uint8_t tag, std::uint32_t mode) noexcept {
    if (tag != VELKO_PRESENT)
        st(s).wrap_mode.reset();
    else if (mode <= 2)
        st(s).wrap_mode = gui::TextWrapMode(mode);
    else
        log_once("StyleSlots.set_text_wrap: wrap mode " + std::to_string(mode) +
                 " is not one of 0 to 2, nothing changed");
}

void set_animation_seconds(const void*, VelkoStyle* s, float seconds) noexcept { st(s).animation_time = seconds; }
void set_explanation_hints(const void*, VelkoStyle* s, std::uint8_t on) noexcept {
    st(s).explanation_tooltips = on != 0;
}
void set_single_axis_scroll(const void*, VelkoStyle* s, std::uint8_t on) noexcept {
    st(s).always_scroll_the_only_direction = on != 0;
}
void set_scroll_motion(const void*, VelkoStyle* s, float points_per_second, float min_duration,
                       float max_duration) noexcept {
    st(s).scroll_animation = {points_per_second, min_duration, max_duration};
}
void set_compact_menus(const void*, VelkoStyle* s, std::uint8_t on) noexcept { st(s).compact_menu_style = on != 0; }

VelkoViewPair spacing(const void*, VelkoStyle* s) noexcept { return spacing_view(st(s).spacing, true); }
VelkoViewPair spacing_mut(const void*, VelkoStyle* s) noexcept { return spacing_view(st(s).spacing, true); }

VelkoSpacingCopyRecord* get_spacing_record(VelkoSpacingCopyRecord* out, const void*, VelkoStyle* s) noexcept {
    return update(out, [&](VelkoSpacingCopyRecord& r) { fill(r, st(s).spacing); });
}
void set_spacing_record(const void*, VelkoStyle* s, const VelkoSpacingCopyRecord* record) noexcept {
    if (record)
        st(s).spacing = spacing_from(*record);
    else
        log_once("StyleSlots.set_spacing_record: no record given (address 0), nothing changed");
}

VelkoViewPair interaction(const void*, VelkoStyle* s) noexcept { return interaction_view(st(s).interaction, true); }
VelkoViewPair interaction_mut(const void*, VelkoStyle* s) noexcept { return interaction_view(st(s).interaction, true); }

VelkoInteractionCopyRecord* get_interaction_record(VelkoInteractionCopyRecord* out, const void*,
                                                   VelkoStyle* s) noexcept {
    return update(out, [&](VelkoInteractionCopyRecord& r) { fill(r, st(s).interaction); });
}
void set_interaction_record(const void*, VelkoStyle* s, const VelkoInteractionCopyRecord* record) noexcept {
    if (record)
        st(s).interaction = interaction_from(*record);
    else
        log_once("StyleSlots.set_interaction_record: no record given (address 0), nothing changed");
}

VelkoViewPair visuals(const void*, VelkoStyle* s) noexcept { return visuals_view(st(s).visuals, true); }
VelkoViewPair visuals_mut(const void*, VelkoStyle* s) noexcept { return visuals_view(st(s).visuals, true); }

VelkoVisualsRecord* get_visuals_record(VelkoVisualsRecord* out, const void*, VelkoStyle* s) noexcept {
    return update(out, [&](VelkoVisualsRecord& r) { fill(r, st(s).visuals); });
}
void set_visuals_record(const void*, VelkoStyle* s, const VelkoVisualsRecord* record) noexcept {
    if (record)
        st(s).visuals = visuals_from(*record);
    else
        log_once("StyleSlots.set_visuals_record: no record given (address 0), nothing changed");
}

VelkoFrameStyleRecord* get_frame_style(VelkoFrameStyleRecord* out, const void*, VelkoStyle* s) noexcept {
    return write(out, frame_style_record(st(s)));
}

void apply_menu_look(const void*, VelkoStyle* s) noexcept { st(s).apply_menu_look(); }

}  // namespace style

namespace style_ro {

VelkoViewPair spacing(const void*, VelkoStyle* s) noexcept { return spacing_view(st(s).spacing, false); }
VelkoViewPair spacing_mut(const void*, VelkoStyle* s) noexcept { return spacing_view(st(s).spacing, false); }
VelkoViewPair interaction(const void*, VelkoStyle* s) noexcept { return interaction_view(st(s).interaction, false); }
VelkoViewPair interaction_mut(const void*, VelkoStyle* s) noexcept {
    return interaction_view(st(s).interaction, false);
}
VelkoViewPair visuals(const void*, VelkoStyle* s) noexcept { return visuals_view(st(s).visuals, false); }
VelkoViewPair visuals_mut(const void*, VelkoStyle* s) noexcept { return visuals_view(st(s).visuals, false); }

}  // namespace style_ro

// ---- the interaction view

namespace interaction {

namespace {
gui::Interaction& in(VelkoInteraction* i) { return interaction_of(i); }
}  // namespace

VelkoFloatRet get_interact_radius(const void*, VelkoInteraction* i) noexcept { return f32(in(i).interact_radius); }
VelkoFloatRet get_resize_grab_radius_side(const void*, VelkoInteraction* i) noexcept {
    return f32(in(i).resize_grab_radius_side);
}
VelkoFloatRet get_resize_grab_radius_corner(const void*, VelkoInteraction* i) noexcept {
    return f32(in(i).resize_grab_radius_corner);
}
std::uint8_t get_show_tooltips_only_when_still(const void*, VelkoInteraction* i) noexcept {
    return flag(in(i).show_tooltips_only_when_still);
}
VelkoFloatRet get_tooltip_delay(const void*, VelkoInteraction* i) noexcept { return f32(in(i).tooltip_delay); }
VelkoFloatRet get_tooltip_grace_time(const void*, VelkoInteraction* i) noexcept {
    return f32(in(i).tooltip_grace_time);
}
std::uint8_t get_selectable_labels(const void*, VelkoInteraction* i) noexcept { return flag(in(i).selectable_labels); }
std::uint8_t get_multi_widget_text_select(const void*, VelkoInteraction* i) noexcept {
    return flag(in(i).multi_widget_text_select);
}
void set_interact_radius(const void*, VelkoInteraction* i, float value) noexcept { in(i).interact_radius = value; }
void set_resize_grab_radius_side(const void*, VelkoInteraction* i, float value) noexcept {
    in(i).resize_grab_radius_side = value;
}
void set_resize_grab_radius_corner(const void*, VelkoInteraction* i, float value) noexcept {
    in(i).resize_grab_radius_corner = value;
}
void set_show_tooltips_only_when_still(const void*, VelkoInteraction* i, std::uint8_t on) noexcept {
    in(i).show_tooltips_only_when_still = on != 0;
}
void set_tooltip_delay(const void*, VelkoInteraction* i, float value) noexcept { in(i).tooltip_delay = value; }
void set_tooltip_grace_time(const void*, VelkoInteraction* i, float value) noexcept {
    in(i).tooltip_grace_time = value;
}
void set_selectable_labels(const void*, VelkoInteraction* i, std::uint8_t on) noexcept {
    in(i).selectable_labels = on != 0;
}
void set_multi_widget_text_select(const void*, VelkoInteraction* i, std::uint8_t on) noexcept {
    in(i).multi_widget_text_select = on != 0;
}

}  // namespace interaction

// ---- the region's style

namespace region {

namespace {

// The region keeps the style a view points into for as long as it lives.
const gui::Style& lent(gui::Ui& u) {
    u.keep_style_alive();
    return u.style();
}
gui::Style& lent_mut(gui::Ui& u) {
    gui::Style& s = u.style_mut();
    u.keep_style_alive();
    return s;
}

}  // namespace

VelkoViewPair style(const void*, VelkoRegion* r) noexcept { return style_view(lent(ui_of(r)), false); }
VelkoViewPair style_mut(const void*, VelkoRegion* r) noexcept { return style_view(lent_mut(ui_of(r)), true); }

VelkoStyleRecord* get_style(VelkoStyleRecord* out, const void*, VelkoRegion* r) noexcept {
    return update(out, [&](VelkoStyleRecord& rec) { fill(rec, ui_of(r).style()); });
}

void set_style(const void*, VelkoRegion* r, const VelkoStyleRecord* style) noexcept {
    if (!style) {
        log_once("RegionSlots.set_style: no style record given (address 0), nothing changed");
        return;
    }
    ui_of(r).set_style(std::make_shared<const gui::Style>(style_from(*style)));
}

VelkoViewPair spacing(const void*, VelkoRegion* r) noexcept { return spacing_view(lent(ui_of(r)).spacing, false); }
VelkoViewPair spacing_mut(const void*, VelkoRegion* r) noexcept {
    return spacing_view(lent_mut(ui_of(r)).spacing, true);
}
VelkoViewPair interaction(const void*, VelkoRegion* r) noexcept {
    return interaction_view(lent(ui_of(r)).interaction, false);
}
VelkoViewPair interaction_mut(const void*, VelkoRegion* r) noexcept {
    return interaction_view(lent_mut(ui_of(r)).interaction, true);
}
VelkoViewPair visuals(const void*, VelkoRegion* r) noexcept { return visuals_view(lent(ui_of(r)).visuals, false); }
VelkoViewPair visuals_mut(const void*, VelkoRegion* r) noexcept {
    return visuals_view(lent_mut(ui_of(r)).visuals, true);
}

}  // namespace region

}  // namespace velko::ui
