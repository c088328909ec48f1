/*
 * Places, drags and finishes the handles of sketch points, lines, circles, arcs, ellipses and
 * splines. getGripPoint works out a handle's position from the entity as it is now. captureState
 * runs before a drag and records the starting shape where the drag needs it; applyGripDrag then
 * opens the entity in the given transaction leaf and writes the geometry for one pointer position,
 * reading those recorded values. Because the start is recorded, repeated moves do not add up.
 * Setters report success as 0, and a refused or impossible move returns false. Ellipses and
 * elliptical arcs need a last step in finishDrag.
 */
#include "scene/SketchGripGizmos.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/SnapContexts.h"
#include "commands/TransactionUtils.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>
#include <xjge/Arc2.h>

#include <Geom2d_BSplineCurve.hxx>

#include <cmath>
#include <type_traits>

namespace {

// A quarter turn, the angle between the two axes of an ellipse; swapEllipseAxes shifts an arc's
// polar angles by it.
constexpr double kHalfPi = 1.5707963267948966;

// The grip's element as the wanted class, for reading only. Callers test the result for null and
// then fall back to a default value.
template <class Entity>
const Entity* entityOf(const SketchEntityGripGizmo& grip)
{
    return Entity::cast(grip.getEntity());
}

// Looks the entity up by id each time, so nothing here holds an entity pointer from one step of a
// drag to the next.
template <class Entity>
const Entity* entityIn(xjdb::Database* database, const xjdb::ElementId& id)
{
    return database ? Entity::cast(database->getElement(id)) : nullptr;
}

// Opens the entity for writing, which ties the change to this leaf. A null leaf gives null, so
// callers need one test for both failures.
template <class Entity>
Entity* openIn(xjdb::Transaction* leaf, const xjdb::ElementId& id)
{
    return leaf ? Entity::cast(leaf->openElement(id)) : nullptr;
}

// The drags of ellipse axes and splines need calls made on the implementation object; the
// dynamic_cast gives null when it is of another class.
template <class Impl, class Entity>
Impl* implOf(Entity* entity)
{
    return entity ? dynamic_cast<Impl*>(entity->getImpl()) : nullptr;
}

// Centre plus or minus an axis vector, for axis grips 1 to 4 in the order
// +major, +minor, -major, -minor.
xjge::Vector2 ellipseAxisEnd(const xjge::Vector2& center, const xjge::Vector2& major, const xjge::Vector2& minor,
                             int axisGrip)
{
    // An index outside 1 to 4 gives a default vector, so callers handle the centre and other grips
    // themselves.
    switch (axisGrip) {
    case 1: return center + major;
    case 2: return center + minor;
    case 3: return center - major;
    case 4: return center - minor;
    default: return xjge::Vector2();
    }
}

// An axis grip dragged to p: a major axis end sets the major radius and
// keeps the minor one; a minor axis end changes only the minor radius. The
// ratio may pass 1 during the drag.
template <class Entity, class Impl>
bool dragEllipseAxis(Entity* entity, bool majorEnd, double recordedMajor, double recordedMinor,
                     const xjge::Vector2& point)
{
    Impl* impl = implOf<Impl>(entity);
    if (!impl)
        return false;
    // Only the distance from the centre counts. A pointer beside the axis changes the radius but
    // does not turn the ellipse.
    const double distance = (point - entity->getCenter()).length();
    if (majorEnd) {
        if (entity->setMajorRadius(distance) != 0)
            return false;
        // The ratio is minor over major, so a new major radius needs a new ratio to hold the minor
        // one. With recorded radii 10 and 4, a drag to distance 8 sets the ratio to 4 / 8 = 0.5,
        // and the minor radius stays 4.
        return impl->setRadiusRatio(recordedMinor / distance, true) == 0;
    }
    // The major radius does not change in this drag, so the recorded one is still the right
    // divisor. With a major radius of 10, a drag to 15 gives a ratio of 1.5, which swapEllipseAxes
    // later turns round.
    return impl->setRadiusRatio(distance / recordedMajor, true) == 0;
}

// The radii an axis drag starts from; false when the entity is gone.
template <class Entity>
bool recordRadii(xjdb::Database* database, const xjdb::ElementId& id, double& major, double& minor)
{
    // The two outputs are written only when the entity is found; otherwise they keep their old
    // values.
    const Entity* entity = entityIn<Entity>(database, id);
    if (!entity)
        return false;
    major = entity->getMajorRadius();
    minor = entity->getMinorRadius();
    return true;
}

// After a drag that left the minor radius above the major one: the minor
// axis becomes the major one and the ratio its inverse, in one more leaf of
// the drag's group. An elliptical arc's polar angles turn with the axes, so
// that its end points stay where they are.
template <class Entity>
void swapEllipseAxes(xjdb::Database* database, const xjdb::ElementId& id)
{
    const Entity* current = entityIn<Entity>(database, id);
    // Written as a negated comparison so that a ratio that is not a number also ends here. A ratio
    // of exactly 1 needs no swap.
    if (!current || !(current->getRadiusRatio() > 1.0))
        return;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager ? manager->startTransaction() : nullptr;
    if (!leaf)
        return;
    if (auto* impl = dynamic_cast<xjdb::TransactionLeaf*>(leaf))
        impl->skipChainUpdate = true;
    Entity* entity = openIn<Entity>(leaf, id);
    if (!entity) {
        // Once the leaf is started, each way out must end or abort it, or it would stay open after
        // the drag.
        manager->abortTransaction();
        return;
    }
    // Read before the axis is changed, so that the inverse comes from the old shape. With a major
    // radius of 10 and ratio 1.5, the minor axis of length 15 becomes the major one and the new
    // ratio is 1 / 1.5, which gives a minor radius of 10 again.
    const double ratio = entity->getRadiusRatio();
    bool accepted = entity->setMajorAxis(entity->getMinorAxis()) == 0 && entity->setRadiusRatio(1.0 / ratio) == 0;
    // The angle calls are compiled only for the elliptical arc; a full ellipse has no end points
    // to keep.
    if constexpr (std::is_same_v<Entity, xj3d::SketchEllipseArc>) {
        if (accepted) {
            // Angles are measured from the major axis, which has just moved on by a quarter turn,
            // so the same direction now reads 90 degrees less: 120 degrees becomes 30.
            const double start = xjge::reduceAngle(entity->getStartAngle() - kHalfPi);
            double end = xjge::reduceAngle(entity->getEndAngle() - kHalfPi);
            // Reducing the two angles separately can put the end before the start. If they come
            // out as 300 and 30 degrees, the end becomes 390, which keeps the sweep at 90 degrees.
            if (start > end)
                end += 2.0 * M_PI;
            accepted = entity->setStartAngle(start) == 0 && entity->setEndAngle(end) == 0;
        }
    }
    // Axis, ratio and angles are kept together or not at all; a half-done swap would change the
    // visible shape.
    if (accepted)
        manager->endTransaction();
    else
        manager->abortTransaction();
}

}  // namespace

