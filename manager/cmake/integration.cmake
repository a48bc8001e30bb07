# The renderer over the game's device and the plug-in 3D state are part of the DLL.
target_link_libraries(velko_manager_lib PUBLIC velko_overlay_d3d9 velko_3d)
