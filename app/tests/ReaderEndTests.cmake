# The end of a read in the real window: a reader that closes its output and
# goes on, and a reader that cannot be started.
orvex_test(orvex_reader_end_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ReaderEndGuiTest.cpp
  LIBS OrvexApp Qt5::Test)
if(TARGET orvex_reader_end_tests)
  target_compile_definitions(orvex_reader_end_tests PRIVATE
    ORVEX_READER_STANDIN="$<TARGET_FILE:xj3d_reader_standin>")
  # The reader's test seams, and the stand-in they point at.
  target_include_directories(orvex_reader_end_tests PRIVATE ${CMAKE_SOURCE_DIR}/kernel/exchange)
  add_dependencies(orvex_reader_end_tests xj3d_reader_standin)
endif()
