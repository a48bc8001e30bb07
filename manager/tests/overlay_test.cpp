#include "overlay.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace velko;

namespace {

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

struct FakeClock {
    std::vector<std::int64_t> ticks;
    std::size_t reads = 0;
    std::int64_t operator()() { return ticks.at(reads++); }
};

TEST(TimedPresent, WithoutStatsReadsNoClock) {
    PresentTimings t;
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
        EXPECT_FALSE(inner.owns());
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
    EXPECT_FALSE(lock.try_lock());
}

TEST(OverlayCell, InitialisesOnceWhileOthersWait) {
    OverlayCell cell;
    EXPECT_EQ(cell.get(), nullptr);
    std::atomic<int> inits{0};
    std::vector<std::thread> threads;
    std::vector<Overlay*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            seen[i] = cell.get_or_init([&] {
                ++inits;
                Sleep(50);
                return new Overlay;
            });
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(inits.load(), 1);
    for (Overlay* o : seen) EXPECT_EQ(o, cell.get());
    EXPECT_NE(cell.get(), nullptr);
}

TEST(OverlayCell, InitialiserComingBackGetsNothingInsteadOfWaiting) {
    OverlayCell cell;
    Overlay* inner = reinterpret_cast<Overlay*>(1);
    Overlay* outer = cell.get_or_init([&] {
        inner = cell.get_or_init([] { return new Overlay; });
        return new Overlay;
    });
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(outer, cell.get());
}

}  // namespace
