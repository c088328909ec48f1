# Sketch fillet, chamfer, offset, arrays and the relocated coordinate system:
# the fillet and chamfer geometry, and the commands driven with mouse and
# keys in the main window.
orvex_test(orvex_sketch_fillet_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchFilletGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchFilletCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchArrayCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
