# The primitive, dress-up and pattern commands driven through the main window.
orvex_test(orvex_solid_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SolidCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/DressUpCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrimitiveCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PatternCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
