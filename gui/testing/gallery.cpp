// velko_gallery OUTDIR [SHEET...]: writes OUTDIR/<sheet>.png for every sheet
// (or the named ones).
#include <cstdio>
#include <filesystem>
#include <string>

#include "gui/testing/sheets.hpp"

int main(int argc, char** argv) {
    using namespace velko::gui::testing;
    // Exit status is 2 for bad usage or when no sheet matched, 1 when a file couldn't be written,
    // and 0 otherwise.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [SHEET...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // With ec this overload reports failure without throwing; a directory that can't be made shows
    // up below as a failed write.
    std::filesystem::create_directories(out, ec);
    int status = 0, written = 0;
    for (const Sheet& s : sheets()) {
        // With no names after OUTDIR every sheet is wanted.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i) wanted = wanted || s.name == argv[i];
        if (!wanted) continue;
        const std::string path = (out / (s.name + ".png")).string();
        if (write_png(path, render(s))) {
            std::printf("%s\n", path.c_str());
            ++written;
        } else {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    // A failed write has already set status to 1, so only names that match nothing end up here.
    if (written == 0 && status == 0) {
        std::fprintf(stderr, "no such sheet\n");
        status = 2;
    }
    return status;
}
