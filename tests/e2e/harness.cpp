#include "harness.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "tests/support/default_config.hpp"

namespace velko::e2e {
namespace fs = std::filesystem;

fs::path host_to_windows(std::string_view host_path) {
    std::wstring out;
    // Wine shows the Unix root as drive Z:, so "/tmp/a" becomes "Z:\tmp\a"; a path without a
    // leading slash gets no drive.
    if (!host_path.empty() && host_path[0] == '/') out = L"Z:";
    for (char c : host_path) out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return fs::path(out);
}

fs::path game_exe() { return host_to_windows(VELKO_E2E_GAME); }
fs::path manager_dll() { return host_to_windows(VELKO_E2E_MANAGER); }
fs::path probe_dll() { return host_to_windows(VELKO_E2E_PROBE); }
fs::path module_folder() { return game_exe().parent_path(); }
fs::path test_plugin(std::string_view file_name) { return host_to_windows(VELKO_E2E_PLUGIN_DIR) / fs::path(file_name); }
fs::path fixture(std::string_view name) { return host_to_windows(VELKO_E2E_FIXTURE_DIR) / fs::path(name); }

namespace {

std::atomic<unsigned> g_folder_count{0};

std::wstring quote(const std::wstring& arg) {
    // An empty argument must still be quoted, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes count only in front of a quote.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // The closing quote follows, so trailing backslashes are doubled; a single one would escape
    // that quote and run this argument into the next.
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

std::wstring widen(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// This process's environment with QUINTARA_LOG_LEVEL replaced (or removed)
// and the extra variables added.
std::vector<wchar_t> environment_with(const std::optional<std::string>& level,
                                      const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<wchar_t> block;
    const std::wstring key = L"QUINTARA_LOG_LEVEL=";
    if (wchar_t* env = GetEnvironmentStringsW()) {
        // The block is a run of null-terminated strings ended by an empty one, so each step skips
        // an entry and its terminator.
        for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
            std::wstring entry = p;
            // The key includes the "=", so a longer name that merely begins the same way is kept.
            // Case is ignored, as Windows does for variable names.
            if (_wcsnicmp(entry.c_str(), key.c_str(), key.size()) == 0) continue;
            block.insert(block.end(), entry.begin(), entry.end());
            block.push_back(0);
        }
        FreeEnvironmentStringsW(env);
    }
    if (level) {
        std::wstring entry = key + widen(*level);
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    for (const auto& [name, value] : extra) {
        std::wstring entry = widen(name + "=" + value);
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    // This extra null is the empty string that marks the end of the block.
    block.push_back(0);
    return block;
}

// One game while it runs. The process handles are valid only when started is set; done means that
// step has nothing more to do and the result can be taken.
struct Child {
    PROCESS_INFORMATION pi{};
    HANDLE out_read = nullptr;
    DWORD start_tick = 0;
    DWORD timeout_ms = 0;
    RunResult result;
    bool done = false;
    bool started = false;
};

void start(Child& child, const Folder& folder, const RunOptions& options) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out_write = nullptr;
    if (!CreatePipe(&child.out_read, &out_write, &sa, 1 << 20)) {
        ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
        return;
    }
    // Only the write end is meant for the game. An inherited read end would keep the pipe's
    // reading side open in every child that got it.
    SetHandleInformation(child.out_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);

    // CreateProcessW gets no separate application name below, so the quoted executable path must
    // come first in the command line.
    std::wstring cmd = quote(game_exe().wstring());
    std::vector<std::wstring> args = options.args;
    args.insert(args.end(), {L"--dir", folder.path().wstring()});
    if (options.load_manager) args.insert(args.end(), {L"--manager", folder.manager().wstring()});
    for (const auto& a : args) cmd += L" " + quote(a);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = out_write;
    // Both streams share one pipe, so the output holds them merged in the order they were written.
    si.hStdError = out_write;
    std::vector<wchar_t> env = environment_with(options.log_level, options.env);
    std::wstring dir = module_folder().wstring();
    // CreateProcessW may write into the command line, so it is given the string's own mutable
    // buffer.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, env.data(),
                        dir.c_str(), &si, &child.pi)) {
        ADD_FAILURE() << "cannot start the game: " << GetLastError();
    } else {
        child.started = true;
    }
    // The game has its own copy by now. Left open here, this inheritable handle would also pass to
    // the games started after it.
    CloseHandle(out_write);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    child.start_tick = GetTickCount();
    child.timeout_ms = options.timeout_ms;
}

// Moves what is in the pipe into the result; false when nothing was there.
bool drain(Child& child) {
    DWORD available = 0;
    // ReadFile would block on an empty pipe while a writer is still open, and that would stall the
    // polling of the other games. Peeking first also gives the exact size to read.
    if (!PeekNamedPipe(child.out_read, nullptr, 0, nullptr, &available, nullptr) || available == 0) return false;
    std::string buf(available, '\0');
    DWORD got = 0;
    if (!ReadFile(child.out_read, buf.data(), available, &got, nullptr)) return false;
    child.result.output.append(buf.data(), got);
    return got > 0;
}

// Polls instead of waiting for end-of-file: a process the game started could
// keep the pipe open after the game is gone.
void step(Child& child) {
    if (child.done) return;
    if (!child.started) {
        child.done = true;
        return;
    }
    // Emptied on each poll, before the exit check, because a game that fills the pipe would block
    // in its write and never finish.
    drain(child);
    if (WaitForSingleObject(child.pi.hProcess, 0) == WAIT_OBJECT_0) {
        // The game may have written more between the drain above and its exit, so the rest is
        // collected before the handles are closed.
        while (drain(child)) {}
        GetExitCodeProcess(child.pi.hProcess, &child.result.exit_code);
        child.done = true;
    } else if (GetTickCount() - child.start_tick > child.timeout_ms) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from
        // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
        TerminateProcess(child.pi.hProcess, 0xDEAD);
        // TerminateProcess returns before the process is gone. Waiting, for at most 5 seconds,
        // lets it end before the last output is read.
        WaitForSingleObject(child.pi.hProcess, 5000);
        while (drain(child)) {}
        child.result.timed_out = true;
        child.result.exit_code = 0xDEAD;
        child.done = true;
    }
    if (child.done) {
        CloseHandle(child.pi.hProcess);
        CloseHandle(child.pi.hThread);
        CloseHandle(child.out_read);
    }
}

}  // namespace

