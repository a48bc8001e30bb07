#include <algorithm>
#include <cmath>

#include "gui/widgets.hpp"

namespace velko::gui {

std::size_t utf8_char_count(std::string_view s) {
    std::size_t n = 0, i = 0;
    while (i < s.size()) {
        decode_utf8(s, i);
        ++n;
    }
    return n;
}

std::size_t utf8_byte_offset(std::string_view s, std::size_t char_index) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < char_index && i < s.size(); ++c) decode_utf8(s, i);
    return i;
}

namespace {

bool is_word_char(char32_t c) {
    return c == U'_' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F;
}

std::vector<char32_t> decode_all(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) out.push_back(decode_utf8(s, i));
    return out;
}

std::size_t word_left(const std::vector<char32_t>& cs, std::size_t c) {
    while (c > 0 && !is_word_char(cs[c - 1])) --c;
    while (c > 0 && is_word_char(cs[c - 1])) --c;
    return c;
}

std::size_t word_right(const std::vector<char32_t>& cs, std::size_t c) {
    while (c < cs.size() && !is_word_char(cs[c])) ++c;
    while (c < cs.size() && is_word_char(cs[c])) ++c;
    return c;
}

struct Editor {
    std::string& text;
    TextEditState& st;
    const TextEditOptions& o;
    bool changed = false;

    std::size_t lo() const { return std::min(st.cursor, st.anchor); }
    std::size_t hi() const { return std::max(st.cursor, st.anchor); }
    bool has_selection() const { return st.cursor != st.anchor; }
    std::string selected() const {
        const std::size_t a = utf8_byte_offset(text, lo()), b = utf8_byte_offset(text, hi());
        return text.substr(a, b - a);
    }
    void erase(std::size_t from, std::size_t to) {
        if (from >= to) return;
        const std::size_t a = utf8_byte_offset(text, from), b = utf8_byte_offset(text, to);
        text.erase(a, b - a);
        st.cursor = st.anchor = from;
        changed = true;
    }
    void delete_selection() { erase(lo(), hi()); }
    void insert(std::string_view s) {
        delete_selection();
        std::string clean;
        std::size_t i = 0;
        std::size_t room = o.char_limit
                               ? (*o.char_limit > utf8_char_count(text) ? *o.char_limit - utf8_char_count(text) : 0)
                               : std::size_t(-1);
        std::size_t added = 0;
        while (i < s.size() && added < room) {
            char32_t c = decode_utf8(s, i);
            if (c == U'\r') continue;
            if (c == U'\n' && !o.multiline) c = U' ';
            if (c < 0x20 && c != U'\n' && c != U'\t') continue;
            append_utf8(clean, c);
            ++added;
        }
        if (clean.empty()) return;
        text.insert(utf8_byte_offset(text, st.cursor), clean);
        st.cursor += added;
        st.anchor = st.cursor;
        changed = true;
    }
};

}  // namespace

