// Sketch snap objects, the stores of the sketch snap system and its queries
// on a picked curve and of the free cursor.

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
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using xjge::Vector2;

TEST(SketchSnapObjects, DirectionAnglesTypesAndResultOrder)
{
    struct Case { Vector2 s, e; double parallel, perpendicular; };
    // Angles describe undirected lines and stay below pi: (-1, 0) gives 0 and not pi. The
    // perpendicular adds a quarter turn and wraps, so the vertical line's pi / 2 becomes 0.
    const std::vector<Case> cases = {
        {{0, 0}, {-1, 0}, 0.0, M_PI / 2},
        {{0, 0}, {1, 1}, M_PI / 4, 3 * M_PI / 4},
        {{2, 2}, {2, 5}, M_PI / 2, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.parallel, ParallelSnapObject(xjdb::ElementId(7), c.s, c.e).angle, 1e-12);
        EXPECT_NEAR(c.perpendicular, PerpendicularSnapObject(xjdb::ElementId(7), c.s, c.e).angle, 1e-12);
    }
    // The second argument differs between these two objects, 1 and 2, but both report the same
    // kind.
    EXPECT_EQ(kEqual, EqualSnapObject(xjdb::ElementId(1), 1, 2.0, 0.0).getType());
    EXPECT_EQ(kEqual, EqualSnapObject(xjdb::ElementId(1), 2, 2.0, 0.0).getType());
    EXPECT_EQ(kVertical, makeVerticalSnapObject()->getType());
    EXPECT_EQ(kEndPoint, EndPointSnapObject(xjdb::ElementId(1), 0, {1, 1}).getType());

    // The result must keep the objects in the order they were passed, because callers tell the
    // constraints apart by position.
    auto first = makeAlignXSnapObject(xjdb::ElementId(3), {1, 0});
    auto second = makeAlignYSnapObject(xjdb::ElementId(4), {0, 1});
    auto result = makeSketchSnapResult(xj3d::SketchPlane(), {1, 1}, std::make_shared<SketchLocateContext>(), first,
                                       second);
    ASSERT_EQ(2u, result->items.size());
    EXPECT_EQ(first, result->items[0].object);
    EXPECT_EQ(second, result->items[1].object);
    // Room for three items is expected although two were given, so a third can be appended without
    // the vector reallocating.
    EXPECT_GE(result->items.capacity(), 3u);
}

TEST(SketchSnapContexts, EditedEntityIsExcluded)
{
    // A default id stands for no edited entity and must not enter the set, whereas a real id such
    // as 42 does.
    EXPECT_TRUE(SketchLocateContext(xjdb::ElementId()).excludedIds.empty());
    const SketchDrawLineContext line(xjdb::ElementId(42), {1, 2});
    EXPECT_EQ(1u, line.excludedIds.count(xjdb::ElementId(42)));
    EXPECT_FALSE(line.startTangent);
}

class SketchSnapSystemTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so the tests can rely on the
    // sketch pointer.
    void SetUp() override { ASSERT_EQ(0, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch)); }

    // Adds the line straight to the sketch without a transaction and without telling any snap
    // system. A test that wants a system to hear of it calls changed() itself.
    xjdb::ElementId addLine(Vector2 s, Vector2 e)
    {
        xj3d::SketchLine* line = nullptr;
        EXPECT_EQ(0, xj3d::SketchLine::create(&db, s, e, line));
        EXPECT_EQ(0, sketch->addEntity(line));
        return line->getId();
    }
    // Counts the objects in the angle buckets and the three interval maps. The fixed-angle objects
    // are left out, so an empty sketch gives 2, the alignments with the origin.
    std::size_t storedObjects(const SketchSnapSystem& system) const
    {
        std::size_t n = 0;
        for (const SnapBucket& b : system.angleBuckets)
            n += b.objects.size();
        // The braced list of pointers compiles only while the three maps have the same type.
        for (const auto* map : {&system.alignXMap, &system.alignYMap, &system.equalMap})
            for (const auto& entry : *map)
                n += entry.second.objects.size();
        return n;
    }
    // Calls the reactor method directly, so a test chooses which ids are reported and when. The
    // report need not agree with what the sketch really holds.
    void changed(SketchSnapSystem& system, std::set<xjdb::ElementId> added, std::set<xjdb::ElementId> modified,
                 std::set<xjdb::ElementId> erased)
    {
        system.onDatabaseChanged(&db, added, modified, erased, xjdb::DatabaseChangedDetails());
    }

    // Declared in the base fixture, the database outlives the snap systems that derived fixtures
    // own, since derived members are destroyed first.
    xjdb::Database db;
    xj3d::Sketch* sketch = nullptr;
};

