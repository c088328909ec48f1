# Third-party packages, all from Debian 12.
find_package(Threads REQUIRED)

# The OpenCASCADE config refuses a version argument unless it matches exactly.
find_package(OpenCASCADE REQUIRED)
if(OpenCASCADE_VERSION VERSION_LESS 7.6)
  message(FATAL_ERROR "Open CASCADE 7.6 or newer is required, found ${OpenCASCADE_VERSION}")
endif()

find_package(utf8cpp REQUIRED)
find_package(Freetype REQUIRED)
find_package(muparser REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)

find_package(OpenGL REQUIRED)
find_package(OpenSceneGraph 3.6 REQUIRED COMPONENTS osgViewer osgGA osgUtil osgDB osgText)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets OpenGL Svg LinguistTools)
# Qt Test drives the widgets in the tests and in the window benchmarks only.
if(ORVEX_BUILD_TESTS OR ORVEX_BUILD_BENCHMARKS)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
endif()

if(ORVEX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORVEX_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Open CASCADE's imported targets carry no include directory.
add_library(orvex_occt INTERFACE)
target_include_directories(orvex_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})

# Open CASCADE's toolkits in three lists, each including the one before:
# curves, surfaces and their algorithms; shapes and the modelling on them
# (primitives, booleans, healing, fillets, offsets, meshing); and the data
# exchange readers and writers for STEP and IGES with the static
# parameters that steer them.
add_library(orvex_occt_geometry INTERFACE)
target_link_libraries(orvex_occt_geometry INTERFACE
  orvex_occt TKernel TKMath TKG2d TKG3d TKGeomBase TKGeomAlgo)
add_library(orvex_occt_modeling INTERFACE)
target_link_libraries(orvex_occt_modeling INTERFACE
  orvex_occt_geometry TKBRep TKTopAlgo TKPrim TKBO TKBool TKShHealing TKFillet TKOffset TKMesh)
add_library(orvex_occt_exchange INTERFACE)
target_link_libraries(orvex_occt_exchange INTERFACE
  orvex_occt_modeling TKXSBase TKSTEPBase TKSTEPAttr TKSTEP209 TKSTEP TKIGES)