Response text_edit(Ui& ui, std::string& text, const TextEditOptions& o) {
    Context& ctx = ui.ctx();
    const Style& style = ui.style();
    const Vec2 margin(4.0f, 2.0f);
    const FontId font = style.font_id(o.code ? TextStyle::monospace() : TextStyle::body());
    const float row_h = ctx.fonts().row_height(font);
    const std::size_t rows = std::max<std::size_t>(o.multiline ? std::max<std::size_t>(o.desired_rows, 1) : 1, 1);
    const float width = std::min(o.desired_width.value_or(style.spacing.text_edit_width),
                                 std::max(ui.available_size_before_wrap().x, 24.0f));
    auto layout = [&]() {
        std::string shown = text;
        if (o.password) {
            shown.clear();
            for (std::size_t i = 0, n = utf8_char_count(text); i < n; ++i) shown += "\u2022";
        }
        LayoutJob job = LayoutJob::simple(std::move(shown), font, Color32::PLACEHOLDER,
                                          o.multiline ? width - 2.0f * margin.x : kInf);
        return ctx.fonts().layout_job(std::move(job));
    };
    auto galley = layout();
    const Vec2 desired(width, std::max(galley->size().y, row_h * float(rows)) + 2.0f * margin.y);
    Sense sense = o.interactive ? Sense::click_and_drag() : Sense::hover();
    auto [rect, resp] = ui.allocate_exact_size(desired.max({0, style.spacing.interact_size.y}), sense);
    if (resp.hovered && o.interactive) ctx.set_cursor_icon(CursorIcon::Text);
    const Id id = resp.id;
    TextEditState& st = ctx.memory().data.get_or_insert<TextEditState>(id);
    const std::size_t n = utf8_char_count(text);
    st.cursor = std::min(st.cursor, n);
    st.anchor = std::min(st.anchor, n);
    const Pos2 origin = rect.min + margin;
    const Vec2 text_offset = origin.to_vec2() - galley->rect.min.to_vec2();

    Editor ed{text, st, o};
    if (o.interactive && resp.enabled) {
        if (resp.is_pointer_button_down_on && resp.interact_pointer_pos) {
            if (!resp.has_focus()) resp.request_focus();
            const std::size_t c =
                std::min(galley->cursor_from_pos((*resp.interact_pointer_pos - text_offset).to_vec2()), n);
            st.cursor = c;
            if (ctx.input().pointer.any_pressed() && !ctx.input().modifiers.shift) st.anchor = c;
            st.last_edit_time = ctx.time();
        }
        if (resp.double_clicked()) {
            const auto cs = decode_all(text);
            st.anchor = word_left(cs, std::min(st.cursor + (st.cursor < cs.size()), cs.size()));
            st.cursor = word_right(cs, st.anchor);
        }
        if (resp.triple_clicked()) {
            st.anchor = galley->cursor_begin_of_row(st.cursor);
            st.cursor = galley->cursor_end_of_row(st.cursor);
        }
    }
    const bool focused = ctx.has_focus(id) && o.interactive && resp.enabled;
    if (focused) {
        ctx.set_focus_lock(o.lock_focus);
        InputState& in = ctx.input_mut();
        std::vector<Event> keep;
        for (const Event& e : in.events) {
            bool used = true;
            switch (e.kind) {
                case Event::Kind::Text: ed.insert(e.text); break;
                case Event::Kind::Paste: ed.insert(e.text); break;
                case Event::Kind::Copy:
                case Event::Kind::Cut:
                    if (ed.has_selection() && !o.password) {
                        ctx.copy_text(ed.selected());
                        if (e.kind == Event::Kind::Cut) ed.delete_selection();
                    }
                    break;
                case Event::Kind::Key: {
                    if (!e.pressed) {
                        used = false;
                        break;
                    }
                    const bool shift = e.modifiers.shift;
                    const bool word = e.modifiers.ctrl || e.modifiers.command;
                    const auto cs = decode_all(text);
                    auto move_to = [&](std::size_t c) {
                        st.cursor = std::min(c, cs.size());
                        if (!shift) st.anchor = st.cursor;
                    };
                    switch (e.key) {
                        case Key::Backspace:
                            if (ed.has_selection())
                                ed.delete_selection();
                            else if (st.cursor > 0)
                                ed.erase(word ? word_left(cs, st.cursor) : st.cursor - 1, st.cursor);
                            break;
                        case Key::Delete:
                            if (ed.has_selection())
                                ed.delete_selection();
                            else if (st.cursor < cs.size())
                                ed.erase(st.cursor, word ? word_right(cs, st.cursor) : st.cursor + 1);
                            break;
                        case Key::ArrowLeft:
                            if (!shift && ed.has_selection() && !word)
                                move_to(ed.lo());
                            else
                                move_to(word ? word_left(cs, st.cursor) : (st.cursor > 0 ? st.cursor - 1 : 0));
                            break;
                        case Key::ArrowRight:
                            if (!shift && ed.has_selection() && !word)
                                move_to(ed.hi());
                            else
                                move_to(word ? word_right(cs, st.cursor) : st.cursor + 1);
                            break;
                        case Key::Home: move_to(word ? 0 : galley->cursor_begin_of_row(st.cursor)); break;
                        case Key::End: move_to(word ? cs.size() : galley->cursor_end_of_row(st.cursor)); break;
                        case Key::ArrowUp:
                            if (o.multiline)
                                move_to(galley->cursor_up_one_row(st.cursor));
                            else
                                used = false;
                            break;
                        case Key::ArrowDown:
                            if (o.multiline)
                                move_to(galley->cursor_down_one_row(st.cursor));
                            else
                                used = false;
                            break;
                        case Key::Enter:
                            if (o.multiline)
                                ed.insert("\n");
                            else
                                ctx.surrender_focus(id);
                            break;
                        case Key::Tab:
                            if (o.lock_focus)
                                ed.insert("\t");
                            else
                                used = false;
                            break;
                        case Key::A:
                            if (word) {
                                st.anchor = 0;
                                st.cursor = cs.size();
                            } else {
                                used = false;
                            }
                            break;
                        default: used = false; break;
                    }
                    if (used) galley = layout();  // row movements need the current layout
                    break;
                }
                default: used = false; break;
            }
            if (used)
                st.last_edit_time = ctx.time();
            else
                keep.push_back(e);
        }
        in.events = std::move(keep);
        if (ed.changed) galley = layout();
    }
    if (ed.changed) resp.mark_changed();

    if (ui.is_rect_visible(rect)) {
        const Visuals& v = style.visuals;
        const WidgetVisuals& wv = style.interact_visuals(resp.enabled, false, resp.hovered);
        RectShape bg = RectShape::filled(rect, wv.corner_radius, v.text_edit_bg_color.value_or(v.extreme_bg_color));
        bg.stroke = focused ? v.selection.stroke : wv.bg_stroke;
        bg.stroke_kind = StrokeKind::Inside;
        ui.add_shape(Shape(std::move(bg)));
        Ui inner(ui, UiBuilder{.max_rect = rect});
        inner.shrink_clip_rect(rect.shrink(1.0f));
        if (focused && st.cursor != st.anchor) {
            const std::size_t a = std::min(st.cursor, st.anchor), b = std::max(st.cursor, st.anchor);
            for (std::size_t i = a; i < b;) {
                const std::size_t row_end = std::min(b, galley->cursor_end_of_row(i));
                const Rect r0 = galley->pos_from_cursor(i), r1 = galley->pos_from_cursor(row_end);
                inner.add_shape(Shape::rect_filled(
                    Rect(r0.min, {std::max(r1.max.x, r0.min.x + 3.0f), r0.max.y}).translate(text_offset),
                    CornerRadius{}, v.selection.bg_fill));
                i = row_end > i ? row_end + 1 : i + 1;
            }
        }
        if (text.empty() && !o.hint_text.empty()) {
            auto hint = ctx.fonts().layout_no_wrap(o.hint_text, font, Color32::PLACEHOLDER);
            inner.paint_text(origin - hint->rect.min.to_vec2(), hint, v.weak_text());
        } else {
            inner.paint_text(origin - galley->rect.min.to_vec2(), galley,
                             v.override_text_color.value_or(style.visuals.widgets.inactive.text_color()));
        }
        if (focused) {
            const TextCursorStyle& cs = v.text_cursor;
            const double period = double(cs.on_duration + cs.off_duration);
            const double since = ctx.time() - st.last_edit_time;
            const bool on = !cs.blink || period <= 0.0 || std::fmod(since, period) < double(cs.on_duration);
            if (on) {
                const Rect c = galley->pos_from_cursor(st.cursor).translate(text_offset);
                inner.add_shape(Shape::vline(c.min.x, c.min.y, c.max.y, cs.stroke));
            }
            if (cs.blink) ctx.request_repaint();
        }
    }
    return resp;
}

}  // namespace velko::gui
