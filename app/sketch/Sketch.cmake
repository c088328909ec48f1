target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchEnvironment.h
)

# Sketch editing mode, drawing commands and curve parameters.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchEnvironment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchGuiCmdBase.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchGuiCmdBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawing.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPointSteps.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchPointSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeSketchSegments.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeSketchSegments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPlaneSelFilterFunctor.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchPlaneSelFilterFunctor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewSketchGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/NewSketchGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchModeCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchModeCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawLineGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawLineGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawCenterLineGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawCenterLineGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawRectangleGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawRectangleGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeSketchEntity.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawPointGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawPointGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawLineTangentGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawLineTangentGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawCircleGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawCircleGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawArcGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawArcGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawEllipseGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawEllipseGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawSplineGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawSplineGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurveParameters.h
  ${CMAKE_CURRENT_LIST_DIR}/CurveParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTable.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTable.cpp
)

# Extend and trim: the intersection graphs and their commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchEditGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchEditGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchExtendGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchExtendGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchTrimGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchTrimGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchGraphGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchGraphGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchExtendGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchExtendGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchTrimGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchTrimGuiCmd.cpp
)

# Regular polygons, equation-driven splines and sketch text.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawPolygonGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchDrawPolygonGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchEquationDrivenSplineCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchEquationDrivenSplineCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchTextCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchTextCommand.cpp
)

# Fillet, chamfer, offset, arrays and the relocated coordinate system.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchSplinePart.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSplinePart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchFilletGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchFilletGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCornerGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchCornerGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchFilletGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchFilletGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchChamferGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchChamferGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchOffsetGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchOffsetGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchRelocateCsysGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchRelocateCsysGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchArrayGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchArrayGuiCmd.cpp
)
