/*
 * Defines the text of the parameter names by which sketch entities are read and edited.
 * Implementations such as SketchLineImpl and SketchPointImpl list these strings and compare an
 * incoming name with them character by character, so case and spaces count. The same text serves
 * several kinds of entity, so a name has meaning only together with the entity it is used on. The
 * pointers are set from literals before any dynamic initialisation runs, so other static objects
 * can use them.
 */
#include <xj3d/SketchParamNames.h>

namespace xj3d {

const char* const SketchParamNames::SKETCH_CURVE_IS_CONSTRUCTION = "IsConstruction";

// SketchPointImpl lists these two after the names of its base class and maps each to one
// coordinate of its position.
const char* const SketchParamNames::SKETCH_POINT_PARAM_POSITION_X = "Position X";
const char* const SketchParamNames::SKETCH_POINT_PARAM_POSITION_Y = "Position Y";

const char* const SketchParamNames::SKETCH_LINE_PARAM_START_X = "StartPoint X";
const char* const SketchParamNames::SKETCH_LINE_PARAM_START_Y = "StartPoint Y";
const char* const SketchParamNames::SKETCH_LINE_PARAM_END_X = "EndPoint X";
const char* const SketchParamNames::SKETCH_LINE_PARAM_END_Y = "EndPoint Y";
// SketchLineImpl does not store length or angle: reading derives them from the two end points, and
// writing moves the end point. The angle is in degrees.
const char* const SketchParamNames::SKETCH_LINE_PARAM_LENGTH = "Length";
const char* const SketchParamNames::SKETCH_LINE_PARAM_ANGLE = "Angle";

// Same text as the names for the line's end points, so code that works by name can treat both
// kinds alike.
const char* const SketchParamNames::SKETCH_CENTER_LINE_PARAM_START_X = "StartPoint X";
const char* const SketchParamNames::SKETCH_CENTER_LINE_PARAM_START_Y = "StartPoint Y";
const char* const SketchParamNames::SKETCH_CENTER_LINE_PARAM_END_X = "EndPoint X";
const char* const SketchParamNames::SKETCH_CENTER_LINE_PARAM_END_Y = "EndPoint Y";

const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_CENTER_X = "CenterPoint X";
const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_CENTER_Y = "CenterPoint Y";
const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_RADIUS = "Radius";
const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_DIAMETER = "Diameter";
const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_PERIMETER = "Perimeter";
const char* const SketchParamNames::SKETCH_CIRCLE_PARAM_AREA = "Area";

const char* const SketchParamNames::SKETCH_ARC_PARAM_CENTER_X = "CenterPoint X";
const char* const SketchParamNames::SKETCH_ARC_PARAM_CENTER_Y = "CenterPoint Y";
const char* const SketchParamNames::SKETCH_ARC_PARAM_RADIUS = "Radius";
// Written without a space, unlike the start and end angle of the ellipse arc below; a caller has
// to use the spelling of the right entity.
const char* const SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE = "StartAngle";
const char* const SketchParamNames::SKETCH_ARC_PARAM_END_ANGLE = "EndAngle";
const char* const SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE = "Total Angle";
const char* const SketchParamNames::SKETCH_ARC_PARAM_LENGTH = "Length";

const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X = "CenterPoint X";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y = "CenterPoint Y";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS = "Major Radius";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS = "Minor Radius";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO = "Radius Ratio";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE = "Major Axis Angle";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER = "Perimeter";
const char* const SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA = "Area";

const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_CENTER_X = "CenterPoint X";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_CENTER_Y = "CenterPoint Y";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MAJOR_RADIUS = "Major Radius";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MINOR_RADIUS = "Minor Radius";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_RADIUS_RATIO = "Radius Ratio";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MAJOR_AXIS_ANGLE = "Major Axis Angle";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE = "Start Angle";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_END_ANGLE = "End Angle";
const char* const SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_PERIMETER = "Perimeter";

const char* const SketchParamNames::SKETCH_SPLINE_ORDER = "Order";

}  // namespace xj3d
