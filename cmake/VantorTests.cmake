# Small helpers so every test folder registers its executables the same way.
include(GoogleTest)

# vantor_unit_test(NAME src... [PREFIX p] [LIBS lib...]): a GoogleTest executable that needs no
# display. PREFIX goes before every test name ctest sees, so `ctest -R <area>` selects an area.
function(vantor_unit_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/unit/LeakSuppressions.cpp)
  target_link_libraries(${name} PRIVATE vantor_core GTest::gtest GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} TEST_PREFIX "${ARG_PREFIX}" DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
endfunction()
