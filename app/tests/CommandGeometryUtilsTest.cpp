// Circles and arcs through three points, common tangents, rotation angles
// and their quaternions, and the small plane helpers of the commands.

#include "commands/CommandGeometryUtils.h"

#include <xj3d/SketchPlane.h>

#include <osg/Matrixd>
#include <osg/Quat>

#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using xjge::Vector2;
using xjge::Vector3;

// Absolute tolerance for coordinates and radii of the order of 1 to 10. Results such as 4/3 have
// no exact binary form, so they are compared with this margin and not bit for bit.
constexpr double kTol = 1e-9;

// Angle in radians, counter-clockwise from +x: centre (2, 1), radius 2 and angle 0 give (4, 1). It
// builds inputs from known directions and turns an arc's angles back into end points.
Vector2 onCircle(const Vector2& c, double r, double angle) { return c + Vector2(std::cos(angle), std::sin(angle)) * r; }

TEST(CircleThrough3Points, CentresAndRefusals)
{
    struct Case {
        Vector2 p1, p2, p3;
        bool ok;
        Vector2 center;
        double radius;
    };
    // Second row by hand: the chord from (0, 0) to (0, 2) puts the centre at y = 1, and equal
    // distance to (0, 0) and (3, 1) gives x² + 1 = (3 - x)², so x = 4/3 and the radius is 5/3.
    const std::vector<Case> cases = {
        {{0, 0}, {1, 1}, {2, 0}, true, {1, 0}, 1.0},
        {{0, 0}, {0, 2}, {3, 1}, true, {4.0 / 3.0, 1}, 5.0 / 3.0},
        {{5, 0}, {0, 5}, {-5, 0}, true, {0, 0}, 5.0},
        {{0, 0}, {1, 1}, {0, 0}, false, {}, 0},   // p1 = p3
        {{0, 0}, {0, 0}, {2, 0}, false, {}, 0},   // p1 = p2
        {{0, 0}, {1, 1}, {2, 2}, false, {}, 0},   // collinear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1.x() << "," << c.p1.y() << " " << c.p3.x() << "," << c.p3.y());
        // Start values that no row expects, so a write to the radius on a refused input shows up
        // below.
        Vector2 center(-7, -7);
        double radius = -1;
        ASSERT_EQ(c.ok, circleThrough3Points(c.p1, c.p2, c.p3, center, radius));
        // Refused rows stop here, because their centre and radius columns are only placeholders.
        if (!c.ok) {
            EXPECT_EQ(-1, radius) << "outputs untouched on failure";
            continue;
        }
        EXPECT_NEAR(c.center.x(), center.x(), kTol);
        EXPECT_NEAR(c.center.y(), center.y(), kTol);
        EXPECT_NEAR(c.radius, radius, kTol);
        // Checks the result against the input itself, independently of the centre and radius
        // written in the table.
        for (const Vector2& p : {c.p1, c.p2, c.p3})
            EXPECT_NEAR(radius, (p - center).length(), kTol);
    }
}

