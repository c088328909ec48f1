# Export and import of solids and sketches: the format handlers, their
# registries and the commands with their file dialogs.
orvex_test(orvex_exchange_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandBaseTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DxfTextSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/DxfExchangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StlExportTest.cpp
  LIBS OrvexApp Qt5::Test orvex_occt_exchange)
if(TARGET orvex_exchange_tests)
  target_compile_definitions(orvex_exchange_tests PRIVATE
    ORVEX_OCCT_DATA_DIR="/usr/share/opencascade/data"
    ORVEX_OPENSCAD_DATA_DIR="/usr/share/openscad/testdata"
    ORVEX_LIBRECAD_LIBRARY_DIR="/usr/share/librecad/library"
    ORVEX_READER_STANDIN="$<TARGET_FILE:xj3d_reader_standin>")
  # The reader's test seam, and the stand-in it points at.
  target_include_directories(orvex_exchange_tests PRIVATE ${CMAKE_SOURCE_DIR}/kernel/exchange)
  add_dependencies(orvex_exchange_tests xj3d_reader_standin)
endif()
