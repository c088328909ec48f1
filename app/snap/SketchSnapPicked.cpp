// Snaps on the sketch curve under the cursor: points that matter for the
// step in progress, computed once per context and curve.

#include "snap/SketchSnapSystem.h"

#include "commands/SnapContexts.h"
#include "snap/PointOnCurveSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/SnapGeometry.h"
#include "snap/TypedPointSnapObject.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xjdb/Database.h>

#include <xjge/Intersect.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kAtStart = 1e-7;
constexpr double kTiny = 1e-10;
// The square of kTiny, for comparison with length2() without taking a root.
constexpr double kTinySquared = 1e-20;
// Circles drawn about a centre touch a picked curve anywhere nearby.
constexpr double kTouchBoxPixels = 100.0;
constexpr double kPointBoxPixels = 10.0;

// Returns the base pointer so that different point types fit into the same cache list.
template <class Object>
std::shared_ptr<SketchSnapObject> pointObject(const xjdb::ElementId& id, uint16_t part, const xjge::Vector2& p)
{
    return std::make_shared<Object>(id, part, p);
}

const xjge::Vector2& pointOf(const SketchSnapObject& object)
{
    return static_cast<const PointSnapObject&>(object).point;
}

// The foot of the perpendicular, and its opposite, from p on a circle.
void addPerpendicularPoints(std::list<std::shared_ptr<SketchSnapObject>>& entry, const xjdb::ElementId& id,
                            const xjge::Vector2& p, const xjge::Vector2& m, double r)
{
    // Written as negated comparisons so that NaN is turned away too. A point at the centre has no
    // direction to the circle, as each radius meets it at a right angle.
    if (!(r > kTiny) || !((p - m).length2() > kTinySquared))
        return;
    const xjge::Vector2 u = (p - m).normalized();
    // From p = (5, 0) on a circle of radius 2 about the origin this gives (2, 0) as part 0 and
    // (-2, 0) as part 1.
    entry.push_back(pointObject<PerpendicularPointSnapObject>(id, 0, m + u * r));
    entry.push_back(pointObject<PerpendicularPointSnapObject>(id, 1, m - u * r));
}

}  // namespace

// Puts the cursor onto the picked line, circle or arc. The point follows the cursor, so nothing is
// cached.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplPicked(const SketchLocateContext*,
                                                                   const xjdb::Database* database,
                                                                   const xjdb::ElementId& picked,
                                                                   const xjge::Vector2& cursor)
{
    buildDeferredSnapObjects();
    const xjdb::Element* element = database ? database->getElement(picked) : nullptr;
    xjge::Vector2 p;
    // Doubles as the success flag: it stays 0 when the element is of another type or the
    // projection fails, and otherwise carries the curve type as 1, 2 or 4.
    uint16_t part = 0;
    if (const auto* line = xj3d::SketchLine::cast(element)) {
        if (projectOnSegment(cursor, line->getStartPoint(), line->getEndPoint(), p))
            part = 1;
    } else if (const auto* circle = xj3d::SketchCircle::cast(element)) {
        if (pointOnCircleToward(cursor, circle->getCenter(), circle->getRadius(), p))
            part = 2;
    } else if (const auto* arc = xj3d::SketchArc::cast(element)) {
        if (pointOnArcToward(cursor, arc->getCenter(), arc->getRadius(), arc->getStartAngle(), arc->getEndAngle(), p))
            part = 4;
    }
    if (part == 0)
        return {};
    return result(p, makePointOnCurveSnapObject(picked, part));
}

