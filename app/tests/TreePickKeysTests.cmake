# Typed values, Return and Escape after a pick in the feature tree reach the
# running command, in the program's own window.
orvex_test(orvex_tree_pick_keys_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ExtrudeCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgramWindowTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/TreePickKeysTest.cpp
  LIBS OrvexApp Qt5::Test)
