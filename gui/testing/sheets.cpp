/*
 * Draws the gallery's sheets and turns each into an image on the CPU. The shape and text sheets
 * push shapes straight into a Frame through a Painter, while the widget sheets run a Context over
 * several scripted passes and keep what the last pass painted. render() drives either kind the
 * same way: it sets up fonts, calls the sheet's draw function, gathers the texture changes,
 * tessellates the shapes and rasterises them. The Fonts object is shared by all these steps, so
 * text must be laid out before the atlas changes are collected. sheets() builds the list once,
 * joining the sheets defined here with those of the container, input and menu functions.
 */
#include "gui/testing/sheets.hpp"

#include "gui/testing/sheet_passes.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "gui/containers.hpp"
#include "gui/context.hpp"
#include "gui/tessellator.hpp"
#include "gui/ui.hpp"
#include "gui/widgets.hpp"

namespace velko::gui::testing {
namespace {

// Fills the raster before anything is drawn, so translucent shapes and antialiased edges in the
// shape and text sheets blend against this grey.
constexpr Color32 kBackground = Color32::from_gray(32);
constexpr Color32 kGuide = Color32::from_rgb(255, 64, 160);  // marks the outline a shape is measured from
constexpr float kPi = 3.14159265358979f;

// Appends shapes to a borrowed frame, storing the painter's clip with each one. Several painters
// can write to the same frame with different clips, and their shapes stay in the order of the
// calls, so later ones cover earlier ones.
struct Painter {
    Frame& f;
    Rect clip = Rect::everything();
    void add(Shape s) { f.shapes.push_back({clip, std::move(s)}); }
    void guide(const Rect& r) { add(Shape::rect_stroke(r, {}, {1.0f, kGuide}, StrokeKind::Middle)); }
};

// Caption in small grey text for the hand-placed sheets. The widget sheet also calls label(), but
// with a Ui as first argument; those calls reach the widget function through argument-dependent
// lookup, because this overload hides the outer one from ordinary lookup.
void label(Fonts& fonts, Painter& p, Pos2 pos, const char* text) {
    p.add(TextShape{
        pos, fonts.layout_no_wrap(text, FontId::proportional(11), Color32::GRAY), {}, Color32::GRAY, std::nullopt});
}

// Test image with 2 x 2 texel cells, alternating light grey with a colour whose red grows with x
// and blue with y. With n = 16, texel (15, 0) has 15 / 2 + 0 = 7, which is odd, so it is coloured,
// with red 15 * 255 / 15 = 255. Half-size cells and a steep gradient make the difference between
// nearest and linear sampling visible.
ColorImage checker(std::size_t n) {
    ColorImage im = ColorImage::filled({n, n}, Color32::WHITE);
    for (std::size_t y = 0; y < n; ++y)
        for (std::size_t x = 0; x < n; ++x)
            im.at(x, y) = ((x / 2 + y / 2) % 2)
                              ? Color32::from_rgb(std::uint8_t(x * 255 / (n - 1)), 40, std::uint8_t(y * 255 / (n - 1)))
                              : Color32::from_gray(230);
    // A half-transparent corner shows the premultiplied blend.
    for (std::size_t y = 0; y < n / 2; ++y)
        for (std::size_t x = 0; x < n / 2; ++x) im.at(x, y) = Color32::from_rgba_premultiplied(0, 0, 120, 128);
    return im;
}

// Places everything at fixed coordinates, so the rows have to stay inside the size that sheets()
// gives for this sheet, 480 x 340. The lowest shapes, the 48-high images starting at y = 280, end
// at 328.
void shapes_sheet(Fonts& fonts, Frame& f) {
    Painter p{f};
    const Color32 blue = Color32::from_rgb(70, 130, 220), orange = Color32::from_rgb(230, 140, 40);

    // Row 1: fills with per-corner radii.
    label(fonts, p, {10, 4}, "fill, per-corner radii");
    // The last radius, 30, is more than half of the 40-high rectangle, so it covers a radius that
    // cannot fit on both corners of a side.
    const CornerRadius radii[] = {{}, CornerRadius::same(10), {0, 16, 16, 0}, {24, 2, 6, 12}, CornerRadius::same(30)};
    for (int i = 0; i < 5; ++i)
        p.add(Shape::rect_filled(Rect::from_min_size({10.0f + i * 70, 20}, {60, 40}), radii[i], blue));

    // Row 2: the three stroke kinds (guide: the rectangle itself), then fill and stroke.
    label(fonts, p, {10, 70}, "stroke inside / middle / outside, fill + stroke, 1 px, translucent");
    const StrokeKind kinds[] = {StrokeKind::Inside, StrokeKind::Middle, StrokeKind::Outside};
    // Each 5-wide stroke surrounds the same size of rectangle, and the guide is added after it so
    // that the thin line stays visible on top.
    for (int i = 0; i < 3; ++i) {
        const Rect r = Rect::from_min_size({14.0f + i * 70, 90}, {52, 36});
        p.add(Shape::rect_stroke(r, CornerRadius::same(8), {5.0f, orange}, kinds[i]));
        p.guide(r);
    }
    RectShape both = RectShape::filled(Rect::from_min_size({224, 90}, {52, 36}), {12, 0, 0, 12}, blue);
    both.stroke = {3.0f, Color32::WHITE};
    p.add(Shape(both));
    p.add(Shape::rect_stroke(Rect::from_min_size({294, 90}, {52, 36}), {}, {1.0f, Color32::WHITE}, StrokeKind::Inside));
    // These two translucent rectangles overlap from (370, 100) to (396, 116), which shows the
    // second blending over the first as well as over the background.
    p.add(Shape::rect_filled(Rect::from_min_size({356, 86}, {40, 30}), CornerRadius::same(4), Color32(120, 0, 0, 160)));
    p.add(
        Shape::rect_filled(Rect::from_min_size({370, 100}, {40, 30}), CornerRadius::same(4), Color32(0, 100, 0, 160)));

    // Row 3: circles, ellipses, segments.
    label(fonts, p, {10, 136}, "circles, ellipses, segments");
    p.add(Shape::circle_filled({30, 172}, 18, orange));
    p.add(Shape::circle_stroke({76, 172}, 18, {2.0f, Color32::WHITE}));
    p.add(Shape(CircleShape{{122, 172}, 18, blue, {3.0f, Color32::YELLOW}}));
    p.add(Shape::circle_filled({156, 172}, 2.5f, Color32::WHITE));
    p.add(Shape::ellipse_filled({196, 172}, {28, 12}, Color32::LIGHT_GREEN));
    p.add(Shape(EllipseShape{{256, 172}, {26, 10}, {}, {2.0f, orange}, kPi / 5}));
    // Fans six segments from vertical to horizontal in steps of 18 degrees while the width grows
    // from 0.5 to 5.5. At i = 0 the end is 36 above the start; at i = 5 the sine is 1 and the
    // cosine about 0, so it ends 16 to the right at the same height.
    for (int i = 0; i < 6; ++i) {
        const float a = i * kPi / 10, w = 0.5f + i * 1.0f;
        p.add(Shape::line_segment({300.0f + i * 18, 190},
                                  {300.0f + i * 18 + 16 * std::sin(a), 190 - 36 * std::cos(a) + 0},
                                  {w, Color32::WHITE}));
    }

    // Row 4: paths and Béziers.
    label(fonts, p, {10, 200}, "paths, Bezier curves");
    p.add(Shape::line({{12, 250}, {30, 218}, {48, 250}, {66, 218}},
                      PathStroke{3.0f, Color32::WHITE, StrokeKind::Middle}));
    p.add(Shape::convex_polygon({{86, 250}, {100, 216}, {126, 222}, {130, 248}}, blue,
                                PathStroke{2.0f, Color32::YELLOW, StrokeKind::Middle}));
    // Both triangles list their points in the same direction and differ only in stroke kind, so
    // the thin closed line drawn over each shows which side of the outline the stroke takes.
    const std::vector<Pos2> tri = {{150, 250}, {170, 216}, {190, 250}};
    p.add(Shape(PathShape{tri, true, {}, {4.0f, orange, StrokeKind::Inside}}));
    p.add(Shape::closed_line(tri, {1.0f, kGuide}));
    const std::vector<Pos2> tri2 = {{204, 250}, {224, 216}, {244, 250}};
    p.add(Shape(PathShape{tri2, true, {}, {4.0f, orange, StrokeKind::Outside}}));
    p.add(Shape::closed_line(tri2, {1.0f, kGuide}));
    // Two open curves followed by a closed, filled one, so that both the stroke-only and the fill
    // path of the curve shapes are drawn.
    p.add(Shape(
        QuadraticBezierShape{{Pos2{260, 250}, Pos2{285, 190}, Pos2{310, 250}}, false, {}, {2.0f, Color32::WHITE}}));
    p.add(Shape(CubicBezierShape{
        {Pos2{320, 250}, Pos2{330, 200}, Pos2{380, 270}, Pos2{400, 215}}, false, {}, {2.5f, Color32::LIGHT_BLUE}}));
    p.add(Shape(QuadraticBezierShape{
        {Pos2{410, 250}, Pos2{435, 200}, Pos2{460, 250}}, true, Color32(60, 30, 0, 200), {1.5f, orange}}));

    // Row 5: blur and shadow, clipping, textured images, rotation.
    label(fonts, p, {10, 262}, "blur, shadow, clip, image, rotated");
    const Rect card = Rect::from_min_size({16, 284}, {60, 40});
    const Shadow shadow{Color32::from_black_alpha(200), 4, 6, 10, 1};
    // The shadow is added before its card; in the other order it would darken the card's face.
    p.add(Shape(shadow.as_shape(card, CornerRadius::same(6))));
    p.add(Shape::rect_filled(card, CornerRadius::same(6), Color32::from_gray(90)));
    RectShape blurred = RectShape::filled(Rect::from_min_size({96, 284}, {50, 40}), CornerRadius::same(4), orange);
    blurred.blur_width = 12;
    p.add(Shape(blurred));
    {
        const Rect clip = Rect::from_min_size({166, 284}, {50, 40});
        // A second painter on the same frame confines its shapes to the clip. The circle spans x
        // from 152 to 200 and y from 270 to 318, so it is cut at the left and top; the rectangle
        // passes the right and bottom edges.
        Painter c{f, clip};
        c.add(Shape::circle_filled({176, 294}, 24, blue));
        c.add(Shape::rect_stroke(Rect::from_min_size({196, 304}, {40, 30}), {}, {4.0f, orange}, StrokeKind::Middle));
        // Drawn with the outer painter so the clip doesn't cut it. Expanding by half a unit
        // centres the 1-wide line at x = 165.5, so it covers 165 to 166 and stops where the
        // clipped area begins.
        p.guide(clip.expand(0.5f));
    }
    // The same picture is registered under two ids because filtering belongs to the texture, not
    // to the shape that uses it. The ids must also be set in the frame's delta, since the raster
    // skips meshes that name a texture it doesn't hold.
    const TextureId img = TextureId::user(1), img_linear = TextureId::user(2);
    f.textures_delta.set.push_back({img, ImageDelta::full(checker(16), TextureOptions::nearest())});
    f.textures_delta.set.push_back({img_linear, ImageDelta::full(checker(16), TextureOptions::linear())});
    p.add(Shape::image(img, Rect::from_min_size({232, 280}, {48, 48}), Rect({0, 0}, {1, 1}), Color32::WHITE));
    p.add(Shape::image(img_linear, Rect::from_min_size({288, 280}, {48, 48}), Rect({0, 0}, {1, 1}), Color32::WHITE));
    // Shows the right half of the image with a tint. The 8 texels across fill 32 units, a scale of
    // 4, while the 16 down fill 48, a scale of 3, so the cells come out wider than tall.
    p.add(Shape::image(img, Rect::from_min_size({344, 280}, {32, 48}), Rect({0.5f, 0}, {1, 1}),
                       Color32(255, 200, 120, 255)));
    RectShape rot =
        RectShape::filled(Rect::from_center_size({420, 304}, {40, 20}), CornerRadius::same(5), Color32::LIGHT_GREEN);
    rot.angle = kPi / 6;
    rot.stroke = {1.5f, Color32::WHITE};
    p.add(Shape(rot));
}

TextFormat fmt(float size, Color32 c) { return TextFormat::simple(FontId::proportional(size), c); }

// Lays out text under different job settings and frames several blocks with a guide as wide as
// their wrap width, so text running past the limit is easy to spot.
void text_sheet(Fonts& fonts, Frame& f) {
    Painter p{f};
    auto put = [&](Pos2 pos, LayoutJob job) {
        p.add(TextShape{pos, fonts.layout_job(std::move(job)), {}, Color32::GRAY, std::nullopt});
    };
    const Color32 text = Color32::from_gray(220);
    const std::string para =
        "Immediate-mode text wraps at the given width, breaking between words, and keeps long words whole.";

    label(fonts, p, {10, 4}, "wrap at 180");
    p.guide(Rect::from_min_size({10, 20}, {180, 104}));
    put({10, 20}, LayoutJob::simple(para, FontId::proportional(14), text, 180));

    label(fonts, p, {210, 4}, "max 2 rows; break anywhere");
    {
        LayoutJob j = LayoutJob::simple(para, FontId::proportional(14), text, 180);
        j.wrap.max_rows = 2;
        p.guide(Rect::from_min_size({210, 20}, {180, 36}));
        put({210, 20}, j);
        // One long word with no spaces: breaking between words could not fit it into the width, so
        // breaking anywhere is turned on.
        LayoutJob k =
            LayoutJob::simple("Supercalifragilisticexpialidocious_identifier_name", FontId::monospace(12), text, 180);
        k.wrap.break_anywhere = true;
        put({210, 62}, k);
    }

    label(fonts, p, {10, 130}, "CJK");
    put({10, 146},
        LayoutJob::simple("日本語のテキスト：漢字、ひらがな、カタカナ。", FontId::proportional(16), text, 380));

    label(fonts, p, {10, 172}, "sections: colour, size, underline, strikethrough, background, italics, mono");
    {
        // One job built from sections with a format each. The spaces after the underlined and
        // struck words are separate plain sections, so the lines stop at the end of the word.
        LayoutJob j;
        j.wrap.max_width = 380;
        j.append("Plain ", 0, fmt(14, text));
        j.append("red ", 0, fmt(14, Color32::from_rgb(255, 90, 90)));
        j.append("big ", 0, fmt(20, Color32::YELLOW));
        TextFormat u = fmt(14, text);
        u.underline = {1.0f, Color32::LIGHT_BLUE};
        j.append("underlined", 0, u);
        j.append(" ", 0, fmt(14, text));
        TextFormat s = fmt(14, text);
        s.strikethrough = {1.5f, Color32::RED};
        j.append("struck", 0, s);
        j.append(" ", 0, fmt(14, text));
        TextFormat b = fmt(14, Color32::BLACK);
        b.background = Color32::GOLD;
        j.append("on gold", 0, b);
        TextFormat it = fmt(14, text);
        it.italics = true;
        j.append("italic", 8, it);
        j.append(" mono()", 0, TextFormat::simple(FontId::monospace(13), Color32::LIGHT_GREEN));
        put({10, 188}, j);
    }

    label(fonts, p, {10, 220}, "left / centre / right / justify in 180");
    const Align aligns[] = {Align::Min, Align::Center, Align::Max};
    for (int i = 0; i < 3; ++i) {
        // The line break gives two rows of unequal length, which is what makes the alignments
        // distinguishable.
        LayoutJob j = LayoutJob::simple("Short line\nand a longer second line", FontId::proportional(13), text, 180);
        j.halign = aligns[i];
        const Rect box = Rect::from_min_size({10, 236.0f + i * 40}, {180, 34});
        p.guide(box);
        put(box.min, j);
    }
    {
        LayoutJob j = LayoutJob::simple(para, FontId::proportional(13), text, 180);
        j.justify = true;
        p.guide(Rect::from_min_size({210, 236}, {180, 114}));
        put({210, 236}, j);
    }

    label(fonts, p, {10, 358}, "symbols from the fallback font");
    put({10, 374}, LayoutJob::simple("Close ❌  Play ⏵  Hot 🔥  Arrows ← ↑ → ↓  ✔ ★",
                                     FontId::proportional(16), text, 380));
}

}  // namespace

// ---- GUI passes

// A context over `screen` in `theme`: one pass per entry of `passes` (its
// pointer events), half a second apart so animations settle; the frame gets
// the last pass's shapes and every pass's texture changes. The fonts are the
// sheet's, so the atlas goes out with the first pass.
void run_gui(Fonts& fonts, Frame& f, Rect screen, Theme theme, const std::vector<std::vector<Event>>& passes,
             const std::function<void(Context&)>& ui) {
    // The context takes a shared pointer, but the fonts belong to the caller, so the deleter does
    // nothing. The context is local and goes away before the fonts do.
    Context ctx(std::shared_ptr<Fonts>(&fonts, [](Fonts*) {}));
    ctx.set_theme(theme);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        RawInput raw;
        // Times are made up rather than read from a clock, so runs are repeatable: five passes run
        // at 100.0, 100.5, 101.0, 101.5 and 102.0.
        raw.time = 100.0 + 0.5 * double(i);
        raw.screen_rect = screen;
        raw.pixels_per_point = fonts.pixels_per_point();
        raw.events = passes[i];
        FullOutput out = ctx.run(std::move(raw), ui);
        // Changes from every pass are kept because a texture may be uploaded in an early pass
        // only, as the widget sheet's gradient is, and the last pass's shapes still refer to it.
        f.textures_delta.append(std::move(out.textures_delta));
        if (i + 1 == passes.size()) {
            for (ClippedShape& s : out.shapes) f.shapes.push_back(std::move(s));
        }
    }
}

