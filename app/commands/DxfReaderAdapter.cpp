#include "commands/DxfReaderAdapter.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/SketchImporter.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Transaction.h>

#include <Geom2d_BSplineCurve.hxx>

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kTolerance = 1e-7;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Beyond this a double's spacing is coarser than the kernel's tolerance;
// drawings in site coordinates still fit well within it.
constexpr double kLargestCoordinate = 1e9;

bool flat(double z)
{
    return std::abs(z) <= kTolerance;
}

// Every value finite and within the usable range.
bool usable(std::initializer_list<double> values)
{
    for (double v : values)
        if (!(std::abs(v) <= kLargestCoordinate))
            return false;
    return true;
}

template <class Point>
bool allFlat(const std::vector<Point>& points)
{
    for (const Point& p : points)
        if (!flat(p.z))
            return false;
    return true;
}

// The points' x and y; false when one is out of range.
template <class Point>
bool planarPoints(const std::vector<Point>& points, std::vector<xjge::Vector2>& planar)
{
    planar.reserve(points.size());
    for (const Point& p : points) {
        if (!usable({p.x, p.y}))
            return false;
        planar.emplace_back(p.x, p.y);
    }
    return true;
}

template <class Entity, class... Args>
Entity* created(Args&&... args)
{
    Entity* entity = nullptr;
    return Entity::create(std::forward<Args>(args)..., entity) == 0 ? entity : nullptr;
}

}  // namespace

DxfReaderAdapter::DxfReaderAdapter(xjdb::Database* database, xjdb::Transaction* transaction, xj3d::Sketch* sketch)
    : database(database), transaction(transaction), sketch(sketch)
{
}

bool DxfReaderAdapter::inModelSpace()
{
    return !inBlock && !getAttributes().isInPaperSpace();
}

int DxfReaderAdapter::planeSide()
{
    const DL_Extrusion* extrusion = getExtrusion();
    const double* d = extrusion ? extrusion->getDirection() : nullptr;
    if (!d)
        return 1;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0.0 && std::abs(d[0]) <= kTolerance * length && std::abs(d[1]) <= kTolerance * length))
        return 0;
    return d[2] > 0.0 ? 1 : -1;
}

void DxfReaderAdapter::add(xj3d::SketchEntity* entity)
{
    if (!entity)
        return;
    SketchImporter::addCreated(transaction, entity);
    sketch->addEntity(entity);
    ++added;
}

void DxfReaderAdapter::withdraw(xj3d::SketchEntity* entity)
{
    // Erased in the transaction that made it, it is never reported nor
    // saved; the database drops it when that transaction leaves the undo
    // stack. Erased first: should dropping it from the sketch fail, the
    // import's clean-up still finds it there.
    entity->erase(true);
    static_cast<xj3d::SketchImpl*>(sketch->getImpl())->onResponseOfDependencyErased({entity->getId()});
    --added;
}

bool DxfReaderAdapter::accepted(bool readable)
{
    if (!readable)
        ++refused;
    return readable;
}

void DxfReaderAdapter::addBlock(const DL_BlockData& data)
{
    // The layout blocks hold what the ENTITIES section holds.
    inBlock = !(data.name == "*Model_Space" || data.name == "*Paper_Space" || data.name == "*Paper_Space0");
}

void DxfReaderAdapter::endBlock()
{
    inBlock = false;
}

void DxfReaderAdapter::addPoint(const DL_PointData& data)
{
    if (!inModelSpace() || !flat(data.z) || !accepted(usable({data.x, data.y})))
        return;
    add(created<xj3d::SketchPoint>(database, xjge::Vector2(data.x, data.y)));
}

void DxfReaderAdapter::addLine(const DL_LineData& data)
{
    if (!inModelSpace() || !flat(data.z1) || !flat(data.z2) ||
        !accepted(usable({data.x1, data.y1, data.x2, data.y2})))
        return;
    add(created<xj3d::SketchLine>(database, xjge::Vector2(data.x1, data.y1), xjge::Vector2(data.x2, data.y2)));
}

