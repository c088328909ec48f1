/*
 * Draws temporary preview graphics over the active scene: points, lines, sketch curves, axes, and
 * cursor hints. The base constructor hangs a root group in the scene's transient group, derived
 * classes add geometry below it, and the base destructor takes it out, so a preview lives as long
 * as its object. Movable previews allocate their vertices once and setters rewrite them in place,
 * followed by dirtyVertices. Sketch coordinates become 3D through the plane or its
 * SketchPlaneFrame. The tooltip and selection classes at the end have no root and only switch a
 * state on and off.
 */
#include "commands/GuiCmdTransient.h"

#include "commands/CommandGeometryUtils.h"
#include "scene/Conversions.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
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

#include <osg/AutoTransform>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LineStipple>
#include <osg/LineWidth>
#include <osg/Point>
#include <osg/PositionAttitudeTransform>

#include <QCursor>
#include <QRect>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// Previews are never hit by a pick, whose masks use the low kind bits only.
constexpr unsigned kPreviewNodeMask = 0xFFFF0000u;
const osg::Vec4 kBlack(0.f, 0.f, 0.f, 1.f);
const osg::Vec4 kOrange(1.0f, 0.392f, 0.039f, 1.0f);

// A drawable as every preview makes it: vertex buffer objects instead of
// display lists, so rewritten vertices are drawn at once.
osg::ref_ptr<osg::Geometry> newGeometry(osg::Vec3Array* vertices, const osg::Vec4& color, bool dynamic,
                                        bool withNormal)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setNodeMask(kPreviewNodeMask);
    // DYNAMIC makes OSG finish drawing this geometry before the next frame's update may change it,
    // which matters for vertices that setters rewrite.
    if (dynamic)
        geometry->setDataVariance(osg::Object::DYNAMIC);
    geometry->setVertexArray(vertices);
    // One normal and one colour serve the whole drawable through BIND_OVERALL, so neither array
    // has to grow with the vertex count.
    if (withNormal) {
        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
        normals->push_back(osg::Vec3(0.f, 0.f, 1.f));
        geometry->setNormalArray(normals, osg::Array::BIND_OVERALL);
    }
    osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
    colors->push_back(color);
    geometry->setColorArray(colors, osg::Array::BIND_OVERALL);
    return geometry;
}

// Must follow every in-place write. Dirtying the array makes OSG upload the buffer again, and
// dirtying the bound keeps culling from using the old extent.
void dirtyVertices(osg::Geometry* geometry, osg::Vec3Array* vertices)
{
    vertices->dirty();
    geometry->dirtyBound();
}

osg::ref_ptr<osg::DrawElementsUShort> lineIndices(std::initializer_list<unsigned short> indices)
{
    osg::ref_ptr<osg::DrawElementsUShort> elements = new osg::DrawElementsUShort(GL_LINES);
    for (unsigned short i : indices)
        elements->push_back(i);
    return elements;
}

// Pairs (i, i + 1) of a polyline of `count` vertices, closed when asked.
osg::ref_ptr<osg::DrawElementsUShort> polylineIndices(int count, bool closed)
{
    osg::ref_ptr<osg::DrawElementsUShort> elements = new osg::DrawElementsUShort(GL_LINES);
    // For count 4 an open polyline gives (0,1), (1,2), (2,3); a closed one adds (3,0), where the
    // modulo wraps the last index. Indices are 16 bits wide, so count must not exceed 65536.
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        elements->push_back(static_cast<unsigned short>(i));
        elements->push_back(static_cast<unsigned short>((i + 1) % count));
    }
    return elements;
}

osg::ref_ptr<osg::Vec3Array> newVertices(int count)
{
    return new osg::Vec3Array(static_cast<unsigned>(count));
}

