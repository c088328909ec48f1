target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapObject.h
)
