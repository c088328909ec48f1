/*
 * Keeps the snap objects of a sketch's curves in stores sorted by angle, x, y and size, so that a
 * query tests a few buckets and not the whole sketch. buildEntitySnapObjects turns a curve into
 * objects and the addTo methods sort them in. Database notifications are only recorded in the
 * pending sets; update() later removes and rebuilds the entities concerned, so it has to run
 * before the lookups can find added or moved curves. A build put off to first use is run by the
 * first add, update or store lookup, and clearing the stores cancels it.
 */
#include "snap/SketchSnapSystem.h"

#include "scene/View.h"
#include "shell/Application.h"
#include "commands/SnapContexts.h"
#include "snap/AlignXSnapObject.h"
#include "snap/AlignYSnapObject.h"
#include "snap/AngleSnapObject.h"
#include "snap/EqualSnapObject.h"
#include "snap/HorizontalSnapObject.h"
#include "snap/ParallelSnapObject.h"
#include "snap/PerpendicularSnapObject.h"
#include "snap/PointSnapObject.h"
#include "snap/SketchSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/VerticalSnapObject.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lengths, radii and arc angles at or below this give no snap objects.
constexpr double kDegenerate = 1e-7;
// In radians: how exactly two directions must agree, or be square to each other, for findEqual.
constexpr double kAngleMatch = 1e-10;
// Passed to findEqual to leave out the direction test. It is compared with !=, so callers have to
// pass exactly this value.
constexpr double kAnyAngle = std::numeric_limits<double>::max();

// The null test on editedId matters: the fixed origin alignments carry the null id, and a context
// that edits nothing would otherwise skip them.
bool skippedEntity(const xjdb::ElementId& entity, const SketchSnapContext* context)
{
    return context && !context->editedId.isNull() && entity == context->editedId;
}

// Keeps the order of the objects that stay.
void removeObjectsFrom(SnapBucket& bucket, const std::set<xjdb::ElementId>& ids)
{
    auto& objects = bucket.objects;
    // A bucket emptied here stays in its map; findInMap treats it as a bucket without a hit.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const std::shared_ptr<SketchSnapObject>& o) { return ids.count(o->entityId) != 0; }),
                  objects.end());
}

template <class Object, class Map>
void removeObjectsOf(Map& map, const std::set<xjdb::ElementId>& ids)
{
    for (auto& entry : map)
        removeObjectsFrom(entry.second, ids);
}

// The objects of a segment, and of a circle's or arc's centre and radius,
// made in one allocation each: the stores keep pointers that share it. A
// large sketch then makes one allocation an entity instead of up to seven.
struct SegmentObjects {
    // The length must be above kDegenerate, which addSegment checks first, because the equal
    // object takes its direction from e - s and a zero vector has none.
    SegmentObjects(const xjdb::ElementId& id, const xjge::Vector2& s, const xjge::Vector2& e, double length)
        : parallel(id, s, e), perpendicular(id, s, e), startX(id, 0, s), endX(id, 1, e), startY(id, 0, s),
          endY(id, 1, e), equal(id, 1, length, snapDirectionAngle(e - s))
    {
    }
    ParallelSnapObject parallel;
    PerpendicularSnapObject perpendicular;
    AlignXSnapObject startX, endX;
    AlignYSnapObject startY, endY;
    EqualSnapObject equal;
};

struct RoundObjects {
    RoundObjects(const xjdb::ElementId& id, const xjge::Vector2& centre, double radius)
        : x(id, 0, centre), y(id, 0, centre), equal(id, 2, radius, 0.0)
    {
    }
    AlignXSnapObject x;
    AlignYSnapObject y;
    EqualSnapObject equal;
};

template <class Object, class Block>
std::shared_ptr<Object> shared(const std::shared_ptr<Block>& block, Object& object)
{
    // Shares ownership of the whole block but points at one member. The block is freed only when
    // the last pointer to any of its members is gone, so taking one object out of a store does not
    // free its memory by itself.
    return std::shared_ptr<Object>(block, &object);
}

