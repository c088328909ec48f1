# The imported solid, the shape-file loader and the stored-shape and text
# encodings. Included at the end of kernel/CMakeLists.txt.
# The shape-file readers with their checks, the encodings and the reader's
# launch are also compiled into the reader program (below).
set(XJ3D_SHAPE_FILE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../features/Encodings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrepTextCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeSize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeExchangeLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeReaderLaunch.cpp)
target_sources(xj3d PRIVATE ${XJ3D_SHAPE_FILE_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/../features/ImportedSolid.cpp)
target_link_libraries(xj3d PRIVATE utf8cpp ${CMAKE_DL_LIBS})

# The STEP and IGES translators: a module the kernel library loads beside
# itself on first use, so that the program does not load and relocate Open
# CASCADE's data exchange toolkits at every start.
add_library(xj3dexchange MODULE ${CMAKE_CURRENT_LIST_DIR}/ShapeExchangeModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepModelCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepTextCheck.cpp)
target_link_libraries(xj3dexchange PRIVATE orvex_warnings orvex_occt_exchange)
set_target_properties(xj3dexchange PROPERTIES CXX_VISIBILITY_PRESET hidden)
install(TARGETS xj3dexchange LIBRARY DESTINATION ${ORVEX_INSTALL_LIBDIR})
add_dependencies(xj3d xj3dexchange)

# The reader program, which loadShapeFile starts to read each file in a
# process of its own: beside the kernel library in the build tree and
# installed, where the kernel finds it as it finds the translator module.
# Whatever calls loadShapeFile depends on it. It starts once for every file
# read, so it holds the readers' sources itself instead of linking the
# kernel library: it loads only the few Open CASCADE toolkits they use (the
# translator module brings those of STEP and IGES), not the modelling ones.
add_executable(xj3dshapereader ${CMAKE_CURRENT_LIST_DIR}/ShapeReaderMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeReaderSetup.cpp ${XJ3D_SHAPE_FILE_SOURCES})
target_include_directories(xj3dshapereader PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(xj3dshapereader PRIVATE orvex_warnings orvex_occt TKernel TKMath TKG2d TKG3d TKGeomBase
  TKBRep utf8cpp ${CMAKE_DL_LIBS})
set_target_properties(xj3dshapereader PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS xj3dshapereader RUNTIME DESTINATION ${ORVEX_INSTALL_LIBDIR})
# The sanitizers that reserve their memory up front cannot run under an
# address-space limit; the reader tells them from the compiler's macros, and
# from the flags here where the compiler has none (GCC's UndefinedBehavior-
# Sanitizer).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  target_compile_definitions(xj3dshapereader PRIVATE ORVEX_SANITIZED)
endif()

orvex_test(xj3d_exchange_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../tests/OccSignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/EncodingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ShapeFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ImportedSolidTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/GoldenDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/DamagedShapeTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/HostileShapeFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ShapeGraphTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/StepColoursTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/BrepWalkerDifferentialTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/DecimalCommaLocaleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StepModelCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StepTextCheck.cpp
  # The colour and layer writer of Open CASCADE's documents makes the
  # files CAD systems write.
  LIBS xj3d xjdb xjge orvex_occt_exchange utf8cpp TKXDESTEP TKXCAF TKLCAF TKCAF TKCDF)
if(TARGET xj3d_exchange_tests)
  # A stand-in for the reader that misbehaves as the file it is given asks:
  # it starts as the reader does.
  add_executable(xj3d_reader_standin ${CMAKE_CURRENT_LIST_DIR}/../tests/ReaderStandIn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShapeReaderSetup.cpp)
  target_include_directories(xj3d_reader_standin PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(xj3d_reader_standin PRIVATE orvex_test_warnings xj3d orvex_occt_modeling)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    target_compile_definitions(xj3d_reader_standin PRIVATE ORVEX_SANITIZED)
    target_compile_definitions(xj3d_exchange_tests PRIVATE ORVEX_SANITIZED)
  endif()
  add_dependencies(xj3d_exchange_tests xj3dshapereader xj3d_reader_standin)
  target_compile_definitions(xj3d_exchange_tests PRIVATE
    ORVEX_READER_STANDIN="$<TARGET_FILE:xj3d_reader_standin>")
  target_sources(xj3d_exchange_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ShapeReaderTest.cpp)
  # The internal headers of the checks of outside text and shapes; the STEP
  # model check is compiled in, as the exchange module is loaded, not linked.
  target_include_directories(xj3d_exchange_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(xj3d_exchange_tests PRIVATE
    ORVEX_OCCT_DATA_DIR="/usr/share/opencascade/data"
    ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# The fuzz targets' regression seeds, replayed without sanitizers.
if(TARGET xj3d_exchange_tests)
  target_sources(xj3d_exchange_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ReaderSeedsTest.cpp)
endif()