// Circles, arcs, ellipses and polylines are given in the entity's own
// coordinates. Seen from -Z (common in real files) its x axis is the
// drawing's -x: x changes sign and angles run the other way.
void DxfReaderAdapter::addCircle(const DL_CircleData& data)
{
    const int side = planeSide();
    if (!inModelSpace() || !side || !flat(data.cz) || !accepted(usable({data.cx, data.cy, data.radius})))
        return;
    add(created<xj3d::SketchCircle>(database, xjge::Vector2(side * data.cx, data.cy), data.radius));
}

void DxfReaderAdapter::addArc(const DL_ArcData& data)
{
    const int side = planeSide();
    if (!inModelSpace() || !side || !flat(data.cz) ||
        !accepted(usable({data.cx, data.cy, data.radius, data.angle1, data.angle2})))
        return;
    double start = data.angle1 * kPi / 180.0;
    double end = data.angle2 * kPi / 180.0;
    if (side < 0) {
        const double mirroredStart = kPi - end;
        end = kPi - start;
        start = mirroredStart;
    }
    add(created<xj3d::SketchArc>(database, xjge::Vector2(side * data.cx, data.cy), data.radius, start, end));
}

void DxfReaderAdapter::addEllipse(const DL_EllipseData& data)
{
    if (inModelSpace())
        makeEllipse(data);
}

void DxfReaderAdapter::makeEllipse(const DL_EllipseData& data)
{
    const int side = planeSide();
    if (!side || !flat(data.cz) || !flat(data.mz) ||
        !accepted(usable({data.cx, data.cy, data.mx, data.my, data.ratio, data.angle1, data.angle2})))
        return;
    // Centre and axis are drawing coordinates; only the sense of the
    // parameters follows the extrusion.
    const double start = side > 0 ? data.angle1 : -data.angle2;
    const double end = side > 0 ? data.angle2 : -data.angle1;
    const xjge::Vector2 center(data.cx, data.cy), axis(data.mx, data.my);
    if (end > start && std::abs(start) <= kTolerance && std::abs(end - kTwoPi) <= kTolerance) {
        add(created<xj3d::SketchEllipse>(database, center, axis, data.ratio));
        return;
    }
    const double a = axis.length(), b = data.ratio * a;
    add(created<xj3d::SketchEllipseArc>(database, center, axis, data.ratio, ellipseParameterToAngle(start, a, b),
                                        ellipseParameterToAngle(end, a, b)));
}

void DxfReaderAdapter::addPolyline(const DL_PolylineData& data)
{
    if (!inModelSpace())
        return;
    polyline = std::make_shared<PolylineFullData>();
    polyline->header = data;
    // dxflib gives each VERTEX its own extrusion, so the polyline's is read
    // here.
    const int side = planeSide();
    polyline->mirrored = side < 0;
    if (!side)
        polyline->header.flags = -1;  // never taken
}

void DxfReaderAdapter::addVertex(const DL_VertexData& data)
{
    if (!inModelSpace() || !polyline)
        return;
    polyline->vertices.push_back(data);
}

void DxfReaderAdapter::addSpline(const DL_SplineData& data)
{
    if (!inModelSpace())
        return;
    spline = std::make_shared<SplineFullData>();
    spline->header = data;
}

void DxfReaderAdapter::addControlPoint(const DL_ControlPointData& data)
{
    if (!inBlock && spline)
        spline->controlPoints.push_back(data);
}

void DxfReaderAdapter::addFitPoint(const DL_FitPointData& data)
{
    if (!inBlock && spline)
        spline->fitPoints.push_back(data);
}

void DxfReaderAdapter::addKnot(const DL_KnotData& data)
{
    if (!inBlock && spline)
        spline->knots.push_back(data.k);
}

void DxfReaderAdapter::endEntity()
{
    if (inBlock)
        return;
    if (polyline) {
        const std::shared_ptr<PolylineFullData> done = std::move(polyline);
        makePolyline(*done);
    } else if (spline) {
        const std::shared_ptr<SplineFullData> done = std::move(spline);
        makeSpline(*done);
    }
}

