#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "stable.hpp"

using namespace velko::stable;

extern "C" {
extern volatile long own_releases;
VelkoString plugin_string(const char* text);
const VelkoVecTable* plugin_string_vtable(void);
int plugin_insert(VelkoMap* map, const char* name, uint64_t index, uint64_t id);
int plugin_lookup(const VelkoMap* map, const char* name, VelkoSharedTexture* out);
uint64_t plugin_sum(const VelkoMap* map);
void plugin_bump_ids(VelkoMap* map);
int plugin_entry_set(VelkoMap* map, const char* name, uint64_t id);
uint32_t plugin_drain(VelkoMap* map, uint32_t take);
void plugin_locked_add(VelkoMapLock* lock, uint32_t* counter, int times);
uint32_t plugin_clone_count(const VelkoSharedPtr* p);
}

namespace {

using TextureMap = StringKeyTraits<VelkoSharedTexture>;

struct DestroyCounter {
    long before = own_releases;
    long delta() const { return own_releases - before; }
};

// Values that count their releases, for the u64-keyed maps.
int g_released_values = 0;
struct Payload {
    std::uint32_t state;  // 0 = owns `text`
    VelkoString text;
};
void release_payload(Payload& p) {
    if (p.state == 0) {
        release(p.text);
        ++g_released_values;
    }
}
using ResultMap = U64KeyTraits<Payload, &release_payload>;

// "t0", "t1"... (built in place: GCC 12 sees a false overlap in literal + string at -O3).
std::string key(const char* prefix, int i) {
    std::string k = prefix;
    k += std::to_string(i);
    return k;
}

}  // namespace

TEST(StableString, HostStringsAndForeignStrings) {
    VelkoString s = make_string("ツール");
    EXPECT_EQ(view(s), "ツール");
    EXPECT_EQ(s.len, 9u);
    EXPECT_TRUE(is_host(s));
    release(s);
    EXPECT_EQ(s.len, 0u);
    EXPECT_TRUE(view(s).empty());

    DestroyCounter c;
    VelkoString foreign = plugin_string("from the plug-in");
    VelkoString mine = take_into_host(foreign);
    EXPECT_EQ(c.delta(), 1);  // released through its own table, once
    EXPECT_TRUE(is_host(mine));
    EXPECT_EQ(view(mine), "from the plug-in");
    release(mine);
    EXPECT_EQ(c.delta(), 1);
}

TEST(StableVec, GrowsThroughItsTable) {
    VelkoVec v = make_vec<std::uint64_t>();
    for (std::uint64_t i = 0; i < 100; ++i) ASSERT_TRUE(push(v, i * 3));
    ASSERT_EQ(v.len, 100u);
    EXPECT_GE(v.cap, 100u);
    auto all = items<std::uint64_t>(v);
    for (std::uint64_t i = 0; i < 100; ++i) EXPECT_EQ(all[i], i * 3);
    v.vtable->shrink_to_fit(&v);
    EXPECT_EQ(v.cap, 100u);
    EXPECT_EQ(items<std::uint64_t>(v)[99], 297u);
    EXPECT_EQ(v.vtable->grow_to(&v, UINT32_MAX), 0);  // too large: refused, vector intact
    EXPECT_EQ(v.len, 100u);
    release(v);
    EXPECT_EQ(v.len, 0u);
}

TEST(StableBox, DestroyFlags) {
    struct Counted {
        int* count;
        ~Counted() { ++*count; }
    };
    int dropped = 0;
    VelkoBox b = make_box(Counted{&dropped});
    dropped = 0;  // the temporary's destructor
    // Contents only, memory kept: then free without touching the contents again.
    b.table->destroy(b.ptr, 0, 0);
    EXPECT_EQ(dropped, 1);
    b.table->destroy(b.ptr, 1, 1);
    EXPECT_EQ(dropped, 1);
    VelkoBox b2 = make_box(Counted{&dropped});
    dropped = 0;
    velko_box_release(&b2);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(b2.ptr, nullptr);
}

