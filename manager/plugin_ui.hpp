// The plug-ins' drawing callbacks: every frame each plug-in's own windows
// (overlay_ui, whether the manager window is open or not), and its section in
// the manager's plug-in list (manager_ui). Both get a region view over a
// region of the GUI pass and the host context. Render thread, overlay lock held.
#pragma once

#include "config.hpp"
#include "gui/context.hpp"
#include "gui/ui.hpp"
#include "plugin_manager.hpp"

namespace velko {

// The identifier of an entry's top-level region: from its file name, so two
// plug-ins' widgets never share state, and a reloaded one keeps its own.
gui::Id plugin_region_id(const PluginEntry& entry);

// Calls overlay_ui of every loaded entry in list order, each with a new
// top-level region of its own; times the calls while collect_stats is on.
void dispatch_plugin_frames(PluginManager& manager, gui::Context& ctx, const Config& config);

// The body of one row of the plug-in list: the file name for an entry that is
// not loaded; otherwise a collapsible section titled "name - subtitle" whose
// open state is kept under the file name, and inside it manager_ui.
void plugin_section(PluginEntry& entry, gui::Ui& ui, const void* host_context, bool collect_stats);

}  // namespace velko