// The innermost open transaction when it is a leaf: its changes are in the
// database but told to no reactor yet.
const xjdb::TransactionLeaf* openLeaf(const xjdb::Database* database)
{
    // Only the innermost transaction is looked at. Without a database, a manager or an open
    // transaction, or with one of another type, the answer is null.
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    return manager ? dynamic_cast<const xjdb::TransactionLeaf*>(manager->getCurrentTransaction()) : nullptr;
}

}  // namespace

// Gives the map key of a value: 4.3 gives [4, 5) and -0.5 gives [-1, 0).
SnapInterval SnapInterval::of(double value)
{
    SnapInterval key;
    key.lo = std::floor(value);
    key.hi = std::ceil(value);
    // For a whole number floor and ceil agree. Without this step 4.0 would get the key [4, 4] and
    // land in another bucket than 4.3.
    if (key.hi == key.lo)
        key.hi = key.lo + 1.0;
    return key;
}

SnapContextCache::SnapContextCache()
{
    alignXPoints.reserve(5);
    alignYPoints.reserve(5);
}

void SnapContextCache::clear()
{
    pointsByEntity.clear();
    alignXPoints.clear();
    alignYPoints.clear();
}

// Answers 0 to let the entity be picked and 1 to refuse it. Null ids, excluded ids, ids the
// database does not resolve and a filter without a class are all refused; classes derived from
// classInfo pass. excludedIds is only borrowed, so the set must outlive the pick.
int SketchSnapPreSelFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    if (id.isNull())
        return 1;
    if (excludedIds && excludedIds->count(id))
        return 1;
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!element || !classInfo)
        return 1;
    return element->getClassInfo().isDerivedFrom(*classInfo) ? 0 : 1;
}

// ------------------------------------------------------------ construction

SketchSnapSystem::SketchSnapSystem(const xj3d::SketchPlane& plane) : plane(plane)
{
    // sketchId stays null on this path, so update() answers false and the stores hold just the
    // fixed objects.
    initAngleBuckets();
    addFixedObjects();
    pickSettings.aperture = 6.0;
    pickSettings.kindMask = 0;
    pickSettings.pickFlags = kPickElement;
}

SketchSnapSystem::SketchSnapSystem(const xjdb::Element* sketch, bool buildOnFirstUse)
{
    const xj3d::Sketch* s = xj3d::Sketch::cast(sketch);
    if (s) {
        sketchId = s->getId();
        plane = s->getPlane();
    }
    // Has to come before the build, since addToAngleBuckets drops objects while there are no
    // buckets, and before buildDeferred is set, since this call would itself run an owed build.
    initAngleBuckets();
    if (buildOnFirstUse && s && s->getDatabase()) {
        // A plain pointer, so the database must stay alive until the deferred build has run or
        // clearSnapObjects has cancelled it.
        deferredDatabase = s->getDatabase();
        buildDeferred = true;
    } else {
        buildAllSnapObjects(sketch);
    }
    pickSettings.aperture = pickBoxHalfSize;
    pickSettings.kindMask = 4;
    pickSettings.pickFlags = kPickElement;
    pickSettings.preFilter = std::make_shared<SketchSnapPreSelFilter>(&xj3d::SketchCurve::desc());
}

SketchSnapSystem::~SketchSnapSystem()
{
    // Spells out the reverse order of declaration, so the result still goes before the context if
    // somebody reorders the members.
    pickSettings = PickSettings();
    builtEntities.clear();
    pendingModified.clear();
    pendingErased.clear();
    pendingAdded.clear();
    contextCache.clear();
    equalMap.clear();
    alignYMap.clear();
    alignXMap.clear();
    angleBuckets.clear();
    fixedAngleObjects.clear();
    currentResult.reset();
    lastContext.reset();
}

