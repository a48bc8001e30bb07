/*
 * Keeps the list of plug-in DLLs and takes each through scan, load, calls and unload. A scan makes
 * bare entries; load_plugin maps the DLL, checks its version and runs init, whose result becomes
 * the entry's object, and events and saves call through that object. Unloading drops the object
 * first and hands the module to a worker thread, since a save may still be running in it. Saves
 * and unloads meet at the entry's SaveLock, held by shared pointer so that a worker can outlive
 * the entry.
 */
#include "plugin_manager.hpp"

#include <cstring>
#include <system_error>

#include "core/fatal.hpp"
#include "dir_list.hpp"
#include "globals.hpp"
#include "stable.hpp"

namespace velko {

namespace {

constexpr std::string_view kLog = kLogPluginManager;

std::atomic<ModuleRelease> g_module_release{nullptr};

std::string texture_key_text(const VelkoTextureKey& key) {
    return std::string(key.kind == 1 ? "User " : "Managed ") + std::to_string(key.id);
}

// Everything optional starts absent, so an init that fills only part of the
// record leaves nothing for us to call by accident.
VelkoPluginObject blank_object() {
    VelkoPluginObject o;
    std::memset(&o, 0, sizeof o);
    // Real empty strings replace the zero bytes, so release_object_strings can treat name and
    // subtitle alike whether or not init filled them.
    o.name = stable::make_string({});
    o.subtitle = stable::make_string({});
    for (VelkoOptEventFn* cb :
         {&o.on_lobby_update, &o.on_quest_update, &o.on_quest_ending_update, &o.on_quest_complete_update, &o.on_save})
        cb->tag = VELKO_ABSENT;
    o.manager_ui.tag = VELKO_ABSENT;
    o.overlay_ui.tag = VELKO_ABSENT;
    o.render_3d.tag = VELKO_ABSENT;
    o.init_error.tag = VELKO_ABSENT;
    return o;
}

template <class Opt>
void normalise(Opt& cb) {
    if (cb.tag != VELKO_PRESENT || cb.fn == nullptr) {
        cb.tag = VELKO_ABSENT;
        cb.fn = nullptr;
    }
}

// A present callback with a null function, or any tag but 0, counts as absent.
void normalise_object(VelkoPluginObject& o) {
    normalise(o.on_lobby_update);
    normalise(o.on_quest_update);
    normalise(o.on_quest_ending_update);
    normalise(o.on_quest_complete_update);
    normalise(o.on_save);
    normalise(o.manager_ui);
    normalise(o.overlay_ui);
    normalise(o.render_3d);
    if (o.init_error.tag != VELKO_PRESENT) o.init_error.tag = VELKO_ABSENT;
    o.stay_loaded = o.stay_loaded ? 1 : 0;
}

void release_string(VelkoString& s) {
    // The string is freed through its own table, so memory a plug-in allocated goes back to that
    // plug-in. Putting an empty string in its place keeps a second release from freeing the same
    // buffer.
    if (s.vtable && s.vtable->destroy) s.vtable->destroy(&s);
    s = stable::make_string({});
}

// Needs the plug-in's module still mapped, since the destroy functions can lie inside the DLL. The
// error text is touched only while tagged present; otherwise its bytes mean nothing.
void release_object_strings(VelkoPluginObject& o) {
    release_string(o.name);
    release_string(o.subtitle);
    if (o.init_error.tag == VELKO_PRESENT) release_string(o.init_error.value);
    o.init_error.tag = VELKO_ABSENT;
}

std::string lossy_text(const VelkoString& s) {
    if (!s.ptr || !s.len) return {};
    return std::string(reinterpret_cast<const char*>(s.ptr), s.len);
}

GameCamera identity_camera() {
    GameCamera c{};
    // Index i * 5 walks the diagonal of a 4x4 matrix: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i) c.view[i * 5] = c.projection[i * 5] = c.view_projection[i * 5] = 1.0f;
    return c;
}

template <class F>
std::thread spawn(F&& body) {
    try {
        return std::thread(std::forward<F>(body));
    } catch (const std::system_error&) {
        fatal("failed to spawn thread");
    }
}

}  // namespace

std::optional<std::string> plugin_status_text(const PluginStatus& status) {
    switch (status.code) {
        case PluginStatusCode::Busy:
            return std::string("Still busy saving/unloading. Try again in a moment or restart your game.");
        case PluginStatusCode::UnloadFailed: return std::string("Failed to unload. Restart the game to load.");
        case PluginStatusCode::Incompatible:
            return std::string("Incompatible plugin. Loaded, but running independently.");
        case PluginStatusCode::ApiMismatch:
            return "API version mismatch: Manager API: " + std::to_string(kPluginApiVersion) +
                   " | Plugin API: " + std::to_string(status.api_version);
        case PluginStatusCode::InitFailed: return "Plugin init failed: " + status.message;
        default: return std::nullopt;
    }
}

// ---- entries ----

PluginEntry::PluginEntry(PluginEntry&& o) noexcept { *this = std::move(o); }

PluginEntry& PluginEntry::operator=(PluginEntry&& o) noexcept {
    if (this == &o) return *this;
    // Without this the strings held so far would leak. The self-assignment test has to come first,
    // or the object being moved would be destroyed here.
    release_object();
    module = o.module;
    manager_timing = o.manager_timing;
    frame_timing = o.frame_timing;
    path = std::move(o.path);
    object = o.object;
    // Copying the optional leaves the source filled too; without this reset both entries would
    // release the same strings.
    o.object.reset();
    name = std::move(o.name);
    textures = std::move(o.textures);
    status = std::move(o.status);
    // Leaves the source with null save_lock and failed_unload, so a moved-from entry may be
    // destroyed or assigned to, but not passed to load_plugin, which dereferences both.
    save_lock = std::move(o.save_lock);
    failed_unload = std::move(o.failed_unload);
    init_fn = o.init_fn;
    load_id = o.load_id;
    o.module = nullptr;
    o.init_fn = nullptr;
    o.load_id = 0;
    return *this;
}

PluginEntry::~PluginEntry() { release_object(); }

std::string PluginEntry::display_name() const { return object ? lossy_text(object->name) : name; }

void PluginEntry::release_object() {
    if (!object) return;
    release_object_strings(*object);
    object.reset();
}

// ---- manager ----

PluginManager::~PluginManager() {
    // Entries go first: their release can run plug-in code, and the shared map, fonts and
    // config_dir that plug-ins can reach still exist then.
    entries.clear();
    velko_map_release(&context.shared_textures.map);
    stable::release_font_table(context.fonts);
    stable::release(api_bundle.config_dir);
}

std::unique_ptr<PluginManager> plugin_manager_new(const Addresses& addresses, LogLevel log_level,
                                                  IDirect3DDevice9* device, VelkoFontTable fonts,
                                                  const PluginHost3dFactory& make_3d) {
    const std::filesystem::path* dir = MODULE_DIR_PATH.get();
    if (!dir) fatal("MODULE_DIR_PATH not initialized before plugin manager init");
    auto m = std::make_unique<PluginManager>();
    m->plugins_dir = *dir / L"velko_plugins";
    m->config_dir = *dir / L"velko_config";

    Result<std::vector<PluginEntry>> scanned = scan_plugin_dir(m->plugins_dir);
    if (scanned) {
        m->entries = std::move(*scanned);
    } else {
        log::error(kLog, "Error finding plugins: " + scanned.error().full_text());
        m->scan_failed = true;
    }

    // 3D is optional: with no factory, or after a failed one, velko3d stays null and the code that
    // uses it tests for that.
    if (make_3d) {
        Result<std::unique_ptr<PluginHost3d>> state = make_3d(device);
        if (state)
            m->velko3d = std::move(*state);
        else
            log::error(kLog, "Failed to initialize Velko3D: " + state.error().full_text());
    }

    m->addresses = addresses;
    m->api_bundle.info.game_mode = static_cast<std::uint32_t>(addresses.mhfo_info.game_mode);
    m->api_bundle.info.address = addresses.mhfo_info.address;
    m->api_bundle.config_dir = stable::make_string(path_text(m->config_dir));
    m->api_bundle.log_level = static_cast<std::uint32_t>(log_level);

    std::optional<GameCamera> camera = read_game_camera(addresses);
    m->context.camera = camera ? *camera : identity_camera();
    m->context.fonts = fonts;
    std::memset(&m->context.shared_textures, 0, sizeof m->context.shared_textures);
    m->context.shared_textures.map =
        stable::make_map<stable::StringKeyTraits<VelkoSharedTexture>>(stable::random_seed());
    return m;
}

Result<std::vector<PluginEntry>> scan_plugin_dir(const std::filesystem::path& dir) {
    auto listed = list_directory(
        dir, [](const Error& e) { log::error(kLog, "Error reading directory entry: " + e.full_text()); });
    if (!listed) return Error("Failed to read plugin dir at " + path_text(dir), listed.take_error());
    std::vector<PluginEntry> entries;
    const auto now = PluginClock::now();
    for (const DirEntry& found : *listed) {
        std::optional<std::wstring> ext = file_extension(found.file_name);
        if (!ext || !extension_is(*ext, L"dll")) continue;
        wchar_t full[32768];
        DWORD n = GetFullPathNameW(found.path.c_str(), 32768, full, nullptr);
        // 0 means failure; 32768 or more means the buffer was too small and the value is the size
        // needed, not a length.
        if (n == 0 || n >= 32768) {
            log::error(kLog, "Failed to convert path at " + path_text(found.path) +
                                 " to absolute: " + Error::last_os().full_text());
            continue;
        }
        PluginEntry e;
        e.path = std::filesystem::path(std::wstring(full, n));
        std::wstring stem = file_stem(found.file_name);
        // The file stem is the entry's identity: the disabled set and rescans match on it, while
        // the name in the plug-in's object serves for display.
        e.name = stem.empty() ? "?" : path_text(stem);
        e.manager_timing.start = e.manager_timing.end = now;
        e.frame_timing.start = e.frame_timing.end = now;
        entries.push_back(std::move(e));
    }
    return entries;
}

void load_enabled_plugins(PluginManager& m, const std::set<std::string>& disabled) {
    for (PluginEntry& e : m.entries) {
        if (!disabled.empty() && disabled.count(e.name)) {
            log::info(kLog, e.name + " was manually disabled, skipping");
            continue;
        }
        load_plugin(e, m.api_bundle);
    }
}

// With A and B listed and B and C in the folder, A is dropped, B moves over with its object and
// load_id intact, and C is loaded and appended.
void rescan_plugins(PluginManager& m) {
    Result<std::vector<PluginEntry>> scanned = scan_plugin_dir(m.plugins_dir);
    if (!scanned) return;
    std::set<std::string> fresh_names;
    for (const PluginEntry& e : *scanned) fresh_names.insert(e.name);
    std::vector<PluginEntry> kept;
    for (PluginEntry& e : m.entries) {
        if (fresh_names.count(e.name)) {
            kept.push_back(std::move(e));
            continue;
        }
        // Gone from the folder: the object goes, the module stays mapped
        // because a save may still be running in it.
        if (m.velko3d)
            for (const VelkoTextureKey& key : e.textures) m.velko3d->remove_texture(key);
    }
    // Destroys the old vector and with it the entries that were not moved out, which releases
    // their objects.
    m.entries = std::move(kept);
    for (PluginEntry& e : *scanned) {
        bool listed = false;
        for (const PluginEntry& old : m.entries) listed = listed || old.name == e.name;
        if (listed) continue;
        load_plugin(e, m.api_bundle);
        m.entries.push_back(std::move(e));
    }
}

void prune_disabled_names(const PluginManager& m, std::set<std::string>& disabled) {
    if (m.scan_failed) return;
    for (auto it = disabled.begin(); it != disabled.end();) {
        bool found = false;
        for (const PluginEntry& e : m.entries) found = found || e.name == *it;
        it = found ? std::next(it) : disabled.erase(it);
    }
}

// ---- loading ----

Result<std::uint32_t> get_plugin_api_version(HMODULE module) {
    // The export is a variable, not a function: the address found is that of the number itself,
    // which is copied out rather than called.
    FARPROC p = GetProcAddress(module, "VELKO_API_VERSION");
    if (!p) return Error("Plugin velko API version not found");
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(p), sizeof v);
    return v;
}

