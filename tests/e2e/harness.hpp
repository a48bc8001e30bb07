// End-to-end harness: runs the stand-in game with the real manager DLL in a
// folder of its own and hands back what it printed.
//
//   velko::e2e::Folder folder;                       // fresh, holds velko_manager.dll
//   auto r = velko::e2e::run_game(folder, {.args = {L"--frames", L"5"}, .log_level = "DEBUG"});
//   EXPECT_TRUE(r.has_line("Running Low Grade Edition"));
//
// The game prints "GAME <key> <value...>" lines, "MESSAGEBOX caption=.. text=.."
// for every box it dismissed, and the manager's log lines in between.
#pragma once
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko::e2e {

// Build products, as Windows paths.
std::filesystem::path game_exe();
std::filesystem::path manager_dll();
std::filesystem::path probe_dll();      // the test build of the manager that draws known content
std::filesystem::path module_folder();  // where mhfo.dll and mhfo-hd.dll are
std::filesystem::path test_plugin(std::string_view file_name);  // built test plug-in DLL
std::filesystem::path fixture(std::string_view name);           // made by make_fixtures.cmake

// "/a/b" -> "Z:\a\b" (Wine maps the host's root to Z:).
std::filesystem::path host_to_windows(std::string_view host_path);

class Folder {
public:
    // A fresh empty folder under the build tree, with the manager copied in.
    Folder();
    // An existing folder (a fixture): the manager is copied in; the folder
    // itself is left in place afterwards, only the copy is removed.
    explicit Folder(std::filesystem::path existing);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path manager() const { return path_ / L"velko_manager.dll"; }
    // Puts another build of the manager (probe_dll()) in its place.
    void replace_manager(const std::filesystem::path& dll) const;
    // Copies a plug-in DLL into velko_plugins (made if missing).
    void add_plugin(const std::filesystem::path& dll);
    // Its folders are made if missing.
    void write_file(const std::filesystem::path& relative, std::string_view content) const;
    // velko_config/velko_manager.toml (the folder made if missing).
    void write_config(std::string_view toml) const;
    std::string read_file(const std::filesystem::path& relative) const;
    bool exists(const std::filesystem::path& relative) const;
    bool is_directory(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
    bool owned_ = true;
};

struct RunOptions {
    std::vector<std::wstring> args;        // game flags; --dir and --manager are added
    std::optional<std::string> log_level;  // QUINTARA_LOG_LEVEL; nullopt = unset
    bool load_manager = true;
    DWORD timeout_ms = 60000;
    std::vector<std::pair<std::string, std::string>> env;  // set for the game only
};

struct MessageBoxSeen {
    std::string caption;
    std::string text;
};

struct RunResult {
    DWORD exit_code = 0;
    bool timed_out = false;
    std::string output;

    std::vector<std::string> lines() const;
    // Lines neither the game's report nor a box: the manager's log.
    std::vector<std::string> log_lines() const;
    bool has_line(std::string_view part) const;
    // Index in lines() of the first line containing part, or -1.
    int line_index(std::string_view part) const;
    std::vector<std::string> lines_containing(std::string_view part) const;
    std::vector<MessageBoxSeen> message_boxes() const;
    // Rest of the first "GAME <key> ..." line, if any.
    std::optional<std::string> game_value(std::string_view key) const;
};

// The manager's default settings file, with the window closed at start when asked.
std::string default_config(bool open_on_startup = true);

RunResult run_game(const Folder& folder, const RunOptions& options);

// Runs several games at once (each in its own folder); results in order.
std::vector<RunResult> run_games(const std::vector<std::pair<const Folder*, RunOptions>>& runs);

}  // namespace velko::e2e