// Passes that lay out (first appearances are measured, columns sized), then one with the pointer at `p`.
std::vector<std::vector<Event>> hover_at(Pos2 p) {
    // With run_gui's timing, the pointer arrives in the fourth pass, at 101.5, and the shapes are
    // taken from the fifth, at 102.0, which leaves hover effects half a second to settle.
    return {{}, {}, {}, {Event::pointer_moved(p)}, {Event::pointer_moved(p)}};
}

// A root region over `screen` on the background, filled with the panel colour.
void root_ui(Context& c, const std::function<void(Ui&)>& content) {
    Ui root(c, LayerId::background(), Id::from_str("root"), c.screen_rect(), c.screen_rect());
    // Added before the content so that the widgets paint over the fill.
    root.add_shape(Shape::rect_filled(c.screen_rect(), {}, root.visuals().panel_fill));
    content(root);
}

// The column keeps the parent's full height and doesn't check its width against the parent. In the
// 560-wide widget sheet, x = 290 and width 260 span 290 to 550.
Ui column(Ui& parent, float x, float width) {
    UiBuilder b;
    const Rect r = parent.max_rect();
    b.max_rect = Rect({r.min.x + x, r.min.y}, {r.min.x + x + width, r.max.y});
    b.layout = Layout::top_down(Align::Min);
    return Ui(parent, b);
}

