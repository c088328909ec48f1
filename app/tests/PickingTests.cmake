orvex_test(orvex_picking_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickingHighlightTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GizmoHandlerTest.cpp
  LIBS OrvexApp Qt5::Test)
