# Parts of the program that run without a display or a GL context: the mesh
# the 3-D view draws a shape from, the platform seam, and the DXF importer on
# hostile files with bounded memory.
orvex_test(orvex_headless_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShapeMeshTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlatformTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DxfHostileFilesTest.cpp
  LIBS OrvexApp xjap TKPrim TKTopAlgo TKBRep TKG3d TKMath TKernel)
if(TARGET orvex_headless_tests)
  target_compile_definitions(orvex_headless_tests PRIVATE ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
