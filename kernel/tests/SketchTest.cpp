// Sketches: creation, the plane, adopting entities, erasure in both
// directions, and the dispatch of curve intersections.

#include <xj3d/Feature.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchArcImpl.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCenterLineImpl.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCircleImpl.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEntityImpl.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchLineImpl.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <xjge/Matrix3.h>
#include <xjrx/ClassInfo.h>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kNaN;
using test::kPi;
using test::near2;
using xjge::Vector2;
using xjge::Vector3;

// Elements are created and changed inside leaf transactions, and their state is then read back
// after the leaf and again after an undo. An element made in an earlier leaf is opened in the
// current one before it is changed, while reading works through the plain pointer at any point.
// Ownership is checked from both ends: the entity's owner id and the ids the sketch iterates over.
// The second half leaves sketches aside and calls intersectWith directly on the implementation
// objects of single curves, mostly in both directions.
std::vector<xjdb::ElementId> entityIds(const Sketch& sketch)
{
    std::vector<xjdb::ElementId> ids;
    for (auto it = sketch.newIterator(); !it->done(); it->next())
        ids.push_back(it->item());
    return ids;
}

class SketchTest : public test::KernelTest {
protected:
    // Creation reports through a status and an output pointer, and both are passed on to added
    // together with the leaf. The sketch is therefore part of that leaf's changes.
    Sketch* makeSketch(xjdb::Transaction& leaf, const SketchPlane& plane = SketchPlane())
    {
        Sketch* sketch = nullptr;
        return added(leaf, Sketch::create(&db, plane, sketch), sketch);
    }

    SketchPoint* makePoint(xjdb::Transaction& leaf, const Vector2& p)
    {
        SketchPoint* point = nullptr;
        return added(leaf, SketchPoint::create(&db, p, point), point);
    }
};

TEST_F(SketchTest, CreateRefusesMissingDatabaseAndUnusablePlanes)
{
    // A result left from earlier use is cleared when there is no database.
    Sketch* sketch = reinterpret_cast<Sketch*>(static_cast<uintptr_t>(0x10));
    // The bogus address is only compared and never dereferenced; it just has to differ from null.
    EXPECT_EQ(Sketch::create(nullptr, SketchPlane(), sketch), 22);
    EXPECT_EQ(sketch, nullptr);

    // Refused creations must not use up ids, so the counter is read before the loop and compared
    // after it.
    const uint32_t before = idCounter();
    // Besides the invalid constant, a NaN and an infinite origin are tried with otherwise good
    // axes, so the refusal has to look at the coordinates too.
    const SketchPlane unusable[] = {
        SketchPlane::kInvalid,
        SketchPlane(Vector3(kNaN, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)),
        SketchPlane(Vector3(test::kInf, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)),
    };
    for (const SketchPlane& plane : unusable) {
        sketch = nullptr;
        EXPECT_EQ(Sketch::create(&db, plane, sketch), 30);
        EXPECT_EQ(sketch, nullptr);
    }
    EXPECT_EQ(idCounter(), before);
}

TEST_F(SketchTest, NewSketchIsFreeAndEmpty)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        const SketchPlane plane(Vector3(1, 2, 3), Vector3(0, 1, 0), Vector3(1, 0, 0));
        Sketch* sketch = makeSketch(leaf, plane);
        // A fatal assertion leaves only the lambda it stands in. That is enough here, because
        // everything using the pointer is inside the same lambda.
        ASSERT_NE(sketch, nullptr);
        EXPECT_TRUE(sketch->getOwner().isNull());
        EXPECT_TRUE(sketch->newIterator()->done());
        EXPECT_TRUE(sketch->getChildren().empty());
        EXPECT_EQ(sketch->getPlane().getOrigin(), plane.getOrigin());
        EXPECT_EQ(sketch->getImpl()->tableIndex(), 10);
        EXPECT_TRUE(sketch->listParameterNames().empty());
        // A sketch is itself a Feature, so code that handles features can receive one.
        EXPECT_NE(Feature::cast(sketch), nullptr);
    });
}