TEST(MakeArcFrom3Points, ArcRunsFromFirstToLastThroughMiddle)
{
    struct Case {
        Vector2 p1, p2, p3;
        Vector2 center;
        double radius;  // 0: the zero arc
    };
    // The points built from this lie on a proper circle about the origin, so that row is refused
    // for its size and not because the points are collinear.
    const double r = 0.0005;
    const std::vector<Case> cases = {
        {{0, 0}, {0, 2}, {3, 1}, {4.0 / 3.0, 1}, 5.0 / 3.0},      // first chord vertical
        {{0, 0}, {2, 0}, {1, 3}, {1, 4.0 / 3.0}, 5.0 / 3.0},      // first chord horizontal
        {{1, 0}, {0, 1}, {-1, 0}, {0, 0}, 1.0},                   // upper half, counter-clockwise
        {{-1, 0}, {0, 1}, {1, 0}, {0, 0}, 1.0},                   // upper half, clockwise input
        {{r, 0}, {0, r}, {-r, 0}, {0, 0}, 0.0},                   // radius below the kernel's minimum
        {{0, 0}, {1, 1}, {2, 2}, {0, 0}, 0.0},                    // collinear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1.x() << "," << c.p1.y() << " -> " << c.p3.x() << "," << c.p3.y());
        const xjge::Arc2 arc = makeArcFrom3Points(c.p1, c.p2, c.p3);
        EXPECT_NEAR(c.radius, arc.radius(), kTol);
        // An exact comparison works because the table holds a literal 0.0 as its marker. The
        // function reports refusal through the returned arc, whose radius and angles are then all
        // exactly zero, and not through a flag.
        if (c.radius == 0.0) {
            EXPECT_EQ(0.0, arc.center().x());
            EXPECT_EQ(0.0, arc.startAngle());
            EXPECT_EQ(0.0, arc.endAngle());
            continue;
        }
        EXPECT_NEAR(c.center.x(), arc.center().x(), kTol);
        EXPECT_NEAR(c.center.y(), arc.center().y(), kTol);
        // The arc's ends are p1 and p3 (in either order) and p2 lies on its sweep.
        const Vector2 s = onCircle(arc.center(), arc.radius(), arc.startAngle());
        // The arc's angles become points again, so the comparison with p1 and p3 does not depend
        // on which full turn the angles are given in.
        const Vector2 e = onCircle(arc.center(), arc.radius(), arc.endAngle());
        // Both orders are accepted because an arc drawn counter-clockwise cannot always start at
        // p1. For the clockwise row (-1, 0), (0, 1), (1, 0), the counter-clockwise arc through (0,
        // 1) has to start at (1, 0), which is p3.
        const bool forward = (s - c.p1).length() < 1e-9 && (e - c.p3).length() < 1e-9;
        const bool backward = (s - c.p3).length() < 1e-9 && (e - c.p1).length() < 1e-9;
        EXPECT_TRUE(forward || backward);
        // The ends alone do not tell an arc from its complement, so the direction of p2 decides.
        // atan2 answers in (-pi, pi]: in the second row p2 = (2, 0) seen from (1, 4/3) gives about
        // -0.927.
        const double middle = std::atan2(c.p2.y() - arc.center().y(), c.p2.x() - arc.center().x());
        EXPECT_TRUE(xjge::isAngleInArc(middle, arc.startAngle(), arc.endAngle(), 1e-9));
    }
}

TEST(ArcThrough3Points, AnglesFollowThePointOnTheArc)
{
    // The centre lies off the origin, so angles measured from the origin instead of from the
    // computed centre would fail.
    const Vector2 c(2, 1);
    struct Case {
        double a1, a2, a3;  // directions of p1, p2, p3 from the centre
        double start, end;
    };
    const double twoPi = 2 * M_PI;
    // Here the first two points are the ends and the third selects one of the two arcs between
    // them. The expected angles are not reduced to one turn: 0.2 is reported as about 6.483 in the
    // first row, and 1.0 as about 7.283 in the third, where 6.0 lies between 5.0 and 7.283.
    const std::vector<Case> cases = {
        {0.5, 0.2, 0.3, 0.2 + twoPi, 0.5},  // p3 not between p1 and p2: runs from p2 to p1
        {0.2, 0.5, 0.3, 0.2, 0.5},          // p3 between: runs from p1 to p2
        {5.0, 1.0, 6.0, 5.0, 1.0 + twoPi},  // through 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.a1 << " " << k.a2 << " " << k.a3);
        Vector2 center;
        double radius = 0, start = 0, end = 0;
        ASSERT_TRUE(arcThrough3Points(onCircle(c, 2, k.a1), onCircle(c, 2, k.a2), onCircle(c, 2, k.a3), center,
                                      radius, start, end));
        EXPECT_NEAR(2.0, radius, kTol);
        EXPECT_NEAR(k.start, start, 1e-9);
        EXPECT_NEAR(k.end, end, 1e-9);
    }
    Vector2 center;
    double radius = 0, start = 0, end = 0;
    // Collinear points have no circle; only the refusal is checked, not the outputs.
    EXPECT_FALSE(arcThrough3Points({0, 0}, {1, 0}, {2, 0}, center, radius, start, end));
}

// Every segment touches both circles: contacts on the circles and the
// segment perpendicular to both radii.
void expectTangent(const TangentSegment& s, const Vector2& c1, double r1, const Vector2& c2, double r2)
{
    // A segment holds x and y of the contact on the first circle, then x and y of the contact on
    // the second. Swapping the circles in a call therefore swaps the two halves.
    const Vector2 a(s[0], s[1]), b(s[2], s[3]);
    EXPECT_NEAR(r1, (a - c1).length(), 1e-9);
    EXPECT_NEAR(r2, (b - c2).length(), 1e-9);
    // A zero dot product means a right angle between segment and radius. Together with the
    // distance checks above, this makes the line a tangent and not just a chord between two points
    // on the circles.
    EXPECT_NEAR(0.0, (b - a).dot(a - c1), 1e-9);
    EXPECT_NEAR(0.0, (b - a).dot(b - c2), 1e-9);
}