void SketchSnapSystem::addFixedObjects()
{
    // Appends without looking for earlier copies, so it belongs on empty stores. Horizontal and
    // vertical stay in their own list, outside the angle buckets. The two origin alignments carry
    // the null id, which names no entity, so the removals in update() leave them in place.
    fixedAngleObjects.reserve(5);
    fixedAngleObjects.push_back(std::make_shared<HorizontalSnapObject>());
    fixedAngleObjects.push_back(makeVerticalSnapObject());
    addToAlignXMap(makeAlignXSnapObject(xjdb::ElementId(), xjge::Vector2(0.0, 0.0)));
    addToAlignYMap(makeAlignYSnapObject(xjdb::ElementId(), xjge::Vector2(0.0, 0.0)));
}

// ------------------------------------------------------------ stores

void SketchSnapSystem::initAngleBuckets()
{
    buildDeferredSnapObjects();
    const std::size_t n = static_cast<std::size_t>(angleBucketCount);
    // With 30 buckets each covers pi/30, about 0.1047 radians or 6 degrees, and bucket 15 starts
    // at pi/2.
    angleBucketWidth = M_PI / static_cast<double>(n);
    angleBuckets.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        angleBuckets[i].lo = static_cast<double>(i) * angleBucketWidth;
        angleBuckets[i].hi = static_cast<double>(i + 1) * angleBucketWidth;
    }
    // 30 times the rounded width need not be exactly pi, so the last bound is set directly.
    if (n > 0)
        angleBuckets[n - 1].hi = M_PI;
}

void SketchSnapSystem::addToAngleBuckets(std::shared_ptr<AngleSnapObject> object)
{
    buildDeferredSnapObjects();
    // Written as a negated >= so that NaN is refused along with negative angles; converting either
    // to an index would be undefined.
    if (!object || !(object->angle >= 0.0) || angleBuckets.empty())
        return;
    // An angle of 1.6 gives 1.6 / 0.1047 = 15.28 and so bucket 15. An angle of pi comes out at
    // about 30, one past the end, and is held to bucket 29.
    std::size_t index = static_cast<std::size_t>(std::floor(object->angle / angleBucketWidth));
    if (index > angleBuckets.size() - 1)
        index = angleBuckets.size() - 1;
    angleBuckets[index].objects.push_back(std::move(object));
}

void SketchSnapSystem::addToAlignXMap(std::shared_ptr<AlignXSnapObject> object)
{
    // An owed build runs first, so the sketch's own objects come earlier in the bucket than this
    // one; findInMap takes the first that fits. The object must not be null.
    buildDeferredSnapObjects();
    // The key is read before the object is moved away. A point at x = 12.5 goes to [12, 13).
    const SnapInterval key = SnapInterval::of(object->point.x());
    alignXMap[key].objects.push_back(std::move(object));
}

void SketchSnapSystem::addToAlignYMap(std::shared_ptr<AlignYSnapObject> object)
{
    buildDeferredSnapObjects();
    const SnapInterval key = SnapInterval::of(object->point.y());
    alignYMap[key].objects.push_back(std::move(object));
}

void SketchSnapSystem::addToEqualMap(std::shared_ptr<EqualSnapObject> object)
{
    buildDeferredSnapObjects();
    // Keyed by length or radius, so lines and circles of similar size share a bucket and findEqual
    // has to tell them apart by the mask.
    const SnapInterval key = SnapInterval::of(object->size);
    equalMap[key].objects.push_back(std::move(object));
}

// ------------------------------------------------------------ building

