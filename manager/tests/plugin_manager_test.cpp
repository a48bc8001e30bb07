#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "dir_list.hpp"
#include "globals.hpp"
#include "plugin_manager.hpp"
#include "stable.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;
namespace fs = std::filesystem;

namespace {

// ---- log capture (workers log from their own threads) ----

struct CapturedLog : test::LogCapture {
    // Lines of the plug-in manager, without level padding and target.
    std::vector<std::string> host_lines() {
        std::vector<std::string> out;
        const std::string target = " velko_manager::plugin_manager: ";
        for (const std::string& l : lines()) {
            std::size_t at = l.find(target);
            if (at == std::string::npos) continue;
            std::string level = l.substr(0, at);
            level.erase(0, level.find_first_not_of(' '));
            out.push_back(level + " " + l.substr(at + target.size(), l.size() - at - target.size() - 1));
        }
        return out;
    }
    bool has(const std::string& line) {
        auto all = host_lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool has_prefix(const std::string& prefix) {
        for (const std::string& l : host_lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool wait_for(const std::string& line) {
        for (int i = 0; i < 5000; ++i) {
            if (has(line)) return true;
            Sleep(1);
        }
        return false;
    }
};

// ---- fixtures ----

fs::path windows_path(const char* built) {
    std::string p = built;
    if (!p.empty() && p[0] == '/') p = "Z:" + p;  // Wine's view of the build tree
    return fs::path(p);
}

const std::vector<std::pair<std::string, const char*>> kPlugins = {
    {"ok", VELKO_TEST_PLUGIN_OK},
    {"nover", VELKO_TEST_PLUGIN_NOVER},
    {"v2", VELKO_TEST_PLUGIN_V2},
    {"noinit", VELKO_TEST_PLUGIN_NOINIT},
    {"initerr", VELKO_TEST_PLUGIN_INITERR},
    {"stay", VELKO_TEST_PLUGIN_STAY},
    {"slowsave", VELKO_TEST_PLUGIN_SLOWSAVE},
    {"flaky", VELKO_TEST_PLUGIN_FLAKY},
};

fs::path plugin_source(const std::string& kind) {
    for (auto& [k, path] : kPlugins)
        if (k == kind) return windows_path(path);
    ADD_FAILURE() << "no test plug-in " << kind;
    return {};
}

fs::path temp_root() {
    static fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("velko_host_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(r);
        fs::create_directories(r / "module" / "velko_plugins");
        fs::create_directories(r / "module" / "velko_config");
        set_module_dir_once(r / "module");
        return r;
    }();
    return root;
}

// A plug-in folder of its own per test: loaded DLLs cannot be deleted.
fs::path plugin_folder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::path dir = temp_root() / name;
    fs::create_directories(dir);
    for (auto& [file, kind] : files) {
        if (kind == "text")
            std::ofstream(dir / file) << "not a library\n";
        else
            fs::copy_file(plugin_source(kind), dir / file, fs::copy_options::overwrite_existing);
    }
    return dir;
}

// hwnd slot 0: the client rectangle can't be read, so the camera is the identity.
std::uint32_t g_hwnd_slot = 0;

Addresses test_addresses() {
    Addresses a = make_addresses(GameMode::HighGrade, 0x10000000);
    a.hwnd = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g_hwnd_slot));
    return a;
}

VelkoFontTable empty_fonts() { return VelkoFontTable{{nullptr, nullptr, nullptr}, stable::make_vec<VelkoFontPair>()}; }

std::unique_ptr<PluginManager> manager_over(const fs::path& plugins) {
    temp_root();
    auto m = plugin_manager_new(test_addresses(), LogLevel::Debug, nullptr, empty_fonts());
    m->plugins_dir = plugins;
    Result<std::vector<PluginEntry>> scanned = scan_plugin_dir(plugins);
    EXPECT_TRUE(scanned.ok());
    if (scanned) m->entries = std::move(*scanned);
    return m;
}

PluginEntry* find(PluginManager& m, const std::string& name) {
    for (PluginEntry& e : m.entries)
        if (e.name == name) return &e;
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
}

template <class T>
T* plugin_var(HMODULE module, const char* name) {
    return reinterpret_cast<T*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// An extra reference of the test's own, so a module stays readable after the host releases it.
HMODULE pin(const PluginEntry& e) { return LoadLibraryW(e.path.c_str()); }

class Fake3d : public PluginHost3d {
public:
    std::set<std::uint64_t> managed;
    std::vector<VelkoTextureKey> removed;
    void* record() override { return this; }
    bool remove_texture(const VelkoTextureKey& key) override {
        removed.push_back(key);
        return key.kind == 0 && managed.erase(key.id) == 1;
    }
};

}  // namespace

TEST(PluginScan, NamesAndExtensions) {
    fs::path dir = plugin_folder("scan", {{"a.dll", "text"},
                                          {"B.DLL", "text"},
                                          {"x.Dll", "text"},
                                          {"c.txt", "text"},
                                          {"d.dll.old", "text"},
                                          {"e.dl", "text"},
                                          {".dll", "text"},
                                          {"a.b.dll", "text"}});
    fs::create_directories(dir / "z.dll");
    Result<std::vector<PluginEntry>> entries = scan_plugin_dir(dir);
    ASSERT_TRUE(entries.ok()) << entries.error().full_text();
    std::set<std::string> names;
    for (const PluginEntry& e : *entries) {
        names.insert(e.name);
        EXPECT_TRUE(e.path.is_absolute());
        EXPECT_EQ(e.status.code, PluginStatusCode::NotLoaded);
        EXPECT_FALSE(e.object);
        EXPECT_EQ(e.module, nullptr);
        EXPECT_FALSE(e.save_lock->generation.load());
        EXPECT_FALSE(e.failed_unload->load());
    }
    EXPECT_EQ(names, (std::set<std::string>{"a", "B", "x", "a.b", "z"}));
    EXPECT_EQ(entries->size(), 5u);

    Result<std::vector<PluginEntry>> missing = scan_plugin_dir(dir / "nope");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().full_text().rfind("Failed to read plugin dir at " + path_text(dir / "nope") + ": ", 0),
              0u)
        << missing.error().full_text();
}