Result<VelkoInitFn> get_plugin_init(HMODULE module) {
    FARPROC p = GetProcAddress(module, "init");
    if (!p) return Error("Plugin init function not found");
    return reinterpret_cast<VelkoInitFn>(reinterpret_cast<void*>(p));
}

Result<void> init_error_text(const VelkoPluginObject& o) {
    if (o.init_error.tag != VELKO_PRESENT) return {};
    return Error(lossy_text(o.init_error.value));
}

// The first three returns (failed unload, busy, DLL not mapped) leave an object from an earlier
// load in place and change just the status. Failures after the module is mapped go through
// not_callable, which drops it.
void load_plugin(PluginEntry& e, const VelkoApiBundle& bundle) {
    if (e.failed_unload->load()) {
        log::error(kLog, e.display_name() + " failed to unload, so it can't be loaded again. Please restart the game.");
        e.status = {PluginStatusCode::UnloadFailed, 0, {}};
        return;
    }
    // Taken and dropped at once, just to ask whether a save or unload holds it; try_lock keeps the
    // caller from waiting on a slow one.
    if (!e.save_lock->mutex.try_lock()) {
        log::error(kLog, "Tried to load " + e.name + ", but it was busy saving/unloading");
        e.status = {PluginStatusCode::Busy, 0, {}};
        return;
    }
    e.save_lock->mutex.unlock();

    HMODULE module = LoadLibraryW(e.path.c_str());
    if (!module) {
        log::error(kLog, "Error loading " + e.name + ": " + Error::last_os().full_text());
        e.status = {PluginStatusCode::NotLoaded, 0, {}};
        return;
    }
    // Loading an entry that already holds its module maps nothing new: keep
    // one reference, so a later unload really releases the DLL.
    if (e.module == module)
        FreeLibrary(module);
    else
        e.module = module;
    log::info(kLog, e.name + " loaded");
    // Whatever this load ends in, an object from an earlier load is not called again.
    auto not_callable = [&](PluginStatus status) {
        // e.module is kept: a DLL that failed a check stays mapped, and unload_plugin can release
        // it later.
        e.release_object();
        e.init_fn = nullptr;
        e.load_id = 0;
        e.status = std::move(status);
    };

    Result<std::uint32_t> version = get_plugin_api_version(module);
    if (!version) {
        log::error(kLog, e.name + ": " + version.error().full_text());
        not_callable({PluginStatusCode::Incompatible, 0, {}});
        return;
    }
    // Older and newer versions are refused alike, because init below writes straight into our
    // object layout.
    if (*version != kPluginApiVersion) {
        log::error(kLog, e.name + " VelkoUI API version mismatch | Manager API version: " +
                             std::to_string(kPluginApiVersion) + " | Plugin API version: " + std::to_string(*version));
        not_callable({PluginStatusCode::ApiMismatch, *version, {}});
        return;
    }
    Result<VelkoInitFn> init = get_plugin_init(module);
    if (!init) {
        log::error(kLog, e.name + ": " + init.error().full_text());
        not_callable({PluginStatusCode::Incompatible, 0, {}});
        return;
    }

    VelkoPluginObject result = blank_object();
    (*init)(&result, &bundle);
    // From here on a present tag is enough: the event, save and 3D code test the tag and use the
    // function without checking it for null.
    normalise_object(result);

    Result<void> failed = init_error_text(result);
    if (!failed) {
        std::string message = failed.error().message();
        log::warn(kLog, e.name + " failed to initialize: " + message);
        release_object_strings(result);
        not_callable({PluginStatusCode::InitFailed, 0, message});
        return;
    }
    // Starts at 1 because 0 means unloaded. fetch_add returns the old value: the first successful
    // load gets 1, the next 2, whichever entry it is.
    static std::atomic<std::uint64_t> next_load_id{1};
    // An object from an earlier load lives until the new init has succeeded, then goes. Assigning
    // result copies the plain struct and passes its strings to the entry, so result itself is not
    // released.
    e.release_object();
    e.object = result;
    e.init_fn = *init;
    e.load_id = next_load_id.fetch_add(1);
    e.status = {PluginStatusCode::Loaded, 0, {}};
}