bool SketchSnapSystem::buildAllSnapObjects(const xjdb::Element* sketch)
{
    // Adds to whatever the stores hold, so callers clear them first or start from empty ones.
    // Anything but a sketch in a database answers false and adds nothing, not even the fixed
    // objects.
    buildDeferredSnapObjects();
    const xj3d::Sketch* s = xj3d::Sketch::cast(sketch);
    if (!s || !s->getDatabase())
        return false;
    addFixedObjects();
    xjdb::Database* database = s->getDatabase();
    for (auto it = s->newIterator(); !it->done(); it->next())
        buildEntitySnapObjects(database, it->item());
    return true;
}

void SketchSnapSystem::buildDeferredSnapObjects()
{
    if (!buildDeferred)
        return;
    // Cleared before building, because buildAllSnapObjects and the addTo methods it uses call back
    // into this method and would otherwise recurse without end.
    buildDeferred = false;
    xjdb::Database* database = deferredDatabase;
    deferredDatabase = nullptr;
    // The build reads the database as it is now: every change recorded so
    // far is in it already, and applying one again would store its objects
    // twice (an addition) or lose them (an erasure undone before the build).
    pendingAdded.clear();
    pendingModified.clear();
    pendingErased.clear();
    // Looked up again by id, since the element handed to the constructor may have been replaced or
    // erased since. If the sketch is gone the stores stay empty and nothing is owed any more.
    const xjdb::Element* sketch = database->getElement(sketchId);
    if (!xj3d::Sketch::cast(sketch) || sketch->isErased())
        return;
    if (const xjdb::TransactionLeaf* leaf = openLeaf(database)) {
        rereadEntities.insert(leaf->getOpenedElements().begin(), leaf->getOpenedElements().end());
        rereadEntities.insert(leaf->getAddedElements().begin(), leaf->getAddedElements().end());
    }
    buildAllSnapObjects(sketch);
}

void SketchSnapSystem::buildEntitySnapObjects(xjdb::Database* database, const xjdb::ElementId& id)
{
    // Does not remove objects the entity already has; update() takes the old ones out before
    // calling this. Elements that are not sketch curves leave no trace.
    buildDeferredSnapObjects();
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!xj3d::SketchCurve::cast(element))
        return;
    // Recorded before the size tests on purpose: a degenerate curve then counts as built though it
    // has no objects, and when it is later stretched update() finds it here and builds it.
    // Otherwise its modification would be ignored.
    builtEntities.insert(id);

    auto addCentre = [&](const xjge::Vector2& centre) {
        addToAlignXMap(std::make_shared<AlignXSnapObject>(id, 0, centre));
        addToAlignYMap(std::make_shared<AlignYSnapObject>(id, 0, centre));
    };
    auto addSegment = [&](const xjge::Vector2& s, const xjge::Vector2& e, double length) {
        if (length <= kDegenerate)
            return;
        // One block feeds all four stores: two objects by angle, two by x, two by y and one by
        // length.
        const auto block = std::make_shared<SegmentObjects>(id, s, e, length);
        addToAngleBuckets(shared(block, block->parallel));
        addToAngleBuckets(shared(block, block->perpendicular));
        addToAlignXMap(shared(block, block->startX));
        addToAlignXMap(shared(block, block->endX));
        addToAlignYMap(shared(block, block->startY));
        addToAlignYMap(shared(block, block->endY));
        addToEqualMap(shared(block, block->equal));
    };
    auto addRound = [&](const xjge::Vector2& centre, double radius) {
        const auto block = std::make_shared<RoundObjects>(id, centre, radius);
        addToAlignXMap(shared(block, block->x));
        addToAlignYMap(shared(block, block->y));
        addToEqualMap(shared(block, block->equal));
    };

    if (const auto* line = xj3d::SketchLine::cast(element)) {
        addSegment(line->getStartPoint(), line->getEndPoint(), line->getLength());
    } else if (const auto* axis = xj3d::SketchCenterLine::cast(element)) {
        addSegment(axis->getStartPoint(), axis->getEndPoint(), axis->getLength());
    } else if (const auto* circle = xj3d::SketchCircle::cast(element)) {
        if (circle->getRadius() <= kDegenerate)
            return;
        addRound(circle->getCenter(), circle->getRadius());
    } else if (const auto* arc = xj3d::SketchArc::cast(element)) {
        // An arc needs a radius and an opening angle; either one near zero leaves it without
        // objects.
        if (arc->getRadius() <= kDegenerate || arc->getTotalAngle() <= kDegenerate)
            return;
        addRound(arc->getCenter(), arc->getRadius());
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(element)) {
        if (ellipse->getMajorRadius() <= kDegenerate || ellipse->getMinorRadius() <= kDegenerate)
            return;
        // Ellipses offer only their centre for alignment. They have two radii, so nothing goes to
        // the equal map.
        addCentre(ellipse->getCenter());
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element)) {
        if (ellipseArc->getMajorRadius() <= kDegenerate || ellipseArc->getMinorRadius() <= kDegenerate ||
            ellipseArc->getTotalAngle() <= kDegenerate)
            return;
        addCentre(ellipseArc->getCenter());
    } else if (const auto* spline = xj3d::SketchSpline::cast(element)) {
        // Only the two end points are used for alignment, and the points between them are left
        // out. The size test also keeps front() and back() valid.
        const std::vector<xjge::Vector2>& points = spline->getPoints();
        if (points.size() < 2)
            return;
        addCentre(points.front());
        addCentre(points.back());
    }
}

