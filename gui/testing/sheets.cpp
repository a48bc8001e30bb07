#include "gui/testing/sheets.hpp"

#include <cmath>
#include <memory>

#include "gui/tessellator.hpp"

namespace velko::gui::testing {
namespace {

constexpr Color32 kBackground = Color32::from_gray(32);
constexpr Color32 kGuide = Color32::from_rgb(255, 64, 160);  // marks the outline a shape is measured from
constexpr float kPi = 3.14159265358979f;

struct Painter {
  Frame& f;
  Rect clip = Rect::everything();
  void add(Shape s) { f.shapes.push_back({clip, std::move(s)}); }
  void guide(const Rect& r) { add(Shape::rect_stroke(r, {}, {1.0f, kGuide}, StrokeKind::Middle)); }
};

void label(Fonts& fonts, Painter& p, Pos2 pos, const char* text) {
  p.add(TextShape{pos, fonts.layout_no_wrap(text, FontId::proportional(11), Color32::GRAY), {}, Color32::GRAY, std::nullopt});
}

ColorImage checker(std::size_t n) {
  ColorImage im = ColorImage::filled({n, n}, Color32::WHITE);
  for (std::size_t y = 0; y < n; ++y)
    for (std::size_t x = 0; x < n; ++x)
      im.at(x, y) = ((x / 2 + y / 2) % 2) ? Color32::from_rgb(std::uint8_t(x * 255 / (n - 1)), 40,
                                                              std::uint8_t(y * 255 / (n - 1)))
                                          : Color32::from_gray(230);
  // A half-transparent corner shows the premultiplied blend.
  for (std::size_t y = 0; y < n / 2; ++y)
    for (std::size_t x = 0; x < n / 2; ++x) im.at(x, y) = Color32::from_rgba_premultiplied(0, 0, 120, 128);
  return im;
}

void shapes_sheet(Fonts& fonts, Frame& f) {
  Painter p{f};
  const Color32 blue = Color32::from_rgb(70, 130, 220), orange = Color32::from_rgb(230, 140, 40);

  // Row 1: fills with per-corner radii.
  label(fonts, p, {10, 4}, "fill, per-corner radii");
  const CornerRadius radii[] = {{}, CornerRadius::same(10), {0, 16, 16, 0}, {24, 2, 6, 12}, CornerRadius::same(30)};
  for (int i = 0; i < 5; ++i) p.add(Shape::rect_filled(Rect::from_min_size({10.0f + i * 70, 20}, {60, 40}), radii[i], blue));

  // Row 2: the three stroke kinds (guide: the rectangle itself), then fill and stroke.
  label(fonts, p, {10, 70}, "stroke inside / middle / outside, fill + stroke, 1 px, translucent");
  const StrokeKind kinds[] = {StrokeKind::Inside, StrokeKind::Middle, StrokeKind::Outside};
  for (int i = 0; i < 3; ++i) {
    const Rect r = Rect::from_min_size({14.0f + i * 70, 90}, {52, 36});
    p.add(Shape::rect_stroke(r, CornerRadius::same(8), {5.0f, orange}, kinds[i]));
    p.guide(r);
  }
  RectShape both = RectShape::filled(Rect::from_min_size({224, 90}, {52, 36}), {12, 0, 0, 12}, blue);
  both.stroke = {3.0f, Color32::WHITE};
  p.add(Shape(both));
  p.add(Shape::rect_stroke(Rect::from_min_size({294, 90}, {52, 36}), {}, {1.0f, Color32::WHITE}, StrokeKind::Inside));
  p.add(Shape::rect_filled(Rect::from_min_size({356, 86}, {40, 30}), CornerRadius::same(4), Color32(120, 0, 0, 160)));
  p.add(Shape::rect_filled(Rect::from_min_size({370, 100}, {40, 30}), CornerRadius::same(4), Color32(0, 100, 0, 160)));

  // Row 3: circles, ellipses, segments.
  label(fonts, p, {10, 136}, "circles, ellipses, segments");
  p.add(Shape::circle_filled({30, 172}, 18, orange));
  p.add(Shape::circle_stroke({76, 172}, 18, {2.0f, Color32::WHITE}));
  p.add(Shape(CircleShape{{122, 172}, 18, blue, {3.0f, Color32::YELLOW}}));
  p.add(Shape::circle_filled({156, 172}, 2.5f, Color32::WHITE));
  p.add(Shape::ellipse_filled({196, 172}, {28, 12}, Color32::LIGHT_GREEN));
  p.add(Shape(EllipseShape{{256, 172}, {26, 10}, {}, {2.0f, orange}, kPi / 5}));
  for (int i = 0; i < 6; ++i) {
    const float a = i * kPi / 10, w = 0.5f + i * 1.0f;
    p.add(Shape::line_segment({300.0f + i * 18, 190}, {300.0f + i * 18 + 16 * std::sin(a), 190 - 36 * std::cos(a) + 0}, {w, Color32::WHITE}));
  }

  // Row 4: paths and Béziers.
  label(fonts, p, {10, 200}, "paths, Bezier curves");
  p.add(Shape::line({{12, 250}, {30, 218}, {48, 250}, {66, 218}}, PathStroke{3.0f, Color32::WHITE, StrokeKind::Middle}));
  p.add(Shape::convex_polygon({{86, 250}, {100, 216}, {126, 222}, {130, 248}}, blue,
                              PathStroke{2.0f, Color32::YELLOW, StrokeKind::Middle}));
  const std::vector<Pos2> tri = {{150, 250}, {170, 216}, {190, 250}};
  p.add(Shape(PathShape{tri, true, {}, {4.0f, orange, StrokeKind::Inside}}));
  p.add(Shape::closed_line(tri, {1.0f, kGuide}));
  const std::vector<Pos2> tri2 = {{204, 250}, {224, 216}, {244, 250}};
  p.add(Shape(PathShape{tri2, true, {}, {4.0f, orange, StrokeKind::Outside}}));
  p.add(Shape::closed_line(tri2, {1.0f, kGuide}));
  p.add(Shape(QuadraticBezierShape{{Pos2{260, 250}, Pos2{285, 190}, Pos2{310, 250}}, false, {}, {2.0f, Color32::WHITE}}));
  p.add(Shape(CubicBezierShape{{Pos2{320, 250}, Pos2{330, 200}, Pos2{380, 270}, Pos2{400, 215}}, false, {},
                               {2.5f, Color32::LIGHT_BLUE}}));
  p.add(Shape(QuadraticBezierShape{{Pos2{410, 250}, Pos2{435, 200}, Pos2{460, 250}}, true, Color32(60, 30, 0, 200),
                                   {1.5f, orange}}));

  // Row 5: blur and shadow, clipping, textured images, rotation.
  label(fonts, p, {10, 262}, "blur, shadow, clip, image, rotated");
  const Rect card = Rect::from_min_size({16, 284}, {60, 40});
  const Shadow shadow{Color32::from_black_alpha(200), 4, 6, 10, 1};
  p.add(Shape(shadow.as_shape(card, CornerRadius::same(6))));
  p.add(Shape::rect_filled(card, CornerRadius::same(6), Color32::from_gray(90)));
  RectShape blurred = RectShape::filled(Rect::from_min_size({96, 284}, {50, 40}), CornerRadius::same(4), orange);
  blurred.blur_width = 12;
  p.add(Shape(blurred));
  {
    const Rect clip = Rect::from_min_size({166, 284}, {50, 40});
    Painter c{f, clip};
    c.add(Shape::circle_filled({176, 294}, 24, blue));
    c.add(Shape::rect_stroke(Rect::from_min_size({196, 304}, {40, 30}), {}, {4.0f, orange}, StrokeKind::Middle));
    p.guide(clip.expand(0.5f));
  }
  const TextureId img = TextureId::user(1), img_linear = TextureId::user(2);
  f.textures_delta.set.push_back({img, ImageDelta::full(checker(16), TextureOptions::nearest())});
  f.textures_delta.set.push_back({img_linear, ImageDelta::full(checker(16), TextureOptions::linear())});
  p.add(Shape::image(img, Rect::from_min_size({232, 280}, {48, 48}), Rect({0, 0}, {1, 1}), Color32::WHITE));
  p.add(Shape::image(img_linear, Rect::from_min_size({288, 280}, {48, 48}), Rect({0, 0}, {1, 1}), Color32::WHITE));
  p.add(Shape::image(img, Rect::from_min_size({344, 280}, {32, 48}), Rect({0.5f, 0}, {1, 1}), Color32(255, 200, 120, 255)));
  RectShape rot = RectShape::filled(Rect::from_center_size({420, 304}, {40, 20}), CornerRadius::same(5), Color32::LIGHT_GREEN);
  rot.angle = kPi / 6;
  rot.stroke = {1.5f, Color32::WHITE};
  p.add(Shape(rot));
}

TextFormat fmt(float size, Color32 c) { return TextFormat::simple(FontId::proportional(size), c); }

void text_sheet(Fonts& fonts, Frame& f) {
  Painter p{f};
  auto put = [&](Pos2 pos, LayoutJob job) { p.add(TextShape{pos, fonts.layout_job(std::move(job)), {}, Color32::GRAY, std::nullopt}); };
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
    LayoutJob k = LayoutJob::simple("Supercalifragilisticexpialidocious_identifier_name", FontId::monospace(12), text, 180);
    k.wrap.break_anywhere = true;
    put({210, 62}, k);
  }

