# The Direct3D 9 and game hooks need the detour library and d3d9.
target_link_libraries(velko_manager_lib PUBLIC velko_detour d3d9)

# Code-location hooks on the stand-in game module's functions (the stand-in is
# configured before this folder, so its modules are known here).
if(TARGET standin_modules AND TARGET standin_shims)
  velko_add_test(detour_standin_test SOURCES ${CMAKE_SOURCE_DIR}/detour/tests/standin_hooks_test.cpp
                 LIBS velko_detour standin_shims)
  add_dependencies(detour_standin_test standin_modules)
  target_include_directories(detour_standin_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(detour_standin_test PRIVATE
    VELKO_STANDIN_LOW=L"${VELKO_STANDIN_MODULE_LOW}" VELKO_STANDIN_HIGH=L"${VELKO_STANDIN_MODULE_HIGH}")
endif()
