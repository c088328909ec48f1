# The primitives and their placement, the booleans and the sweep. Included
# at the end of kernel/CMakeLists.txt, after Solids.cmake.
target_sources(xj3d PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Primitive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cylinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sphere.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Torus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tube.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Boolean.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sweep.cpp)

if(TARGET xj3d_tests)
  target_sources(xj3d_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PrimitiveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/BooleanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/SweepTest.cpp)
endif()
