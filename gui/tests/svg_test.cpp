/*
 * Rasterises small SVG documents and probes single pixels of the result. Test bodies are wrapped
 * in a complete document by a helper, which reports failures and yields an empty image for them,
 * so sizes are checked before pixels are read. Tests of sizing and of malformed input call the
 * rasteriser directly, because they need their own root element or the error itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gui/svg.hpp"

namespace velko::gui {
namespace {

// Puts the body into a root of w by h pixels, after an XML declaration and a comment that the
// parser has to step over. On failure it records a test failure and returns an empty image, so
// callers must not read pixels from it unchecked.
ColorImage render(const std::string& body, std::size_t w = 20, std::size_t h = 20, std::string extra = "") {
    const std::string svg = "<?xml version='1.0'?><!-- test --><svg xmlns='http://www.w3.org/2000/svg' width='" +
                            std::to_string(w) + "' height='" + std::to_string(h) + "' " + extra + ">" + body + "</svg>";
    auto r = rasterize_svg(svg);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : ColorImage{};
}

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kNone{0, 0, 0, 0};

// Compared exactly, which works because each probed pixel lies wholly inside or wholly outside the
// ink, away from antialiased edges.
struct PixelCase {
    const char* what;
    std::string body;
    int x, y;
    Color32 expected;
};

TEST(Svg, ShapesLandOnTheRightPixels) {
    // In the T cases the control point (5,0) is mirrored about (10,10) to (15,20), so the second
    // curve dips to y = 15 at x = 15. Row 17 is then filled and row 13 is not; without the
    // mirroring the curve would run flat at 10 and row 13 would be red. In the fill-rule pair both
    // squares run the same way round, so the middle has winding 2: even, yet not zero.
    const std::vector<PixelCase> cases = {
        {"rect inside", "<rect x='5' y='5' width='10' height='10' fill='red'/>", 10, 10, kRed},
        {"rect outside", "<rect x='5' y='5' width='10' height='10' fill='red'/>", 2, 2, kNone},
        {"default fill is black", "<rect width='20' height='20'/>", 10, 10, Color32(0, 0, 0, 255)},
        {"circle centre", "<circle cx='10' cy='10' r='6' fill='#0000ff'/>", 10, 10, kBlue},
        {"circle corner", "<circle cx='10' cy='10' r='6' fill='#0000ff'/>", 4, 4, kNone},
        {"ellipse wide", "<ellipse cx='10' cy='10' rx='9' ry='3' fill='#f00'/>", 3, 10, kRed},
        {"ellipse not tall", "<ellipse cx='10' cy='10' rx='9' ry='3' fill='#f00'/>", 10, 4, kNone},
        {"polygon", "<polygon points='0,0 20,0 0,20' fill='red'/>", 4, 4, kRed},
        {"polygon other half", "<polygon points='0,0 20,0 0,20' fill='red'/>", 16, 16, kNone},
        {"line stroke", "<line x1='0' y1='10' x2='20' y2='10' stroke='blue' stroke-width='4'/>", 10, 10, kBlue},
        {"polyline not filled when fill none",
         "<polyline points='2,2 18,2 18,18' fill='none' stroke='red' stroke-width='2'/>", 10, 10, kNone},
        {"polyline stroke", "<polyline points='2,2 18,2 18,18' fill='none' stroke='red' stroke-width='2'/>", 18, 10,
         kRed},
        {"path relative and H/V", "<path d='m5 5 h10 v10 h-10 z' fill='red'/>", 10, 10, kRed},
        {"path cubic", "<path d='M0 20 C0 0 20 0 20 20 Z' fill='red'/>", 10, 12, kRed},
        {"path quadratic T", "<path d='M0 10 Q5 0 10 10 T20 10 V20 H0 Z' fill='red'/>", 15, 17, kRed},
        {"path quadratic T reflects", "<path d='M0 10 Q5 0 10 10 T20 10 V20 H0 Z' fill='red'/>", 15, 13, kNone},
        {"path arc", "<path d='M2 10 A8 8 0 0 1 18 10 Z' fill='red'/>", 10, 6, kRed},
        {"path arc other side", "<path d='M2 10 A8 8 0 0 1 18 10 Z' fill='red'/>", 10, 14, kNone},
        {"even-odd hole", "<path fill-rule='evenodd' d='M0 0H20V20H0Z M5 5H15V15H5Z' fill='red'/>", 10, 10, kNone},
        {"non-zero no hole", "<path d='M0 0H20V20H0Z M5 5H15V15H5Z' fill='red'/>", 10, 10, kRed},
        {"group transform", "<g transform='translate(10,10)'><rect width='5' height='5' fill='red'/></g>", 12, 12,
         kRed},
        {"group transform moves away", "<g transform='translate(10,10)'><rect width='5' height='5' fill='red'/></g>", 2,
         2, kNone},
        // scale(2) gives [0,8]^2, then the quarter turn about (10,10) moves it to x 12..20, y 0..8.
        {"scale then rotate", "<rect width='4' height='4' fill='red' transform='rotate(90 10 10) scale(2)'/>", 13, 3,
         kRed},
        {"scale then rotate leaves origin",
         "<rect width='4' height='4' fill='red' transform='rotate(90 10 10) scale(2)'/>", 3, 3, kNone},
        {"style attribute wins", "<rect width='20' height='20' fill='red' style='fill: blue'/>", 10, 10, kBlue},
        {"opacity", "<rect width='20' height='20' fill='red' opacity='0'/>", 10, 10, kNone},
        {"display none", "<rect width='20' height='20' fill='red' display='none'/>", 10, 10, kNone},
        {"unknown element skipped",
         "<defs><rect width='20' height='20' fill='red'/></defs><foo bar='1'><rect width='20' height='20'/></foo>", 10,
         10, kNone},
        {"stroke over fill", "<rect x='0' y='0' width='20' height='20' fill='red' stroke='blue' stroke-width='4'/>", 0,
         10, kBlue},
        {"rounded rect corner empty", "<rect width='20' height='20' rx='8' fill='red'/>", 0, 0, kNone},
        {"rounded rect edge full", "<rect width='20' height='20' rx='8' fill='red'/>", 10, 0, kRed},
    };
    for (const auto& c : cases) {
        ColorImage img = render(c.body);
        // Stops before `at` is asked for a pixel of an empty image.
        ASSERT_EQ(img.width(), 20u) << c.what;
        const Color32 got = img.at(std::size_t(c.x), std::size_t(c.y));
        // The channels are cast to int, as bytes would be printed as characters.
        EXPECT_EQ(got, c.expected) << c.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                   << int(got.a);
    }
}

TEST(Svg, HalfOpacityAndAntialiasedEdges) {
    ColorImage img = render("<rect width='20' height='20' fill='#ffffff' fill-opacity='0.5'/>");
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(img.at(5, 5).a, 128, 1);
    // An edge through the middle of a pixel column covers it by half.
    ColorImage edge = render("<rect x='0' y='0' width='10.5' height='20' fill='#ffffff'/>");
    // The rectangle ends at x = 10.5: column 9 is covered in full, column 10 by half and column 11
    // not at all.
    EXPECT_EQ(edge.at(9, 5).a, 255);
    EXPECT_NEAR(edge.at(10, 5).a, 128, 2);
    EXPECT_EQ(edge.at(11, 5).a, 0);
}

TEST(Svg, ViewBoxScalesToTheRequestedSize) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect x='5' width='5' height='5' "
        "fill='red'/></svg>";
    // The root has no width or height, so the size has to come from the viewBox.
    auto size = svg_intrinsic_size(svg);
    ASSERT_TRUE(size.ok());
    EXPECT_FLOAT_EQ(size.value()[0], 10.0f);
    auto r = rasterize_svg(svg, std::array<std::size_t, 2>{40, 40});
    ASSERT_TRUE(r.ok()) << r.error();
    // Scale 4 puts the rectangle at x 20..40, y 0..20. The probes are inside it, left of it and
    // below it.
    EXPECT_EQ(r.value().at(30, 10), kRed);
    EXPECT_EQ(r.value().at(10, 10), kNone);
    EXPECT_EQ(r.value().at(30, 30), kNone);
    // A wider target keeps the aspect and centres the drawing.
    auto wide = rasterize_svg(svg, std::array<std::size_t, 2>{80, 40});
    ASSERT_TRUE(wide.ok());
    // Scale 4, offset 20: the rect covers x 40..60.
    EXPECT_EQ(wide.value().at(50, 10), kRed);
    // Stretched to fill the width, the rectangle would cover x 40..80 and this pixel would be red.
    EXPECT_EQ(wide.value().at(65, 10), kNone);
    EXPECT_EQ(wide.value().at(30, 10), kNone);
}

TEST(Svg, BadDocumentsFail) {
    // In order: nothing at all, plain text, a tag cut short, a closing tag that does not match, a
    // zero width, another root element and a group left open.
    const std::vector<std::string> bad = {
        "",
        "hello",
        "<svg",
        "<svg width='10' height='10'><rect></svg>",
        "<svg width='0' height='10'></svg>",
        "<html><body/></html>",
        "<svg width='10' height='10'><g><rect/></svg>",
    };
    for (const auto& s : bad) {
        auto r = rasterize_svg(s);
        EXPECT_FALSE(r.ok()) << s;
        // A failure has to come with a message as well; the error is read only after the result is
        // known not to be ok.
        EXPECT_FALSE(r.error().empty());
    }
    // Ten thousand million pixels, or about 40 GB at four bytes each. The size has to be refused
    // before an image is allocated.
    auto huge = rasterize_svg("<svg width='100000' height='100000'></svg>");
    EXPECT_FALSE(huge.ok());
    // Broken path data draws what came before it.
    ColorImage img = render("<path d='M0 0 H20 V20 H0 Z M 5 x 7' fill='red'/>");
    // The first subpath is complete and fills the image before the bad token is met, so it must
    // survive.
    EXPECT_EQ(img.at(10, 10), kRed);
}

// Nesting costs heap, not stack: a shape 20,000 groups down is drawn, with
// every group's transform applied.
TEST(Svg, DeeplyNestedShapeIsDrawn) {
    constexpr int kDepth = 20000;
    std::string body;
    // One group in a thousand is shifted by 0.001, twenty in all, for a total of 0.02. The
    // rectangle then covers x 4.02..10.02, which still holds all of pixel 8.
    for (int i = 0; i < kDepth; ++i) body += i % 1000 == 0 ? "<g transform='translate(0.001,0)'>" : "<g>";
    body += "<rect x='4' y='4' width='6' height='6' fill='red'/>";
    for (int i = 0; i < kDepth; ++i) body += "</g>";
    ColorImage img = render(body);
    EXPECT_EQ(img.at(8, 8), kRed);
    EXPECT_EQ(img.at(2, 2), kNone);
}

TEST(Svg, CursorAssetRenders) {
    // VELKO_SOURCE_DIR has to be a string literal set by the build, since it is joined to the path
    // at compile time.
    std::ifstream f(VELKO_SOURCE_DIR "/assets/pointer_c.svg");
    if (!f) GTEST_SKIP() << "cursor asset not present";
    std::stringstream ss;
    ss << f.rdbuf();
    auto r = rasterize_svg(ss.str());
    ASSERT_TRUE(r.ok()) << r.error();
    const ColorImage& img = r.value();
    // Both sides are asserted first, as the probes below are only meaningful, and within the
    // image, at 32 by 32.
    ASSERT_EQ(img.width(), 32u);
    ASSERT_EQ(img.height(), 32u);
    EXPECT_EQ(img.at(5, 15), Color32(255, 255, 255, 255));  // inside the white arrow
    const Color32 outline = img.at(1, 12);                  // left of x = 2: three quarters of the outline
    // Three quarters of 255 is 191. The low red value shows that the partly covered pixel is dark
    // and not a blend with white.
    EXPECT_NEAR(outline.a, 191, 3);
    EXPECT_LT(outline.r, 5);
    EXPECT_EQ(img.at(28, 4), kNone);  // beside the arrow
}

}  // namespace
}  // namespace velko::gui
