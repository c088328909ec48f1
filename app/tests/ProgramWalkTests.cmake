# The whole program walked in its own window: every toolbar and menu action
# started and cancelled in both environments, every command completed once
# and counted in the undo history, undo and redo of all of it, save and
# reopen.
orvex_test(orvex_program_walk_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgramWalkTest.cpp
  LIBS OrvexApp Qt5::Test)
