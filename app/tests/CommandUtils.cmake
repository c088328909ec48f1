# Message boxes and the dialog runner, sketch checks, B-spline, shape and
# transaction utilities of the command framework.
orvex_test(orvex_command_utils_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandUtilsTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/DialogRunnerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BSplineUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShapeQueriesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TransactionUtilsTest.cpp
  LIBS OrvexApp)
