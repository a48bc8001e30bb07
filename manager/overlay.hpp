// The process-wide overlay cell: empty until the first Present builds the
// overlay, never emptied afterwards. Everything that touches the overlay
// state takes the one overlay lock.
#pragma once
#include <windows.h>
#include <d3d9.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "address.hpp"

namespace velko {

namespace overlay {
class OverlayRenderer;
}
class UiManager;
class PluginManager;

// A plain, non-reentrant lock that knows its holder: a thread that already
// holds it must pass through instead of locking again (it would wait on
// itself, e.g. a message sent to the game window from inside a frame).
class OverlayLock {
public:
    void lock();  // fatal when broken
    void unlock();
    bool try_lock();
    bool held_by_current_thread() const;
    // The holder is ending through a fatal error: later acquisitions are fatal.
    void mark_broken();
    bool broken() const { return broken_.load(); }

private:
    std::mutex mutex_;
    std::atomic<DWORD> owner_{0};
    std::atomic<bool> broken_{false};
};

// Takes the lock unless the current thread already holds it.
class OverlayGuard {
public:
    explicit OverlayGuard(OverlayLock& lock);
    ~OverlayGuard();
    OverlayGuard(const OverlayGuard&) = delete;
    OverlayGuard& operator=(const OverlayGuard&) = delete;
    // False when the thread held the lock already (re-entry).
    bool owns() const { return owns_; }

private:
    OverlayLock& lock_;
    bool owns_;
};

// A span between two counter instants: whole seconds and nanoseconds.
struct Duration {
    std::uint64_t secs = 0;
    std::uint32_t nanos = 0;
    bool operator==(const Duration&) const = default;
};

// `to - from` in counter ticks of `frequency` per second; zero when `to`
// lies before `from`.
Duration duration_between(std::int64_t from, std::int64_t to, std::int64_t frequency);

// The Present timings of the frame statistics.
struct PresentTimings {
    std::uint64_t frame_count = 0;
    std::int64_t overlay_start = 0;  // counter instants
    std::int64_t overlay_end = 0;
    std::int64_t last_frame_end = 0;  // the record's creation until the first frame
    Duration frame_duration;
    Duration overlay_duration;
    Duration overlay_plus_present;
};

// Game events the four event hooks report.
enum class GameEvent { LobbyUpdate, QuestUpdate, QuestEndingUpdate, QuestCompleteUpdate };

struct OverlayState;

// What later parts of the overlay plug in; each is called under the overlay
// lock and may be absent. The renderer fills the frame, reset and message
// entries; the plug-in host the event and scene entries.
struct OverlayParts {
    void (*present_frame)(OverlayState& state, IDirect3DDevice9* device) = nullptr;
    void (*release_for_reset)(OverlayState& state) = nullptr;
    void (*window_message)(OverlayState& state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) = nullptr;
    void (*game_event)(OverlayState& state, GameEvent event) = nullptr;
    void (*scene_pass)(OverlayState& state) = nullptr;
    // Builds the renderer, UI manager and plug-in manager into the state.
    void (*build)(OverlayState& state, IDirect3DDevice9* device) = nullptr;
};
// Set once at start-up, before the Direct3D 9 hooks are installed.
extern OverlayParts OVERLAY_PARTS;

struct OverlayState {
    HWND hwnd = nullptr;
    IDirect3DDevice9* device = nullptr;  // the device of the first Present
    Addresses addresses{};
    // Refreshed by the rendering hook, which keeps it equal to the plug-in
    // manager's camera; the previous one stays when the window can't be read.
    GameCamera camera{};
    // Until the UI manager's configuration holds it.
    bool collect_stats = false;
    std::int64_t counter_frequency = 1;
    PresentTimings timings;
    // Filled by `OverlayParts::build`.
    overlay::OverlayRenderer* renderer = nullptr;
    UiManager* ui = nullptr;
    PluginManager* plugins = nullptr;
};

struct Overlay {
    OverlayLock lock;
    OverlayState state;
};

// Initialised at most once; a thread that finds the initialisation running
// waits for it. The record is never freed (threads of the game may be inside
// it until the process ends).
class OverlayCell {
public:
    Overlay* get() const { return value_.load(std::memory_order_acquire); }
    // Runs `init` on the first call; null for the initialising thread when it
    // comes back here from inside `init`.
    template <class Init>
    Overlay* get_or_init(Init init) {
        if (Overlay* o = get()) return o;
        if (init_thread_.load() == GetCurrentThreadId()) return nullptr;
        std::lock_guard guard(init_mutex_);
        if (Overlay* o = get()) return o;
        init_thread_.store(GetCurrentThreadId());
        Overlay* o = init();
        init_thread_.store(0);
        value_.store(o, std::memory_order_release);
        return o;
    }

private:
    std::atomic<Overlay*> value_{nullptr};
    std::atomic<DWORD> init_thread_{0};
    std::mutex init_mutex_;
};

extern OverlayCell OVERLAY;

// For the fatal-error path: when the current thread holds the overlay lock
// it is marked broken.
void overlay_note_fatal_on_current_thread();

// The Present timing steps around the overlay frame and the original Present;
// `now` reads the counter. Without `collect` the clock is not read.
template <class Now, class Frame, class Original>
auto timed_present(PresentTimings& t, bool collect, std::int64_t frequency, Now now, Frame frame, Original original) {
    if (!collect) {
        frame();
        return original();
    }
    t.frame_count += 1;
    t.overlay_start = now();
    frame();
    t.overlay_end = now();
    t.overlay_duration = duration_between(t.overlay_start, t.overlay_end, frequency);
    auto result = original();
    const std::int64_t end = now();
    t.frame_duration = duration_between(t.last_frame_end, end, frequency);
    t.last_frame_end = end;
    t.overlay_plus_present = duration_between(t.overlay_start, end, frequency);
    return result;
}

}  // namespace velko
