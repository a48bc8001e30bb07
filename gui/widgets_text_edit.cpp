/*
 * Runs an editable text field in immediate mode: a call to text_edit lays out the buffer, reserves
 * space, applies the frame's pointer and key events, and paints the result. What has to outlast
 * the frame (cursor range, scroll, undo stacks, focus flag, last edit time) sits in a
 * TextEditState kept in the context's memory under the field's id. Key and text edits go through
 * Editor, which compares the buffer before and after a step and hands the earlier state to
 * TextUndo. Layout has to come before pointer handling, because clicks are resolved against the
 * galley, and again after edits, because scrolling and painting read it.
 */
#include <algorithm>
#include <cmath>

#include "gui/text_edit.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- undo

void TextUndo::record(Group kind, Entry before, double now) {
    // Edits of one kind share an undo step while each comes less than a second after the one
    // before it. The entry on the stack already holds the state before the run, so the new one is
    // dropped. Typing at 10.0, 10.6 and 11.4 leaves one entry, since group_time moves with each
    // edit.
    const bool merge = kind != Group::None && kind == group && now - group_time < 1.0 && !undos.empty();
    if (!merge) {
        undos.push_back(std::move(before));
        std::size_t bytes = 0;
        for (const Entry& e : undos) bytes += e.text.size();
        // Drops the oldest entries until both limits hold, but keeps the newest even if it alone
        // exceeds kMaxBytes, so the latest edit can be undone.
        while (undos.size() > 1 && (undos.size() > kMaxEntries || bytes > kMaxBytes)) {
            bytes -= undos.front().text.size();
            undos.erase(undos.begin());
        }
    }
    // A new edit makes the undone states unreachable, and this must happen for merged edits too.
    redos.clear();
    group = kind;
    group_time = now;
}

// Swaps states: the caller's current text and cursor go onto the redo stack and the newest undo
// entry is handed back for the caller to apply. With nothing to undo, both stacks stay as they
// were.
std::optional<TextUndo::Entry> TextUndo::undo(std::string_view text, const CCursorRange& cursor) {
    // Ends the running group, so typing right after an undo starts a fresh entry instead of
    // merging into an older one.
    group = Group::None;
    if (undos.empty()) return std::nullopt;
    redos.push_back({std::string(text), cursor});
    Entry e = std::move(undos.back());
    undos.pop_back();
    return e;
}

// Mirror image of undo. It pushes onto undos directly, because going through record would clear
// the redo stack it is reading from.
std::optional<TextUndo::Entry> TextUndo::redo(std::string_view text, const CCursorRange& cursor) {
    group = Group::None;
    if (redos.empty()) return std::nullopt;
    undos.push_back({std::string(text), cursor});
    Entry e = std::move(redos.back());
    redos.pop_back();
    return e;
}

// ---------------------------------------------------------------- the field

namespace {

// The first setting present wins: an explicit font, then a text style, then the code flag, then
// the style's override, and body text last.
FontId edit_font(const Style& style, const TextEditOptions& o) {
    if (o.font) return *o.font;
    if (o.text_style) return style.font_id(*o.text_style);
    if (o.code) return style.font_id(TextStyle::monospace());
    return style.font_id(style.override_text_style.value_or(TextStyle::body()));
}

// What typing or pasting may insert: no control characters but tabs and, in
// several lines, line breaks; a single line gets spaces for its line breaks.
std::string clean_input(std::string_view s, bool multiline) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = decode_utf8(s, i);
        // Dropping the carriage return first turns "a\r\nb" into "a\nb" in several lines and "a b"
        // in a single line, with one space and not two.
        if (c == U'\r') continue;
        if (c == U'\n' && !multiline) c = U' ';
        // Any line break that gets here belongs to a multiline field, as the line above has
        // replaced the others. 0x7F needs its own test because it lies outside the range below
        // 0x20.
        if ((c < 0x20 && c != U'\n' && c != U'\t') || c == 0x7F) continue;
        append_utf8(out, c);
    }
    return out;
}

// A text in the field's font unless it names its own.
RichText in_font(RichText t, const FontId& font) {
    // Size and family are filled in separately, so a text that sets just one of them still takes
    // the other from the field. Code text is left without a family here.
    if (!t.size) t.size = font.size;
    if (!t.family && !t.code) t.family = font.family;
    return t;
}

