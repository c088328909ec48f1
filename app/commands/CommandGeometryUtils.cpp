/*
 * Computes circles, arcs, common tangents, ellipse points and rotations from plain values. The
 * three-point functions share one routine for the centre, and the tangents to arcs are the circle
 * tangents filtered by contact point. The rotation helpers keep to one order of turns, so the
 * OpenSceneGraph and Open CASCADE transforms built from the same angles agree. Several tests are
 * written as negated comparisons so that NaN takes the rejecting branch.
 */
#include "commands/CommandGeometryUtils.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchPlane.h>

#include <osg/Matrixd>
#include <osg/Quat>

#include <gp_Ax1.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

double directionAngle(const xjge::Vector2& center, const xjge::Vector2& point)
{
    return normalizeAngle(std::atan2(point.y() - center.y(), point.x() - center.x()));
}

// Centre of the circle through three points; false when two coincide or all
// three are collinear.
bool centerThrough3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                          xjge::Vector2& center)
{
    if (p1 == p2 || p2 == p3 || p1 == p3)
        return false;
    const xjge::Vector2 d2 = p3 - p2;
    // The centre lies on the perpendicular bisector of p1 p2, at mid12 plus s times that line's
    // normal, with s chosen to reach the bisector of p2 p3 too. g is the normal's dot product with
    // d2 and twice the signed triangle area, so it vanishes for collinear points. For (1, 0), (0,
    // 1), (-1, 0): g = 2, s = 0.5, and (0.5, 0.5) + 0.5 * (-1, -1) gives (0, 0).
    const double g = (p1.y() - p2.y()) * (p3.x() - p2.x()) + (p3.y() - p2.y()) * (p2.x() - p1.x());
    if (std::fabs(g) <= 1e-10)
        return false;
    const xjge::Vector2 mid12 = (p1 + p2) / 2.0;
    const xjge::Vector2 mid23 = (p2 + p3) / 2.0;
    const double s = (mid23 - mid12).dot(d2) / g;
    center = mid12 + xjge::Vector2(p1.y() - p2.y(), p2.x() - p1.x()) * s;
    return true;
}

// Hamilton product a * b: b turns first, then a.
osg::Quat hamilton(const osg::Quat& a, const osg::Quat& b)
{
    // Written out because osg::Quat's own operator* multiplies in the opposite order.
    const double ax = a.x(), ay = a.y(), az = a.z(), aw = a.w();
    const double bx = b.x(), by = b.y(), bz = b.z(), bw = b.w();
    return osg::Quat(aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                     aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz);
}

bool onArc(const xjge::Vector2& center, double x, double y, double start, double end)
{
    // Only the direction from the centre is tested; that the point lies on the circle follows from
    // how the tangents are built.
    const double angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, xjge::Vector2(x, y) - center);
    return xjge::isAngleInArc(angle, start, end, 1e-10);
}

}  // namespace

double normalizeAngle(double angle)
{
    double a = std::fmod(angle, kTwoPi);
    // fmod keeps the sign of the angle, so -pi/2 arrives here negative and becomes 3 pi/2.
    if (a < 0.0)
        a += kTwoPi;
    // A tiny negative angle such as -1e-20 rounds to exactly 2 pi in the addition above; 0 keeps
    // the upper bound open.
    if (a >= kTwoPi)
        a = 0.0;
    return a;
}

double ellipseAngleToParameter(double angle, double majorRadius, double minorRadius)
{
    if (!(majorRadius > 1e-10 && minorRadius > 1e-10))
        return 0.0;
    // The point at parameter t is (a cos t, b sin t). Scaling both atan2 arguments instead of
    // dividing keeps the quadrant and copes with quarter turns. With radii 2 and 1, the angle 45
    // degrees becomes atan2(2, 1) in proportion, about 63.4 degrees, and ellipseParameterToAngle
    // leads back to 45.
    return normalizeAngle(std::atan2(majorRadius * std::sin(angle), minorRadius * std::cos(angle)));
}

