target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObject.h
)

# Sketch snapping: snap objects, results, contexts and the sketch snap system.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapContext.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchSnapSystem.cpp
)