// Lives for one text_edit call and holds references to the buffer, state and options, so it must
// not outlive them. The changed flag gathers over all events of the frame.
struct Editor {
    TextBuffer& buf;
    TextEditState& st;
    const TextEditOptions& o;
    double now;
    std::size_t limit;
    bool changed = false;

    std::size_t count() const { return buf.char_count(); }
    void set_cursor(std::size_t c) { st.cursor = CCursorRange::one(std::min(c, count())); }

    // Runs an edit step; records the state it started from when the text changed.
    template <class Step>
    void edit(TextUndo::Group kind, Step&& step) {
        if (!buf.is_editable()) return;
        // The copy has to be taken before the step runs, since the step alters both the buffer and
        // the cursor.
        TextUndo::Entry before{std::string(buf.as_str()), st.cursor};
        step();
        // A step that had no effect, such as Backspace at the start of the text, leaves no undo
        // entry and does not report a change.
        if (buf.as_str() != before.text) {
            changed = true;
            st.undo.record(kind, std::move(before), now);
        }
    }
    void insert(std::string_view raw, TextUndo::Group kind) {
        const std::string t = clean_input(raw, o.multiline);
        // Returning here, before the selection is deleted, means that pasting nothing but control
        // characters leaves the selected text alone.
        if (t.empty()) return;
        edit(kind, [&] {
            // Deleting the selection and inserting happen inside one edit step, so a single undo
            // brings back the replaced text.
            std::size_t c = st.cursor.is_empty() ? st.cursor.primary : buf.delete_selected(st.cursor);
            buf.insert_text_at(c, t, limit);
            set_cursor(c);
        });
    }
    // Replaces the whole text with a stored entry. It bypasses edit on purpose: recording here
    // would push another undo entry and clear the redo stack.
    void restore(const std::optional<TextUndo::Entry>& e) {
        if (!e || !buf.is_editable()) return;
        buf.delete_char_range(0, count());
        buf.insert_text(e->text, 0);
        const std::size_t n = count();
        // Clamped to the count read after the insertion, so the cursor cannot point past the
        // restored text.
        st.cursor = {std::min(e->cursor.primary, n), std::min(e->cursor.secondary, n)};
        changed = true;
    }
};

std::string shown_text(std::string_view text, bool password) {
    if (!password) return std::string(text);
    std::string dots;
    // One dot per character, not per byte, keeps galley positions equal to buffer positions: "añb"
    // is four bytes but gives three dots, so a click after the second dot means index 2 in the
    // buffer.
    for (std::size_t i = 0, n = utf8_char_count(text); i < n; ++i) dots += "\u2022";
    return dots;
}

}  // namespace

Response text_edit(Ui& ui, std::string& text, const TextEditOptions& o) {
    StringBuffer buf(text);
    return text_edit(ui, buf, o);
}