TEST(TangentLines, CircleCircleCountsAndContacts)
{
    struct Case {
        Vector2 c1;
        double r1;
        Vector2 c2;
        double r2;
        size_t count;
    };
    // The count follows from the centre distance d. With d above r1 + r2 there are four tangents,
    // as for (1, 2) and (9, -4), where d = 10 and the radii add up to 3. With d = 1.5 and both
    // radii 1 only the outer two remain, and with d = 1 below 3 - 1 = 2 there are none.
    const std::vector<Case> cases = {
        {{0, 0}, 1, {3, 0}, 1, 4},    // apart: two outer, two crossing
        {{0, 0}, 1, {1.5, 0}, 1, 2},  // overlapping: outer only
        {{0, 0}, 1, {0, 0}, 2, 0},    // concentric
        {{0, 0}, 3, {1, 0}, 1, 0},    // one inside the other
        {{1, 2}, 2, {9, -4}, 1, 4},
        {{0, 0}, 0, {3, 0}, 1, 0},    // no radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c2.x() << "," << c.c2.y() << " r " << c.r1 << "/" << c.r2);
        // Filled with more entries than any row expects, so the size check fails if the function
        // appends to old contents instead of replacing them.
        std::vector<TangentSegment> segments(7);
        // The return value is true exactly when at least one segment was found.
        EXPECT_EQ(c.count > 0, tangentLinesCircleCircle(c.c1, c.r1, c.c2, c.r2, segments, 1e-7));
        ASSERT_EQ(c.count, segments.size());
        for (const TangentSegment& s : segments)
            expectTangent(s, c.c1, c.r1, c.c2, c.r2);
    }
    // Equal radii: the outer contacts stand perpendicular to the centre line, +p first.
    std::vector<TangentSegment> segments;
    // The order of the segments matters here: the two outer tangents come first, the crossing ones
    // from index 2. For centres on the x axis the first outer tangent runs from (0, 1) to (3, 1),
    // and the second touches the first circle at (0, -1).
    ASSERT_TRUE(tangentLinesCircleCircle({0, 0}, 1, {3, 0}, 1, segments, 1e-7));
    EXPECT_NEAR(0.0, segments[0][0], 1e-12);
    EXPECT_NEAR(1.0, segments[0][1], 1e-12);
    EXPECT_NEAR(3.0, segments[0][2], 1e-12);
    EXPECT_NEAR(-1.0, segments[1][1], 1e-12);
    // Crossing tangents: contacts on opposite sides.
    EXPECT_LT(segments[2][1] * segments[2][3], 0.0);
}

TEST(TangentLines, ArcsKeepContactsOnTheirSweep)
{
    std::vector<TangentSegment> segments;
    // Second circle only as its upper half: the two segments touching it from above.
    ASSERT_TRUE(tangentLinesCircleArc({0, 0}, 1, {3, 0}, 1, 0.0, M_PI, segments, 1e-7));
    // Of the four tangents of the full circles, the upper outer one and one crossing one touch the
    // second circle above its centre line; the other two touch its lower half and are dropped.
    ASSERT_EQ(2u, segments.size());
    for (const TangentSegment& s : segments) {
        expectTangent(s, {0, 0}, 1, {3, 0}, 1);
        // Index 3 is the y of the contact on the second circle; the small negative bound leaves
        // room for rounding at the arc's ends.
        EXPECT_GE(s[3], -1e-12);
    }
    // Both upper halves: only the upper outer tangent.
    ASSERT_TRUE(tangentLinesArcArc({0, 0}, 1, 0.0, M_PI, {3, 0}, 1, 0.0, M_PI, segments, 1e-7));
    // A crossing tangent touches the circles on opposite sides of the centre line, so it misses
    // one of the two upper halves. The lower outer tangent misses both.
    ASSERT_EQ(1u, segments.size());
    EXPECT_NEAR(1.0, segments[0][1], 1e-12);
    EXPECT_NEAR(1.0, segments[0][3], 1e-12);
    // A quarter that no tangent touches.
    EXPECT_FALSE(tangentLinesCircleArc({0, 0}, 1, {3, 0}, 1, M_PI * 1.6, M_PI * 1.9, segments, 1e-7) &&
                 segments.empty());
    // On the first circle the contacts lie at pi/2, 3pi/2 and plus or minus acos(2/3), about
    // 0.841. None of these falls between 3.3 and 3.5, so nothing is found and the list has to come
    // back empty.
    EXPECT_FALSE(tangentLinesArcArc({0, 0}, 1, 3.3, 3.5, {3, 0}, 1, 3.3, 3.5, segments, 1e-7));
    EXPECT_TRUE(segments.empty());
}

