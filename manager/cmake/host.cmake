# Plug-in host: the stable values and the public header go into the manager.
target_link_libraries(velko_manager_lib PUBLIC velko_stable velko_plugin_api)

# The host's tests load the C test plug-ins; wired once this folder's tests
# exist.
function(velko_host_wire_test_plugins)
  if(NOT TARGET manager_plugin_manager_test)
    return()
  endif()
  foreach(t manager_plugin_manager_test manager_ui_manager_test)
    if(NOT TARGET ${t})
      continue()
    endif()
    add_dependencies(${t} velko_test_plugins)
    foreach(p ok nover v2 noinit initerr stay slowsave flaky uiplug)
      string(TOUPPER ${p} P)
      target_compile_definitions(${t} PRIVATE VELKO_TEST_PLUGIN_${P}="$<TARGET_FILE:velko_test_plugin_${p}>")
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER CALL velko_host_wire_test_plugins)
