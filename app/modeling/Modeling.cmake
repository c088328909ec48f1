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

# Datum-plane commands and their element maker.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MakeDatumPlane.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeDatumPlane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DatumPlnCmdSteps.h
  ${CMAKE_CURRENT_LIST_DIR}/DatumPlnCmdSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CoincidentDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/CoincidentDatumPlnCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParallelDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/ParallelDatumPlnCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AngularDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/AngularDatumPlnCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NormalToEdgeDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/NormalToEdgeDatumPlnCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TangentDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/TangentDatumPlnCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Through3PointsDatumPlnCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/Through3PointsDatumPlnCmd.cpp
)
