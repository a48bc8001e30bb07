// The plug-ins' drawing callbacks as the host makes them: overlay_ui every
// frame in list order, each in a top-level region of its own; manager_ui
// inside the entry's section of the list, only while it is open; the timing
// stamps only while statistics are collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pass_script.hpp"
#include "plugin_ui.hpp"
#include "stable.hpp"
#include "velko/velko_ui.h"

using namespace velko;
using gui::testing::Script;

namespace {

// What the callbacks saw, in call order.
struct Call {
    std::string who;
    std::uint64_t region_id;
    const void* host;
};
std::vector<Call> g_calls;

template <int N>
void VELKO_CALL record(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoId id;
    v->table->id(&id, v->table, v->region);
    g_calls.push_back({"plug-in " + std::to_string(N), id.value, host});
}

VelkoOptUiFn present(VelkoUiFn fn) { return {VELKO_PRESENT, {}, fn}; }
VelkoOptUiFn absent() { return {VELKO_ABSENT, {}, nullptr}; }

PluginEntry entry(const std::string& file, bool with_object, VelkoOptUiFn overlay, VelkoOptUiFn manager = absent()) {
    PluginEntry e;
    e.name = file;
    if (with_object) {
        VelkoPluginObject o{};
        o.name = stable::make_string("Name of " + file);
        o.subtitle = stable::make_string("its subtitle");
        for (VelkoOptEventFn* f : {&o.on_lobby_update, &o.on_quest_update, &o.on_quest_ending_update,
                                   &o.on_quest_complete_update, &o.on_save})
            f->tag = VELKO_ABSENT;
        o.overlay_ui = overlay;
        o.manager_ui = manager;
        o.render_3d.tag = VELKO_ABSENT;
        o.init_error.tag = VELKO_ABSENT;
        e.object = o;
        e.status.code = PluginStatusCode::Loaded;
    }
    return e;
}

class PluginUi : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    PluginManager manager;
    Script script;
    Config config;
};

}  // namespace

TEST_F(PluginUi, OverlayUiOfEveryLoadedEntryInListOrderEachInItsOwnRegion) {
    manager.entries.push_back(entry("first", true, present(record<1>)));
    manager.entries.push_back(entry("no_object", false, present(record<9>)));
    manager.entries.push_back(entry("no_overlay", true, absent()));
    manager.entries.push_back(entry("null_function", true, present(nullptr)));
    manager.entries.push_back(entry("second", true, present(record<2>)));
    script.pass({}, [&](gui::Context& ctx) { dispatch_plugin_frames(manager, ctx, config); });
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].who, "plug-in 1");
    EXPECT_EQ(g_calls[1].who, "plug-in 2");
    // Regions identified by file name: two plug-ins never share widget state.
    EXPECT_EQ(g_calls[0].region_id, plugin_region_id(manager.entries[0]).value());
    EXPECT_EQ(g_calls[1].region_id, plugin_region_id(manager.entries[4]).value());
    EXPECT_NE(g_calls[0].region_id, g_calls[1].region_id);
    EXPECT_EQ(g_calls[0].host, manager.host_context());
}

TEST_F(PluginUi, TimingStampsOnlyWhileStatisticsAreCollected) {
    manager.entries.push_back(entry("timed", true, present(record<1>)));
    PluginEntry& e = manager.entries[0];
    const PluginClock::time_point untouched{};
    config.collect_stats = false;
    script.pass({}, [&](gui::Context& ctx) { dispatch_plugin_frames(manager, ctx, config); });
    EXPECT_EQ(e.frame_timing.start, untouched);
    EXPECT_EQ(e.frame_timing.end, untouched);
    config.collect_stats = true;
    script.pass({}, [&](gui::Context& ctx) { dispatch_plugin_frames(manager, ctx, config); });
    EXPECT_NE(e.frame_timing.start, untouched);
    EXPECT_GE(e.frame_timing.end, e.frame_timing.start);
    EXPECT_EQ(e.manager_timing.start, untouched);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(PluginUi, TheSectionCallsManagerUiOnlyWhileOpenAndOnlyForLoadedEntries) {
    manager.entries.push_back(entry("loaded", true, absent(), present(record<1>)));
    manager.entries.push_back(entry("failed", true, absent(), present(record<2>)));
    manager.entries[1].status.code = PluginStatusCode::InitFailed;
    auto frame = [&](std::vector<gui::Event> events) {
        script.ui_pass(std::move(events), [&](gui::Ui& root) {
            for (PluginEntry& e : manager.entries) plugin_section(e, root, manager.host_context(), true);
        });
    };
    frame({});
    frame({});
    EXPECT_TRUE(g_calls.empty());  // closed until the user opens it
    // The first row's header is at the top of the region.
    frame({gui::testing::move(20, 8)});
    frame({gui::testing::press(20, 8)});
    frame({gui::testing::release(20, 8)});
    frame({});
    ASSERT_FALSE(g_calls.empty());
    for (const Call& c : g_calls) EXPECT_EQ(c.who, "plug-in 1");
    EXPECT_NE(manager.entries[0].manager_timing.start, PluginClock::time_point{});
    // The open state is kept under the file name: a reloaded object keeps it.
    manager.entries[0] = entry("loaded", true, absent(), present(record<1>));
    g_calls.clear();
    frame({});
    EXPECT_EQ(g_calls.size(), 1u);
}