TEST_F(SketchTest, SetPlaneRefusesInvalidPlanesAndAcceptsTheStoredOne)
{
    Sketch* sketch = nullptr;
    // Creation has a leaf of its own, so the single undo below takes back the plane change and
    // leaves the sketch in place.
    inLeaf([&](xjdb::Transaction& leaf) { sketch = makeSketch(leaf); });
    const SketchPlane moved(Vector3(0, 0, 5), Vector3(0, 0, 1), Vector3(0, 1, 0));
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* open = opened(leaf, sketch);
        EXPECT_EQ(open->setPlane(SketchPlane::kInvalid), 30);
        EXPECT_EQ(open->setPlane(SketchPlane(Vector3(kNaN, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0))), 30);
        // The two refused calls must leave the stored plane as it was.
        EXPECT_EQ(open->getPlane().getOrigin(), Vector3::kZero);
        // Setting the plane already stored is a success, not a refusal.
        EXPECT_EQ(open->setPlane(open->getPlane()), 0);
        EXPECT_EQ(open->setPlane(moved), 0);
    });
    EXPECT_EQ(sketch->getPlane().getOrigin(), Vector3(0, 0, 5));
    EXPECT_EQ(sketch->getPlane().getXDir(), Vector3(0, 1, 0));
    // One undo reverts the whole second leaf, bringing back both the origin and the x direction.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(sketch->getPlane().getOrigin(), Vector3::kZero);
    EXPECT_EQ(sketch->getPlane().getXDir(), Vector3(1, 0, 0));
}

TEST_F(SketchTest, AddEntityAdoptsOnceAndRefusesForeignEntities)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* first = makeSketch(leaf);
        Sketch* second = makeSketch(leaf);
        SketchPoint* point = makePoint(leaf, Vector2(1, 1));
        EXPECT_EQ(first->addEntity(nullptr), 20);
        EXPECT_EQ(first->addEntity(point), 0);
        // Adding an entity the sketch already owns succeeds without a second entry; the list below
        // still holds one id.
        EXPECT_EQ(first->addEntity(point), 0);
        EXPECT_EQ(entityIds(*first), std::vector<xjdb::ElementId>{point->getId()});
        EXPECT_EQ(point->getOwner(), first->getId());

        // An entity has one owner at a time. The second sketch is refused and takes nothing over,
        // and the link to the first stays intact on both sides.
        EXPECT_EQ(second->addEntity(point), 30);
        EXPECT_TRUE(entityIds(*second).empty());
        EXPECT_EQ(point->getOwner(), first->getId());
        EXPECT_EQ(entityIds(*first).size(), 1u);
    });
}

TEST_F(SketchTest, ErasingAnEntityRemovesItFromItsSketchUntilUndone)
{
    Sketch* sketch = nullptr;
    std::vector<SketchPoint*> points;
    inLeaf([&](xjdb::Transaction& leaf) {
        sketch = makeSketch(leaf);
        for (int i = 0; i < 3; ++i) {
            points.push_back(makePoint(leaf, Vector2(i, 0)));
            ASSERT_EQ(sketch->addEntity(points.back()), 0);
        }
    });
    // The snapshot keeps the order of the ids, so the comparison after the undo also checks that
    // the point returns to its old place.
    const std::vector<xjdb::ElementId> all = entityIds(*sketch);
    // The middle point is erased so that the remaining ids show an order, first and third, with no
    // gap or placeholder between them. The sketch itself is not opened here; the erase has to
    // update it.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, points[1])->erase(true), 0); });
    EXPECT_EQ(entityIds(*sketch), (std::vector<xjdb::ElementId>{points[0]->getId(), points[2]->getId()}));
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(entityIds(*sketch), all);
    EXPECT_FALSE(points[1]->isErased());
}

TEST_F(SketchTest, ErasingASketchErasesItsEntitiesAndClearsTheirOwner)
{
    Sketch* sketch = nullptr;
    SketchPoint* point = nullptr;
    SketchLine* line = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        sketch = makeSketch(leaf);
        point = makePoint(leaf, Vector2(1, 1));
        line = added(leaf, SketchLine::create(&db, Vector2(0, 0), Vector2(1, 0), line), line);
        ASSERT_EQ(sketch->addEntity(point), 0);
        ASSERT_EQ(sketch->addEntity(line), 0);
    });
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, sketch)->erase(true), 0); });
    // The element pointers stay usable after the erase, which lets the test read the erased state
    // and the cleared owner.
    EXPECT_TRUE(point->isErased());
    EXPECT_TRUE(line->isErased());
    EXPECT_TRUE(point->getOwner().isNull());
    EXPECT_TRUE(line->getOwner().isNull());

    // Undo has to restore three things together: the sketch, its entities and their owner ids. An
    // entity that came back without its owner would be cut off from the sketch.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(sketch->isErased());
    EXPECT_FALSE(point->isErased());
    EXPECT_EQ(point->getOwner(), sketch->getId());
    EXPECT_EQ(line->getOwner(), sketch->getId());
    EXPECT_EQ(entityIds(*sketch).size(), 2u);
}

