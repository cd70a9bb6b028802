# A configure run (new files found by the globs) must rerun moc for the
# target: the Ninja depfile of the moc step does not list sources that are new.
function(corvane_refresh_autogen target)
  file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
endfunction()

# corvane_add_test(<name> <sources...> LABELS unit|web|e2e)
# One Qt Test executable per subsystem folder: several test classes and the
# shared test main of tests/support. Web and end-to-end tests hold the
# "engine" lock so that only one engine process tree runs at a time.
function(corvane_add_test name)
  cmake_parse_arguments(ARG "" "LABELS" "" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "corvane_add_test(${name}): LABELS unit|web|e2e is required")
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  corvane_refresh_autogen(${name})
  target_link_libraries(${name} PRIVATE corvane_testsupport corvane_core Qt6::Test)
  target_precompile_headers(${name} REUSE_FROM corvane_core)
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_LABELS STREQUAL "unit")
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 120)
  elseif(ARG_LABELS STREQUAL "web" OR ARG_LABELS STREQUAL "e2e")
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABELS} TIMEOUT 300 RESOURCE_LOCK engine)
    if(ARG_LABELS STREQUAL "e2e")
      add_dependencies(${name} corvane)  # they run the built program
    endif()
  else()
    message(FATAL_ERROR "corvane_add_test(${name}): unknown label ${ARG_LABELS}")
  endif()
endfunction()
