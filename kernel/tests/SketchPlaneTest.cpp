// The sketch plane: its constructor's normalisation, the mappings between
// plane and model coordinates, and the invalid plane.

#include <xj3d/SketchPlane.h>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::near2;
using test::near3;
using xjge::Vector2;
using xjge::Vector3;

// Builds sketch planes from raw directions and checks the frame that results and the mappings
// based on it. Each FrameCase row pairs an input normal and x direction with the unit vectors
// expected from them, and feeds the parameterised test. The other tests cover a grid of oblique
// directions, the default and invalid planes, offsets, projection and a moved origin. Comparisons
// use a tolerance of 0.0 where the values should come out exactly and a small one where
// normalising can round.
struct FrameCase {
    const char* name;
    Vector3 normal;
    Vector3 xDir;
    Vector3 expectedNormal;
    Vector3 expectedXDir;
};

class SketchPlaneFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SketchPlaneFrame, NormalisesAndOrthogonalises)
{
    const FrameCase& c = GetParam();
    const SketchPlane plane(Vector3(1, 2, 3), c.normal, c.xDir);
    EXPECT_TRUE(plane.isValid());
    EXPECT_TRUE(near3(plane.getNormal(), c.expectedNormal, 1e-15));
    EXPECT_TRUE(near3(plane.getXDir(), c.expectedXDir, 1e-15));
    // The origin must come through unchanged, whatever is done to the directions.
    EXPECT_TRUE(near3(plane.getOrigin(), Vector3(1, 2, 3), 0.0));
}