void SketchSnapSystem::clearSnapObjects()
{
    // Nothing is left to build: the stores are meant to be empty.
    buildDeferred = false;
    deferredDatabase = nullptr;
    rereadEntities.clear();
    lastContext.reset();
    currentResult.reset();
    // The fixed objects go as well, and only buildAllSnapObjects brings them back in a sketch's
    // system.
    fixedAngleObjects.clear();
    // The buckets keep their angle ranges, so initAngleBuckets need not run again before the next
    // build.
    for (SnapBucket& bucket : angleBuckets)
        bucket.objects.clear();
    alignXMap.clear();
    alignYMap.clear();
    equalMap.clear();
    contextCache.clear();
    pendingAdded.clear();
    pendingErased.clear();
    pendingModified.clear();
    builtEntities.clear();
}

// Gives up this system's share; the feedback is released by the result's destructor once nobody
// else holds it.
void SketchSnapSystem::clearSnapResult() { currentResult.reset(); }

// ------------------------------------------------------------ changes

void SketchSnapSystem::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>& added,
                                         const std::set<xjdb::ElementId>& modified,
                                         const std::set<xjdb::ElementId>& erased,
                                         const xjdb::DatabaseChangedDetails&)
{
    // Only records, without touching the stores. An id may end up both modified and erased;
    // update() lets the erasure win.
    pendingModified.insert(modified.begin(), modified.end());
    for (const xjdb::ElementId& id : added) {
        // An addition and an erasure of the same id cancel out. If curve A is erased and the
        // erasure is undone before the next update(), neither set holds A and its stored objects
        // stay; a curve added and erased again is never built.
        if (!pendingErased.erase(id))
            pendingAdded.insert(id);
    }
    for (const xjdb::ElementId& id : erased) {
        if (!pendingAdded.erase(id))
            pendingErased.insert(id);
    }
}