  label(fonts, p, {10, 130}, "CJK");
  put({10, 146}, LayoutJob::simple("日本語のテキスト：漢字、ひらがな、カタカナ。", FontId::proportional(16), text, 380));

  label(fonts, p, {10, 172}, "sections: colour, size, underline, strikethrough, background, italics, mono");
  {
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
  put({10, 374}, LayoutJob::simple("Close ❌  Play ⏵  Hot 🔥  Arrows ← ↑ → ↓  ✔ ★", FontId::proportional(16), text, 380));
}

}  // namespace

const std::vector<Sheet>& sheets() {
  static const std::vector<Sheet> all = {
      {"shapes", {480, 340}, 1.0f, shapes_sheet},
      {"text", {400, 400}, 1.0f, text_sheet},
  };
  return all;
}

ColorImage render(const Sheet& sheet) {
  const float ppp = sheet.pixels_per_point;
  const auto w = std::size_t(std::ceil(sheet.size.x * ppp)), h = std::size_t(std::ceil(sheet.size.y * ppp));
  Fonts fonts(FontDefinitions::builtin(), ppp);
  fonts.begin_pass(ppp, 2048);
  Frame frame;
  sheet.draw(fonts, frame);
  TexturesDelta textures;
  if (auto atlas = fonts.take_atlas_delta()) textures.set.push_back({kFontTexture, std::move(*atlas)});
  textures.append(std::move(frame.textures_delta));

  std::vector<ClippedPrimitive> prims;
  Tessellator(ppp).tessellate(frame.shapes, prims);
  Raster raster(w, h, kBackground);
  raster.set_textures(textures);
  raster.draw(prims);
  raster.free_textures(textures);
  return raster.image();
}

}  // namespace velko::gui::testing