// Unit circle about the origin of the frame: the placeholder of the curve previews.
void fillUnitCircle(osg::Vec3Array& vertices, const SketchPlaneFrame& frame, int count, bool closed)
{
    // A closed ring leaves out the repeated end point, so 100 vertices are 1/100 turn apart. An
    // open one uses 99 steps, so its last vertex lands back on the first. An open count must
    // therefore be at least 2.
    const double step = kTwoPi / (closed ? count : count - 1);
    for (int i = 0; i < count; ++i) {
        const double a = i * step;
        vertices[i] = toVec3f(frame.map(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))));
    }
}

osg::Group* transientGroupOfActiveScene()
{
    Scene* scene = Application::instance()->getActiveScene();
    return scene ? scene->getTransientGroup() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- base

GuiCmdTransient::GuiCmdTransient() : root(new osg::Group)
{
    // Without lighting the plain colours show as given. Without the depth test the model cannot
    // hide a preview.
    osg::StateSet* state = root->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    // Bins are drawn in ascending order, and 50 comes after OSG's usual opaque bin 0 and
    // transparent bin 10, so previews end up on top.
    state->setRenderBinDetails(50, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    // With no active scene the root stays detached; derived classes can still fill it, but nothing
    // is shown.
    if (osg::Group* group = transientGroupOfActiveScene())
        group->addChild(root);
}

GuiCmdTransient::~GuiCmdTransient()
{
    // The scene's group holds its own reference to root, so clearing the member alone would leave
    // the preview on screen.
    if (osg::Group* group = transientGroupOfActiveScene())
        group->removeChild(root);
    root = nullptr;
}

osg::Group* GuiCmdTransient::getRoot() const { return root.get(); }

SketchPlaneFrame::SketchPlaneFrame(const xj3d::SketchPlane& plane) : origin(plane.getOrigin())
{
    if (plane.isValid()) {
        xDir = plane.getXDir();
        // Normal cross x gives a right-handed frame: normal (0,0,1) and x (1,0,0) yield y (0,1,0).
        // For an invalid plane both axes keep their initial values and only the origin is taken
        // over.
        yDir = plane.getNormal().cross(plane.getXDir());
    }
}

// ---------------------------------------------------------------- centre point

CenterPointTransient::CenterPointTransient() : transform(new osg::PositionAttitudeTransform)
{
    // The cross sits under two transforms: the outer one places and turns it, this inner one
    // rescales it for the screen. Its vertices are therefore measured in pixels, and halfSize
    // keeps its apparent length at any zoom.
    osg::ref_ptr<osg::AutoTransform> screenScale = new osg::AutoTransform;
    screenScale->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    screenScale->setAutoScaleToScreen(true);
    const float h = halfSize;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(-h, 0.f, 0.f));
    vertices->push_back(osg::Vec3(h, 0.f, 0.f));
    vertices->push_back(osg::Vec3(0.f, -h, 0.f));
    vertices->push_back(osg::Vec3(0.f, h, 0.f));
    osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, kBlack, false, false);
    geometry->setDataVariance(osg::Object::UNSPECIFIED);
    geometry->addPrimitiveSet(lineIndices({0, 1, 2, 3}));
    screenScale->addChild(geometry);
    transform->addChild(screenScale);
    root->addChild(transform);
}

CenterPointTransient::~CenterPointTransient() { transform = nullptr; }

void CenterPointTransient::setPosition(const xj3d::SketchPlane& plane, const xjge::Vector2& point)
{
    // Only the outer transform changes; the cross itself is never rewritten. The attitude lays its
    // two strokes along the plane's axes.
    transform->setPosition(osg::Vec3d(toVec3f(plane.value(point))));
    transform->setAttitude(planeToQuaternion(plane));
    transform->dirtyBound();
}

// ---------------------------------------------------------------- line

