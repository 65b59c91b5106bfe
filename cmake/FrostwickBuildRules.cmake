add_library(frostwick_build_rules INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(frostwick_build_rules INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${FROSTWICK_WERROR}>:-Werror>)
elseif(MSVC)
  target_compile_options(frostwick_build_rules INTERFACE /W4 $<$<BOOL:${FROSTWICK_WERROR}>:/WX>)
endif()
# Text and addresses are converted where the code says how.
target_compile_definitions(frostwick_build_rules INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_FOREACH)

# A target that compiles code without the rules would build with none of the
# warnings CI relies on, and nothing else would say so: the check runs when
# the whole project is configured.
function(frostwick_check_build_rules directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT "frostwick_build_rules" IN_LIST links)
        message(FATAL_ERROR "${target} (${directory}) does not link frostwick_build_rules")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    frostwick_check_build_rules(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL frostwick_check_build_rules ${PROJECT_SOURCE_DIR})
