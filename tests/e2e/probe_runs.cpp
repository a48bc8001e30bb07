#include "probe_runs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "probe_shapes.hpp"

namespace velko::e2e {

Picture load_picture(const Folder& folder, const wchar_t* file) {
    Picture pic;
    std::string png = folder.read_file(file);
    int n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()),
                                              &pic.width, &pic.height, &n, 3);
    if (!px) {
        ADD_FAILURE() << "no picture in " << (folder.path() / file).string();
        return {};
    }
    pic.rgb.assign(px, px + std::size_t(pic.width) * pic.height * 3);
    stbi_image_free(px);
    return pic;
}

bool close_to(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

bool overlay_shown(const Picture& pic) {
    const probe::Box b = probe::kOpaque;
    const probe::Rgba c = probe::kOpaqueColor;
    return !pic.rgb.empty() && close_to(pic.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2), Rgb{c.r, c.g, c.b});
}

std::unique_ptr<Folder> probe_folder() {
    auto f = std::make_unique<Folder>();
    f->replace_manager(probe_dll());
    f->write_config(default_config(false));  // only the probe's content over the game
    return f;
}

RunOptions probe_run(const char* content, std::vector<std::wstring> args) {
    RunOptions o;
    o.args = std::move(args);
    o.args.push_back(L"--wait-for-hooks");
    if (content) o.env.push_back({"VELKO_PROBE", content});
    return o;
}

void expect_clean(const RunResult& r) {
    EXPECT_FALSE(r.timed_out) << r.output;
    EXPECT_EQ(r.game_value("result"), "ok") << r.output;
    EXPECT_EQ(r.game_value("state_mismatches"), "0") << r.output;
    EXPECT_EQ(r.game_value("message_boxes"), "0") << r.output;
}

}  // namespace velko::e2e