LineTransient::LineTransient(osg::ref_ptr<osg::StateAttribute> modeAttribute,
                             osg::ref_ptr<osg::StateAttribute> attribute)
    : vertices(new osg::Vec3Array), modeAttribute(std::move(modeAttribute)), attribute(std::move(attribute))
{
    // Placeholder points. setPoints writes slots 0 and 1 directly, so the array must keep these
    // two entries.
    vertices->push_back(osg::Vec3(0.f, 0.f, 0.f));
    vertices->push_back(osg::Vec3(1.f, 0.f, 0.f));
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(lineIndices({0, 1}));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    // Reads the members through this->, because the parameters of the same name were already
    // handed to std::move. Either attribute may be null and is then left out.
    if (this->attribute)
        state->setAttribute(this->attribute);
    // Unlike setAttribute above, this also enables the GL mode belonging to the attribute. A line
    // stipple, for example, has no effect until its mode is on, while a line width needs no mode.
    if (this->modeAttribute)
        state->setAttributeAndModes(this->modeAttribute, osg::StateAttribute::ON);
    root->addChild(geometry);
}

LineTransient::~LineTransient()
{
    // Only drops this object's references. The geometry stays alive under root until the base
    // destructor, which runs afterwards, removes root from the scene.
    attribute = nullptr;
    modeAttribute = nullptr;
    vertices = nullptr;
    geometry = nullptr;
}

void LineTransient::setPoints(const xjge::Vector3& a, const xjge::Vector3& b)
{
    (*vertices)[0] = toVec3f(a);
    (*vertices)[1] = toVec3f(b);
    dirtyVertices(geometry, vertices);
}

// Lifts both sketch points to 3D and leaves the writing and dirtying to the other overload.
void LineTransient::setPoints(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b)
{
    setPoints(plane.value(a), plane.value(b));
}

// ---------------------------------------------------------------- point

PointTransient::PointTransient(const xjge::Vector3& position, const osg::Vec4& color, float pointSize)
    : vertices(new osg::Vec3Array)
{
    vertices->push_back(toVec3f(position));
    geometry = newGeometry(vertices, color, true, false);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    geometry->getOrCreateStateSet()->setAttribute(new osg::Point(pointSize));
    root->addChild(geometry);
}

PointTransient::~PointTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

// ---------------------------------------------------------------- arc

SketchArcTransient::SketchArcTransient(const xj3d::SketchPlane& plane, const osg::Vec4& color, float lineWidth)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    // The array has 100 slots and is written by index up to vertexCount, so the two must agree.
    // The index pairs made below are never rebuilt; setArc moves vertices only.
    fillUnitCircle(*vertices, frame, vertexCount, false);
    geometry = newGeometry(vertices, color, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, false));
    geometry->getOrCreateStateSet()->setAttribute(new osg::LineWidth(lineWidth));
    root->addChild(geometry);
}

SketchArcTransient::~SketchArcTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchArcTransient::setArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle)
{
    const float r = static_cast<float>(radius);
    const float s = static_cast<float>(normalizeAngle(static_cast<float>(startAngle)));
    float e = static_cast<float>(normalizeAngle(static_cast<float>(endAngle)));
    // Keeps the sweep running from start towards increasing angles. If the normalised angles are
    // 4.71 and 1.57, e becomes 7.85 and the arc covers 3.14, passing through angle zero. Equal
    // angles give a zero sweep, with all vertices on one point.
    if (s > e)
        e = static_cast<float>(static_cast<double>(e) + kTwoPi);
    // One step fewer than vertices, so the first vertex lies at s and the last at e.
    const float step = (e - s) / static_cast<float>(vertexCount - 1);
    for (int i = 0; i < vertexCount; ++i) {
        const double a = static_cast<double>(i * step) + s;
        const float u = static_cast<float>(center.x() + r * std::cos(a));
        const float v = static_cast<float>(center.y() + r * std::sin(a));
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

// ---------------------------------------------------------------- circle

SketchCircleTransient::SketchCircleTransient(const xj3d::SketchPlane& plane)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, true));
    root->addChild(geometry);
    // Comes last because setCircle ends in dirtyVertices, which needs the geometry to exist.
    setCircle(xjge::Vector2(0.0, 0.0), 1.f);
}