TEST_F(SketchSnapSystemTest, IntervalKeysAndAngleBuckets)
{
    struct Case { double value, lo, hi; };
    // The interval runs from the floor of the value to one above it. A whole number starts its own
    // interval, so 3.0 gives 3 to 4, and -0.5 goes down to -1 and not toward zero.
    for (const Case& c : std::vector<Case>{{3.0, 3, 4}, {2.5, 2, 3}, {-0.5, -1, 0}, {0.0, 0, 1}}) {
        const SnapInterval key = SnapInterval::of(c.value);
        EXPECT_EQ(c.lo, key.lo) << c.value;
        EXPECT_EQ(c.hi, key.hi) << c.value;
    }
    SketchSnapSystem system(xj3d::SketchPlane{});
    // Fatal, because back() and the index 29 below need the buckets to exist. The upper bound of
    // the last one is compared exactly with M_PI, leaving no gap through rounding.
    ASSERT_EQ(30u, system.angleBuckets.size());
    EXPECT_EQ(M_PI, system.angleBuckets.back().hi);
    // This direction is about 1e-15 short of pi, the far end of the range, and must still land in
    // the last bucket. The next object has no length and therefore no direction to store.
    system.addToAngleBuckets(std::make_shared<ParallelSnapObject>(xjdb::ElementId(5), Vector2(0, 0), Vector2(-1, 1e-15)));
    system.addToAngleBuckets(std::make_shared<ParallelSnapObject>(xjdb::ElementId(6), Vector2(0, 0), Vector2(0, 0)));
    EXPECT_EQ(1u, system.angleBuckets[29].objects.size());
    EXPECT_EQ(1u, storedObjects(system) - 2) << "a negative angle is not stored; origin alignments are";
    // The objects for fixed directions are kept apart from the buckets, and the loop below checks
    // that no horizontal one was filed there too.
    EXPECT_EQ(2u, system.fixedAngleObjects.size());
    for (const SnapBucket& bucket : system.angleBuckets)
        for (const auto& object : bucket.objects)
            EXPECT_NE(kHorizontal, object->getType());
}

TEST_F(SketchSnapSystemTest, BuildsPerEntityAndSkipsDegenerateCurves)
{
    const xjdb::ElementId line = addLine({0, 0}, {3, 4});
    // At length 1e-7 this line yields no objects, so the total of 12 below has no share from it.
    // Its id is still recorded as built.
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
    // The sketch is still empty, so this is the origin's share alone, and later counts are
    // measured from it.
    const std::size_t base = storedObjects(system);

    // Added then erased before an update: no trace.
    const xjdb::ElementId gone = addLine({0, 0}, {1, 0});
    changed(system, {gone}, {}, {});
    changed(system, {}, {}, {gone});
    EXPECT_TRUE(system.pendingAdded.empty());
    EXPECT_TRUE(system.pendingErased.empty());

    const xjdb::ElementId line = addLine({0, 0}, {2, 0});
    changed(system, {line}, {}, {});
    // One line adds seven objects: parallel, perpendicular, two AlignX, two AlignY and one Equal.
    // The recorded ids are cleared once they have been applied.
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base + 7, storedObjects(system));
    EXPECT_TRUE(system.pendingAdded.empty());

    // Erased and added back (undo) before the update: nothing to do.
    changed(system, {}, {}, {line});
    changed(system, {line}, {}, {});
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base + 7, storedObjects(system));

    // With no addition following, the erasure takes effect: all seven objects go, and so does the
    // id in builtEntities, which lets the line be built again later.
    changed(system, {}, {}, {line});
    ASSERT_TRUE(system.update(&db));
    EXPECT_EQ(base, storedObjects(system));
    EXPECT_EQ(0u, system.builtEntities.count(line));
    // Without a database there is nothing to read from, and update() reports that by returning
    // false.
    EXPECT_FALSE(system.update(nullptr));
}

