/*
 * Pins down the conventions of the vector, matrix, bounding box and arc code with GoogleTest.
 * Angles are in radians and run counter-clockwise. Input without a meaningful result has a fixed
 * answer per type: NaN for angles, the zero vector for normalising, the identity for reflections,
 * an empty box, or false for an arc. The tests share only constants and a comparison helper, so
 * they can run in any order. Exact comparison is used where the arithmetic has no rounding, and a
 * tolerance where roots or trigonometry may round.
 */
#include <xjge/Arc2.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Matrix3.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using xjge::BoundingBox2;
using xjge::Matrix3;
using xjge::Vector2;
using xjge::Vector3;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// Other libraries use the constants in their own static initialisers; that is
// only safe when they are constant expressions.
static_assert(Vector2::kXAxis.x() == 1.0 && Vector2::kXAxis.y() == 0.0);
// isZero() takes part in the assertions below, so it has to stay constexpr along with the
// constants and accessors; otherwise this file no longer compiles.
static_assert(Vector2::kYAxis.y() == 1.0 && Vector2::kZero.x() == 0.0);
static_assert(Vector3::kZAxis.z() == 1.0 && Vector3::kZero.isZero());

// The tolerance is absolute and applies to each component separately. A NaN component fails too,
// because its difference is never within the tolerance.
void expectNear(const Vector2& actual, const Vector2& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x(), expected.x(), tol);
    EXPECT_NEAR(actual.y(), expected.y(), tol);
}

TEST(Vector2Test, RotationAngleIsCounterClockwiseInZeroToTwoPi)
{
    struct Case {
        Vector2 from, to;
        double expected;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, kPi / 2},
        {{1, 0}, {0, -1}, 3 * kPi / 2},
        {{1, 0}, {-1, 0}, kPi},
        {{1, 0}, {1, 0}, 0.0},
        {{0, 1}, {1, 0}, 3 * kPi / 2},
        {{2, 2}, {-3, 3}, kPi / 2},  // lengths do not matter
        {{0, -5}, {1e-3, 0}, kPi / 2},
    };
    for (const Case& c : cases) {
        // A failure in the loop reports the same source line for every row, so the trace adds the
        // vectors that identify the row.
        SCOPED_TRACE(testing::Message() << "(" << c.from.x() << "," << c.from.y() << ") -> ("
                                        << c.to.x() << "," << c.to.y() << ")");
        EXPECT_NEAR(Vector2::rotationAngle(c.from, c.to), c.expected, 1e-14);
    }
}

TEST(Vector2Test, RotationAngleJustBelowFullTurnStaysInRange)
{
    // atan2 gives -1e-17 here; adding 2 pi rounds to exactly 2 pi.
    const double a = Vector2::rotationAngle({1, 0}, {1, -1e-17});
    // The range is half-open. Doubles near 2 pi are about 9e-16 apart, so the tiny negative angle
    // is lost in the sum, and the strict upper bound rejects an unadjusted 2 pi.
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
}

TEST(Vector2Test, AngleIsUnsigned)
{
    // Swapping the arguments must not change the result, whereas rotationAngle gives 3 pi / 2 for
    // this first pair and pi / 2 for the second.
    EXPECT_NEAR(Vector2::angle({1, 0}, {0, -1}), kPi / 2, 1e-15);
    EXPECT_NEAR(Vector2::angle({0, -1}, {1, 0}), kPi / 2, 1e-15);
    EXPECT_NEAR(Vector2::angle({1, 0}, {-2, 0}), kPi, 1e-15);
    EXPECT_NEAR(Vector2::angle({1, 1}, {2, 2}), 0.0, 1e-15);
}

TEST(Vector2Test, AnglesOfVectorsWithoutDirectionAreNaN)
{
    const Vector2 noDirection[] = {Vector2::kZero, {kNaN, 1}, {1, kNaN}};
    for (const Vector2& v : noDirection) {
        EXPECT_TRUE(std::isnan(Vector2::rotationAngle(v, Vector2::kXAxis)));
        EXPECT_TRUE(std::isnan(Vector2::rotationAngle(Vector2::kXAxis, v)));
        EXPECT_TRUE(std::isnan(Vector2::angle(v, Vector2::kXAxis)));
    }
}

