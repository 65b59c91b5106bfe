# frostwick_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One Qt Test executable per area, run headless under CTest.
#
# Every test is named <area>_<what> in CTest, the area being the folder under
# tests/ it sits in (frostwick_test_name): tst_activitylog in tests/mainwindow
# runs as mainwindow_activitylog. The executable keeps <name>.
#
# A test that cannot run because a real component is missing exits with 77
# (ComponentTest::SkipExitCode, tests/support/ComponentTest.h), which CTest
# shows as skipped rather than passed. That is the only way a test skips as a
# whole: a skip matched in the output would also hide a failure printed beside
# it.
#
# WINDOWS_SKIP "<reason>": on Windows the test is only a program that prints
# the reason and exits with 77, for tests about Linux files and processes.
# On Windows every test also holds the lock "registry": the tests share one
# Wine prefix, so one user's registry.
function(frostwick_add_test name)
  cmake_parse_arguments(T "" "WINDOWS_SKIP" "SOURCES;LIBS;LABELS" ${ARGN})
  if(WIN32 AND T_WINDOWS_SKIP)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/skip_main.cpp)
    target_compile_definitions(${name} PRIVATE FROSTWICK_SKIP_REASON="${T_WINDOWS_SKIP}")
    target_link_libraries(${name} PRIVATE frostwick_build_rules)
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE frostwick_test_support Qt6::Test ${T_LIBS} frostwick_build_rules)
  endif()
  frostwick_test_name(test ${name})
  add_test(NAME ${test} COMMAND ${name})
  set_tests_properties(${test} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FROSTWICK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(WIN32)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK registry)
  endif()
endfunction()

# The CTest name of the test <name> in the current folder: <area>_<what>,
# where <what> is <name> without a leading tst_ or <area>_.
function(frostwick_test_name out name)
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  string(REGEX REPLACE "^tst_" "" what ${name})
  string(REGEX REPLACE "^${area}_" "" what ${what})
  set(${out} ${area}_${what} PARENT_SCOPE)
endfunction()

# The start of a build path as the test programs see it: a Windows build
# tested under Wine sees the Linux file system as drive Z:.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(FROSTWICK_TEST_DRIVE "Z:")
else()
  set(FROSTWICK_TEST_DRIVE "")
endif()

# A test that cannot run on this platform, listed as skipped with its reason.
function(frostwick_skipped_test name reason)
  add_test(NAME ${name} COMMAND /bin/sh -c "echo 'SKIP: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