TEST_F(SketchSnapSystemTest, AlignmentLookupPrefersTheNearestAdjacentEntry)
{
    SketchSnapSystem system(xj3d::SketchPlane{});
    // Removes the origin's entry, so that only the objects added here can answer.
    system.alignXMap.clear();
    // 2.95 is filed in the interval 2 to 3 and 3.02 in 3 to 4. Seen from 3.04 they are 0.09 and
    // 0.02 away, so the second wins.
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(1), 0, Vector2(2.95, 0)));
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(2), 0, Vector2(3.02, 0)));
    auto found = system.findAlignX(3.04, 10, 0.01, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(xjdb::ElementId(2), found->entityId);

    system.alignXMap.clear();
    system.addToAlignXMap(std::make_shared<AlignXSnapObject>(xjdb::ElementId(1), 0, Vector2(2.95, 0)));
    // The value 3.0 falls in the interval 3 to 4, which is now empty. The answer 2.95 comes from
    // the neighbouring interval, so a lookup confined to its own interval would miss a point just
    // 0.05 away.
    found = system.findAlignX(3.0, 10, 0.01, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(xjdb::ElementId(1), found->entityId);

    // The entity being edited and entities erased since the last update are never answers.
    const SketchLocateContext editing(xjdb::ElementId(1));
    EXPECT_FALSE(system.findAlignX(3.0, 10, 0.01, &editing));
    // Written straight into the pending set without calling update(), so the object is still in
    // the map and the lookup itself has to pass over it.
    system.pendingErased.insert(xjdb::ElementId(1));
    EXPECT_FALSE(system.findAlignX(3.0, 10, 0.01, nullptr));
    EXPECT_FALSE(system.findAlignX(3.5, 10, 0.01, nullptr)) << "out of tolerance";
}

constexpr double kScale = 0.01;

::testing::AssertionResult nearPoint(const Vector2& expected, const Vector2& actual, double tol = 1e-6)
{
    // A distance equal to the tolerance passes, and a NaN coordinate fails because the comparison
    // is then false.
    if ((expected - actual).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ") got ("
                                         << actual.x() << ", " << actual.y() << ")";
}

// The kinds come out in item order, so the expected lists below also fix that the direction
// precedes the length or alignment.
std::vector<int> kindsOf(const SketchSnapResult& result)
{
    std::vector<int> kinds;
    for (const SnapResultItem& item : result.items)
        kinds.push_back(item.object->getType());
    return kinds;
}

// The queries called directly, with su = sv = 0.01 sketch units per pixel.
class SketchSnapQueryTest : public SketchSnapSystemTest {
protected:
    xjdb::ElementId addCircle(Vector2 c, double r)
    {
        xj3d::SketchCircle* circle = nullptr;
        EXPECT_EQ(0, xj3d::SketchCircle::create(&db, c, r, circle));
        EXPECT_EQ(0, sketch->addEntity(circle));
        return circle->getId();
    }
    xjdb::ElementId addArc(Vector2 c, double r, double start, double end)
    {
        xj3d::SketchArc* arc = nullptr;
        EXPECT_EQ(0, xj3d::SketchArc::create(&db, c, r, start, end, arc));
        EXPECT_EQ(0, sketch->addEntity(arc));
        return arc->getId();
    }
    // A new system of the sketch as it is now, with the context in use.
    SketchSnapSystem& system(const std::shared_ptr<SketchSnapContext>& context)
    {
        // Replaces the previous system, which ends the life of references taken from it. Entities
        // added to the sketch afterwards are not in the new system's stores by themselves.
        snapSystem = std::make_unique<SketchSnapSystem>(sketch);
        snapSystem->useContext(context);
        return *snapSystem;
    }
    // Relies on system() having been called with this context, as it neither creates the system
    // nor switches its context.
    std::shared_ptr<SketchSnapResult> picked(const std::shared_ptr<SketchDrawLineContext>& context,
                                             const xjdb::ElementId& id, Vector2 cursor)
    {
        return snapSystem->snapImplPicked(context.get(), &db, id, cursor, kScale, kScale);
    }

    std::unique_ptr<SketchSnapSystem> snapSystem;
};

TEST_F(SketchSnapQueryTest, LineFromAPointOnAPickedCircleLineOrArc)
{
    // The right triangle from the start to a tangent point has hypotenuse 10 and side 5, so the
    // angle at the centre is 60 degrees and the tangent points are (7.5, -+4.330127). The feet (5,
    // 0) and (15, 0) lie on the line through both centres of interest, start and circle.
    const xjdb::ElementId circle = addCircle({10, 0}, 5);
    const xjdb::ElementId line = addLine({0, 0}, {10, 0});
    auto context = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    system(context);

    // Tangent points at +-60 degrees seen from the centre, then the feet.
    struct Case { Vector2 cursor, point; int kind, part; };
    // Part tells equal kinds apart: 0 is the tangent point with negative v or the nearer foot, 1
    // the other one. The last cursor is close to none of these, so the curve itself answers, and
    // its expected point is not compared.
    const std::vector<Case> cases = {
        {{7.52, -4.31}, {7.5, -4.330127}, kTangentPoint, 0},
        {{7.48, 4.35}, {7.5, 4.330127}, kTangentPoint, 1},
        {{5.05, 0.03}, {5, 0}, kPerpendicularPoint, 0},
        {{14.95, -0.05}, {15, 0}, kPerpendicularPoint, 1},
        {{13, 4.1}, {0, 0}, kPointOnCurve, 2},
    };
    for (const Case& c : cases) {
        auto result = picked(context, circle, c.cursor);
        ASSERT_TRUE(result) << c.cursor.x();
        ASSERT_EQ(1u, result->items.size());
        EXPECT_EQ(c.kind, result->items[0].object->getType()) << c.cursor.x();
        EXPECT_EQ(c.part, result->items[0].object->part) << c.cursor.x();
        EXPECT_EQ(circle, result->items[0].object->entityId);
        if (c.kind != kPointOnCurve)
            EXPECT_TRUE(nearPoint(c.point, result->point)) << c.cursor.x();
        EXPECT_EQ(context, result->context);
    }
    // The four points stay cached over all five queries, while the nearest point on the curve,
    // which depends on the cursor, is not among them.
    EXPECT_EQ(4u, snapSystem->contextCache.pointsByEntity[circle].size()) << "computed once for the context";

    // A start on the picked line: no foot, only the nearest point.
    auto onLine = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(5, 0));
    system(onLine);
    auto result = picked(onLine, line, {7, 0.01});
    ASSERT_TRUE(result);
    EXPECT_EQ(kPointOnCurve, result->items[0].object->getType());
    EXPECT_TRUE(nearPoint({7, 0}, result->point));
    EXPECT_TRUE(snapSystem->contextCache.pointsByEntity[line].empty());
    EXPECT_FALSE(picked(onLine, line, {5.00000005, 0})) << "the cursor on the start point";

    // A start inside the circle: both feet, no tangent.
    auto inside = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(10, 1));
    system(inside);
    // The query runs for its effect on the cache. The entry must then hold (10, 5), 4 from the
    // start, ahead of (10, -5), 6 from it.
    picked(inside, circle, {0, 0});
    const auto& entry = snapSystem->contextCache.pointsByEntity[circle];
    ASSERT_EQ(2u, entry.size());
    for (const auto& object : entry)
        EXPECT_EQ(kPerpendicularPoint, object->getType());
    EXPECT_TRUE(nearPoint({10, 5}, static_cast<const PointSnapObject&>(*entry.front()).point));
}

