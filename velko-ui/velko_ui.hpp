// What the host offers plug-ins' drawing code: the UI tables, and the call of
// a plug-in's drawing callback with a region view. Everything runs on the
// render thread, inside a GUI pass.
#pragma once

#include "gui/ui.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/response.hpp"
#include "velko/velko_plugin.h"
#include "velko/velko_ui.h"

namespace velko::ui {

// Calls `fn` with a view {RegionSlots, ui} built on this frame's stack and the host context.
inline void call_plugin_ui(VelkoUiFn fn, gui::Ui& ui, const VelkoHostContext* host) {
    const VelkoRegionView view = region_view(ui);
    fn(&view, host);
}

}  // namespace velko::ui
