/*
 * Turns database elements into lists of snap points in model space, by two routes. Solids and
 * booleans go through shapeSnapPoints(), which reads vertices and circular edges from the shape.
 * Sketch entities are read in plane coordinates and mapped by PlanePoints, either singly through
 * entitySnapPoints() or all together through SketchSnapObjectCreator, and the two ways do not
 * offer the same points for each curve type. An element of the wrong type, or one without a usable
 * plane or shape, gives an empty list. Coincident points are not merged.
 */
#include "snap/SnapObjectCreators.h"

#include "scene/Conversions.h"

#include "snap/SnapPoint.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Solid.h>
#include <xjdb/Database.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <memory>

namespace {

// Both limits sit slightly below the exact angle, so that a half or full circle whose parameter
// range comes out a rounding error short still counts.
constexpr double kHalfTurn = 3.141592653489793;  // pi - 1e-10
constexpr double kFullTurn = 6.283185307079586;  // 2 pi - 1e-10

// Model points of plane coordinates on one sketch plane, tagged with the
// entity that owns them.
class PlanePoints {
public:
    // Keeps references only, so the plane and the list must outlive this object.
    PlanePoints(const xj3d::SketchPlane& plane, SnapObjectList& out) : plane(plane), out(out) {}

    void end(const xjdb::ElementId& id, const xjge::Vector2& uv) { out.push_back(makeSnapEndPoint(id, at(uv))); }
    void middle(const xjdb::ElementId& id, const xjge::Vector2& uv)
    {
        out.push_back(std::make_shared<SnapMiddlePoint>(id, at(uv)));
    }
    void centre(const xjdb::ElementId& id, const xjge::Vector2& uv)
    {
        out.push_back(makeSnapCenterPoint(id, at(uv)));
    }
    // The four points follow the axes of the sketch plane: centre (2,3) and radius 5 give (7,3),
    // (2,8), (-3,3) and (2,-2). They are stored as end points, having no type of their own.
    void quadrants(const xjdb::ElementId& id, const xjge::Vector2& c, double r)
    {
        end(id, {c.x() + r, c.y()});
        end(id, {c.x(), c.y() + r});
        end(id, {c.x() - r, c.y()});
        end(id, {c.x(), c.y() - r});
    }

private:
    osg::Vec3d at(const xjge::Vector2& uv) const { return toVec3d(plane.value(uv)); }

    const xj3d::SketchPlane& plane;
    SnapObjectList& out;
};

// The plane of the sketch that owns the entity; false when the entity has
// no database, its owner is missing or no sketch, or the plane is invalid.
bool ownerSketchPlane(const xjdb::Element* entity, xj3d::SketchPlane& plane)
{
    // The entity must not be null; entitySnapPoints() checks the cast before it calls this.
    const xjdb::Database* database = entity->getDatabase();
    if (!database)
        return false;
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(entity->getOwner()));
    if (!sketch || !sketch->getPlane().isValid())
        return false;
    // Written only on success, and as a copy, so the caller's plane does not depend on the sketch
    // afterwards.
    plane = sketch->getPlane();
    return true;
}

// Shared frame of the per-entity creators: cast, owner plane, then the points.
template <class Entity, class Fill>
SnapObjectList entitySnapPoints(const xjdb::Element* element, Fill fill)
{
    SnapObjectList out;
    const Entity* entity = Entity::cast(element);
    xj3d::SketchPlane plane;
    // The order matters: ownerSketchPlane() dereferences the entity, so the null test has to come
    // first.
    if (!entity || !ownerSketchPlane(entity, plane))
        return out;
    PlanePoints points(plane, out);
    // Runs while plane and out are still alive, as points refers to both. The fill function adds
    // to out through points and returns nothing.
    fill(*entity, entity->getId(), points);
    return out;
}

// The point of a curve at a fraction of its parameter range.
bool curvePointAt(const xj3d::SketchCurve& curve, double t, xjge::Vector2& uv)
{
    // Only curves with this implementation class can be evaluated; for others uv stays unset and
    // the caller must skip the point.
    const auto* impl = dynamic_cast<const xj3d::SketchCurveImpl*>(curve.getImpl());
    if (!impl)
        return false;
    uv = impl->getPointAt(t, true);
    return true;
}

