// Plugs the renderer, the UI manager and the plug-in host into the overlay.
#pragma once

namespace velko {

// Fills OVERLAY_PARTS; called once by the start-up thread before the
// Direct3D 9 hooks go live.
void install_overlay_parts();

}  // namespace velko
