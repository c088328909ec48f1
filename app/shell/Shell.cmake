target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationBase.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
)
