# Topological naming, the solid and modification bases, extrusion, datum
# planes and the transform component. Included at the end of
# kernel/CMakeLists.txt, so the targets exist already.
target_sources(xj3d PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../naming/TopoNaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/TopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/BooleanTopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/ChamferFilletTopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/DraftTopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/MoveRotateTopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/ShellTopoShapeComparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/GeneratedNaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/SplitOrder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../naming/PieceNumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Solid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SolidModification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DatumPlane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformComp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPlaneToAx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileSweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Extrusion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Revolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Loft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Curve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Helix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FacePlane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DressUp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlendSpine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Chamfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fillet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Draft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidTransform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Move.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mirror.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/Pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/PatternCombination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/PatternArrangement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/ArrangementCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/CellStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/CellLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/RunningShapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/FuseJoins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/PieceKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/CopyNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/PatternCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/FaceChecker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/LinearPattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern/CircularPattern.cpp)
target_link_libraries(xj3d PRIVATE orvex_occt_modeling)

if(TARGET xj3d_tests)
  target_sources(xj3d_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../tests/TopoNamingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ExtrusionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/SolidChainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/RebuildFromStepTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ToolStackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/DatumPlaneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/StoredFrameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/DressUpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/OutwardFaceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/MoveRotateMirrorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternRebuildCountTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternCopyFrameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PieceEndsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternRepeatTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternTwoPatternsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/FailedCombinationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/PatternFailureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/RevolutionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/LoftTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/HelixTest.cpp)
  target_link_libraries(xj3d_tests PRIVATE orvex_occt_modeling)
  target_include_directories(xj3d_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/pattern)
endif()