SketchCircleTransient::~SketchCircleTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchCircleTransient::setCircle(const xjge::Vector2& center, float radius)
{
    for (int i = 0; i < vertexCount; ++i) {
        // Divides by vertexCount, not one less: the closing index pair joins the last vertex to
        // the first, so the start point is not stored twice.
        const double a = i * kTwoPi / vertexCount;
        const float u = static_cast<float>(center.x() + radius * std::cos(a));
        const float v = static_cast<float>(center.y() + radius * std::sin(a));
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

// ---------------------------------------------------------------- ellipse

SketchEllipseTransient::SketchEllipseTransient(const xj3d::SketchPlane& plane)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, true));
    root->addChild(geometry);
    setEllipse(xjge::Vector2(0.0, 0.0), xjge::Vector2(1.0, 0.0), 1.0);
}

SketchEllipseTransient::~SketchEllipseTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

// The length of majorAxis is the long radius and its direction the tilt; ratio scales the short
// radius. Each point is computed on an upright ellipse, turned by theta and shifted to the centre.
// With centre (0,0), axis (0,2) and ratio 0.5, a is 2, b is 1 and theta a quarter turn: t = 0
// gives (0,2) and a quarter turn of t gives (-1,0). A zero axis collapses everything onto the
// centre.
void SketchEllipseTransient::setEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio)
{
    const double a = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double b = a * ratio;
    const double ct = std::cos(theta), st = std::sin(theta);
    for (int i = 0; i < vertexCount; ++i) {
        const double t = i * kTwoPi / vertexCount;
        const double u = center.x() + a * std::cos(t) * ct - b * std::sin(t) * st;
        const double v = center.y() + a * std::cos(t) * st + b * std::sin(t) * ct;
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

// ---------------------------------------------------------------- coordinate system

SketchCsysTransient::SketchCsysTransient(const xj3d::SketchPlane& plane)
    : plane(plane), autoTransform(new osg::AutoTransform)
{
    // Automatic rotation is off so that the rotation set in setPlane stays in force. Screen
    // scaling makes the 200 units of each half axis 200 pixels.
    autoTransform->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    autoTransform->setAutoScaleToScreen(true);
    const osg::Vec4 red(0.7f, 0.f, 0.f, 0.5f);
    const osg::Vec4 green(0.f, 0.7f, 0.f, 0.5f);
    // The first pass makes the solid positive half axes, the second the dashed negative ones. They
    // need separate geometries because the stipple belongs to the state set of a whole drawable.
    for (const float sign : {1.f, -1.f}) {
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        vertices->push_back(osg::Vec3());
        vertices->push_back(osg::Vec3(sign * 200.f, 0.f, 0.f));
        vertices->push_back(osg::Vec3());
        vertices->push_back(osg::Vec3(0.f, sign * 200.f, 0.f));
        osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, red, false, false);
        osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
        colors->push_back(red);
        colors->push_back(red);
        colors->push_back(green);
        colors->push_back(green);
        // Replaces the single colour set by newGeometry. Vertices 0 and 1 form the x line and 2
        // and 3 the y line, so equal colours within each pair keep each line in one colour.
        geometry->setColorArray(colors, osg::Array::BIND_PER_VERTEX);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 4));
        if (sign < 0.f)
            geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::LineStipple(2, 0xAAAA),
                                                                  osg::StateAttribute::ON);
        autoTransform->addChild(geometry);
    }
    root->addChild(autoTransform);
    setPlane(this->plane);
}

SketchCsysTransient::~SketchCsysTransient() { autoTransform = nullptr; }