// ------------------------------------------------------------ point

SketchPointGripGizmo::SketchPointGripGizmo(const xjdb::Element* element) : SketchEntityGripGizmo(element) {}

xjge::Vector2 SketchPointGripGizmo::getGripPoint() const
{
    const auto* point = entityOf<xj3d::SketchPoint>(*this);
    return point ? point->getPosition() : xjge::Vector2();
}

// Nothing is recorded, since the drag sets an absolute position; this only checks that the point
// exists.
bool SketchPointGripGizmo::captureState(xjdb::Database* database)
{
    return entityIn<xj3d::SketchPoint>(database, getElementId()) != nullptr;
}

bool SketchPointGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* entity = openIn<xj3d::SketchPoint>(leaf, getElementId());
    return entity && entity->setPosition(point) == 0;
}

// ------------------------------------------------------------ line and centre line

namespace {

// Shared by lines and centre lines, which are separate classes with the same accessors. A null
// line or unknown grip gives a default vector.
template <class Line>
xjge::Vector2 lineGripPoint(const Line* line, int grip)
{
    if (!line)
        return xjge::Vector2();
    switch (grip) {
    case 0: return line->getStartPoint();
    case 1: return line->getEndPoint();
    case 2: return (line->getStartPoint() + line->getEndPoint()) * 0.5;
    default: return xjge::Vector2();
    }
}

// The start, end and middle passed in are those from before the drag; only the midpoint grip uses
// them.
template <class Line>
bool dragLine(Line* line, int grip, const xjge::Vector2& start, const xjge::Vector2& end,
              const xjge::Vector2& middle, const xjge::Vector2& point)
{
    if (!line)
        return false;
    switch (grip) {
    case 0: return line->setStartPoint(point) == 0;
    case 1: return line->setEndPoint(point) == 0;
    case 2: {
        // Measured from the recorded middle, not the current one. With a middle of (5, 0) and the
        // pointer at (7, 3), both recorded ends move by (2, 3), however many moves came before.
        const xjge::Vector2 offset = point - middle;
        // Both results are stored first so that the second setter runs even if the first one
        // refuses.
        const bool startSet = line->setStartPoint(start + offset) == 0;
        const bool endSet = line->setEndPoint(end + offset) == 0;
        return startSet && endSet;
    }
    default: return false;
    }
}

}  // namespace

