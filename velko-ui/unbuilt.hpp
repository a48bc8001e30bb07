// Slots whose feature is not built yet: each logs one error naming itself
// and returns a safe empty result (see slots.hpp). Remove a slot's line
// when you build it.
#pragma once

#define VELKO_UI_UNBUILT ~, 1


// ---- menus, modal, panels, two-sided row (the menus and panels interface)
#define VELKO_UNBUILT_VelkoRegionSlots_142 VELKO_UI_UNBUILT   // menu_button
#define VELKO_UNBUILT_VelkoRegionSlots_161 VELKO_UI_UNBUILT   // modal
#define VELKO_UNBUILT_VelkoRegionSlots_163 VELKO_UI_UNBUILT   // panel
#define VELKO_UNBUILT_VelkoRegionSlots_164 VELKO_UI_UNBUILT   // panel_animated
#define VELKO_UNBUILT_VelkoRegionSlots_165 VELKO_UI_UNBUILT   // panel_animated_between
#define VELKO_UNBUILT_VelkoRegionSlots_169 VELKO_UI_UNBUILT   // sides
#define VELKO_UNBUILT_VelkoResponseSlots_54 VELKO_UI_UNBUILT  // context_menu
#define VELKO_UNBUILT_VelkoResponseSlots_55 VELKO_UI_UNBUILT  // context_menu_open

// ---- tooltip queries the library lacks (the menus interface)
#define VELKO_UNBUILT_VelkoResponseSlots_42 VELKO_UI_UNBUILT  // disabled_hover_tooltip_ui
#define VELKO_UNBUILT_VelkoResponseSlots_46 VELKO_UI_UNBUILT  // is_tooltip_open
