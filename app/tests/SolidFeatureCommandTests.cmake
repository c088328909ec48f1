# Revolve, sweep, loft, helix, boolean and merge commands driven through the
# main window's 3-D view.
orvex_test(orvex_solid_feature_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SolidFeatureCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SketchFeatureCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BooleanCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