bool SketchSnapSystem::update(xjdb::Database* database)
{
    if (!database || sketchId.isNull())
        return false;
    // Has to come before the pending sets are read, because the deferred build empties them once
    // it has read their changes from the database.
    buildDeferredSnapObjects();
    if (const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(sketchId)))
        plane = sketch->getPlane();

    // Collects what to take out and what to build. With A, B and C built, A modified, B erased and
    // D added, `removed` becomes {A, B} and `build` becomes {D, A}. Modified entities that were
    // never built are ignored.
    std::set<xjdb::ElementId> removed;
    for (const xjdb::ElementId& id : pendingModified)
        if (builtEntities.count(id))
            removed.insert(id);
    // An addition the deferred build has read already is stored again, not
    // twice.
    for (const xjdb::ElementId& id : pendingAdded)
        if (builtEntities.count(id))
            removed.insert(id);
    std::set<xjdb::ElementId> build = pendingAdded;
    // What a transaction open during the deferred build had touched, once it
    // is over: as it is now, or gone when it no longer exists.
    const bool reread = !rereadEntities.empty() && !openLeaf(database);
    if (reread) {
        for (const xjdb::ElementId& id : rereadEntities) {
            if (builtEntities.count(id))
                removed.insert(id);
            const xjdb::Element* element = database->getElement(id);
            if (element && !element->isErased())
                build.insert(id);
        }
    }
    // Whatever is taken out is built again, unless the erasures below strike it off. They have to
    // come last for that reason.
    build.insert(removed.begin(), removed.end());
    for (const xjdb::ElementId& id : pendingErased) {
        if (builtEntities.count(id)) {
            removed.insert(id);
            build.erase(id);
        }
    }

    // When more than ten entities and more than half of the built ones change, starting over
    // replaces the search through every bucket. Of 20 built entities 12 changed ones trigger it,
    // of 30 they do not. The clear empties the pending sets and rereadEntities too.
    if (removed.size() > 10 && removed.size() > builtEntities.size() / 2) {
        clearSnapObjects();
        const xjdb::Element* sketch = nullptr;
        if (xjap::DocManager* docs = Application::instance()->getDocManager())
            if (xjap::Document* document = docs->getCurrentDocument())
                if (xjdb::Database* current = document->getDatabase())
                    sketch = current->getElement(sketchId);
        buildAllSnapObjects(sketch);
        return true;
    }
    if (reread)
        rereadEntities.clear();
    // Nothing stored is affected, so the shown result and the cached points are kept.
    if (removed.empty() && build.empty())
        return true;

    // Entities that are rebuilt enter the set again through buildEntitySnapObjects; erased ones
    // stay out.
    for (const xjdb::ElementId& id : removed)
        builtEntities.erase(id);
    pendingAdded.clear();
    pendingModified.clear();
    pendingErased.clear();
    // The shown result and the cached points may hold objects of the entities being removed, so
    // they must not survive the change.
    lastContext.reset();
    currentResult.reset();
    contextCache.clear();

    if (!removed.empty()) {
        // Every bucket is searched, because a modified entity now has its new geometry and no
        // longer tells which buckets its old objects went to.
        for (SnapBucket& bucket : angleBuckets)
            removeObjectsFrom(bucket, removed);
        removeObjectsOf<AlignXSnapObject>(alignXMap, removed);
        removeObjectsOf<AlignYSnapObject>(alignYMap, removed);
        removeObjectsOf<EqualSnapObject>(equalMap, removed);
    }
    for (const xjdb::ElementId& id : build)
        buildEntitySnapObjects(database, id);
    return true;
}

// ------------------------------------------------------------ lookups

