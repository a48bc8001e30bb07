#include "gui/flat_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace velko::gui {
namespace {

// Few distinct hashes: long runs that wrap around the end of the table.
struct CrowdedHash {
    std::size_t operator()(int k) const { return std::size_t(k % 3); }
};

template <class M>
void expect_same(const M& m, const std::map<int, std::string>& model) {
    ASSERT_EQ(m.size(), model.size());
    for (const auto& [k, v] : model) {
        const std::string* got = m.find(k);
        ASSERT_NE(got, nullptr) << k;
        EXPECT_EQ(*got, v) << k;
    }
    std::size_t visited = 0;
    m.for_each([&](int k, const std::string& v) {
        ++visited;
        auto it = model.find(k);
        ASSERT_NE(it, model.end()) << k;
        EXPECT_EQ(it->second, v);
    });
    EXPECT_EQ(visited, model.size());
}

TEST(FlatMap, RandomOperationsMatchAnOrderedMap) {
    for (int crowded = 0; crowded < 2; ++crowded) {
        FlatMap<int, std::string> good;
        FlatMap<int, std::string, CrowdedHash> bad;
        std::map<int, std::string> model;
        std::mt19937 rng(7);
        for (int step = 0; step < 4000; ++step) {
            const int k = int(rng() % 200);
            switch (rng() % 5) {
                case 0:
                case 1: {
                    const std::string v = std::to_string(step);
                    const bool fresh = !model.count(k);
                    if (fresh) model[k] = v;
                    auto [pv, inserted] = crowded ? bad.try_emplace(k, v) : good.try_emplace(k, v);
                    EXPECT_EQ(inserted, fresh);
                    EXPECT_EQ(*pv, model[k]);
                    break;
                }
                case 2: {
                    const bool had = model.erase(k) > 0;
                    EXPECT_EQ(crowded ? bad.erase(k) : good.erase(k), had);
                    break;
                }
                case 3: {
                    const std::string v = "set" + std::to_string(step);
                    model[k] = v;
                    (crowded ? bad[k] : good[k]) = v;
                    break;
                }
                default:
                    if (step % 50 == 0) {
                        const int m = 2 + int(rng() % 5);
                        std::erase_if(model, [m](const auto& e) { return e.first % m == 0; });
                        auto pred = [m](int key, const std::string&) { return key % m == 0; };
                        crowded ? bad.erase_if(pred) : good.erase_if(pred);
                    }
                    break;
            }
            if (step % 97 == 0) {
                if (crowded)
                    expect_same(bad, model);
                else
                    expect_same(good, model);
            }
        }
        if (crowded)
            expect_same(bad, model);
        else
            expect_same(good, model);
    }
}

TEST(FlatMap, ReferencesSurviveGrowthAndOtherErasures) {
    FlatMap<std::uint64_t, int, U64Hash> m;
    int& first = m[42];
    first = 7;
    for (std::uint64_t k = 0; k < 5000; ++k)
        if (k != 42) m[k << 32] = int(k);  // keys that differ only in the high half
    for (std::uint64_t k = 1; k < 5000; k += 2) m.erase(k << 32);
    EXPECT_EQ(&first, m.find(42));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(m.size(), 2500u);  // the even shifted keys but 42 << 32, and 42
    ASSERT_NE(m.find(2ull << 32), nullptr);
    EXPECT_EQ(*m.find(2ull << 32), 2);
    EXPECT_EQ(m.find(3ull << 32), nullptr);
}

TEST(FlatMap, CopiesAreDeepAndMovesEmptyTheSource) {
    FlatMap<int, std::string> a;
    for (int k = 0; k < 100; ++k) a[k] = std::to_string(k);
    FlatMap<int, std::string> b = a;
    b[5] = "changed";
    b.erase(6);
    EXPECT_EQ(*a.find(5), "5");
    ASSERT_NE(a.find(6), nullptr);
    EXPECT_NE(a.find(5), b.find(5));
    FlatMap<int, std::string> c = std::move(a);
    EXPECT_EQ(c.size(), 100u);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.find(5), nullptr);
    a[1] = "again";  // a moved-from map is usable
    EXPECT_EQ(*a.find(1), "again");
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.find(5), nullptr);
}

}  // namespace
}  // namespace velko::gui
