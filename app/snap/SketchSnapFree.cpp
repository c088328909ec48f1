// Snaps of the free cursor: to the stored objects of the whole sketch and to
// points that follow from the context itself.

#include "snap/SketchSnapSystem.h"

#include "commands/SnapContexts.h"
#include "snap/AlignXSnapObject.h"
#include "snap/AlignYSnapObject.h"
#include "snap/AngleSnapObject.h"
#include "snap/EqualSnapObject.h"
#include "snap/KeyPointSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/TypedPointSnapObject.h"

#include <xjge/Intersect.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Shorter lengths give no usable direction or radius, and points this close count as the same
// point.
constexpr double kDegenerate = 1e-7;
constexpr double kTiny = 1e-10;
constexpr double kPixels = 10.0;
constexpr double kMaxDirectionTolerance = 0.17453292519943295;  // 10 degrees
constexpr double kDirectionPixels = 15.0;
// Stands in for a line angle when the Equal search looks at circles and arcs, which have none.
constexpr double kAnyAngle = std::numeric_limits<double>::max();
// Kind masks of the Equal search.
constexpr uint16_t kLines = 1;
constexpr uint16_t kCirclesAndArcs = 6;

// The direction a line being drawn has taken.
struct SnappedAngle {
    std::shared_ptr<SketchSnapObject> object;
    // A line angle, the same for both ways along the line; direction tells which way is meant.
    double angle = 0.0;
    xjge::Vector2 direction{1.0, 0.0};
    // The cursor projected onto the line through the start point.
    xjge::Vector2 point{0.0, 0.0};
};

// Line angles wrap at pi, so a difference close to pi also means nearly the same line. With a =
// 0.01, b = 3.13 and a tolerance of 0.03, d is 3.12 and misses pi by about 0.02, so the two match.
bool sameLineAngle(double a, double b, double tolerance)
{
    const double d = std::fabs(a - b);
    return d <= tolerance || std::fabs(d - M_PI) <= tolerance;
}

// The cast is unchecked: whatever is not kAlignX is read as an AlignYSnapObject, so pass only
// alignment objects.
const xjge::Vector2& alignPoint(const SketchSnapObject& object)
{
    if (object.getType() == kAlignX)
        return static_cast<const AlignXSnapObject&>(object).point;
    return static_cast<const AlignYSnapObject&>(object).point;
}

const xjge::Vector2& pointOf(const SketchSnapObject& object)
{
    return static_cast<const PointSnapObject&>(object).point;
}

}  // namespace

// The angle that 15 pixels span at the given distance, capped at 10 degrees so that a short line
// is not drawn to directions far from its own. With su = sv = 0.1 the pixels are 1.5 units long:
// at distance 10 the result is about 0.149 rad, while at distance 5 the 0.291 rad is cut to 0.175.
double snapDirectionTolerance(double distance, double su, double sv)
{
    return std::min(kMaxDirectionTolerance, std::atan2(kDirectionPixels * (su + sv) / 2.0, distance));
}

// An X alignment fixes only the u coordinate and a Y alignment only v; the other one stays the
// cursor's. With both, the answer is the corner where they cross, and with neither it is empty.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::alignCursor(const SketchSnapContext* context,
                                                                const xjge::Vector2& c, double su, double sv)
{
    std::shared_ptr<SketchSnapObject> x = findAlignX(c.x(), kPixels, su, context);
    std::shared_ptr<SketchSnapObject> y = findAlignY(c.y(), kPixels, sv, context);
    if (x && y)
        return result(xjge::Vector2(alignPoint(*x).x(), alignPoint(*y).y()), x, y);
    if (x)
        return result(xjge::Vector2(alignPoint(*x).x(), c.y()), x);
    if (y)
        return result(xjge::Vector2(c.x(), alignPoint(*y).y()), y);
    return {};
}

std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplNoPicked(const SketchLocateContext* context,
                                                                     const xjdb::Database*, const xjge::Vector2& c,
                                                                     double su, double sv)
{
    buildDeferredSnapObjects();
    return alignCursor(context, c, su, sv);
}

