cmake_minimum_required(VERSION 3.25)

# Builds each probe of PROBES ("<probe>|<fails|compiles>|<target>|<include>")
# in BUILD_DIR: a "fails" probe must fail because the header is not found
# (any other error would prove nothing), a "compiles" probe must build.
file(STRINGS ${PROBES} probes)
set(wrong "")
foreach(probe_line IN LISTS probes)
  string(REPLACE "|" ";" fields "${probe_line}")
  list(GET fields 0 probe)
  list(GET fields 1 expect)
  list(GET fields 2 target)
  list(GET fields 3 include_line)
  string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" header "${include_line}")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The compilers' words for a header that is not on the include path, on the
  # line that names it (gcc, clang, MSVC).
  string(REPLACE "." "\\." header_pattern "${header}")
  string(REGEX MATCH "${header_pattern}'?: No such file or directory|'${header_pattern}' file not found|Cannot open include file: '${header_pattern}'"
         not_found "${output}")
  if(expect STREQUAL "compiles" AND NOT result EQUAL 0)
    string(APPEND wrong "${target}: ${include_line} should compile:\n${output}\n")
  elseif(expect STREQUAL "fails" AND result EQUAL 0)
    string(APPEND wrong "${target}: ${include_line} compiled\n")
  elseif(expect STREQUAL "fails" AND NOT not_found)
    string(APPEND wrong "${target}: ${include_line} failed, but not for want of the header:\n${output}\n")
  else()
    message(STATUS "${target}: ${include_line} ${expect}, as it should")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
