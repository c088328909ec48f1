target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObject.h
)
# 3-D snap points and the snap-object factory.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectCreators.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObjectCreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.cpp
)


# Sketch snapping: snap objects, results, contexts and the sketch snap system.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.cpp
)