// An x direction that is zero or too close to the normal is replaced by (1,0,0), or by (0,1,0)
// when the normal itself is along X. XSteepToNormal is about 34 degrees from the normal and is
// kept, while XWithin30DegreesOfNormal is about 6 degrees away and is replaced. The names become
// part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SketchPlaneFrame,
    ::testing::Values(FrameCase{"LongVectors", {0, 0, 5}, {3, 0, 0}, {0, 0, 1}, {1, 0, 0}},
                      FrameCase{"XAlongNormal", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}},
                      FrameCase{"XAgainstNormal", {0, 0, 1}, {0, 0, -2}, {0, 0, 1}, {1, 0, 0}},
                      FrameCase{"ZeroX", {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
                      FrameCase{"NormalAlongX", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      // The x direction is normalised again after its normal
                      // component is removed, so the frame stays orthonormal.
                      FrameCase{"XAt45Degrees", {0, 0, 1}, {1, 0, 1}, {0, 0, 1}, {1, 0, 0}},
                      FrameCase{"XSteepToNormal", {0, 0, 1}, {0, 1, 1.5}, {0, 0, 1}, {0, 1, 0}},
                      FrameCase{"XWithin30DegreesOfNormal", {0, 0, 1}, {0, 0.1, 1}, {0, 0, 1}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// Only the properties of the frame are checked, not which x direction was chosen. The test
// therefore also fits pairs that are nearly parallel, such as (0.2,1,-0.3) and (0,-1,0), whose
// lines are about 20 degrees apart.
TEST(SketchPlane, IsOrthonormalForAnyNonPerpendicularXDirection)
{
    const Vector3 normals[] = {{0, 0, 1}, {1, 2, 3}, {-4, 0.5, 2}, {0, -1, 0}};
    const Vector3 xDirs[] = {{1, 0, 0.9}, {3, -1, 2}, {0.2, 1, -0.3}, {5, 5, 0.1}};
    for (const Vector3& n : normals) {
        for (const Vector3& x : xDirs) {
            const SketchPlane plane(Vector3(0.5, -2, 7), n, x);
            ASSERT_TRUE(plane.isValid());
            const Vector3 xd = plane.getXDir();
            const Vector3 yd = plane.getYDir();
            EXPECT_NEAR(xd.length(), 1.0, 1e-15);
            EXPECT_NEAR(yd.length(), 1.0, 1e-15);
            EXPECT_NEAR(xd.dot(plane.getNormal()), 0.0, 1e-15);
            EXPECT_NEAR(yd.dot(plane.getNormal()), 0.0, 1e-15);
            // Mapping there and back gives the plane coordinates again.
            EXPECT_TRUE(near2(plane.uv(plane.value(3.5, -1.25)), Vector2(3.5, -1.25), 1e-13));
            // The frame is right-handed.
            EXPECT_TRUE(near3(xd.cross(yd), plane.getNormal(), 1e-15));
        }
    }
}

TEST(SketchPlane, DefaultPlaneMapsPlaneCoordinatesToXY)
{
    const SketchPlane plane;
    EXPECT_TRUE(near3(plane.value(2.5, -4), Vector3(2.5, -4, 0), 0.0));
    EXPECT_TRUE(near3(plane.value(Vector2(1, 2)), Vector3(1, 2, 0), 0.0));
    // The third coordinate is the height above the plane and has no effect on the result.
    EXPECT_TRUE(near2(plane.uv(7, 8, 9), Vector2(7, 8), 0.0));
    EXPECT_TRUE(near3(plane.getYDir(), Vector3(0, 1, 0), 0.0));
}

TEST(SketchPlane, NormalAlongXGivesYDirectionZ)
{
    // The zero x direction is replaced by Y, and the y direction is normal cross x: X cross Y
    // gives Z. Plane coordinates (1,2) then map to 1*Y + 2*Z = (0,1,2).
    const SketchPlane plane(Vector3::kZero, Vector3(1, 0, 0), Vector3::kZero);
    EXPECT_TRUE(near3(plane.getYDir(), Vector3(0, 0, 1), 0.0));
    EXPECT_TRUE(near3(plane.value(1, 2), Vector3(0, 1, 2), 0.0));
}

TEST(SketchPlane, ZeroNormalGivesInvalidPlaneThatKeepsItsOrigin)
{
    const SketchPlane plane(Vector3(4, 5, 6), Vector3::kZero, Vector3(1, 0, 0));
    EXPECT_FALSE(plane.isValid());
    EXPECT_TRUE(near3(plane.getOrigin(), Vector3(4, 5, 6), 0.0));
    EXPECT_TRUE(plane.getNormal().isZero());
    EXPECT_TRUE(plane.getXDir().isZero());
    // On an invalid plane value() gives zero, not the stored origin, so the result does not show
    // that the mapping failed. Callers have to ask isValid().
    EXPECT_TRUE(plane.value(1, 1).isZero());
    EXPECT_TRUE(plane.uv(Vector3(4, 5, 7)).isZero());
}

TEST(SketchPlane, InvalidConstantStaysInvalidWhenOffset)
{
    EXPECT_FALSE(SketchPlane::kInvalid.isValid());
    EXPECT_TRUE(SketchPlane::kInvalid.getOrigin().isZero());
    // Offsetting does not turn the invalid plane into a usable one, so validity can still be
    // tested after the offset.
    EXPECT_FALSE(SketchPlane::offset(SketchPlane::kInvalid, 5).isValid());
}

TEST(SketchPlane, OffsetMovesAlongTheNormalBothWays)
{
    // The normal has length 3 and becomes (1/3,2/3,2/3), so an offset of 3 moves the origin from
    // (1,1,1) to (2,3,3).
    const SketchPlane plane(Vector3(1, 1, 1), Vector3(1, 2, 2), Vector3(0, 1, -1));
    for (double d : {3.0, -2.5}) {
        const SketchPlane moved = SketchPlane::offset(plane, d);
        EXPECT_NEAR(moved.distanceTo(plane.getOrigin()), std::fabs(d), 1e-14);
        // distanceTo() has no sign, so the dot product with the normal is needed to tell the two
        // offset directions apart.
        EXPECT_NEAR((moved.getOrigin() - plane.getOrigin()).dot(plane.getNormal()), d, 1e-14);
        EXPECT_TRUE(near3(moved.getXDir(), plane.getXDir(), 1e-15));
    }
}

TEST(SketchPlane, ProjectsOntoThePlane)
{
    const SketchPlane plane(Vector3(0, 0, 2), Vector3(0, 0, 1), Vector3(1, 0, 0));
    const Vector3 onPlane = plane.value(3, 4);
    EXPECT_TRUE(near3(plane.project(onPlane), onPlane, 0.0));
    EXPECT_EQ(plane.distanceTo(onPlane), 0.0);
    EXPECT_TRUE(near3(plane.project(Vector3(3, 4, -5)), Vector3(3, 4, 2), 0.0));
    // The point lies 7 below the plane z = 2, on the side away from the normal, and the distance
    // is still positive.
    EXPECT_EQ(plane.distanceTo(Vector3(3, 4, -5)), 7.0);
}

TEST(SketchPlane, SetOriginKeepsTheDirections)
{
    SketchPlane plane(Vector3::kZero, Vector3(0, 1, 0), Vector3(0, 0, 1));
    plane.setOrigin(Vector3(9, 9, 9));
    EXPECT_TRUE(near3(plane.getNormal(), Vector3(0, 1, 0), 0.0));
    EXPECT_TRUE(near3(plane.getXDir(), Vector3(0, 0, 1), 0.0));
    // Plane coordinates (0,0) must follow the new origin, which shows that the mapping uses it and
    // not the one from construction.
    EXPECT_TRUE(near3(plane.value(0, 0), Vector3(9, 9, 9), 0.0));
}

}  // namespace
}  // namespace xj3d
