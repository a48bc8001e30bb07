#include "config.hpp"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <atomic>
#include <chrono>
#include <mutex>
#include <toml++/toml.h>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "globals.hpp"

namespace velko {

namespace {

constexpr std::array<std::string_view, 108> kKeyNames = {"ArrowDown",
                                                         "ArrowLeft",
                                                         "ArrowRight",
                                                         "ArrowUp",
                                                         "Escape",
                                                         "Tab",
                                                         "Backspace",
                                                         "Enter",
                                                         "Space",
                                                         "Insert",
                                                         "Delete",
                                                         "Home",
                                                         "End",
                                                         "PageUp",
                                                         "PageDown",
                                                         "Copy",
                                                         "Cut",
                                                         "Paste",
                                                         "Colon",
                                                         "Comma",
                                                         "Backslash",
                                                         "Slash",
                                                         "Pipe",
                                                         "Questionmark",
                                                         "Exclamationmark",
                                                         "OpenBracket",
                                                         "CloseBracket",
                                                         "OpenCurlyBracket",
                                                         "CloseCurlyBracket",
                                                         "Backtick",
                                                         "Minus",
                                                         "Period",
                                                         "Plus",
                                                         "Equals",
                                                         "Semicolon",
                                                         "Quote",
                                                         "Num0",
                                                         "Num1",
                                                         "Num2",
                                                         "Num3",
                                                         "Num4",
                                                         "Num5",
                                                         "Num6",
                                                         "Num7",
                                                         "Num8",
                                                         "Num9",
                                                         "A",
                                                         "B",
                                                         "C",
                                                         "D",
                                                         "E",
                                                         "F",
                                                         "G",
                                                         "H",
                                                         "I",
                                                         "J",
                                                         "K",
                                                         "L",
                                                         "M",
                                                         "N",
                                                         "O",
                                                         "P",
                                                         "Q",
                                                         "R",
                                                         "S",
                                                         "T",
                                                         "U",
                                                         "V",
                                                         "W",
                                                         "X",
                                                         "Y",
                                                         "Z",
                                                         "F1",
                                                         "F2",
                                                         "F3",
                                                         "F4",
                                                         "F5",
                                                         "F6",
                                                         "F7",
                                                         "F8",
                                                         "F9",
                                                         "F10",
                                                         "F11",
                                                         "F12",
                                                         "F13",
                                                         "F14",
                                                         "F15",
                                                         "F16",
                                                         "F17",
                                                         "F18",
                                                         "F19",
                                                         "F20",
                                                         "F21",
                                                         "F22",
                                                         "F23",
                                                         "F24",
                                                         "F25",
                                                         "F26",
                                                         "F27",
                                                         "F28",
                                                         "F29",
                                                         "F30",
                                                         "F31",
                                                         "F32",
                                                         "F33",
                                                         "F34",
                                                         "F35",
                                                         "BrowserBack"};

// ---- writing ----

void append_string(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Shortest text that reads back to the same f32, always a TOML float.
void append_float(std::string& out, float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view s(buf, r.ptr - buf);
    out += s;
    if (s.find_first_of(".eEni") == std::string_view::npos) out += ".0";
}

void append_bool(std::string& out, std::string_view key, bool v) {
    out += key;
    out += v ? " = true\n" : " = false\n";
}

void append_uint(std::string& out, std::string_view key, std::uint64_t v) {
    out += key;
    out += " = ";
    out += std::to_string(v);
    out += '\n';
}

void append_vec2(std::string& out, std::string_view header, const ConfigVec2& v) {
    out += "\n[";
    out += header;
    out += "]\nx = ";
    append_float(out, v.x);
    out += "\ny = ";
    append_float(out, v.y);
    out += '\n';
}

// ---- reading ----

struct Reader {
    std::string where;  // dotted key path of the table read, "" at the top

    std::string name(std::string_view key) const {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }

    Error missing(std::string_view key) const {
        std::string text = "missing field `" + std::string(key) + "`";
        if (!where.empty()) text += " in `" + where + "`";
        return Error(text);
    }

    static const char* type_name(const toml::node& n) {
        switch (n.type()) {
            case toml::node_type::table: return "table";
            case toml::node_type::array: return "array";
            case toml::node_type::string: return "string";
            case toml::node_type::integer: return "integer";
            case toml::node_type::floating_point: return "float";
            case toml::node_type::boolean: return "boolean";
            case toml::node_type::date: return "date";
            case toml::node_type::time: return "time";
            case toml::node_type::date_time: return "date-time";
            default: return "nothing";
        }
    }

    Error wrong_type(std::string_view key, const toml::node& n, const char* expected) const {
        return Error("invalid type for `" + name(key) + "`: found " + type_name(n) + ", expected " + expected);
    }
};

std::optional<Error> read_bool(const toml::table& t, const Reader& r, std::string_view key, bool& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_boolean()) return r.wrong_type(key, *n, "a boolean");
    out = n->as_boolean()->get();
    return std::nullopt;
}

std::optional<Error> read_uint(const toml::table& t, const Reader& r, std::string_view key, std::uint64_t max,
                               std::uint64_t& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_integer()) return r.wrong_type(key, *n, "an unsigned integer");
    std::int64_t v = n->as_integer()->get();
    if (v < 0 || static_cast<std::uint64_t>(v) > max)
        return Error("invalid value for `" + r.name(key) + "`: " + std::to_string(v) +
                     ", expected an integer from 0 to " + std::to_string(max));
    out = static_cast<std::uint64_t>(v);
    return std::nullopt;
}

// Integers count as floats: a hand-edited "x = 400" should not wipe the file.
std::optional<Error> read_float(const toml::table& t, const Reader& r, std::string_view key, float& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (n->is_floating_point())
        out = static_cast<float>(n->as_floating_point()->get());
    else if (n->is_integer())
        out = static_cast<float>(n->as_integer()->get());
    else
        return r.wrong_type(key, *n, "a float");
    return std::nullopt;
}

std::optional<Error> read_table(const toml::table& t, const Reader& r, std::string_view key, const toml::table*& out,
                                Reader& inner) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_table()) return r.wrong_type(key, *n, "a table");
    out = n->as_table();
    inner.where = r.name(key);
    return std::nullopt;
}

