orvex_test(orvex_shell_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellCrashTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellDocumentSavingTest.cpp
  LIBS OrvexApp Qt5::Test)
if(TARGET orvex_shell_tests)
  set_target_properties(orvex_shell_tests PROPERTIES AUTOMOC ON)
  # The start-up tests run the program itself, as a user starts it.
  target_compile_definitions(orvex_shell_tests PRIVATE ORVEX_PROGRAM="$<TARGET_FILE:Orvex>"
                                                       ORVEX_TEST_CRASH_HANDLER)
  add_dependencies(orvex_shell_tests Orvex)
endif()