double ellipseParameterToAngle(double parameter, double majorRadius, double minorRadius)
{
    if (!(majorRadius > 1e-10 && minorRadius > 1e-10))
        return 0.0;
    return normalizeAngle(std::atan2(minorRadius * std::sin(parameter), majorRadius * std::cos(parameter)));
}

bool circleThrough3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                          xjge::Vector2& center, double& radius)
{
    // Solved into a local, so center and radius keep their values on failure.
    xjge::Vector2 c;
    if (!centerThrough3Points(p1, p2, p3, c))
        return false;
    center = c;
    radius = (p1 - c).length();
    return true;
}

bool arcThrough3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                       xjge::Vector2& center, double& radius, double& startAngle, double& endAngle)
{
    xjge::Vector2 c;
    double r = 0.0;
    if (!circleThrough3Points(p1, p2, p3, c, r))
        return false;
    double start = directionAngle(c, p1);
    double end = directionAngle(c, p2);
    double a = directionAngle(c, p3);
    // Lifting p2 and p3 to or past the start makes plain comparison follow the counter-clockwise
    // order from p1.
    if (end < start)
        end += kTwoPi;
    if (a < start)
        a += kTwoPi;
    if (!(end > a)) {
        // p3 is not on the way from p1 to p2: the arc runs from p2 to p1.
        const double p1Angle = start;
        start = end;
        end = p1Angle;
    }
    center = c;
    radius = r;
    // The angles are not reduced again: either may reach 2 pi or more, and after the swap the end
    // is the smaller number. For p1 (1, 0), p2 (0, 1), p3 (-1, 0) the arc starts at pi/2 and ends
    // at 0.
    startAngle = start;
    endAngle = end;
    return true;
}

xjge::Arc2 makeArcFrom3Points(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3)
{
    const double collinear =
        (p3.y() - p1.y()) * (p2.x() - p1.x()) - (p3.x() - p1.x()) * (p2.y() - p1.y());
    if (!(std::fabs(collinear) >= 1e-10))
        return {};
    xjge::Vector2 c;
    if (!centerThrough3Points(p1, p2, p3, c))
        return {};
    const double radius = (p1 - c).length();
    const double a1 = std::atan2(p1.y() - c.y(), p1.x() - c.x());
    const double a3 = std::atan2(p3.y() - c.y(), p3.x() - c.x());
    // Besides a radius below the limit, p1 and p3 in the same direction are refused, since no
    // sweep could be told from them.
    if (!(radius >= xj3d::kMinValue) || a1 == a3)
        return {};
    auto positive = [](double angle) { return angle < 0.0 ? angle + kTwoPi : angle; };
    const double a = positive(a1);
    double w = positive(a3);
    double m = positive(std::atan2(p2.y() - c.y(), p2.x() - c.x()));
    if (a > w)
        w += kTwoPi;
    if (a > m)
        m += kTwoPi;
    // w and m now count counter-clockwise from p1. With p1 (1, 0) and p3 (-1, 0), a p2 at (0, 1)
    // has m = pi/2 below w = pi, so the arc runs from 0 to pi. A p2 at (0, -1) has m = 3 pi/2, and
    // the arc starts at p3 instead, from pi to 0.
    if (w > m)
        return xjge::Arc2(c, radius, a, w > kTwoPi ? w - kTwoPi : w);
    return xjge::Arc2(c, radius, w > kTwoPi ? w - kTwoPi : w, a);
}

