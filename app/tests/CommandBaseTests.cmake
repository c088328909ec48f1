# The interactive command base, the command table, the selection command and point input.
orvex_test(orvex_command_base_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBasePointInputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
