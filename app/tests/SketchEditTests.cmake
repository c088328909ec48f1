# Extend and trim: their graphs on real sketch geometry and the commands
# driven with mouse events in the main window.
orvex_test(orvex_sketch_edit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchEditGraphTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchExtendPlanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchEditCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
