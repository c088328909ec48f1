/*
 * Resolves a selection to an element of the current database, reads its shape or sketch curve, and
 * hands back a sketch plane, a pair of points or a Geom_Curve in model space. Solid picks pass
 * through pickedSolid, which checks the selection's type and path before pickedIndex reads the
 * path. Sketch curves go through spaceCurveOf, which chooses by exact class. Functions that build
 * or evaluate OpenCASCADE geometry directly turn its exceptions into false or null. The plane and
 * line calculations at the end work from their arguments alone, except that clipLineToDatumPlane
 * takes the plane's extent from the active scene.
 */
#include "commands/PickedGeometry.h"

#include "commands/BSplineUtils.h"
#include "commands/CommandGeometryUtils.h"
#include "commands/ShapeQueries.h"
#include "scene/Conversions.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>
#include <xjge/Intersect.h>

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace {

// pickedSolid refuses a path entry with this value, which the cast in pickedIndex would otherwise
// turn into a negative index.
constexpr uint32_t kNoIndex = 0xffffffffu;
constexpr double kTwoPi = 2.0 * M_PI;
// Used along the line to merge equal crossings and across it as slack in the inside test, so it is
// a length in the plane's coordinates.
constexpr double kDatumPlaneClipTolerance = 1e-7;

// The element is looked up by id at each call and no pointer is kept between picks; without a
// current database the result is null.
const xjdb::Element* pickedElement(const xjap::Selection& selection)
{
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    return database ? database->getElement(selection.getElementId()) : nullptr;
}

// The solid of a face or edge selection of that type with exactly one
// usable index; null otherwise.
const xj3d::Solid* pickedSolid(const xjap::Selection& selection, uint32_t type)
{
    const std::vector<uint32_t>& path = selection.getPath();
    if (selection.getType() != type || path.size() != 1 || path[0] == kNoIndex)
        return nullptr;
    return xj3d::Solid::cast(pickedElement(selection));
}

// Call it only after pickedSolid has accepted the same selection: the path is read here without a
// check. The index counts from 0.
int pickedIndex(const xjap::Selection& selection)
{
    return static_cast<int>(selection.getPath()[0]);
}

gp_Pnt toPnt(const xjge::Vector3& v)
{
    return gp_Pnt(v.x(), v.y(), v.z());
}

// gp_Dir normalises its input and raises Standard_ConstructionError for a zero vector, which is
// why segmentFromPickedEnd and ellipseOnPlane test their axis first.
gp_Dir toDir(const xjge::Vector3& v)
{
    return gp_Dir(v.x(), v.y(), v.z());
}

// The segment from a to b, or from b to a when b is nearer the pick, with the
// distance from its first end as parameter. Null when the ends coincide.
opencascade::handle<Geom_Curve> segmentFromPickedEnd(const xjge::Vector3& a, const xjge::Vector3& b,
                                                     const xjge::Vector3& pick)
{
    // With a = (0,0,0), b = (10,0,0) and a pick at (8,0,0) the distances are 8 and 2, so the ends
    // swap and parameter 3 is the point (7,0,0). On a tie a stays first.
    const bool swap = (b - pick).length() < (a - pick).length();
    const xjge::Vector3 first = swap ? b : a;
    const xjge::Vector3 second = swap ? a : b;
    const xjge::Vector3 direction = (second - first).normalized();
    // Relies on normalized() giving length 1 for distinct ends and about 0 for coincident ones;
    // 0.5 lies between the two.
    if (direction.length() < 0.5)
        return nullptr;
    const opencascade::handle<Geom_Line> line = new Geom_Line(toPnt(first), toDir(direction));
    // A Geom_Line runs at unit speed from its location, so the range from 0 to the length covers
    // exactly the segment.
    return new Geom_TrimmedCurve(line, 0.0, (second - first).length());
}

// The sweep end brought past the start for a counter-clockwise trim.
opencascade::handle<Geom_Curve> trimmedCounterClockwise(const opencascade::handle<Geom_Curve>& curve, double start,
                                                        double end)
{
    // A start of 270 degrees and an end of 90 become 270 to 450, the half turn through 0. One
    // added turn is enough only while both values lie within the same turn. Equal values stay
    // equal, and Geom_TrimmedCurve raises on such an empty range, which sketchCurveToSpaceCurve
    // turns into null.
    if (end < start)
        end += kTwoPi;
    return new Geom_TrimmedCurve(curve, start, end);
}

opencascade::handle<Geom_Curve> ellipseOnPlane(const xj3d::SketchPlane& plane, const xjge::Vector2& centre,
                                               const xjge::Vector2& majorAxis, double majorRadius,
                                               double minorRadius)
{
    // The negated comparisons also refuse NaN. Geom_Ellipse raises when the major radius is below
    // the minor one; equal radii are accepted.
    if (!(majorRadius > 0.0) || !(minorRadius > 0.0) || majorRadius < minorRadius)
        return nullptr;
    // The major axis is a direction, but value() maps points, so the origin is subtracted again.
    // On a plane at (5,0,0) with its axes along X and Y, (0,2) maps to (5,2,0), leaves (0,2,0) and
    // normalises to (0,1,0).
    const xjge::Vector3 axis = (plane.value(majorAxis) - plane.getOrigin()).normalized();
    if (axis.length() < 0.5)
        return nullptr;
    // The major axis as X direction puts parameter 0 at its end, and the plane's normal sets the
    // sense in which the parameter grows.
    const gp_Ax2 frame(toPnt(plane.value(centre)), toDir(plane.getNormal()), toDir(axis));
    return new Geom_Ellipse(frame, majorRadius, minorRadius);
}

opencascade::handle<Geom_Curve> circleOnPlane(const xj3d::SketchPlane& plane, const xjge::Vector2& centre,
                                              double radius)
{
    // Taking the plane's own x direction makes the circle's parameter equal to the angle measured
    // in sketch coordinates, which the trim of an arc depends on.
    const gp_Ax2 frame(toPnt(plane.value(centre)), toDir(plane.getNormal()), toDir(plane.getXDir()));
    return new Geom_Circle(frame, radius);
}

// The class descriptors are compared for equality, so each static_cast below matches the object's
// exact class, and a class not listed gives null. The pick matters for lines alone. OpenCASCADE
// exceptions pass through to sketchCurveToSpaceCurve, which catches them.
opencascade::handle<Geom_Curve> spaceCurveOf(const xj3d::SketchCurve& curve, const xj3d::SketchPlane& plane,
                                             const xjge::Vector3& pick)
{
    const xjrx::ClassInfo& kind = curve.getClassInfo();
    if (kind == xj3d::SketchLine::desc() || kind == xj3d::SketchCenterLine::desc())
        return segmentFromPickedEnd(plane.value(curve.getStartPoint()), plane.value(curve.getEndPoint()), pick);
    if (kind == xj3d::SketchCircle::desc()) {
        const auto& circle = static_cast<const xj3d::SketchCircle&>(curve);
        return circleOnPlane(plane, circle.getCenter(), circle.getRadius());
    }
    if (kind == xj3d::SketchArc::desc()) {
        const auto& arc = static_cast<const xj3d::SketchArc&>(curve);
        return trimmedCounterClockwise(circleOnPlane(plane, arc.getCenter(), arc.getRadius()),
                                       normalizeAngle(arc.getStartAngle()), normalizeAngle(arc.getEndAngle()));
    }
    if (kind == xj3d::SketchEllipse::desc()) {
        const auto& ellipse = static_cast<const xj3d::SketchEllipse&>(curve);
        return ellipseOnPlane(plane, ellipse.getCenter(), ellipse.getMajorAxis(), ellipse.getMajorRadius(),
                              ellipse.getMinorRadius());
    }
    if (kind == xj3d::SketchEllipseArc::desc()) {
        const auto& arc = static_cast<const xj3d::SketchEllipseArc&>(curve);
        const double a = arc.getMajorRadius();
        const double b = arc.getMinorRadius();
        const opencascade::handle<Geom_Curve> ellipse = ellipseOnPlane(plane, arc.getCenter(), arc.getMajorAxis(), a, b);
        if (ellipse.IsNull())
            return nullptr;
        // The angles are converted because Geom_Ellipse's parameter is not the polar angle. With
        // radii 2 and 1, the point seen at 45 degrees from the centre has the parameter atan(2),
        // about 63.4 degrees.
        return trimmedCounterClockwise(ellipse, ellipseAngleToParameter(arc.getStartAngle(), a, b),
                                       ellipseAngleToParameter(arc.getEndAngle(), a, b));
    }
    if (kind == xj3d::SketchSpline::desc()) {
        // A null implementation and one of another class both give null here and then a null
        // handle, so the single IsNull test covers them.
        const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(curve.getImpl());
        const opencascade::handle<Geom2d_BSplineCurve> spline = impl ? impl->getOccSpline() : nullptr;
        if (spline.IsNull())
            return nullptr;
        return toSpaceBSpline(spline, plane);
    }
    return nullptr;
}

// The line under a curve, looking through trims.
opencascade::handle<Geom_Line> underlyingLine(opencascade::handle<Geom_Curve> curve)
{
    // Trims may be nested. DownCast yields a null handle for another type, which ends the loop at
    // the innermost curve; the parameter is a copy of the handle, so the caller's handle still
    // refers to the trimmed curve.
    while (const auto trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve))
        curve = trimmed->BasisCurve();
    return opencascade::handle<Geom_Line>::DownCast(curve);
}

}  // namespace