// Points of one curve when reached through its whole sketch: no middles.
void sketchCurveSnapPoints(const xj3d::SketchCurve& curve, PlanePoints& points)
{
    const xjdb::ElementId id = curve.getId();
    if (xj3d::SketchLine::cast(&curve) || xj3d::SketchCenterLine::cast(&curve)) {
        // Lines that meet at a corner each add their own end point there, tagged with their own
        // id.
        points.end(id, curve.getStartPoint());
        points.end(id, curve.getEndPoint());
    } else if (const auto* circle = xj3d::SketchCircle::cast(&curve)) {
        points.centre(id, circle->getCenter());
        points.quadrants(id, circle->getCenter(), circle->getRadius());
    } else if (const auto* arc = xj3d::SketchArc::cast(&curve)) {
        points.centre(id, arc->getCenter());
        points.end(id, arc->getStartPoint());
        points.end(id, arc->getEndPoint());
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(&curve)) {
        points.centre(id, ellipse->getCenter());
        // Quarters of the parameter range stand in for the quadrant points. A fraction that cannot
        // be evaluated is left out and the others are kept.
        for (double t : {0.0, 0.25, 0.5, 0.75}) {
            xjge::Vector2 uv;
            if (curvePointAt(curve, t, uv))
                points.end(id, uv);
        }
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(&curve)) {
        points.centre(id, ellipseArc->getCenter());
        points.end(id, ellipseArc->getStartPoint());
        points.end(id, ellipseArc->getEndPoint());
    } else if (const auto* spline = xj3d::SketchSpline::cast(&curve)) {
        // Adds each defining point, whereas the creator for a single spline adds only the first
        // and the last.
        for (const xjge::Vector2& p : spline->getPoints())
            points.end(id, p);
    }
}

}  // namespace

SnapObjectList shapeSnapPoints(const xjdb::ElementId& id, const TopoDS_Shape& shape)
{
    SnapObjectList out;
    if (shape.IsNull())
        return out;
    try {
        // Has to stand inside the try block: where the library is built for it, signals raised in
        // the geometry code then arrive as Standard_Failure and reach the handler below.
        OCC_CATCH_SIGNALS
        TopTools_IndexedMapOfShape vertices;
        // The map holds a vertex shared by several edges only once, so a box yields 8 end points
        // and not one for each visit. Its indices run from 1 to Extent().
        TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
        for (int i = 1; i <= vertices.Extent(); ++i)
            out.push_back(makeSnapEndPoint(id, toVec3d(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))))));

        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
            BRepAdaptor_Curve curve(edge);
            if (curve.GetType() != GeomAbs_Circle)
                continue;
            // On a circle the parameter is the angle in radians, so this is the sweep of the edge.
            // A quarter round (1.57) adds nothing, a half circle (3.14) its centre, and a full
            // circle its centre and four quadrant points.
            const double span = std::fabs(curve.LastParameter() - curve.FirstParameter());
            if (span < kHalfTurn)
                continue;
            const gp_Circ circle = curve.Circle();
            const gp_Pnt c = circle.Location();
            out.push_back(makeSnapCenterPoint(id, toVec3d(c)));
            if (span < kFullTurn)
                continue;
            const double r = circle.Radius();
            // Directions have length 1, so multiplying by r reaches the circle. The axes are those
            // of the circle itself, which fixes where its quadrant points lie.
            const gp_Vec x(circle.XAxis().Direction());
            const gp_Vec y(circle.YAxis().Direction());
            for (const gp_Vec& offset : {x * r, y * r, x * -r, y * -r})
                out.push_back(makeSnapEndPoint(id, toVec3d(c.Translated(offset))));
        }
    } catch (const Standard_Failure&) {
        // All or nothing: points gathered before the failure are dropped too, so callers get an
        // empty list and no exception of this kind.
        out.clear();
    }
    return out;
}

// Serves elements that offer nothing to snap to; the element is not even looked at.
SnapObjectList EmptySnapObjectCreator::createSnapObjects(const xjdb::Element*) const { return {}; }

SnapObjectList SolidSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Solid* solid = xj3d::Solid::cast(element);
    return solid ? shapeSnapPoints(solid->getId(), solid->getShape()) : SnapObjectList{};
}

// A boolean is a solid; its own handle class is not needed to reach the shape.
SnapObjectList BooleanSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Solid* solid = xj3d::Solid::cast(element);
    return solid ? shapeSnapPoints(solid->getId(), solid->getShape()) : SnapObjectList{};
}