TEST(PluginManagerRecord, HostContextAtTheFront) {
    CapturedLog log;
    auto m = manager_over(plugin_folder("record", {}));
    const auto* base = reinterpret_cast<const std::uint8_t*>(m.get());
    EXPECT_EQ(m->host_context(), static_cast<const void*>(m.get()));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&m->context.fonts) - base, 224);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&m->context.shared_textures) - base, 252);
    const VelkoMap& shared = m->context.shared_textures.map;
    ASSERT_NE(shared.ops, nullptr);
    EXPECT_EQ(shared.ops->len(&shared), 0u);
    for (int i = 0; i < 16; ++i) {
        float want = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(m->context.camera.view[i], want);
        EXPECT_EQ(m->context.camera.projection[i], want);
        EXPECT_EQ(m->context.camera.view_projection[i], want);
    }
    EXPECT_EQ(m->context.camera.viewport[0], 0.0f);
    EXPECT_EQ(stable::view(m->api_bundle.config_dir), path_text(temp_root() / "module" / "velko_config"));
    EXPECT_EQ(m->api_bundle.info.game_mode, 1u);
    EXPECT_EQ(m->api_bundle.info.address, 0x10000000u);
    EXPECT_EQ(m->api_bundle.log_level, 4u);
    EXPECT_FALSE(m->scan_failed);
    EXPECT_EQ(m->plugins_dir.filename(), L"record");
}

