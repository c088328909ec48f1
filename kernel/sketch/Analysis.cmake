# Sketch analysis: profiles, paths, shapes, text and the R-tree. Included at
# the end of kernel/CMakeLists.txt, so the targets exist already.
target_sources(xj3d PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LoopContainment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCurveGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchShapeBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchText.cpp)
target_link_libraries(xj3d PRIVATE Freetype::Freetype orvex_occt_modeling)

if(TARGET xj3d_tests)
  target_sources(xj3d_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/RTreeTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/LoopContainmentTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/SketchProfileTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/SketchPathTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/SketchShapeBuilderTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/SketchTextTest.cpp)
  target_link_libraries(xj3d_tests PRIVATE Freetype::Freetype orvex_occt_modeling)
endif()
