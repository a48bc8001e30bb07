#include "velko-3d/scene/results.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velko::v3d {
namespace {

// A vector table of "another module" that counts its destroys.
int g_foreign_destroys = 0;
void VELKO_CALL foreign_destroy(void* p) {
    auto* v = static_cast<VelkoString*>(p);
    ++g_foreign_destroys;
    delete[] v->ptr;
    v->len = v->cap = 0;
}
const VelkoVecTable kForeign{0xF, nullptr, nullptr, &foreign_destroy, nullptr, nullptr};

VelkoString foreign_string(const char* text) {
    std::size_t n = std::strlen(text);
    auto* p = new std::uint8_t[n];
    std::memcpy(p, text, n);
    return VelkoString{p, std::uint32_t(n), std::uint32_t(n), &kForeign};
}

VelkoTexturePollInner pending_texture() {
    VelkoTexturePollInner v{};
    v.state = VELKO_POLL_PENDING;
    return v;
}

VelkoTexturePollInner finished_message(const char* text) {
    VelkoTexturePollInner v{};
    v.state = VELKO_POLL_FINISHED;
    v.outcome = VELKO_POLL_FAILED;
    v.payload.message = host_string(text);
    return v;
}

TEST(TakeString, CopiesAndReleasesThroughItsOwnTable) {
    g_foreign_destroys = 0;
    VelkoString s = foreign_string("C:/tex/a.png");
    EXPECT_EQ(take_string(s), "C:/tex/a.png");
    EXPECT_EQ(g_foreign_destroys, 1);
    EXPECT_EQ(s.vtable, nullptr);
}

TEST(ResultMap, ProtocolStoresOnlyRegisteredIds) {
    VelkoSharedPtr map = new_texture_result_map();
    {
        MapGuard g(map);
        g.insert(7, pending_texture());
    }
    EXPECT_TRUE(store_texture_result(map, 7, finished_message("first")));
    // A later result for the same id replaces the earlier one (released by ASan's eyes).
    EXPECT_TRUE(store_texture_result(map, 7, finished_message("second")));
    EXPECT_FALSE(store_texture_result(map, 8, finished_message("withdrawn")));
    {
        MapGuard g(map);
        EXPECT_EQ(g.len(), 1u);
        auto* v = g.get<VelkoTexturePollInner>(7);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->state, std::uint32_t(VELKO_POLL_FINISHED));
        EXPECT_EQ(string_view_of(v->payload.message), "second");
        EXPECT_EQ(g.get<VelkoTexturePollInner>(8), nullptr);
    }
    release_shared(map);
}

TEST(ResultMap, OutlivesRecordWhileAWorkerHoldsIt) {
    VelkoSharedPtr map = new_mesh_result_map();
    VelkoSharedPtr worker = clone_shared(map);
    EXPECT_EQ(strong_count(map), 2u);
    release_shared(map);
    EXPECT_EQ(strong_count(worker), 1u);
    VelkoMeshPollInner r{};
    r.state = VELKO_POLL_FINISHED;
    r.outcome = VELKO_POLL_FAILED;
    r.payload.message = host_string("late");
    EXPECT_FALSE(store_mesh_result(worker, 1, r));
    release_shared(worker);
}

TEST(ResultMap, PluginWithdrawalThroughTheTablesReleasesTheFinishedPayload) {
    VelkoSharedPtr p = new_texture_result_map();
    {
        MapGuard g(p);
        g.insert(1, pending_texture());
    }
    ASSERT_TRUE(store_texture_result(p, 1, finished_message("done")));
    auto* lock = static_cast<VelkoMapLock*>(p.value);
    ASSERT_EQ(lock->table->try_lock(lock), 1u);
    EXPECT_EQ(lock->table->try_lock(lock), 0u);
    std::uint64_t key = 1;
    VelkoTexturePollInner out{};
    EXPECT_EQ(lock->value.ops->remove_entry(&lock->value, &key, nullptr, &out), 1u);
    lock->table->unlock(lock);
    // The plug-in took the finished entry out and owns it now.
    EXPECT_EQ(out.state, std::uint32_t(VELKO_POLL_FINISHED));
    EXPECT_EQ(string_view_of(out.payload.message), "done");
    release_texture_poll(out);
    EXPECT_FALSE(store_texture_result(p, 1, finished_message("after withdrawal")));
    release_shared(p);
}

TEST(ResultMap, LockSerialisesConcurrentStores) {
    VelkoSharedPtr map = new_texture_result_map();
    {
        MapGuard g(map);
        for (std::uint64_t id = 0; id < 64; ++id) g.insert(id, pending_texture());
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        VelkoSharedPtr mine = clone_shared(map);
        threads.emplace_back([mine]() mutable {
            for (std::uint64_t id = 0; id < 64; ++id) store_texture_result(mine, id, finished_message("x"));
            release_shared(mine);
        });
    }
    for (auto& t : threads) t.join();
    {
        MapGuard g(map);
        for (std::uint64_t id = 0; id < 64; ++id) EXPECT_EQ(g.get<VelkoTexturePollInner>(id)->state, 0u);
    }
    EXPECT_EQ(strong_count(map), 1u);
    release_shared(map);
}

}  // namespace
}  // namespace velko::v3d
