#pragma once

#include "scene/SelectHandler.h"
#include "scene/SelectionFilter.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/ElementId.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace osgGA {
class GUIActionAdapter;
class GUIEventAdapter;
}  // namespace osgGA
namespace xjdb {
class Database;
class Element;
}  // namespace xjdb
namespace xjrx {
class ClassInfo;
}

class AlignXSnapObject;
class AlignYSnapObject;
class AngleSnapObject;
class EqualSnapObject;
class SketchDrawArcContext;
class SketchDrawCircleContext;
class SketchDrawLineContext;
class SketchLocateContext;
class SketchSnapContext;
class SketchSnapObject;
class SketchSnapResult;

// Objects of one angle range or of one unit interval of a map key, in the
// order they were added. A vector, not a list: a large sketch has hundreds of
// thousands of them, and a list node each doubled the allocations of setting
// the snapping up.
struct SnapBucket {
    double lo = 0.0;
    double hi = 1.0;
    std::vector<std::shared_ptr<SketchSnapObject>> objects;
};

// The unit interval [floor(c), floor(c) + 1) that holds a value c.
struct SnapInterval {
    double lo = 0.0;
    double hi = 1.0;

    static SnapInterval of(double value);
    bool operator<(const SnapInterval& other) const
    {
        return lo < other.lo || (lo == other.lo && hi < other.hi);
    }
};

// Points computed for the current query context.
struct SnapContextCache {
    SnapContextCache();
    void clear();

    std::map<xjdb::ElementId, std::list<std::shared_ptr<SketchSnapObject>>> pointsByEntity;
    std::vector<std::shared_ptr<SketchSnapObject>> alignXPoints;
    std::vector<std::shared_ptr<SketchSnapObject>> alignYPoints;
};

// The tolerance of a line direction (radians) at a distance from the start
// point, with su and sv sketch units per pixel.
double snapDirectionTolerance(double distance, double su, double sv);

// Lets the snap pick take only entities of one class that the query does
// not exclude.
class SketchSnapPreSelFilter : public SelectPreFilterFunctor {
public:
    explicit SketchSnapPreSelFilter(const xjrx::ClassInfo* classInfo) : classInfo(classInfo) {}
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;

    const xjrx::ClassInfo* classInfo;
    const std::set<xjdb::ElementId>* excludedIds = nullptr;
};

// The 2-D snapping engine of one sketch plane: snap objects of the sketch's
// entities sorted into stores that make a query cheap, kept in step with the
// document through the recorded change notifications and update().
class SketchSnapSystem : public xjdb::DatabaseReactor {
public:
    // The plane's axes and origin only.
    explicit SketchSnapSystem(const xj3d::SketchPlane& plane);
    // The objects of every entity of the sketch, built now or, with
    // buildOnFirstUse, by the first call that reads or changes the stores
    // (from the sketch as it is then). Showing a large sketch needs none of
    // them, so entering its edit need not wait for them.
    explicit SketchSnapSystem(const xjdb::Element* sketch, bool buildOnFirstUse = false);
    ~SketchSnapSystem() override;
    SketchSnapSystem(const SketchSnapSystem&) = delete;
    SketchSnapSystem& operator=(const SketchSnapSystem&) = delete;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

    // Applies the recorded changes; false without database or sketch.
    bool update(xjdb::Database* database);
    bool buildAllSnapObjects(const xjdb::Element* sketch);
    // Runs the build a system made with buildOnFirstUse still owes (nothing
    // otherwise). Every query, lookup and store change calls it first.
    void buildDeferredSnapObjects();
    bool snapObjectsDeferred() const { return buildDeferred; }
    void buildEntitySnapObjects(xjdb::Database* database, const xjdb::ElementId& id);
    void clearSnapObjects();
    void clearSnapResult();

    // One query for the cursor's plane point: the snap on the sketch curve
    // under the cursor, else the free-cursor snap of the context's kind; the
    // answer (null when nothing snaps) is shown as the current feedback.
    std::shared_ptr<SketchSnapResult> snap(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& view,
                                           const xjge::Vector2& point, std::shared_ptr<SketchSnapContext> context);
    // The same query without feedback.
    std::shared_ptr<SketchSnapResult> snapImpl(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& view,
                                               const xjge::Vector2& point,
                                               std::shared_ptr<SketchSnapContext> context);
    // Makes `result` the shown one: the same snap only moves the shown
    // feedback, another rebuilds it (keeping curve highlights that stay),
    // null removes it.
    void showSnapResult(std::shared_ptr<SketchSnapResult> result);
    // Sketch units per window pixel along u and v at a plane point; false
    // when the plane is seen edge-on or the view is degenerate.
    bool unitsPerPixel(osgGA::GUIActionAdapter& view, const xjge::Vector2& point, double& su, double& sv) const;
    // A new context object empties the points cached for the last one.
    void useContext(const std::shared_ptr<SketchSnapContext>& context);

