/*
 * Highlights a sketch curve, or a piece of one, as orange line segments. Two constructors take a
 * stored curve and go through buildFromCurve, which chooses the linearization by curve type; the
 * other two take a segment or an arc straight from plane coordinates. From there addLinearization
 * maps the points into model space and addGeometry makes the drawable and hangs it under the root.
 * The style attributes are read in that last step, so they have to be set before it.
 */
#include "commands/previews/SketchCurveTransient.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/previews/PreviewGeometry.h"
#include "scene/SketchEntityLinearization.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>

#include <osg/Group>
#include <osg/LineStipple>
#include <osg/LineWidth>

#include <limits>

using namespace previews;

// Looks the curve up in the current database; without a database, or if the element is no sketch
// curve, the preview stays empty.
SketchCurveTransient::SketchCurveTransient(const xjdb::ElementId& curveId, double startParam, double endParam)
    : curveId(curveId), startParam(startParam), endParam(endParam)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    const xjdb::Element* element = database ? database->getElement(curveId) : nullptr;
    if (const auto* curve = xj3d::SketchCurve::cast(element))
        buildFromCurve(curve, startParam, endParam);
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start,
                                           const xjge::Vector2& end, osg::ref_ptr<osg::StateAttribute> modeAttribute,
                                           osg::ref_ptr<osg::StateAttribute> lineWidthAttribute)
    : modeAttribute(std::move(modeAttribute)), lineWidthAttribute(std::move(lineWidthAttribute))
{
    addLinearization(plane, SketchEntityLinearization(start, end));
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& center, double radius,
                                           double startAngle, double endAngle)
{
    const double s = normalizeAngle(startAngle);
    double e = normalizeAngle(endAngle);
    // Keeps the sweep counter-clockwise: s = 6.0 and e = 1.0 become the range 6.0 to 7.28.
    if (s > e)
        e += kTwoPi;
    addLinearization(plane, SketchEntityLinearization(center, radius, s, e));
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchCurve* curve, double startParam, double endParam)
    : startParam(startParam), endParam(endParam)
{
    // A null curve leaves the preview empty and curveId at its default.
    if (!curve)
        return;
    curveId = curve->getId();
    buildFromCurve(curve, startParam, endParam);
}

SketchCurveTransient::~SketchCurveTransient()
{
    lineWidthAttribute = nullptr;
    modeAttribute = nullptr;
}

