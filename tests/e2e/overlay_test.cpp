// The overlay over the stand-in's scene, read back from screenshots: the
// probe build of the manager draws known shapes (manager/probe/probe_shapes.hpp);
// the same build with no content gives the game's own picture to compare with.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "probe_runs.hpp"
#include "probe_shapes.hpp"

namespace velko::e2e {
namespace {
namespace p = velko::probe;

// Premultiplied "over": src + dst * (255 - src alpha) / 255.
Rgb over(p::Rgba src, Rgb dst) {
    auto ch = [&](int s, int d) { return int(std::lround(s + d * (255 - src.a) / 255.0)); };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b)};
}

p::Box shrunk(p::Box b, int d) { return b.grown(-d); }

// Expected colour at (x, y) given the game's own pixel; nullopt where an
// anti-aliased edge makes it loose.
std::optional<Rgb> expected(int x, int y, Rgb game) {
    const int w = p::kStrokeWidth;
    if (p::kOpaque.grown(2).contains(x, y))
        return shrunk(p::kOpaque, 2).contains(x, y) ? std::optional(over(p::kOpaqueColor, game)) : std::nullopt;
    if (p::kTranslucent.grown(2).contains(x, y))
        return shrunk(p::kTranslucent, 2).contains(x, y) ? std::optional(over(p::kTranslucentColor, game))
                                                         : std::nullopt;
    if (p::kStroke.grown(2).contains(x, y)) {
        if (shrunk(p::kStroke, w + 2).contains(x, y)) return game;
        if (shrunk(p::kStroke, 2).contains(x, y) && !shrunk(p::kStroke, w - 2).contains(x, y))
            return over(p::kStrokeColor, game);
        return std::nullopt;
    }
    if (p::kImage.grown(2).contains(x, y)) {
        const int hw = (p::kImage.x1 - p::kImage.x0) / 2, hh = (p::kImage.y1 - p::kImage.y0) / 2;
        for (int q = 0; q < 4; ++q) {
            p::Box quad{p::kImage.x0 + (q % 2) * hw, p::kImage.y0 + (q / 2) * hh, 0, 0};
            quad.x1 = quad.x0 + hw;
            quad.y1 = quad.y0 + hh;
            if (shrunk(quad, 6).contains(x, y)) return over(p::kTexels[q], game);
        }
        return std::nullopt;
    }
    // Clip rectangles cut to the pixel: no margin at their edges.
    if (p::kClipped.grown(2).contains(x, y)) {
        if (p::kClippedClip.contains(x, y)) return over(p::kClippedColor, game);
        return p::kClippedClip.grown(1).contains(x, y) || !shrunk(p::kClipped, 2).contains(x, y) ? std::nullopt
                                                                                                 : std::optional(game);
    }
    const double d = std::hypot(x + 0.5 - p::kCircleX, y + 0.5 - p::kCircleY);
    if (p::kCircleClip.contains(x, y)) {
        if (d < p::kCircleR - 2) return over(p::kCircleColor, game);
        if (d < p::kCircleR + 2) return std::nullopt;
    } else if (p::kCircleClip.grown(1).contains(x, y) && d < p::kCircleR + 2) {
        return std::nullopt;
    }
    return game;
}

// Pixels of `got` that differ from what the shapes over `game` should give.
std::vector<std::string> shape_faults(const Picture& game, const Picture& got) {
    std::vector<std::string> faults;
    if (game.width != got.width || game.height != got.height || game.rgb.empty()) return {"picture sizes differ"};
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            auto want = expected(x, y, game.at(x, y));
            if (want && !close_to(*want, got.at(x, y)) && faults.size() < 12)
                faults.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ") got " + text(got.at(x, y)) +
                                 " expected " + text(*want) + " over " + text(game.at(x, y)));
        }
    return faults;
}

std::string joined(const std::vector<std::string>& v) {
    std::ostringstream s;
    for (auto& l : v) s << "\n  " << l;
    return s.str();
}

