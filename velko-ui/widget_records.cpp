/*
 * Turns a plug-in's widget records into the GUI library's options, draws the widget and hands back
 * its response. add_widget copies the record and picks a helper by kind; the helper replaces many
 * bad values with a default or a limit and calls the library. Pointers inside the record still
 * lead to the plug-in's memory, so numbers, colours, strings and shortcuts are edited there.
 * Numbers pass through NumberRef and with_number, which stores a value only after a real change.
 * The shortcut picker also keeps a waiting flag between frames in the context's memory.
 */
#include "velko-ui/widget_records.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "gui/color_picker.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/context_slots.hpp"
#include "velko-ui/records.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/velko_string.hpp"

namespace velko::ui {

// ---------------------------------------------------------------- numbers

std::optional<NumberRef> NumberRef::from(const VelkoNumericRef& r, const char* slot) {
    // The kind is checked before a NumberRef exists, because get, set and bits treat whatever they
    // do not list as a signed 64-bit number and would touch 8 bytes at the address.
    if (r.kind > VELKO_NUMERIC_ISIZE) {
        log_once(std::string(slot) + ": numeric kind " + std::to_string(r.kind) +
                 " is not one of 0 to 11, nothing shown");
        return std::nullopt;
    }
    if (!r.value) {
        log_once(std::string(slot) + ": no number given (address 0)");
        return std::nullopt;
    }
    return NumberRef(r.kind, r.value);
}

namespace {

template <class T>
T load(const void* p) {
    // Copied with memcpy, so the plug-in's number may sit at any address, aligned or not.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
double store(void* p, double v) {
    // The caller gets what the number now holds, not v, so that with_number can tell whether the
    // stored value differs from the one before.
    const T t = gui::saturate_cast<T>(v);
    std::memcpy(p, &t, sizeof t);
    return double(t);
}

}  // namespace

double NumberRef::get() const {
    switch (kind_) {
        case VELKO_NUMERIC_F32: return double(load<float>(p_));
        case VELKO_NUMERIC_F64: return load<double>(p_);
        case VELKO_NUMERIC_U8: return double(load<std::uint8_t>(p_));
        case VELKO_NUMERIC_U16: return double(load<std::uint16_t>(p_));
        // USIZE, like ISIZE below, is 32 bits wide whatever the host's own pointer size.
        case VELKO_NUMERIC_U32:
        case VELKO_NUMERIC_USIZE: return double(load<std::uint32_t>(p_));
        // A double holds whole numbers exactly up to 2^53: 9007199254740993 reads as
        // 9007199254740992. This is one reason why with_number must not write back a value that
        // was merely shown.
        case VELKO_NUMERIC_U64: return double(load<std::uint64_t>(p_));
        case VELKO_NUMERIC_I8: return double(load<std::int8_t>(p_));
        case VELKO_NUMERIC_I16: return double(load<std::int16_t>(p_));
        case VELKO_NUMERIC_I32:
        case VELKO_NUMERIC_ISIZE: return double(load<std::int32_t>(p_));
        default: return double(load<std::int64_t>(p_));
    }
}

double NumberRef::set(double v) const {
    switch (kind_) {
        case VELKO_NUMERIC_F32: {
            // Narrowing can change the value: 0.1 comes back as about 0.1000000015, and that is
            // what the caller gets.
            const float f = float(v);
            std::memcpy(p_, &f, sizeof f);
            return double(f);
        }
        case VELKO_NUMERIC_F64: std::memcpy(p_, &v, sizeof v); return v;
        case VELKO_NUMERIC_U8: return store<std::uint8_t>(p_, v);
        case VELKO_NUMERIC_U16: return store<std::uint16_t>(p_, v);
        case VELKO_NUMERIC_U32:
        case VELKO_NUMERIC_USIZE: return store<std::uint32_t>(p_, v);
        case VELKO_NUMERIC_U64: return store<std::uint64_t>(p_, v);
        case VELKO_NUMERIC_I8: return store<std::int8_t>(p_, v);
        case VELKO_NUMERIC_I16: return store<std::int16_t>(p_, v);
        case VELKO_NUMERIC_I32:
        case VELKO_NUMERIC_ISIZE: return store<std::int32_t>(p_, v);
        default: return store<std::int64_t>(p_, v);
    }
}

unsigned NumberRef::bits() const {
    switch (kind_) {
        case VELKO_NUMERIC_F32:
        case VELKO_NUMERIC_U32:
        case VELKO_NUMERIC_USIZE:
        case VELKO_NUMERIC_I32:
        case VELKO_NUMERIC_ISIZE: return 32;
        case VELKO_NUMERIC_U8:
        case VELKO_NUMERIC_I8: return 8;
        case VELKO_NUMERIC_U16:
        case VELKO_NUMERIC_I16: return 16;
        default: return 64;
    }
}

namespace {

constexpr int kMaxDecimals = 15;

int decimals_from(std::uint32_t v, const char* what) {
    // Counts up to 15 pass unchanged; 20 is logged and becomes 15.
    if (v <= std::uint32_t(kMaxDecimals)) return int(v);
    log_once(std::string(what) + " of " + std::to_string(v) + " is more than " + std::to_string(kMaxDecimals) +
             ", taken as " + std::to_string(kMaxDecimals));
    return kMaxDecimals;
}

std::optional<gui::NumberFormat> format_from(const VelkoOptNumberFormat& f, const NumberRef& n) {
    if (f.tag != VELKO_PRESENT) return std::nullopt;
    gui::NumberFormat out;
    if (f.base <= VELKO_HEXADECIMAL) {
        out.base = gui::NumberFormat::Base(f.base);
    } else {
        // out.base keeps NumberFormat's own default here, so the message is right only while that
        // default is hexadecimal.
        log_once("number format: base " + std::to_string(f.base) + " is not one of 0 to 2, taken as hexadecimal");
    }
    // 64 digits are enough to write a 64-bit number out in binary.
    out.min_digits = std::min(f.min_digits, 64u);
    out.twos_complement = f.twos_complement != 0;
    out.upper = f.upper_case != 0;
    // Two's complement needs the width of the number: -1 is FF in 8 bits but FFFF in 16.
    out.bits = n.bits();
    return out;
}

std::string opt_text(VelkoOptCowString& s) { return s.tag == VELKO_PRESENT ? take_cow_string(s.value) : std::string(); }

double finite_or(double v, double d) { return std::isfinite(v) ? v : d; }

// Shows a widget over the number and writes it back only when the widget changed it.
template <class Show>
gui::Response with_number(const NumberRef& n, Show show) {
    // The widget edits a working copy, v; the plug-in's number stays untouched until set is called
    // below.
    const double before = n.get();
    double v = before;
    gui::Response r = show(v);
    // NaN differs from itself, so without the last test a number that was NaN and still is would
    // count as changed.
    if (r.changed && !(v == before) && !(std::isnan(v) && std::isnan(before))) {
        const double stored = n.set(v);
        // The stored value decides: if an f32 holds 1.0 and the widget gives 1.00000001, the float
        // rounds back to 1.0 and no change is reported.
        r.changed = !(stored == before);
    } else {
        r.changed = false;
    }
    return r;
}

gui::Response drag_value_of(gui::Ui& ui, VelkoDragValueRecord& d) {
    gui::DragValueOptions o;
    // The texts are taken before the number is checked, so the early return does not leave them
    // behind in the record.
    o.prefix = opt_text(d.prefix);
    o.suffix = opt_text(d.suffix);
    const auto n = NumberRef::from(d.value, "drag value");
    if (!n) return gui::Response{};
    o.format = format_from(d.format, *n);
    if (d.max_decimals.tag == VELKO_PRESENT) o.max_decimals = decimals_from(d.max_decimals.value, "maximum decimals");
    // A NaN limit means no limit on that side; infinities pass as they are.
    o.min = std::isnan(d.min) ? -gui::kInf : d.min;
    o.max = std::isnan(d.max) ? gui::kInf : d.max;
    o.speed = finite_or(d.speed, 1.0);
    o.min_decimals = decimals_from(d.min_decimals, "minimum decimals");
    o.clamp_existing_to_range = d.clamp_existing_to_range != 0;
    o.update_while_editing = d.update_while_editing != 0;
    o.integer = n->is_integer();
    return with_number(*n, [&](double& v) { return gui::drag_value(ui, v, o); });
}

gui::Response slider_of(gui::Ui& ui, VelkoSliderRecord& s) {
    gui::SliderOptions o;
    // As in drag_value_of, the texts come before the number check and its early return.
    if (s.text.tag == VELKO_PRESENT) o.text = widget_text_from_record(&s.text.value);
    o.prefix = opt_text(s.prefix);
    o.suffix = opt_text(s.suffix);
    const auto n = NumberRef::from(s.value, "slider");
    if (!n) return gui::Response{};
    o.format = format_from(s.format, *n);
    o.logarithmic = s.logarithmic != 0;
    o.smallest_positive = s.smallest_positive;
    o.largest_finite = s.largest_finite;
    o.min = s.min;
    o.max = s.max;
    if (s.drag_speed.tag == VELKO_PRESENT && std::isfinite(s.drag_speed.value)) o.drag_speed = s.drag_speed.value;
    if (s.max_decimals.tag == VELKO_PRESENT) o.max_decimals = decimals_from(s.max_decimals.value, "maximum decimals");
    // A step must be finite and above zero; 0, -1 or NaN leaves o.step as it was, as if the
    // plug-in had sent none.
    if (s.step.tag == VELKO_PRESENT && std::isfinite(s.step.value) && s.step.value > 0.0) o.step = s.step.value;
    if (s.handle_shape.tag == VELKO_PRESENT) {
        gui::HandleShape h;
        h.kind =
            s.handle_shape.kind == VELKO_HANDLE_RECT ? gui::HandleShape::Kind::Rect : gui::HandleShape::Kind::Circle;
        // A bad ratio keeps HandleShape's default; a kind other than VELKO_HANDLE_RECT has already
        // become a circle.
        if (std::isfinite(s.handle_shape.aspect_ratio) && s.handle_shape.aspect_ratio > 0.0f)
            h.aspect_ratio = s.handle_shape.aspect_ratio;
        o.handle_shape = h;
    }
    o.min_decimals = decimals_from(s.min_decimals, "minimum decimals");
    if (s.clamping <= VELKO_CLAMP_ALWAYS) {
        o.clamping = gui::SliderClamping(s.clamping);
    } else {
        // o.clamping keeps the default of SliderOptions, which must stay the "always" setting for
        // this message to hold.
        log_once("slider: clamping " + std::to_string(s.clamping) + " is not one of 0 to 2, taken as always");
    }
    o.vertical = s.vertical != 0;
    // An absent tag leaves the option at its default, so an explicit 0 is not the same as saying
    // nothing.
    if (s.trailing_fill.tag == VELKO_PRESENT) o.trailing_fill = s.trailing_fill.value != 0;
    o.smart_aim = s.smart_aim != 0;
    o.show_value = s.show_value != 0;
    o.update_while_editing = s.update_while_editing != 0;
    o.integer = n->is_integer();
    return with_number(*n, [&](double& v) { return gui::slider(ui, v, o); });
}

// ---------------------------------------------------------------- other payloads

gui::CornerRadius radius_from(const VelkoCornerRadiusRecord& r) { return {r.nw, r.ne, r.sw, r.se}; }

gui::Response button_of(gui::Ui& ui, VelkoButtonRecord& b) {
    gui::ButtonOptions o;
    gui::RichText text = widget_text_from_record(&b.text);
    if (b.stroke.tag == VELKO_PRESENT) {
        // A width that is negative, NaN or infinite becomes 0.
        o.stroke = gui::Stroke{finite_or(b.stroke.value.width, 0.0f) > 0.0f ? b.stroke.value.width : 0.0f,
                               color_from(b.stroke.value.color)};
        // A stroke asks for a frame, but the frame field is read after this and wins: a stroke
        // together with frame 0 gives no frame.
        o.frame = true;
    }
    if (b.fill.tag == VELKO_PRESENT) o.fill = color_from(b.fill.value);
    if (b.corner_radius.tag == VELKO_PRESENT) o.corner_radius = radius_from(b.corner_radius.value);
    if (b.frame.tag == VELKO_PRESENT) o.frame = b.frame.value != 0;
    o.selected = b.selected != 0;
    o.small = b.small != 0;
    return gui::button(ui, std::move(text), o);
}

gui::Response label_of(gui::Ui& ui, VelkoLabelRecord& l) {
    gui::LabelOptions o;
    gui::RichText text = widget_text_from_record(&l.text);
    if (l.wrap_mode.tag == VELKO_PRESENT) {
        // An unknown mode leaves o.wrap_mode at its default, the same as an absent tag.
        if (l.wrap_mode.value <= VELKO_WRAP_TRUNCATE)
            o.wrap_mode = gui::TextWrapMode(l.wrap_mode.value);
        else
            log_once("label: wrap mode " + std::to_string(l.wrap_mode.value) + " is not one of 0 to 2, ignored");
    }
    if (l.halign.tag == VELKO_PRESENT) o.halign = align_from(l.halign.value, "label alignment");
    if (l.sense.tag == VELKO_PRESENT) o.sense = sense_from(l.sense.value);
    if (l.selectable.tag == VELKO_PRESENT) o.selectable = l.selectable.value != 0;
    o.show_tooltip_when_elided = l.show_tooltip_when_elided != 0;
    return gui::label(ui, std::move(text), o);
}

gui::Response progress_of(gui::Ui& ui, VelkoProgressBarRecord& p) {
    gui::ProgressBarOptions o;
    if (p.text_tag == VELKO_PRESENT) {
        // The percentage form does not read p.text; any other form value counts as custom text.
        if (p.text_form == VELKO_PROGRESS_PERCENTAGE) {
            o.text = gui::ProgressBarOptions::Text::Percentage;
        } else {
            o.text = gui::ProgressBarOptions::Text::Custom;
            // Just the characters are kept; the styling of the rich text is dropped.
            o.custom_text = widget_text_from_record(&p.text).text;
        }
    }
    // A width of -5 becomes 0, while NaN and infinity leave the option at its default.
    if (p.desired_width.tag == VELKO_PRESENT && std::isfinite(p.desired_width.value))
        o.desired_width = std::max(p.desired_width.value, 0.0f);
    if (p.desired_height.tag == VELKO_PRESENT && std::isfinite(p.desired_height.value))
        o.desired_height = std::max(p.desired_height.value, 0.0f);
    o.animate = p.animate != 0;
    return gui::progress_bar(ui, p.progress, o);
}

gui::Response separator_of(gui::Ui& ui, const VelkoSeparatorRecord& s) {
    gui::SeparatorOptions o;
    if (s.spacing.tag == VELKO_PRESENT && std::isfinite(s.spacing.value)) o.spacing = std::max(s.spacing.value, 0.0f);
    o.grow = finite_or(s.extension, 0.0f);
    if (s.orientation.tag == VELKO_PRESENT) {
        // 0 is vertical and 1 is not; any other value leaves o.vertical as it was.
        if (s.orientation.value <= 1)
            o.vertical = s.orientation.value == 0;
        else
            log_once("separator: orientation " + std::to_string(s.orientation.value) +
                     " is not 0 or 1, the layout decides");
    }
    return gui::separator(ui, o);
}

gui::Response spinner_of(gui::Ui& ui, const VelkoSpinnerRecord& s) {
    std::optional<float> size;
    // A size of 0 or less is treated as not given.
    if (s.size.tag == VELKO_PRESENT && std::isfinite(s.size.value) && s.size.value > 0.0f) size = s.size.value;
    std::optional<gui::Color32> color;
    if (s.color.tag == VELKO_PRESENT) color = color_from(s.color.value);
    return gui::spinner(ui, size, color);
}

gui::Response image_of(gui::Ui& ui, VelkoImageRecord& im) {
    gui::ImageOptions o;
    // Taken before the source check, so the text is dealt with even when there is no source to
    // show.
    if (im.alt_text.tag == VELKO_PRESENT) o.alt_text = take_cow_string(im.alt_text.value);
    const std::optional<gui::ImageSource> src = image_source_from_record(ui.ctx(), &im.source);
    if (!src) return gui::Response{};
    o.uv = rect_from(im.uv);
    if (im.rotation_tag == VELKO_PRESENT)
        o.rotation = gui::ImageRotation{im.rotation_angle, {im.rotation_pivot.x, im.rotation_pivot.y}};
    o.bg_fill = color_from(im.bg_fill);
    o.tint = color_from(im.tint);
    o.corner_radius = radius_from(im.corner_radius);
    const gui::Vec2 fit(im.fit_x, im.fit_y);
    // fit_x and fit_y form a pair in the two named cases. In the default, which also catches
    // unknown kinds, fit_x alone is used and fit_y is ignored.
    switch (im.fit) {
        case VELKO_IMAGE_FIT_FRACTION: o.fit = gui::ImageFit::fraction(fit); break;
        case VELKO_IMAGE_FIT_EXACT: o.fit = gui::ImageFit::exact(fit); break;
        default: o.fit = gui::ImageFit::original(im.fit_x); break;
    }
    // Each axis stands alone: a NaN width becomes unlimited while the height keeps its limit.
    o.max_size = {std::isnan(im.max_size.x) ? gui::kInf : im.max_size.x,
                  std::isnan(im.max_size.y) ? gui::kInf : im.max_size.y};
    o.keep_aspect_ratio = im.keep_aspect_ratio != 0;
    o.texture_options = texture_options_from(&im.texture_options);
    if (im.show_loading_spinner.tag == VELKO_PRESENT) o.show_loading_spinner = im.show_loading_spinner.value != 0;
    o.sense = sense_from(im.sense);
    return gui::image(ui, *src, o);
}

gui::Response color_button_of(gui::Ui& ui, const VelkoColorButtonRecord& c) {
    if (!c.color) {
        log_once("colour button: no colour given (address 0)");
        return gui::Response{};
    }
    // c.color points at the plug-in's own colour, so the edit lands there and not in the copied
    // record.
    return edit_color32(ui, *c.color);
}

gui::Response text_edit_of(gui::Ui& ui, VelkoTextEditRecord& t) {
    // Built before the null check, so that hint, prefix and suffix are read from the record on
    // both paths.
    gui::TextEditOptions o = text_edit_options_from(t, ui.style());
    if (!t.text) {
        log_once("text field: no string given (address 0)");
        return gui::Response{};
    }
    // Editing happens in the plug-in's string itself. Its ptr, len and cap may all differ
    // afterwards, so a plug-in must read them again after the call.
    VelkoStringBuffer buf(*t.text);
    return gui::text_edit(ui, buf, o);
}

}  // namespace

gui::Response edit_color32(gui::Ui& ui, VelkoColor32& color) {
    gui::Color32 c = color_from(color);
    gui::Response r = gui::color_edit_button_srgba(ui, c, gui::ColorAlpha::BlendOrAdditive);
    // Without a change the plug-in's bytes are not written at all.
    if (r.changed) color = {c.r, c.g, c.b, c.a};
    return r;
}

// ---------------------------------------------------------------- shortcut picker

std::string shortcut_caption(const VelkoShortcutRecord& s, bool unset) {
    // A key code the library does not know reads the same as no shortcut. Otherwise the parts come
    // in a fixed order: ctrl, shift and ArrowUp give "Ctrl+Shift+Up".
    const std::optional<gui::Key> key = gui::key_from_code(s.key);
    if (unset || !key) return "Keybind not set";
    std::string out;
    auto add = [&](std::string_view part) {
        if (!out.empty()) out += '+';
        out += part;
    };
    if (s.ctrl) add("Ctrl");
    if (s.alt) add("Alt");
    if (s.shift) add("Shift");
    switch (*key) {
        case gui::Key::ArrowDown: add("Down"); break;
        case gui::Key::ArrowLeft: add("Left"); break;
        case gui::Key::ArrowRight: add("Right"); break;
        case gui::Key::ArrowUp: add("Up"); break;
        default:
            // Relies on Num0 to Num9 being consecutive: Num7 lies 7 after Num0 and gives the
            // character '7'.
            if (*key >= gui::Key::Num0 && *key <= gui::Key::Num9)
                add(std::string(1, char('0' + (int(*key) - int(gui::Key::Num0)))));
            else
                add(gui::key_name(*key));
    }
    return out;
}

namespace {

// Kept in the context's memory under the picker's id, so a wait lasts across frames; two pickers
// with one id would share it.
struct PickerWaiting {
    bool on = false;
};

}  // namespace

gui::Response shortcut_picker(gui::Ui& ui, VelkoShortcutRecord* shortcut, std::uint64_t id,
                              std::optional<gui::CornerRadius> radius, bool unset) {
    if (!shortcut) {
        log_once("shortcut picker: no shortcut record given (address 0)");
        return gui::Response{};
    }
    gui::Context& ctx = ui.ctx();
    const gui::Id key = gui::Id::from_raw(id);
    const PickerWaiting* stored = ctx.memory().data.get<PickerWaiting>(key);
    const bool was_waiting = stored && stored->on;
    bool waiting = was_waiting;

    gui::ButtonOptions look;
    look.selected = waiting;
    look.corner_radius = radius;
    // The caption is made before a key is taken below, so a new shortcut shows from the next
    // frame.
    gui::Response r = gui::button(ui, shortcut_caption(*shortcut, unset), look);
    const bool activated = r.fake_primary_click || r.clicked_by(gui::PointerButton::Primary);
    // Activating the button a second time cancels the wait and leaves the shortcut as it was. This
    // comes before the key search, so an Enter or Space that activates the button is not taken as
    // the shortcut.
    if (waiting && activated) {
        waiting = false;
    } else if (waiting || activated) {
        if (r.clicked_elsewhere()) {
            waiting = false;
        } else if (!waiting) {
            // The press that started the wait (Enter, Space or a click) is not the shortcut:
            // the next key press is taken from the next frame on.
            waiting = true;
        } else {
            std::vector<gui::Event>& events = ctx.input_mut().events;
            for (auto it = events.begin(); it != events.end(); ++it) {
                // Releases and auto-repeats are skipped, so a key still held from starting the
                // wait does not become the shortcut.
                if (it->kind != gui::Event::Kind::Key || !it->pressed || it->repeat) continue;
                // shortcut_caption reads this number back through key_from_code, so both must use
                // the same codes.
                shortcut->key = std::uint32_t(it->key);
                shortcut->alt = flag(it->modifiers.alt);
                shortcut->ctrl = flag(it->modifiers.ctrl);
                shortcut->shift = flag(it->modifiers.shift);
                // Removed so that widgets drawn later in this frame do not act on the same press.
                // Erasing invalidates the iterator, so the fields are copied first and the loop
                // ends right after.
                events.erase(it);
                r.mark_changed();
                waiting = false;
                break;
            }
        }
    }
    // Stored only when the flag flips, so an idle picker adds nothing to the memory.
    if (waiting != was_waiting) ctx.memory().data.insert(key, PickerWaiting{waiting});
    return r;
}

// ---------------------------------------------------------------- text edit record

gui::TextEditOptions text_edit_options_from(VelkoTextEditRecord& r, const gui::Style& style) {
    gui::TextEditOptions o;
    o.multiline = r.multiline != 0;
    switch (r.font.kind) {
        case VELKO_FONT_CHOICE_DEFAULT: break;
        case VELKO_FONT_CHOICE_FONT: {
            // Starting from the style's body font gives a bad size something to fall back on: 0 or
            // NaN keeps the body size, while 900 becomes 512.
            gui::FontId f = style.font_id(gui::TextStyle::body());
            if (std::isfinite(r.font.size) && r.font.size > 0.0f) f.size = std::min(r.font.size, 512.0f);
            switch (r.font.family) {
                case VELKO_FONT_PROPORTIONAL: f.family = gui::FontFamily::proportional(); break;
                case VELKO_FONT_MONOSPACE: f.family = gui::FontFamily::monospace(); break;
                case VELKO_FONT_NAMED:
                    f.family = gui::FontFamily::named(text_arg(r.font.name, r.font.name_len, "text field font"));
                    break;
                default:
                    log_once("text field: font family " + std::to_string(r.font.family) +
                             " is not one of 0 to 2, taken as proportional");
                    f.family = gui::FontFamily::proportional();
            }
            o.font = f;
            break;
        }
        // For this choice the family field carries the id of a text style.
        case VELKO_FONT_CHOICE_TEXT_STYLE: o.text_style = text_style_from_id(r.font.family); break;
        default:
            log_once("text field: font choice " + std::to_string(r.font.kind) + " is not one of 0 to 2, the default");
    }
    o.hint_text = widget_text_from_record(&r.hint);
    o.prefix = widget_text_from_record(&r.prefix);
    o.suffix = widget_text_from_record(&r.suffix);
    if (r.frame.tag == VELKO_PRESENT) o.frame = frame_from(r.frame.value);
    // An id of 0 counts as none even when the tag says present.
    if (r.id.tag == VELKO_PRESENT && r.id.value != 0) o.id = gui::Id::from_raw(r.id.value);
    if (r.text_color.tag == VELKO_PRESENT) o.text_color = color_from(r.text_color.value);
    if (r.desired_width.tag == VELKO_PRESENT && std::isfinite(r.desired_width.value))
        o.desired_width = std::max(r.desired_width.value, 0.0f);
    // 0 rows become 1, and 5000 become 1000.
    o.desired_rows = std::clamp<std::size_t>(r.desired_rows, 1, 1000);
    // Both axes must be valid or neither is used: a size of -1 by 20 drops the 20 as well.
    if (r.min_size.x >= 0.0f && r.min_size.y >= 0.0f && std::isfinite(r.min_size.x) && std::isfinite(r.min_size.y))
        o.min_size = {r.min_size.x, r.min_size.y};
    o.align = {align_from(r.halign, "text field alignment"), align_from(r.valign, "text field alignment")};
    // A limit of 0 is passed on as a real limit; no limit has its own value.
    if (r.char_limit != VELKO_NO_CHAR_LIMIT) o.char_limit = r.char_limit;
    if (r.background_color.tag == VELKO_PRESENT) o.background_color = color_from(r.background_color.value);
    o.margin = margin_from(r.margin);
    o.password = r.password != 0;
    o.interactive = r.interactive != 0;
    o.cursor_at_end = r.cursor_at_end != 0;
    // A multiline field gets no clipping whatever the record says, so o.multiline must be set
    // before this.
    o.clip_text = o.multiline ? false : r.clip_text != 0;
    return o;
}

// ---------------------------------------------------------------- the generic add

gui::Response add_widget(gui::Ui& ui, const VelkoWidgetRecord* record, const char* slot) {
    if (!record) {
        log_once(std::string(slot) + ": no widget record given (address 0)");
        return gui::Response{};
    }
    // Helpers take their payload by non-const reference, and this copy keeps such changes out of
    // the plug-in's record. It is also properly aligned whatever address was given.
    VelkoWidgetRecord w;
    std::memcpy(static_cast<void*>(&w), record, sizeof w);
    switch (w.kind) {
        case VELKO_WIDGET_BUTTON: return button_of(ui, w.as.button);
        case VELKO_WIDGET_CHECKBOX: {
            // A copy of the flag: the plug-in learns of a click from the response.
            bool checked = w.as.checkbox.checked != 0;
            return gui::checkbox(ui, checked, widget_text_from_record(&w.as.checkbox.text),
                                 w.as.checkbox.indeterminate != 0);
        }
        case VELKO_WIDGET_COLOR_BUTTON: return color_button_of(ui, w.as.color_button);
        case VELKO_WIDGET_DRAG_VALUE: return drag_value_of(ui, w.as.drag_value);
        case VELKO_WIDGET_IMAGE: return image_of(ui, w.as.image);
        case VELKO_WIDGET_LABEL: return label_of(ui, w.as.label);
        case VELKO_WIDGET_LINK: return gui::link(ui, widget_text_from_record(&w.as.link.text));
        case VELKO_WIDGET_PROGRESS_BAR: return progress_of(ui, w.as.progress_bar);
        case VELKO_WIDGET_RADIO:
            return gui::radio(ui, w.as.radio.selected != 0, widget_text_from_record(&w.as.radio.text));
        case VELKO_WIDGET_SEPARATOR: return separator_of(ui, w.as.separator);
        case VELKO_WIDGET_SHORTCUT_PICKER: {
            const VelkoShortcutPickerRecord& p = w.as.shortcut_picker;
            std::optional<gui::CornerRadius> radius;
            if (p.corner_radius.tag == VELKO_PRESENT) radius = radius_from(p.corner_radius.value);
            return shortcut_picker(ui, p.shortcut, p.id, radius, p.unset != 0);
        }
        case VELKO_WIDGET_SLIDER: return slider_of(ui, w.as.slider);
        case VELKO_WIDGET_SPINNER: return spinner_of(ui, w.as.spinner);
        case VELKO_WIDGET_TEXT_EDIT: return text_edit_of(ui, w.as.text_edit);
        // No payload is read for an unknown kind, since its layout cannot be known.
        default:
            log_once(std::string(slot) + ": widget kind " + std::to_string(w.kind) +
                     " is not one of 0 to 13, nothing added");
            return gui::Response{};
    }
}

}  // namespace velko::ui
