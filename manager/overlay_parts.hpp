// Plugs the renderer, the UI manager and the plug-in host into the overlay.
#pragma once

namespace velko {
namespace gui {
class Context;
}

// Drawn in every GUI pass after the manager's own windows; tools and test
// builds of the DLL put their content here before the first Present.
using GuiContent = void (*)(gui::Context& ctx);
void set_overlay_gui_content(GuiContent content);

// Fills OVERLAY_PARTS; called once by the start-up thread before the
// Direct3D 9 hooks go live.
void install_overlay_parts();

}  // namespace velko
