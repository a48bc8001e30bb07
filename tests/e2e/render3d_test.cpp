// The plug-ins' 3D drawing in the stand-in game: the cube3d test plug-in
// draws into the game's world while the game holds its scene still; the
// picture is read back and compared with what the game's camera projects,
// and with the same game run without the plug-in.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "harness.hpp"
#include "scene.hpp"

using namespace velko::e2e;

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
bool close_to(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(y * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Picture screenshot(const Folder& folder) {
    Picture pic;
    std::string png = folder.read_file(L"shot.png");
    int n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &pic.w, &pic.h, &n, 3);
    if (!px) return pic;
    pic.rgb.assign(px, px + pic.w * pic.h * 3);
    stbi_image_free(px);
    return pic;
}

struct Pixel {
    int x, y;
};
// Where a world point lands with the still game's camera.
Pixel project(float x, float y, float z) {
    standin::Camera c = standin::camera_at_frame(0, kWidth, kHeight);
    auto row = [](const float v[4], const D3DMATRIX& m, float out[4]) {
        for (int j = 0; j < 4; ++j) out[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + v[3] * m.m[3][j];
    };
    float p[4] = {x, y, z, 1}, v[4], clip[4];
    row(p, c.view, v);
    row(v, c.projection, clip);
    return {static_cast<int>(std::lround((clip[0] / clip[3] + 1) * kWidth / 2)),
            static_cast<int>(std::lround((1 - clip[1] / clip[3]) * kHeight / 2))};
}

// World points of cube3d.c's geometry and what should be seen there.
enum class Expect { Colour, GameColour };
struct Probe {
    const char* what;
    float x, y, z;
    Expect expect;
    Rgb colour;  // the plug-in's colour; for GameColour, one it must not show
};
const Probe kProbes[] = {
    {"textured cube in front of the game's cube", 0.5f, 1.0f, -2.0f, Expect::Colour, {255, 0, 255}},
    {"orange cube where the game's cube hides it", 0.0f, 1.0f, 2.5f, Expect::GameColour, {255, 128, 0}},
    {"orange cube where nothing hides it", 0.8f, 1.0f, 2.7f, Expect::Colour, {255, 128, 0}},
    // The overlay quad's 2x2 texture, texel centres, rows top first; the
    // right column lies inside the game's cube.
    {"overlay texel (0,0) red", -2.0f, 1.8f, 0.0f, Expect::Colour, {255, 0, 0}},
    {"overlay texel (1,0) green", -1.0f, 1.8f, 0.0f, Expect::Colour, {0, 255, 0}},
    {"overlay texel (0,1) blue", -2.0f, 0.8f, 0.0f, Expect::Colour, {0, 0, 255}},
    {"overlay texel (1,1) slate", -1.0f, 0.8f, 0.0f, Expect::Colour, {0x40, 0x80, 0xC0}},
};

void expect_game_fine(const RunResult& r) {
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("state_mismatches"), "0") << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    EXPECT_EQ(r.exit_code, 0u) << r.output;
    EXPECT_EQ(r.game_value("message_boxes"), "0") << r.output;
    EXPECT_EQ(r.game_value("screenshot"), "ok") << r.output;
}

// The plug-in's picture against the one of the same game without it.
void expect_picture(const Picture& shot, const Picture& reference) {
    ASSERT_EQ(shot.w, kWidth);
    ASSERT_EQ(shot.h, kHeight);
    ASSERT_EQ(reference.w, kWidth);
    ASSERT_EQ(reference.h, kHeight);
    for (const Probe& p : kProbes) {
        Pixel px = project(p.x, p.y, p.z);
        Rgb got = shot.at(px.x, px.y), game = reference.at(px.x, px.y);
        if (p.expect == Expect::Colour) {
            EXPECT_TRUE(close_to(got, p.colour, 6)) << p.what << " at " << px.x << "," << px.y << ": " << got;
            EXPECT_FALSE(close_to(game, p.colour, 40)) << p.what << ": the game alone shows it too: " << game;
        } else {
            EXPECT_TRUE(close_to(got, game, 2))
                << p.what << " at " << px.x << "," << px.y << ": " << got << " not " << game;
            EXPECT_FALSE(close_to(got, p.colour, 40)) << p.what << ": " << got;
        }
    }
    // The overlay's right texels cover pixels where the game's cube is drawn.
    Pixel inside = project(-1.0f, 0.8f, 0.0f);
    EXPECT_FALSE(close_to(reference.at(inside.x, inside.y), {0x20, 0x30, 0x40}, 4)) << "the game's cube is not there";
    EXPECT_TRUE(close_to(shot.at(5, 5), reference.at(5, 5), 0)) << "sky";
}

RunOptions still(std::vector<std::wstring> extra) {
    RunOptions o;
    o.args = {L"--still", L"--wait-for-hooks", L"--screenshot", L"shot.png"};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    return o;
}

TEST(Render3d, SceneListKeepsDepthOverlayListOnTopTexturesInByteOrder) {
    Folder with, without;
    for (const Folder* f : {&with, &without}) f->write_config(default_config(false));  // the picture alone
    with.add_plugin(test_plugin("cube3d.dll"));
    auto r = run_games({{&with, still({L"--frames", L"90"})}, {&without, still({L"--frames", L"90"})}});
    expect_game_fine(r[0]);
    expect_game_fine(r[1]);
    EXPECT_TRUE(r[0].has_line("PLUGIN cube3d requested loads=0")) << r[0].output;
    expect_picture(screenshot(with), screenshot(without));
}

TEST(Render3d, TwentyResetsThenTheCubesComeBack) {
    Folder with, without;
    for (const Folder* f : {&with, &without}) f->write_config(default_config(false));  // the picture alone
    with.add_plugin(test_plugin("cube3d.dll"));
    // A reset after every 16th frame: the 20th after frame 320 leaves 14 frames,
    // more than the skip countdown. The game alone draws its cube darker after
    // a reset under Wine, so the reference run resets as well.
    const std::vector<std::wstring> args = {L"--frames", L"334", L"--reset-every", L"16"};
    auto r = run_games({{&with, still(args)}, {&without, still(args)}});
    expect_game_fine(r[0]);
    expect_game_fine(r[1]);
    for (const RunResult& run : r) {
        EXPECT_EQ(run.game_value("resets"), "20 failed=0") << run.output;
        EXPECT_EQ(run.game_value("frames_presented"), "334");
    }
    expect_picture(screenshot(with), screenshot(without));
}

std::string png_of(int w, int h, const std::vector<unsigned char>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(Render3d, LoadsFinishWithTheirDataOrAsErrors) {
    Folder folder;
    folder.write_config(default_config(false));
    folder.add_plugin(test_plugin("cube3d.dll"));
    std::vector<unsigned char> rgba(3 * 2 * 4, 0x80);
    rgba[0] = 0x11, rgba[1] = 0x22, rgba[2] = 0x33, rgba[3] = 0xFF;
    const std::string png = png_of(3, 2, rgba);
    folder.write_file(L"three_by_two.png", png);
    folder.write_file(L"dropped.png", png);
    folder.write_file(L"corrupt.png", png.substr(0, 24) + std::string(64, '\x5A'));
    const char* quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0.25\nvt 1 0.25\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n";
    folder.write_file(L"quad.obj", quad);
    folder.write_file(L"quad_flip.obj", quad);
    folder.write_file(L"triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    folder.write_file(L"bad_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    // The dropped load goes first, so it has finished when the plug-in looks.
    folder.write_file(L"cube3d_loads.txt",
                      "discard dropped.png\n"
                      "texture three_by_two.png\ntexture missing.png\ntexture corrupt.png\n"
                      "mesh quad.obj 0\nmesh quad_flip.obj 1\nmesh triangle.obj 0\nmesh bad_index.obj 0\n"
                      "mesh missing.obj 0\n");
    RunOptions o;
    o.args = {L"--frames", L"150", L"--wait-for-hooks"};
    RunResult r = run_game(folder, o);
    ASSERT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    EXPECT_TRUE(r.has_line("PLUGIN cube3d requested loads=9")) << r.output;

    struct Case {
        const char* file;
        const char* outcome;  // what follows "PLUGIN cube3d load <file> "
    } cases[] = {
        // Memory bytes B, G, R, A of the first pixel.
        {"three_by_two.png", "loaded width=3 height=2 pixels=6 first=33,22,11,ff"},
        {"missing.png", "failed"},
        {"corrupt.png", "failed"},
        {"quad.obj", "loaded meshes=1 vertices=4 indices=6 texcoords=4 uv0=0.000,0.250"},
        {"quad_flip.obj", "loaded meshes=1 vertices=4 indices=6 texcoords=4 uv0=0.000,0.750"},
        {"triangle.obj", "loaded meshes=1 vertices=3 indices=3 texcoords=0 uv0=none"},
        {"bad_index.obj", "failed"},
        {"missing.obj", "failed"},
    };
    for (const Case& c : cases) {
        const std::string prefix = std::string("PLUGIN cube3d load ") + c.file + " ";
        auto lines = r.lines_containing(prefix);
        ASSERT_EQ(lines.size(), 1u) << c.file << "\n" << r.output;
        const std::string rest = lines[0].substr(lines[0].find(prefix) + prefix.size());
        EXPECT_EQ(rest.substr(0, std::string(c.outcome).size()), c.outcome) << lines[0];
        if (std::string(c.outcome) == "failed") {
            EXPECT_GT(rest.size(), 7u) << "no message: " << lines[0];
        }
    }
    EXPECT_TRUE(r.lines_containing("PLUGIN cube3d load dropped.png").empty()) << r.output;
    EXPECT_EQ(r.lines_containing("PLUGIN cube3d discard dropped.png absent").size(), 1u) << r.output;
}

}  // namespace