// Moves the axes without storing target, so the plane member remains the reference for
// setOriginAndAngle.
void SketchCsysTransient::setPlane(const xj3d::SketchPlane& target)
{
    const xjge::Vector3 origin = target.getOrigin();
    autoTransform->setPosition(osg::Vec3d(origin.x(), origin.y(), origin.z()));
    autoTransform->setRotation(planeToQuaternion(target));
    autoTransform->dirtyBound();
}

// Origin and angle are relative to the plane given at construction, so repeated calls do not add
// up.
void SketchCsysTransient::setOriginAndAngle(const xjge::Vector2& origin, double angle)
{
    const xjge::Vector3 newOrigin = plane.value(origin);
    // Mapping the unit vector of the angle and subtracting the plane origin leaves a pure 3D
    // direction. Angle 0 gives the plane's x direction, a quarter turn its y direction. The normal
    // is kept, so the axes only turn within the plane.
    const xjge::Vector3 direction =
        (plane.value(std::cos(angle), std::sin(angle)) - plane.getOrigin()).normalized();
    setPlane(xj3d::SketchPlane(newOrigin, plane.getNormal(), direction));
}

// ---------------------------------------------------------------- sketch curve

SketchCurveTransient::SketchCurveTransient(const xjdb::ElementId& curveId, double startParam, double endParam)
    : curveId(curveId), startParam(startParam), endParam(endParam)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    const xjdb::Element* element = database ? database->getElement(curveId) : nullptr;
    // When the id leads to no sketch curve, root stays empty and nothing is drawn.
    if (const auto* curve = xj3d::SketchCurve::cast(element))
        buildFromCurve(curve, startParam, endParam);
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start,
                                           const xjge::Vector2& end, osg::ref_ptr<osg::StateAttribute> modeAttribute,
                                           osg::ref_ptr<osg::StateAttribute> lineWidthAttribute)
    : modeAttribute(std::move(modeAttribute)), lineWidthAttribute(std::move(lineWidthAttribute))
{
    // The attributes are already members at this point, which matters because addGeometry reads
    // them from there.
    addLinearization(plane, SketchEntityLinearization(start, end));
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& center, double radius,
                                           double startAngle, double endAngle)
{
    const double s = normalizeAngle(startAngle);
    double e = normalizeAngle(endAngle);
    // Same wrap as in setArc, here in double: an end below the start is moved up one full turn, so
    // the arc crosses angle zero instead of running backwards.
    if (s > e)
        e += kTwoPi;
    addLinearization(plane, SketchEntityLinearization(center, radius, s, e));
}

SketchCurveTransient::SketchCurveTransient(const xj3d::SketchCurve* curve, double startParam, double endParam)
    : startParam(startParam), endParam(endParam)
{
    if (!curve)
        return;
    // Only a non-null curve sets the id; otherwise the preview stays empty.
    curveId = curve->getId();
    buildFromCurve(curve, startParam, endParam);
}

SketchCurveTransient::~SketchCurveTransient()
{
    lineWidthAttribute = nullptr;
    modeAttribute = nullptr;
}

