#include "overlay.hpp"

#include "core/fatal.hpp"

namespace velko {

OverlayCell OVERLAY;
OverlayParts OVERLAY_PARTS;

void OverlayLock::lock() {
    if (broken_.load()) fatal("The overlay lock is broken: its holder ended with a fatal error");
    mutex_.lock();
    if (broken_.load()) fatal("The overlay lock is broken: its holder ended with a fatal error");
    owner_.store(GetCurrentThreadId());
}

bool OverlayLock::try_lock() {
    if (broken_.load() || !mutex_.try_lock()) return false;
    owner_.store(GetCurrentThreadId());
    return true;
}

void OverlayLock::unlock() {
    owner_.store(0);
    mutex_.unlock();
}

bool OverlayLock::held_by_current_thread() const { return owner_.load() == GetCurrentThreadId(); }

void OverlayLock::mark_broken() { broken_.store(true); }

OverlayGuard::OverlayGuard(OverlayLock& lock) : lock_(lock), owns_(!lock.held_by_current_thread()) {
    if (owns_) lock_.lock();
}

OverlayGuard::~OverlayGuard() {
    if (owns_) lock_.unlock();
}

void overlay_note_fatal_on_current_thread() {
    if (Overlay* o = OVERLAY.get(); o && o->lock.held_by_current_thread()) o->lock.mark_broken();
}

Duration duration_between(std::int64_t from, std::int64_t to, std::int64_t frequency) {
    if (to <= from || frequency <= 0) return {};
    const auto ticks = static_cast<std::uint64_t>(to - from);
    const auto f = static_cast<std::uint64_t>(frequency);
    const std::uint64_t rest = ticks % f;
    return {ticks / f, static_cast<std::uint32_t>(rest * 1'000'000'000ull / f)};
}

}  // namespace velko