// Works in two stages. First a direction is taken, from the start tangent, then the fixed angles,
// then the angle buckets, and the cursor is projected onto it. Then one more condition, an equal
// length or an alignment, may move the point along that direction. Without a direction only the
// alignments are tried.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplNoPicked(const SketchDrawLineContext* context,
                                                                     const xjdb::Database*, const xjge::Vector2& c,
                                                                     double su, double sv)
{
    buildDeferredSnapObjects();
    const xjge::Vector2 p0 = context->startPoint;
    const xjge::Vector2 d = c - p0;
    const double length = d.length();
    if (length <= kDegenerate)
        return {};
    const double h = snapDirectionTolerance(length, su, sv);
    const double l = snapDirectionAngle(d);

    SnappedAngle s;
    bool snapped = false;
    const SketchDrawLineContext::SnapStartTangent* tangent = context->startTangent.get();
    // The length test keeps a zero vector from reaching the angle computation.
    if (tangent && !tangent->curveId.isNull() && tangent->direction.length() > 0.5 &&
        sameLineAngle(snapDirectionAngle(tangent->direction), l, h)) {
        xjge::Vector2 t = tangent->direction;
        // Signed length of the cursor's offset along the tangent. When it is negative the cursor
        // lies behind the start point, so the stored direction is flipped, while t * f already
        // gives the right point with the unflipped t.
        const double f = t.dot(d);
        s.object = std::make_shared<TangentPointSnapObject>(tangent->curveId, 0, p0);
        s.angle = snapDirectionAngle(t);
        s.direction = f < 0.0 ? -t : t;
        s.point = p0 + t * f;
        snapped = true;
    } else {
        std::shared_ptr<SketchSnapObject> found;
        // The first fixed angle within tolerance wins, even if a later one or a bucket holds a
        // closer angle.
        for (const std::shared_ptr<AngleSnapObject>& fixed : fixedAngleObjects)
            if (sameLineAngle(fixed->angle, l, h)) {
                found = fixed;
                break;
            }
        if (!found && !angleBuckets.empty()) {
            const std::size_t n = angleBuckets.size();
            const double w = angleBucketWidth;
            // Buckets split the line angles into steps of w. The neighbour is searched too when
            // the tolerance crosses the bucket's edge: with w = 0.2, l = 0.45 and h = 0.1, k is 2
            // and p is 0.05, so bucket 1 is searched as well.
            const std::size_t k = static_cast<std::size_t>(std::floor(l / w));
            double best = std::numeric_limits<double>::max();
            // Rounding can put an angle just below pi past the last bucket, so the index is held
            // to n - 1.
            if (k >= n) {
                findAngleInBucket(n - 1, l, h, context, best, found);
            } else {
                const double p = std::fmod(l, w);
                findAngleInBucket(k, l, h, context, best, found);
                if (h > p) {
                    if (k > 0)
                        findAngleInBucket(k - 1, l, h, context, best, found);
                } else if (p + h >= w && k < n - 1) {
                    findAngleInBucket(k + 1, l, h, context, best, found);
                }
            }
        }
        if (found) {
            const auto& angled = static_cast<const AngleSnapObject&>(*found);
            // Exact axis vectors, because cos(pi / 2) is not exactly zero in floating point and
            // would let the point drift off the axis direction.
            xjge::Vector2 dir = found->getType() == kHorizontal ? xjge::Vector2(1.0, 0.0)
                                : found->getType() == kVertical ? xjge::Vector2(0.0, 1.0)
                                                                : xjge::Vector2(std::cos(angled.angle),
                                                                                std::sin(angled.angle));
            double f = dir.dot(d);
            // Turn the direction to the cursor's side so that sizes measured along it later are
            // positive.
            if (f < 0.0) {
                dir = -dir;
                f = -f;
            }
            s.object = found;
            s.angle = angled.angle;
            s.direction = dir;
            s.point = p0 + dir * f;
            snapped = true;
        }
    }
    if (!snapped)
        return alignCursor(context, c, su, sv);

    // A direction taken, refined by an equal length or an alignment.
    const int kind = s.object->getType();
    // The length may run in any direction, so the coarser of the two scales sets its tolerance.
    const double mx = std::max(su, sv);
    // The angle test also catches a start tangent that happens to lie along an axis, since its
    // type is not kHorizontal or kVertical.
    const bool horizontal = kind == kHorizontal || std::fabs(s.angle) <= kTiny;
    const bool vertical = kind == kVertical || std::fabs(s.angle - M_PI / 2.0) <= kTiny;
    const double equalAngle = horizontal || vertical ? 0.0 : s.angle;
    // An equal length comes before any alignment: the direction and the length together fix the
    // end point. A cursor length of 9.9 with a found size of 10 puts the end exactly 10 units from
    // the start.
    if (std::shared_ptr<SketchSnapObject> e = findEqual(length, kPixels, mx, kLines, equalAngle, context))
        return result(p0 + s.direction * static_cast<const EqualSnapObject&>(*e).size, s.object, e);
    // On a horizontal line v is already settled, so only an X alignment can still move the point;
    // the vertical case below is the mirror image.
    if (horizontal) {
        if (auto x = findAlignX(c.x(), kPixels, su, context))
            return result(xjge::Vector2(alignPoint(*x).x(), s.point.y()), s.object, x);
        return result(s.point, s.object);
    }
    if (vertical) {
        if (auto y = findAlignY(c.y(), kPixels, sv, context))
            return result(xjge::Vector2(s.point.x(), alignPoint(*y).y()), s.object, y);
        return result(s.point, s.object);
    }
    // On a slanted line an alignment moves the point along the line to where it meets the aligned
    // coordinate. From p0 = (1, 2) at 45 degrees with u = 4, v becomes 2 + 3 = 5. X is tried
    // first, and one alignment is enough to use up the freedom left.
    const double cs = std::cos(s.angle), sn = std::sin(s.angle);
    if (auto x = findAlignX(c.x(), kPixels, su, context)) {
        // Guards the division by cs below; such a line has no single crossing with a vertical.
        if (std::fabs(cs) <= kTiny)
            return result(s.point, s.object);
        const double u = alignPoint(*x).x();
        return result(xjge::Vector2(u, p0.y() + sn * (u - p0.x()) / cs), s.object, x);
    }
    if (auto y = findAlignY(c.y(), kPixels, sv, context)) {
        if (std::fabs(sn) <= kTiny)
            return result(s.point, s.object);
        const double v = alignPoint(*y).y();
        return result(xjge::Vector2(p0.x() + cs * (v - p0.y()) / sn, v), s.object, y);
    }
    return result(s.point, s.object);
}

