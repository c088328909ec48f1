/*
 * Supplies the parameter names that callers hand to a feature's listing, reading and writing
 * methods, which take them as std::string, so a key matches by its text and not by its pointer.
 * The class holds only constants and has no state or behaviour. Changing a key's text cuts it off
 * from labels and values already filed under the old text.
 */
#pragma once

#include <xj3d/Export.h>

namespace xj3d {

// Parameter keys of the kernel's features. A key is unique within its class
// only ("Radius" belongs to several), so whatever maps a key to a label or a
// stored value keys it by class name and parameter key together.
class XJ3D_API ParamNames {
public:
    // For primitives these are the parameter names in PrimitiveSize, which pairs each with a
    // separate field key used for field access.
    static const char* const BOX_PARAM_LENGTH;
    static const char* const BOX_PARAM_WIDTH;
    static const char* const BOX_PARAM_HEIGHT;
    static const char* const CYLINDER_PARAM_RADIUS;
    static const char* const CYLINDER_PARAM_HEIGHT;
    static const char* const SPHERE_PARAM_RADIUS;
    static const char* const CONE_PARAM_RADIUS;
    static const char* const CONE_PARAM_HEIGHT;
    // The major radius must be at least the minor one; equal radii are accepted because the gap is
    // 0.
    static const char* const TORUS_PARAM_MAJOR_RADIUS;
    static const char* const TORUS_PARAM_MINOR_RADIUS;
    // The outer radius must be at least the inner one plus 0.001, so order matters when both
    // change: going from 10 and 5 to 20 and 15, setting the inner radius first is refused with 30,
    // since 10 is less than 15.001.
    static const char* const TUBE_PARAM_OUTER_RADIUS;
    static const char* const TUBE_PARAM_INNER_RADIUS;
    static const char* const TUBE_PARAM_HEIGHT;
    static const char* const EXTRUSION_PARAM_DEPTH;
    static const char* const EXTRUSION_PARAM_START_OFFSET;
    static const char* const REVOLUTION_PARAM_START_ANGLE;
    static const char* const REVOLUTION_PARAM_END_ANGLE;
    static const char* const IMPORTED_SOLID_PARAM_FILE_PATH;
    static const char* const CHAMFER_DISTANCE1;
    static const char* const FILLET_RADIUS;
    static const char* const SHELL_THICKNESS;
    static const char* const SHELL_DIRECTION;
    static const char* const DRAFT_ANGLE;
    // A vector has one key per component, so changing it by key takes a separate write for each.
    static const char* const MOVE_VECTOR_X;
    static const char* const MOVE_VECTOR_Y;
    static const char* const MOVE_VECTOR_Z;
    static const char* const ROTATE_CENTER_X;
    static const char* const ROTATE_CENTER_Y;
    static const char* const ROTATE_CENTER_Z;
    static const char* const ROTATE_AXIS_DIRECTION_X;
    static const char* const ROTATE_AXIS_DIRECTION_Y;
    static const char* const ROTATE_AXIS_DIRECTION_Z;
    static const char* const ROTATE_ANGLE;
    // Read-only as a parameter: it reports the id of the source solid, which is set through
    // PatternImpl::setSource instead. The matching field key is "_source".
    static const char* const PATTERN_SOURCE;
    static const char* const LINEAR_PATTERN_DIRECTION_1ST_X;
    static const char* const LINEAR_PATTERN_DIRECTION_1ST_Y;
    static const char* const LINEAR_PATTERN_DIRECTION_1ST_Z;
    static const char* const LINEAR_PATTERN_COUNT_1ST;
    static const char* const LINEAR_PATTERN_SPACING_1ST;
    static const char* const LINEAR_PATTERN_DIRECTION_2ND_X;
    static const char* const LINEAR_PATTERN_DIRECTION_2ND_Y;
    static const char* const LINEAR_PATTERN_DIRECTION_2ND_Z;
    static const char* const LINEAR_PATTERN_COUNT_2ND;
    static const char* const LINEAR_PATTERN_SPACING_2ND;
    static const char* const CIRCULAR_PATTERN_CENTER_POINT_X;
    static const char* const CIRCULAR_PATTERN_CENTER_POINT_Y;
    static const char* const CIRCULAR_PATTERN_CENTER_POINT_Z;
    static const char* const CIRCULAR_PATTERN_AXIS_DIRECTION_X;
    static const char* const CIRCULAR_PATTERN_AXIS_DIRECTION_Y;
    static const char* const CIRCULAR_PATTERN_AXIS_DIRECTION_Z;
    static const char* const CIRCULAR_PATTERN_TOTAL_ANGLE;
    static const char* const CIRCULAR_PATTERN_INSTANCE_COUNT;
    static const char* const CIRCULAR_PATTERN_IS_CLOCKWISE;
    static const char* const HELIX_PITCH;
    static const char* const HELIX_TURNS;
    static const char* const HELIX_START_ANGLE;
    static const char* const HELIX_IS_CLOCKWISE;
    static const char* const HELIX_IS_REVERSED;
};

}  // namespace xj3d
