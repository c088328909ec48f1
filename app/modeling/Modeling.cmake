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
  # Revolution, sweep, loft, helix, booleans and merge.
  ${CMAKE_CURRENT_LIST_DIR}/MakeSolidFeature.h
  ${CMAKE_CURRENT_LIST_DIR}/CutCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeSolidFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeRevolution.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeRevolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevolveGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/RevolveGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeSweep.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeSweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SweepGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SweepGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeLoft.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeLoft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoftGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/LoftGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelixGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/HelixGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BooleanSelFilters.h
  ${CMAKE_CURRENT_LIST_DIR}/BooleanSelFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BooleanGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/BooleanGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MergeGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/MergeGuiCmd.cpp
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
