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

# Snap contexts of the input steps.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SnapContexts.h
)

# Command context menu, cursor-side value fields, previews and the geometry they share.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommandGeometryUtils.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandGeometryUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdControls.h
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMenuActionMgr.h
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdMenuActionMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiCmdTransient.h
)

# Command previews, one class per file.
set(ORVEX_PREVIEW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/previews/PreviewGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/GuiCmdTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchPlaneFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/CenterPointTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/LineTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/PointTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchArcTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCircleTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchEllipseTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCsysTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCurveTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchDotLineTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchPointTransient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/InvalidSketchToolTip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/previews/ValidSketchTransient.cpp
)
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/previews/PreviewGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/GuiCmdTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchPlaneFrame.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/CenterPointTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/LineTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/PointTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchArcTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCircleTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchEllipseTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCsysTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchCurveTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchDotLineTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/SketchPointTransient.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/InvalidSketchToolTip.h
  ${CMAKE_CURRENT_LIST_DIR}/previews/ValidSketchTransient.h
  ${ORVEX_PREVIEW_SOURCES}
)

# Geometry of picked faces, edges, curves and planes, and the face filter of
# the commands that pick them.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PickedGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/PickedGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SolidFaceSelFilterFunctor.h
  ${CMAKE_CURRENT_LIST_DIR}/SolidFaceSelFilterFunctor.cpp
)

# Show, hide, the element clipboard and the paste at an insertion point.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CopyPasteUtil.h
  ${CMAKE_CURRENT_LIST_DIR}/CopyPasteUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/HideCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/ShowHideCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CopyClipCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/PasteClipCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/ClipCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasteElements.h
  ${CMAKE_CURRENT_LIST_DIR}/PasteElements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopLevelSolids.h
  ${CMAKE_CURRENT_LIST_DIR}/TopLevelSolids.cpp
)

# Export of solids and sketches, import of STEP and BREP solids: one class per
# file, gathered by Exchange.h.
set(ORVEX_EXCHANGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/WriteReplacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Exporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrepExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IgesExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StlExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Importer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchImporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfFileWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfSketchExporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfScreening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfReaderAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfSketchImporter.cpp
)
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Exchange.h
  ${CMAKE_CURRENT_LIST_DIR}/WriteReplacing.h
  ${CMAKE_CURRENT_LIST_DIR}/Exporter.h
  ${CMAKE_CURRENT_LIST_DIR}/BrepExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/IgesExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/StepExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/StlExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/Importer.h
  ${CMAKE_CURRENT_LIST_DIR}/BrepImporter.h
  ${CMAKE_CURRENT_LIST_DIR}/StepImporter.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchImporter.h
  ${CMAKE_CURRENT_LIST_DIR}/DxfFileWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/DxfSketchExporter.h
  ${CMAKE_CURRENT_LIST_DIR}/DxfScreening.h
  ${CMAKE_CURRENT_LIST_DIR}/DxfReaderAdapter.h
  ${CMAKE_CURRENT_LIST_DIR}/DxfSketchImporter.h
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeRegistries.h
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeRegistries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeCommands.cpp
  ${ORVEX_EXCHANGE_SOURCES}
)
# By library only: the headers are included as <dxflib/...>, which keeps
# dxflib's folder off every include path of the program and its tests.
target_link_libraries(OrvexApp PRIVATE ${DXFLIB_LINK_LIBRARIES})

# Document file, undo and redo, and view commands.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UndoRedoCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/UndoRedoCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewCommands.cpp
)

# Small one-class sources compile several times faster without the target's
# precompiled header: loading it costs more than everything they include.
set_source_files_properties(${ORVEX_PREVIEW_SOURCES} ${ORVEX_EXCHANGE_SOURCES}
  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# Copy, move, rotate and mirror, sketch mirror and scale, distance measuring.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TransformGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/TransformGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CopyGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/CopyGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/MoveGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/RotateGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrorGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/MirrorGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchMirrorGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchMirrorGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchScaleGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchScaleGuiCmd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasureDistanceGuiCmd.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasureDistanceGuiCmd.cpp
)
