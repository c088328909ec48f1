#pragma once

#include "commands/SnapContexts.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>

#include <osg/Vec3d>

#include <memory>
#include <set>

namespace osgGA {
class GUIActionAdapter;
class GUIEventAdapter;
}  // namespace osgGA
namespace osgViewer {
class View;
}
namespace xjap {
class SnapResult;
}

class GuiCmdMakeElement;
class SketchSnapResult;
class SketchSnapSystem;

// A point read on a plane. `found` is false when the cursor ray runs along
// the plane (no hit); callers ignore such an event.
struct PlanePick {
    osg::Vec3d point;
    std::shared_ptr<xjap::SnapResult> snapResult;
    bool found = false;
};

// The cursor ray of a window position: start at the near point, unit direction.
struct CursorRay {
    osg::Vec3d nearPoint;
    osg::Vec3d farPoint;
    osg::Vec3d direction;
};

// Below this |N . d| a ray counts as parallel to a plane.
constexpr double kRayPlaneParallelTolerance = 1e-10;

bool cursorRay(osgViewer::View* view, double x, double y, CursorRay& ray);
// The hit of a ray with a plane; false (point untouched) when parallel.
bool intersectRayPlane(const osg::Vec3d& start, const osg::Vec3d& direction, const xj3d::SketchPlane& plane,
                       osg::Vec3d& point);

PlanePick pickPointOnPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>* excludedIds,
                           bool useSnap);
// Plane coordinates of a sketch command's point: a 3-D snap point projected
// into the plane wins (and becomes the sketch snap feedback); otherwise the
// sketch snap system's answer for the step's context; otherwise the cursor
// ray's hit. False when there is no point (a ray parallel to the plane).
bool pickSketchPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                     const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>& excludedIds,
                     const std::shared_ptr<SketchSnapContext>& context, SketchSnapSystem* snapSystem,
                     bool use3dSnap, xjge::Vector2& uv);
// A 3-D end, middle or centre snap point as a sketch snap result at uv;
// null for any other 3-D result.
std::shared_ptr<SketchSnapResult> toSketchSnapResult(const xj3d::SketchPlane& plane,
                                                     const std::shared_ptr<SketchSnapContext>& context,
                                                     const xjge::Vector2& uv,
                                                     const std::shared_ptr<xjap::SnapResult>& result);
// Plane coordinates of the cursor's hit; `found` false when there is none.
bool pickSketchPointNoSnap(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, xjge::Vector2& uv);

bool pickHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                const xj3d::SketchPlane& plane, const xjge::Vector2& planePoint,
                const std::set<xjdb::ElementId>& excludedIds, double& height);
bool pickDistanceAlongAxis(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const osg::Vec3d& basePoint, double& distance, GuiCmdMakeElement* maker);
bool pickAngle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
               const xj3d::SketchPlane& plane, const xjge::Vector2& referenceDirection,
               const std::set<xjdb::ElementId>& excludedIds, double& angle);

// A sketch point whose plane coordinates the kernel's length limits can
// still measure: each within -kMaxValue..kMaxValue (NaN refused). A point
// outside is refused with the range message of those limits, shown once the
// current view event is handled; false then.
bool acceptSketchPointInRange(const xjge::Vector2& point);

// Closest points of two lines given by segments; false (outputs untouched)
// when the lines are parallel within a relative tolerance.
bool closestPointsOfLines(const osg::Vec3d& aStart, const osg::Vec3d& aEnd, const osg::Vec3d& bStart,
                          const osg::Vec3d& bEnd, osg::Vec3d& onA, osg::Vec3d& onB);
// The one-decimal degree rounding of a raw angle without snap, in radians.
double roundAngleToTenthDegree(double radians);