TEST(VectorTest, NormalizeReturnsFormerLengthAndZeroesVectorsWithoutDirection)
{
    Vector2 v(3, 4);
    EXPECT_DOUBLE_EQ(v.normalize(), 5.0);
    expectNear(v, {0.6, 0.8}, 1e-15);

    // 1e-200 squared is 1e-400, below the smallest positive double, so a plain root of the sum of
    // squares would give 0 and the vector would wrongly count as having no direction.
    Vector2 tiny(1e-200, 1e-200);  // squares underflow; the length must not
    EXPECT_GT(tiny.normalize(), 0.0);
    EXPECT_NEAR(tiny.length(), 1.0, 1e-15);

    // The loop variable is a copy because normalize() changes the vector in place and initializer
    // list elements are const. An infinite component counts as no direction, since inf / inf would
    // be NaN.
    for (Vector2 bad : {Vector2::kZero, Vector2(kNaN, 0), Vector2(kInf, 1)}) {
        bad.normalize();
        EXPECT_EQ(bad, Vector2::kZero);
    }

    Vector3 w(2, 3, 6);
    EXPECT_DOUBLE_EQ(w.normalize(), 7.0);
    EXPECT_NEAR(w.length(), 1.0, 1e-15);
    Vector3 zero = Vector3::kZero;
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_LT(zero.length(), 0.5);
    EXPECT_EQ(Vector3(kNaN, 1, 1).normalized(), Vector3::kZero);
}

TEST(VectorTest, CrossProductsFollowTheRightHand)
{
    EXPECT_EQ(Vector3::kXAxis.cross(Vector3::kYAxis), Vector3::kZAxis);
    EXPECT_EQ(Vector3::kYAxis.cross(Vector3::kXAxis), -Vector3::kZAxis);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    EXPECT_EQ(Vector3(1, 2, 3).cross(Vector3(4, 5, 6)), Vector3(-3, 6, -3));
    EXPECT_GT(Vector2::kXAxis.cross(Vector2::kYAxis), 0.0);
}

TEST(Matrix3Test, ReflectionMirrorsInTheLineAndReversesOrientation)
{
    // The line y = x + 1.
    const Matrix3 m = Matrix3::createReflection2D({0, 1}, {1, 2});
    // A determinant of -1 means that areas are kept and orientation flips. Mirroring in this line
    // maps (x, y) to (y - 1, x + 1), so (3, -1) goes to (-2, 4), points on the line stay put, and
    // applying it twice restores the input.
    EXPECT_NEAR(m.determinant(), -1.0, 1e-15);
    expectNear(m.transformPoint({0, 1}), {0, 1});
    expectNear(m.transformPoint({1, 2}), {1, 2});
    expectNear(m.transformPoint({0, 0}), {-1, 1});
    expectNear(m.transformPoint({3, -1}), {-2, 4});
    expectNear(m.transformPoint(m.transformPoint({0.3, -7})), {0.3, -7});
}

TEST(Matrix3Test, ReflectionWithoutALineIsTheIdentity)
{
    for (const Matrix3& m : {Matrix3::createReflection2D({2, 3}, {2, 3}),
                             Matrix3::createReflection2D({kNaN, 0}, {1, 1})}) {
        // The determinant tells the fallback from a real reflection, which would have -1 here.
        EXPECT_DOUBLE_EQ(m.determinant(), 1.0);
        expectNear(m.transformPoint({5, -4}), {5, -4});
    }
}

TEST(Matrix3Test, ScaleAndTranslation)
{
    const Matrix3 s = Matrix3::createScale({2, 3});
    EXPECT_EQ(s(0, 0), 2.0);
    EXPECT_EQ(s(1, 1), 3.0);
    EXPECT_DOUBLE_EQ(s.determinant(), 6.0);
    expectNear(s.transformPoint({1, -1}), {2, -3});

    // A quarter turn followed by a shift of (5, 6).
    const Matrix3 t(0, -1, 5,
                    1, 0, 6,
                    0, 0, 1);
    // Points are column vectors with the translation in the third column: (1, 0) turns to (0, 1),
    // then shifts to (5, 7).
    expectNear(t.transformPoint({1, 0}), {5, 7});
    EXPECT_DOUBLE_EQ(t.determinant(), 1.0);
}