SketchLineGripGizmo::SketchLineGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchLineGripGizmo::getGripPoint() const
{
    return lineGripPoint(entityOf<xj3d::SketchLine>(*this), grip);
}

// Must succeed before a midpoint drag or a request for the snap context of an end, since both read
// the recorded points.
bool SketchLineGripGizmo::captureState(xjdb::Database* database)
{
    const auto* line = entityIn<xj3d::SketchLine>(database, getElementId());
    if (!line)
        return false;
    recordedStart = line->getStartPoint();
    recordedEnd = line->getEndPoint();
    recordedMiddle = (recordedStart + recordedEnd) * 0.5;
    return true;
}

bool SketchLineGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    return dragLine(openIn<xj3d::SketchLine>(leaf, getElementId()), grip, recordedStart, recordedEnd,
                    recordedMiddle, point);
}

// Passes the fixed end as recorded at the start of the drag; the midpoint grip has no fixed end
// and takes the base context.
std::shared_ptr<SketchSnapContext> SketchLineGripGizmo::getSnapContext() const
{
    // An end is snapped as the second point of a line drawn from the other.
    if (grip == 0)
        return std::make_shared<SketchDrawLineContext>(getElementId(), recordedEnd);
    if (grip == 1)
        return std::make_shared<SketchDrawLineContext>(getElementId(), recordedStart);
    return SketchEntityGripGizmo::getSnapContext();
}

// Overridden because the cast must name the centre line class; the grip index and recorded points
// are inherited.
xjge::Vector2 SketchCenterLineGripGizmo::getGripPoint() const
{
    return lineGripPoint(entityOf<xj3d::SketchCenterLine>(*this), grip);
}

// Fills the inherited points, which the inherited getSnapContext also reads.
bool SketchCenterLineGripGizmo::captureState(xjdb::Database* database)
{
    const auto* line = entityIn<xj3d::SketchCenterLine>(database, getElementId());
    if (!line)
        return false;
    recordedStart = line->getStartPoint();
    recordedEnd = line->getEndPoint();
    recordedMiddle = (recordedStart + recordedEnd) * 0.5;
    return true;
}

bool SketchCenterLineGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    return dragLine(openIn<xj3d::SketchCenterLine>(leaf, getElementId()), grip, recordedStart, recordedEnd,
                    recordedMiddle, point);
}

// ------------------------------------------------------------ circle

SketchCircleGripGizmo::SketchCircleGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchCircleGripGizmo::getGripPoint() const
{
    const auto* circle = entityOf<xj3d::SketchCircle>(*this);
    if (!circle)
        return xjge::Vector2();
    const xjge::Vector2 c = circle->getCenter();
    const double r = circle->getRadius();
    switch (grip) {
    case 0: return c;
    case 1: return c + xjge::Vector2(r, 0.0);
    case 2: return c + xjge::Vector2(0.0, r);
    case 3: return c - xjge::Vector2(r, 0.0);
    case 4: return c - xjge::Vector2(0.0, r);
    default: return xjge::Vector2();
    }
}

// Nothing to record: a centre drag takes the pointer position, and a radius drag measures from a
// centre that it leaves in place. A missing circle is noticed in applyGripDrag.
bool SketchCircleGripGizmo::captureState(xjdb::Database*)
{
    return true;
}