TEST_F(SketchTest, ErasingTheOwnerErasesTheSketchWithItsEntities)
{
    // Any element can stand in for the feature that consumes a sketch.
    Sketch* owner = nullptr;
    Sketch* sketch = nullptr;
    SketchPoint* point = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        owner = makeSketch(leaf);
        sketch = makeSketch(leaf);
        point = makePoint(leaf, Vector2(1, 1));
        ASSERT_EQ(sketch->addEntity(point), 0);
        // The owner id is set on the implementation and the owner's entity list is not touched.
        // That id is the only tie made here between the two sketches.
        ASSERT_EQ(static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(owner->getId()), 0);
    });
    EXPECT_EQ(sketch->getOwner(), owner->getId());
    // The erase has to pass through two levels: from the owner to the sketch, and from the sketch
    // to its point.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, owner)->erase(true), 0); });
    EXPECT_TRUE(sketch->isErased());
    EXPECT_TRUE(point->isErased());
    EXPECT_TRUE(sketch->getOwner().isNull());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(sketch->isErased());
    EXPECT_FALSE(point->isErased());
    EXPECT_EQ(sketch->getOwner(), owner->getId());
}

TEST_F(SketchTest, UnchangedValuesMarkNothingAndChangedOwnersMarkAppearanceAndLevel)
{
    test::FlagRecorder recorder;
    // The recorder is attached before the elements are created and stays attached until the end of
    // the test.
    ASSERT_EQ(db.addReactor(&recorder), 0);
    Sketch* sketch = nullptr;
    SketchPoint* point = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        sketch = makeSketch(leaf);
        point = makePoint(leaf, Vector2(1, 1));
    });
    inLeaf([&](xjdb::Transaction& leaf) {
        // Both setters receive the values already stored. They report success, but no change may
        // be flagged for either element.
        EXPECT_EQ(opened(leaf, point)->setPosition(Vector2(1, 1)), 0);
        EXPECT_EQ(opened(leaf, sketch)->setPlane(SketchPlane()), 0);
    });
    EXPECT_EQ(recorder.of(point->getId()), 0);
    EXPECT_EQ(recorder.of(sketch->getId()), 0);

    // Adoption changes both sides, the point's owner and the sketch's list, so both are opened in
    // the leaf.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, sketch)->addEntity(opened(leaf, point)), 0); });
    // Both bits must be set, so the masked value has to equal 12; either bit alone would give 4 or
    // 8. Other bits are left open.
    EXPECT_EQ(recorder.of(point->getId()) & (4 | 8), 4 | 8);
    EXPECT_NE(recorder.of(sketch->getId()) & 1, 0);
    // The recorder is a local object while the database belongs to the fixture, so it is detached
    // before it goes out of scope.
    db.removeReactor(&recorder);
}

TEST(SketchEntityDefaults, AbstractKindsSupportNoGeometricOperation)
{
    for (const char* name : {"xj3d::SketchEntity", "xj3d::SketchCurve"}) {
        // Objects are created by class name without any database, so the test owns them and gives
        // them back through deleteObject.
        xjrx::Object* object = xjrx::newObject(name);
        auto* entity = SketchEntity::cast(object);
        ASSERT_NE(entity, nullptr);
        auto* impl = static_cast<SketchEntityImpl*>(entity->getImpl());
        // Status 2 is the answer of a base class to an operation its kind does not implement.
        // Moving, rotating and transforming all give it.
        EXPECT_EQ(entity->translate(Vector2(1, 0)), 2);
        EXPECT_EQ(impl->rotateAround(Vector2(0, 0), 1.0), 2);
        EXPECT_EQ(impl->transform(xjge::Matrix3()), 2);
        EXPECT_TRUE(entity->getBoundingBox().isEmpty());
        // The literal is the largest finite double. An empty box has its minimum there and not at
        // zero, so its corners must not be read as a position.
        EXPECT_EQ(entity->getBoundingBox().min().x(), 1.7976931348623157e308);
        // The cast succeeds only for the second name, so the curve checks are skipped for the
        // plain entity.
        if (auto* curve = SketchCurve::cast(object)) {
            auto* curveImpl = static_cast<SketchCurveImpl*>(curve->getImpl());
            std::vector<Vector2> points;
            // A bare curve has no geometry, so even meeting itself yields no points.
            EXPECT_EQ(curveImpl->intersectWith(*curveImpl, points), 0u);
            EXPECT_TRUE(curveImpl->getDirectionAt(0.5, true).isZero());
            EXPECT_FALSE(curve->isClosed());
            EXPECT_EQ(curve->getLength(), 0.0);
        }
        xjrx::deleteObject(object);
    }
}

