orvex_test(orvex_panel_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/PanelTextsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FeatureTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PropertyEditorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MirrorPlaneEditTest.cpp
  LIBS OrvexApp Qt5::Test)
