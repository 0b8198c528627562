# Small helpers so every test folder registers its executables the same way.
include(GoogleTest)

# vantor_unit_test(NAME src... [LIBS lib...]): a GoogleTest executable that needs no display.
function(vantor_unit_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE vantor_core GTest::gtest GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
endfunction()
