# 3-D snap points, the snap-object factory and the point input that reads them.
orvex_test(orvex_snap_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ViewerTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SnapFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SnapViewTest.cpp
  LIBS OrvexApp Qt5::Test)
