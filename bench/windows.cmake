# Windows-only benchmarks (programs that print figures; not tests). Run one
# under Wine: wine build/win/.../velko_bench_detour_overhead.exe
if(NOT TARGET velko_detour)
  return()
endif()
add_executable(velko_bench_detour_overhead ${CMAKE_CURRENT_LIST_DIR}/detour_overhead.cpp)
target_link_libraries(velko_bench_detour_overhead PRIVATE velko_detour)