bool tangentLinesCircleCircle(const xjge::Vector2& c1, double r1, const xjge::Vector2& c2, double r2,
                              std::vector<TangentSegment>& segments, double tolerance)
{
    segments.clear();
    segments.reserve(4);
    const double d = (c2 - c1).length();
    if (!(d > tolerance) || !(r1 > tolerance) || !(r2 > tolerance))
        return false;
    const xjge::Vector2 n = (c2 - c1) / d;
    const xjge::Vector2 p(-n.y(), n.x());
    // k is the tangent's unit normal and l its share along the line of centres. Both contacts lie
    // on one line when d * l equals r1 - r2 * sign2, which gives the ratios passed in below. For d
    // = 5, r1 = 3, r2 = 1 the inner ratio is 0.8, so t = 0.6, and with c1 at the origin and c2 at
    // (5, 0) the contacts are (2.4, 1.8) and (4.2, -0.6).
    auto append = [&](double ratio, double sign2) {
        const double l = std::clamp(ratio, -1.0, 1.0);
        const double t = std::sqrt(std::max(0.0, 1.0 - l * l));
        for (const double side : {1.0, -1.0}) {
            const xjge::Vector2 k = n * l + p * (t * side);
            const xjge::Vector2 a = c1 + k * r1;
            const xjge::Vector2 b = c2 + k * (r2 * sign2);
            segments.push_back({a.x(), a.y(), b.x(), b.y()});
        }
    };
    // Outer tangents exist unless one circle lies within the other; the inner pair also needs the
    // circles apart. Separate circles thus give four segments, crossing ones two.
    if (d > std::fabs(r1 - r2) + tolerance)
        append((r1 - r2) / d, 1.0);
    if (d > r1 + r2 + tolerance)
        append((r1 + r2) / d, -1.0);
    return !segments.empty();
}

bool tangentLinesCircleArc(const xjge::Vector2& c1, double r1, const xjge::Vector2& c2, double r2,
                           double startAngle, double endAngle, std::vector<TangentSegment>& segments,
                           double tolerance)
{
    std::vector<TangentSegment> all;
    // The result can be ignored: on failure the list is empty and the filter finds nothing.
    tangentLinesCircleCircle(c1, r1, c2, r2, all, tolerance);
    segments.clear();
    segments.reserve(4);
    for (const TangentSegment& s : all)
        if (onArc(c2, s[2], s[3], startAngle, endAngle))
            segments.push_back(s);
    return !segments.empty();
}

bool tangentLinesArcArc(const xjge::Vector2& c1, double r1, double start1, double end1, const xjge::Vector2& c2,
                        double r2, double start2, double end2, std::vector<TangentSegment>& segments,
                        double tolerance)
{
    std::vector<TangentSegment> all;
    tangentLinesCircleCircle(c1, r1, c2, r2, all, tolerance);
    segments.clear();
    segments.reserve(4);
    for (const TangentSegment& s : all)
        if (onArc(c1, s[0], s[1], start1, end1) && onArc(c2, s[2], s[3], start2, end2))
            segments.push_back(s);
    return !segments.empty();
}

osg::Quat planeToQuaternion(const xj3d::SketchPlane& plane)
{
    const xjge::Vector3 x = plane.getXDir();
    const xjge::Vector3 y = plane.getYDir();
    const xjge::Vector3 n = plane.getNormal();
    // OpenSceneGraph multiplies row vectors from the left, so the images of the axes are stored as
    // rows.
    const osg::Matrixd rows(x.x(), x.y(), x.z(), 0.0, y.x(), y.y(), y.z(), 0.0, n.x(), n.y(), n.z(), 0.0, 0.0, 0.0,
                            0.0, 1.0);
    return rows.getRotate();
}

RotationAngles planeToRotationAngles(const xj3d::SketchPlane& plane)
{
    return quaternionToRotationAngles(planeToQuaternion(plane));
}

double decomposeQuaternion(const osg::Quat& q, double& zAngle, double& xAngle, double& yAngle)
{
    const double x = q.x(), y = q.y(), z = q.z(), w = q.w();
    // s is the sine of the X angle; the clamp keeps rounding from pushing it out of asin's domain.
    const double s = std::clamp(2.0 * (x * w - z * y), -1.0, 1.0);
    // The tolerance covers X angles within about 0.26 degrees of a quarter turn. They are set to
    // exactly a quarter, and the whole remaining turn is given to Z.
    if (std::fabs(std::fabs(s) - 1.0) <= 1e-5) {
        // Turned a quarter about X: the turns about Y and Z share one axis.
        yAngle = 0.0;
        xAngle = s > 0.0 ? M_PI / 2.0 : -M_PI / 2.0;
        zAngle = std::atan2(2.0 * (z * w - y * x), 1.0 - 2.0 * (z * z + y * y));
    } else {
        xAngle = std::asin(s);
        zAngle = std::atan2(2.0 * (y * x + z * w), 1.0 - 2.0 * (z * z + x * x));
        yAngle = std::atan2(2.0 * (z * x + y * w), 1.0 - 2.0 * (y * y + x * x));
    }
    return s;
}

