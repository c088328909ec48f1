// The sketch snap queries called directly: snaps on a picked curve and of
// the free cursor, with su = sv = 0.01 sketch units per pixel.

#include "commands/SnapContexts.h"
#include "snap/AngleSnapObject.h"
#include "snap/KeyPointSnapObject.h"
#include "snap/SketchSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"
#include "snap/TypedPointSnapObject.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xjdb/Database.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using xjge::Vector2;

// The tests pass this as both su and sv, so a cursor placed 0.05 from its target is 5 pixels away,
// and 100 pixels span 1 unit.
constexpr double kScale = 0.01;

::testing::AssertionResult near(const Vector2& expected, const Vector2& actual, double tol = 1e-6)
{
    // The comparison is inclusive. A NaN coordinate makes it false, so such a point counts as a
    // mismatch. The default tolerance leaves room for expected values typed to six decimals, such
    // as 4.330127 for 5 * sin 60.
    if ((expected - actual).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ") got ("
                                         << actual.x() << ", " << actual.y() << ")";
}

// Keeps the order of the items, so comparing with a literal list checks which constraint comes
// first as well as which ones are present.
std::vector<int> kindsOf(const SketchSnapResult& result)
{
    std::vector<int> kinds;
    for (const SnapResultItem& item : result.items)
        kinds.push_back(item.object->getType());
    return kinds;
}

class SketchSnapQueryTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the sketch pointer
    // without checking it.
    void SetUp() override { ASSERT_EQ(0, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch)); }

    // These helpers return a value, and gtest's fatal ASSERT macros work only in functions
    // returning void, hence EXPECT throughout.
    xjdb::ElementId addLine(Vector2 s, Vector2 e)
    {
        xj3d::SketchLine* line = nullptr;
        EXPECT_EQ(0, xj3d::SketchLine::create(&db, s, e, line));
        EXPECT_EQ(0, sketch->addEntity(line));
        return line->getId();
    }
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
        // Assigning destroys the system made before, so references into its contextCache, or to
        // the system itself, must not be used after the next call.
        snapSystem = std::make_unique<SketchSnapSystem>(sketch);
        snapSystem->useContext(context);
        return *snapSystem;
    }
    // Needs a preceding call of system() with the same context, since snapSystem is null until
    // then and the points are cached for the context in use.
    std::shared_ptr<SketchSnapResult> picked(const std::shared_ptr<SketchDrawLineContext>& context,
                                             const xjdb::ElementId& id, Vector2 cursor)
    {
        return snapSystem->snapImplPicked(context.get(), &db, id, cursor, kScale, kScale);
    }

    // Members are destroyed in reverse order, so the snap system goes before the database whose
    // sketch it was built from.
    xjdb::Database db;
    xj3d::Sketch* sketch = nullptr;
    std::unique_ptr<SketchSnapSystem> snapSystem;
};

TEST_F(SketchSnapQueryTest, LineFromAPointOnAPickedCircleLineOrArc)
{
    // Seen from the start (0, 0), the centre is 10 away and the radius is 5, so the tangent points
    // lie at acos(5 / 10) = 60 degrees: (10 - 2.5, -+4.330127). The feet are where the line
    // through the centre cuts the circle, at (5, 0) and (15, 0).
    const xjdb::ElementId circle = addCircle({10, 0}, 5);
    const xjdb::ElementId line = addLine({0, 0}, {10, 0});
    auto context = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    system(context);

    // Tangent points at +-60 degrees seen from the centre, then the feet.
    struct Case { Vector2 cursor, point; int kind, part; };
    // The first four cursors lie a few pixels from their point. The last one is about 5.08 from
    // the centre, so it is near the curve but far from all four points and falls back to the
    // nearest point on it. Its {0, 0} is a filler that the loop does not compare.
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
            EXPECT_TRUE(near(c.point, result->point)) << c.cursor.x();
        EXPECT_EQ(context, result->context);
    }
    // Five queries ran with one context, yet the entry holds just the two tangent points and two
    // feet. Points appended again on each query would raise the count, and the point-on-curve
    // answer is not kept here.
    EXPECT_EQ(4u, snapSystem->contextCache.pointsByEntity[circle].size()) << "computed once for the context";

    // A start on the picked line: no foot, only the nearest point.
    auto onLine = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(5, 0));
    system(onLine);
    auto result = picked(onLine, line, {7, 0.01});
    ASSERT_TRUE(result);
    EXPECT_EQ(kPointOnCurve, result->items[0].object->getType());
    EXPECT_TRUE(near({7, 0}, result->point));
    EXPECT_TRUE(snapSystem->contextCache.pointsByEntity[line].empty());
    // The cursor is 5e-8 from the start, so the line drawn would have practically no length, and
    // no result is expected.
    EXPECT_FALSE(picked(onLine, line, {5.00000005, 0})) << "the cursor on the start point";

    // A start inside the circle: both feet, no tangent.
    auto inside = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(10, 1));
    system(inside);
    // Called only to fill the cache entry, so the answer is dropped.
    picked(inside, circle, {0, 0});
    const auto& entry = snapSystem->contextCache.pointsByEntity[circle];
    ASSERT_EQ(2u, entry.size());
    for (const auto& object : entry)
        EXPECT_EQ(kPerpendicularPoint, object->getType());
    // The foot nearer to the start comes first: (10, 5) is 4 away, (10, -5) is 6 away.
    EXPECT_TRUE(near({10, 5}, static_cast<const PointSnapObject&>(*entry.front()).point));
}