std::optional<Error> read_vec2(const toml::table& t, const Reader& r, std::string_view key, ConfigVec2& out) {
    const toml::table* inner = nullptr;
    Reader ir;
    if (auto e = read_table(t, r, key, inner, ir)) return e;
    if (auto e = read_float(*inner, ir, "x", out.x)) return e;
    if (auto e = read_float(*inner, ir, "y", out.y)) return e;
    return std::nullopt;
}

std::optional<Error> read_shortcut(const toml::table& t, const Reader& r, std::string_view key, KeyboardShortcut& out) {
    const toml::table* sc = nullptr;
    Reader sr;
    if (auto e = read_table(t, r, key, sc, sr)) return e;
    const toml::table* mods = nullptr;
    Reader mr;
    if (auto e = read_table(*sc, sr, "modifiers", mods, mr)) return e;
    if (auto e = read_bool(*mods, mr, "alt", out.modifiers.alt)) return e;
    if (auto e = read_bool(*mods, mr, "ctrl", out.modifiers.ctrl)) return e;
    if (auto e = read_bool(*mods, mr, "shift", out.modifiers.shift)) return e;
    if (auto e = read_bool(*mods, mr, "mac_cmd", out.modifiers.mac_cmd)) return e;
    if (auto e = read_bool(*mods, mr, "command", out.modifiers.command)) return e;
    const toml::node* k = sc->get("logical_key");
    if (!k) return sr.missing("logical_key");
    if (!k->is_string()) return sr.wrong_type("logical_key", *k, "a key name");
    const std::string& name = k->as_string()->get();
    if (!key_code_from_name(name)) return Error("unknown key name `" + name + "` for `" + sr.name("logical_key") + "`");
    out.logical_key = name;
    return std::nullopt;
}

std::optional<Error> read_name_set(const toml::table& t, const Reader& r, std::string_view key,
                                   std::set<std::string>& out) {
    const toml::node* n = t.get(key);
    if (!n) return r.missing(key);
    if (!n->is_array()) return r.wrong_type(key, *n, "an array of strings");
    out.clear();
    for (const toml::node& item : *n->as_array()) {
        if (!item.is_string()) return r.wrong_type(key, item, "an array of strings");
        out.insert(item.as_string()->get());
    }
    return std::nullopt;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xe0) == 0xc0)
            len = 2, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0)
            len = 3, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

std::timed_mutex& save_mutex() {
    static std::timed_mutex m;
    return m;
}

// Every writer has a temporary file of its own, so a writer that was stopped
// half-way (a thread ended at process exit) cannot block or spoil the next.
std::filesystem::path temp_path_for(const std::filesystem::path& path) {
    static std::atomic<std::uint32_t> counter{0};
    std::filesystem::path tmp = path;
    tmp += L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter.fetch_add(1));
    return tmp;
}

Error file_error(const char* what, const std::filesystem::path& p, DWORD code) {
    return Error(std::string(what) + path_text(p), Error::os(code));
}

}  // namespace

const std::array<std::string_view, 108>& key_names() { return kKeyNames; }

