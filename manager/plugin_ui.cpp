#include "plugin_ui.hpp"

#include <string>

#include "gui/containers.hpp"
#include "gui/widgets.hpp"
#include "velko-ui/text.hpp"
#include "velko-ui/velko_ui.hpp"

namespace velko {

namespace {

VelkoUiFn callback(const VelkoOptUiFn& f) { return f.tag == VELKO_PRESENT ? f.fn : nullptr; }

std::string text_of(const VelkoString& s) { return ui::text_arg(s.ptr, s.len, "plug-in name"); }

// Stamps the timing around the call only while statistics are collected.
void call_timed(VelkoUiFn fn, gui::Ui& ui, const void* host_context, PluginTiming& timing, bool collect_stats) {
    const auto* host = static_cast<const VelkoHostContext*>(host_context);
    if (!collect_stats) {
        ui::call_plugin_ui(fn, ui, host);
        return;
    }
    timing.start = PluginClock::now();
    ui::call_plugin_ui(fn, ui, host);
    timing.end = PluginClock::now();
}

}  // namespace

gui::Id plugin_region_id(const PluginEntry& entry) { return gui::Id::from_str("velko_plugin").with(entry.name); }

void dispatch_plugin_frames(PluginManager& manager, gui::Context& ctx, const Config& config) {
    for (PluginEntry& entry : manager.entries) {
        if (!entry.object) continue;
        const VelkoUiFn fn = callback(entry.object->overlay_ui);
        if (!fn) continue;
        // Not inside any window: the plug-in opens its own windows and areas from here.
        gui::Ui root(ctx, gui::LayerId::background(), plugin_region_id(entry), ctx.screen_rect(), ctx.screen_rect());
        call_timed(fn, root, manager.host_context(), entry.frame_timing, config.collect_stats);
    }
}

void plugin_section(PluginEntry& entry, gui::Ui& ui, const void* host_context, bool collect_stats) {
    if (entry.status.code != PluginStatusCode::Loaded || !entry.object) {
        gui::label(ui, entry.name);
        return;
    }
    gui::CollapsingHeader header;
    header.text = gui::RichText(text_of(entry.object->name) + " - " + text_of(entry.object->subtitle));
    // Under the file name: open across frames and across reloads of the same file.
    header.id_salt = plugin_region_id(entry).value();
    const VelkoUiFn fn = callback(entry.object->manager_ui);
    header.show(ui, [&](gui::Ui& body) {
        if (fn) call_timed(fn, body, host_context, entry.manager_timing, collect_stats);
    });
}

}  // namespace velko