// ---- intersections ---------------------------------------------------------

class SketchIntersectionTest : public test::KernelTest {
protected:
    // The element type is deduced, but the implementation type must be named by the caller and
    // must match, as the cast is unchecked. The reference is const, which is enough for
    // intersecting.
    template <class Impl, class T>
    static const Impl& implOf(T* element)
    {
        return *static_cast<const Impl*>(element->getImpl());
    }
};

TEST_F(SketchIntersectionTest, AppendsToTheOutputAndReturnsOnlyTheNewCount)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = nullptr;
        SketchCircle* circle = nullptr;
        added(leaf, SketchLine::create(&db, Vector2(-2, 0), Vector2(2, 0), line), line);
        added(leaf, SketchCircle::create(&db, Vector2(0, 0), 1, circle), circle);
        std::vector<Vector2> points{Vector2(9, 9)};
        // The vector already holds one point, so a return value of 2 next to a size of 3 separates
        // the new count from the total. The old point must stay first and unchanged.
        EXPECT_EQ(implOf<SketchLineImpl>(line).intersectWith(implOf<SketchCircleImpl>(circle), points), 2u);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_TRUE(near2(points[0], Vector2(9, 9), 0.0));
        // The new points follow the line from its start at x = -2, so (-1, 0) comes before (1, 0).
        EXPECT_TRUE(near2(points[1], Vector2(-1, 0)));
        EXPECT_TRUE(near2(points[2], Vector2(1, 0)));
    });
}

TEST_F(SketchIntersectionTest, LineTouchingACircleAtItsStartReportsExactlyTheStart)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = nullptr;
        SketchCircle* circle = nullptr;
        added(leaf, SketchLine::create(&db, Vector2(1, 0), Vector2(1, 5), line), line);
        added(leaf, SketchCircle::create(&db, Vector2(0, 0), 1, circle), circle);
        std::vector<Vector2> points;
        // The line x = 1 is tangent to the unit circle at its own start. The touching point and
        // the end point are the same, and it must be reported once.
        EXPECT_EQ(implOf<SketchLineImpl>(line).intersectWith(implOf<SketchCircleImpl>(circle), points), 1u);
        ASSERT_EQ(points.size(), 1u);
        // The comparison is exact: the start itself is returned, not a computed point close to it.
        EXPECT_EQ(points[0], Vector2(1, 0));
        // The circle's own intersection with the line follows the same rule.
        points.clear();
        // Results are appended, so the vector was cleared first; otherwise the size below would be
        // 2.
        EXPECT_EQ(implOf<SketchCircleImpl>(circle).intersectWith(implOf<SketchLineImpl>(line), points), 1u);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], Vector2(1, 0));
    });
}