bool SketchCircleGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* circle = openIn<xj3d::SketchCircle>(leaf, getElementId());
    if (!circle)
        return false;
    if (grip == 0)
        return circle->setCenter(point) == 0;
    // The four quadrant grips act alike, as only the distance matters. With the centre at (1, 1)
    // and the pointer at (4, 5) the radius becomes 5.
    if (grip >= 1 && grip <= 4)
        return circle->setRadius((point - circle->getCenter()).length()) == 0;
    return false;
}

std::shared_ptr<SketchSnapContext> SketchCircleGripGizmo::getSnapContext() const
{
    // The centre grip, or a circle that cannot be read, uses the base context; a quadrant grip
    // snaps as if the circle were being drawn from its centre.
    const auto* circle = entityOf<xj3d::SketchCircle>(*this);
    if (grip == 0 || !circle)
        return SketchEntityGripGizmo::getSnapContext();
    auto context = std::make_shared<SketchDrawCircleContext>(getElementId());
    context->center = circle->getCenter();
    context->alignToCenter = false;
    return context;
}

// ------------------------------------------------------------ arc

SketchArcGripGizmo::SketchArcGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchArcGripGizmo::getGripPoint() const
{
    const auto* arc = entityOf<xj3d::SketchArc>(*this);
    if (!arc)
        return xjge::Vector2();
    switch (grip) {
    case 0: return arc->getCenter();
    case 1: return arc->getStartPoint();
    case 2: return arc->getEndPoint();
    case 3: return arc->getMiddlePoint();
    default: return xjge::Vector2();
    }
}

// Records three points because a drag of one of them rebuilds the arc through the other two, which
// must stay as they were at the start.
bool SketchArcGripGizmo::captureState(xjdb::Database* database)
{
    const auto* arc = entityIn<xj3d::SketchArc>(database, getElementId());
    if (!arc)
        return false;
    recordedStart = arc->getStartPoint();
    recordedEnd = arc->getEndPoint();
    recordedMiddle = arc->getMiddlePoint();
    return true;
}

bool SketchArcGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* arc = openIn<xj3d::SketchArc>(leaf, getElementId());
    // This range check lets the choice below treat whatever is neither 1 nor 2 as the middle grip.
    if (!arc || grip < 0 || grip > 3)
        return false;
    if (grip == 0)
        return arc->setCenter(point) == 0;
    // The dragged point replaces its recorded one. With start (-3, 0), end (3, 0) and the middle
    // dragged to (0, 9), the circle through them has centre (0, 4) and radius 5.
    const xjge::Arc2 through = grip == 1   ? makeArcFrom3Points(point, recordedMiddle, recordedEnd)
                               : grip == 2 ? makeArcFrom3Points(recordedStart, recordedMiddle, point)
                                           : makeArcFrom3Points(recordedStart, point, recordedEnd);
    // Three points on one line make no arc.
    if (through.radius() == 0.0)
        return false;
    // Centre, radius and both angles all follow from the new circle, so all four are written; the
    // chain stops at the first refusal.
    return arc->setCenter(through.center()) == 0 && arc->setRadius(through.radius()) == 0 &&
           arc->setStartAngle(through.startAngle()) == 0 && arc->setEndAngle(through.endAngle()) == 0;
}

// ------------------------------------------------------------ ellipse

SketchEllipseGripGizmo::SketchEllipseGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchEllipseGripGizmo::getGripPoint() const
{
    const auto* ellipse = entityOf<xj3d::SketchEllipse>(*this);
    if (!ellipse)
        return xjge::Vector2();
    if (grip == 0)
        return ellipse->getCenter();
    return ellipseAxisEnd(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getMinorAxis(), grip);
}

bool SketchEllipseGripGizmo::captureState(xjdb::Database* database)
{
    return recordRadii<xj3d::SketchEllipse>(database, getElementId(), recordedMajorRadius, recordedMinorRadius);
}

// Grips 1 to 4 go to dragEllipseAxis with the radii from captureState, which must have run first.
bool SketchEllipseGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* ellipse = openIn<xj3d::SketchEllipse>(leaf, getElementId());
    if (!ellipse || grip < 0 || grip > 4)
        return false;
    if (grip == 0)
        return ellipse->setCenter(point) == 0;
    return dragEllipseAxis<xj3d::SketchEllipse, xj3d::SketchEllipseImpl>(ellipse, grip == 1 || grip == 3,
                                                                          recordedMajorRadius,
                                                                          recordedMinorRadius, point);
}