// Tries, in order, the points where the circle would touch an axis, an alignment with or without
// an equal radius, and an equal radius alone.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplNoPicked(const SketchDrawCircleContext* context,
                                                                     const xjdb::Database*, const xjge::Vector2& c,
                                                                     double su, double sv)
{
    buildDeferredSnapObjects();
    const xjge::Vector2 centre = context->center;
    const double r = (c - centre).length();
    if (r <= kDegenerate)
        return {};
    bool made = false;
    // The null id keys the points that belong to no picked curve. They depend on the centre alone,
    // so they are built once per context and not on each cursor move.
    auto& entry = cachedPoints(xjdb::ElementId(), made);
    if (made) {
        // The circles about the centre that touch the plane's axes.
        if (std::fabs(centre.y()) > kTiny)
            entry.push_back(std::make_shared<TangentPointSnapObject>(xjdb::ElementId(), 0,
                                                                     xjge::Vector2(centre.x(), 0.0)));
        if (std::fabs(centre.x()) > kTiny)
            entry.push_back(std::make_shared<TangentPointSnapObject>(xjdb::ElementId(), 10,
                                                                     xjge::Vector2(0.0, centre.y())));
    }
    if (std::shared_ptr<SketchSnapObject> hit = findPointInBox(entry, c, kPixels, su, sv))
        return result(pointOf(*hit), hit);

    std::shared_ptr<SketchSnapObject> e = findEqual(r, kPixels, std::max(su, sv), kCirclesAndArcs, kAnyAngle, context);
    const double size = e ? static_cast<const EqualSnapObject&>(*e).size : 0.0;
    if (context->alignToCenter) {
        // The centre is added only while the list is empty, so repeated cursor moves do not pile
        // up copies.
        if (contextCache.alignXPoints.empty())
            contextCache.alignXPoints.push_back(std::make_shared<AlignXSnapObject>(xjdb::ElementId(), 0, centre));
        if (contextCache.alignYPoints.empty())
            contextCache.alignYPoints.push_back(std::make_shared<AlignYSnapObject>(xjdb::ElementId(), 0, centre));
        // Aligned with the centre, the point sits straight above or below it, and an equal radius
        // then sets the height. With the centre (2, 3), size 5 and the cursor at (2.01, 7.9) the
        // answer is (2, 8).
        if (auto x = findAlignXPoint(c.x(), kPixels, su, context)) {
            const double u = alignPoint(*x).x();
            if (e)
                return result(xjge::Vector2(u, (c - centre).y() > 0.0 ? centre.y() + size : centre.y() - size), x, e);
            return result(xjge::Vector2(u, c.y()), x);
        }
        if (auto y = findAlignYPoint(c.y(), kPixels, sv, context)) {
            const double v = alignPoint(*y).y();
            if (e)
                return result(xjge::Vector2((c - centre).x() > 0.0 ? centre.x() + size : centre.x() - size, v), y, e);
            return result(xjge::Vector2(c.x(), v), y);
        }
    }
    // Keep the cursor's direction from the centre and change only the distance; r was checked
    // above, so the vector can be normalized.
    if (e)
        return result(centre + (c - centre).normalized() * size, e);
    return {};
}