// The camera at the front is 16-byte aligned for plug-ins, wherever the heap puts the record.
TEST(PluginManagerRecord, HostContextIs16ByteAligned) {
    temp_root();
    CapturedLog log;
    std::vector<std::unique_ptr<PluginManager>> managers;
    std::vector<std::unique_ptr<char[]>> gaps;  // shift the heap between records
    for (int i = 0; i < 32; ++i) {
        gaps.push_back(std::make_unique<char[]>(8 + 8 * (i % 3)));
        managers.push_back(plugin_manager_new(test_addresses(), LogLevel::Info, nullptr, empty_fonts()));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(managers.back()->host_context()) % 16, 0u) << i;
    }
}

TEST(PluginManagerRecord, MissingPluginFolderKeepsDisabledNames) {
    temp_root();
    fs::remove_all(temp_root() / "module" / "velko_plugins");
    CapturedLog log;
    auto m = plugin_manager_new(test_addresses(), LogLevel::Info, nullptr, empty_fonts());
    fs::create_directories(temp_root() / "module" / "velko_plugins");
    EXPECT_TRUE(m->entries.empty());
    EXPECT_TRUE(m->scan_failed);
    auto lines = log.host_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR Error finding plugins: Failed to read plugin dir at ", 0), 0u) << lines[0];
    std::set<std::string> disabled = {"a", "b"};
    prune_disabled_names(*m, disabled);
    EXPECT_EQ(disabled, (std::set<std::string>{"a", "b"}));
}

