# Solid modelling commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExtrudeGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/ExtrudeGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MakeExtrusion.h
  ${CMAKE_CURRENT_LIST_DIR}/MakeExtrusion.cpp
)