TEST_F(SketchSnapQueryTest, LocateCircleAndArcContextsOnAPickedCurve)
{
    const xjdb::ElementId line = addLine({0, 0}, {10, 0});
    const xjdb::ElementId small = addCircle({5, 0}, 2);
    const xjdb::ElementId arc = addArc({0, 20}, 5, 0, M_PI / 4);

    auto locate = std::make_shared<SketchLocateContext>();
    SketchSnapSystem& s = system(locate);
    // Without scale arguments the distance from the curve sets no limit here: 0.3 off the line
    // still gives (4, 0). What decides is whether the projected point lies on the curve, so u = 11
    // fails on a line ending at 10.
    auto onLine = s.snapImplPicked(locate.get(), &db, line, {4, 0.3});
    ASSERT_TRUE(onLine);
    EXPECT_TRUE(nearPoint({4, 0}, onLine->point));
    EXPECT_EQ(1, onLine->items[0].object->part);
    EXPECT_FALSE(s.snapImplPicked(locate.get(), &db, line, {11, 0.01})) << "beyond the end";
    auto free = s.snapImplNoPicked(locate.get(), &db, {11, 0.01}, kScale, kScale);
    ASSERT_TRUE(free) << "the free-cursor snap takes over";
    EXPECT_TRUE(nearPoint({11, 0}, free->point));
    // The cursor's angle about the arc's centre (0, 20) decides: (3, 2) is at about 34 degrees,
    // inside 0 to 45, while (-1, 2) is at about 117.
    auto onArc = s.snapImplPicked(locate.get(), &db, arc, {3, 22});
    ASSERT_TRUE(onArc);
    EXPECT_EQ(4, onArc->items[0].object->part);
    EXPECT_FALSE(s.snapImplPicked(locate.get(), &db, arc, {-1, 22})) << "outside the arc's sweep";

    // A circle about the origin touching the picked circle: the nearer of
    // (3, 0) and (7, 0) by |du| + |dv| inside the 100-pixel box (3 units).
    const double wide = 0.03;
    auto circle = std::make_shared<SketchDrawCircleContext>();
    circle->center = {0, 0};
    system(circle);
    struct Case { Vector2 cursor, point; };
    // The first cursor has sums of 2.4 and 2.6, the second 2.2 and 1.8. The third is 5 from (3, 0)
    // in u, past the limit of 3, so only (7, 0) is left.
    for (const Case& c : std::vector<Case>{{{4.9, 0.5}, {3, 0}}, {{5.2, 0}, {7, 0}}, {{8, -1}, {7, 0}}}) {
        auto touching = snapSystem->snapImplPicked(circle.get(), &db, small, c.cursor, wide, wide);
        ASSERT_TRUE(touching) << c.cursor.x();
        EXPECT_EQ(kTangentPoint, touching->items[0].object->getType());
        EXPECT_TRUE(nearPoint(c.point, touching->point)) << c.cursor.x();
    }
    EXPECT_FALSE(snapSystem->snapImplPicked(circle.get(), &db, small, {5, 4}, wide, wide))
        << "both farther than 100 pixels";

    // Radius 3 about the arc's own centre runs inside its radius of 5 without crossing it, and the
    // small circle is far below, so neither pick offers a common point.
    auto drawArc = std::make_shared<SketchDrawArcContext>();
    drawArc->center = {0, 20};
    drawArc->radius = 3;
    system(drawArc);
    EXPECT_FALSE(snapSystem->snapImplPicked(drawArc.get(), &db, arc, {3, 20}, kScale, kScale));
    EXPECT_FALSE(snapSystem->snapImplPicked(drawArc.get(), &db, small, {3, 20}, kScale, kScale));
}

