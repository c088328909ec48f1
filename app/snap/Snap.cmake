target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObject.h
)
# 3-D snap points and the snap-object factory.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectCreators.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectCreators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/SnapObjectFactory.cpp
)
