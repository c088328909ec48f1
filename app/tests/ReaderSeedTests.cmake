# The fuzz targets' regression seeds given to the program's own commands.
orvex_test(orvex_reader_seed_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ReaderSeedsGuiTest.cpp
  LIBS OrvexApp Qt5::Test)
if(TARGET orvex_reader_seed_tests)
  target_compile_definitions(orvex_reader_seed_tests PRIVATE ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