// ---- unloading ----

std::optional<UnloadWorker> unload_plugin(PluginEntry& e, PluginHost3d* velko3d) {
    e.status = {PluginStatusCode::NotLoaded, 0, {}};
    e.init_fn = nullptr;
    e.load_id = 0;
    // Must come before the worker starts, while the DLL is still mapped for the string release.
    e.release_object();
    if (velko3d) {
        for (const VelkoTextureKey& key : e.textures)
            if (!velko3d->remove_texture(key))
                log::warn(kLog, "Tried to free texture " + texture_key_text(key) + " but it wasn't allocated");
        e.textures.clear();
    }
    if (!e.module) return std::nullopt;
    // The job copies the name and shares the lock and flag, so the entry can be moved or destroyed
    // while the worker waits.
    UnloadJob job{e.name, e.module, e.save_lock, e.failed_unload};
    // The module reference now belongs to the job; a second unload finds null and can't free it
    // twice.
    e.module = nullptr;
    return UnloadWorker(spawn([job = std::move(job)]() mutable { unload_worker(std::move(job)); }));
}

void unload_worker(UnloadJob job) {
    SaveLock& lock = *job.save_lock;
    // The first try only tells whether to log a wait; either way the mutex is held from here on,
    // so no save runs in the module during the release.
    if (!lock.mutex.try_lock()) {
        log::debug(kLog, "Waiting for save lock to become available before unloading.");
        lock.mutex.lock();
        log::debug(kLog, "Save lock available");
    }
    const ModuleRelease release = g_module_release.load();
    if (release ? release(job.module) : FreeLibrary(job.module)) {
        log::info(kLog, "\tUnloaded " + job.name);
    } else {
        log::error(kLog, "Error unloading " + job.name + ": " + Error::last_os().full_text());
        // Makes load_plugin turn this entry away from now on. The generation still changes below,
        // as the entry has already given up the module.
        job.failed_unload->store(true);
    }
    // Saves started for this module see the change and skip their call.
    lock.generation.fetch_add(1);
    lock.mutex.unlock();
}