TEST_F(SketchSnapQueryTest, LineDirectionsEqualLengthsAndAlignments)
{
    // The tolerance shrinks with the length drawn: 0.15 units, or 15 pixels, at distance 10 is an
    // angle of 0.0149989. For short lines it stops at 10 degrees, 0.174533, because 0.15 over 0.5
    // alone would allow about 17.
    EXPECT_NEAR(0.0149989, snapDirectionTolerance(10, kScale, kScale), 1e-7);
    EXPECT_NEAR(0.174533, snapDirectionTolerance(0.5, kScale, kScale), 1e-6);

    addLine({40, 40}, {43, 44});   // diagonal, length 5, stored first
    const xjdb::ElementId vertical = addLine({20, 0}, {20, 5});
    addLine({10, 20}, {12, 22});   // 45 degrees
    addCircle({3, 60}, 1);         // AlignX at u = 3
    auto context = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 10));
    SketchSnapSystem& s = system(context);

    // Just short of 180 degrees, the direction must be recognised as close to 0. The snapped point
    // keeps the start's v of 10.
    const double a = 179.5 * M_PI / 180.0;
    auto back = s.snapImplNoPicked(context.get(), &db, Vector2(0, 10) + Vector2(std::cos(a), std::sin(a)) * 10,
                                   kScale, kScale);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<int>{kHorizontal}, kindsOf(*back));
    EXPECT_NEAR(10, back->point.y(), 1e-12);

    // From the start (0, 10) the direction is 0.004 off horizontal and the length 5.03 is 3 pixels
    // over 5, so both are corrected, to (5, 10).
    auto equal = s.snapImplNoPicked(context.get(), &db, {5.03, 10.02}, kScale, kScale);
    ASSERT_TRUE(equal);
    EXPECT_EQ((std::vector<int>{kHorizontal, kEqual}), kindsOf(*equal));
    EXPECT_TRUE(nearPoint({5, 10}, equal->point, 1e-12));
    EXPECT_EQ(vertical, equal->items[1].object->entityId) << "the diagonal line of length 5 is ignored";

    auto along = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    system(along);
    // Snapping to 45 degrees leaves the length open, and the alignment u = 3 closes it at (3, 3).
    // The kinds are expected in that order.
    auto aligned = snapSystem->snapImplNoPicked(along.get(), &db, {3.02, 2.98}, kScale, kScale);
    ASSERT_TRUE(aligned);
    EXPECT_EQ((std::vector<int>{kParallel, kAlignX}), kindsOf(*aligned));
    EXPECT_TRUE(nearPoint({3, 3}, aligned->point, 1e-9));
    EXPECT_FALSE(snapSystem->snapImplNoPicked(along.get(), &db, {0, 0}, kScale, kScale)) << "zero length";

    // A start tangent wins over the stored directions.
    auto tangent = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    // The perpendicular of the stored 45 degree line runs along this same direction, so a result
    // of the right shape is not enough and the kind is checked too. The cursor sits on the side
    // opposite to (-1, 1), which must work as well.
    tangent->startTangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>();
    tangent->startTangent->curveId = xjdb::ElementId(99);
    tangent->startTangent->direction = Vector2(-1, 1).normalized();
    system(tangent);
    auto onTangent = snapSystem->snapImplNoPicked(tangent.get(), &db, {2.99, -3.01}, kScale, kScale);
    ASSERT_TRUE(onTangent);
    EXPECT_EQ(kTangentPoint, onTangent->items[0].object->getType());
    EXPECT_NEAR(0, onTangent->point.x() + onTangent->point.y(), 1e-12);
}

TEST_F(SketchSnapQueryTest, CircleAndArcContextPoints)
{
    auto circle = std::make_shared<SketchDrawCircleContext>();
    circle->center = {3, 4};
    system(circle);
    auto touching = snapSystem->snapImplNoPicked(circle.get(), &db, {3.05, 0.05}, kScale, kScale);
    ASSERT_TRUE(touching);
    EXPECT_TRUE(nearPoint({3, 0}, touching->point));
    // The default id is the key for points that come from the context and not from a picked
    // entity. The centre (3, 4) gives its feet on the axes, (3, 0) first and (0, 4) second.
    const auto& points = snapSystem->contextCache.pointsByEntity[xjdb::ElementId()];
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(0, points.front()->part);
    EXPECT_TRUE(nearPoint({0, 4}, static_cast<const PointSnapObject&>(*points.back()).point));
    EXPECT_EQ(10, points.back()->part);

    auto origin = std::make_shared<SketchDrawCircleContext>();
    system(origin);
    snapSystem->snapImplNoPicked(origin.get(), &db, {3, 3}, kScale, kScale);
    EXPECT_TRUE(snapSystem->contextCache.pointsByEntity[xjdb::ElementId()].empty());

    auto arc = std::make_shared<SketchDrawArcContext>();
    arc->center = {0, 0};
    arc->radius = 5;
    arc->startPoint = {5, 0};
    system(arc);
    // Near the top of the circle an intersection with the vertical axis and a key point fall on
    // the same place, so only the position is checked here and the kinds are checked in the cache
    // below.
    auto key = snapSystem->snapImplNoPicked(arc.get(), &db, {0.05, 4.96}, kScale, kScale);
    ASSERT_TRUE(key);
    EXPECT_TRUE(nearPoint({0, 5}, key->point));
    struct Expected { int kind, part; Vector2 point; };
    // Expected in cache order. The key points are those opposite the start and a quarter turn to
    // either side. For the intersections the sign is left open, so their {0, 0} is never compared.
    const std::vector<Expected> expected = {
        {kIntersectionPoint, 0, {0, 0}}, {kIntersectionPoint, 1, {0, 0}},
        {kIntersectionPoint, 10, {0, 0}}, {kIntersectionPoint, 11, {0, 0}},
        {kKeyPoint, 1, {-5, 0}}, {kKeyPoint, 2, {0, 5}}, {kKeyPoint, 3, {0, -5}},
    };
    const auto& entry = snapSystem->contextCache.pointsByEntity[xjdb::ElementId()];
    ASSERT_EQ(expected.size(), entry.size()) << "no mirrored points: the start lies on the horizontal";
    std::size_t i = 0;
    for (const auto& object : entry) {
        // Advanced before the checks, so a failure message names the entry counting from one.
        const Expected& e = expected[i++];
        EXPECT_EQ(e.kind, object->getType()) << i;
        EXPECT_EQ(e.part, object->part) << i;
        const Vector2 p = static_cast<const PointSnapObject&>(*object).point;
        if (e.kind == kKeyPoint)
            EXPECT_TRUE(nearPoint(e.point, p)) << i;
        else if (e.part < 10)
            EXPECT_TRUE(std::fabs(std::fabs(p.x()) - 5) < 1e-9 && std::fabs(p.y()) < 1e-9) << i;
        else
            EXPECT_TRUE(std::fabs(std::fabs(p.y()) - 5) < 1e-9 && std::fabs(p.x()) < 1e-9) << i;
    }
}