// Draws the part of a curve between a and b, given as fractions where 0 is the start and 1 the
// end. A curve holds 2D data only, so its owner must be a sketch that supplies the plane. Returns
// false, with no geometry added, when there is no such sketch, the curve type is not handled or a
// spline lacks the expected implementation.
bool SketchCurveTransient::buildFromCurve(const xj3d::SketchCurve* curve, double a, double b)
{
    xjdb::Database* database = curve->getDatabase();
    const auto* sketch =
        xj3d::Sketch::cast(database ? database->getElement(curve->getOwner()) : static_cast<xjdb::Element*>(nullptr));
    if (!sketch)
        return false;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    // Exact comparison is enough for the literal values 0 and 1; anything else counts as a part.
    const bool whole = a == 0.0 && b == 1.0;
    // Linear interpolation between the end points, so it suits the two straight types only. From
    // (0,0) to (8,0), t = 0.25 gives (2,0).
    auto along = [&](double t) {
        return curve->getStartPoint() + (curve->getEndPoint() - curve->getStartPoint()) * t;
    };
    if (xj3d::SketchLine::cast(curve)) {
        addLinearization(plane, SketchEntityLinearization(along(a), along(b)));
    } else if (xj3d::SketchCenterLine::cast(curve)) {
        // Must be set before addLinearization, since addGeometry picks up the stipple from this
        // member. It replaces any earlier mode attribute.
        modeAttribute = new osg::LineStipple(2, 0xFF18);
        addLinearization(plane, SketchEntityLinearization(along(a), along(b)));
    } else if (const auto* circle = xj3d::SketchCircle::cast(curve)) {
        // A full circle has its own form without angles. As a part it would run from 0 to a full
        // turn, the same direction, which normalising could reduce to an empty sweep.
        if (whole) {
            addLinearization(plane, SketchEntityLinearization(circle->getCenter(), circle->getRadius()));
        } else {
            const double s = normalizeAngle(kTwoPi * a);
            double e = normalizeAngle(kTwoPi * b);
            // A part may cross the circle's start point. With a = 0.75 and b = 0.25, angles
            // normalised to 4.71 and 1.57 become 4.71 to 7.85, half a turn.
            if (s > e)
                e += kTwoPi;
            addLinearization(plane, SketchEntityLinearization(circle->getCenter(), circle->getRadius(), s, e));
        }
    } else if (const auto* arc = xj3d::SketchArc::cast(curve)) {
        // Only the start is normalised; both limits are offsets from it, so no wrap test is
        // needed. Start 1.0 and total 2.0 with a = 0.25 and b = 0.75 give 1.5 to 2.5.
        const double s = normalizeAngle(arc->getStartAngle());
        const double total = arc->getTotalAngle();
        addLinearization(plane, SketchEntityLinearization(arc->getCenter(), arc->getRadius(), s + total * a,
                                                          s + total * b));
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(curve)) {
        // As with the circle, the whole ellipse uses the form without limits. For a part the
        // fractions scale directly to a full turn, so a = 0.25 starts at a quarter turn, about
        // 1.57.
        if (whole)
            addLinearization(plane, SketchEntityLinearization(ellipse->getCenter(), ellipse->getMajorAxis(),
                                                              ellipse->getRadiusRatio()));
        else
            addLinearization(plane,
                             SketchEntityLinearization(ellipse->getCenter(), ellipse->getMajorAxis(),
                                                       ellipse->getRadiusRatio(), kTwoPi * a, kTwoPi * b));
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(curve)) {
        // Same scheme as for the arc: the fractions scale the total angle and are added to the
        // normalised start.
        const double s = normalizeAngle(ellipseArc->getStartAngle());
        const double total = ellipseArc->getTotalAngle();
        addLinearization(plane, SketchEntityLinearization(ellipseArc->getCenter(), ellipseArc->getMajorAxis(),
                                                          ellipseArc->getRadiusRatio(), s + total * a,
                                                          s + total * b));
    } else if (const auto* spline = xj3d::SketchSpline::cast(curve)) {
        // The curve data is reached through the concrete implementation class, so a different or
        // missing implementation ends the build here.
        const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl());
        if (!impl)
            return false;
        addLinearization(plane, SketchEntityLinearization(impl->getOccSpline(), 0.0, 1.0));
    } else {
        return false;
    }
    return true;
}

void SketchCurveTransient::addLinearization(const xj3d::SketchPlane& plane,
                                            const SketchEntityLinearization& linearization)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->reserve(linearization.points.size());
    // One vertex per point, in the same order, because the linearization's indices refer to
    // positions in its point list.
    for (const xjge::Vector2& point : linearization.points)
        vertices->push_back(toVec3f(plane.value(point)));
    addGeometry(vertices, linearization.indices);
}