    // Snaps on the picked sketch curve.
    std::shared_ptr<SketchSnapResult> snapImplPicked(const SketchLocateContext* context,
                                                     const xjdb::Database* database, const xjdb::ElementId& picked,
                                                     const xjge::Vector2& cursor);
    std::shared_ptr<SketchSnapResult> snapImplPicked(const SketchDrawLineContext* context,
                                                     const xjdb::Database* database, const xjdb::ElementId& picked,
                                                     const xjge::Vector2& cursor, double su, double sv);
    std::shared_ptr<SketchSnapResult> snapImplPicked(const SketchDrawCircleContext* context,
                                                     const xjdb::Database* database, const xjdb::ElementId& picked,
                                                     const xjge::Vector2& cursor, double su, double sv);
    std::shared_ptr<SketchSnapResult> snapImplPicked(const SketchDrawArcContext* context,
                                                     const xjdb::Database* database, const xjdb::ElementId& picked,
                                                     const xjge::Vector2& cursor, double su, double sv);
    // Snaps of the free cursor to the stores and to the context's own points.
    std::shared_ptr<SketchSnapResult> snapImplNoPicked(const SketchLocateContext* context,
                                                       const xjdb::Database* database, const xjge::Vector2& cursor,
                                                       double su, double sv);
    std::shared_ptr<SketchSnapResult> snapImplNoPicked(const SketchDrawLineContext* context,
                                                       const xjdb::Database* database, const xjge::Vector2& cursor,
                                                       double su, double sv);
    std::shared_ptr<SketchSnapResult> snapImplNoPicked(const SketchDrawCircleContext* context,
                                                       const xjdb::Database* database, const xjge::Vector2& cursor,
                                                       double su, double sv);
    std::shared_ptr<SketchSnapResult> snapImplNoPicked(const SketchDrawArcContext* context,
                                                       const xjdb::Database* database, const xjge::Vector2& cursor,
                                                       double su, double sv);

    void initAngleBuckets();
    void addToAngleBuckets(std::shared_ptr<AngleSnapObject> object);
    void addToAlignXMap(std::shared_ptr<AlignXSnapObject> object);
    void addToAlignYMap(std::shared_ptr<AlignYSnapObject> object);
    void addToEqualMap(std::shared_ptr<EqualSnapObject> object);

    // Lookups shared by the snap queries; su and sv are sketch units per pixel.
    std::shared_ptr<SketchSnapObject> findAlignX(double value, double pixels, double su,
                                                 const SketchSnapContext* context) const;
    std::shared_ptr<SketchSnapObject> findAlignY(double value, double pixels, double sv,
                                                 const SketchSnapContext* context) const;
    // angle: a line direction in [0, pi), or the largest double for any.
    std::shared_ptr<SketchSnapObject> findEqual(double size, double pixels, double scale, uint16_t kindMask,
                                                double angle, const SketchSnapContext* context) const;
    // The nearest direction within tolerance of bucket k; best carries over
    // between the buckets of one query.
    void findAngleInBucket(std::size_t k, double angle, double tolerance, const SketchSnapContext* context,
                           double& bestDistance, std::shared_ptr<SketchSnapObject>& best) const;
    std::shared_ptr<SketchSnapObject> findAlignXPoint(double value, double pixels, double su,
                                                      const SketchSnapContext* context) const;
    std::shared_ptr<SketchSnapObject> findAlignYPoint(double value, double pixels, double sv,
                                                      const SketchSnapContext* context) const;
    static std::shared_ptr<SketchSnapObject> findPointInBox(const std::list<std::shared_ptr<SketchSnapObject>>& list,
                                                            const xjge::Vector2& cursor, double pixels, double su,
                                                            double sv);

    xjdb::ElementId sketchId;
    xj3d::SketchPlane plane;
    std::shared_ptr<SketchSnapContext> lastContext;
    std::shared_ptr<SketchSnapResult> currentResult;
    std::vector<std::shared_ptr<AngleSnapObject>> fixedAngleObjects;
    uint64_t angleBucketCount = 30;
    double angleBucketWidth = 0.0;
    std::vector<SnapBucket> angleBuckets;
    std::map<SnapInterval, SnapBucket> alignXMap;
    std::map<SnapInterval, SnapBucket> alignYMap;
    std::map<SnapInterval, SnapBucket> equalMap;
    SnapContextCache contextCache;
    std::set<xjdb::ElementId> pendingAdded;
    std::set<xjdb::ElementId> pendingErased;
    std::set<xjdb::ElementId> pendingModified;
    std::set<xjdb::ElementId> builtEntities;
    // Entities an open transaction had touched when the deferred build read
    // them: that transaction tells of them when it commits but not when it
    // is aborted, so the first update after it reads them again.
    std::set<xjdb::ElementId> rereadEntities;
    PickSettings pickSettings;

private:
    // The lookups are const; building the stores they read on first use
    // does not change any answer.
    void buildStoresForLookup() const { const_cast<SketchSnapSystem*>(this)->buildDeferredSnapObjects(); }

    // The database of the sketch whose build is owed; set only while it is.
    xjdb::Database* deferredDatabase = nullptr;
    bool buildDeferred = false;
    // The walk over a unit-interval map: `distance` answers a negative value
    // for objects that do not pass.
    template <class Distance>
    std::shared_ptr<SketchSnapObject> findInMap(const std::map<SnapInterval, SnapBucket>& map, double value,
                                                double tolerance, Distance distance) const;
    void addFixedObjects();
    // The cached points of the current context for an entity (the null id:
    // of the context itself); `made` tells whether the entry is new.
    std::list<std::shared_ptr<SketchSnapObject>>& cachedPoints(const xjdb::ElementId& id, bool& made);
    std::shared_ptr<SketchSnapResult> result(const xjge::Vector2& point, std::shared_ptr<SketchSnapObject> object);
    std::shared_ptr<SketchSnapResult> result(const xjge::Vector2& point, std::shared_ptr<SketchSnapObject> first,
                                             std::shared_ptr<SketchSnapObject> second);
    // The alignment in u and v of the locate context, also the last resort
    // of the line snap.
    std::shared_ptr<SketchSnapResult> alignCursor(const SketchSnapContext* context, const xjge::Vector2& cursor,
                                                  double su, double sv);
};