namespace {

// Both sides must be at least 2, because w - 1 and h - 1 are divisors. Red follows x, green
// follows y, and blue switches between 60 and 200 in 4-texel cells.
ColorImage gradient(std::size_t w, std::size_t h) {
    ColorImage im = ColorImage::filled({w, h}, Color32::WHITE);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            im.at(x, y) = Color32::from_rgb(std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)),
                                            (x / 4 + y / 4) % 2 ? 200 : 60);
    return im;
}

// Used both as the GUI's screen rectangle and as the sheet size, which keeps the layout and the
// image in step.
constexpr Vec2 kWidgetsSize{560, 470};
// A fixed point, so changing the height of anything above the button row can move the button out
// from under it.
const Pos2 kWidgetsHover{60, 126};  // over the first button

void widgets_sheet(Fonts& fonts, Frame& f, Theme theme) {
    // These values live outside the callback because it runs again for each pass; declared inside,
    // they would be reset every time.
    bool checked = true, unchecked = false, bare = true, toggled = true, selected = true;
    int radio = 1;
    double drag = 42.5, drag_int = 7, sl = 0.35, sl_int = 6;
    std::string single = "Single line", multi = "Several lines\nof text, the second\nand a third";
    std::string empty;
    std::optional<TextureId> tex;
    run_gui(fonts, f, Rect::from_min_size({0, 0}, kWidgetsSize), theme, hover_at(kWidgetsHover), [&](Context& c) {
        // Allocates in the first pass only; later passes reuse the id instead of uploading another
        // copy.
        if (!tex) tex = c.tex_manager().alloc("gradient", gradient(32, 24), TextureOptions::nearest());
        root_ui(c, [&](Ui& root) {
            Ui a = column(root, 8, 260);
            heading(a, "Heading");
            LabelOptions wrap;
            wrap.wrap_mode = TextWrapMode::Wrap;
            label(a, "A label that wraps at the width of its column, breaking between words.", wrap);
            LabelOptions trunc;
            trunc.wrap_mode = TextWrapMode::Truncate;
            label(a, "A label that is truncated because it is much too long for one row", trunc);
            link(a, "A link");
            a.horizontal([&](Ui& row) {
                button(row, "Button (hovered)");
                small_button(row, "small");
                ButtonOptions sel;
                sel.selected = true;
                button(row, "selected", sel);
            });
            a.horizontal([&](Ui& row) {
                checkbox(row, checked, "checked");
                checkbox(row, unchecked, "unchecked");
                checkbox(row, bare);
            });
            a.horizontal([&](Ui& row) {
                radio_value(row, radio, 0, "radio");
                radio_value(row, radio, 1, "selected");
            });
            a.horizontal([&](Ui& row) {
                selectable_label(row, selected, "selectable (on)");
                selectable_label(row, false, "selectable (off)");
            });
            toggle_value(a, toggled, "toggle");
            separator(a);
            a.horizontal([&](Ui& row) {
                spinner(row);
                label(row, "spinner");
            });
            progress_bar(a, 0.0f);
            ProgressBarOptions pct;
            pct.text = ProgressBarOptions::Text::Percentage;
            progress_bar(a, 0.62f, pct);
            a.add_enabled_ui(false, [&](Ui& d) { button(d, "disabled button"); });

            Ui b = column(root, 290, 260);
            image(b, ImageSource::from_texture(*tex, {64, 48}));
            b.horizontal([&](Ui& row) {
                DragValueOptions fine;
                fine.speed = 0.1;
                drag_value(row, drag, fine);
                DragValueOptions o;
                o.prefix = "n: ";
                drag_value(row, drag_int, o);
            });
            SliderOptions fs;
            fs.text = "float";
            slider(b, sl, fs);
            SliderOptions is;
            is.min = 0;
            is.max = 10;
            is.integer = true;
            is.text = "integer";
            slider(b, sl_int, is);
            text_edit(b, single);
            // The string stays empty through the passes, since no text is typed, so the hint is
            // what shows.
            TextEditOptions hint;
            hint.hint_text = "hint while empty";
            text_edit(b, empty, hint);
            TextEditOptions ml;
            ml.multiline = true;
            ml.desired_rows = 4;
            text_edit(b, multi, ml);
        });
    });
}

}  // namespace

