// Sketch snap objects and the stores of the sketch snap system.

#include "commands/SnapContexts.h"
#include "snap/AlignXSnapObject.h"
#include "snap/AlignYSnapObject.h"
#include "snap/EqualSnapObject.h"
#include "snap/ParallelSnapObject.h"
#include "snap/PerpendicularSnapObject.h"
#include "snap/SketchSnapObject.h"
#include "snap/TypedPointSnapObject.h"
#include "snap/VerticalSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using xjge::Vector2;

TEST(SketchSnapObjects, DirectionAnglesTypesAndResultOrder)
{
    struct Case { Vector2 s, e; double parallel, perpendicular; };
    const std::vector<Case> cases = {
        {{0, 0}, {-1, 0}, 0.0, M_PI / 2},
        {{0, 0}, {1, 1}, M_PI / 4, 3 * M_PI / 4},
        {{2, 2}, {2, 5}, M_PI / 2, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.parallel, ParallelSnapObject(xjdb::ElementId(7), c.s, c.e).angle, 1e-12);
        EXPECT_NEAR(c.perpendicular, PerpendicularSnapObject(xjdb::ElementId(7), c.s, c.e).angle, 1e-12);
    }
    EXPECT_EQ(kEqual, EqualSnapObject(xjdb::ElementId(1), 1, 2.0, 0.0).getType());
    EXPECT_EQ(kEqual, EqualSnapObject(xjdb::ElementId(1), 2, 2.0, 0.0).getType());
    EXPECT_EQ(kVertical, makeVerticalSnapObject()->getType());
    EXPECT_EQ(kEndPoint, EndPointSnapObject(xjdb::ElementId(1), 0, {1, 1}).getType());

    auto first = makeAlignXSnapObject(xjdb::ElementId(3), {1, 0});
    auto second = makeAlignYSnapObject(xjdb::ElementId(4), {0, 1});
    auto result = makeSketchSnapResult(xj3d::SketchPlane(), {1, 1}, std::make_shared<SketchLocateContext>(), first,
                                       second);
    ASSERT_EQ(2u, result->items.size());
    EXPECT_EQ(first, result->items[0].object);
    EXPECT_EQ(second, result->items[1].object);
    EXPECT_GE(result->items.capacity(), 3u);
}

TEST(SketchSnapContexts, EditedEntityIsExcluded)
{
    EXPECT_TRUE(SketchLocateContext(xjdb::ElementId()).excludedIds.empty());
    const SketchDrawLineContext line(xjdb::ElementId(42), {1, 2});
    EXPECT_EQ(1u, line.excludedIds.count(xjdb::ElementId(42)));
    EXPECT_FALSE(line.startTangent);
}

class SketchSnapSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch)); }

    xjdb::ElementId addLine(Vector2 s, Vector2 e)
    {
        xj3d::SketchLine* line = nullptr;
        EXPECT_EQ(0, xj3d::SketchLine::create(&db, s, e, line));
        EXPECT_EQ(0, sketch->addEntity(line));
        return line->getId();
    }
    std::size_t storedObjects(const SketchSnapSystem& system) const
    {
        std::size_t n = 0;
        for (const SnapBucket& b : system.angleBuckets)
            n += b.objects.size();
        for (const auto* map : {&system.alignXMap, &system.alignYMap, &system.equalMap})
            for (const auto& entry : *map)
                n += entry.second.objects.size();
        return n;
    }
    void changed(SketchSnapSystem& system, std::set<xjdb::ElementId> added, std::set<xjdb::ElementId> modified,
                 std::set<xjdb::ElementId> erased)
    {
        system.onDatabaseChanged(&db, added, modified, erased, xjdb::DatabaseChangedDetails());
    }

    xjdb::Database db;
    xj3d::Sketch* sketch = nullptr;
};

