/*
 * Gathers the snap points of a sketch's curves into one list. createSnapObjects accepts the
 * element only if it is a sketch with a database and a valid plane, then walks the sketch's
 * elements and passes the curves on. For each curve a helper picks the points by curve type and
 * hands them, in sketch coordinates, to a PlanePoints bound to the sketch's plane and the output
 * list. Curve types it does not know add nothing.
 */
#include "snap/SketchSnapObjectCreator.h"

#include "snap/PlanePoints.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>

#include <memory>

using snapPoints::PlanePoints;

namespace {

// The point of a curve at a fraction of its parameter range.
bool curvePointAt(const xj3d::SketchCurve& curve, double t, xjge::Vector2& uv)
{
    // Without this implementation the curve cannot be evaluated; uv is then left as it was, and
    // the caller must drop the point.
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
        // A full ellipse has no ends, so four points a quarter of the parameter range apart are
        // entered as end points.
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
        for (const xjge::Vector2& p : spline->getPoints())
            points.end(id, p);
    }
}

}  // namespace

SnapObjectList SketchSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    SnapObjectList out;
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(element);
    const xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    // A null sketch leaves database null, so the first test also protects the call on sketch in
    // the second.
    if (!database || !sketch->getPlane().isValid())
        return out;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    PlanePoints points(plane, out);
    for (std::shared_ptr<xj3d::SketchElementIterator> it = sketch->newIterator(); it && !it->done(); it->next()) {
        // Elements of the sketch that are not curves fail the cast and are passed over.
        if (const xj3d::SketchCurve* curve = xj3d::SketchCurve::cast(database->getElement(it->item())))
            sketchCurveSnapPoints(*curve, points);
    }
    return out;
}
