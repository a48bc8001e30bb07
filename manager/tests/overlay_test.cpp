/*
 * Checks the overlay's shared parts without a device: durations from counter ticks, the timing
 * around the original Present, the lock that knows its holder, and the entry points that lead to
 * one process-wide owner. The timing tests use a scripted clock, so each expected duration can be
 * worked out by hand. The entry tests let a recording owner note each call that reaches it and
 * whether the lock was held at that moment.
 */
#include "overlay.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace velko;

namespace {

// Expected values are seconds and nanoseconds. From 5 to 15'000'005 are 15'000'000 ticks; at
// 10'000'000 a second that is 1 s and 5'000'000 ticks, or 500'000'000 ns. A third of a second is
// cut off, not rounded up.
TEST(Duration, BetweenCounterInstants) {
    struct Case {
        std::int64_t from, to, frequency;
        Duration expected;
    } cases[] = {
        {0, 10'000'000, 10'000'000, {1, 0}},
        {5, 15'000'005, 10'000'000, {1, 500'000'000}},
        {100, 101, 10'000'000, {0, 100}},
        {100, 100, 10'000'000, {0, 0}},
        {100, 50, 10'000'000, {0, 0}},  // saturates
        {0, 3, 3, {1, 0}},
        {0, 1, 3, {0, 333'333'333}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(duration_between(c.from, c.to, c.frequency), c.expected) << c.from << " " << c.to;
}

// Hands out the scripted ticks one by one and counts the reads. at() throws when the code reads
// more often than the script allows. The tests pass it through a lambda that refers to it, so the
// count isn't lost in a copy.
struct FakeClock {
    std::vector<std::int64_t> ticks;
    std::size_t reads = 0;
    std::int64_t operator()() { return ticks.at(reads++); }
};

TEST(TimedPresent, WithoutStatsReadsNoClock) {
    PresentTimings t;
    // An odd value that must still be there afterwards: without stats the timings aren't touched.
    t.last_frame_end = 7;
    FakeClock clock;
    std::vector<const char*> order;
    int r = timed_present(
        t, false, 10, [&] { return clock(); }, [&] { order.push_back("frame"); },
        [&] {
            order.push_back("original");
            return 42;
        });
    EXPECT_EQ(r, 42);
    EXPECT_EQ(clock.reads, 0u);
    EXPECT_EQ(order, (std::vector<const char*>{"frame", "original"}));
    EXPECT_EQ(t.frame_count, 0u);
    EXPECT_EQ(t.last_frame_end, 7);
}

// At 1000 ticks a second one tick is a millisecond. The overlay takes 1300 - 1000 = 300 ms,
// overlay and Present together 1700 - 1000 = 700 ms, and the frame 1700 - 100 = 1600 ms, counted
// from the previous frame's end.
TEST(TimedPresent, RecordsTheFrameAroundTheOriginal) {
    PresentTimings t;
    t.last_frame_end = 100;
    // overlay start, overlay end, after the original
    FakeClock clock{{1000, 1300, 1700}};
    std::size_t reads_at_original = 0;
    int r = timed_present(
        t, true, 1000, [&] { return clock(); }, [] {},
        [&] {
            reads_at_original = clock.reads;
            return -5;
        });
    EXPECT_EQ(r, -5);
    // Two reads before the original runs, so the third can only come after it.
    EXPECT_EQ(reads_at_original, 2u);
    EXPECT_EQ(t.frame_count, 1u);
    EXPECT_EQ(t.overlay_start, 1000);
    EXPECT_EQ(t.overlay_end, 1300);
    EXPECT_EQ(t.overlay_duration, (Duration{0, 300'000'000}));
    EXPECT_EQ(t.frame_duration, (Duration{1, 600'000'000}));  // since the previous frame end
    EXPECT_EQ(t.overlay_plus_present, (Duration{0, 700'000'000}));
    EXPECT_EQ(t.last_frame_end, 1700);

    // A clock that steps back gives zero durations, not huge ones.
    FakeClock back{{1600, 1500, 1400}};
    // All three differences are negative: 1500 - 1600, 1400 - 1600, and 1400 - 1700 against the
    // end of the frame before. The frame is counted all the same.
    timed_present(
        t, true, 1000, [&] { return back(); }, [] {}, [] { return 0; });
    EXPECT_EQ(t.frame_count, 2u);
    EXPECT_EQ(t.overlay_duration, Duration{});
    EXPECT_EQ(t.frame_duration, Duration{});
    EXPECT_EQ(t.overlay_plus_present, Duration{});
}

TEST(OverlayLock, KnowsItsHolderAndExcludesOthers) {
    OverlayLock lock;
    EXPECT_FALSE(lock.held_by_current_thread());
    {
        OverlayGuard outer(lock);
        EXPECT_TRUE(outer.owns());
        EXPECT_TRUE(lock.held_by_current_thread());
        // Re-entry on the holder thread passes through instead of waiting on itself.
        OverlayGuard inner(lock);
        // A guard that doesn't own the lock must not release it either; the other thread's failed
        // try below shows that the lock is still held.
        EXPECT_FALSE(inner.owns());
        // Both start as true, so the checks fail if the thread never writes them.
        bool other_got_it = true, other_thinks_held = true;
        std::thread([&] {
            other_got_it = lock.try_lock();
            other_thinks_held = lock.held_by_current_thread();
        }).join();
        EXPECT_FALSE(other_got_it);
        EXPECT_FALSE(other_thinks_held);
    }
    EXPECT_FALSE(lock.held_by_current_thread());
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

TEST(OverlayLock, ABrokenLockIsNotHandedOut) {
    OverlayLock lock;
    lock.mark_broken();
    EXPECT_TRUE(lock.broken());
    // Refused although nobody holds the lock.
    EXPECT_FALSE(lock.try_lock());
}

TEST(OverlayGuard, WithoutWaitingTakesOnlyAFreeLock) {
    OverlayLock lock;
    {
        OverlayGuard first(lock, OverlayGuard::Wait::No);
        EXPECT_TRUE(first.owns());
        bool other_owns = true;
        std::thread([&] { other_owns = OverlayGuard(lock, OverlayGuard::Wait::No).owns(); }).join();
        EXPECT_FALSE(other_owns);
        // The holder's own second guard doesn't own the lock either. owns() being false therefore
        // doesn't mean that another thread has it; held_by_current_thread() tells the two apart.
        EXPECT_FALSE(OverlayGuard(lock, OverlayGuard::Wait::No).owns());
        EXPECT_TRUE(lock.held_by_current_thread());
    }
    EXPECT_FALSE(lock.held_by_current_thread());
}

// What the entry points hand on, in order; each entry notes whether the
// lock was held.
std::vector<std::string> g_calls;
int g_builds = 0;
// Never set back, so one call without the lock fails each later check as well.
bool g_unlocked_call = false;

// The list has no lock of its own: it relies on the overlay lock that its callers are expected to
// hold.
void note(std::string call) {
    if (!overlay_lock().held_by_current_thread()) g_unlocked_call = true;
    g_calls.push_back(std::move(call));
}

struct RecordingOwner final : OverlayOwner {
    HRESULT present(const PresentCall& call) override {
        note("present");
        return call();
    }
    void reset(IDirect3DDevice9*) override { note("reset"); }
    void window_message(HWND, UINT message, WPARAM wparam, LPARAM) override {
        note("message " + std::to_string(message) + " " + std::to_string(wparam));
    }
    void game_event(GameEvent event) override { note("event " + std::to_string(int(event))); }
    void save_settings() override { note("save"); }
};

int g_originals = 0;
// Returns S_FALSE, a success code other than S_OK, so the tests can tell that the original's
// result came back unchanged.
HRESULT WINAPI original_present(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*) {
    ++g_originals;
    return S_FALSE;
}
const PresentCall kCall{original_present, nullptr, nullptr, nullptr, nullptr, nullptr};

// The entry points share one process-wide owner: the tests below run in order.
TEST(OverlayEntries, NothingReachesAnOwnerBeforeTheFirstPresent) {
    set_overlay_factory([](IDirect3DDevice9*) -> std::unique_ptr<OverlayOwner> {
        ++g_builds;
        return std::make_unique<RecordingOwner>();
    });
    overlay_reset(nullptr);
    overlay_window_message(nullptr, WM_USER, 1, 0);
    overlay_game_event(GameEvent::LobbyUpdate);
    overlay_save_at_detach();
    EXPECT_EQ(overlay_owner(), nullptr);
    EXPECT_EQ(g_builds, 0);
}

TEST(OverlayEntries, TheFirstPresentsBuildTheOwnerOnceWhileOthersWait) {
    set_overlay_factory([](IDirect3DDevice9*) -> std::unique_ptr<OverlayOwner> {
        ++g_builds;
        // Comes back here from inside the build: passes straight through.
        EXPECT_EQ(overlay_present(kCall), S_FALSE);
        // Keeps the build going long enough for the other threads to arrive while it is under way.
        Sleep(50);
        return std::make_unique<RecordingOwner>();
    });
    std::vector<std::thread> threads;
    std::vector<HRESULT> results(8, E_FAIL);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { results[i] = overlay_present(kCall); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(g_builds, 1);
    EXPECT_NE(overlay_owner(), nullptr);
    for (HRESULT hr : results) EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(g_calls, std::vector<std::string>(8, "present"));
    // Eight threads and the one call from inside the build. That call ran the original directly,
    // with no owner yet to note it, hence only eight "present" entries.
    EXPECT_EQ(g_originals, 9);
    EXPECT_FALSE(g_unlocked_call);
}

TEST(OverlayEntries, EachEntryReachesTheOwnerUnderTheLock) {
    g_calls.clear();
    overlay_reset(nullptr);
    overlay_window_message(nullptr, WM_USER, 2, 0);
    overlay_game_event(GameEvent::SceneRendering);
    overlay_save_at_detach();
    // WM_USER is 1024, and SceneRendering has the value 4.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset", "message 1024 2", "event 4", "save"}));
    EXPECT_FALSE(g_unlocked_call);
    EXPECT_FALSE(overlay_lock().held_by_current_thread());
}

// While another thread is inside a frame, window messages are queued instead
// of waiting, and the lock's next holder hands them on first, in order.
TEST(OverlayEntries, MessagesWhileAnotherThreadHoldsTheLockAreQueuedInOrder) {
    g_calls.clear();
    std::atomic<bool> holding{false}, release{false};
    std::thread frame([&] {
        OverlayGuard guard(overlay_lock());
        holding = true;
        while (!release) Sleep(1);
    });
    while (!holding) Sleep(1);
    // The frame thread lets go only after release is set further down, so a call that waited for
    // the lock here would hang the test.
    for (WPARAM i = 0; i < 3; ++i) overlay_window_message(nullptr, WM_USER, i, 0);
    // Nor does the detach save wait for the frame.
    overlay_save_at_detach();
    EXPECT_TRUE(g_calls.empty());
    release = true;
    frame.join();
    // The lock is free again. Messages 0 to 2 must come out before this one, and the detach save
    // made in between is missing from the list: it was dropped, not queued.
    overlay_window_message(nullptr, WM_USER, 3, 0);
    EXPECT_EQ(overlay_present(kCall), S_FALSE);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"message 1024 0", "message 1024 1", "message 1024 2", "message 1024 3",
                                                 "present"}));
    EXPECT_FALSE(g_unlocked_call);
}

// A message sent to the window from inside the holder's own work (a frame,
// an event) passes by, as do events that come back there.
TEST(OverlayEntries, TheHoldersOwnMessagesAndEventsPassBy) {
    g_calls.clear();
    {
        OverlayGuard guard(overlay_lock());
        overlay_window_message(nullptr, WM_USER, 9, 0);
        overlay_game_event(GameEvent::QuestUpdate);
        overlay_reset(nullptr);
        EXPECT_EQ(overlay_present(kCall), S_FALSE);
    }
    EXPECT_EQ(overlay_present(kCall), S_FALSE);
    // Only the last Present, made after the guard is gone, reaches the owner. Message 9 was not
    // queued, or it would stand before it.
    EXPECT_EQ(g_calls, std::vector<std::string>{"present"});
}

}  // namespace
