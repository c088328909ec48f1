# Copy, move, rotate, mirror, sketch mirror and scale, and distance measuring,
# driven with real mouse and key input in the main window.
orvex_test(orvex_transform_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/TransformCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchTransformCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolidTransformCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