// A system made on entering a sketch edit builds its stores on the first
// query, from the sketch as it is then: it answers as a system built at that
// moment, whatever was added, changed or erased in between, and later
// changes reach it through update() as before.
class DeferredSnapBuildTest : public SketchSnapQueryTest {
protected:
    // A sketch made in a step of its own, as the edit makes one: only
    // committed elements can be opened for the edits that follow.
    void SetUp() override
    {
        // This replaces the inherited SetUp, so there is a single sketch. It has to be created and
        // added while the transaction is open, and endTransaction() then commits it.
        startLeaf();
        ASSERT_EQ(0, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch));
        ASSERT_EQ(0, manager().getCurrentTransaction()->addElement(sketch));
        ASSERT_EQ(0, manager().endTransaction());
    }
    void TearDown() override
    {
        // The database holds a plain pointer to the system. TearDown runs before the fixture's
        // members are destroyed, so the pointer is taken out while the system still exists.
        if (lazy)
            db.removeReactor(lazy.get());
    }
    // The system of the edit, told of the database's changes from now on.
    SketchSnapSystem& enter()
    {
        // On a second call the old system is destroyed by the assignment below, so the database
        // has to let go of it first. References returned by earlier calls end here too.
        if (lazy)
            db.removeReactor(lazy.get());
        // The second argument asks for the deferred build. Registering straight afterwards
        // matters, because changes made before addReactor() would not be reported to the system.
        lazy = std::make_unique<SketchSnapSystem>(sketch, true);
        db.addReactor(lazy.get());
        return *lazy;
    }
    xjdb::TransactionManagerImpl& manager()
    {
        // An unchecked cast, which relies on the database's manager being of this class. It gives
        // the tests the calls to start, end, abort and undo steps.
        return *static_cast<xjdb::TransactionManagerImpl*>(db.getTransactionManager());
    }
    xjdb::Transaction* startLeaf()
    {
        // Each step opened here has to be closed with endTransaction() or abortTransaction(), and
        // the returned pointer serves only until then.
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        return leaf;
    }
    template <class Element>
    Element* open(xjdb::Transaction* leaf, const xjdb::ElementId& id)
    {
        // The cast gives null for an element of another class, which is reported as a test
        // failure.
        auto* element = Element::cast(leaf->openElement(id));
        EXPECT_NE(nullptr, element);
        return element;
    }
    // Makes two changes in one step: the entity joins the transaction, then the sketch is opened
    // through the same transaction to take it in. Both therefore commit or roll back together,
    // unlike with the inherited addLine(), which uses no transaction.
    xjdb::ElementId addIn(xjdb::Transaction* leaf, xj3d::SketchEntity* entity)
    {
        EXPECT_EQ(0, leaf->addElement(entity));
        EXPECT_EQ(0, open<xj3d::Sketch>(leaf, sketch->getId())->addEntity(entity));
        return entity->getId();
    }
    xjdb::ElementId addLineIn(xjdb::Transaction* leaf, Vector2 s, Vector2 e)
    {
        xj3d::SketchLine* line = nullptr;
        EXPECT_EQ(0, xj3d::SketchLine::create(&db, s, e, line));
        return addIn(leaf, line);
    }
    xjdb::ElementId addCircleIn(xjdb::Transaction* leaf, Vector2 c, double r)
    {
        xj3d::SketchCircle* circle = nullptr;
        EXPECT_EQ(0, xj3d::SketchCircle::create(&db, c, r, circle));
        return addIn(leaf, circle);
    }
    xjdb::ElementId addArcIn(xjdb::Transaction* leaf, Vector2 c, double r, double start, double end)
    {
        xj3d::SketchArc* arc = nullptr;
        EXPECT_EQ(0, xj3d::SketchArc::create(&db, c, r, start, end, arc));
        return addIn(leaf, arc);
    }

    // The context is shared so that the same question can be put to the lazy system and to one
    // built for comparison.
    struct Query {
        std::shared_ptr<SketchSnapContext> context;
        Vector2 cursor;
    };
    static std::shared_ptr<SketchSnapResult> ask(SketchSnapSystem& system, const Query& q, xjdb::Database* database)
    {
        // The context has to be in use before the query, since the cached points belong to it.
        system.useContext(q.context);
        SketchSnapContext* raw = q.context.get();
        if (auto* line = dynamic_cast<SketchDrawLineContext*>(raw))
            return system.snapImplNoPicked(line, database, q.cursor, kScale, kScale);
        if (auto* circle = dynamic_cast<SketchDrawCircleContext*>(raw))
            return system.snapImplNoPicked(circle, database, q.cursor, kScale, kScale);
        // Whatever is neither a line nor a circle context is taken for a locate context without a
        // check, so no other kind, such as an arc context, may be put in a Query.
        return system.snapImplNoPicked(static_cast<SketchLocateContext*>(raw), database, q.cursor, kScale, kScale);
    }
    // Asks the system of the edit, so enter() must have been called.
    std::shared_ptr<SketchSnapResult> ask(const Query& q) { return ask(*lazy, q, &db); }
    // The same stores and the same answers as a system built now.
    void expectAsBuiltNow(const std::vector<Query>& queries)
    {
        // Builds a second system at once from the current sketch as the reference. The stores are
        // compared before any query runs, so the lazy system must already be built and brought up
        // to date by the caller.
        SketchSnapSystem eager(sketch);
        EXPECT_EQ(eager.builtEntities, lazy->builtEntities);
        // The count complements the set of ids: an entity stored twice would leave the set
        // unchanged but raise the number of objects.
        EXPECT_EQ(storedObjects(eager), storedObjects(*lazy));
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const auto expected = ask(eager, queries[i], &db);
            const auto actual = ask(*lazy, queries[i], &db);
            // Either both systems answer or neither does, and two missing answers count as
            // agreement. A fatal failure leaves only this helper, and the calling test goes on.
            ASSERT_EQ(expected != nullptr, actual != nullptr) << "query " << i;
            if (!expected)
                continue;
            EXPECT_TRUE(nearPoint(expected->point, actual->point, 1e-12)) << "query " << i;
            ASSERT_EQ(expected->items.size(), actual->items.size()) << "query " << i;
            for (std::size_t k = 0; k < expected->items.size(); ++k) {
                EXPECT_EQ(expected->items[k].object->getType(), actual->items[k].object->getType()) << i;
                EXPECT_EQ(expected->items[k].object->entityId, actual->items[k].object->entityId) << i;
                EXPECT_EQ(expected->items[k].object->part, actual->items[k].object->part) << i;
            }
        }
    }

    // Kept separate from the inherited snapSystem, which is built at once and not registered with
    // the database.
    std::unique_ptr<SketchSnapSystem> lazy;
};