// Special points of the picked curve, perpendicular or tangent as seen from the start point, win
// when they lie within the pixel box around the cursor. Otherwise the cursor is put onto the curve
// itself. An empty answer makes the caller go on to the free snaps.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplPicked(const SketchDrawLineContext* context,
                                                                   const xjdb::Database* database,
                                                                   const xjdb::ElementId& picked,
                                                                   const xjge::Vector2& cursor, double su, double sv)
{
    buildDeferredSnapObjects();
    const xjge::Vector2 p0 = context->startPoint;
    // The cursor is still on the start point, so there is no line to snap.
    if ((cursor - p0).length() <= kAtStart)
        return {};
    const xjdb::Element* element = database ? database->getElement(picked) : nullptr;
    auto fromCache = [&](const std::list<std::shared_ptr<SketchSnapObject>>& entry)
        -> std::shared_ptr<SketchSnapResult> {
        if (std::shared_ptr<SketchSnapObject> hit = findPointInBox(entry, cursor, kPointBoxPixels, su, sv))
            return result(pointOf(*hit), hit);
        return {};
    };
    bool made = false;
    xjge::Vector2 p;
    if (const auto* line = xj3d::SketchLine::cast(element)) {
        auto& entry = cachedPoints(picked, made);
        // The foot is computed only when the cache entry is new. If it falls outside the segment
        // the entry stays empty, and that too is remembered for the rest of the context.
        if (made && perpendicularFootOnSegment(p0, line->getStartPoint(), line->getEndPoint(), p))
            entry.push_back(pointObject<PerpendicularPointSnapObject>(picked, 0, p));
        if (auto hit = fromCache(entry))
            return hit;
        if (projectOnSegment(cursor, line->getStartPoint(), line->getEndPoint(), p))
            return result(p, makePointOnCurveSnapObject(picked, 1));
        return {};
    }
    if (const auto* circle = xj3d::SketchCircle::cast(element)) {
        const xjge::Vector2 m = circle->getCenter();
        const double r = circle->getRadius();
        auto& entry = cachedPoints(picked, made);
        if (made) {
            const double q = (p0 - m).length();
            // Only a start point outside the circle has two tangents; the test also keeps r / q
            // below 1 for acos.
            if (q > r + kTiny) {
                const double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p0 - m);
                // Angle at the centre between the start point and a tangent point, where the
                // radius meets the tangent at a right angle. With m at the origin, p0 = (5, 0) and
                // r = 3, cos b is 0.6 and the tangent points are (1.8, 2.4) and (1.8, -2.4).
                const double b = std::acos(r / q);
                entry.push_back(pointObject<TangentPointSnapObject>(
                    picked, 0, m + xjge::Vector2(std::cos(a + b), std::sin(a + b)) * r));
                entry.push_back(pointObject<TangentPointSnapObject>(
                    picked, 1, m + xjge::Vector2(std::cos(a - b), std::sin(a - b)) * r));
            }
            addPerpendicularPoints(entry, picked, p0, m, r);
        }
        if (auto hit = fromCache(entry))
            return hit;
        if (pointOnCircleToward(cursor, m, r, p))
            return result(p, makePointOnCurveSnapObject(picked, 2));
        return {};
    }
    if (const auto* arc = xj3d::SketchArc::cast(element)) {
        const xjge::Vector2 m = arc->getCenter();
        const double r = arc->getRadius();
        const double s = arc->getStartAngle(), e = arc->getEndAngle();
        auto& entry = cachedPoints(picked, made);
        if (made) {
            std::vector<xjge::Vector2> tangents;
            tangentPointsOnArc(p0, m, r, s, e, tangents);
            // Numbers the tangent points actually found, so part 0 may be either of the two when
            // the arc holds just one.
            uint16_t part = 0;
            for (const xjge::Vector2& t : tangents)
                entry.push_back(pointObject<TangentPointSnapObject>(picked, part++, t));
            // Same conditions as in addPerpendicularPoints, but each point must also lie inside
            // the arc's sweep and so is tested one by one.
            if (r > kTiny && (p0 - m).length2() > kTinySquared) {
                const double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p0 - m);
                // Numbering can start again because the perpendicular points have a type of their
                // own.
                part = 0;
                // The direction to the start point and its opposite, shifted so that both stay
                // within one full turn: 3pi/2 pairs with pi/2, and pi/4 with 5pi/4.
                for (double t : {a, a >= M_PI ? a - M_PI : a + M_PI})
                    if (angleStrictlyInsideArc(t, s, e))
                        entry.push_back(pointObject<PerpendicularPointSnapObject>(
                            picked, part++, m + xjge::Vector2(std::cos(t), std::sin(t)) * r));
            }
        }
        if (auto hit = fromCache(entry))
            return hit;
        if (pointOnArcToward(cursor, m, r, s, e, p))
            return result(p, makePointOnCurveSnapObject(picked, 4));
        return {};
    }
    return {};
}