// The returned reference stays valid until the program ends. The first list must be declared
// before the second, whose initialiser copies it and then appends the other sheets.
const std::vector<Sheet>& sheets() {
    static const std::vector<Sheet> all = {
        {"shapes", {480, 340}, 1.0f, shapes_sheet},
        {"text", {400, 400}, 1.0f, text_sheet},
        {"widgets_dark", kWidgetsSize, 1.0f, [](Fonts& fo, Frame& f) { widgets_sheet(fo, f, Theme::Dark); }},
        {"widgets_light", kWidgetsSize, 1.0f, [](Fonts& fo, Frame& f) { widgets_sheet(fo, f, Theme::Light); }},
    };
    static const std::vector<Sheet> with_containers = [] {
        std::vector<Sheet> v = all;
        for (Sheet& s : container_sheets()) v.push_back(std::move(s));
        for (Sheet& s : input_sheets()) v.push_back(std::move(s));
        for (Sheet& s : menu_sheets()) v.push_back(std::move(s));
        return v;
    }();
    return with_containers;
}

ColorImage render(const Sheet& sheet) {
    const float ppp = sheet.pixels_per_point;
    // Rounds up so a fractional size keeps its last partial pixel: 33.5 points at 1.5 pixels per
    // point is 50.25, giving 51 pixels.
    const auto w = std::size_t(std::ceil(sheet.size.x * ppp)), h = std::size_t(std::ceil(sheet.size.y * ppp));
    Fonts fonts(FontDefinitions::builtin(), ppp);
    fonts.begin_pass(ppp, 2048);
    Frame frame;
    sheet.draw(fonts, frame);
    TexturesDelta textures;
    // Taken after the sheet has drawn, when its text has been laid out and the glyphs it needs are
    // known. The result is optional, as there may be no atlas change left to send.
    if (auto atlas = fonts.take_atlas_delta()) textures.set.push_back({kFontTexture, std::move(*atlas)});
    textures.append(std::move(frame.textures_delta));

    std::vector<ClippedPrimitive> prims;
    Tessellator(ppp).tessellate(frame.shapes, prims);
    Raster raster(w, h, kBackground);
    // Textures go in before drawing and are freed only afterwards, so one that a pass released can
    // still be sampled by the shapes being drawn.
    raster.set_textures(textures);
    raster.draw(prims);
    raster.free_textures(textures);
    return raster.image();
}

}  // namespace velko::gui::testing
