# The renderer over the game's device is part of the DLL.
target_link_libraries(velko_manager_lib PUBLIC velko_overlay_d3d9)
