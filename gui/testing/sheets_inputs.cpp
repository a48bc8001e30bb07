// Gallery sheets of the input widgets: colour buttons with a picker open,
// number widgets in their formats, sliders, and text edits in their states.
#include <numbers>
#include <string>

#include "gui/color_picker.hpp"
#include "gui/testing/sheet_passes.hpp"
#include "gui/text_edit.hpp"

namespace velko::gui::testing {
namespace {

Event click_at(Pos2 p, bool pressed) { return Event::pointer_button(p, PointerButton::Primary, pressed); }

// Passes that lay out, then one that clicks `p` (press and release), then two to settle.
std::vector<std::vector<Event>> click_then_settle(Pos2 p) {
    // Move, press and release share the third of five passes. The empty passes before it are
    // needed because a widget has to be laid out before a click can hit it.
    return {{}, {}, {Event::pointer_moved(p), click_at(p, true), click_at(p, false)}, {}, {}};
}

constexpr Vec2 kInputsSize{560, 440};
// The point has to fall on the second button of the row below the heading. If the heading, the row
// or the buttons change size, it must be moved along, or the click opens no picker.
const Pos2 kSecondColourButton{90, 37};  // its picker is open in the last pass

// The values live outside the callback because the widgets change them by reference and the
// callback runs once per pass. The click lands on the translucent colour, so the open picker is
// the one for ColorAlpha::OnlyBlend.
void inputs_sheet(Fonts& fonts, Frame& f, Theme theme) {
    Color32 opaque = Color32::from_rgb(220, 90, 40), translucent = Color32::from_rgba_unmultiplied(40, 160, 220, 120);
    Color32 additive = Color32::from_rgb_additive(90, 60, 10);
    std::array<std::uint8_t, 3> srgb{30, 200, 90};
    double hex = 202, bin = 5, sl_log = 100, sl_v = 0.3, sl_c = 0.7, sl_r = 0.4;
    // Both angles are in radians: pi / 3 is 60 degrees and pi is half a turn.
    float angle = float(std::numbers::pi / 3), turns = float(std::numbers::pi);
    bool partly = true;
    std::optional<TextureId> tex;
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kInputsSize), theme, click_then_settle(kSecondColourButton),
            [&](Context& c) {
                // The texture manager is reached through the context, so the texture can be made
                // no earlier than the first pass. Later passes find the id set and reuse it
                // instead of allocating again. This must stay ahead of root_ui, where the id is
                // dereferenced.
                if (!tex) {
                    ColorImage im = ColorImage::filled({8, 4}, Color32::from_rgb(230, 140, 40));
                    // Since x stays below 4, this colours the diagonal from (0, 0) to (3, 3). The
                    // right half keeps the fill colour, so the image is not symmetric and its
                    // rotation can be seen.
                    for (std::size_t x = 0; x < 4; ++x) im.at(x, x % 4) = Color32::from_rgb(40, 90, 200);
                    // Nearest filtering keeps the pixels hard-edged: 8 by 4 shown at 48 by 24
                    // gives each of them 6 by 6.
                    tex = c.tex_manager().alloc("stripes", std::move(im), TextureOptions::nearest());
                }
                root_ui(c, [&](Ui& root) {
                    Ui a = column(root, 8, 260);
                    heading(a, "Colours");
                    a.horizontal([&](Ui& row) {
                        color_edit_button_srgba(row, opaque, ColorAlpha::Opaque);
                        color_edit_button_srgba(row, translucent, ColorAlpha::OnlyBlend);
                        color_edit_button_srgba(row, additive, ColorAlpha::BlendOrAdditive);
                        color_edit_button_srgb(row, srgb);
                    });
                    a.add_space(250);  // room for the open picker
                    checkbox(a, partly, "indeterminate", true);
                    SeparatorOptions longer;
                    // The amount is signed: 8 makes the line longer than the default and -40 makes
                    // it shorter.
                    longer.grow = 8;
                    separator(a, longer);
                    SeparatorOptions shorter;
                    shorter.grow = -40;
                    separator(a, shorter);
                    a.horizontal([&](Ui& row) {
                        spinner(row, 24.0f, Color32::from_rgb(230, 140, 40));
                        label(row, "spinner, coloured");
                    });

                    Ui b = column(root, 290, 260);
                    heading(b, "Numbers");
                    b.horizontal([&](Ui& row) {
                        DragValueOptions h;
                        // The value 202 is CA in hexadecimal, and the "0x" comes from the prefix,
                        // not from the format. In the field after it, 5 is 101 in binary.
                        h.format = NumberFormat{NumberFormat::Base::Hexadecimal, 4, false, true, 16};
                        h.prefix = "0x";
                        h.integer = true;
                        drag_value(row, hex, h);
                        DragValueOptions bo;
                        bo.format = NumberFormat{NumberFormat::Base::Binary, 8, false, false, 8};
                        bo.integer = true;
                        drag_value(row, bin, bo);
                    });
                    b.horizontal([&](Ui& row) {
                        drag_angle(row, angle);
                        drag_angle_tau(row, turns);
                    });
                    SliderOptions lg;
                    lg.min = 1;
                    lg.max = 10000;
                    // The track follows the logarithm of the value. From 1 to 10000 is four powers
                    // of ten and 100 is two of them, so the handle stands in the middle; on a
                    // linear track it would be about a hundredth of the way along.
                    lg.logarithmic = true;
                    lg.text = "logarithmic";
                    slider(b, sl_log, lg);
                    SliderOptions circle;
                    circle.handle_shape = HandleShape{HandleShape::Kind::Circle, 1.0f};
                    circle.trailing_fill = true;
                    circle.text = "circle handle, fill";
                    slider(b, sl_c, circle);
                    SliderOptions wide;
                    wide.handle_shape = HandleShape{HandleShape::Kind::Rect, 1.5f};
                    wide.text = "wide handle";
                    slider(b, sl_r, wide);
                    SliderOptions vertical;
                    vertical.vertical = true;
                    vertical.show_value = false;
                    slider(b, sl_v, vertical);
                    ImageOptions rot;
                    // The turn is 22.5 degrees about {0.5, 0.5}, the middle of the image given as
                    // a fraction of its size.
                    rot.rotation = ImageRotation{float(std::numbers::pi / 8), {0.5f, 0.5f}};
                    rot.bg_fill = Color32::from_gray(90);
                    b.add_space(12);
                    image(b, ImageSource::from_texture(*tex, {48, 24}), rot);
                });
            });
}