TEST(PluginLoad, EachFixtureEndsInItsStatus) {
    fs::path dir = plugin_folder("load", {{"ok.dll", "ok"},
                                          {"nover.dll", "nover"},
                                          {"v2.dll", "v2"},
                                          {"noinit.dll", "noinit"},
                                          {"initerr.dll", "initerr"},
                                          {"stay.dll", "stay"},
                                          {"bad.dll", "text"}});
    CapturedLog log;
    auto m = manager_over(dir);
    ASSERT_EQ(m->entries.size(), 7u);
    load_enabled_plugins(*m, {});

    struct Case {
        const char* name;
        PluginStatusCode code;
        const char* line;  // the outcome's log line
        const char* text;  // status text in the list, or null
        bool has_module;
        bool has_object;
    };
    const Case cases[] = {
        {"ok", PluginStatusCode::Loaded, "INFO ok loaded", nullptr, true, true},
        {"nover", PluginStatusCode::Incompatible, "ERROR nover: Plugin velko API version not found",
         "Incompatible plugin. Loaded, but running independently.", true, false},
        {"v2", PluginStatusCode::ApiMismatch,
         "ERROR v2 VelkoUI API version mismatch | Manager API version: 3 | Plugin API version: 2",
         "API version mismatch: Manager API: 3 | Plugin API: 2", true, false},
        {"noinit", PluginStatusCode::Incompatible, "ERROR noinit: Plugin init function not found",
         "Incompatible plugin. Loaded, but running independently.", true, false},
        {"initerr", PluginStatusCode::InitFailed, "WARN initerr failed to initialize: bad cfg",
         "Plugin init failed: bad cfg", true, false},
        {"stay", PluginStatusCode::Loaded, "INFO stay loaded", nullptr, true, true},
        {"bad", PluginStatusCode::NotLoaded, "ERROR Error loading bad: ", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PluginEntry* e = find(*m, c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->status.code, c.code);
        EXPECT_TRUE(log.has_prefix(c.line)) << c.line;
        std::optional<std::string> text = plugin_status_text(e->status);
        EXPECT_EQ(text.has_value(), c.text != nullptr);
        if (c.text && text) {
            EXPECT_EQ(*text, c.text);
        }
        EXPECT_EQ(e->module != nullptr, c.has_module);
        EXPECT_EQ(e->object.has_value(), c.has_object);
        if (c.has_module && c.code != PluginStatusCode::Loaded && c.code != PluginStatusCode::InitFailed) {
            EXPECT_TRUE(log.has("INFO " + std::string(c.name) + " loaded"));
            if (long* calls = plugin_var<long>(e->module, "init_calls")) {
                EXPECT_EQ(*calls, 0);
            }
        }
    }

    PluginEntry* ok = find(*m, "ok");
    EXPECT_EQ(*plugin_var<long>(ok->module, "init_calls"), 1);
    EXPECT_EQ(*plugin_var<std::uint32_t>(ok->module, "seen_mode"), 1u);
    EXPECT_EQ(*plugin_var<std::uint32_t>(ok->module, "seen_address"), 0x10000000u);
    EXPECT_EQ(*plugin_var<std::uint32_t>(ok->module, "seen_level"), 4u);
    EXPECT_EQ(std::string(plugin_var<char>(ok->module, "seen_config_dir")), stable::view(m->api_bundle.config_dir));
    EXPECT_EQ(ok->display_name(), "OK plugin");
    EXPECT_NE(ok->init_fn, nullptr);
    EXPECT_EQ(ok->object->on_lobby_update.tag, VELKO_PRESENT);
    EXPECT_EQ(ok->object->overlay_ui.tag, VELKO_ABSENT);  // present with a null function

    PluginEntry* stay = find(*m, "stay");
    EXPECT_EQ(stay->object->stay_loaded, 1);
    EXPECT_EQ(stay->object->on_save.tag, VELKO_ABSENT);  // never written by the plug-in
    EXPECT_EQ(stay->object->render_3d.tag, VELKO_ABSENT);

    PluginEntry* initerr = find(*m, "initerr");
    EXPECT_EQ(*plugin_var<long>(initerr->module, "own_releases"), 3);  // name, subtitle, reason
    EXPECT_EQ(initerr->display_name(), "initerr");

    EXPECT_TRUE(log.has_prefix("ERROR Error loading bad: "));
    bool bad_line_has_os_error = false;
    for (const std::string& l : log.host_lines())
        if (l.rfind("ERROR Error loading bad: ", 0) == 0)
            bad_line_has_os_error = l.find("(os error 193)") != std::string::npos;
    EXPECT_TRUE(bad_line_has_os_error);

    // Game events reach only entries with an object.
    dispatch_plugin_event(*m, GameEvent::QuestUpdate);
    dispatch_plugin_event(*m, GameEvent::QuestUpdate);
    dispatch_plugin_event(*m, GameEvent::LobbyUpdate);
    long* events = plugin_var<long>(ok->module, "event_calls");
    EXPECT_EQ(events[0], 1);
    EXPECT_EQ(events[1], 2);
    EXPECT_EQ(events[2], 0);
}

TEST(PluginLoad, DisabledNamesAreCaseSensitive) {
    struct Case {
        std::set<std::string> disabled;
        bool ok_loaded;
    };
    const Case cases[] = {{{"ok"}, false}, {{"OK"}, true}, {{}, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        fs::path dir = plugin_folder("disabled" + std::to_string(n++), {{"ok.dll", "ok"}, {"stay.dll", "stay"}});
        CapturedLog log;
        auto m = manager_over(dir);
        load_enabled_plugins(*m, c.disabled);
        EXPECT_EQ(find(*m, "ok")->status.code == PluginStatusCode::Loaded, c.ok_loaded);
        EXPECT_EQ(log.has("INFO ok was manually disabled, skipping"), !c.ok_loaded);
        EXPECT_EQ(find(*m, "stay")->status.code, PluginStatusCode::Loaded);
        for (PluginEntry& e : m->entries)
            if (auto t = unload_plugin(e, nullptr)) t->join();
    }
}

TEST(PluginRescan, AddsNewFilesDropsVanishedOnesNeverReloads) {
    fs::path dir = plugin_folder("rescan", {{"ok.dll", "ok"}, {"stay.dll", "stay"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {"stay"});
    HMODULE ok_module = find(*m, "ok")->module;
    fs::remove(dir / "stay.dll");
    fs::copy_file(plugin_source("nover"), dir / "e.dll");
    rescan_plugins(*m);
    ASSERT_EQ(m->entries.size(), 2u);
    EXPECT_EQ(m->entries[0].name, "ok");
    EXPECT_EQ(m->entries[1].name, "e");
    EXPECT_EQ(m->entries[0].module, ok_module);
    EXPECT_EQ(*plugin_var<long>(ok_module, "init_calls"), 1);  // not loaded again
    EXPECT_EQ(m->entries[1].status.code, PluginStatusCode::Incompatible);

    std::set<std::string> disabled = {"stay", "ok", "gone"};
    prune_disabled_names(*m, disabled);
    EXPECT_EQ(disabled, (std::set<std::string>{"ok"}));

    // A folder that vanished changes nothing.
    m->plugins_dir = dir / "missing";
    rescan_plugins(*m);
    EXPECT_EQ(m->entries.size(), 2u);
    for (PluginEntry& e : m->entries)
        if (auto t = unload_plugin(e, nullptr)) t->join();
}

TEST(PluginUnload, ReleasesObjectTexturesAndModule) {
    fs::path dir = plugin_folder("unload", {{"ok.dll", "ok"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {});
    PluginEntry& e = m->entries[0];
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    e.textures = {{0, 0, 5}, {1, 0, 7}};
    Fake3d fake;
    fake.managed = {5};

    auto worker = unload_plugin(e, &fake);
    ASSERT_TRUE(worker);
    worker->join();
    EXPECT_EQ(e.status.code, PluginStatusCode::NotLoaded);
    EXPECT_FALSE(e.object);
    EXPECT_EQ(e.module, nullptr);
    EXPECT_EQ(e.init_fn, nullptr);
    EXPECT_TRUE(e.textures.empty());
    EXPECT_EQ(fake.removed.size(), 2u);
    EXPECT_TRUE(log.has("WARN Tried to free texture User 7 but it wasn't allocated"));
    EXPECT_FALSE(log.has_prefix("WARN Tried to free texture Managed"));
    EXPECT_TRUE(log.has("INFO \tUnloaded ok"));
    EXPECT_EQ(GetModuleHandleW(e.path.c_str()), nullptr);

    dispatch_plugin_event(*m, GameEvent::LobbyUpdate);  // nothing left to call
    EXPECT_FALSE(unload_plugin(e, &fake));              // a second unload starts nothing

    load_plugin(e, m->api_bundle);
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    EXPECT_EQ(*plugin_var<long>(e.module, "init_calls"), 1);  // a fresh module
    if (auto t = unload_plugin(e, nullptr)) t->join();
}

TEST(PluginUnload, WaitsForARunningSaveAndRefusesLoadsMeanwhile) {
    fs::path dir = plugin_folder("slow", {{"slowsave.dll", "slowsave"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {});
    PluginEntry& e = m->entries[0];
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    HMODULE pinned = pin(e);
    volatile long* in_save = plugin_var<long>(pinned, "in_save");
    volatile long* release_save = plugin_var<long>(pinned, "release_save");
    volatile long* saves_done = plugin_var<long>(pinned, "saves_done");

    spawn_plugin_saves(m->entries);
    for (int i = 0; i < 5000 && !*in_save; ++i) Sleep(1);
    ASSERT_EQ(*in_save, 1);

    load_plugin(e, m->api_bundle);  // the save holds the lock
    EXPECT_EQ(e.status.code, PluginStatusCode::Busy);
    EXPECT_TRUE(log.has("ERROR Tried to load slowsave, but it was busy saving/unloading"));
    EXPECT_EQ(*plugin_status_text(e.status),
              "Still busy saving/unloading. Try again in a moment or restart your game.");

    auto worker = unload_plugin(e, nullptr);
    ASSERT_TRUE(worker);
    EXPECT_TRUE(log.wait_for("DEBUG Waiting for save lock to become available before unloading."));
    load_plugin(e, m->api_bundle);  // now the unload waits with it
    EXPECT_EQ(e.status.code, PluginStatusCode::Busy);
    EXPECT_FALSE(log.has("INFO \tUnloaded slowsave"));

    *release_save = 1;
    worker->join();
    EXPECT_EQ(*saves_done, 1);
    EXPECT_EQ(*in_save, 0);
    auto lines = log.host_lines();
    auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at("DEBUG Waiting for save lock to become available before unloading."), at("DEBUG Save lock available"));
    EXPECT_LT(at("DEBUG Save lock available"), at("INFO \tUnloaded slowsave"));
    EXPECT_LT(at("INFO \tUnloaded slowsave"), static_cast<std::ptrdiff_t>(lines.size()));

    load_plugin(e, m->api_bundle);  // the lock is free again
    EXPECT_EQ(e.status.code, PluginStatusCode::Loaded);
    if (auto t = unload_plugin(e, nullptr)) t->join();
    FreeLibrary(pinned);
}

TEST(PluginUnload, SaveStartedForAReleasedModuleNeverCallsIt) {
    fs::path dir = plugin_folder("stale", {{"ok.dll", "ok"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {});
    PluginEntry& e = m->entries[0];
    HMODULE pinned = pin(e);
    long* saves = plugin_var<long>(pinned, "save_calls");
    VelkoEventFn on_save = e.object->on_save.fn;
    std::shared_ptr<SaveLock> lock = e.save_lock;
    std::uint64_t generation = lock->generation.load();

    plugin_save_worker(lock, generation, on_save);  // the normal case calls it
    EXPECT_EQ(*saves, 1);
    unload_plugin(e, nullptr)->join();
    plugin_save_worker(lock, generation, on_save);  // spawned before the unload, runs after it
    EXPECT_EQ(*saves, 1);
    FreeLibrary(pinned);
}

TEST(PluginUnload, FailedReleaseBlocksLaterLoads) {
    fs::path dir = plugin_folder("failed", {{"nover.dll", "nover"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {});
    PluginEntry& e = m->entries[0];
    ASSERT_EQ(e.status.code, PluginStatusCode::Incompatible);
    // Someone else released the module behind the host's back: the host's own release fails.
    ASSERT_TRUE(FreeLibrary(e.module));
    auto worker = unload_plugin(e, nullptr);
    ASSERT_TRUE(worker);  // incompatible entries hold a module too
    worker->join();
    EXPECT_TRUE(log.has_prefix("ERROR Error unloading nover: "));
    EXPECT_TRUE(e.failed_unload->load());

    load_plugin(e, m->api_bundle);
    EXPECT_EQ(e.status.code, PluginStatusCode::UnloadFailed);
    EXPECT_TRUE(log.has("ERROR nover failed to unload, so it can't be loaded again. Please restart the game."));
    EXPECT_EQ(*plugin_status_text(e.status), "Failed to unload. Restart the game to load.");
    EXPECT_EQ(e.module, nullptr);
}

TEST(PluginLoad, LoadingALoadedEntryKeepsOneReference) {
    fs::path dir = plugin_folder("twice", {{"ok.dll", "ok"}});
    CapturedLog log;
    auto m = manager_over(dir);
    PluginEntry& e = m->entries[0];
    load_plugin(e, m->api_bundle);
    HMODULE first = e.module;
    const std::uint64_t first_load = e.load_id;
    load_plugin(e, m->api_bundle);
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    EXPECT_EQ(e.module, first);
    EXPECT_NE(e.load_id, first_load);
    EXPECT_EQ(*plugin_var<long>(e.module, "init_calls"), 2);
    unload_plugin(e, nullptr)->join();
    // One unload releases the DLL: the second load took no reference of its own.
    EXPECT_EQ(GetModuleHandleW(e.path.c_str()), nullptr);
}

TEST(PluginLoad, InitFailureOnReloadLeavesNothingToCall) {
    fs::path dir = plugin_folder("flaky", {{"flaky.dll", "flaky"}});
    CapturedLog log;
    auto m = manager_over(dir);
    PluginEntry& e = m->entries[0];
    load_plugin(e, m->api_bundle);
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    HMODULE pinned = pin(e);
    volatile long* lobby_calls = plugin_var<long>(pinned, "lobby_calls");
    dispatch_plugin_event(*m, GameEvent::LobbyUpdate);
    EXPECT_EQ(*lobby_calls, 1);

    load_plugin(e, m->api_bundle);
    EXPECT_EQ(e.status.code, PluginStatusCode::InitFailed);
    EXPECT_EQ(*plugin_status_text(e.status), "Plugin init failed: went bad");
    EXPECT_FALSE(e.object);
    EXPECT_EQ(e.init_fn, nullptr);
    EXPECT_EQ(e.load_id, 0u);
    dispatch_plugin_event(*m, GameEvent::LobbyUpdate);
    EXPECT_EQ(*lobby_calls, 1);    // the first object is gone with its callbacks
    EXPECT_NE(e.module, nullptr);  // the module stays, as after any failed init
    unload_plugin(e, nullptr)->join();
    FreeLibrary(pinned);
}

TEST(PluginUnload, ADroppedWorkerStillReleasesTheModule) {
    fs::path dir = plugin_folder("dropped", {{"ok.dll", "ok"}});
    CapturedLog log;
    auto m = manager_over(dir);
    load_enabled_plugins(*m, {});
    PluginEntry& e = m->entries[0];
    ASSERT_EQ(e.status.code, PluginStatusCode::Loaded);
    { auto dropped = unload_plugin(e, nullptr); }
    EXPECT_TRUE(log.wait_for("INFO \tUnloaded ok"));
    for (int i = 0; i < 5000 && GetModuleHandleW(e.path.c_str()); ++i) Sleep(1);
    EXPECT_EQ(GetModuleHandleW(e.path.c_str()), nullptr);
}

TEST(DirList, AnUnreadableEntryIsSkippedAndTheWalkGoesOn) {
    auto entry = [](const wchar_t* name) {
        DirStep s;
        s.kind = DirStep::Kind::Entry;
        wcscpy(s.data.cFileName, name);
        return s;
    };
    auto error = [](DWORD code) {
        DirStep s;
        s.kind = DirStep::Kind::Error;
        s.error = code;
        return s;
    };
    struct Case {
        std::vector<DirStep> steps;  // after the first, which is "."
        std::vector<std::wstring> names;
        std::size_t errors;
        DWORD first_error;
    };
    std::vector<DirStep> endless(40, error(ERROR_ACCESS_DENIED));
    const Case cases[] = {
        {{entry(L".."), entry(L"a.dll"), error(ERROR_ACCESS_DENIED), entry(L"b.dll"), {}},
         {L"a.dll", L"b.dll"},
         1,
         ERROR_ACCESS_DENIED},
        {{error(ERROR_INVALID_HANDLE), error(ERROR_INVALID_HANDLE), entry(L"c.dll"), {}},
         {L"c.dll"},
         2,
         ERROR_INVALID_HANDLE},
        // A handle that keeps failing ends the walk instead of looping.
        {endless, {}, 16, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        std::size_t next = 0;
        std::vector<std::string> errors;
        std::vector<DirEntry> got = collect_dir_entries(
            L"C:\\dir", [&] { return next < c.steps.size() ? c.steps[next++] : DirStep{}; }, entry(L"."),
            [&](const Error& e) { errors.push_back(e.full_text()); });
        std::vector<std::wstring> names;
        for (const DirEntry& d : got) names.push_back(d.file_name);
        EXPECT_EQ(names, c.names);
        ASSERT_EQ(errors.size(), c.errors);
        EXPECT_EQ(errors[0], os_error_text(c.first_error));
        if (!got.empty()) {
            EXPECT_EQ(got[0].path, fs::path(L"C:\\dir") / c.names[0]);
        }
    }
}
