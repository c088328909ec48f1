# Command previews, the command context menu and value labels, and the
# geometry the commands share.
orvex_test(orvex_command_ui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/CommandGeometryUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandUiTest.cpp
  LIBS OrvexApp Qt5::Test)