TEST(RotationAngles, QuaternionRoundTrips)
{
    // The x values stay inside plus or minus pi/2 and y and z inside plus or minus pi. Outside
    // these ranges the same rotation has another set of angles, such as x replaced by pi - x with
    // y and z half a turn on, and the round trip need not return the input.
    const std::vector<RotationAngles> cases = {
        {0, 0, 0}, {0.3, -0.7, 1.1}, {-1.2, 2.5, -3.0}, {1.5, 0.1, 0.2}, {-0.4, 3.0, 0.0}, {0.0, 0.0, -2.0},
    };
    for (const RotationAngles& a : cases) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        const RotationAngles back = quaternionToRotationAngles(rotationAnglesToQuaternion(a));
        EXPECT_NEAR(a.x, back.x, 1e-9);
        EXPECT_NEAR(a.y, back.y, 1e-9);
        EXPECT_NEAR(a.z, back.z, 1e-9);
    }
    // A quarter turn about X: the turn about Y is reported about Z.
    double z = 0, x = 0, y = 0;
    // The outputs come in the order z, x, y, unlike the fields of RotationAngles. With x at a
    // quarter turn the turns about Y and Z share one axis and only z - y is determined, so y is
    // set to exactly 0 and z becomes 0 - 0.3.
    decomposeQuaternion(rotationAnglesToQuaternion({M_PI / 2, 0.3, 0.0}), z, x, y);
    EXPECT_NEAR(M_PI / 2, x, 1e-9);
    EXPECT_EQ(0.0, y);
    EXPECT_NEAR(-0.3, z, 1e-9);
}

TEST(RotationAngles, TurnsAboutZThenXThenY)
{
    // Z then X: the x axis goes to +y, then to +z.
    const osg::Vec3d turned = rotationAnglesToQuaternion({M_PI / 2, 0.0, M_PI / 2}) * osg::Vec3d(1, 0, 0);
    EXPECT_NEAR(0.0, turned.x(), 1e-12);
    EXPECT_NEAR(0.0, turned.y(), 1e-12);
    EXPECT_NEAR(1.0, turned.z(), 1e-12);
}

TEST(RotationAngles, PlaneFrameMatrixAndTrsfAgree)
{
    // The x direction given here is not perpendicular to the normal (their dot product is 1), so
    // the checks read the axes back from the plane instead of using these arguments.
    const xj3d::SketchPlane plane({5, -2, 7}, Vector3(1, 2, 3), Vector3(1, 0, 0));
    const osg::Quat q = planeToQuaternion(plane);
    const auto near = [](const osg::Vec3d& a, const Vector3& b) {
        return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9 && std::fabs(a.z() - b.z()) < 1e-9;
    };
    EXPECT_TRUE(near(q * osg::Vec3d(1, 0, 0), plane.getXDir()));
    EXPECT_TRUE(near(q * osg::Vec3d(0, 1, 0), plane.getYDir()));
    EXPECT_TRUE(near(q * osg::Vec3d(0, 0, 1), plane.getNormal()));

    const RotationAngles angles = planeToRotationAngles(plane);
    // The matrix and the gp_Trsf are built from the same origin and angles, and both have to carry
    // the local point (u, v, 0) to plane.value(uv). Open Scene Graph multiplies row vectors from
    // the left, hence the point before the matrix below.
    const osg::Matrixd matrix = makePositionRotationMatrix(plane.getOrigin(), angles);
    const gp_Trsf trsf = makePositionRotationTrsf(plane.getOrigin(), angles);
    // The first point shows the translation alone, the next two add one axis each, and the last
    // mixes both axes with a negative coordinate.
    for (const Vector2& uv : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(-3, 4.5)}) {
        SCOPED_TRACE(testing::Message() << uv.x() << "," << uv.y());
        const Vector3 expected = plane.value(uv);
        EXPECT_TRUE(near(osg::Vec3d(uv.x(), uv.y(), 0) * matrix, expected));
        const gp_Pnt p = gp_Pnt(uv.x(), uv.y(), 0).Transformed(trsf);
        EXPECT_TRUE(near(osg::Vec3d(p.X(), p.Y(), p.Z()), expected));
    }
}

