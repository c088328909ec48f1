target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapResult.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapResultPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapResultPoint.cpp
)
# 3-D snap points and the snap-object factory.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapEndPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapMiddlePoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapCenterPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapCoordinatePoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.cpp
)

# The snap-object creators, one per kind of element, and the points they share.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectCreators.h
  ${CMAKE_CURRENT_LIST_DIR}/ElemSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/ShapeSnapPoints.h
  ${CMAKE_CURRENT_LIST_DIR}/ShapeSnapPoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanePoints.h
  ${CMAKE_CURRENT_LIST_DIR}/PlanePoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntitySnapPoints.h
  ${CMAKE_CURRENT_LIST_DIR}/EntitySnapPoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EmptySnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SolidSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SolidSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SphereSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SphereSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelixSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/HelixSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BooleanSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/BooleanSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPointSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchPointSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchLineSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchLineSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCenterLineSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchCenterLineSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCircleSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchCircleSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchArcSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchArcSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseArcSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseArcSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSplineSnapObjectCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSplineSnapObjectCreator.cpp
)

# Sketch snapping: snap objects, results, contexts and the sketch snap system.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AngleSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/HorizontalSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/VerticalSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/VerticalSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParallelSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/ParallelSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PerpendicularSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/PerpendicularSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignXSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/AlignYSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/EqualSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/PointOnCurveSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/PointSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/TypedPointSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyPointSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.cpp
)

# Small one-class sources compile several times faster without the target's
# precompiled header: loading it costs more than everything they include.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/SnapResultPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeSnapPoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanePoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntitySnapPoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SolidSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BooleanSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPointSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchLineSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCenterLineSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchCircleSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchArcSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchEllipseArcSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSplineSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerticalSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParallelSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PerpendicularSnapObject.cpp
  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# Sketch snap queries, their geometry, feedback and tip icons.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapQueries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapPicked.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapFree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapFeedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapTipWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapTipWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapTipIcons.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapTipIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapTipMouseFollow.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapTipMouseFollow.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SnapGeometry.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