constexpr Vec2 kEditsSize{560, 330};
// This point must lie in the first text edit below the heading, the one that receives the keys.
const Pos2 kFocusedEdit{100, 42};

// The edits work on these strings by reference, so they have to outlive all passes. One of them
// stays empty because the hint shows only while there is no text.
void text_edits_sheet(Fonts& fonts, Frame& f) {
    std::string focused = "focused, part selected", empty, secret = "hunter2", money = "12.50", right = "right aligned";
    std::string multi = "Several lines that wrap at the width of the field, with a second paragraph.\nThe second one.";
    std::string code = "int main() {\n\treturn 0;\n}";
    std::string locked = "disabled", framed = "own frame and colours";
    // Focus by a click, then Shift+Home selects back to the start.
    std::vector<std::vector<Event>> passes = click_then_settle(kFocusedEdit);
    // The keys come after the click has settled, since the field needs the focus to receive them.
    // End has a pass of its own, ahead of both ArrowLeft presses, which share the last pass and
    // differ in their modifiers.
    passes.push_back({Event::key_event(Key::End, true)});
    passes.push_back({Event::key_event(Key::ArrowLeft, true, Modifiers::ctrl_only()),
                      Event::key_event(Key::ArrowLeft, true, Modifiers::from_triple(false, true, true))});
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kEditsSize), Theme::Dark, passes, [&](Context& c) {
        root_ui(c, [&](Ui& root) {
            Ui a = column(root, 8, 260);
            heading(a, "Text edits");
            // The single-line options below start as copies of this one, so its width must be set
            // before they are made. A change to it reaches all of them.
            TextEditOptions w;
            w.desired_width = 240;
            text_edit(a, focused, w);
            TextEditOptions hint = w;
            hint.hint_text = "a hint while empty";
            text_edit(a, empty, hint);
            TextEditOptions pw = w;
            pw.password = true;
            text_edit(a, secret, pw);
            TextEditOptions fixed = w;
            // The currency sign and the unit are options of the field; the string itself holds
            // just the number.
            fixed.prefix = "$";
            fixed.suffix = "per kg";
            text_edit(a, money, fixed);
            TextEditOptions al = w;
            al.align = Align2::right_top();
            text_edit(a, right, al);
            // The field is disabled by the Ui around it and not by an option: it uses the same
            // options as the first edit.
            a.add_enabled_ui(false, [&](Ui& d) { text_edit(d, locked, w); });
            TextEditOptions own = w;
            gui::Frame fr;
            fr.fill = Color32::from_rgb(30, 50, 80);
            fr.stroke = {1.5f, Color32::from_rgb(230, 140, 40)};
            fr.corner_radius = CornerRadius::same(8);
            own.frame = fr;
            own.text_color = Color32::from_rgb(250, 230, 150);
            own.margin = Margin{10, 10, 4, 4};
            text_edit(a, framed, own);

            Ui b = column(root, 290, 260);
            TextEditOptions ml;
            ml.multiline = true;
            ml.desired_width = 250;
            text_edit(b, multi, ml);
            // The copy keeps multiline and the width of 250. The code has three lines, the middle
            // one indented by a tab, and the field asks for three rows to match.
            TextEditOptions ce = ml;
            ce.code = true;
            ce.desired_rows = 3;
            text_edit(b, code, ce);
        });
    });
}

}  // namespace

// The lambdas fix the theme that inputs_sheet takes as a third argument. Both themes click at the
// same point, so a theme that changed the size of the widgets would break one of these sheets.
std::vector<Sheet> input_sheets() {
    return {
        {"inputs_dark", kInputsSize, 1.0f, [](Fonts& fo, Frame& f) { inputs_sheet(fo, f, Theme::Dark); }},
        {"inputs_light", kInputsSize, 1.0f, [](Fonts& fo, Frame& f) { inputs_sheet(fo, f, Theme::Light); }},
        {"text_edits", kEditsSize, 1.0f, text_edits_sheet},
    };
}

}  // namespace velko::gui::testing
