# Command event routing: the view's event-handler chain.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CmdEventHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CmdEventHandlerMgr.h
  ${CMAKE_CURRENT_LIST_DIR}/CmdEventHandlerMgr.cpp
)
