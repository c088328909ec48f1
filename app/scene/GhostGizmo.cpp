/*
 * Builds the grey helper lines of a sketch entity: the missing part of an elliptical arc's
 * ellipse, or the control polygon of a spline. init stores the element's id and adds the first
 * geometry; update drops it and builds again from the element found under that id, so no element
 * pointer is held in between. Both builders work in the sketch's plane coordinates, and ghostLines
 * lifts the points to model space. A null geometry leaves the node empty.
 */
#include "scene/GhostGizmo.h"

#include "scene/Conversions.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/LineStipple>
#include <osg/StateSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Points of a ghost over a whole ellipse; never fewer than half of them.
constexpr int kMaxGhostPoints = 200;
constexpr int kMinGhostPoints = 100;

// The plane of the sketch that owns the entity; false when the owner is no
// sketch or its plane is not valid.
bool ownerPlane(const xjdb::Element* element, xj3d::SketchPlane& plane)
{
    // The owner is known by id only, so it is looked up in the element's own database. On false
    // the plane is left untouched.
    const xjdb::Database* database = element ? element->getDatabase() : nullptr;
    const xj3d::Sketch* sketch = database ? xj3d::Sketch::cast(database->getElement(element->getOwner())) : nullptr;
    if (!sketch || !sketch->getPlane().isValid())
        return false;
    plane = sketch->getPlane();
    return true;
}

// Grey segments joining consecutive plane points.
osg::ref_ptr<osg::Geometry> ghostLines(const xj3d::SketchPlane& plane, const std::vector<xjge::Vector2>& points)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    auto* vertices = new osg::Vec3Array;
    for (const xjge::Vector2& uv : points)
        vertices->push_back(toVec3f(plane.value(uv)));
    geometry->setVertexArray(vertices);
    auto* colours = new osg::Vec4Array(osg::Array::BIND_OVERALL);
    colours->push_back(osg::Vec4(0.5f, 0.5f, 0.5f, 0.5f));
    geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
    auto* lines = new osg::DrawElementsUInt(GL_LINES);
    // Starting at 1 makes an empty or single-point list give no segment. Three points give the
    // index pairs 0, 1 and 1, 2.
    for (unsigned i = 1; i < points.size(); ++i) {
        lines->push_back(i - 1);
        lines->push_back(i);
    }
    geometry->addPrimitiveSet(lines);
    geometry->setUserValue("PART", 0);
    return geometry;
}

}  // namespace

void GhostGizmo::init(const xjdb::Element* element)
{
    if (element)
        elementId = element->getId();
    // The low 16 bits are clear, so a traversal whose mask has only low bits passes the node by,
    // while one with high bits still meets it.
    getNode()->setNodeMask(0xFFFF0000u);
    if (osg::ref_ptr<osg::Geometry> geometry = buildGeometry(element))
        getNode()->addChild(geometry);
}

void GhostGizmo::update()
{
    // The old lines go before the document is looked up, so the ghost is empty when there is no
    // current document.
    getNode()->removeChildren(0, getNode()->getNumChildren());
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return;
    if (osg::ref_ptr<osg::Geometry> geometry = buildGeometry(database->getElement(elementId)))
        getNode()->addChild(geometry);
}

osg::ref_ptr<osg::Geometry> SketchEllipseArcGhostGizmo::buildGeometry(const xjdb::Element* element) const
{
    const auto* arc = xj3d::SketchEllipseArc::cast(element);
    xj3d::SketchPlane plane;
    if (!arc || !ownerPlane(element, plane))
        return nullptr;
    const double a = arc->getMajorRadius();
    const double b = arc->getMinorRadius();
    const xjge::Vector2 center = arc->getCenter();
    const double phi = std::atan2(arc->getMajorAxis().y(), arc->getMajorAxis().x());
    const double total = arc->getTotalAngle();
    // Polar angles from the major axis: the ghost runs from the arc's end
    // round to its start.
    double end = std::fmod(arc->getStartAngle() + total, kTwoPi);
    // fmod keeps the sign of its first argument, so a negative angle is moved up by one turn into
    // the range from 0 to kTwoPi.
    if (end < 0.0)
        end += kTwoPi;
    // An arc from 270 degrees through 180 ends at 90; the ghost then covers the other 180 and ends
    // at 270, the arc's start.
    const double ghostEnd = end + std::fabs(kTwoPi - total);
    // Converts a polar angle to the ellipse's parameter, which differs from it unless the radii
    // are equal. With a = 2 and b = 1, a polar angle of 45 degrees gives about 63.4, whose point
    // (0.89, 0.89) does lie at 45 degrees.
    const double t0 = std::atan2(a * std::sin(end), b * std::cos(end));
    double t1 = std::atan2(a * std::sin(ghostEnd), b * std::cos(ghostEnd));
    // atan2 answers between -180 and 180 degrees, so the end can come out below the start. For a
    // ghost from 90 to 270 degrees t1 is -90, and the added turn restores 270 and a sweep of 180.
    if (t0 > t1)
        t1 += kTwoPi;
    const double sweep = t1 - t0;
    // Three quarters of an ellipse get 150 points; a quarter would get 50 and is raised to 100.
    // The lower limit also keeps the divisor count - 1 above zero.
    const int count =
        std::clamp(static_cast<int>(sweep / kTwoPi * kMaxGhostPoints), kMinGhostPoints, kMaxGhostPoints);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    std::vector<xjge::Vector2> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = t0 + i * sweep / (count - 1);
        const double x = a * std::cos(t), y = b * std::sin(t);
        // The point is turned from the ellipse's own axes by phi and then moved to the centre.
        points.push_back(center + xjge::Vector2(x * cosPhi - y * sinPhi, x * sinPhi + y * cosPhi));
    }
    osg::ref_ptr<osg::Geometry> geometry = ghostLines(plane, points);
    geometry->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    return geometry;
}

osg::ref_ptr<osg::Geometry> SketchSplineCtrolPointsPathGizmo::buildGeometry(const xjdb::Element* element) const
{
    const auto* spline = xj3d::SketchSpline::cast(element);
    xj3d::SketchPlane plane;
    // A spline in another mode gets no ghost, and fewer than two points make no segment.
    if (!spline || spline->getMode() != xj3d::SplineMode::ControlPoints || spline->getPoints().size() < 2 ||
        !ownerPlane(element, plane))
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = ghostLines(plane, spline->getPoints());
    osg::StateSet* state = geometry->getOrCreateStateSet();
    // Each pattern bit covers two pixels, so the 16-bit pattern repeats every 32 pixels along a
    // line.
    state->setAttributeAndModes(new osg::LineStipple(2, 0xFF18), osg::StateAttribute::ON);
    return geometry;
}
