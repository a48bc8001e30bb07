# Plug-in host: the stable values and the public header go into the manager.
target_link_libraries(velko_manager_lib PUBLIC velko_stable velko_plugin_api)

# The host's tests load the C test plug-ins; those are wired once every
# folder has been read (tests/ comes after manager/, or may not be built).
function(velko_host_wire_test_plugins)
  if(NOT TARGET manager_plugin_manager_test)
    return()
  endif()
  if(NOT TARGET velko_test_plugins)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/plugins ${CMAKE_BINARY_DIR}/host_test_plugins)
  endif()
  add_dependencies(manager_plugin_manager_test velko_test_plugins)
  foreach(p ok nover v2 noinit initerr stay slowsave)
    string(TOUPPER ${p} P)
    target_compile_definitions(manager_plugin_manager_test PRIVATE
      VELKO_TEST_PLUGIN_${P}="$<TARGET_FILE:velko_test_plugin_${p}>")
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velko_host_wire_test_plugins)