Folder::Folder() {
    fs::path work = host_to_windows(VELKO_E2E_WORK_DIR);
    std::error_code ec;
    fs::create_directories(work, ec);
    for (;;) {
        unsigned n = g_folder_count.fetch_add(1);
        path_ = work / (L"run-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n));
        // Creating the directory is what claims the name. A folder left by an earlier process with
        // the same ID only moves the loop on to the next number; another error ends it, since
        // retrying could go on forever.
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot make a test folder under " << work.string();
            break;
        }
    }
    fs::copy_file(manager_dll(), manager(), fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy the manager: " << ec.message();
}

// Uses a folder that belongs to the caller: the destructor then takes away only the manager copy
// and leaves the rest in place.
Folder::Folder(fs::path existing) : path_(std::move(existing)), owned_(false) {
    std::error_code ec;
    fs::copy_file(manager_dll(), manager(), fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy the manager into " << path_.string() << ": " << ec.message();
}

Folder::~Folder() {
    // Errors from the removal are dropped, so a file still in use neither throws from the
    // destructor nor fails the test.
    std::error_code ec;
    if (!owned_) {
        fs::remove(manager(), ec);
        return;
    }
    // Kept when asked, to look at what a run left behind.
    if (GetEnvironmentVariableW(L"VELKO_E2E_KEEP", nullptr, 0) == 0) fs::remove_all(path_, ec);
}

void Folder::replace_manager(const fs::path& dll) const {
    // std::filesystem's overwrite fails under Wine when the target exists.
    if (!CopyFileW(dll.c_str(), manager().c_str(), FALSE))
        ADD_FAILURE() << "cannot copy " << dll.string() << ": error " << GetLastError();
}

void Folder::add_plugin(const fs::path& dll) {
    std::error_code ec;
    // A failure here is not checked by itself; it shows up as a failure of the copy that follows,
    // which sets ec again.
    fs::create_directories(path_ / L"velko_plugins", ec);
    fs::copy_file(dll, path_ / L"velko_plugins" / dll.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy plug-in " << dll.string() << ": " << ec.message();
}

void Folder::write_file(const fs::path& relative, std::string_view content) const {
    std::error_code ec;
    fs::create_directories((path_ / relative).parent_path(), ec);
    // Binary mode keeps line endings as given, so a test can compare the file byte for byte with
    // what it wrote.
    std::ofstream out(path_ / relative, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << (path_ / relative).string();
}

void Folder::write_config(std::string_view toml) const {
    std::error_code ec;
    fs::create_directories(path_ / L"velko_config", ec);
    write_file(fs::path(L"velko_config") / L"velko_manager.toml", toml);
}

std::string default_config(bool open_on_startup) {
    if (open_on_startup) return std::string(test::kDefaultConfig);
    return test::default_config_with("open_on_startup = true", "open_on_startup = false");
}

// A missing file reads as an empty string, so a test that must tell the two apart needs exists()
// as well.
std::string Folder::read_file(const fs::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Folder::exists(const fs::path& relative) const {
    return GetFileAttributesW((path_ / relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Folder::is_directory(const fs::path& relative) const {
    DWORD a = GetFileAttributesW((path_ / relative).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it has to be ruled
    // out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> RunResult::lines() const {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // The carriage return goes, so lines ending in "\r\n" and in "\n" compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> RunResult::log_lines() const {
    std::vector<std::string> out;
    for (auto& l : lines())
        if (l.rfind("GAME ", 0) != 0 && l.rfind("MESSAGEBOX ", 0) != 0) out.push_back(l);
    return out;
}

bool RunResult::has_line(std::string_view part) const { return line_index(part) >= 0; }

// The index counts from 0 in lines(), so two results from the same run can be compared to see
// which line came first.
int RunResult::line_index(std::string_view part) const {
    auto all = lines();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> RunResult::lines_containing(std::string_view part) const {
    std::vector<std::string> out;
    for (auto& l : lines())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

std::vector<MessageBoxSeen> RunResult::message_boxes() const {
    // MESSAGEBOX caption="..." text="..." with \" \\ \n \r escapes.
    std::vector<MessageBoxSeen> out;
    for (auto& l : lines()) {
        if (l.rfind("MESSAGEBOX ", 0) != 0) continue;
        std::vector<std::string> fields;
        // Here i stands on an opening quote. The inner loop leaves j on the closing one, and the
        // search for the next field resumes after it.
        for (std::size_t i = l.find('"'); i != std::string::npos && i < l.size(); i = l.find('"', i + 1)) {
            std::string v;
            std::size_t j = i + 1;
            for (; j < l.size() && l[j] != '"'; ++j) {
                // The backslash and the character after it are taken together, so an escaped quote
                // does not end the field.
                if (l[j] == '\\' && j + 1 < l.size()) {
                    char e = l[++j];
                    v += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                } else {
                    v += l[j];
                }
            }
            fields.push_back(v);
            i = j;
        }
        // A line cut short before its second field is left out.
        if (fields.size() == 2) out.push_back({fields[0], fields[1]});
    }
    return out;
}

std::optional<std::string> RunResult::game_value(std::string_view key) const {
    // The trailing space makes the key match whole, so "result" does not find "results". The key
    // may itself contain spaces, and the first matching line wins.
    std::string prefix = "GAME " + std::string(key) + " ";
    for (auto& l : lines())
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return std::nullopt;
}

std::vector<RunResult> run_games(const std::vector<std::pair<const Folder*, RunOptions>>& runs) {
    std::vector<Child> children(runs.size());
    // The games are all started before the first poll, so they run side by side, each with its own
    // start time and timeout.
    for (std::size_t i = 0; i < runs.size(); ++i) start(children[i], *runs[i].first, runs[i].second);
    for (bool all_done = false; !all_done;) {
        all_done = true;
        for (auto& c : children) {
            step(c);
            all_done = all_done && c.done;
        }
        if (!all_done) Sleep(5);
    }
    std::vector<RunResult> out;
    for (auto& c : children) out.push_back(std::move(c.result));
    return out;
}

RunResult run_game(const Folder& folder, const RunOptions& options) {
    return std::move(run_games({{&folder, options}}).front());
}

}  // namespace velko::e2e