RotationAngles quaternionToRotationAngles(const osg::Quat& q)
{
    RotationAngles angles;
    decomposeQuaternion(q, angles.z, angles.x, angles.y);
    return angles;
}

osg::Quat rotationAnglesToQuaternion(const RotationAngles& angles)
{
    const osg::Quat qx(angles.x, osg::Vec3d(1.0, 0.0, 0.0));
    const osg::Quat qy(angles.y, osg::Vec3d(0.0, 1.0, 0.0));
    const osg::Quat qz(angles.z, osg::Vec3d(0.0, 0.0, 1.0));
    return hamilton(hamilton(qy, qx), qz);
}

osg::Matrixd makePositionRotationMatrix(const xjge::Vector3& position, const RotationAngles& angles)
{
    osg::Matrixd matrix;
    matrix.makeTranslate(position.x(), position.y(), position.z());
    // setRotate replaces only the rotation part, so the translation set before it survives.
    matrix.setRotate(rotationAnglesToQuaternion(angles));
    return matrix;
}

gp_Trsf makePositionRotationTrsf(const xjge::Vector3& position, const RotationAngles& angles)
{
    gp_Quaternion qx, qy, qz;
    qx.SetVectorAndAngle(gp_Vec(1.0, 0.0, 0.0), angles.x);
    qy.SetVectorAndAngle(gp_Vec(0.0, 1.0, 0.0), angles.y);
    qz.SetVectorAndAngle(gp_Vec(0.0, 0.0, 1.0), angles.z);
    gp_Trsf trsf;
    // SetRotation clears the translation, so it has to come before SetTranslationPart.
    // gp_Quaternion's operator* is the Hamilton product, which gives the same order as hamilton
    // above.
    trsf.SetRotation(qy * qx * qz);
    trsf.SetTranslationPart(gp_Vec(position.x(), position.y(), position.z()));
    return trsf;
}

xjge::Vector2 pointOnEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio, double t)
{
    const double a = majorAxis.length();
    const double b = a * ratio;
    const double theta = std::clamp(t, 0.0, 1.0) * kTwoPi;
    double psi = 0.0;
    if (a > 1e-10 && b > 1e-10) {
        // Turns the ray's angle into the ellipse parameter. For the axis (2, 0), ratio 0.5 and t =
        // 0.125, the 45 degree ray gives the point (0.894, 0.894), which lies on that ray.
        psi = std::atan2(a * std::sin(theta), b * std::cos(theta));
        if (psi < 0.0)
            psi += kTwoPi;
        if (psi == kTwoPi)
            psi = 0.0;
    }
    const double phi = std::atan2(majorAxis.y(), majorAxis.x());
    const double u = a * std::cos(psi);
    const double v = b * std::sin(psi);
    return center + xjge::Vector2(u * std::cos(phi) - v * std::sin(phi), u * std::sin(phi) + v * std::cos(phi));
}

double signedAngleAbout(const xjge::Vector3& a, const xjge::Vector3& b, const xjge::Vector3& reference)
{
    const double lengths = a.length() * b.length();
    if (!(lengths >= 1e-5))
        return 0.0;
    const double alpha = std::acos(std::clamp(a.dot(b) / lengths, -1.0, 1.0));
    // acos gives 0 to pi only; the cross product's side picks the other half. From X to -Y about
    // Z, alpha is pi/2 and the result 3 pi/2. Parallel vectors count as the first case.
    return a.cross(b).dot(reference) >= 0.0 ? alpha : kTwoPi - alpha;
}

xjge::Vector2 rotatePoint(const xjge::Vector2& point, const xjge::Vector2& center, double angle)
{
    // Turns the offset from the centre: (2, 0) about (1, 0) by pi/2 gives (1, 1).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = point.x() - center.x();
    const double dy = point.y() - center.y();
    return {c * dx - s * dy + center.x(), c * dy + s * dx + center.y()};
}
