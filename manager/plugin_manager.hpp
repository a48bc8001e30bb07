// The plug-in host: the plug-in folder, one entry per DLL, loading through
// the exported version and init, unloading on a worker behind the entry's
// save lock, and the plug-ins' save callbacks.
#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "address.hpp"
#include "core/error.hpp"
#include "core/log.hpp"
#include "velko/velko_plugin.h"

struct IDirect3DDevice9;

namespace velko {

inline constexpr std::uint32_t kPluginApiVersion = VELKO_API_VERSION_VALUE;

enum class PluginStatusCode : std::uint32_t {
    NotLoaded = 0,
    Busy = 1,
    UnloadFailed = 2,
    Incompatible = 3,
    ApiMismatch = 4,
    InitFailed = 5,
    Loaded = 6,
};

struct PluginStatus {
    PluginStatusCode code = PluginStatusCode::NotLoaded;
    std::uint32_t api_version = 0;  // ApiMismatch: the plug-in's version
    std::string message;            // InitFailed: the plug-in's reason
};

// The plug-in list's text for a status; nothing for not loaded and loaded.
std::optional<std::string> plugin_status_text(const PluginStatus& status);

// Shared by an entry, its save workers and its unload workers. A save holds
// `mutex` while on_save runs, an unload worker around FreeLibrary. The
// worker bumps `generation` after releasing the module, so a save started
// for the old module never calls into it.
struct SaveLock {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation{0};
};

using PluginClock = std::chrono::steady_clock;

struct PluginTiming {
    PluginClock::time_point start;
    PluginClock::time_point end;
    PluginClock::duration last{};
    PluginClock::duration smoothed{};
};

// One DLL found in the plug-in folder. Owns the plug-in object: it is
// released (through the plug-in's own tables) when the entry goes.
struct PluginEntry {
    HMODULE module = nullptr;
    PluginTiming manager_timing;
    PluginTiming frame_timing;
    std::filesystem::path path;
    std::optional<VelkoPluginObject> object;
    std::string name;
    std::vector<VelkoTextureKey> textures;
    PluginStatus status;
    std::shared_ptr<SaveLock> save_lock = std::make_shared<SaveLock>();
    std::shared_ptr<std::atomic<bool>> failed_unload = std::make_shared<std::atomic<bool>>(false);
    VelkoInitFn init_fn = nullptr;
    // Unique to each successful load (0 while unloaded): what the 3D state
    // files this plug-in's loads under, so a reload never inherits them.
    std::uint64_t load_id = 0;

    PluginEntry() = default;
    PluginEntry(PluginEntry&& other) noexcept;
    PluginEntry& operator=(PluginEntry&& other) noexcept;
    ~PluginEntry();

    // The object's name while there is one, else the file stem.
    std::string display_name() const;
    void release_object();
};

// What the host needs of the 3D interface state; the 3D backend provides it.
class PluginHost3d {
public:
    virtual ~PluginHost3d() = default;
    // Address of the shared record handed to render_3d.
    virtual void* record() = 0;
    // False when the texture was not registered.
    virtual bool remove_texture(const VelkoTextureKey& key) = 0;
};
using PluginHost3dFactory = std::function<Result<std::unique_ptr<PluginHost3d>>(IDirect3DDevice9* device)>;

// The front of the manager record: what plug-ins see as the host context.
struct PluginHostContext {
    GameCamera camera;
    VelkoFontTable fonts;
    VelkoSharedTextureMap shared_textures;
};
static_assert(sizeof(GameCamera) == sizeof(VelkoGameCamera));
static_assert(offsetof(PluginHostContext, camera) == offsetof(VelkoHostContext, camera));
static_assert(offsetof(PluginHostContext, fonts) == offsetof(VelkoHostContext, fonts));
static_assert(offsetof(PluginHostContext, shared_textures) == offsetof(VelkoHostContext, shared_textures));
static_assert(offsetof(PluginHostContext, fonts) == 224 && offsetof(PluginHostContext, shared_textures) == 252);

struct PluginManager {
    PluginHostContext context{};  // first: its address is the host context
    std::filesystem::path plugins_dir;
    std::filesystem::path config_dir;
    std::unique_ptr<PluginHost3d> velko3d;
    std::vector<PluginEntry> entries;
    Addresses addresses{};
    VelkoApiBundle api_bundle{};
    bool scan_failed = false;  // the first scan could not read the folder