TEST(BoundingBox2Test, DefaultIsEmptyAndOnePointGivesZeroSize)
{
    BoundingBox2 box;
    EXPECT_TRUE(box.isEmpty());
    // The inverted limits let the first merged point replace both corners through plain minimum
    // and maximum. Emptiness is distinct from zero size: a box around a single point is not empty.
    EXPECT_EQ(box.min(), Vector2(kMax, kMax));
    EXPECT_EQ(box.max(), Vector2(-kMax, -kMax));

    box.merge(Vector2(2, -3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.width(), 0.0);
    EXPECT_EQ(box.height(), 0.0);

    box.merge(Vector2(-1, 1));
    EXPECT_EQ(box.min(), Vector2(-1, -3));
    EXPECT_EQ(box.max(), Vector2(2, 1));
    EXPECT_EQ(box.width(), 3.0);
    EXPECT_EQ(box.height(), 4.0);
}

TEST(BoundingBox2Test, MergeExpandContains)
{
    BoundingBox2 box({0, 0}, {1, 1});
    box.merge(BoundingBox2());  // an empty box adds nothing
    EXPECT_EQ(box.max(), Vector2(1, 1));
    box.merge(BoundingBox2({2, -1}, {3, 0.5}));
    EXPECT_EQ(box.min(), Vector2(0, -1));
    EXPECT_EQ(box.max(), Vector2(3, 1));

    BoundingBox2 inner({0.5, 0.5}, {1, 1});
    EXPECT_TRUE(box.contains(inner));
    EXPECT_TRUE(box.contains(box));  // borders count
    EXPECT_FALSE(inner.contains(box));
    EXPECT_FALSE(box.contains(BoundingBox2({2, 0}, {3.5, 0.5})));
    // Comparing corners alone would accept the empty box, as its huge minimum and hugely negative
    // maximum pass both bounds, so contains() has to treat emptiness separately.
    EXPECT_FALSE(box.contains(BoundingBox2()));
    EXPECT_FALSE(BoundingBox2().contains(inner));

    // The margin is added on every side, so the width grows by twice the amount, from 0.5 to 1.
    // These binary fractions are exact, which permits EXPECT_EQ.
    inner.expand(0.25);
    EXPECT_EQ(inner.min(), Vector2(0.25, 0.25));
    EXPECT_EQ(inner.max(), Vector2(1.25, 1.25));

    BoundingBox2 empty;
    empty.expand(1.0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(BoundingBox2({kNaN, 0}, {1, 1}).isEmpty());

    BoundingBox2 viaSet;
    viaSet.set({-1, -2}, {1, 2});
    EXPECT_EQ(viaSet.width(), 2.0);
    EXPECT_EQ(viaSet.height(), 4.0);
}

TEST(IsAngleInArcTest, SweepIsCounterClockwiseForAnyAngleValues)
{
    struct Case {
        double angle, start, end, tol;
        bool expected;
    };
    // Only positions modulo a full turn matter: 100 pi + 0.5 is 50 turns plus 0.5, inside 0.2 to
    // 1.0. Consequently a start and end of 0 and 2 pi cannot describe a full circle; just the
    // start angle matches. With a tolerance, an angle slightly before the start must match
    // although it lies almost a whole turn after it. A NaN tolerance, as in the last row, does not
    // exclude an angle that is inside without it.
    const Case cases[] = {
        {kPi / 2, 0, kPi, 0, true},
        {3 * kPi / 2, 0, kPi, 0, false},
        // Right half, crossing 0 / 2 pi, written three ways.
        {0, 3 * kPi / 2, kPi / 2, 0, true},
        {2 * kPi, 3 * kPi / 2, kPi / 2, 0, true},
        {-kPi / 4, 3 * kPi / 2, kPi / 2, 0, true},
        {kPi, 3 * kPi / 2, kPi / 2, 0, false},
        {0.1, 3 * kPi / 2, 5 * kPi / 2, 0, true},
        {0.1, -kPi / 2, kPi / 2, 0, true},
        {kPi, -kPi / 2, kPi / 2, 0, false},
        // From 0 to -pi/2 sweeps three quarters.
        {kPi, 0, -kPi / 2, 0, true},
        {-kPi / 4, 0, -kPi / 2, 0, false},
        // Many turns away.
        {100 * kPi + 0.5, 0.2, 1.0, 0, true},
        {-100 * kPi + 1.5, 0.2, 1.0, 0, false},
        // Ends are inside; the tolerance widens both of them.
        {kPi, 0, kPi, 0, true},
        {kPi + 1e-9, 0, kPi, 1e-10, false},
        {kPi + 1e-9, 0, kPi, 1e-8, true},
        {-1e-9, 0, kPi, 1e-8, true},
        {-1e-9, 0, kPi, 0, false},
        // Equal angles, or a whole turn apart, sweep nothing.
        {0, 0, 2 * kPi, 0, true},
        {1, 0, 2 * kPi, 0, false},
        // No angle is inside a sweep with non-finite values.
        {kNaN, 0, kPi, 0, false},
        {1, kNaN, kPi, 0, false},
        {1, 0, kInf, 0, false},
        {1, 0, kPi, kNaN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " in [" << c.start << ", "
                                        << c.end << "] tol " << c.tol);
        EXPECT_EQ(xjge::isAngleInArc(c.angle, c.start, c.end, c.tol), c.expected);
    }
}

} // namespace
