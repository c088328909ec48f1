/*
 * Declares the text keys by which sketch entities' values are listed, read and set as parameters
 * through string names. Each constant is a pointer whose text is set in its definition, so this
 * header gives no text to the compiler. Because some texts recur between classes, a key identifies
 * a value only together with the entity it is asked of.
 */
#pragma once

#include <xj3d/Export.h>

namespace xj3d {

// Parameter keys of the sketch entities. Several texts recur between classes
// ("StartPoint X" of lines and centre lines); the arc's angles are written
// without a blank ("StartAngle") and the elliptical arc's with one
// ("Start Angle"), and the program's label table depends on exactly these texts.
class XJ3D_API SketchParamNames {
public:
    // Belongs to the curve base, whose names a line or spline lists before its own. Construction
    // curves take no part in paths and profiles, but a construction centre line still counts as
    // the axis of a revolution.
    static const char* const SKETCH_CURVE_IS_CONSTRUCTION;

    // A point is no curve, so the construction key above is not among the names it inherits from a
    // curve.
    static const char* const SKETCH_POINT_PARAM_POSITION_X;
    static const char* const SKETCH_POINT_PARAM_POSITION_Y;

    static const char* const SKETCH_LINE_PARAM_START_X;
    static const char* const SKETCH_LINE_PARAM_START_Y;
    static const char* const SKETCH_LINE_PARAM_END_X;
    static const char* const SKETCH_LINE_PARAM_END_Y;
    // A line stores just its two end points, so length and angle are derived from them: (0, 0) to
    // (3, 4) has length 5.
    static const char* const SKETCH_LINE_PARAM_LENGTH;
    static const char* const SKETCH_LINE_PARAM_ANGLE;

    static const char* const SKETCH_CENTER_LINE_PARAM_START_X;
    static const char* const SKETCH_CENTER_LINE_PARAM_START_Y;
    static const char* const SKETCH_CENTER_LINE_PARAM_END_X;
    static const char* const SKETCH_CENTER_LINE_PARAM_END_Y;

    static const char* const SKETCH_CIRCLE_PARAM_CENTER_X;
    static const char* const SKETCH_CIRCLE_PARAM_CENTER_Y;
    static const char* const SKETCH_CIRCLE_PARAM_RADIUS;
    static const char* const SKETCH_CIRCLE_PARAM_DIAMETER;
    static const char* const SKETCH_CIRCLE_PARAM_PERIMETER;
    static const char* const SKETCH_CIRCLE_PARAM_AREA;

    static const char* const SKETCH_ARC_PARAM_CENTER_X;
    static const char* const SKETCH_ARC_PARAM_CENTER_Y;
    static const char* const SKETCH_ARC_PARAM_RADIUS;
    static const char* const SKETCH_ARC_PARAM_START_ANGLE;
    static const char* const SKETCH_ARC_PARAM_END_ANGLE;
    static const char* const SKETCH_ARC_PARAM_TOTAL_ANGLE;
    static const char* const SKETCH_ARC_PARAM_LENGTH;

    static const char* const SKETCH_ELLIPSE_PARAM_CENTER_X;
    static const char* const SKETCH_ELLIPSE_PARAM_CENTER_Y;
    static const char* const SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS;
    static const char* const SKETCH_ELLIPSE_PARAM_MINOR_RADIUS;
    static const char* const SKETCH_ELLIPSE_PARAM_RADIUS_RATIO;
    static const char* const SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE;
    static const char* const SKETCH_ELLIPSE_PARAM_PERIMETER;
    static const char* const SKETCH_ELLIPSE_PARAM_AREA;

    static const char* const SKETCH_ELLIPSE_ARC_PARAM_CENTER_X;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_CENTER_Y;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_MAJOR_RADIUS;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_MINOR_RADIUS;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_RADIUS_RATIO;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_MAJOR_AXIS_ANGLE;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_END_ANGLE;
    static const char* const SKETCH_ELLIPSE_ARC_PARAM_PERIMETER;

    // The degree plus one, as an integer: degree 3 reads as 4. Since setDegree accepts 1 to 5, the
    // matching orders are 2 to 6.
    static const char* const SKETCH_SPLINE_ORDER;
};

}  // namespace xj3d