    PluginManager() = default;
    PluginManager(const PluginManager&) = delete;
    // Plug-ins may read the camera with aligned SSE loads; plain new on this
    // target gives only malloc's 8 bytes, although it assumes 16.
    static void* operator new(std::size_t size) { return ::operator new (size, std::align_val_t{alignof(GameCamera)}); }
    static void operator delete(void* p) { ::operator delete (p, std::align_val_t{alignof(GameCamera)}); }
    PluginManager& operator=(const PluginManager&) = delete;
    ~PluginManager();

    const void* host_context() const { return &context; }
};

// Needs MODULE_DIR_PATH. Scans but loads nothing.
std::unique_ptr<PluginManager> plugin_manager_new(const Addresses& addresses, LogLevel log_level,
                                                  IDirect3DDevice9* device, VelkoFontTable fonts,
                                                  const PluginHost3dFactory& make_3d = {});

Result<std::vector<PluginEntry>> scan_plugin_dir(const std::filesystem::path& dir);

void load_enabled_plugins(PluginManager& manager, const std::set<std::string>& disabled);
void rescan_plugins(PluginManager& manager);

// Removes the names that match no entry, unless the folder could not be
// read (then nothing is known about what is gone).
void prune_disabled_names(const PluginManager& manager, std::set<std::string>& disabled);

void load_plugin(PluginEntry& entry, const VelkoApiBundle& bundle);
Result<std::uint32_t> get_plugin_api_version(HMODULE module);
Result<VelkoInitFn> get_plugin_init(HMODULE module);
Result<void> init_error_text(const VelkoPluginObject& object);

struct UnloadJob {
    std::string name;
    HMODULE module;
    std::shared_ptr<SaveLock> save_lock;
    std::shared_ptr<std::atomic<bool>> failed_unload;
};
// The thread that releases an unloaded plug-in's module. Dropping it detaches
// the thread (nobody waits for an unload); tests may join it.
class UnloadWorker {
public:
    explicit UnloadWorker(std::thread thread) : thread_(std::move(thread)) {}
    UnloadWorker(UnloadWorker&&) noexcept = default;
    UnloadWorker& operator=(UnloadWorker&& other) noexcept {
        if (this != &other) {
            detach();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~UnloadWorker() { detach(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    void detach() {
        if (thread_.joinable()) thread_.detach();
    }

private:
    std::thread thread_;
};

// The object and textures go at once; the module is released by the returned worker.
std::optional<UnloadWorker> unload_plugin(PluginEntry& entry, PluginHost3d* velko3d);
void unload_worker(UnloadJob job);
// How unload workers release a module: FreeLibrary unless a test build puts
// in its own (nullptr: FreeLibrary again), to show what a refused release does.
using ModuleRelease = BOOL(WINAPI*)(HMODULE module);
void set_module_release(ModuleRelease release);

// One detached save worker per entry with an object and on_save.
void spawn_plugin_saves(std::vector<PluginEntry>& entries);
void plugin_save_worker(std::shared_ptr<SaveLock> save_lock, std::uint64_t generation, VelkoEventFn on_save);

// What the game hooks report: four game events with a plug-in callback each,
// and the game's scene rendering reaching the place of the plug-ins' 3D pass.
enum class GameEvent { LobbyUpdate, QuestUpdate, QuestEndingUpdate, QuestCompleteUpdate, SceneRendering };
// Calls the event's callback of every entry with an object, in list order
// (SceneRendering has none: the 3D pass runs there).
void dispatch_plugin_event(PluginManager& manager, GameEvent event);

}  // namespace velko
