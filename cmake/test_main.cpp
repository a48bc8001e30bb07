// Test entry for the target build: runs the tests, then ends the process at
// once. Wine's Direct3D driver sometimes crashes while it tears down devices
// and threads at a normal exit, after every test has passed. Even the ending
// by TerminateProcess is occasionally followed by a crash of Wine itself, so
// the result is also left in the file scripts/wine-run names, which tells it
// that the tests had finished.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    // Taken out of the environment, so that programs the tests start do not write it.
    std::string result_file;
    if (const char* path = std::getenv("VELKO_TEST_RESULT_FILE")) result_file = path;
#ifdef _WIN32
    _putenv("VELKO_TEST_RESULT_FILE=");
    SetEnvironmentVariableA("VELKO_TEST_RESULT_FILE", nullptr);
#endif
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    if (!result_file.empty()) {
        if (std::FILE* f = std::fopen(result_file.c_str(), "w")) {
            std::fprintf(f, "%d\n", result);
            std::fclose(f);
        }
    }
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
#endif
    return result;
}
