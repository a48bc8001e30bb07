// The view tables over the input, the pointer and the parts of a style: one
// function per slot of the header's lists, by table namespace, and the
// read-only twins of the style tables (their writes are ignored, the views
// they hand out are read-only again).
#pragma once

#include "gui/input.hpp"
#include "gui/style.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/slots.hpp"

namespace velko::ui {

namespace input {
VELKO_UI_DECLARE_SLOTS(VELKO_INPUT_SLOTS, VelkoInputSlots)
}
namespace pointer {
VELKO_UI_DECLARE_SLOTS(VELKO_POINTER_SLOTS, VelkoPointerSlots)
}
namespace style {
VELKO_UI_DECLARE_SLOTS(VELKO_STYLE_SLOTS, VelkoStyleSlots)
}
namespace interaction {
VELKO_UI_DECLARE_SLOTS(VELKO_INTERACTION_SLOTS, VelkoInteractionSlots)
}
namespace spacing {
VELKO_UI_DECLARE_SLOTS(VELKO_SPACING_SLOTS, VelkoSpacingSlots)
}
namespace scroll_style {
VELKO_UI_DECLARE_SLOTS(VELKO_SCROLL_STYLE_SLOTS, VelkoScrollStyleSlots)
}
namespace visuals {
VELKO_UI_DECLARE_SLOTS(VELKO_VISUALS_SLOTS, VelkoVisualsSlots)
}

namespace style_ro {
using namespace style;
inline constexpr SlotName kTable{"StyleSlots"};
VelkoViewPair spacing(VELKO_STYLE_SELF) noexcept;
VelkoViewPair spacing_mut(VELKO_STYLE_SELF) noexcept;
VelkoViewPair interaction(VELKO_STYLE_SELF) noexcept;
VelkoViewPair interaction_mut(VELKO_STYLE_SELF) noexcept;
VelkoViewPair visuals(VELKO_STYLE_SELF) noexcept;
VelkoViewPair visuals_mut(VELKO_STYLE_SELF) noexcept;
}  // namespace style_ro
namespace interaction_ro {
using namespace interaction;
inline constexpr SlotName kTable{"InteractionSlots"};
}  // namespace interaction_ro
namespace spacing_ro {
using namespace spacing;
inline constexpr SlotName kTable{"SpacingSlots"};
VelkoViewPair scroll(VELKO_SPACING_SELF) noexcept;
VelkoViewPair scroll_mut(VELKO_SPACING_SELF) noexcept;
}  // namespace spacing_ro
namespace scroll_style_ro {
using namespace scroll_style;
inline constexpr SlotName kTable{"ScrollStyleSlots"};
}  // namespace scroll_style_ro
namespace visuals_ro {
using namespace visuals;
inline constexpr SlotName kTable{"VisualsSlots"};
}  // namespace visuals_ro

const VelkoInputSlots* input_slots() noexcept;
const VelkoPointerSlots* pointer_slots() noexcept;
// The writable table, or its read-only twin.
const VelkoStyleSlots* style_slots(bool writable) noexcept;
const VelkoInteractionSlots* interaction_slots(bool writable) noexcept;
const VelkoSpacingSlots* spacing_slots(bool writable) noexcept;
const VelkoScrollStyleSlots* scroll_style_slots(bool writable) noexcept;
const VelkoVisualsSlots* visuals_slots(bool writable) noexcept;

// ---- the objects behind the views

inline gui::InputState& input_of(VelkoInputState* p) noexcept { return *reinterpret_cast<gui::InputState*>(p); }
inline gui::PointerState& pointer_of(VelkoPointerState* p) noexcept { return *reinterpret_cast<gui::PointerState*>(p); }
inline gui::Style& style_of(VelkoStyle* p) noexcept { return *reinterpret_cast<gui::Style*>(p); }
inline gui::Interaction& interaction_of(VelkoInteraction* p) noexcept {
    return *reinterpret_cast<gui::Interaction*>(p);
}
inline gui::Spacing& spacing_of(VelkoSpacing* p) noexcept { return *reinterpret_cast<gui::Spacing*>(p); }
inline gui::ScrollStyle& scroll_style_of(VelkoScrollStyle* p) noexcept {
    return *reinterpret_cast<gui::ScrollStyle*>(p);
}
inline gui::Visuals& visuals_of(VelkoVisuals* p) noexcept { return *reinterpret_cast<gui::Visuals*>(p); }

// Views over a style the host holds; read-only views point into a style that
// may be shared and is never written through them.
VelkoViewPair style_view(const gui::Style& s, bool writable) noexcept;
VelkoViewPair spacing_view(const gui::Spacing& s, bool writable) noexcept;
VelkoViewPair interaction_view(const gui::Interaction& s, bool writable) noexcept;
VelkoViewPair visuals_view(const gui::Visuals& s, bool writable) noexcept;
VelkoViewPair scroll_style_view(const gui::ScrollStyle& s, bool writable) noexcept;
VelkoInputView input_view(gui::InputState& input) noexcept;

// Calls a plug-in's input callback with a view on `input` (nothing for a null record or function).
void call_input_callback(const VelkoInputCallbackRecord* record, gui::InputState& input, const char* slot);

}  // namespace velko::ui