TEST_F(DeferredSnapBuildTest, FirstQueryBuildsTheSketchAsItIsThen)
{
    // The first step supplies the sketch that exists on entering: two lines, a circle and an arc
    // of radius 5.
    xjdb::Transaction* leaf = startLeaf();
    const xjdb::ElementId a = addLineIn(leaf, {0, 0}, {4, 0});
    addLineIn(leaf, {10, 0}, {10, 3});
    const xjdb::ElementId c = addCircleIn(leaf, {20, 5}, 2);
    const xjdb::ElementId d = addArcIn(leaf, {0, 20}, 5, 0, M_PI / 4);
    ASSERT_EQ(0, manager().endTransaction());
    SketchSnapSystem& system = enter();
    EXPECT_TRUE(system.snapObjectsDeferred());
    EXPECT_TRUE(system.builtEntities.empty());
    // Not even the two alignments with the origin are stored yet, which a system built at once
    // always has.
    EXPECT_EQ(0u, storedObjects(system)) << "entering builds nothing";

    // Between entering and the first query: a line made longer, one added,
    // the circle erased.
    leaf = startLeaf();
    // Three separate steps, each committed and so reported on its own. The erasure has to stay the
    // last one, because the undo further down takes back a single step.
    ASSERT_EQ(0, open<xj3d::SketchLine>(leaf, a)->setEndPoint({6, 0}));
    ASSERT_EQ(0, manager().endTransaction());
    leaf = startLeaf();
    const xjdb::ElementId e = addLineIn(leaf, {30, 30}, {33, 34});
    ASSERT_EQ(0, manager().endTransaction());
    leaf = startLeaf();
    ASSERT_EQ(0, open<xj3d::SketchCircle>(leaf, c)->erase());
    ASSERT_EQ(0, manager().endTransaction());
    // The changes are recorded while the build is still pending, but recording them does not start
    // it.
    EXPECT_TRUE(system.pendingAdded.count(e) && system.pendingErased.count(c));
    EXPECT_TRUE(system.snapObjectsDeferred());

    // Each cursor depends on one of the changes: 6.03 is near the line's new length 6 and not its
    // old 4, u = 20 belongs to the erased circle's centre, and (33, 30) combines the end u and the
    // start v of the added line.
    const Query lineOfA{std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 10)), {6.03, 10.02}};
    const Query atCircle{std::make_shared<SketchLocateContext>(), {20.03, 12.04}};
    const Query atE{std::make_shared<SketchLocateContext>(), {33.04, 29.97}};
    auto circleContext = std::make_shared<SketchDrawCircleContext>();
    circleContext->center = {50, 50};
    // The cursor is sqrt(3.55^2 + 3.58^2), about 5.04, from the centre, so the radius can snap to
    // 5. The added line also has length 5, but the arc is expected to answer.
    const Query radiusOfD{circleContext, {53.55, 53.58}};
    const std::vector<Query> queries{lineOfA, atCircle, atE, radiusOfD};

    // This query triggers the build, so the checks on the flag and the pending sets have to come
    // after it.
    auto first = ask(lineOfA);
    ASSERT_TRUE(first);
    EXPECT_EQ((std::vector<int>{kHorizontal, kEqual}), kindsOf(*first));
    EXPECT_EQ(a, first->items[1].object->entityId) << "the length the line has now";
    EXPECT_TRUE(nearPoint({6, 10}, first->point, 1e-12));
    EXPECT_FALSE(system.snapObjectsDeferred());
    // If the build left these sets filled, the next update() would apply changes that the stores
    // already contain.
    EXPECT_TRUE(system.pendingAdded.empty() && system.pendingModified.empty() && system.pendingErased.empty())
        << "the build read those changes";

    EXPECT_FALSE(ask(atCircle)) << "the erased circle's centre";
    auto corner = ask(atE);
    ASSERT_TRUE(corner);
    EXPECT_EQ((std::vector<int>{kAlignX, kAlignY}), kindsOf(*corner));
    EXPECT_EQ(e, corner->items[0].object->entityId);
    EXPECT_TRUE(nearPoint({33, 30}, corner->point, 1e-12));
    auto radius = ask(radiusOfD);
    ASSERT_TRUE(radius);
    EXPECT_EQ(std::vector<int>{kEqual}, kindsOf(*radius));
    EXPECT_EQ(d, radius->items[0].object->entityId);
    // Only the radius is corrected: the point keeps the cursor's direction from the centre and
    // moves to distance 5.
    EXPECT_TRUE(nearPoint(Vector2(50, 50) + Vector2(3.55, 3.58).normalized() * 5, radius->point, 1e-12));
    expectAsBuiltNow(queries);

    // The erasure undone after the build comes back as an addition.
    ASSERT_EQ(0, manager().undo());
    ASSERT_TRUE(system.update(&db));
    auto centre = ask(atCircle);
    ASSERT_TRUE(centre);
    EXPECT_EQ(c, centre->items[0].object->entityId);
    // Only u is aligned, with the circle's centre at 20. Nothing lies near v = 12.04, so it keeps
    // the cursor's value.
    EXPECT_TRUE(nearPoint({20, 12.04}, centre->point, 1e-12));
    expectAsBuiltNow(queries);
}