TEST(StableMap, PluginSideOperations) {
    DestroyCounter c;
    VelkoMap m = make_map<TextureMap>(random_seed());
    EXPECT_EQ(m.ops->mask, 0xffffu);
    EXPECT_EQ(plugin_insert(&m, "a.png", 0, 10), 0);
    EXPECT_EQ(plugin_insert(&m, "b.png", 1, 11), 0);
    EXPECT_EQ(plugin_insert(&m, "b.png", 1, 12), 1);  // replaced
    EXPECT_EQ(c.delta(), 3);                          // every plug-in key copied and released at once
    EXPECT_EQ(m.ops->len(&m), 2u);
    EXPECT_GE(m.ops->capacity(&m), 2u);

    VelkoSharedTexture t{};
    ASSERT_TRUE(plugin_lookup(&m, "b.png", &t));
    EXPECT_EQ(t.index, 1u);
    EXPECT_EQ(t.texture_id, 12u);
    EXPECT_FALSE(plugin_lookup(&m, "c.png", &t));
    EXPECT_FALSE(plugin_lookup(&m, "B.PNG", &t));

    EXPECT_EQ(plugin_sum(&m), 10u + 1012u);
    plugin_bump_ids(&m);
    EXPECT_EQ(plugin_sum(&m), 11u + 1013u);

    EXPECT_EQ(plugin_entry_set(&m, "a.png", 50), 1);
    EXPECT_EQ(plugin_entry_set(&m, "new.png", 7), 0);
    EXPECT_EQ(m.ops->len(&m), 3u);
    ASSERT_TRUE(plugin_lookup(&m, "new.png", &t));
    EXPECT_EQ(t.index, 99u);
    EXPECT_EQ(t.texture_id, 7u);
    ASSERT_TRUE(plugin_lookup(&m, "a.png", &t));
    EXPECT_EQ(t.texture_id, 50u);

    // Host-side key lookups and removal.
    VelkoString key = make_string("a.png");
    EXPECT_NE(m.ops->get(&m, &key), nullptr);
    VelkoString out_key{};
    VelkoSharedTexture out_value{};
    EXPECT_EQ(m.ops->remove_entry(&m, &key, &out_key, &out_value), 1);
    EXPECT_EQ(view(out_key), "a.png");
    EXPECT_EQ(out_value.texture_id, 50u);
    release(out_key);
    EXPECT_EQ(m.ops->remove_entry(&m, &key, nullptr, nullptr), 0);
    release(key);
    EXPECT_EQ(m.ops->remove_entry_borrowed(&m, "b.png", 5, nullptr, nullptr), 1);
    EXPECT_EQ(m.ops->len(&m), 1u);

    m.ops->reserve(&m, 100);
    EXPECT_GE(m.ops->capacity(&m), 101u);
    m.ops->clear(&m);
    EXPECT_EQ(m.ops->len(&m), 0u);
    velko_map_release(&m);  // leaks or double frees show up under the sanitizers
}

TEST(StableMap, DrainAndIntoIterReleaseWhatIsNotTaken) {
    VelkoMap m = make_map<TextureMap>(1);
    for (int i = 0; i < 5; ++i) plugin_insert(&m, key("t", i).c_str(), i, i);
    EXPECT_EQ(plugin_drain(&m, 2), 2u);
    EXPECT_EQ(m.ops->len(&m), 0u);

    for (int i = 0; i < 3; ++i) plugin_insert(&m, key("u", i).c_str(), i, i);
    VelkoMapIter it;
    m.ops->into_iter(&m, &it);
    EXPECT_EQ(m.map, nullptr);  // the map record is consumed
    int n = 0;
    VelkoString k;
    while (it.ops->next(it.iter, &k, nullptr)) {
        release(k);
        ++n;
    }
    EXPECT_EQ(n, 3);
    velko_iter_release(&it);
}