void SketchCurveTransient::addGeometry(osg::Vec3Array* vertices, const std::vector<uint32_t>& indices)
{
    // An empty linearization adds no drawable at all.
    if (!vertices || vertices->empty() || indices.empty())
        return;
    osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, kOrange, false, true);
    geometry->setDataVariance(osg::Object::UNSPECIFIED);
    // 65536 vertices still fit, because the highest index is then 65535, the largest 16-bit value.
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
    // A caller's attribute takes the place of the default width of 3. Only the stipple below needs
    // its mode switched on.
    if (lineWidthAttribute)
        state->setAttribute(lineWidthAttribute);
    else
        state->setAttribute(new osg::LineWidth(3.0f));
    if (modeAttribute)
        state->setAttributeAndModes(modeAttribute, osg::StateAttribute::ON);
    root->addChild(geometry);
}

// ---------------------------------------------------------------- dashed line

SketchDotLineTransient::SketchDotLineTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start,
                                               const xjge::Vector2& end)
    : plane(plane), vertices(new osg::Vec3Array)
{
    // The plane is kept as a member so that setPoints can take sketch coordinates later. It
    // overwrites these two slots without touching the indices.
    vertices->push_back(toVec3f(plane.value(start)));
    vertices->push_back(toVec3f(plane.value(end)));
    geometry = newGeometry(vertices, kOrange, true, true);
    geometry->addPrimitiveSet(lineIndices({0, 1}));
    // The pattern's bits alternate and each is held for two pixels, which gives even short dashes.
    geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::LineStipple(2, 0xAAAA), osg::StateAttribute::ON);
    root->addChild(geometry);
}

SketchDotLineTransient::~SketchDotLineTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchDotLineTransient::setPoints(const xjge::Vector2& a, const xjge::Vector2& b)
{
    (*vertices)[0] = toVec3f(plane.value(a));
    (*vertices)[1] = toVec3f(plane.value(b));
    dirtyVertices(geometry, vertices);
}

// ---------------------------------------------------------------- sketch point

SketchPointTransient::SketchPointTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                           float pointSize, const osg::Vec4& color)
    : plane(plane), vertices(new osg::Vec3Array)
{
    // A single vertex drawn as a GL point; its size comes from the osg::Point attribute and so
    // does not change with zoom.
    vertices->push_back(toVec3f(plane.value(point)));
    geometry = newGeometry(vertices, color, true, true);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    geometry->getOrCreateStateSet()->setAttribute(new osg::Point(pointSize));
    root->addChild(geometry);
}

SketchPointTransient::~SketchPointTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchPointTransient::setPosition(const xjge::Vector2& point)
{
    (*vertices)[0] = toVec3f(plane.value(point));
    dirtyVertices(geometry, vertices);
}

// ---------------------------------------------------------------- sketch cursor objects

InvalidSketchToolTip::InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text) : id(id)
{
    // Shows the text at the current cursor position for at most 3000 milliseconds; destroying the
    // object hides it sooner. Qt has one tooltip per application, so hideText acts on whichever is
    // showing.
    QToolTip::showText(QCursor::pos(), text, nullptr, QRect(), 3000);
}

InvalidSketchToolTip::~InvalidSketchToolTip() { QToolTip::hideText(); }

namespace {

// Finds the node by id on each call and keeps no pointer, so a node that was replaced or removed
// in the meantime is handled. With no scene or node nothing happens.
void setSketchSelected(const xjdb::ElementId& id, bool selected)
{
    if (Scene* scene = Application::instance()->getActiveScene())
        if (ElementNode* node = scene->getElementNode(id))
            node->setSelected(selected, false);
}

}  // namespace

// The sketch is marked selected for the lifetime of this object; the destructor clears the mark
// through the stored id.
ValidSketchTransient::ValidSketchTransient(const xjdb::ElementId& id) : id(id) { setSketchSelected(id, true); }

ValidSketchTransient::~ValidSketchTransient() { setSketchSelected(id, false); }
