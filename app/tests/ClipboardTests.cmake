# Show and hide, the element clipboard commands and the paste of the selection command.
orvex_test(orvex_clipboard_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardTest.cpp
  LIBS OrvexApp Qt5::Test)