// The radius is already fixed, so the candidates are points of the circle itself. They depend only
// on the context and are computed on its first query. There is no fallback to alignments: a cursor
// near none of them gets no snap.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImplNoPicked(const SketchDrawArcContext* context,
                                                                     const xjdb::Database*, const xjge::Vector2& c,
                                                                     double su, double sv)
{
    buildDeferredSnapObjects();
    const xjge::Vector2 centre = context->center;
    const double radius = context->radius;
    const xjge::Vector2 start = context->startPoint;
    if (radius <= kDegenerate)
        return {};
    bool made = false;
    auto& entry = cachedPoints(xjdb::ElementId(), made);
    if (made) {
        // Crossings with the u axis (parts 0, 1) and the v axis (10, 11).
        for (uint16_t base : {uint16_t(0), uint16_t(10)}) {
            const xjge::Vector2 along = base == 0 ? xjge::Vector2(1.0, 0.0) : xjge::Vector2(0.0, 1.0);
            xjge::Vector2 a, b;
            const int n = xjge::intersectLineCircle(xjge::Vector2(0.0, 0.0), along, centre, radius, a, b);
            if (n == 1) {
                entry.push_back(std::make_shared<TangentPointSnapObject>(xjdb::ElementId(), base, a));
            } else if (n == 2) {
                entry.push_back(std::make_shared<IntersectionPointSnapObject>(xjdb::ElementId(), base, a));
                entry.push_back(std::make_shared<IntersectionPointSnapObject>(xjdb::ElementId(), base + 1, b));
            }
        }
        // Counts only the points kept, so a part number depends on which ones were skipped. It
        // reaches 7 at most, below the 10 and 11 of the v axis.
        uint16_t part = 0;
        for (const xjge::Vector2& q : {centre + xjge::Vector2(radius, 0.0), centre - xjge::Vector2(radius, 0.0),
                                       centre + xjge::Vector2(0.0, radius), centre - xjge::Vector2(0.0, radius)})
            if ((q - start).length() > kDegenerate)
                entry.push_back(std::make_shared<KeyPointSnapObject>(xjdb::ElementId(), ++part, q, centre));
        // The start point mirrored in the horizontal and the vertical
        // through the centre, and in the centre itself.
        if (std::fabs(start.y() - centre.y()) > kDegenerate && std::fabs(start.x() - centre.x()) > kDegenerate) {
            // With the centre (1, 1) and the start (4, 5), mu is -2 and mv is -3, giving (4, -3),
            // (-2, 5) and (-2, -3). A start level with or straight above the centre is skipped
            // because its mirror images fall on itself or on a quadrant point.
            const double mu = 2.0 * centre.x() - start.x(), mv = 2.0 * centre.y() - start.y();
            for (const xjge::Vector2& q : {xjge::Vector2(start.x(), mv), xjge::Vector2(mu, start.y()),
                                           xjge::Vector2(mu, mv)})
                entry.push_back(std::make_shared<KeyPointSnapObject>(xjdb::ElementId(), ++part, q, start));
        }
    }
    if (std::shared_ptr<SketchSnapObject> hit = findPointInBox(entry, c, kPixels, su, sv))
        return result(pointOf(*hit), hit);
    return {};
}