TEST(StableMap, U64KeysReleasePayloadsOnlyWhenFinished) {
    g_released_values = 0;
    VelkoMap m = make_map<ResultMap>();
    for (std::uint64_t id = 1; id <= 4; ++id) {
        Payload p{id % 2 == 0 ? 0u : 1u, id % 2 == 0 ? make_string("done") : VelkoString{}};
        m.ops->insert(&m, &id, &p, nullptr);
    }
    std::uint64_t two = 2;
    const auto* p = static_cast<const Payload*>(m.ops->get_borrowed(&m, &two, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(view(p->text), "done");
    EXPECT_EQ(m.ops->get_borrowed(&m, &two, 4), nullptr);  // wrong key size: no match
    // Replacing a finished value releases the old payload.
    Payload again{0, make_string("again")};
    EXPECT_EQ(m.ops->insert(&m, &two, &again, nullptr), 1);
    EXPECT_EQ(g_released_values, 1);
    velko_map_release(&m);
    EXPECT_EQ(g_released_values, 3);  // ids 2 (again) and 4; pending ones own nothing
}

TEST(StableShared, CountsCloneTakeAndLastRelease) {
    g_released_values = 0;
    VelkoSharedPtr p = make_shared<Payload, &release_payload>(Payload{0, make_string("x")});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.value) % 4, 0u);
    EXPECT_EQ(p.table->strong_count(&p), 1u);
    EXPECT_EQ(p.table->weak_count(&p), 1u);
    EXPECT_EQ(plugin_clone_count(&p), 2u);
    EXPECT_EQ(p.table->strong_count(&p), 1u);
    EXPECT_NE(p.table->get_mut(&p), nullptr);

    VelkoSharedPtr q;
    p.table->clone(&p, &q);
    EXPECT_EQ(p.table->get_mut(&p), nullptr);
    Payload out{};
    EXPECT_EQ(p.table->take(&p, &out), 0);
    velko_shared_release(&q);
    EXPECT_EQ(g_released_values, 0);
    velko_shared_release(&p);
    EXPECT_EQ(g_released_values, 1);

    VelkoSharedPtr r = make_shared<Payload, &release_payload>(Payload{0, make_string("taken")});
    ASSERT_EQ(r.table->take(&r, &out), 1);
    EXPECT_EQ(r.value, nullptr);
    EXPECT_EQ(view(out.text), "taken");
    release(out.text);
}

TEST(StableLock, ExclusiveAndTimedOut) {
    VelkoSharedPtr shared = make_shared_map_lock(make_map<ResultMap>());
    auto* lock = static_cast<VelkoMapLock*>(shared.value);
    EXPECT_EQ(lock->table->try_lock(lock), 1);
    EXPECT_EQ(lock->table->try_lock(lock), 0);
    EXPECT_EQ(lock->table->try_lock_for(lock, 2'000'000), 0);
    lock->table->unlock(lock);
    EXPECT_EQ(lock->table->try_lock_for(lock, 2'000'000), 1);
    lock->table->unlock(lock);

    std::uint32_t counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { plugin_locked_add(lock, &counter, 5000); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 20000u);
    {
        MapLockGuard guard(lock);
        std::uint64_t id = 5;
        Payload p{0, make_string("result")};
        lock->value.ops->insert(&lock->value, &id, &p, nullptr);
    }
    g_released_values = 0;
    velko_shared_release(&shared);  // the lock goes, and the map with it
    EXPECT_EQ(g_released_values, 1);
}

TEST(StableShared, FamilyNameString) {
    VelkoSharedPtr s = make_shared_string("Noto");
    EXPECT_EQ(view(*static_cast<VelkoString*>(s.value)), "Noto");
    velko_shared_release(&s);
}

TEST(StableFontTable, LastNameWinsInTheMapAllStayInTheList) {
    VelkoFontTable t = make_font_table({{"x", "x"}, {"y", "y"}, {"x", "x-otf"}});
    EXPECT_EQ(t.by_name.ops->len(&t.by_name), 2u);
    EXPECT_EQ(t.in_order.len, 3u);
    const auto* family = static_cast<const VelkoSharedPtr*>(t.by_name.ops->get_borrowed(&t.by_name, "x", 1));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(view(*static_cast<const VelkoString*>(family->value)), "x-otf");
    auto pairs = items<VelkoFontPair>(t.in_order);
    EXPECT_EQ(view(pairs[0].name), "x");
    EXPECT_EQ(view(*static_cast<const VelkoString*>(pairs[0].family.value)), "x");
    EXPECT_EQ(pairs[2].family.value, family->value);  // one shared family string
    EXPECT_EQ(pairs[2].family.table->strong_count(&pairs[2].family), 2u);
    release_font_table(t);  // the sanitizers catch a leak or a double release
}
