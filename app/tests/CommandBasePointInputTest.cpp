// Point input geometry: plane cuts, closest points of lines, angle rounding.

#include "commands/PointInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(PointInputGeometry, RayPlaneCutsAndParallelRaysGiveNoPoint)
{
    struct Case {
        osg::Vec3d start, dir;
        bool found;
        osg::Vec3d point;
    };
    const xj3d::SketchPlane xy;  // origin, normal +Z
    const std::vector<Case> cases = {
        {{10, 20, 50}, {0, 0, -1}, true, {10, 20, 0}},
        {{0, 0, 5}, osg::Vec3d(1, 0, -1) / std::sqrt(2.0), true, {5, 0, 0}},
        {{0, 0, 5}, {1, 0, 0}, false, {}},
        {{0, 0, 5}, osg::Vec3d(1, 0, 1e-12), false, {}},
    };
    for (const Case& c : cases) {
        osg::Vec3d p(7, 7, 7);
        EXPECT_EQ(c.found, intersectRayPlane(c.start, c.dir, xy, p));
        if (c.found) {
            EXPECT_NEAR(c.point.x(), p.x(), 1e-9);
            EXPECT_NEAR(c.point.y(), p.y(), 1e-9);
            EXPECT_NEAR(c.point.z(), p.z(), 1e-9);
        } else {
            EXPECT_TRUE(std::isfinite(p.x()) && p == osg::Vec3d(7, 7, 7)) << "no point handed out";
        }
    }
}

TEST(PointInputGeometry, ClosestPointsOfLines)
{
    osg::Vec3d a, b;
    // Skew lines: x axis and a line parallel to y through (3, 0, 4).
    ASSERT_TRUE(closestPointsOfLines({0, 0, 0}, {1, 0, 0}, {3, -1, 4}, {3, 1, 4}, a, b));
    EXPECT_NEAR(3.0, a.x(), 1e-12);
    EXPECT_NEAR(0.0, a.y(), 1e-12);
    EXPECT_NEAR(4.0, b.z(), 1e-12);
    // Exactly and nearly parallel lines are parallel; outputs untouched.
    a = b = osg::Vec3d(9, 9, 9);
    EXPECT_FALSE(closestPointsOfLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, a, b));
    EXPECT_FALSE(closestPointsOfLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1 + 1e-9, 0}, a, b));
    EXPECT_EQ(osg::Vec3d(9, 9, 9), a);
    // A cursor ray along the axis normal gives a height of zero upstream.
    EXPECT_FALSE(closestPointsOfLines({0, 0, 10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, a, b));
}

TEST(PointInputGeometry, AnglesWithoutSnapRoundToATenthOfADegree)
{
    const double toRad = M_PI / 180.0;
    struct Case { double raw, rounded; };
    for (const Case& c : std::vector<Case>{{45.04, 45.0}, {45.06, 45.1}, {-10.05, -10.1}, {0.0, 0.0}})
        EXPECT_NEAR(c.rounded * toRad, roundAngleToTenthDegree(c.raw * toRad), 1e-12) << c.raw;
}

}  // namespace
