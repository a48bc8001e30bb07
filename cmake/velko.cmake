# Shared build settings and helpers.
#   VELKO_WINDOWS  - building the 32-bit Windows target (tests run under Wine)
#   VELKO_NATIVE   - host build of the portable code, with sanitizers

if(WIN32)
  set(VELKO_WINDOWS ON)
  set(VELKO_NATIVE OFF)
  # The game and plug-ins only guarantee 4-byte stack alignment at our entry
  # points; SSE maths keeps float results bit-exact.
  add_compile_options(-msse2 -mfpmath=sse -mincoming-stack-boundary=2)
  # malloc only guarantees 8 bytes here while the compiler assumes 16 for plain
  # new: every type aligned beyond 8 (the camera record) takes the aligned new.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-faligned-new=8>)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  # No runtime DLLs beside ours: libgcc, libstdc++ and winpthread go in statically.
  add_link_options(-static -static-libgcc -static-libstdc++)
  list(APPEND CMAKE_PREFIX_PATH "${VELKO_DEPS}/mingw")
else()
  set(VELKO_WINDOWS OFF)
  set(VELKO_NATIVE ON)
  option(VELKO_SANITIZE "Build native code with ASan/UBSan" ON)
  if(VELKO_SANITIZE)
    # GCC leaves float-to-integer overflow out of "undefined"; outside input reaches such conversions.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  endif()
endif()

# Our code builds without a warning. Third-party code never sees these flags:
# googletest and Zydis are built by scripts/bootstrap with their own, and
# header-only libraries come in as system headers.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The fuzz build (clang, scripts/fuzz) shows its own warnings without failing.
if(NOT VELKO_FUZZ)
  add_compile_options(-Werror)
endif()

# Header-only dependencies (stb, toml++, tinyobjloader, Zydis/Zycore headers) are
# staged by scripts/bootstrap into a build-local folder; the system include
# folder never enters the cross compiler's path.
set(VELKO_THIRD_PARTY_INCLUDE "${VELKO_DEPS}/include")
add_library(velko_third_party INTERFACE)
target_include_directories(velko_third_party SYSTEM INTERFACE "${VELKO_THIRD_PARTY_INCLUDE}")

# FreeType, built from Debian's source package by scripts/bootstrap (the fuzz
# build points VELKO_FREETYPE_PREFIX at its own instrumented copy).
if(NOT VELKO_FREETYPE_PREFIX)
  if(VELKO_WINDOWS)
    set(VELKO_FREETYPE_PREFIX "${VELKO_DEPS}/mingw")
  else()
    set(VELKO_FREETYPE_PREFIX "${VELKO_DEPS}/native")
  endif()
endif()
if(NOT EXISTS "${VELKO_FREETYPE_PREFIX}/lib/libfreetype.a")
  message(FATAL_ERROR "FreeType is not built in ${VELKO_FREETYPE_PREFIX}: run scripts/bootstrap")
endif()
add_library(velko_freetype STATIC IMPORTED GLOBAL)
set_target_properties(velko_freetype PROPERTIES
  IMPORTED_LOCATION "${VELKO_FREETYPE_PREFIX}/lib/libfreetype.a"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${VELKO_FREETYPE_PREFIX}/include/freetype2"
  INTERFACE_INCLUDE_DIRECTORIES "${VELKO_FREETYPE_PREFIX}/include/freetype2")

find_package(GTest REQUIRED)
set(VELKO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# velko_depends(<folder>...): the folders this one needs, each added once
# (its own CMakeLists, its own binary folder). Every folder names what it
# needs first thing, so a build limited by VELKO_FOLDERS still gets it.
function(velko_depends)
  foreach(dir ${ARGN})
    string(MAKE_C_IDENTIFIER "VELKO_FOLDER_${dir}" key)
    get_property(added GLOBAL PROPERTY ${key})
    if(NOT added)
      set_property(GLOBAL PROPERTY ${key} ON)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# velko_add_test(<name> SOURCES <files...> [LIBS <targets...>] [NO_MAIN] [TIMEOUT <s>])
# One ctest entry per executable: every Wine start costs about half a second.
function(velko_add_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(ARG_NO_MAIN)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest ${ARG_LIBS})
  elseif(VELKO_WINDOWS)
    add_executable(${name} ${ARG_SOURCES} ${VELKO_CMAKE_DIR}/test_main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest ${ARG_LIBS})
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  endif()
  # Files the tests read from the source tree (crafted inputs and the like).
  target_compile_definitions(${name} PRIVATE "VELKO_TEST_DATA=\"${CMAKE_SOURCE_DIR}/tests/data\"")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(VELKO_WINDOWS AND NOT ARG_NO_MAIN)
    # scripts/wine-run: the test main reports its result through a file.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT VELKO_TEST_RESULT=1)
  endif()
endfunction()
