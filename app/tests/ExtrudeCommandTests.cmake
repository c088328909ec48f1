# The extrusion commands driven through the main window's 3-D view.
orvex_test(orvex_extrude_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
