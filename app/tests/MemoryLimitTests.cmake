# The program under an address-space limit: a program of its own, since the
# limit holds for the rest of the process once a test sets it.
orvex_test(orvex_memory_limit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/MemoryLimitGuiTest.cpp
  LIBS OrvexApp Qt5::Test)
