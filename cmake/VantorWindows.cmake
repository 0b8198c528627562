# What the Windows build links that MinGW-w64 has no package for: GoogleTest, built from the source
# the googletest package puts in /usr/src/googletest, and FreeType, built from the source
# scripts/fetch-freetype-source unpacks into build/sources/freetype. Both are built with the same
# toolchain as the program and without our warning flags, which are theirs to keep, not ours.
#
# Included before the project's own compile options are set, so neither sees them.
include(ExternalProject)

set(VANTOR_FREETYPE_SOURCE "${PROJECT_SOURCE_DIR}/build/sources/freetype" CACHE PATH "FreeType's source for the Windows build")
if(NOT EXISTS "${VANTOR_FREETYPE_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No FreeType source in ${VANTOR_FREETYPE_SOURCE}: run scripts/fetch-freetype-source (scripts/setup does)")
endif()

set(freetype_root ${CMAKE_BINARY_DIR}/freetype)
set(freetype_library ${freetype_root}/install/lib/libfreetype.a)
# A static FreeType with only what Font.cpp needs: no compressed fonts, no PNG glyphs, no shaping.
ExternalProject_Add(freetype_build
  SOURCE_DIR ${VANTOR_FREETYPE_SOURCE}
  BINARY_DIR ${freetype_root}/build
  INSTALL_DIR ${freetype_root}/install
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DBUILD_SHARED_LIBS=OFF
    -DFT_DISABLE_ZLIB=ON
    -DFT_DISABLE_BZIP2=ON
    -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON
    -DFT_DISABLE_BROTLI=ON
  # One job: the outer build already runs its own beside it.
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 1
  BUILD_BYPRODUCTS ${freetype_library}
  EXCLUDE_FROM_ALL ON)
file(MAKE_DIRECTORY ${freetype_root}/install/include/freetype2)
add_library(vantor_freetype INTERFACE)
target_include_directories(vantor_freetype INTERFACE ${freetype_root}/install/include/freetype2)
target_link_libraries(vantor_freetype INTERFACE ${freetype_library})
add_dependencies(vantor_freetype freetype_build)
add_library(Freetype::Freetype ALIAS vantor_freetype)

if(BUILD_TESTING)
  set(VANTOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source for the Windows build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VANTOR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest names its targets GTest::gtest and GTest::gtest_main itself, as find_package would.
endif()