TEST_F(SketchSnapQueryTest, LocateCircleAndArcContextsOnAPickedCurve)
{
    const xjdb::ElementId line = addLine({0, 0}, {10, 0});
    const xjdb::ElementId small = addCircle({5, 0}, 2);
    const xjdb::ElementId arc = addArc({0, 20}, 5, 0, M_PI / 4);

    auto locate = std::make_shared<SketchLocateContext>();
    SketchSnapSystem& s = system(locate);
    // This overload takes no scales. The cursor is 0.3 off the line, which would be 30 pixels at
    // kScale, and is still projected to (4, 0).
    auto onLine = s.snapImplPicked(locate.get(), &db, line, {4, 0.3});
    ASSERT_TRUE(onLine);
    EXPECT_TRUE(near({4, 0}, onLine->point));
    EXPECT_EQ(1, onLine->items[0].object->part);
    EXPECT_FALSE(s.snapImplPicked(locate.get(), &db, line, {11, 0.01})) << "beyond the end";
    // The same cursor that found nothing on the picked line is 1 pixel from v = 0, so the free
    // snap moves only v and keeps u = 11.
    auto free = s.snapImplNoPicked(locate.get(), &db, {11, 0.01}, kScale, kScale);
    ASSERT_TRUE(free) << "the free-cursor snap takes over";
    EXPECT_TRUE(near({11, 0}, free->point));
    // Relative to the centre (0, 20) this cursor is (3, 2), at about 34 degrees and so within the
    // 0 to 45 degree sweep. The later (-1, 2) is at about 117 degrees.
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
    // For (4.9, 0.5) the sums are 1.9 + 0.5 = 2.4 and 2.1 + 0.5 = 2.6, so (3, 0) wins. For (5.2,
    // 0) they are 2.2 and 1.8. For (8, -1) the point (3, 0) is 5 away in u and outside the box.
    for (const Case& c : std::vector<Case>{{{4.9, 0.5}, {3, 0}}, {{5.2, 0}, {7, 0}}, {{8, -1}, {7, 0}}}) {
        auto touching = snapSystem->snapImplPicked(circle.get(), &db, small, c.cursor, wide, wide);
        ASSERT_TRUE(touching) << c.cursor.x();
        EXPECT_EQ(kTangentPoint, touching->items[0].object->getType());
        EXPECT_TRUE(near(c.point, touching->point)) << c.cursor.x();
    }
    // The cursor is 4 above both points, beyond the 3 units of the box in v alone.
    EXPECT_FALSE(snapSystem->snapImplPicked(circle.get(), &db, small, {5, 4}, wide, wide))
        << "both farther than 100 pixels";

    // The circle of radius 3 about (0, 20) meets neither curve: the arc is concentric with radius
    // 5, and the small circle's centre is about 20.6 away, more than 3 + 2.
    auto drawArc = std::make_shared<SketchDrawArcContext>();
    drawArc->center = {0, 20};
    drawArc->radius = 3;
    system(drawArc);
    EXPECT_FALSE(snapSystem->snapImplPicked(drawArc.get(), &db, arc, {3, 20}, kScale, kScale));
    EXPECT_FALSE(snapSystem->snapImplPicked(drawArc.get(), &db, small, {3, 20}, kScale, kScale));
}

