# Parts of the program that run without a display or a GL context: the mesh
# the 3-D view draws a shape from, and the platform seam.
orvex_test(orvex_headless_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShapeMeshTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlatformTest.cpp
  LIBS OrvexApp xjap TKPrim TKTopAlgo TKBRep TKG3d TKMath TKernel)