void set_module_release(ModuleRelease release) { g_module_release.store(release); }

// ---- saves ----

void spawn_plugin_saves(std::vector<PluginEntry>& entries) {
    std::vector<std::thread> started;
    for (PluginEntry& e : entries) {
        if (!e.object || e.object->on_save.tag != VELKO_PRESENT) continue;
        // The worker gets copies of what it needs, not the entry, which may move or vanish. The
        // generation is taken now: if it is 3 here and an unload makes it 4 before the worker
        // runs, on_save is skipped.
        started.push_back(spawn([lock = e.save_lock, gen = e.save_lock->generation.load(), fn = e.object->on_save.fn] {
            plugin_save_worker(lock, gen, fn);
        }));
    }
    for (std::thread& t : started) t.detach();
}

void plugin_save_worker(std::shared_ptr<SaveLock> save_lock, std::uint64_t generation, VelkoEventFn on_save) {
    if (!save_lock->mutex.try_lock()) return;  // an unload or another save: skip until the next autosave
    // Compared under the mutex, which also keeps an unload worker from releasing the module until
    // on_save returns.
    if (save_lock->generation.load() == generation) on_save();
    save_lock->mutex.unlock();
}

void dispatch_plugin_event(PluginManager& m, GameEvent event) {
    for (PluginEntry& e : m.entries) {
        if (!e.object) continue;
        const VelkoOptEventFn* cb = nullptr;
        switch (event) {
            case GameEvent::LobbyUpdate: cb = &e.object->on_lobby_update; break;
            case GameEvent::QuestUpdate: cb = &e.object->on_quest_update; break;
            case GameEvent::QuestEndingUpdate: cb = &e.object->on_quest_ending_update; break;
            case GameEvent::QuestCompleteUpdate: cb = &e.object->on_quest_complete_update; break;
            // Leaves the whole function, not just this entry, as no object has a callback for this
            // event.
            case GameEvent::SceneRendering: return;
        }
        if (cb->tag == VELKO_PRESENT) cb->fn();
    }
}

}  // namespace velko
