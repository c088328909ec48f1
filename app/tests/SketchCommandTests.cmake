# Sketch editing mode, sketch drawing commands, sketch snapping stores and
# curve parameters.
orvex_test(orvex_sketch_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchModeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchDrawingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchEntityTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchCurveCommandsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchDialogCommandsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystemTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchSnappingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurveParametersTest.cpp
  LIBS OrvexApp Qt5::Test)
