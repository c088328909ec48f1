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
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets OpenGL Svg LinguistTools Test)

if(ORVEX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORVEX_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Open CASCADE's imported targets carry no include directory.
add_library(orvex_occt INTERFACE)
target_include_directories(orvex_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})

# Open CASCADE's data exchange toolkits: STEP and IGES readers and writers
# and the static parameters that steer them.
add_library(orvex_occt_exchange INTERFACE)
target_link_libraries(orvex_occt_exchange INTERFACE
  orvex_occt TKXSBase TKSTEPBase TKSTEPAttr TKSTEP209 TKSTEP TKIGES TKXSBase)
