// Boxed widget responses: a host allocation holding the GUI library's
// response and a reference to its context, handed to a plug-in with
// ResponseSlots and released by the plug-in's call of `drop`, exactly once.
#pragma once

#include <cstddef>

#include "gui/response.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

const VelkoResponseSlots* response_slots() noexcept;

// A new box; it keeps the response's context alive until it is dropped.
VelkoResponsePair box_response(const gui::Response& r);
VelkoResponse boxed_response(const gui::Response& r);
VelkoOptResponse boxed_optional(const std::optional<gui::Response>& r);

// The response in a box the plug-in handed back; null when it is not a live box.
const gui::Response* unbox(const VelkoResponseBox* box) noexcept;

// Boxes handed out and not dropped yet (for tests and leak checks).
std::size_t live_response_boxes() noexcept;

}  // namespace velko::ui
