# Parameter dialogs in which commands ask for their numbers, and the font
# registry behind the sketch text dialog.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChamferDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChamferDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/ChamferDistanceLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogForms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogForms.h
  ${CMAKE_CURRENT_LIST_DIR}/DoubleValueInputDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoubleValueInputDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/DoubleValueLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/DoubleValueRange.h
  ${CMAKE_CURRENT_LIST_DIR}/EquationDrivenSplineDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EquationDrivenSplineDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/ExpressionConstants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpressionConstants.h
  ${CMAKE_CURRENT_LIST_DIR}/FilletDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilletDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/FilletRadiusLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/FontRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/HelixDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelixDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyPassingLineEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyPassingLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/LengthInputDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LengthInputDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/LinearPatternDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinearPatternDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/PolarArrayLimits.h
  ${CMAKE_CURRENT_LIST_DIR}/PolygonSidesLineEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchPolarArrayDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPolarArrayDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchPolygonDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchPolygonDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchRectArrayDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchRectArrayDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SketchTextDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SketchTextDialog.h
)
# Face names of the font files for the font registry.
target_link_libraries(OrvexApp PRIVATE Freetype::Freetype)

# The fields' parse-and-check without widgets, which the fuzz targets run too.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FieldParsing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldParsing.h)
