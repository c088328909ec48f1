/*
 * Chooses and builds the gizmos of an element. The GizmoFactory constructor fills a table from
 * class name to creator; createGizmos looks up the element's class name and lets the creator it
 * finds build the list. Apart from the null creator, the creators cast the element to the class
 * they serve and answer an empty list when the cast fails. They keep no state between calls, so
 * one instance serves all elements registered under its name.
 */
#include "scene/GizmoFactory.h"

#include "scene/ElementClasses.h"
#include "scene/GhostGizmo.h"
#include "scene/SketchGripGizmos.h"
#include "scene/SolidPositionGizmo.h"

#include <xj3d/Primitive.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>

#include <xjap/Gizmo.h>
#include <xjdb/Element.h>

std::list<std::shared_ptr<xjap::Gizmo>> NullGizmoCreator::create(const xjdb::Element*)
{
    return {};
}

namespace {

using GizmoList = std::list<std::shared_ptr<xjap::Gizmo>>;

// One grip gizmo per index, in index order, for an entity of the class.
template <class Entity, class Grip>
GizmoList gripsOf(const xjdb::Element* element, int count)
{
    GizmoList gizmos;
    // The cast serves as a type test: the grips receive the element itself, not the cast pointer.
    if (!Entity::cast(element))
        return gizmos;
    // A count of 3 makes grips 0, 1 and 2; a count of 0 gives an empty list.
    for (int grip = 0; grip < count; ++grip)
        gizmos.push_back(std::make_shared<Grip>(element, grip));
    return gizmos;
}

}  // namespace

GizmoList PrimitiveGizmoCreator::create(const xjdb::Element* element)
{
    const auto* primitive = xj3d::Primitive::cast(element);
    // The null test has to stay first, because the two conditions after it dereference the cast
    // result.
    if (!primitive || primitive->isCut() || !primitive->getModifications().empty())
        return {};
    return {std::make_shared<SolidPositionGizmo>(element)};
}

GizmoList SketchPointGizmoCreator::create(const xjdb::Element* element)
{
    if (!xj3d::SketchPoint::cast(element))
        return {};
    return {std::make_shared<SketchPointGripGizmo>(element)};
}

GizmoList SketchLineGizmoCreator::create(const xjdb::Element* element)
{
    return gripsOf<xj3d::SketchLine, SketchLineGripGizmo>(element, 3);
}

GizmoList SketchCenterLineGizmoCreator::create(const xjdb::Element* element)
{
    return gripsOf<xj3d::SketchCenterLine, SketchCenterLineGripGizmo>(element, 3);
}

GizmoList SketchCircleGizmoCreator::create(const xjdb::Element* element)
{
    return gripsOf<xj3d::SketchCircle, SketchCircleGripGizmo>(element, 5);
}

GizmoList SketchArcGizmoCreator::create(const xjdb::Element* element)
{
    return gripsOf<xj3d::SketchArc, SketchArcGripGizmo>(element, 4);
}

GizmoList SketchEllipseGizmoCreator::create(const xjdb::Element* element)
{
    return gripsOf<xj3d::SketchEllipse, SketchEllipseGripGizmo>(element, 5);
}

GizmoList SketchEllipseArcGizmoCreator::create(const xjdb::Element* element)
{
    // Grips 0 to 6 take the first seven places, so a grip's place in the list equals its index;
    // the ghost goes last to keep it so.
    GizmoList gizmos = gripsOf<xj3d::SketchEllipseArc, SketchEllipseArcGripGizmo>(element, 7);
    // With a fixed count of 7 the list is empty only when the cast failed, so this also keeps the
    // ghost off elements of other classes.
    if (!gizmos.empty())
        gizmos.push_back(std::make_shared<SketchEllipseArcGhostGizmo>(element));
    return gizmos;
}

GizmoList SketchSplineGizmoCreator::create(const xjdb::Element* element)
{
    const auto* spline = xj3d::SketchSpline::cast(element);
    if (!spline)
        return {};
    GizmoList gizmos;
    // In control-point mode the path takes the front place, so grip 0 is second in the list; in
    // other modes grip 0 is first.
    if (spline->getMode() == xj3d::SplineMode::ControlPoints)
        gizmos.push_back(std::make_shared<SketchSplineCtrolPointsPathGizmo>(element));
    // The count follows the spline's current points: four points give grips 0 to 3, and no points
    // leave at most the path gizmo.
    GizmoList grips = gripsOf<xj3d::SketchSpline, SketchSplineGripGizmo>(
        element, static_cast<int>(spline->getPoints().size()));
    gizmos.splice(gizmos.end(), grips);
    return gizmos;
}

GizmoFactory::GizmoFactory()
{
    using namespace elementClasses;
    // emplace keeps an existing entry, so if a name were registered twice the earlier creator
    // would stay.
    creators.emplace(kSolid, std::make_unique<NullGizmoCreator>());
    for (const char* name : {kBox, kCylinder, kSphere, kCone, kTorus, kTube})
        creators.emplace(name, std::make_unique<PrimitiveGizmoCreator>());
    // A null creator gives the same empty list as a missing entry, but the class still shows up in
    // getCreators.
    const char* const withoutGizmos[] = {
        kBoolean, kUnion, kDifference, kIntersection, kExtrusion, kRevolution, kSweep, kLoft, kImportedSolid,
    };
    for (const char* name : withoutGizmos)
        creators.emplace(name, std::make_unique<NullGizmoCreator>());
    // These keys must equal the name that createGizmos reads from an element's class info; with a
    // different string the lookup misses and the element silently gets no gizmos.
    creators.emplace(xj3d::SketchPoint::className(), std::make_unique<SketchPointGizmoCreator>());
    creators.emplace(xj3d::SketchLine::className(), std::make_unique<SketchLineGizmoCreator>());
    creators.emplace(xj3d::SketchCenterLine::className(), std::make_unique<SketchCenterLineGizmoCreator>());
    creators.emplace(xj3d::SketchCircle::className(), std::make_unique<SketchCircleGizmoCreator>());
    creators.emplace(xj3d::SketchArc::className(), std::make_unique<SketchArcGizmoCreator>());
    creators.emplace(xj3d::SketchEllipse::className(), std::make_unique<SketchEllipseGizmoCreator>());
    creators.emplace(xj3d::SketchEllipseArc::className(), std::make_unique<SketchEllipseArcGizmoCreator>());
    creators.emplace(xj3d::SketchSpline::className(), std::make_unique<SketchSplineGizmoCreator>());
}

GizmoFactory::~GizmoFactory() = default;

std::list<std::shared_ptr<xjap::Gizmo>> GizmoFactory::createGizmos(const xjdb::Element* element)
{
    if (!element)
        return {};
    auto entry = creators.find(element->getClassInfo().className());
    if (entry == creators.end() || !entry->second)
        return {};
    return entry->second->create(element);
}
