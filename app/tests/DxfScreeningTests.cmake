# The screen between a DXF file and dxflib, on its own: it needs neither
# dxflib nor the rest of the program.
orvex_test(orvex_dxf_screening_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DxfTextSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/DxfScreeningTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/commands/DxfScreening.cpp)
if(TARGET orvex_dxf_screening_tests)
  target_include_directories(orvex_dxf_screening_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