TEST(PlaneHelpers, EllipsePointsAnglesAndRotation)
{
    struct EllipseCase {
        double t;
        Vector2 expected;
    };
    const Vector2 c(1, 2);
    // The parameter counts turns, with semi-axes 3 and 3 * 1/3 = 1 about (1, 2): 0.25 gives (1,
    // 3). A value of -0.5 is held at the start, (4, 2); wrapping it round would give (-2, 2).
    const std::vector<EllipseCase> ellipse = {
        {0.0, {4, 2}}, {0.25, {1, 3}}, {0.5, {-2, 2}}, {0.75, {1, 1}}, {1.0, {4, 2}}, {-0.5, {4, 2}}, {2.0, {4, 2}},
    };
    for (const EllipseCase& e : ellipse) {
        SCOPED_TRACE(e.t);
        const Vector2 p = pointOnEllipse(c, {3, 0}, 1.0 / 3.0, e.t);
        EXPECT_NEAR(e.expected.x(), p.x(), 1e-9);
        EXPECT_NEAR(e.expected.y(), p.y(), 1e-9);
    }
    // The ray at 45 degrees meets a tilted ellipse on its boundary.
    const Vector2 p = pointOnEllipse({0, 0}, {0, 2}, 0.5, 0.125);
    // Expresses the point in the ellipse's own axes, each divided by its semi-axis: the major one
    // is +y with length 2, the minor one -x with length 1. A unit length then means that the point
    // is on the boundary.
    const Vector2 local(p.y() / 2.0, -p.x() / 1.0);
    EXPECT_NEAR(1.0, local.length2(), 1e-9);
    // The parameter is the angle of the ray and not the ellipse's own parameter, which at pi/4
    // would give a ray only atan(0.5), about 0.464, from the major axis.
    EXPECT_NEAR(std::atan2(p.y(), p.x()), M_PI / 2 + M_PI / 4, 1e-9);

    EXPECT_NEAR(M_PI / 2, signedAngleAbout({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1e-12);
    // Turning the axis round gives 3pi/2 and not -pi/2, so callers get no negative angle here. A
    // zero vector, tested next, has no direction and gives exactly 0.
    EXPECT_NEAR(3 * M_PI / 2, signedAngleAbout({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 1e-12);
    EXPECT_EQ(0.0, signedAngleAbout({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_NEAR(0.0, signedAngleAbout({2, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1e-7);

    // The offset from the pivot is (1, 0); a quarter turn makes it (0, 1), which lands on (1, 2).
    const Vector2 r = rotatePoint({2, 1}, {1, 1}, M_PI / 2);
    EXPECT_NEAR(1.0, r.x(), 1e-12);
    EXPECT_NEAR(2.0, r.y(), 1e-12);
    // A full turn comes back as 0 and -pi/2 as 3pi/2: the result is brought into the turn that
    // starts at 0.
    EXPECT_NEAR(0.0, normalizeAngle(2 * M_PI), 1e-15);
    EXPECT_NEAR(3 * M_PI / 2, normalizeAngle(-M_PI / 2), 1e-12);
}

TEST(CommandGeometryUtils, EllipseAnglesAndParametersConvertBothWays)
{
    // Ellipse 4 x 2: the point at parameter t is (4 cos t, 2 sin t).
    const double a = 4.0, b = 2.0;
    // The quarter turns are included because the tangent has no finite value at pi/2 and 3pi/2,
    // and the later values check that the quadrant is kept.
    for (double t : {0.0, 0.3, M_PI / 2, 2.0, M_PI, 4.0, 3 * M_PI / 2, 6.0}) {
        SCOPED_TRACE(t);
        const double polar = ellipseParameterToAngle(t, a, b);
        EXPECT_GE(polar, 0.0);
        EXPECT_LT(polar, 2 * M_PI);
        // atan2 answers in (-pi, pi] while polar lies in [0, 2pi), so remainder brings polar down
        // to the same range. At t = pi the quotient is exactly one half and rounds to the even 0,
        // which keeps +pi.
        EXPECT_NEAR(std::atan2(b * std::sin(t), a * std::cos(t)), std::remainder(polar, 2 * M_PI), 1e-12);
        EXPECT_NEAR(t, ellipseAngleToParameter(polar, a, b), 1e-12);
    }
    // The tangent is scaled by a / b = 2, so a ray at pi/4 belongs to the parameter atan(2), about
    // 1.107.
    EXPECT_NEAR(std::atan(2.0), ellipseAngleToParameter(M_PI / 4, a, b), 1e-12);
    // A semi-axis this small counts as zero: the answer is exactly 0 whatever angle is asked, in
    // both directions of the conversion.
    EXPECT_EQ(0.0, ellipseAngleToParameter(1.0, 1e-11, b));
    EXPECT_EQ(0.0, ellipseParameterToAngle(1.0, a, 1e-11));
}

}  // namespace