TEST_F(SketchSnapSystemTest, IntervalKeysAndAngleBuckets)
{
    struct Case { double value, lo, hi; };
    for (const Case& c : std::vector<Case>{{3.0, 3, 4}, {2.5, 2, 3}, {-0.5, -1, 0}, {0.0, 0, 1}}) {
        const SnapInterval key = SnapInterval::of(c.value);
        EXPECT_EQ(c.lo, key.lo) << c.value;
        EXPECT_EQ(c.hi, key.hi) << c.value;
    }
    SketchSnapSystem system(xj3d::SketchPlane{});
    ASSERT_EQ(30u, system.angleBuckets.size());
    EXPECT_EQ(M_PI, system.angleBuckets.back().hi);
    system.addToAngleBuckets(std::make_shared<ParallelSnapObject>(xjdb::ElementId(5), Vector2(0, 0), Vector2(-1, 1e-15)));
    system.addToAngleBuckets(std::make_shared<ParallelSnapObject>(xjdb::ElementId(6), Vector2(0, 0), Vector2(0, 0)));
    EXPECT_EQ(1u, system.angleBuckets[29].objects.size());
    EXPECT_EQ(1u, storedObjects(system) - 2) << "a negative angle is not stored; origin alignments are";
    EXPECT_EQ(2u, system.fixedAngleObjects.size());
    for (const SnapBucket& bucket : system.angleBuckets)
        for (const auto& object : bucket.objects)
            EXPECT_NE(kHorizontal, object->getType());
}

TEST_F(SketchSnapSystemTest, BuildsPerEntityAndSkipsDegenerateCurves)
{
    const xjdb::ElementId line = addLine({0, 0}, {3, 4});
    const xjdb::ElementId tiny = addLine({0, 0}, {1e-7, 0});
    xj3d::SketchCircle* circle = nullptr;
    ASSERT_EQ(0, xj3d::SketchCircle::create(&db, {5, 5}, 2, circle));
    ASSERT_EQ(0, sketch->addEntity(circle));
    xj3d::SketchPoint* point = nullptr;
    ASSERT_EQ(0, xj3d::SketchPoint::create(&db, {7, 7}, point));
    ASSERT_EQ(0, sketch->addEntity(point));

    SketchSnapSystem system(sketch);
    EXPECT_EQ(sketch->getId(), system.sketchId);
    EXPECT_EQ((std::set<xjdb::ElementId>{line, tiny, circle->getId()}), system.builtEntities)
        << "points are not curves; a degenerate line is looked at all the same";
    // Line: parallel, perpendicular, 2 AlignX, 2 AlignY, Equal; circle: AlignX, AlignY, Equal; origin: 2.
    EXPECT_EQ(7u + 3u + 2u, storedObjects(system));
    EXPECT_EQ(2u, system.fixedAngleObjects.size());
    EXPECT_EQ(4, system.pickSettings.kindMask);
    EXPECT_TRUE(system.pickSettings.preFilter != nullptr);
}

TEST_F(SketchSnapSystemTest, UpdateFollowsRecordedChanges)
{
    SketchSnapSystem system(sketch);
    const std::size_t base = storedObjects(system);

    // Added then erased before an update: no trace.
    const xjdb::ElementId gone = addLine({0, 0}, {1, 0});
    changed(system, {gone}, {}, {});
    changed(system, {}, {}, {gone});
    EXPECT_TRUE(system.pendingAdded.empty());
    EXPECT_TRUE(system.pendingErased.empty());

    const xjdb::ElementId line = addLine({0, 0}, {2, 0});
    changed(system, {line}, {}, {});
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base + 7, storedObjects(system));
    EXPECT_TRUE(system.pendingAdded.empty());

    // Erased and added back (undo) before the update: nothing to do.
    changed(system, {}, {}, {line});
    changed(system, {line}, {}, {});
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base + 7, storedObjects(system));

    changed(system, {}, {}, {line});
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base, storedObjects(system));
    EXPECT_EQ(0u, system.builtEntities.count(line));
    EXPECT_FALSE(system.update(nullptr));
}

TEST_F(SketchSnapSystemTest, AlignmentLookupPrefersTheNearestAdjacentEntry)
{
    SketchSnapSystem system(xj3d::SketchPlane{});
    system.alignXMap.clear();
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(1), 0, Vector2(2.95, 0)));
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(2), 0, Vector2(3.02, 0)));
    auto found = system.findAlignX(3.04, 10, 0.01, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(xjdb::ElementId(2), found->entityId);

    system.alignXMap.clear();
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(1), 0, Vector2(2.95, 0)));
    found = system.findAlignX(3.0, 10, 0.01, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(xjdb::ElementId(1), found->entityId);

    // The entity being edited and entities erased since the last update are never answers.
    const SketchLocateContext editing(xjdb::ElementId(1));
    EXPECT_FALSE(system.findAlignX(3.0, 10, 0.01, &editing));
    system.pendingErased.insert(xjdb::ElementId(1));
    EXPECT_FALSE(system.findAlignX(3.0, 10, 0.01, nullptr));
    EXPECT_FALSE(system.findAlignX(3.5, 10, 0.01, nullptr)) << "out of tolerance";
}

}  // namespace