Response text_edit(Ui& ui, TextBuffer& buf, const TextEditOptions& o) {
    Context& ctx = ui.ctx();
    const Style& style = ui.style();
    const Visuals& v = style.visuals;
    const FontId font = edit_font(style, o);
    const float row_h = ctx.fonts().row_height(font);
    // Unset means four rows in several lines and one otherwise; a request for zero rows still
    // gives one.
    const std::size_t rows = std::max<std::size_t>(o.desired_rows.value_or(o.multiline ? 4 : 1), 1);
    const bool clip = !o.multiline && o.clip_text.value_or(true);
    const Margin frame_outer = o.frame ? o.frame->outer_margin : Margin{};
    const Vec2 m_lt(std::max<float>(o.margin.left, 0), std::max<float>(o.margin.top, 0));
    const Vec2 m_rb(std::max<float>(o.margin.right, 0), std::max<float>(o.margin.bottom, 0));

    std::shared_ptr<const Galley> prefix, suffix;
    if (!o.prefix.empty())
        prefix = layout_widget_text(ui, in_font(o.prefix, font), TextStyle::body(), TextWrapMode::Extend, kInf);
    if (!o.suffix.empty())
        suffix = layout_widget_text(ui, in_font(o.suffix, font), TextStyle::body(), TextWrapMode::Extend, kInf);
    // The extra 2 is the gap between the fixed text and the editable text; painting the suffix
    // adds the same 2.
    const float prefix_w = prefix ? prefix->size().x + 2.0f : 0.0f;
    const float suffix_w = suffix ? suffix->size().x + 2.0f : 0.0f;

    float width = o.desired_width.value_or(style.spacing.text_edit_width);
    // Only the default width yields to the available space, and not below 24: with a default of
    // 280, 100 available gives 100, while 10 available gives 24. A width the caller asked for is
    // not reduced.
    if (!o.desired_width) width = std::min(width, std::max(ui.available_size_before_wrap().x, 24.0f));
    // Catches infinite, NaN and negative widths, which would otherwise spoil the sums below.
    if (!std::isfinite(width) || width < 0.0f) width = style.spacing.text_edit_width;
    // With a width of 200, margins of 4 on both sides and a prefix taking 18, 174 remain for the
    // text. The floor of 1 keeps the wrap width positive in a very narrow field.
    const float text_w = std::max(width - m_lt.x - m_rb.x - prefix_w - suffix_w, 1.0f);
    // Reads the buffer when called, so calling it again after an edit gives a current galley. A
    // single line gets infinite width and so does not wrap; the real colour is supplied at
    // painting.
    auto layout = [&]() {
        LayoutJob job = LayoutJob::simple(shown_text(buf.as_str(), o.password), font, Color32::PLACEHOLDER,
                                          o.multiline ? text_w : kInf);
        job.halign = o.multiline ? o.align.x : Align::Min;
        return ctx.fonts().layout_job(std::move(job));
    };
    auto galley = layout();
    // An unclipped single line widens to fit its text. The galley here predates this frame's
    // events, so the field grows for newly typed text on the next call.
    if (!clip && !o.multiline) width = std::max(width, galley->size().x + m_lt.x + m_rb.x + prefix_w + suffix_w);
    Vec2 desired(width, std::max(galley->size().y, row_h * float(rows)) + m_lt.y + m_rb.y);
    desired = desired.max(o.min_size.is_finite() ? o.min_size : Vec2::zero()).max({0, style.spacing.interact_size.y});
    // Added after the minimum sizes, so the frame's outer margin comes on top of them; shrink_rect
    // takes it off again to get the visible box.
    desired = desired + frame_outer.sum();

    const Sense sense = o.interactive ? Sense::click_and_drag() : Sense::hover();
    auto [auto_id, space] = ui.allocate_space(desired);
    const Rect outer = round_ui(
        Align2{ui.layout().horizontal_align(), ui.layout().vertical_align()}.align_size_within_rect(desired, space));
    const Rect rect = frame_outer.shrink_rect(outer);
    const Id id = o.id.value_or(auto_id);
    Response resp = ui.interact(rect, id, sense);
    if (resp.hovered && o.interactive) ctx.set_cursor_icon(CursorIcon::Text);

    TextEditState& st = ctx.memory().data.get_or_insert<TextEditState>(id);
    std::size_t n = buf.char_count();
    // The caller may have shortened the text since the last frame, so the remembered cursor is
    // clamped before anything uses it.
    st.cursor = {std::min(st.cursor.primary, n), std::min(st.cursor.secondary, n)};
    const Rect inner(rect.min + m_lt + Vec2(prefix_w, 0.0f), rect.max - m_rb - Vec2(suffix_w, 0.0f));
    // Where the galley's origin goes: aligned in the inner rectangle, scrolled when clipped.
    auto text_offset = [&]() {
        // Free space is cut off at zero, so text larger than the box starts at its edge instead of
        // being shifted out. A 60 wide line centred in 100 moves right by 20. In several lines the
        // layout job handles horizontal alignment.
        const Vec2 free = (inner.size() - galley->size()).max(Vec2::zero());
        const Vec2 f = o.align.to_factor();
        Vec2 off =
            inner.min.to_vec2() - galley->rect.min.to_vec2() + Vec2(o.multiline ? 0.0f : free.x * f.x, free.y * f.y);
        off.x -= st.scroll_x;
        return off;
    };

    Editor ed{buf, st, o, ctx.time(), o.char_limit.value_or(std::size_t(-1))};
    const bool active = o.interactive && resp.enabled;
    if (active) {
        // While the button is held the primary end follows the pointer. The secondary end moves
        // only on the press itself and without Shift, so dragging or a Shift press extends the
        // selection.
        if (resp.is_pointer_button_down_on && resp.interact_pointer_pos) {
            if (!resp.has_focus()) resp.request_focus();
            const std::size_t c =
                std::min(galley->cursor_from_pos((*resp.interact_pointer_pos - text_offset()).to_vec2()), n);
            st.cursor.primary = c;
            if (ctx.input().pointer.any_pressed() && !ctx.input().modifiers.shift) st.cursor.secondary = c;
            st.last_edit_time = ctx.time();
            st.undo.break_group();
        }
        if (resp.double_clicked()) {
            const std::string_view s = buf.as_str();
            // Searching back from one past the cursor lets a click right before a word find that
            // word: in "foo bar" with the cursor at 4, the search starts at 5 and returns 4, and
            // the selection runs to 7.
            const std::size_t from = previous_word_boundary(s, std::min(st.cursor.primary + 1, n));
            st.cursor = CCursorRange::two(from, next_word_boundary(s, from));
        }
        if (resp.triple_clicked())
            st.cursor = CCursorRange::two(galley->cursor_begin_of_row(st.cursor.primary),
                                          galley->cursor_end_of_row(st.cursor.primary));
    }
    const bool focused = ctx.has_focus(id) && active;
    // Applies when focus arrives without a press on the field; after a press the cursor stays
    // where the pointer put it.
    if (focused && !st.had_focus && !resp.is_pointer_button_down_on && o.cursor_at_end)
        st.cursor = CCursorRange::one(n);
    // A field that kept Tab for itself gives it back when it loses the focus.
    if (st.had_focus && !focused && o.lock_focus) ctx.set_focus_lock(false);
    // Must come after the two tests above, which compare with the previous frame's value.
    st.had_focus = focused;
    if (focused) {
        ctx.set_focus_lock(o.lock_focus);
        InputState& in = ctx.input_mut();
        // Events the field does not use are collected here and put back into the input, so that
        // other code can still react to them.
        std::vector<Event> keep;
        for (const Event& e : in.events) {
            bool used = true;
            switch (e.kind) {
                case Event::Kind::Text: ed.insert(e.text, TextUndo::Group::Typing); break;
                case Event::Kind::Paste: ed.insert(e.text, TextUndo::Group::None); break;
                case Event::Kind::Copy:
                case Event::Kind::Cut:
                    // A password field puts nothing on the clipboard and cuts nothing, yet the
                    // event still counts as used. In a read-only buffer Cut still copies, because
                    // edit returns before deleting.
                    if (!st.cursor.is_empty() && !o.password) {
                        ctx.copy_text(buf.char_range(st.cursor.lo(), st.cursor.hi()));
                        if (e.kind == Event::Kind::Cut)
                            ed.edit(TextUndo::Group::None, [&] { ed.set_cursor(buf.delete_selected(st.cursor)); });
                    }
                    break;
                case Event::Kind::Key: {
                    if (!e.pressed) {
                        used = false;
                        break;
                    }
                    const bool shift = e.modifiers.shift;
                    const bool word = e.modifiers.ctrl || e.modifiers.command;
                    // Earlier events in this same loop may have changed the text, so the count is
                    // read again for each key press.
                    n = buf.char_count();
                    // Without Shift the selection collapses to the new position; with Shift the
                    // secondary end stays as the anchor. Breaking the group makes typing after a
                    // cursor move a separate undo step.
                    auto move_to = [&](std::size_t c) {
                        st.cursor.primary = std::min(c, n);
                        if (!shift) st.cursor.secondary = st.cursor.primary;
                        st.undo.break_group();
                    };
                    const std::size_t c = st.cursor.primary;
                    const bool sel = !st.cursor.is_empty();
                    const TextUndo::Group del = TextUndo::Group::Deleting;
                    switch (e.key) {
                        case Key::Backspace:
                            // A selection takes precedence over the modifiers; without one, the
                            // modifiers widen the deletion from a character to a word to a
                            // paragraph.
                            ed.edit(del, [&] {
                                if (sel)
                                    ed.set_cursor(buf.delete_selected(st.cursor));
                                else if (word && shift)
                                    ed.set_cursor(buf.delete_paragraph_before_cursor(st.cursor));
                                else if (word)
                                    ed.set_cursor(buf.delete_previous_word(c));
                                else
                                    ed.set_cursor(buf.delete_previous_char(c));
                            });
                            break;
                        case Key::Delete:
                            ed.edit(del, [&] {
                                if (sel)
                                    ed.set_cursor(buf.delete_selected(st.cursor));
                                else if (word && shift)
                                    ed.set_cursor(buf.delete_paragraph_after_cursor(st.cursor));
                                else if (word)
                                    ed.set_cursor(buf.delete_next_word(c));
                                else
                                    ed.set_cursor(buf.delete_next_char(c));
                            });
                            break;
                        case Key::ArrowLeft:
                            // A plain arrow with a selection jumps to its edge instead of moving
                            // by one: with 2 to 5 selected, Left goes to 2 and Right to 5. With
                            // the word modifier the move starts from the primary end.
                            if (!shift && sel && !word)
                                move_to(st.cursor.lo());
                            else
                                move_to(word ? previous_word_boundary(buf.as_str(), c) : (c > 0 ? c - 1 : 0));
                            break;
                        case Key::ArrowRight:
                            if (!shift && sel && !word)
                                move_to(st.cursor.hi());
                            else
                                move_to(word ? next_word_boundary(buf.as_str(), c) : c + 1);
                            break;
                        // Rows are those of the galley, so in wrapped text Home and End stop at
                        // the visible row; with the modifier they go to the ends of the text.
                        case Key::Home: move_to(word ? 0 : galley->cursor_begin_of_row(c)); break;
                        case Key::End: move_to(word ? n : galley->cursor_end_of_row(c)); break;
                        case Key::ArrowUp:
                            if (o.multiline)
                                move_to(galley->cursor_up_one_row(c));
                            else
                                used = false;
                            break;
                        case Key::ArrowDown:
                            if (o.multiline)
                                move_to(galley->cursor_down_one_row(c));
                            else
                                used = false;
                            break;
                        case Key::Enter:
                            // The line break goes through insert, so it replaces a selection and
                            // forms its own undo step.
                            if (o.multiline)
                                ed.insert("\n", TextUndo::Group::None);
                            else
                                ctx.surrender_focus(id);
                            break;
                        case Key::Tab:
                            // Without the focus lock, Tab stays in the event list for others to
                            // use.
                            if (!o.lock_focus)
                                used = false;
                            else if (shift)
                                ed.edit(TextUndo::Group::None, [&] {
                                    const std::size_t to = buf.decrease_indentation(c);
                                    st.cursor = CCursorRange::one(to);
                                });
                            else
                                ed.insert("\t", TextUndo::Group::Typing);
                            break;
                        case Key::A:
                            if (word)
                                st.cursor = CCursorRange::two(0, n);
                            else
                                used = false;
                            break;
                        case Key::Z:
                            if (word && shift)
                                ed.restore(st.undo.redo(buf.as_str(), st.cursor));
                            else if (word)
                                ed.restore(st.undo.undo(buf.as_str(), st.cursor));
                            else
                                used = false;
                            break;
                        case Key::Y:
                            if (word)
                                ed.restore(st.undo.redo(buf.as_str(), st.cursor));
                            else
                                used = false;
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
        // Text and Paste events do not refresh the galley inside the loop, so this pass makes it
        // match the final text before scrolling and painting.
        if (ed.changed) galley = layout();
    }
    if (ed.changed) resp.mark_changed();
    n = buf.char_count();

    // A clipped line scrolls so that the cursor stays in view.
    if (clip) {
        const float cx = galley->pos_from_cursor(st.cursor.primary).min.x - galley->rect.min.x;
        const float w = inner.width();
        if (focused) {
            // Scrolls just far enough, keeping one unit for the cursor line: in a width of 100, a
            // cursor at 150 gives a scroll of 51 and shows at 99. If it then moves to 30, the next
            // test sets the scroll to 30.
            if (cx - st.scroll_x > w - 1.0f) st.scroll_x = cx - w + 1.0f;
            if (cx < st.scroll_x) st.scroll_x = cx;
        }
        // Pulls the scroll back when text is deleted, so no needless gap stays on the right: a
        // text 150 wide in 100 allows at most 51, one 60 wide allows 0.
        st.scroll_x = std::clamp(st.scroll_x, 0.0f, std::max(galley->size().x - w + 1.0f, 0.0f));
    } else {
        st.scroll_x = 0.0f;
    }

    // Only painting depends on visibility; the input above has been handled by now, so a focused
    // field scrolled out of view still takes keys.
    if (ui.is_rect_visible(rect)) {
        const WidgetVisuals& wv = style.interact_visuals(resp.enabled, false, resp.hovered);
        Color32 fill = v.text_edit_bg_color.value_or(v.extreme_bg_color);
        Stroke stroke = wv.bg_stroke;
        CornerRadius radius = wv.corner_radius;
        if (o.frame) {
            if (!o.frame->shadow.is_none()) ui.add_shape(Shape(o.frame->shadow.as_shape(rect, o.frame->corner_radius)));
            fill = o.frame->fill;
            stroke = o.frame->stroke;
            radius = o.frame->corner_radius;
        }
        // Later settings override earlier ones: the background colour beats the frame's fill, and
        // the focus stroke beats the frame's stroke.
        if (o.background_color) fill = *o.background_color;
        if (focused) stroke = v.selection.stroke;
        RectShape bg = RectShape::filled(rect, radius, fill);
        bg.stroke = stroke;
        bg.stroke_kind = StrokeKind::Inside;
        ui.add_shape(Shape(std::move(bg)));

        const Color32 weak = v.weak_text();
        auto paint_fixed = [&](const std::shared_ptr<const Galley>& g, float x) {
            const float y = inner.min.y + std::max(inner.height() - g->size().y, 0.0f) * o.align.to_factor().y;
            ui.paint_text(Pos2(x, y) - g->rect.min.to_vec2(), g, weak);
        };
        // Painted before the clip rectangle is narrowed and without the scroll offset, so both
        // stay put while the text between them scrolls.
        if (prefix) paint_fixed(prefix, rect.min.x + m_lt.x);
        if (suffix) paint_fixed(suffix, inner.max.x + 2.0f);

        const Rect saved_clip = ui.clip_rect();
        // One unit of slack on both sides keeps a cursor at the very edge from being cut off; the
        // intersection holds it within the frame. The previous clip is restored below, as later
        // widgets share this ui.
        ui.shrink_clip_rect(clip ? inner.expand2({1.0f, 0.0f}).intersect(rect.shrink(1.0f)) : rect.shrink(1.0f));
        const Vec2 off = text_offset();
        if (focused && !st.cursor.is_empty()) {
            const std::size_t a = st.cursor.lo(), b = st.cursor.hi();
            // Paints one rectangle per row, at least 3 wide so that a selected empty row still
            // shows.
            for (std::size_t i = a; i < b;) {
                const std::size_t row_end = std::min(b, galley->cursor_end_of_row(i));
                const Rect r0 = galley->pos_from_cursor(i), r1 = galley->pos_from_cursor(row_end);
                ui.add_shape(
                    Shape::rect_filled(Rect(r0.min, {std::max(r1.max.x, r0.min.x + 3.0f), r0.max.y}).translate(off),
                                       CornerRadius{}, v.selection.bg_fill));
                // Steps over the line break, and always advances: with all of "abc\n\ndef"
                // selected, i goes from 0 to 4, then to 5 past the empty row, and the last row
                // ends the loop.
                i = row_end > i ? row_end + 1 : i + 1;
            }
        }
        // The hint depends on the count read after the events, so it disappears in the frame where
        // the first character is typed, and focus alone does not hide it.
        if (n == 0 && !o.hint_text.empty()) {
            auto hint = layout_widget_text(ui, in_font(o.hint_text, font), TextStyle::body(),
                                           o.multiline ? TextWrapMode::Wrap : TextWrapMode::Extend, text_w);
            ui.paint_text(inner.min - hint->rect.min.to_vec2(), hint, weak);
        } else {
            const Color32 tc =
                o.text_color.value_or(v.override_text_color.value_or(style.visuals.widgets.inactive.text_color()));
            ui.paint_text(Pos2::zero() + off, galley, tc);
        }
        if (focused) {
            const TextCursorStyle& cs = v.text_cursor;
            const double period = double(cs.on_duration + cs.off_duration);
            const double since = ctx.time() - st.last_edit_time;
            // Time counts from the last edit or cursor move, so the cursor shows right after
            // either. With 0.5 on and 0.5 off, 1.3 seconds leaves 0.3 and it is drawn, while 0.7
            // hides it. A period of zero keeps it on and avoids a division by zero in fmod.
            const bool on = !cs.blink || !(period > 0.0) || std::fmod(since, period) < double(cs.on_duration);
            if (on) {
                const Rect c = galley->pos_from_cursor(st.cursor.primary).translate(off);
                ui.add_shape(Shape::vline(c.min.x, c.min.y, c.max.y, cs.stroke));
            }
            // Blinking depends on time alone, so without a requested repaint the cursor would
            // freeze until some other event caused a frame.
            if (cs.blink) ctx.request_repaint();
        }
        ui.set_clip_rect(saved_clip);
    }
    return resp;
}

}  // namespace velko::gui
