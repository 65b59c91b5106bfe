# frostwick_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One Qt Test executable per area, run headless under CTest.
function(frostwick_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE frostwick_test_support Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FROSTWICK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
