#include "overlay.hpp"

#include <vector>

#include "core/fatal.hpp"

namespace velko {
namespace {

std::unique_ptr<OverlayOwner> build_manager_overlay(IDirect3DDevice9* device) {
    return std::make_unique<Overlay>(device);
}

// Lives until the process ends: nothing may free the lock or the owner while
// game threads can still reach them.
OverlayLock g_lock;
std::atomic<OverlayOwner*> g_owner{nullptr};
OverlayFactory g_factory = build_manager_overlay;

struct QueuedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Window messages waiting for the lock's next holder. Its own small lock is
// never held across anything that could wait.
class MessageQueue {
public:
    // Beyond this the overlay misses messages (the game still gets them all).
    static constexpr std::size_t kLimit = 1 << 16;

    void push(const QueuedMessage& m) {
        std::lock_guard lock(mutex_);
        if (messages_.size() < kLimit) messages_.push_back(m);
    }
    // Hands every queued message to `owner`, oldest first; the overlay lock is held.
    void hand_to(OverlayOwner& owner) {
        {
            std::lock_guard lock(mutex_);
            if (messages_.empty()) return;
            handing_.swap(messages_);
        }
        for (const QueuedMessage& m : handing_) owner.window_message(m.hwnd, m.message, m.wparam, m.lparam);
        handing_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<QueuedMessage> messages_;
    std::vector<QueuedMessage> handing_;  // only touched under the overlay lock
};

MessageQueue g_messages;

}  // namespace

void OverlayLock::lock() {
    if (broken_.load()) fatal("The overlay lock is broken: its holder ended with a fatal error");
    mutex_.lock();
    if (broken_.load()) fatal("The overlay lock is broken: its holder ended with a fatal error");
    owner_.store(GetCurrentThreadId());
}

bool OverlayLock::try_lock() {
    if (broken_.load() || held_by_current_thread() || !mutex_.try_lock()) return false;
    owner_.store(GetCurrentThreadId());
    return true;
}

void OverlayLock::unlock() {
    owner_.store(0);
    mutex_.unlock();
}

bool OverlayLock::held_by_current_thread() const { return owner_.load() == GetCurrentThreadId(); }

void OverlayLock::mark_broken() { broken_.store(true); }

OverlayGuard::OverlayGuard(OverlayLock& lock, Wait wait) : lock_(lock), owns_(false) {
    if (lock.held_by_current_thread()) return;
    if (wait == Wait::No) {
        owns_ = lock.try_lock();
        return;
    }
    lock_.lock();
    owns_ = true;
}

OverlayGuard::~OverlayGuard() {
    if (owns_) lock_.unlock();
}

Duration duration_between(std::int64_t from, std::int64_t to, std::int64_t frequency) {
    if (to <= from || frequency <= 0) return {};
    const auto ticks = static_cast<std::uint64_t>(to - from);
    const auto f = static_cast<std::uint64_t>(frequency);
    const std::uint64_t rest = ticks % f;
    return {ticks / f, static_cast<std::uint32_t>(rest * 1'000'000'000ull / f)};
}

void set_overlay_factory(OverlayFactory factory) { g_factory = factory; }

OverlayOwner* overlay_owner() { return g_owner.load(std::memory_order_acquire); }

OverlayLock& overlay_lock() { return g_lock; }

HRESULT overlay_present(const PresentCall& call) {
    OverlayGuard guard(g_lock);
    // This thread is inside the overlay already (building it, or a frame)
    // and must not wait on itself.
    if (!guard.owns()) return call();
    OverlayOwner* owner = overlay_owner();
    if (!owner) {
        owner = g_factory(call.device).release();
        g_owner.store(owner, std::memory_order_release);
    }
    g_messages.hand_to(*owner);
    return owner->present(call);
}

void overlay_reset(IDirect3DDevice9* device) {
    OverlayOwner* owner = overlay_owner();
    if (!owner) return;
    OverlayGuard guard(g_lock);
    if (guard.owns()) owner->reset(device);
}

void overlay_window_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    OverlayOwner* owner = overlay_owner();
    if (!owner || g_lock.held_by_current_thread()) return;
    OverlayGuard guard(g_lock, OverlayGuard::Wait::No);
    if (!guard.owns()) {
        g_messages.push({hwnd, message, wparam, lparam});
        return;
    }
    g_messages.hand_to(*owner);
    owner->window_message(hwnd, message, wparam, lparam);
}

void overlay_game_event(GameEvent event) {
    OverlayOwner* owner = overlay_owner();
    if (!owner) return;
    OverlayGuard guard(g_lock);
    // The thread holding the lock came back here from inside the overlay:
    // the game goes on without a second delivery.
    if (guard.owns()) owner->game_event(event);
}

void overlay_save_at_detach() {
    OverlayOwner* owner = overlay_owner();
    if (!owner) return;
    OverlayGuard guard(g_lock, OverlayGuard::Wait::No);
    if (guard.owns()) owner->save_settings();
}

void overlay_note_fatal_on_current_thread() {
    if (g_lock.held_by_current_thread()) g_lock.mark_broken();
}

}  // namespace velko
