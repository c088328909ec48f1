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
    ORVEX_LIBRECAD_LIBRARY_DIR="/usr/share/librecad/library")
endif()
