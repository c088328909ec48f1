/*
 * Defines the numeric limits and the parameter names that the features share. The names are the
 * texts by which parameters are listed, read and set, so a feature and its callers meet on the
 * text and not on the constant. The values are all literals, fixed before any code runs, which
 * lets other files use them in their own namespace-scope tables, as Move.cpp does for its vector
 * names.
 */
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>

namespace xj3d {

// Being above zero, this shuts out zero and negative values wherever it serves as a lower bound.
const double kMinValue = 0.001;
const double kMaxValue = 1000000.0;
// At both helix limits, pitch times turns is 100,000,000, a hundred times kMaxValue, so these two
// limits alone do not keep that product within the general range.
const double kMaxHelixPitch = 100000.0;
const double kMaxHelixTurns = 1000.0;
// Two counts within this limit can still multiply past kMaxLinearPatternInstances: 1000 by 2 gives
// 2000, above 1800.
const uint32_t kMaxLinearPatternCount = 1000;
const uint32_t kMaxCircularPatternCount = 1000;
// Instances that the one general operation combines in about ten seconds
// on one core (a plate with that many holes).
const uint32_t kMaxLinearPatternInstances = 1800;
// The double nearest to 89.9 * pi / 180.
const double kMaxDraftAngle = 1.5690509975429023;

// A text is unique only within one kind of element: "Height" serves box, cylinder, cone and tube
// alike. Code that handles several kinds has to know the element as well as the name.
const char* const ParamNames::BOX_PARAM_LENGTH = "Length";
const char* const ParamNames::BOX_PARAM_WIDTH = "Width";
const char* const ParamNames::BOX_PARAM_HEIGHT = "Height";
const char* const ParamNames::CYLINDER_PARAM_RADIUS = "Radius";
const char* const ParamNames::CYLINDER_PARAM_HEIGHT = "Height";
const char* const ParamNames::SPHERE_PARAM_RADIUS = "Radius";
const char* const ParamNames::CONE_PARAM_RADIUS = "Radius";
const char* const ParamNames::CONE_PARAM_HEIGHT = "Height";
const char* const ParamNames::TORUS_PARAM_MAJOR_RADIUS = "MajorRadius";
const char* const ParamNames::TORUS_PARAM_MINOR_RADIUS = "MinorRadius";
const char* const ParamNames::TUBE_PARAM_OUTER_RADIUS = "OuterRadius";
const char* const ParamNames::TUBE_PARAM_INNER_RADIUS = "InnerRadius";
const char* const ParamNames::TUBE_PARAM_HEIGHT = "Height";
const char* const ParamNames::EXTRUSION_PARAM_DEPTH = "Depth";
const char* const ParamNames::EXTRUSION_PARAM_START_OFFSET = "StartOffset";
const char* const ParamNames::REVOLUTION_PARAM_START_ANGLE = "StartAngle";
const char* const ParamNames::REVOLUTION_PARAM_END_ANGLE = "EndAngle";
const char* const ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH = "FilePath";
// The text carries no digit although the constant does, so the one cannot be derived from the
// other.
const char* const ParamNames::CHAMFER_DISTANCE1 = "Distance";
const char* const ParamNames::FILLET_RADIUS = "Radius";
const char* const ParamNames::SHELL_THICKNESS = "Thickness";
const char* const ParamNames::SHELL_DIRECTION = "Direction";
const char* const ParamNames::DRAFT_ANGLE = "Angle";
// Move.cpp lists these three in x, y, z order and takes the position as the component index.
const char* const ParamNames::MOVE_VECTOR_X = "VectorX";
const char* const ParamNames::MOVE_VECTOR_Y = "VectorY";
const char* const ParamNames::MOVE_VECTOR_Z = "VectorZ";
const char* const ParamNames::ROTATE_CENTER_X = "CenterX";
const char* const ParamNames::ROTATE_CENTER_Y = "CenterY";
const char* const ParamNames::ROTATE_CENTER_Z = "CenterZ";
const char* const ParamNames::ROTATE_AXIS_DIRECTION_X = "AxisDirectionX";
const char* const ParamNames::ROTATE_AXIS_DIRECTION_Y = "AxisDirectionY";
const char* const ParamNames::ROTATE_AXIS_DIRECTION_Z = "AxisDirectionZ";
const char* const ParamNames::ROTATE_ANGLE = "Angle";
const char* const ParamNames::PATTERN_SOURCE = "Source";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_1ST_X = "Direction1stX";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_1ST_Y = "Direction1stY";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_1ST_Z = "Direction1stZ";
const char* const ParamNames::LINEAR_PATTERN_COUNT_1ST = "Count1st";
const char* const ParamNames::LINEAR_PATTERN_SPACING_1ST = "Spacing1st";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_2ND_X = "Direction2ndX";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_2ND_Y = "Direction2ndY";
const char* const ParamNames::LINEAR_PATTERN_DIRECTION_2ND_Z = "Direction2ndZ";
const char* const ParamNames::LINEAR_PATTERN_COUNT_2ND = "Count2nd";
const char* const ParamNames::LINEAR_PATTERN_SPACING_2ND = "Spacing2nd";
// The centre texts differ from those of the rotation ("CenterPointX" against "CenterX"), while the
// axis direction texts below are the same in both.
const char* const ParamNames::CIRCULAR_PATTERN_CENTER_POINT_X = "CenterPointX";
const char* const ParamNames::CIRCULAR_PATTERN_CENTER_POINT_Y = "CenterPointY";
const char* const ParamNames::CIRCULAR_PATTERN_CENTER_POINT_Z = "CenterPointZ";
const char* const ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_X = "AxisDirectionX";
const char* const ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_Y = "AxisDirectionY";
const char* const ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_Z = "AxisDirectionZ";
const char* const ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE = "TotalAngle";
const char* const ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT = "InstanceCount";
// Note the capital W. Names are compared exactly, so "IsClockwise" would not match.
const char* const ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE = "IsClockWise";
const char* const ParamNames::HELIX_PITCH = "Pitch";
const char* const ParamNames::HELIX_TURNS = "Turns";
const char* const ParamNames::HELIX_START_ANGLE = "StartAngle";
const char* const ParamNames::HELIX_IS_CLOCKWISE = "IsClockWise";
const char* const ParamNames::HELIX_IS_REVERSED = "IsReversed";

}  // namespace xj3d
