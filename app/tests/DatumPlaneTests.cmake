# Geometry of picked faces, edges and curves, and the datum-plane commands
# driven through the main window's 3-D view.
orvex_test(orvex_datum_plane_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/PickedGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DatumPlaneCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
