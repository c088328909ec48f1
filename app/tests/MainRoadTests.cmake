# The main road through the program's own window: sketch, extrusion,
# property edit, undo and redo, save and reopen, STEP export.
orvex_test(orvex_main_road_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/MainRoadTest.cpp
  LIBS OrvexApp Qt5::Test orvex_occt_exchange)