void DxfReaderAdapter::makePolyline(const PolylineFullData& data)
{
    // Bit 128 only says how the line type runs along the vertices.
    const int flags = data.header.flags & ~128;
    if ((flags != 0 && flags != 1) || !flat(data.header.elevation) || data.vertices.size() < 2)
        return;
    std::vector<DL_VertexData> vertices = data.vertices;
    for (DL_VertexData& v : vertices)
        if (data.mirrored) {
            v.x = -v.x;
            v.bulge = -v.bulge;
        }
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        makeSegment(vertices[i], vertices[i + 1]);
    if (flags == 1)
        makeSegment(vertices.back(), vertices.front());
}

void DxfReaderAdapter::makeSegment(const DL_VertexData& from, const DL_VertexData& to)
{
    const double b = from.bulge;
    if (!accepted(usable({from.x, from.y, to.x, to.y, b})))
        return;
    const xjge::Vector2 v1(from.x, from.y), v2(to.x, to.y);
    if (std::abs(b) <= kTolerance) {
        add(created<xj3d::SketchLine>(database, v1, v2));
        return;
    }
    const double chord = (v2 - v1).length();
    if (chord <= kTolerance)
        return;
    // The bulge is the tangent of a quarter of the included angle.
    const double quarter = std::atan(std::abs(b));
    const double s = std::abs(std::sin(2 * quarter));
    if (s <= kTolerance) {
        add(created<xj3d::SketchLine>(database, v1, v2));
        return;
    }
    const double radius = chord / (2 * s);
    const double toCenter = radius * std::cos(2 * quarter);
    const xjge::Vector2 d = (v2 - v1) / chord;
    const xjge::Vector2 middle = (v1 + v2) / 2.0;
    const xjge::Vector2 center =
        b > 0 ? middle + xjge::Vector2(-d.y(), d.x()) * toCenter : middle + xjge::Vector2(d.y(), -d.x()) * toCenter;
    double start = std::atan2(v1.y() - center.y(), v1.x() - center.x());
    double end = std::atan2(v2.y() - center.y(), v2.x() - center.x());
    if (b < 0)
        std::swap(start, end);
    if (end <= start)
        end += kTwoPi;
    add(created<xj3d::SketchArc>(database, center, radius, start, end));
}

void DxfReaderAdapter::makeSpline(const SplineFullData& data)
{
    xj3d::SketchSpline* made = nullptr;
    if (data.controlPoints.empty()) {
        if (data.fitPoints.empty() || !allFlat(data.fitPoints))
            return;
        std::vector<xjge::Vector2> points;
        if (!accepted(planarPoints(data.fitPoints, points)))
            return;
        made = created<xj3d::SketchSpline>(database, points);
    } else {
        if (!allFlat(data.controlPoints) || !accepted(!data.knots.empty()))
            return;
        std::vector<xjge::Vector2> poles;
        if (!accepted(planarPoints(data.controlPoints, poles)))
            return;
        std::vector<double> knots;
        std::vector<unsigned> multiplicities;
        for (double k : data.knots) {
            if (!accepted(usable({k})))
                return;
            if (!knots.empty() && std::abs(k - knots.back()) <= kTolerance) {
                ++multiplicities.back();
            } else {
                knots.push_back(k);
                multiplicities.push_back(1);
            }
        }
        // The weights of rational splines are not kept.
        made = created<xj3d::SketchSpline>(database, data.header.degree, poles, knots, multiplicities);
    }
    // An unsupported degree gives no spline; knots that do not fit the
    // poles and degree, or coincident fit points, give no curve. Such a
    // spline is not kept.
    if (!accepted(made != nullptr))
        return;
    // Added before its curve is made, so that whatever goes wrong there (memory
    // running out) finds it where the import's clean-up looks.
    add(made);
    auto* impl = static_cast<xj3d::SketchSplineImpl*>(made->getImpl());
    impl->updateGeometry();
    if (!accepted(!impl->getOccSpline().IsNull()))
        withdraw(made);
}