TEST_F(DeferredSnapBuildTest, BuildWhileATransactionIsOpen)
{
    xjdb::Transaction* leaf = startLeaf();
    addLineIn(leaf, {0, 0}, {4, 0});
    const xjdb::ElementId b = addLineIn(leaf, {10, 0}, {10, 3});
    addArcIn(leaf, {0, 20}, 5, 0, M_PI / 4);
    ASSERT_EQ(0, manager().endTransaction());
    SketchSnapSystem& system = enter();
    // Both lines start at (0, 10) and run almost level, with lengths 3.02 and 7.02. Which of the
    // two snaps to line b tells whether the stores hold its length as 3 or as 7.
    const Query lineOfB{std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 10)), {3.02, 10.03}};
    const Query lineOfSeven{std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 10)), {7.02, 10.03}};
    const Query atG{std::make_shared<SketchLocateContext>(), {40.03, 2.04}};
    const Query atH{std::make_shared<SketchLocateContext>(), {50.03, 4.04}};
    const std::vector<Query> queries{lineOfB, lineOfSeven, atG, atH};

    // Built inside a step that is then rolled back: the step tells no one,
    // so what it touched is read again by the next update.
    leaf = startLeaf();
    ASSERT_EQ(0, open<xj3d::SketchLine>(leaf, b)->setEndPoint({10, 7}));
    const xjdb::ElementId g = addLineIn(leaf, {40, 0}, {40, 2});
    // The pointer is fetched while the step is open, because it is needed after the rollback to
    // remove the element from the database.
    xjdb::Element* made = leaf->getElement(g);
    // The first query comes inside the open step, so the build reads uncommitted values: b has
    // length 7 and the new line g is included.
    auto during = ask(lineOfSeven);
    ASSERT_TRUE(during);
    EXPECT_EQ(b, during->items.back().object->entityId) << "the sketch as it is in the step";
    EXPECT_TRUE(system.builtEntities.count(g));
    // The order matters: roll back, remove the leftover element, then update. Only after that do
    // the stores have to match the sketch again, without g and with b back at length 3.
    ASSERT_EQ(0, manager().abortTransaction());
    ASSERT_EQ(0, xjdb::DatabaseImpl::of(&db)->removeElement(made));
    ASSERT_TRUE(system.update(&db));
    EXPECT_FALSE(system.builtEntities.count(g));
    auto equal = ask(lineOfB);
    ASSERT_TRUE(equal);
    EXPECT_EQ(b, equal->items.back().object->entityId);
    EXPECT_TRUE(nearPoint({3, 10}, equal->point, 1e-12));
    // With g gone, nothing is left near u = 40 or v = 2.
    EXPECT_FALSE(ask(atG));
    expectAsBuiltNow(queries);

    // Built inside a step that then commits: its line is stored once.
    SketchSnapSystem& again = enter();
    leaf = startLeaf();
    const xjdb::ElementId h = addLineIn(leaf, {50, 0}, {50, 4});
    // The answer itself matters little here. The query makes the build happen inside the open
    // step, with h already in the sketch.
    EXPECT_FALSE(ask(lineOfB) == nullptr);
    ASSERT_EQ(0, manager().endTransaction());
    // The commit reports h as added although the build has already stored it. update() must not
    // store its seven objects a second time, which the count in expectAsBuiltNow() would reveal.
    EXPECT_TRUE(again.pendingAdded.count(h));
    ASSERT_TRUE(again.update(&db));
    // The cursor (50.03, 4.04) is near the end of h, so u and v both align, giving (50, 4).
    auto corner = ask(atH);
    ASSERT_TRUE(corner);
    EXPECT_EQ(h, corner->items[0].object->entityId);
    EXPECT_TRUE(nearPoint({50, 4}, corner->point, 1e-12));
    expectAsBuiltNow(queries);
}

}  // namespace
