# The document file commands, undo and redo, and the view commands on the
# real main window.
orvex_test(orvex_document_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/DocumentCommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UndoRedoViewCommandTest.cpp
  LIBS OrvexApp Qt5::Test)