// Draws the curve from a to b, where 0 is its start and 1 its end. Returns false with nothing
// added when the owning sketch or the spline's implementation is not found, or the curve type is
// not handled; the constructors ignore the result.
bool SketchCurveTransient::buildFromCurve(const xj3d::SketchCurve* curve, double a, double b)
{
    xjdb::Database* database = curve->getDatabase();
    const auto* sketch =
        xj3d::Sketch::cast(database ? database->getElement(curve->getOwner()) : static_cast<xjdb::Element*>(nullptr));
    if (!sketch)
        return false;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    // Only the exact range 0 to 1 counts as whole. Circles and ellipses then use the linearization
    // without angles, so a full turn does not depend on telling 0 from 2 pi.
    const bool whole = a == 0.0 && b == 1.0;
    // Linear and not clamped, so t outside 0 to 1 runs past the ends: between (0, 0) and (10, 0),
    // t = 1.2 gives (12, 0).
    auto along = [&](double t) {
        return curve->getStartPoint() + (curve->getEndPoint() - curve->getStartPoint()) * t;
    };
    if (xj3d::SketchLine::cast(curve)) {
        addLinearization(plane, SketchEntityLinearization(along(a), along(b)));
    } else if (xj3d::SketchCenterLine::cast(curve)) {
        // Has to be set before addLinearization, which ends in reading it. At factor 2 the pattern
        // gives dashes of 16 and 4 pixels with gaps of 6 between them.
        modeAttribute = new osg::LineStipple(2, 0xFF18);
        addLinearization(plane, SketchEntityLinearization(along(a), along(b)));
    } else if (const auto* circle = xj3d::SketchCircle::cast(curve)) {
        if (whole) {
            addLinearization(plane, SketchEntityLinearization(circle->getCenter(), circle->getRadius()));
        } else {
            // On a circle the parameter is a fraction of the full turn, so 0.25 stands for pi / 2.
            const double s = normalizeAngle(kTwoPi * a);
            double e = normalizeAngle(kTwoPi * b);
            // A piece that crosses angle 0 needs the extra turn: with s = 3 pi / 2 and e = pi / 2,
            // e becomes 5 pi / 2.
            if (s > e)
                e += kTwoPi;
            addLinearization(plane, SketchEntityLinearization(circle->getCenter(), circle->getRadius(), s, e));
        }
    } else if (const auto* arc = xj3d::SketchArc::cast(curve)) {
        // Here a and b are fractions of the arc's own sweep: start 1.0, total 2.0 and the range
        // 0.25 to 0.75 give 1.5 to 2.5. Only the start is normalized; the end is reached by adding
        // the sweep and so does not wrap.
        const double s = normalizeAngle(arc->getStartAngle());
        const double total = arc->getTotalAngle();
        addLinearization(plane, SketchEntityLinearization(arc->getCenter(), arc->getRadius(), s + total * a,
                                                          s + total * b));
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(curve)) {
        if (whole)
            addLinearization(plane, SketchEntityLinearization(ellipse->getCenter(), ellipse->getMajorAxis(),
                                                              ellipse->getRadiusRatio()));
        else
            addLinearization(plane,
                             SketchEntityLinearization(ellipse->getCenter(), ellipse->getMajorAxis(),
                                                       ellipse->getRadiusRatio(), kTwoPi * a, kTwoPi * b));
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(curve)) {
        // As for the circular arc, only the start is normalized and the sweep is laid on top of
        // it.
        const double s = normalizeAngle(ellipseArc->getStartAngle());
        const double total = ellipseArc->getTotalAngle();
        addLinearization(plane, SketchEntityLinearization(ellipseArc->getCenter(), ellipseArc->getMajorAxis(),
                                                          ellipseArc->getRadiusRatio(), s + total * a,
                                                          s + total * b));
    } else if (const auto* spline = xj3d::SketchSpline::cast(curve)) {
        // getOccSpline is reached through this implementation class, so a spline with another one,
        // or none, cannot be drawn.
        const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl());
        if (!impl)
            return false;
        // The range; outside [0, 1] it goes on along the end tangents. A
        // closed spline's piece across the seam is drawn in two parts.
        if (a > b && curve->isClosed()) {
            // For a = 0.9 and b = 0.2 this draws 0.9 to 1 and then 0 to 0.2, each as a geometry of
            // its own.
            addLinearization(plane, SketchEntityLinearization(impl->getOccSpline(), a, 1.0));
            addLinearization(plane, SketchEntityLinearization(impl->getOccSpline(), 0.0, b));
        } else {
            addLinearization(plane, SketchEntityLinearization(impl->getOccSpline(), a, b));
        }
    } else {
        return false;
    }
    return true;
}

// Keeps the points in their order, because the linearization's indices refer to it.
void SketchCurveTransient::addLinearization(const xj3d::SketchPlane& plane,
                                            const SketchEntityLinearization& linearization)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->reserve(linearization.points.size());
    for (const xjge::Vector2& point : linearization.points)
        vertices->push_back(toVec3f(plane.value(point)));
    addGeometry(vertices, linearization.indices);
}

// Takes the indices in pairs, each pair one GL_LINES segment. Without vertices or indices no
// drawable is added.
void SketchCurveTransient::addGeometry(osg::Vec3Array* vertices, const std::vector<uint32_t>& indices)
{
    if (!vertices || vertices->empty() || indices.empty())
        return;
    osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, kOrange, false, true);
    geometry->setDataVariance(osg::Object::UNSPECIFIED);
    // The largest 16-bit index is 65535, so 65536 vertices still fit.
    if (vertices->size() <= std::numeric_limits<unsigned short>::max() + 1u) {
        osg::ref_ptr<osg::DrawElementsUShort> elements = new osg::DrawElementsUShort(GL_LINES);
        for (uint32_t i : indices)
            elements->push_back(static_cast<unsigned short>(i));
        geometry->addPrimitiveSet(elements);
    } else {
        // A polyline this long would wrap 16-bit indices.
        osg::ref_ptr<osg::DrawElementsUInt> elements = new osg::DrawElementsUInt(GL_LINES);
        for (uint32_t i : indices)
            elements->push_back(i);
        geometry->addPrimitiveSet(elements);
    }
    osg::StateSet* state = geometry->getOrCreateStateSet();
    // A line width has no GL mode, so setAttribute is enough; the stipple below needs its mode
    // switched on as well.
    if (lineWidthAttribute)
        state->setAttribute(lineWidthAttribute);
    else
        state->setAttribute(new osg::LineWidth(3.0f));
    if (modeAttribute)
        state->setAttributeAndModes(modeAttribute, osg::StateAttribute::ON);
    root->addChild(geometry);
}