std::optional<std::uint32_t> key_code_from_name(std::string_view name) {
    for (std::uint32_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return i;
    return std::nullopt;
}

std::filesystem::path config_file_path() {
    const std::filesystem::path* dir = MODULE_DIR_PATH.get();
    if (!dir) fatal("MODULE_DIR_PATH not initialized before config init");
    return *dir / L"velko_config" / L"velko_manager.toml";
}

std::string config_to_toml(const Config& c) {
    std::string out;
    out.reserve(512);
    append_uint(out, "opacity", c.opacity);
    append_bool(out, "open_on_startup", c.open_on_startup);
    append_bool(out, "collect_stats", c.collect_stats);
    append_uint(out, "autosave_interval_seconds", c.autosave_interval_seconds);
    append_bool(out, "hide_cursor_outside_manager", c.hide_cursor_outside_manager);
    out += "manually_disabled_plugins = [";
    bool first = true;
    for (const std::string& name : c.manually_disabled_plugins) {
        if (!first) out += ", ";
        first = false;
        append_string(out, name);
    }
    out += "]\n";
    append_bool(out, "remember_window_size_position", c.remember_window_size_position);
    out += "\n[toggle_manager_shortcut]\nlogical_key = ";
    append_string(out, c.toggle_manager_shortcut.logical_key);
    out += "\n\n[toggle_manager_shortcut.modifiers]\n";
    const ShortcutModifiers& m = c.toggle_manager_shortcut.modifiers;
    append_bool(out, "alt", m.alt);
    append_bool(out, "ctrl", m.ctrl);
    append_bool(out, "shift", m.shift);
    append_bool(out, "mac_cmd", m.mac_cmd);
    append_bool(out, "command", m.command);
    append_vec2(out, "window_size", c.window_size);
    append_vec2(out, "window_position", c.window_position);
    return out;
}

Result<Config> config_from_toml(std::string_view text) {
    if (!valid_utf8(text)) return Error("stream did not contain valid UTF-8");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // Notepad's BOM
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        return Error("TOML parse error at line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
                     ": " + std::string(e.description()));
    }
    Config c;
    Reader r;
    std::uint64_t v = 0;
    if (auto e = read_uint(root, r, "opacity", 255, v)) return *e;
    c.opacity = static_cast<std::uint8_t>(v);
    if (auto e = read_bool(root, r, "open_on_startup", c.open_on_startup)) return *e;
    if (auto e = read_shortcut(root, r, "toggle_manager_shortcut", c.toggle_manager_shortcut)) return *e;
    if (auto e = read_bool(root, r, "collect_stats", c.collect_stats)) return *e;
    if (auto e = read_uint(root, r, "autosave_interval_seconds", UINT64_MAX, c.autosave_interval_seconds)) return *e;
    if (auto e = read_bool(root, r, "hide_cursor_outside_manager", c.hide_cursor_outside_manager)) return *e;
    if (auto e = read_name_set(root, r, "manually_disabled_plugins", c.manually_disabled_plugins)) return *e;
    if (auto e = read_bool(root, r, "remember_window_size_position", c.remember_window_size_position)) return *e;
    if (auto e = read_vec2(root, r, "window_size", c.window_size)) return *e;
    if (auto e = read_vec2(root, r, "window_position", c.window_position)) return *e;
    return c;
}

Result<Config> load_config(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Error::last_os();
    std::string text;
    char buf[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            DWORD code = GetLastError();
            CloseHandle(h);
            return Error::os(code);
        }
        if (got == 0) break;
        text.append(buf, got);
    }
    CloseHandle(h);
    return config_from_toml(text);
}

Result<void> save_config(const Config& config, const std::filesystem::path& path) {
    const std::string text = config_to_toml(config);
    const std::filesystem::path tmp = temp_path_for(path);
    // Writers take turns so the newest record lands last; a holder that
    // never lets go (ended while saving) is waited for only a while.
    std::unique_lock lock(save_mutex(), std::defer_lock);
    (void)lock.try_lock_for(std::chrono::seconds(2));
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return file_error("Failed to create ", tmp, GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    DWORD code = ok ? 0 : GetLastError();
    // The rename must not overtake the data on its way to the disk.
    if (ok && !FlushFileBuffers(h)) ok = FALSE, code = GetLastError();
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return file_error("Failed to write ", tmp, code);
    }
    if (!MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileW(tmp.c_str());
        return file_error("Failed to replace ", path, code);
    }
    return {};
}

void save_config_or_log(const Config& config, const std::filesystem::path& path, std::string_view log_target) {
    Result<void> saved = save_config(config, path);
    if (!saved) log::error(log_target, "Config save error: " + saved.error().full_text());
}

Config load_or_create_config() { return load_or_create_config_at(config_file_path()); }

Config load_or_create_config_at(const std::filesystem::path& path) {
    Result<Config> loaded = load_config(path);
    if (loaded) return std::move(*loaded);
    log::warn(kLogUiManager,
              "Failed to load Velko Manager config at " + path_text(path) + ": " + loaded.error().full_text());
    log::info(kLogUiManager, "Using default config");
    // Keep what the user had before the defaults replace it.
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        std::filesystem::path bak = path;
        bak += L".bak";
        if (!CopyFileW(path.c_str(), bak.c_str(), FALSE))
            log::warn(kLogUiManager,
                      "Failed to keep old config as " + path_text(bak) + ": " + Error::last_os().full_text());
    }
    Config defaults;
    Result<void> saved = save_config(defaults, path);
    if (!saved)
        log::error(kLogUiManager, "Failed to save new config: " + saved.error().full_text());
    else
        log::info(kLogUiManager, "Succesfully created new config");
    return defaults;
}

}  // namespace velko