template <class Distance>
std::shared_ptr<SketchSnapObject> SketchSnapSystem::findInMap(const std::map<SnapInterval, SnapBucket>& map,
                                                              double value, double tolerance,
                                                              Distance distance) const
{
    struct Hit {
        std::shared_ptr<SketchSnapObject> object;
        double distance = 0.0;
    };
    // Answers the first object within tolerance in the order of adding, not the nearest of the
    // bucket. A negative distance marks an object the caller refuses.
    auto test = [&](const SnapBucket& bucket) {
        for (const std::shared_ptr<SketchSnapObject>& object : bucket.objects) {
            const double d = distance(*object);
            if (d >= 0.0 && d <= tolerance)
                return Hit{object, d};
        }
        return Hit{};
    };

    const SnapInterval key = SnapInterval::of(value);
    // The tolerance rounded up to whole buckets. For value 7.3 and tolerance 2.5, n is 3 and
    // buckets starting from 4 to 10 are reached, which covers 4.8 to 9.8. With tolerance 0 only
    // the value's own bucket counts.
    const double n = std::ceil(tolerance);
    auto exact = map.find(key);
    Hit best = exact != map.end() ? test(exact->second) : Hit{};
    if (n == 0.0)
        return best.object;
    const bool found = static_cast<bool>(best.object);

    Hit left;
    // lower_bound gives the value's own bucket or, if there is none, the next higher one; the
    // entry before it is the nearest lower bucket either way.
    auto it = map.lower_bound(key);
    if (it != map.begin()) {
        auto l = std::prev(it);
        if (found) {
            // A hit in the own bucket is less than 1 away, and anything beyond the touching
            // neighbours is more than 1 away. Only a bucket that shares a bound can hold something
            // nearer.
            if (l->first.hi == exact->first.lo)
                left = test(l->second);
        } else {
            // Without a hit in the own bucket, walks down to the first bucket with one. Stored
            // keys have gaps, so the stop depends on the key and not on a count of steps.
            for (;; --l) {
                if (!(l->first.lo >= key.lo - n))
                    break;
                left = test(l->second);
                // Tested before --l, which must not step back from the first entry.
                if (left.object || l == map.begin())
                    break;
            }
        }
    }

    Hit right;
    for (auto r = map.upper_bound(key); r != map.end(); ++r) {
        // The mirror of the left side: after a hit in the own bucket at most the touching
        // neighbour is tested, then the loop ends.
        if (found) {
            if (r->first.lo == exact->first.hi)
                right = test(r->second);
            break;
        }
        if (!(r->first.lo <= key.lo + n))
            break;
        right = test(r->second);
        if (right.object)
            break;
    }

    // The comparisons are strict, so on a tie the own bucket wins over its neighbours and the left
    // over the right. With no own hit, 1.2 on the left and 0.8 on the right give the right one.
    if (left.object && (!best.object || left.distance < best.distance))
        best = left;
    if (right.object && (!best.object || right.distance < best.distance))
        best = right;
    return best.object;
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findAlignX(double value, double pixels, double su,
                                                               const SketchSnapContext* context) const
{
    buildStoresForLookup();
    // Ten pixels at 0.05 units per pixel make a tolerance of 0.5; fabs keeps it positive for a
    // negative scale.
    return findInMap(alignXMap, value, std::fabs(pixels * su), [&](const SketchSnapObject& o) {
        // Objects of an erased entity stay stored until update() runs, so they are refused here in
        // the meantime.
        if (skippedEntity(o.entityId, context) || pendingErased.count(o.entityId))
            return -1.0;
        // The static cast holds because addToAlignXMap is the only way into this map and takes no
        // other type.
        return std::fabs(static_cast<const AlignXSnapObject&>(o).point.x() - value);
    });
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findAlignY(double value, double pixels, double sv,
                                                               const SketchSnapContext* context) const
{
    buildStoresForLookup();
    // Works as findAlignX does, with the v scale and the y coordinate.
    return findInMap(alignYMap, value, std::fabs(pixels * sv), [&](const SketchSnapObject& o) {
        if (skippedEntity(o.entityId, context) || pendingErased.count(o.entityId))
            return -1.0;
        return std::fabs(static_cast<const AlignYSnapObject&>(o).point.y() - value);
    });
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findEqual(double size, double pixels, double scale,
                                                              uint16_t kindMask, double angle,
                                                              const SketchSnapContext* context) const
{
    buildStoresForLookup();
    return findInMap(equalMap, size, std::fabs(pixels * scale), [&](const SketchSnapObject& o) {
        // `part` serves as a bit here: part 2 passes a mask of 3 (2 & 3 = 2) but not a mask of 1
        // (2 & 1 = 0).
        if (skippedEntity(o.entityId, context) || pendingErased.count(o.entityId) || (o.part & kindMask) == 0)
            return -1.0;
        const auto& equal = static_cast<const EqualSnapObject&>(o);
        if (angle != kAnyAngle) {
            // Accepts the same direction or one square to it. For an angle of 0.5 the stored 0.5
            // passes, and so does 0.5 + pi/2 = 2.0708.
            const double d = std::fabs(angle - equal.angle);
            if (!(d <= kAngleMatch || std::fabs(d - M_PI / 2.0) <= kAngleMatch))
                return -1.0;
        }
        return std::fabs(equal.size - size);
    });
}

void SketchSnapSystem::findAngleInBucket(std::size_t k, double angle, double tolerance,
                                         const SketchSnapContext* context, double& bestDistance,
                                         std::shared_ptr<SketchSnapObject>& best) const
{
    buildStoresForLookup();
    // Lets a caller try the neighbours of a bucket without checking the ends: k - 1 for bucket 0
    // wraps to the largest size_t and is turned away here.
    if (k >= angleBuckets.size())
        return;
    for (const std::shared_ptr<SketchSnapObject>& object : angleBuckets[k].objects) {
        if (skippedEntity(object->entityId, context))
            continue;
        const double d = std::fabs(static_cast<const AngleSnapObject&>(*object).angle - angle);
        // bestDistance goes in and out, so it must start above any distance worth taking and be
        // passed on from bucket to bucket. On a tie the earlier object stays.
        if (d <= tolerance && d < bestDistance) {
            bestDistance = d;
            best = object;
        }
    }
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findAlignXPoint(double value, double pixels, double su,
                                                                    const SketchSnapContext* context) const
{
    buildStoresForLookup();
    const double tolerance = std::fabs(pixels * su);
    // Searches the points cached for the current context, not the map. There is no sorting, so the
    // first within tolerance in cache order is the answer.
    for (const std::shared_ptr<SketchSnapObject>& object : contextCache.alignXPoints) {
        if (pendingErased.count(object->entityId) || skippedEntity(object->entityId, context))
            continue;
        // The cache holds base pointers, so the type is checked and other kinds are passed over.
        const auto* align = dynamic_cast<const AlignXSnapObject*>(object.get());
        if (align && std::fabs(align->point.x() - value) <= tolerance)
            return object;
    }
    return {};
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findAlignYPoint(double value, double pixels, double sv,
                                                                    const SketchSnapContext* context) const
{
    buildStoresForLookup();
    const double tolerance = std::fabs(pixels * sv);
    // The counterpart for y of findAlignXPoint, with the same rule that the first match wins.
    for (const std::shared_ptr<SketchSnapObject>& object : contextCache.alignYPoints) {
        if (pendingErased.count(object->entityId) || skippedEntity(object->entityId, context))
            continue;
        const auto* align = dynamic_cast<const AlignYSnapObject*>(object.get());
        if (align && std::fabs(align->point.y() - value) <= tolerance)
            return object;
    }
    return {};
}

std::shared_ptr<SketchSnapObject> SketchSnapSystem::findPointInBox(
    const std::list<std::shared_ptr<SketchSnapObject>>& list, const xjge::Vector2& cursor, double pixels, double su,
    double sv)
{
    // The test is a rectangle, not a circle: 8 pixels with su 0.1 and sv 0.2 allow 0.8 along u and
    // 1.6 along v, edges included. The first match wins, so the order of the list sets the
    // priority. Being static, it applies neither the edited-entity nor the erased-entity test.
    for (const std::shared_ptr<SketchSnapObject>& object : list) {
        const auto* point = dynamic_cast<const PointSnapObject*>(object.get());
        if (point && std::fabs(point->point.x() - cursor.x()) <= std::fabs(pixels * su) &&
            std::fabs(point->point.y() - cursor.y()) <= std::fabs(pixels * sv))
            return object;
    }
    return {};
}