TEST_F(SketchSnapQueryTest, LineDirectionsEqualLengthsAndAlignments)
{
    // The values match atan(0.15 / length), that is 15 pixels seen from the start: atan(0.015) =
    // 0.0149989. At length 0.5 that would be 0.29, and the result is held at 10 degrees, 0.174533.
    EXPECT_NEAR(0.0149989, snapDirectionTolerance(10, kScale, kScale), 1e-7);
    EXPECT_NEAR(0.174533, snapDirectionTolerance(0.5, kScale, kScale), 1e-6);

    addLine({40, 40}, {43, 44});   // diagonal, length 5, stored first
    const xjdb::ElementId vertical = addLine({20, 0}, {20, 5});
    addLine({10, 20}, {12, 22});   // 45 degrees
    addCircle({3, 60}, 1);         // AlignX at u = 3
    auto context = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 10));
    SketchSnapSystem& s = system(context);

    // A direction of 179.5 degrees is half a degree from horizontal only if angles are compared
    // modulo 180. The deviation of 0.0087 is inside the tolerance of 0.015 at length 10.
    const double a = 179.5 * M_PI / 180.0;
    auto back = s.snapImplNoPicked(context.get(), &db, Vector2(0, 10) + Vector2(std::cos(a), std::sin(a)) * 10,
                                   kScale, kScale);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<int>{kHorizontal}, kindsOf(*back));
    EXPECT_NEAR(10, back->point.y(), 1e-12);

    // The direction is fixed first and then the length, 5.03 becoming 5, which gives (5, 10) from
    // the start (0, 10).
    auto equal = s.snapImplNoPicked(context.get(), &db, {5.03, 10.02}, kScale, kScale);
    ASSERT_TRUE(equal);
    EXPECT_EQ((std::vector<int>{kHorizontal, kEqual}), kindsOf(*equal));
    EXPECT_TRUE(near({5, 10}, equal->point, 1e-12));
    EXPECT_EQ(vertical, equal->items[1].object->entityId) << "the diagonal line of length 5 is ignored";

    auto along = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    system(along);
    // The 45 degree line supplies the direction, and the circle's centre at u = 3 then picks the
    // point along it, so both constraints hold at (3, 3).
    auto aligned = snapSystem->snapImplNoPicked(along.get(), &db, {3.02, 2.98}, kScale, kScale);
    ASSERT_TRUE(aligned);
    EXPECT_EQ((std::vector<int>{kParallel, kAlignX}), kindsOf(*aligned));
    EXPECT_TRUE(near({3, 3}, aligned->point, 1e-9));
    EXPECT_FALSE(snapSystem->snapImplNoPicked(along.get(), &db, {0, 0}, kScale, kScale)) << "zero length";

    // A start tangent wins over the stored directions.
    auto tangent = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), Vector2(0, 0));
    // The stored 45 degree line has its perpendicular at 135 degrees, the same direction as this
    // tangent, so the kind of the first item shows which of the two answered.
    tangent->startTangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>();
    tangent->startTangent->curveId = xjdb::ElementId(99);
    tangent->startTangent->direction = Vector2(-1, 1).normalized();
    system(tangent);
    // The cursor lies opposite to the stored direction (-1, 1), so the tangent has to work as a
    // line through the start and not as a ray.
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
    EXPECT_TRUE(near({3, 0}, touching->point));
    // Points that belong to no picked entity are cached under the default id. For the centre (3,
    // 4) they are the feet on the two axes, (3, 0) as part 0 and (0, 4) as part 10.
    const auto& points = snapSystem->contextCache.pointsByEntity[xjdb::ElementId()];
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(0, points.front()->part);
    EXPECT_TRUE(near({0, 4}, static_cast<const PointSnapObject&>(*points.back()).point));
    EXPECT_EQ(10, points.back()->part);

    auto origin = std::make_shared<SketchDrawCircleContext>();
    // The centre keeps its default and no touching points are expected. A centre lying on an axis
    // is its own foot there, which would mean a circle of radius 0.
    system(origin);
    snapSystem->snapImplNoPicked(origin.get(), &db, {3, 3}, kScale, kScale);
    EXPECT_TRUE(snapSystem->contextCache.pointsByEntity[xjdb::ElementId()].empty());

    auto arc = std::make_shared<SketchDrawArcContext>();
    arc->center = {0, 0};
    arc->radius = 5;
    arc->startPoint = {5, 0};
    system(arc);
    auto key = snapSystem->snapImplNoPicked(arc.get(), &db, {0.05, 4.96}, kScale, kScale);
    ASSERT_TRUE(key);
    EXPECT_TRUE(near({0, 5}, key->point));
    struct Expected { int kind, part; Vector2 point; };
    // The order matters, since the loop walks both lists together. The {0, 0} of the intersection
    // points are fillers: parts 0 and 1 are checked as (+-5, 0) and parts 10 and 11 as (0, +-5),
    // without fixing which sign comes first.
    const std::vector<Expected> expected = {
        {kIntersectionPoint, 0, {0, 0}}, {kIntersectionPoint, 1, {0, 0}},
        {kIntersectionPoint, 10, {0, 0}}, {kIntersectionPoint, 11, {0, 0}},
        {kKeyPoint, 1, {-5, 0}}, {kKeyPoint, 2, {0, 5}}, {kKeyPoint, 3, {0, -5}},
    };
    const auto& entry = snapSystem->contextCache.pointsByEntity[xjdb::ElementId()];
    ASSERT_EQ(expected.size(), entry.size()) << "no mirrored points: the start lies on the horizontal";
    std::size_t i = 0;
    for (const auto& object : entry) {
        // The index moves on here, so the number printed with a failure counts from one.
        const Expected& e = expected[i++];
        EXPECT_EQ(e.kind, object->getType()) << i;
        EXPECT_EQ(e.part, object->part) << i;
        const Vector2 p = static_cast<const PointSnapObject&>(*object).point;
        if (e.kind == kKeyPoint)
            EXPECT_TRUE(near(e.point, p)) << i;
        else if (e.part < 10)
            EXPECT_TRUE(std::fabs(std::fabs(p.x()) - 5) < 1e-9 && std::fabs(p.y()) < 1e-9) << i;
        else
            EXPECT_TRUE(std::fabs(std::fabs(p.y()) - 5) < 1e-9 && std::fabs(p.x()) < 1e-9) << i;
    }
}

}  // namespace
