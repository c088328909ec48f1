# orvex_library(<name> EXPORT_MACRO <MACRO> SOURCES ... [PCH header...])
# A shared library with hidden symbols by default. <name>_EXPORTS is defined
# while building it so its export macro resolves to "export".
function(orvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PCH" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "${name}_EXPORTS")
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# orvex_test(<name> SOURCES ... LIBS ... [GUI])
# One GoogleTest program per library; tests are listed when CTest runs, so
# programs that need a display are only started under the test command's X server.
function(orvex_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # GoogleTest's assertions expand to if/else: an assertion as the body of an
  # unbraced if is well-formed.
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-dangling-else)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  # Programs that start the application read and write config.ini; tests keep
  # theirs in the build tree, away from the one beside the executable.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-settings)
  # The program's tests open windows on the one test X server, where keyboard
  # focus is shared: two of them at once would take it from each other.
  set(serial FALSE)
  if("OrvexApp" IN_LIST ARG_LIBS)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "ORVEX_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-settings"
                                  RUN_SERIAL ${serial})
endfunction()
