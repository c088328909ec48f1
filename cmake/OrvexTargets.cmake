include(GNUInstallDirs)

# The warnings every target of the system compiles with; the test programs'
# add that GoogleTest's assertions expand to if/else, so an assertion as the
# body of an unbraced if is well-formed.
set(ORVEX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
add_library(orvex_warnings INTERFACE)
target_compile_options(orvex_warnings INTERFACE ${ORVEX_WARNING_FLAGS})
add_library(orvex_test_warnings INTERFACE)
target_compile_options(orvex_test_warnings INTERFACE ${ORVEX_WARNING_FLAGS} -Wno-dangling-else)

# The system's shared libraries are private to the program: installed into
# their own folder, found through the run paths of the program and of each
# other, without development links.
set(ORVEX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/orvex)
file(RELATIVE_PATH ORVEX_BIN_TO_LIBDIR /${CMAKE_INSTALL_BINDIR} /${ORVEX_INSTALL_LIBDIR})

# Test and benchmark programs are linked without debug information unless
# ORVEX_DEBUG_INFO_IN_TESTS is on (see the top-level option).
add_library(orvex_lean_link INTERFACE)
if(NOT ORVEX_DEBUG_INFO_IN_TESTS)
  target_link_options(orvex_lean_link INTERFACE -Wl,--strip-debug)
endif()

# orvex_library(<name> SOURCES ... [PCH header...])
# A shared library with hidden symbols by default. <name>_EXPORTS is defined
# while building it so its export macro resolves to "export". Its file name
# carries the version and its SONAME the major and minor version, as the
# interfaces between the libraries change with each minor version before 1.0.
function(orvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PCH" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orvex_warnings)
  set_target_properties(${name} PROPERTIES
    DEFINE_SYMBOL "${name}_EXPORTS"
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    INSTALL_RPATH "$ORIGIN")
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION ${ORVEX_INSTALL_LIBDIR} NAMELINK_SKIP)
endfunction()

# orvex_program(<name> SOURCES ... LIBS ...)
# An installed program that finds the system's libraries beside it.
function(orvex_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orvex_warnings ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/${ORVEX_BIN_TO_LIBDIR}")
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# orvex_test(<name> SOURCES ... LIBS ... [PCH header...])
# One GoogleTest program per library; tests are listed when CTest runs, so
# programs that need a display are only started under the test command's X
# server (listing them needs none). Every test program has the test-support
# headers (testing/, included as <orvextest/...>).
function(orvex_test name)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orvex_test_warnings orvex_lean_link ${ARG_LIBS} orvex_testing GTest::gtest GTest::gtest_main)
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
