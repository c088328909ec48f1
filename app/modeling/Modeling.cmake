# Solid modelling commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExtrudeGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/ExtrudeGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeExtrusion.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeExtrusion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileSketchPick.h
  ${CMAKE_CURRENT_LIST_DIR}/ProfileSketchPick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CutTargetPick.h
  ${CMAKE_CURRENT_LIST_DIR}/CutTargetPick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SolidToCutSelectPreFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/SolidToCutSelectPreFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickStep.h
  ${CMAKE_CURRENT_LIST_DIR}/PickStep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelingCommandTable.h
  ${CMAKE_CURRENT_LIST_DIR}/ModelingCommandTable.cpp
)