// A drag that was not finished gets no swap.
void SketchEllipseGripGizmo::finishDrag(xjdb::Database* database, bool finished)
{
    if (finished)
        swapEllipseAxes<xj3d::SketchEllipse>(database, getElementId());
}

// ------------------------------------------------------------ elliptical arc

SketchEllipseArcGripGizmo::SketchEllipseArcGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchEllipseArcGripGizmo::getGripPoint() const
{
    const auto* arc = entityOf<xj3d::SketchEllipseArc>(*this);
    if (!arc)
        return xjge::Vector2();
    // Grips 1 and 2 are the major axis ends, 3 and 4 the minor ones.
    static const int axisGrip[] = {0, 1, 3, 2, 4};
    // The table turns this class's numbering into that of ellipseAxisEnd: grip 2 becomes 3, the
    // far major end, and grip 3 becomes 2, the first minor end.
    switch (grip) {
    case 0: return arc->getCenter();
    case 1:
    case 2:
    case 3:
    case 4: return ellipseAxisEnd(arc->getCenter(), arc->getMajorAxis(), arc->getMinorAxis(), axisGrip[grip]);
    case 5: return arc->getStartPoint();
    case 6: return arc->getEndPoint();
    default: return xjge::Vector2();
    }
}

bool SketchEllipseArcGripGizmo::captureState(xjdb::Database* database)
{
    return recordRadii<xj3d::SketchEllipseArc>(database, getElementId(), recordedMajorRadius, recordedMinorRadius);
}

bool SketchEllipseArcGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* arc = openIn<xj3d::SketchEllipseArc>(leaf, getElementId());
    if (!arc || grip < 0 || grip > 6)
        return false;
    if (grip == 0)
        return arc->setCenter(point) == 0;
    // Grips 1 and 2 are major ends here, unlike on the full ellipse, where they are 1 and 3.
    if (grip <= 4)
        return dragEllipseAxis<xj3d::SketchEllipseArc, xj3d::SketchEllipseArcImpl>(
            arc, grip <= 2, recordedMajorRadius, recordedMinorRadius, point);
    // The angle from the major axis to the pointer's direction. The pointer's distance is ignored,
    // so the end point slides along the ellipse without changing its radii.
    const double angle = xjge::Vector2::rotationAngle(arc->getMajorAxis(), point - arc->getCenter());
    return (grip == 5 ? arc->setStartAngle(angle) : arc->setEndAngle(angle)) == 0;
}

void SketchEllipseArcGripGizmo::finishDrag(xjdb::Database* database, bool finished)
{
    if (finished)
        swapEllipseAxes<xj3d::SketchEllipseArc>(database, getElementId());
}

// ------------------------------------------------------------ spline

SketchSplineGripGizmo::SketchSplineGripGizmo(const xjdb::Element* element, int grip)
    : SketchEntityGripGizmo(element), grip(grip)
{
}

xjge::Vector2 SketchSplineGripGizmo::getGripPoint() const
{
    const auto* spline = entityOf<xj3d::SketchSpline>(*this);
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // The point count is read anew each time.
    if (!spline || grip < 0 || static_cast<size_t>(grip) >= spline->getPoints().size())
        return xjge::Vector2();
    return spline->getPoints()[static_cast<size_t>(grip)];
}

// No points are recorded, because each move overwrites just the dragged one with the pointer
// position.
bool SketchSplineGripGizmo::captureState(xjdb::Database* database)
{
    return entityIn<xj3d::SketchSpline>(database, getElementId()) != nullptr;
}

bool SketchSplineGripGizmo::applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point)
{
    auto* spline = openIn<xj3d::SketchSpline>(leaf, getElementId());
    auto* impl = implOf<xj3d::SketchSplineImpl>(spline);
    if (!impl || grip < 0 || static_cast<size_t>(grip) >= spline->getPoints().size())
        return false;
    // Works on a copy, as the spline takes its points as a whole list.
    std::vector<xjge::Vector2> points = spline->getPoints();
    points[static_cast<size_t>(grip)] = point;
    if (spline->setPoints(points) != 0)
        return false;
    // The curve must be rebuilt before it is tested, so that the null check judges the new points
    // and not the old ones.
    impl->updateGeometry();
    return !impl->getOccSpline().IsNull();
}
