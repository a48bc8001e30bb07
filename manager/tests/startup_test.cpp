/*
 * Checks the start-up steps: creating the four manager folders, finding the module's folder,
 * wording the fatal text and guarding the write-once settings. The folder tests work in a
 * temporary directory of their own and read the result from the log as well as from disk. The
 * fatal second writes run in death-test child processes, so the cells of the test process itself
 * stay unset.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "globals.hpp"
#include "startup.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;
namespace fs = std::filesystem;

namespace {

// The process id keeps two runs at the same time apart, and removing the path first clears what an
// aborted run with the same id left. The caller deletes the folder.
fs::path fresh_dir(const char* name) {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("velko_startup_") + name + "_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Folders, CreatedInOrderThenLeftAlone) {
    fs::path dir = fresh_dir("order");
    {
        test::LogCapture log;
        ASSERT_TRUE(create_manager_folders(dir).ok());
        const char* what[] = {"plugins", "config", "fonts", "textures"};
        const wchar_t* names[] = {L"velko_plugins", L"velko_config", L"velko_fonts", L"velko_textures"};
        // Fatal on a wrong count, because the loop below indexes four lines.
        ASSERT_EQ(log.lines().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(log.lines()[i], std::string(" INFO velko_manager: Created ") + what[i] + " directory at " +
                                          path_text(dir / names[i]) + "\n");
            EXPECT_TRUE(fs::is_directory(dir / names[i]));
        }
    }
    {
        // A new capture, so the four lines of the first call don't count against the second.
        test::LogCapture log;
        ASSERT_TRUE(create_manager_folders(dir).ok());
        EXPECT_TRUE(log.lines().empty());
    }
    fs::remove_all(dir);
}

TEST(Folders, PlainFileIsLeftAloneAndNotLogged) {
    fs::path dir = fresh_dir("file");
    std::ofstream(dir / "velko_fonts") << "not a folder";
    test::LogCapture log;
    ASSERT_TRUE(create_manager_folders(dir).ok());
    // Three lines, not four: the file occupies the fonts name, so no folder is created there.
    ASSERT_EQ(log.lines().size(), 3u);
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("fonts"), std::string::npos) << l;
    EXPECT_TRUE(fs::is_regular_file(dir / "velko_fonts"));
    fs::remove_all(dir);
}

TEST(Folders, FirstFailureEndsTheStepWithTheSystemsMessage) {
    fs::path dir = fresh_dir("fail") / "missing_parent";  // parents are not created
    test::LogCapture log;
    auto r = create_manager_folders(dir);
    ASSERT_FALSE(r.ok());
    std::string text = r.error().full_text();
    std::string prefix = "Failed to create plugins directory at " + path_text(dir / L"velko_plugins") + ": ";
    // Searching backwards from position 0 can match just at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_NE(text.find("(os error 3)"), std::string::npos) << text;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(dir));
}

TEST(Startup, OwnFolderIsTheModulesFolder) {
    auto dir = find_module_dir(nullptr);  // the test executable
    ASSERT_TRUE(dir.ok());
    wchar_t buffer[1024];
    // The returned length leaves out the terminating null, so buffer and n give exactly the path.
    DWORD n = GetModuleFileNameW(nullptr, buffer, 1024);
    EXPECT_EQ(*dir / fs::path(std::wstring(buffer, n)).filename(), fs::path(std::wstring(buffer, n)));
}

TEST(Startup, FatalTextNamesThreadAndPlace) {
    FatalInfo info{"MODULE_DIR_PATH set before startup: \"C:\\x\"", "manager/globals.cpp", 21, 5};
    EXPECT_EQ(fatal_text(info, "<unnamed>"),
              "thread '<unnamed>' failed at manager/globals.cpp:21:5:\nMODULE_DIR_PATH set before startup: \"C:\\x\"");
    // A null message must still give the first line; what follows it is left open.
    FatalInfo none{nullptr, "a.cpp", 1, 2};
    EXPECT_EQ(fatal_text(none, "render").rfind("thread 'render' failed at a.cpp:1:2:\n", 0), 0u);
}

namespace {
// The code is above the largest int and arrives negative, hence the unsigned comparison.
bool fast_failed(int code) {
    // STATUS_STACK_BUFFER_OVERRUN is what a fast fail leaves as exit code.
    return static_cast<unsigned>(code) == 0xC0000409u;
}
void print_fatal(const FatalInfo& info) {
    std::fprintf(stderr, "fatal: %s\n", info.message);
    std::fflush(stderr);
}
}  // namespace

TEST(OnceCellDeathTest, SecondWriteIsFatal) {
    // The threadsafe style starts the test program anew for each child instead of continuing from
    // the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_fatal_hook(print_fatal);
            set_log_level_once(LogLevel::Info);
            set_log_level_once(LogLevel::Debug);
        },
        fast_failed, "fatal: LOG_LEVEL set before startup: Debug");
    EXPECT_EXIT(
        {
            set_fatal_hook(print_fatal);
            set_module_dir_once(L"C:\\one");
            set_module_dir_once(L"C:\\two");
        },
        fast_failed, "fatal: MODULE_DIR_PATH set before startup: ");
}

TEST(OnceCell, FirstWriteIsRead) {
    OnceCell<int> cell("CELL");
    EXPECT_EQ(cell.get(), nullptr);
    cell.set(4, [](int v) { return std::to_string(v); });
    ASSERT_NE(cell.get(), nullptr);
    EXPECT_EQ(*cell.get(), 4);
}