TEST(Overlay, ShapesLandOnTheirPixelsOverTheSceneAndNothingOutsideTheirClip) {
    auto game = probe_folder();
    auto shapes = probe_folder();
    const std::vector<std::wstring> args = {L"--frames", L"30", L"--screenshot", L"shot.png"};
    auto r = run_games({{game.get(), probe_run(nullptr, args)}, {shapes.get(), probe_run("shapes", args)}});
    expect_clean(r[0]);
    expect_clean(r[1]);
    Picture before = load_picture(*game, L"shot.png"), after = load_picture(*shapes, L"shot.png");
    ASSERT_FALSE(before.rgb.empty());
    ASSERT_FALSE(after.rgb.empty());
    // The shapes must lie over the scene, not only over the clear colour.
    int scene_pixels = 0;
    for (int y = p::kClippedClip.y0; y < p::kClippedClip.y1; ++y)
        for (int x = p::kClippedClip.x0; x < p::kClippedClip.x1; ++x)
            scene_pixels += !close_to(before.at(x, y), Rgb{0x20, 0x30, 0x40});
    EXPECT_GT(scene_pixels, 100) << "the scene does not show under the clipped shape";
    auto faults = shape_faults(before, after);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Hooked before the first Present, the overlay skips ten Presents after it
// starts and ten after a Reset; the game's render states survive every frame.
TEST(Overlay, FirstDrawnFrameIsTheEleventhPresentAfterStartAndAfterReset) {
    auto shapes = probe_folder();
    // Frame n is the (n + 1)th Present; the reset follows the 30th.
    RunResult r =
        run_game(*shapes, probe_run("shapes", {L"--frames", L"60", L"--reset-every", L"30", L"--screenshot-at", L"9",
                                               L"f9.png", L"--screenshot-at", L"10", L"f10.png", L"--screenshot-at",
                                               L"39", L"f39.png", L"--screenshot-at", L"40", L"f40.png"}));
    expect_clean(r);
    EXPECT_EQ(r.game_value("resets"), "1 failed=0") << r.output;
    struct Case {
        const wchar_t* file;
        bool drawn;
    } cases[] = {{L"f9.png", false}, {L"f10.png", true}, {L"f39.png", false}, {L"f40.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
        EXPECT_EQ(overlay_shown(load_picture(*shapes, c.file)), c.drawn);
    }
}

// The game's own picture after resets is taken from the same run without
// overlay content: the stand-in's scene itself is not identical after a Reset.
TEST(Overlay, TwentyResetsWhileDrawingEachSucceedAndTheLastPictureIsTheOverlaysOwn) {
    constexpr int kEvery = 15, kResets = 20, kFrames = kEvery * (kResets + 1);
    auto shapes = probe_folder();
    auto game = probe_folder();
    std::vector<std::wstring> args = {L"--frames", std::to_wstring(kFrames), L"--screenshot",
                                      L"last.png", L"--reset-every",         std::to_wstring(kEvery)};
    // One frame in every stretch between resets, after its ten skipped ones.
    for (int k = 0; k <= kResets; ++k)
        args.insert(args.end(),
                    {L"--screenshot-at", std::to_wstring(k * kEvery + 13), L"s" + std::to_wstring(k) + L".png"});
    auto r = run_games({{shapes.get(), probe_run("shapes", args)}, {game.get(), probe_run(nullptr, args)}});
    expect_clean(r[0]);
    expect_clean(r[1]);
    EXPECT_EQ(r[0].game_value("resets"), std::to_string(kResets) + " failed=0") << r[0].output;
    for (int k = 0; k <= kResets; ++k) {
        std::wstring file = L"s" + std::to_wstring(k) + L".png";
        EXPECT_TRUE(overlay_shown(load_picture(*shapes, file.c_str()))) << "no overlay between resets, stretch " << k;
    }
    // The texture was sent again after every reset: its quadrants are checked too.
    auto faults = shape_faults(load_picture(*game, L"last.png"), load_picture(*shapes, L"last.png"));
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
}  // namespace velko::e2e