bool planeFromSelection(const xjap::Selection& selection, xj3d::SketchPlane& plane)
{
    // Once the pick is a usable solid face, the answer of getFacePlane is final; a face without a
    // plane does not fall through to the datum plane case.
    if (const xj3d::Solid* solid = pickedSolid(selection, xjap::kSelSolidFace))
        return getFacePlane(solid->getShape(), pickedIndex(selection), plane);
    if (selection.getType() != xjap::kSelElement)
        return false;
    const auto* datumPlane = xj3d::DatumPlane::cast(pickedElement(selection));
    if (!datumPlane)
        return false;
    plane = datumPlane->getPlane();
    return true;
}

bool cylinderAxisFromSelection(const xjap::Selection& selection, xj3d::SketchPlane& axisPlane, double& radius)
{
    const xj3d::Solid* solid = pickedSolid(selection, xjap::kSelSolidFace);
    if (!solid)
        return false;
    try {
        // Stands inside the try block so that signals OpenCASCADE converts to Standard_Failure,
        // where its build does so, reach the handlers below.
        OCC_CATCH_SIGNALS
        const TopoDS_Shape shape = solid->getShape();
        if (shape.IsNull())
            return false;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        // The indexed map counts from 1 and the picked index from 0, so index 0 is key 1. The sum
        // is made in 64 bits because adding 1 to the largest int would overflow. The index is
        // valid only against the face order MapShapes produces for this shape.
        const int64_t key = static_cast<int64_t>(pickedIndex(selection)) + 1;
        if (key < 1 || key > faces.Extent())
            return false;
        const TopoDS_Face& face = TopoDS::Face(faces.FindKey(static_cast<int>(key)));
        // BRep_Tool::Surface applies the face's location, so the axis read below is in the
        // coordinates of the solid's shape. A surface of another class gives a null handle here.
        const auto cylinder = opencascade::handle<Geom_CylindricalSurface>::DownCast(BRep_Tool::Surface(face));
        if (cylinder.IsNull())
            return false;
        double uMin = 0.0;
        double uMax = 0.0;
        double vMin = 0.0;
        double vMax = 0.0;
        BRepTools::UVBounds(face, uMin, uMax, vMin, vMax);
        const gp_Ax3& position = cylinder->Position();
        xjge::Vector3 axis = toVector3(position.Direction().XYZ());
        // On a cylinder v is the distance along the axis from its location: a location at the
        // origin, a Z axis and v from 10 to 30 give (0,0,20). This must come before the axis is
        // turned, since v belongs to the original direction; turned first, the centre would land
        // at (0,0,-20).
        const xjge::Vector3 centre = toVector3(position.Location().XYZ()) + axis * ((vMin + vMax) / 2.0);
        const double ax = std::abs(axis.x());
        const double ay = std::abs(axis.y());
        const double az = std::abs(axis.z());
        // Two cylinders that differ only in the sense of their axis thus give the same normal. For
        // (0.6,-0.8,0) the y component dominates and is negative, so the axis becomes
        // (-0.6,0.8,0).
        const double dominant = az >= ax && az >= ay ? axis.z() : (ax >= ay ? axis.x() : axis.y());
        if (dominant < 0.0)
            axis = -axis;
        // The outputs are written only here, after the last test, so a false result leaves the
        // caller's plane and radius as they were. The x direction stays perpendicular to the
        // turned axis.
        axisPlane = xj3d::SketchPlane(centre, axis, toVector3(position.XDirection().XYZ()));
        radius = cylinder->Radius();
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool edgeEndPointsFromSelection(const xjap::Selection& selection, xjge::Vector3& start, xjge::Vector3& end)
{
    const xj3d::Solid* solid = pickedSolid(selection, xjap::kSelSolidEdge);
    // The && keeps pickedIndex from reading a path that pickedSolid has not accepted.
    return solid && getEdgeEndPoints(solid->getShape(), pickedIndex(selection), start, end);
}

opencascade::handle<Geom_Curve> edgeCurveFromSelection(const xjap::Selection& selection)
{
    const xj3d::Solid* solid = pickedSolid(selection, xjap::kSelSolidEdge);
    if (!solid)
        return nullptr;
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Shape shape = solid->getShape();
        const opencascade::handle<Geom_Curve> curve = getEdgeCurve(shape, pickedIndex(selection));
        double first = 0.0;
        double last = 0.0;
        // The negated comparison refuses an empty or reversed range and also NaN. The || order
        // matters too: the range is read only once a curve has been found.
        if (curve.IsNull() || !getEdgeRange(shape, pickedIndex(selection), first, last) || !(first < last))
            return nullptr;
        // The segment is rebuilt from its two end points, so the edge's own parameters disappear:
        // a line edge from 5 to 9 comes back with the range 0 to 4, counted from the end nearer
        // the pick.
        if (!underlyingLine(curve).IsNull())
            return segmentFromPickedEnd(toVector3(curve->Value(first).XYZ()), toVector3(curve->Value(last).XYZ()),
                                        selection.getPickPosition());
        // Other curves keep the parameters of the edge, and the pick position has no influence on
        // them.
        return new Geom_TrimmedCurve(curve, first, last);
    } catch (const Standard_Failure&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

opencascade::handle<Geom_Curve> curveElementCurveFromSelection(const xjap::Selection& selection)
{
    // An empty path means the element as a whole; a pick of one of its parts is refused.
    if (selection.getType() != xjap::kSelElement || !selection.getPath().empty())
        return nullptr;
    const auto* curve = xj3d::Curve::cast(pickedElement(selection));
    const auto* impl = curve ? dynamic_cast<const xj3d::CurveImpl*>(curve->getImpl()) : nullptr;
    if (!impl || impl->getEdge().IsNull())
        return nullptr;
    // The edge is passed as the shape itself, so the index is 0.
    return getEdgeCurve(impl->getEdge(), 0);
}

opencascade::handle<Geom_Curve> sketchCurveToSpaceCurve(const xjap::Selection& selection)
{
    const std::vector<uint32_t>& path = selection.getPath();
    // Here the path entry is the database id of the sketch curve and not an index as for solids,
    // so 0 is refused instead of kNoIndex.
    if (selection.getType() != xjap::kSelSketchSubEntity || path.size() != 1 || path[0] == 0)
        return nullptr;
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return nullptr;
    const auto* curve = xj3d::SketchCurve::cast(database->getElement(xjdb::ElementId(path[0])));
    // The curve holds plane coordinates only; its owner, the sketch, supplies the plane that
    // places them in space.
    const auto* sketch = curve ? xj3d::Sketch::cast(database->getElement(curve->getOwner())) : nullptr;
    if (!sketch || !sketch->getPlane().isValid())
        return nullptr;
    try {
        OCC_CATCH_SIGNALS
        return spaceCurveOf(*curve, sketch->getPlane(), selection.getPickPosition());
    } catch (const Standard_Failure&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool intersectPlanes(const xj3d::SketchPlane& first, const xj3d::SketchPlane& second, xjge::Vector3& point,
                     xjge::Vector3& direction, double tolerance)
{
    if (!first.isValid() || !second.isValid())
        return false;
    const xjge::Vector3 n1 = first.getNormal();
    const xjge::Vector3 n2 = second.getNormal();
    const xjge::Vector3 d = n1.cross(n2);
    // With unit normals this is the sine of the angle between the planes, so the tolerance limits
    // an angle and not a distance: 0.001 is about 0.06 degrees.
    const double c = d.length();
    if (c <= tolerance)
        return false;
    direction = d / c;
    // Both products use the unnormalised d, hence the division by c squared. The sum has no part
    // along d, which makes it the point nearest the origin. For the planes z = 2 and x = 3, d is
    // (0,1,0) and the point is 2 * (0,0,1) + 3 * (1,0,0) = (3,0,2).
    point = (n2.cross(d) * n1.dot(first.getOrigin()) + d.cross(n1) * n2.dot(second.getOrigin())) / (c * c);
    return true;
}

bool clipLineToRectangle(const xjge::Vector2& min, const xjge::Vector2& max, const xjge::Vector2& point,
                         const xjge::Vector2& direction, xjge::Vector2& a, xjge::Vector2& b, double tolerance)
{
    // Each side is given by two points and treated as an endless line, so crossings beyond the
    // corners are found as well.
    const xjge::Vector2 sides[4][2] = {
        {min, min + xjge::Vector2(1.0, 0.0)},
        {min, min + xjge::Vector2(0.0, 1.0)},
        {max, max + xjge::Vector2(1.0, 0.0)},
        {max, max + xjge::Vector2(0.0, 1.0)},
    };
    std::vector<double> parameters;
    for (const auto& side : sides) {
        xjge::Vector2 crossing;
        if (!xjge::intersectLineLine(point, point + direction, side[0], side[1], crossing))
            continue;
        // The direction has unit length, so t is the signed distance from the given point; another
        // length would spoil both the tolerance and the points computed from t.
        const double t = (crossing - point).dot(direction);
        // A line through a corner meets two sides at one point, which must count once. The sorted
        // insertion below keeps the crossings in order along the line.
        const bool held = std::any_of(parameters.begin(), parameters.end(),
                                      [&](double other) { return std::abs(other - t) <= tolerance; });
        if (!held)
            parameters.insert(std::upper_bound(parameters.begin(), parameters.end(), t), t);
    }
    if (parameters.size() < 2)
        return false;
    const auto at = [&](double t) { return point + direction * t; };
    a = at(parameters[0]);
    b = at(parameters[1]);
    if (parameters.size() < 4)
        return true;
    // Of four crossings the middle two bound the piece within the rectangle. For (0,0) to (10,10)
    // and the 45 degree line through (0,2) they are (-2,0), (0,2), (8,10) and (10,12); the second,
    // held in b, is inside, so the piece runs from (0,2) to (8,10).
    const bool inside = b.x() >= min.x() - tolerance && b.x() <= max.x() + tolerance &&
                        b.y() >= min.y() - tolerance && b.y() <= max.y() + tolerance;
    if (inside) {
        a = at(parameters[1]);
        b = at(parameters[2]);
    }
    const double smaller = std::min(std::abs(max.x() - min.x()), std::abs(max.y() - min.y()));
    // In a 10 by 4 rectangle the limit is 0.4: a piece of 0.1 is replaced by 0.2 to each side of
    // its middle. The widened piece may reach past the rectangle's border.
    if ((b - a).length() < smaller / 10.0) {
        const xjge::Vector2 middle = (a + b) / 2.0;
        a = middle - direction * (smaller / 20.0);
        b = middle + direction * (smaller / 20.0);
    }
    return true;
}

bool clipLineToDatumPlane(const xjdb::ElementId& datumPlaneId, const xjge::Vector2& point,
                          const xjge::Vector2& direction, xjge::Vector2& a, xjge::Vector2& b)
{
    const Scene* scene = Application::instance()->getActiveScene();
    // The extent is read from the display node and not from the database element, so the result is
    // false when there is no active scene or it has no such node for the id.
    const auto* node = scene ? dynamic_cast<const DatumPlaneElementNode*>(scene->getElementNode(datumPlaneId)) : nullptr;
    if (!node)
        return false;
    return clipLineToRectangle(xjge::Vector2(node->getUMin(), node->getVMin()),
                               xjge::Vector2(node->getUMax(), node->getVMax()), point, direction, a, b,
                               kDatumPlaneClipTolerance);
}

bool planeThroughThreePoints(const xjge::Vector3& p1, const xjge::Vector3& p2, const xjge::Vector3& p3,
                             xj3d::SketchPlane& plane, double tolerance)
{
    const xjge::Vector3 along = p2 - p1;
    const xjge::Vector3 normal = along.cross(p3 - p1);
    // The length is twice the area of the triangle, so the tolerance depends on the spacing of the
    // points as well as on their angle: two perpendicular legs of 0.001 give only 0.000001.
    if (normal.length() <= tolerance)
        return false;
    const xjge::Vector3 xDir = along.normalized();
    if (xDir.length() < 0.5)
        return false;
    // The normal comes from a product with p2 - p1 and is therefore perpendicular to the x
    // direction already. For (0,0,0), (2,0,0) and (0,3,0) it is (0,0,1); exchanging p2 and p3
    // reverses it.
    plane = xj3d::SketchPlane(p1, normal.normalized(), xDir);
    return true;
}
