# Helpers shared by the folders: how a test executable is registered, and which sources are optimised. Areas are marked by
# ctest labels only: `unit` (no display, also built under the sanitizers), `gui` (Qt offscreen),
# `x11` (under Xvfb) and `desktop` (the desktop file, metainfo and package), so `ctest -L gui`
# selects the window tests; the Windows build's tests, run under Wine, carry `windows` as well.
include(GoogleTest)

# vantor_unit_test(NAME src...): a GoogleTest executable that needs no display.
function(vantor_unit_test name)
  add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/unit/LeakSuppressions.cpp)
  target_link_libraries(${name} PRIVATE vantor_core vantor_test_fakes GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit)
  if(WIN32)
    # Under Wine each start costs a few hundred milliseconds and discovery would start every
    # executable once more at build time, so each one is a single test, run through the emulator
    # in a Wine prefix of the build's own.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "unit;windows" TIMEOUT 600
      ENVIRONMENT "VANTOR_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  endif()
endfunction()

# Hot loops (the masked copy, the raster row loops) are built with -O3 in every optimised build so
# they vectorise, while the rest of a Release build is -O2; a Debug build stays unoptimised
# throughout, so it debugs the code as written.
# The sources are named relative to the calling folder; the property is set where the libraries are
# defined (src/), since source properties belong to a folder.
function(vantor_optimise_hot_sources)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} DIRECTORY ${PROJECT_SOURCE_DIR}/src PROPERTIES COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3>")
endfunction()