SnapObjectList SketchSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    SnapObjectList out;
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(element);
    const xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    // A null sketch leaves database null, so the first test also guards the call to getPlane().
    // The database is needed to look up the ids the iterator delivers.
    if (!database || !sketch->getPlane().isValid())
        return out;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    PlanePoints points(plane, out);
    for (std::shared_ptr<xj3d::SketchElementIterator> it = sketch->newIterator(); it && !it->done(); it->next()) {
        // Ids that do not lead to a curve are passed over, so one of them does not stop the rest
        // of the sketch from being snapped to.
        if (const xj3d::SketchCurve* curve = xj3d::SketchCurve::cast(database->getElement(it->item())))
            sketchCurveSnapPoints(*curve, points);
    }
    return out;
}

SnapObjectList SketchPointSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    // A sketch point counts as an end point.
    return entitySnapPoints<xj3d::SketchPoint>(element, [](const xj3d::SketchPoint& point, const xjdb::ElementId& id,
                                                           PlanePoints& points) { points.end(id, point.getPosition()); });
}

SnapObjectList SketchLineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchLine>(element, [](const xj3d::SketchLine& line, const xjdb::ElementId& id,
                                                          PlanePoints& points) {
        const xjge::Vector2 start = line.getStartPoint();
        const xjge::Vector2 end = line.getEndPoint();
        points.end(id, start);
        points.end(id, end);
        // Halfway in plane coordinates: (0,0) and (4,2) give (2,1). The whole-sketch route leaves
        // this point out.
        points.middle(id, (start + end) * 0.5);
    });
}

SnapObjectList SketchCenterLineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchCenterLine>(
        element, [](const xj3d::SketchCenterLine& line, const xjdb::ElementId& id, PlanePoints& points) {
            // Unlike a sketch line, a centre line offers no middle point.
            points.end(id, line.getStartPoint());
            points.end(id, line.getEndPoint());
        });
}

SnapObjectList SketchCircleSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchCircle>(
        element, [](const xj3d::SketchCircle& circle, const xjdb::ElementId& id, PlanePoints& points) {
            points.centre(id, circle.getCenter());
            points.quadrants(id, circle.getCenter(), circle.getRadius());
        });
}

SnapObjectList SketchArcSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchArc>(element, [](const xj3d::SketchArc& arc, const xjdb::ElementId& id,
                                                         PlanePoints& points) {
        points.centre(id, arc.getCenter());
        points.end(id, arc.getStartPoint());
        points.end(id, arc.getEndPoint());
        // Taken from the arc itself, since the mean of its two ends would lie on the chord and not
        // on the curve.
        points.middle(id, arc.getMiddlePoint());
    });
}

SnapObjectList SketchEllipseSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchEllipse>(
        element, [](const xj3d::SketchEllipse& ellipse, const xjdb::ElementId& id, PlanePoints& points) {
            const xjge::Vector2 c = ellipse.getCenter();
            const double a = ellipse.getMajorRadius();
            const double b = ellipse.getMinorRadius();
            // Only the direction of the major axis counts here; its length has no effect, because
            // the radii are read separately.
            const double theta = std::atan2(ellipse.getMajorAxis().y(), ellipse.getMajorAxis().x());
            const double cs = std::cos(theta), sn = std::sin(theta);
            // Turns an offset from the ellipse's own axes into plane axes. With the major axis
            // along (0,1), a = 3 and b = 2, rotated(a, 0) is c + (0,3) and rotated(0, b) is c +
            // (-2,0).
            auto rotated = [&](double x, double y) { return c + xjge::Vector2(x * cs - y * sn, y * cs + x * sn); };
            points.centre(id, c);
            points.end(id, rotated(a, 0));
            points.end(id, rotated(0, b));
            points.end(id, rotated(-a, 0));
            points.end(id, rotated(0, -b));
        });
}

SnapObjectList SketchEllipseArcSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchEllipseArc>(
        element, [](const xj3d::SketchEllipseArc& arc, const xjdb::ElementId& id, PlanePoints& points) {
            // No axis points are added, as on a partial ellipse they may lie off the curve.
            points.centre(id, arc.getCenter());
            points.end(id, arc.getStartPoint());
            points.end(id, arc.getEndPoint());
        });
}

SnapObjectList SketchSplineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return entitySnapPoints<xj3d::SketchSpline>(
        element, [](const xj3d::SketchSpline& spline, const xjdb::ElementId& id, PlanePoints& points) {
            const std::vector<xjge::Vector2>& defining = spline.getPoints();
            // Protects front() and back() from an empty list and keeps a lone point from being
            // added twice.
            if (defining.size() < 2)
                return;
            points.end(id, defining.front());
            points.end(id, defining.back());
        });
}
