# Command framework and document commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BSplineUtils.h
  ${CMAKE_CURRENT_LIST_DIR}/BSplineUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogRunner.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorText.h
  ${CMAKE_CURRENT_LIST_DIR}/ErrorText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeQueries.h
  ${CMAKE_CURRENT_LIST_DIR}/ShapeQueries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchChecks.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransactionUtils.h
  ${CMAKE_CURRENT_LIST_DIR}/TransactionUtils.cpp
)
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GuiCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/GuiCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMakeElement.h
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMakeElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointInput.h
  ${CMAKE_CURRENT_LIST_DIR}/PointInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OneShotCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/OneShotCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SelectGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.cpp
)

# Saving the current document and the question before it is dropped.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentSaving.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentSaving.cpp
)

# Document file, undo and redo, and view commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UndoRedoCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/UndoRedoCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewCommands.cpp
)
