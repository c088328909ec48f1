#pragma once

// Plane and space geometry shared by the interactive commands. Angles are in
// radians, counter-clockwise positive. Nothing here keeps state.

#include <xjge/Arc2.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <array>
#include <vector>

class gp_Trsf;

namespace osg {
class Matrixd;
class Quat;
}  // namespace osg

namespace xj3d {
class SketchPlane;
}

// One common tangent: the contact on the first circle (x, y), then the
// contact on the second (x, y).
using TangentSegment = std::array<double, 4>;

// Rotation angles (X, Y, Z): the turn qY * qX * qZ about the world axes, so a
// vector turns first about Z, then about X, then about Y.
struct RotationAngles {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Circle through p1, p2 and p3 as a counter-clockwise arc that runs between
// p1 and p2 and passes p3. False for coincident or collinear points.
bool arcThrough3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                       xjge::Vector2& center, double& radius, double& startAngle, double& endAngle);
// The arc from p1 to p3 through p2; the zero arc when no such arc exists.
xjge::Arc2 makeArcFrom3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3);
bool circleThrough3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                          xjge::Vector2& center, double& radius);

// Common tangents; `segments` is emptied first. True when one was found.
bool tangentLinesCircleCircle(const xjge::Vector2& c1, double r1, const xjge::Vector2& c2, double r2,
                              std::vector<TangentSegment>& segments, double tolerance);
bool tangentLinesCircleArc(const xjge::Vector2& c1, double r1, const xjge::Vector2& c2, double r2,
                           double startAngle, double endAngle, std::vector<TangentSegment>& segments,
                           double tolerance);
bool tangentLinesArcArc(const xjge::Vector2& c1, double r1, double start1, double end1, const xjge::Vector2& c2,
                        double r2, double start2, double end2, std::vector<TangentSegment>& segments,
                        double tolerance);

// The rotation that carries the model axes onto the plane's x, y and normal.
RotationAngles planeToRotationAngles(const xj3d::SketchPlane& plane);
osg::Quat planeToQuaternion(const xj3d::SketchPlane& plane);
// Splits a quaternion into the angles of qY * qX * qZ; the result is unused.
double decomposeQuaternion(const osg::Quat& q, double& zAngle, double& xAngle, double& yAngle);
RotationAngles quaternionToRotationAngles(const osg::Quat& q);
// The quaternion qY * qX * qZ of the angles.
osg::Quat rotationAnglesToQuaternion(const RotationAngles& angles);

// Rotate by the angles, then move to the position.
osg::Matrixd makePositionRotationMatrix(const xjge::Vector3& position, const RotationAngles& angles);
gp_Trsf makePositionRotationTrsf(const xjge::Vector3& position, const RotationAngles& angles);

// The point of the ellipse met by the ray from the centre at the angle t * 2 pi
// from the major axis (t clamped to [0, 1]).
xjge::Vector2 pointOnEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio, double t);
// Angle from a to b in [0, 2 pi), counter-clockwise seen against the reference normal.
double signedAngleAbout(const xjge::Vector3& a, const xjge::Vector3& b, const xjge::Vector3& reference);
xjge::Vector2 rotatePoint(const xjge::Vector2& point, const xjge::Vector2& center, double angle);
// The angle reduced into [0, 2 pi).
double normalizeAngle(double angle);
// Between a polar angle about an ellipse's centre (from the major axis) and
// the ellipse parameter of the same point, both in [0, 2 pi); 0 when either
// radius is 1e-10 or less.
double ellipseAngleToParameter(double angle, double majorRadius, double minorRadius);
double ellipseParameterToAngle(double parameter, double majorRadius, double minorRadius);
