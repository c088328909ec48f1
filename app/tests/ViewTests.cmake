orvex_test(orvex_view_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinearizationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpatialIndexTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TessellationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventRoutingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpersTest.cpp
  LIBS OrvexApp Qt5::Test)
