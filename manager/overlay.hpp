// The overlay: one owner of everything the overlay frame touches, built on
// the first Present under the overlay lock and never freed (game threads may
// be inside it until the process ends).
//
// The detours only find the owner and call one of four entry points, each
// taking the overlay lock once through OverlayGuard:
//   hk_present        -> overlay_present(call)      (builds the owner first)
//   hk_reset          -> overlay_reset(device)
//   window procedure  -> overlay_window_message(...) (never waits: see there)
//   game hooks        -> overlay_game_event(event)
// The shipped owner is `Overlay` below; tests and the probe build put their
// own in through set_overlay_factory, before the first Present.
#pragma once
#include <windows.h>
#include <d3d9.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "overlay_d3d9/app.hpp"
#include "plugin_manager.hpp"

namespace velko {

namespace gui {
class Context;
}
struct UiManager;

// A plain, non-reentrant lock that knows its holder: a thread that already
// holds it must pass through instead of locking again (it would wait on
// itself, e.g. a message sent to the game window from inside a frame).
class OverlayLock {
public:
    void lock();  // fatal when broken
    void unlock();
    bool try_lock();  // false also for the holder itself
    bool held_by_current_thread() const;
    // The holder is ending through a fatal error: later acquisitions are fatal.
    void mark_broken();
    bool broken() const { return broken_.load(); }

private:
    std::mutex mutex_;
    std::atomic<DWORD> owner_{0};
    std::atomic<bool> broken_{false};
};

// Takes the lock unless the current thread already holds it; with
// `Wait::No` only when it is free at once.
class OverlayGuard {
public:
    enum class Wait { Yes, No };
    explicit OverlayGuard(OverlayLock& lock, Wait wait = Wait::Yes);
    ~OverlayGuard();
    OverlayGuard(const OverlayGuard&) = delete;
    OverlayGuard& operator=(const OverlayGuard&) = delete;
    // False when the lock was not taken (re-entry, or held elsewhere with Wait::No).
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

using PresentFn = HRESULT(WINAPI*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);

// One Present of the game: its arguments and the game's own function.
struct PresentCall {
    PresentFn original;
    IDirect3DDevice9* device;
    const RECT* source_rect;
    const RECT* dest_rect;
    HWND dest_window_override;
    const RGNDATA* dirty_region;
    HRESULT operator()() const { return original(device, source_rect, dest_rect, dest_window_override, dirty_region); }
};

// What the entry points hand the owner; every call holds the overlay lock.
class OverlayOwner {
public:
    virtual ~OverlayOwner() = default;
    // One Present: the overlay's frame, then the game's Present, whose
    // result is returned unchanged.
    virtual HRESULT present(const PresentCall& call) = 0;
    // Before the game's own Reset of `device`.
    virtual void reset(IDirect3DDevice9* device) = 0;
    virtual void window_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual void game_event(GameEvent event) = 0;
    // At process detach.
    virtual void save_settings() = 0;
};

// Builds the owner, on the thread of the first Present, with the lock held.
using OverlayFactory = std::unique_ptr<OverlayOwner> (*)(IDirect3DDevice9* device);
// The one seam: before the first Present (the default builds `Overlay`).
void set_overlay_factory(OverlayFactory factory);
// Null until the first Present has built it.
OverlayOwner* overlay_owner();
OverlayLock& overlay_lock();

HRESULT overlay_present(const PresentCall& call);
void overlay_reset(IDirect3DDevice9* device);
// A message that comes while another thread holds the lock (the game's
// window thread while its render thread is inside a frame) is queued, and
// the lock's next holder hands the queue on first, in order: the window
// procedure never waits for the overlay, so a frame that sends to the window
// (the clipboard does) cannot wait on it for good. A message sent from inside
// the holder's own frame passes by.
void overlay_window_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Nothing before the first Present: game events reach no one and take no lock.
void overlay_game_event(GameEvent event);
// Saves the settings, if the owner exists and the lock is free at once (at
// process end the thread that held it may already be gone).
void overlay_save_at_detach();

// For the fatal-error path: when the current thread holds the overlay lock
// it is marked broken.
void overlay_note_fatal_on_current_thread();

// What the shipped owner is built with.
struct OverlayOptions {
    // Drawn in every GUI pass after the manager's windows (tools and test
    // builds of the DLL).
    std::function<void(gui::Context& ctx)> gui_content;
};

// The manager's owner of the frame: the GUI context, the UI manager (which
// holds the configuration, the plug-in manager and its 3D state), the
// renderer and the window procedure, built in that order. It serves the
// device it was built on: a Present or Reset of any other device passes
// straight through, and it moves to a new device only once the game has let
// go of its old one.
class Overlay final : public OverlayOwner, private overlay::FrameHost, private overlay::Overlay3dPass {
public:
    // Needs ADDRESSES, LOG_LEVEL and MODULE_DIR_PATH (fatal otherwise).
    explicit Overlay(IDirect3DDevice9* device, OverlayOptions options = {});
    ~Overlay() override;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    HRESULT present(const PresentCall& call) override;
    void reset(IDirect3DDevice9* device) override;
    void window_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
    void game_event(GameEvent event) override;
    void save_settings() override;

    // Read under the overlay lock.
    IDirect3DDevice9* device() const { return device_; }
    const PresentTimings& timings() const { return timings_; }
    UiManager& ui() { return *ui_; }
    overlay::OverlayRenderer& renderer() { return *renderer_; }

private:
    overlay::GuiOutput run_gui_pass(overlay::FrameInput input) override;
    void rebuilt() override;
    std::vector<overlay::UserTextureAllocation> shared_textures() override;
    overlay::UserTextureSink* user_texture_sink() override;
    overlay::Overlay3dPass* overlay_3d() override;
    Result<void> render_overlay_3d(IDirect3DDevice9* device, bool save_state) override;

    // True when `device` is the one served, or has just become it because
    // the game let go of the old one.
    bool serves(IDirect3DDevice9* device);
    // Releases everything of ours on the device; it is made again on the
    // device's next frame.
    void release_device_objects();
    // `work` on the served device; what it creates or releases there is
    // counted as ours.
    template <class Work>
    void on_device(Work work);

    IDirect3DDevice9* device_;
    HWND hwnd_ = nullptr;
    OverlayOptions options_;
    std::int64_t counter_frequency_ = 1;
    PresentTimings timings_;
    // References our own objects hold on the served device.
    long device_references_ = 0;
    std::shared_ptr<gui::Context> gui_;
    std::unique_ptr<UiManager> ui_;
    std::unique_ptr<overlay::OverlayRenderer> renderer_;
};

}  // namespace velko
