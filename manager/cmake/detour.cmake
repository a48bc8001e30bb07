# The Direct3D 9 and game hooks need the detour library and d3d9.
target_link_libraries(velko_manager_lib PUBLIC velko_detour d3d9)
