# frostwick_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One Qt Test executable per area, run headless under CTest.
#
# A test that cannot run because a real component is missing exits with 77
# (ComponentTest::SkipExitCode, tests/alerts/ComponentTest.h), which CTest
# shows as skipped rather than passed. That is the only way a test skips as a
# whole: a skip matched in the output would also hide a failure printed beside
# it.
function(frostwick_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE frostwick_test_support Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FROSTWICK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