TEST_F(SketchIntersectionTest, CentreLinesUseThePlainSegmentRoutine)
{
    // A segment starting 5e-7 outside the circle and running along the
    // tangent: the line's end-point rule takes its start as the touching
    // point, the plain routine finds that it misses the circle.
    const Vector2 start(1 + 5e-7, 0);
    const Vector2 end(1 + 5e-7, 5);
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = nullptr;
        SketchCenterLine* axis = nullptr;
        SketchCircle* circle = nullptr;
        added(leaf, SketchLine::create(&db, start, end, line), line);
        added(leaf, SketchCenterLine::create(&db, start, end, axis), axis);
        added(leaf, SketchCircle::create(&db, Vector2(0, 0), 1, circle), circle);
        std::vector<Vector2> viaLine;
        std::vector<Vector2> viaAxis;
        EXPECT_EQ(implOf<SketchCircleImpl>(circle).intersectWith(implOf<SketchLineImpl>(line), viaLine), 1u);
        ASSERT_EQ(viaLine.size(), 1u);
        // The reported point is the line's start at distance 1.0000005 from the centre, not its
        // projection (1, 0) onto the circle.
        EXPECT_EQ(viaLine[0], start);
        EXPECT_EQ(implOf<SketchCircleImpl>(circle).intersectWith(implOf<SketchCenterLineImpl>(axis), viaAxis), 0u);
        // Both directions write to the same vector, so the single emptiness check below covers the
        // two calls.
        EXPECT_EQ(implOf<SketchCenterLineImpl>(axis).intersectWith(implOf<SketchCircleImpl>(circle), viaAxis), 0u);
        EXPECT_TRUE(viaAxis.empty());
    });
}

TEST_F(SketchIntersectionTest, LineStartingOnAnArcsCircleMeetsTheArcThereOrNowhere)
{
    // The expected count is used for both directions of the call, since swapping line and arc must
    // not change it.
    struct Case {
        Vector2 start;
        Vector2 end;
        unsigned count;
    };
    // The arc is the quarter from 90 to 180 degrees of the unit circle.
    const Case cases[] = {
        {{0, 0}, {3, 0}, 0},    // crosses the circle at (1, 0), outside the arc
        {{1, 0}, {-3, 0}, 0},   // starts on the circle outside the arc: nothing sought
        {{0, 1}, {0, -3}, 1},   // starts on the arc
        {{-3, 0.5}, {3, 0.5}, 1},
    };
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* arc = nullptr;
        added(leaf, SketchArc::create(&db, Vector2(0, 0), 1, kPi / 2, kPi, arc), arc);
        // The last case crosses the circle at x = -0.866 and x = 0.866, that is at 150 and 30
        // degrees, and only the first is on the arc. The third starts at 90 degrees and leaves the
        // circle at 270, outside the arc. The second runs on through (-1, 0), the arc's end, and
        // still counts 0 because its start decides.
        for (const Case& c : cases) {
            SketchLine* line = nullptr;
            added(leaf, SketchLine::create(&db, c.start, c.end, line), line);
            std::vector<Vector2> points;
            EXPECT_EQ(implOf<SketchLineImpl>(line).intersectWith(implOf<SketchArcImpl>(arc), points), c.count);
            EXPECT_EQ(points.size(), c.count);
            // A fresh vector keeps the points of the two directions apart, as each call appends.
            std::vector<Vector2> reverse;
            EXPECT_EQ(implOf<SketchArcImpl>(arc).intersectWith(implOf<SketchLineImpl>(line), reverse), c.count);
        }
    });
}

TEST_F(SketchIntersectionTest, SplinesIntersectThroughTheirCachedCurve)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSpline* spline = nullptr;
        SketchLine* line = nullptr;
        added(leaf, SketchSpline::create(&db, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)}, spline), spline);
        added(leaf, SketchLine::create(&db, Vector2(1, -1), Vector2(1, 3), line), line);
        // This reference is not const, unlike those from implOf, because updateGeometry changes
        // the object.
        auto& splineImpl = *static_cast<SketchSplineImpl*>(spline->getImpl());
        std::vector<Vector2> points;
        // Without a curve there is nothing to meet.
        EXPECT_EQ(splineImpl.intersectWith(implOf<SketchLineImpl>(line), points), 0u);
        // Creation alone leaves the spline without a curve, so this call has to come before any
        // intersection that should find something.
        splineImpl.updateGeometry();
        EXPECT_EQ(splineImpl.intersectWith(implOf<SketchLineImpl>(line), points), 1u);
        // The line's side reaches the same cached curve and appends to the same vector, which then
        // holds the point twice.
        EXPECT_EQ(implOf<SketchLineImpl>(line).intersectWith(splineImpl, points), 1u);
        ASSERT_EQ(points.size(), 2u);
        // The curve passes through the middle point it was created from, so these are fit points.
        // As control points of a quadratic they would put the crossing at (1, 0.5).
        EXPECT_TRUE(near2(points[0], Vector2(1, 1), 1e-9));
        EXPECT_TRUE(near2(points[1], Vector2(1, 1), 1e-9));
    });
}

}  // namespace
}  // namespace xj3d
