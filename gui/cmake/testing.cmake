# Software rasteriser and gallery sheets (gui/testing). The gallery test is
# created after the cmake/ files are read, so it is wired at the folder's end.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/testing)
function(velko_gui_wire_gallery_test)
  if(TARGET gui_gallery_test)
    target_link_libraries(gui_gallery_test PRIVATE velko_gui_testing)
    target_compile_definitions(gui_gallery_test PRIVATE "VELKO_GOLDEN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/tests/golden\"")
  endif()
endfunction()
cmake_language(DEFER CALL velko_gui_wire_gallery_test)