// Finds where the circle being drawn would touch the picked line or circle, which settles its
// radius. The touch points depend on the centre and the picked curve, not on the cursor, so they
// are cached; the cursor only chooses among them.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplPicked(const SketchDrawCircleContext* context,
                                                                   const xjdb::Database* database,
                                                                   const xjdb::ElementId& picked,
                                                                   const xjge::Vector2& cursor, double su, double sv)
{
    buildDeferredSnapObjects();
    const xjge::Vector2 c = context->center;
    if ((cursor - c).length() <= kAtStart)
        return {};
    const xjdb::Element* element = database ? database->getElement(picked) : nullptr;
    const auto* line = xj3d::SketchLine::cast(element);
    const auto* circle = xj3d::SketchCircle::cast(element);
    // Other curve types leave before a cache entry is made, and the caller tries the free snaps.
    if (!line && !circle)
        return {};
    bool made = false;
    auto& entry = cachedPoints(picked, made);
    if (made && line) {
        xjge::Vector2 p;
        // A circle touches a line at the foot of the perpendicular from its centre. If the foot is
        // off the segment there is no touch point.
        if (perpendicularFootOnSegment(c, line->getStartPoint(), line->getEndPoint(), p))
            entry.push_back(pointObject<TangentPointSnapObject>(picked, 0, p));
    } else if (made && circle) {
        const xjge::Vector2 m = circle->getCenter();
        const double r = circle->getRadius();
        // Concentric circles have no single touch point and no direction between their centres.
        if (r > kTiny && (c - m).length2() > kTinySquared) {
            const xjge::Vector2 u = (c - m).normalized();
            // Both touch points lie on the line through the two centres. For c = (5, 0) and a
            // picked circle of radius 2 about the origin they are (2, 0), giving radius 3, and
            // (-2, 0), giving radius 7.
            entry.push_back(pointObject<TangentPointSnapObject>(picked, 0, m + u * r));
            entry.push_back(pointObject<TangentPointSnapObject>(picked, 1, m - u * r));
        }
    }
    // The line offers the first point in the box, the circle the nearest.
    std::shared_ptr<SketchSnapObject> best;
    // Starts at the largest double so that the first point inside the box is accepted.
    double bestDistance = std::numeric_limits<double>::max();
    for (const std::shared_ptr<SketchSnapObject>& object : entry) {
        const xjge::Vector2 d = pointOf(*object) - cursor;
        // The box is measured per axis, since su and sv can differ when the plane is seen at a
        // slant. With su = 0.01 it reaches 1 unit to each side in u.
        if (!(std::fabs(d.x()) <= std::fabs(kTouchBoxPixels * su) && std::fabs(d.y()) <= std::fabs(kTouchBoxPixels * sv)))
            continue;
        // Sum of the axis distances, enough for ranking; on a tie the earlier point stays.
        const double distance = std::fabs(d.x()) + std::fabs(d.y());
        if (distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
        if (line)
            break;
    }
    if (!best)
        return {};
    return result(pointOf(*best), best);
}

// Offers the crossings of a picked line with the full circle that carries the arc. Only lines are
// handled, and a cursor away from the crossings gets an empty answer instead of a plain point on
// the line, as that would generally not lie at the arc's radius.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplPicked(const SketchDrawArcContext* context,
                                                                   const xjdb::Database* database,
                                                                   const xjdb::ElementId& picked,
                                                                   const xjge::Vector2& cursor, double su, double sv)
{
    buildDeferredSnapObjects();
    const xjdb::Element* element = database ? database->getElement(picked) : nullptr;
    const auto* line = xj3d::SketchLine::cast(element);
    if (!line)
        return {};
    bool made = false;
    auto& entry = cachedPoints(picked, made);
    if (made) {
        xjge::Vector2 a, b;
        // Tests the segment and not its endless line, so crossings beyond its ends are not
        // offered.
        const int n = xjge::intersectLinesegCircle(line->getStartPoint(), line->getEndPoint(), context->center,
                                                   context->radius, a, b);
        if (n == 1) {
            entry.push_back(pointObject<TangentPointSnapObject>(picked, 0, a));
        } else if (n == 2) {
            entry.push_back(pointObject<IntersectionPointSnapObject>(picked, 0, a));
            entry.push_back(pointObject<IntersectionPointSnapObject>(picked, 1, b));
        }
    }
    if (std::shared_ptr<SketchSnapObject> hit = findPointInBox(entry, cursor, kPointBoxPixels, su, sv))
        return result(pointOf(*hit), hit);
    return {};
}
