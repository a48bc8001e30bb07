# Windows-only benchmarks (programs that print figures; not tests). Run one
# under Wine: wine build/win/.../velko_bench_detour_overhead.exe
if(NOT TARGET velko_detour)
  return()
endif()
add_executable(velko_bench_detour_overhead ${CMAKE_CURRENT_LIST_DIR}/detour_overhead.cpp)
target_link_libraries(velko_bench_detour_overhead PRIVATE velko_detour)

# A GUI frame on a Direct3D 9 HAL device, Present to Present: our renderer,
# and Dear ImGui's own Direct3D 9 backend when VELKO_IMGUI_SOURCE names its
# fetched source (scripts/bench-d3d9 fetches it into the build folder; its
# code never enters the tree).
if(TARGET velko_overlay_d3d9)
  add_executable(velko_bench_d3d9_frame ${CMAKE_CURRENT_LIST_DIR}/d3d9_frame.cpp)
  target_link_libraries(velko_bench_d3d9_frame PRIVATE velko_overlay_d3d9)
  if(VELKO_IMGUI_SOURCE AND EXISTS "${VELKO_IMGUI_SOURCE}/imgui.cpp")
    add_library(velko_bench_imgui STATIC
      ${VELKO_IMGUI_SOURCE}/imgui.cpp ${VELKO_IMGUI_SOURCE}/imgui_draw.cpp ${VELKO_IMGUI_SOURCE}/imgui_widgets.cpp
      ${VELKO_IMGUI_SOURCE}/imgui_tables.cpp ${VELKO_IMGUI_SOURCE}/backends/imgui_impl_dx9.cpp)
    target_include_directories(velko_bench_imgui SYSTEM PUBLIC ${VELKO_IMGUI_SOURCE})
    # Its own code, its own warnings.
    target_compile_options(velko_bench_imgui PRIVATE -w)
    target_link_libraries(velko_bench_imgui PUBLIC d3d9)
    target_link_libraries(velko_bench_d3d9_frame PRIVATE velko_bench_imgui)
    target_compile_definitions(velko_bench_d3d9_frame PRIVATE VELKO_BENCH_IMGUI)
  endif()
endif()
