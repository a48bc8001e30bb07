// Runs of the probe build of the manager (VELKO_PROBE picks what it draws)
// and the screenshots they leave, read back for the overlay's pixels.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "harness.hpp"

namespace velko::e2e {

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        const unsigned char* px = &rgb[(std::size_t(y) * width + x) * 3];
        return {px[0], px[1], px[2]};
    }
};

// An empty picture (and a test failure) when the file holds none.
Picture load_picture(const Folder& folder, const wchar_t* file);

// Channels within 2 of each other.
bool close_to(Rgb a, Rgb b);
std::string text(Rgb c);

// The probe build's "shapes" drew its opaque box into the picture.
bool overlay_shown(const Picture& pic);

// A fresh folder holding the probe build in the manager's place.
std::unique_ptr<Folder> probe_folder();
// The game's flags plus --wait-for-hooks; `content` null: the probe draws nothing.
RunOptions probe_run(const char* content, std::vector<std::wstring> args);
// Ran to its end, its own checks passed, its render states kept, no box.
void expect_clean(const RunResult& r);

}  // namespace velko::e2e
