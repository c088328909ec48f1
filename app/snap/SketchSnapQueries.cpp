// The dispatch of one sketch snap query and the feedback of its answer.

#include "snap/SketchSnapSystem.h"

#include "commands/GuiCommand.h"
#include "commands/SnapContexts.h"
#include "commands/previews/SketchCurveTransient.h"
#include "scene/Conversions.h"
#include "shell/Application.h"
#include "snap/SketchSnapResult.h"

#include <osg/Camera>
#include <osg/Vec2d>
#include <osg/View>
#include <osg/Viewport>
#include <osgGA/GUIActionAdapter>

namespace {

// Below this many pixels per sketch unit the plane is seen edge-on.
constexpr double kMinPixelsPerUnit = 1e-5;

}  // namespace

// An empty answer is passed on as well, because that is what removes the feedback of the previous
// snap.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::snap(const osgGA::GUIEventAdapter& event,
                                                         osgGA::GUIActionAdapter& view, const xjge::Vector2& point,
                                                         std::shared_ptr<SketchSnapContext> context)
{
    std::shared_ptr<SketchSnapResult> answer = snapImpl(event, view, point, std::move(context));
    showSnapResult(answer);
    return answer;
}

// Cached points are keyed by element id alone and hold only for the context they were computed
// from, so a new context must empty the cache. Contexts are compared by pointer: changing one in
// place keeps its old points. Holding lastContext also keeps the old context alive, so a new one
// cannot appear at the same address and be taken for it.
void SketchSnapSystem::useContext(const std::shared_ptr<SketchSnapContext>& context)
{
    if (context == lastContext)
        return;
    lastContext = context;
    contextCache.clear();
}

// Projects the point and its two unit steps to the window and inverts their pixel lengths. At 50
// pixels per unit su is 0.02, so a reach of 10 pixels is 0.2 units. In a perspective view the
// scale holds only near the point. On failure su and sv are left untouched.
bool SketchSnapSystem::unitsPerPixel(osgGA::GUIActionAdapter& view, const xjge::Vector2& point, double& su,
                                     double& sv) const
{
    auto* osgView = dynamic_cast<osg::View*>(&view);
    osg::Camera* camera = osgView ? osgView->getCamera() : nullptr;
    if (!camera || !camera->getViewport())
        return false;
    // OSG multiplies row vectors from the left, so the matrices stand in the order in which they
    // apply: view, projection, window.
    const osg::Matrixd m =
        camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    const osg::Vec3d w0 = toVec3d(plane.value(point.x(), point.y())) * m;
    const osg::Vec3d w1 = toVec3d(plane.value(point.x() + 1.0, point.y())) * m;
    const osg::Vec3d w2 = toVec3d(plane.value(point.x(), point.y() + 1.0)) * m;
    // Pixels on the screen only: a step that changes nothing but the depth
    // (a plane seen edge-on) must not count as a pixel length.
    const double pu = osg::Vec2d(w1.x() - w0.x(), w1.y() - w0.y()).length();
    const double pv = osg::Vec2d(w2.x() - w0.x(), w2.y() - w0.y()).length();
    // The negated comparisons also refuse NaN, and they keep the divisions below away from zero.
    if (!(pu > kMinPixelsPerUnit) || !(pv > kMinPixelsPerUnit))
        return false;
    su = 1.0 / pu;
    sv = 1.0 / pv;
    return true;
}

std::shared_ptr<SketchSnapResult> SketchSnapSystem::snapImpl(const osgGA::GUIEventAdapter& event,
                                                             osgGA::GUIActionAdapter& view,
                                                             const xjge::Vector2& point,
                                                             std::shared_ptr<SketchSnapContext> context)
{
    buildDeferredSnapObjects();
    // Must come before any snap is computed: the steps below fill the context's cache, and
    // result() attaches lastContext to its answers.
    useContext(context);
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return {};
    double su = 0.0, sv = 0.0;
    if (!unitsPerPixel(view, point, su, sv))
        return {};

    xjdb::ElementId picked;
    // A plane's own system picks nothing: only its axes and origin snap.
    if (pickSettings.kindMask != 0) {
        auto* filter = dynamic_cast<SketchSnapPreSelFilter*>(pickSettings.preFilter.get());
        // The filter borrows a pointer into the context for the length of this pick. It is cleared
        // right after, since the context may be gone by the next one.
        if (filter)
            filter->excludedIds = context ? &context->excludedIds : nullptr;
        picked = pickElementUnderCursor(event, view, pickSettings).id;
        if (filter)
            filter->excludedIds = nullptr;
    }

    // The context's type selects the overload. A null context gives four null pointers, so the
    // query ends with an empty answer.
    SketchSnapContext* raw = context.get();
    auto* locate = dynamic_cast<SketchLocateContext*>(raw);
    auto* line = dynamic_cast<SketchDrawLineContext*>(raw);
    auto* circle = dynamic_cast<SketchDrawCircleContext*>(raw);
    auto* arc = dynamic_cast<SketchDrawArcContext*>(raw);
    // The curve under the cursor has first say; if it offers nothing, the free snaps below still
    // get their turn.
    if (!picked.isNull()) {
        std::shared_ptr<SketchSnapResult> onCurve;
        if (locate)
            onCurve = snapImplPicked(locate, database, picked, point);
        else if (line)
            onCurve = snapImplPicked(line, database, picked, point, su, sv);
        else if (circle)
            onCurve = snapImplPicked(circle, database, picked, point, su, sv);
        else if (arc)
            onCurve = snapImplPicked(arc, database, picked, point, su, sv);
        if (onCurve)
            return onCurve;
    }
    if (locate)
        return snapImplNoPicked(locate, database, point, su, sv);
    if (line)
        return snapImplNoPicked(line, database, point, su, sv);
    if (circle)
        return snapImplNoPicked(circle, database, point, su, sv);
    if (arc)
        return snapImplNoPicked(arc, database, point, su, sv);
    return {};
}

// Keeps one result on display. No result clears it, a first one builds its feedback from nothing,
// the same snap only moves, and a different one takes over what it can from the old.
void SketchSnapSystem::showSnapResult(std::shared_ptr<SketchSnapResult> result)
{
    if (!result) {
        currentResult.reset();
        return;
    }
    if (!currentResult) {
        currentResult = std::move(result);
        currentResult->createFeedback(nullptr);
        return;
    }
    if (result->isSameSnap(*currentResult)) {
        // Only the point is copied, so the displayed result and its feedback live on while the
        // cursor moves along the same snap.
        currentResult->point = result->point;
        currentResult->updateFeedback();
        return;
    }
    // Must be collected before the old result is replaced in the next step, so that the new
    // feedback can reuse the curve transients by element id.
    std::map<xjdb::ElementId, std::shared_ptr<SketchCurveTransient>> reuse = currentResult->collectTransients();
    currentResult = std::move(result);
    currentResult->createFeedback(&reuse);
}

// Sets made when the entry is new, and the caller must then fill it. The entry exists from that
// moment, so a curve that yields no points is not computed again in this context.
std::list<std::shared_ptr<SketchSnapObject>>& SketchSnapSystem::cachedPoints(const xjdb::ElementId& id, bool& made)
{
    auto found = contextCache.pointsByEntity.find(id);
    made = found == contextCache.pointsByEntity.end();
    if (made)
        found = contextCache.pointsByEntity.emplace(id, std::list<std::shared_ptr<SketchSnapObject>>()).first;
    return found->second;
}

// Relies on useContext having run for this query, since the context comes from lastContext and not
// from the caller.
std::shared_ptr<SketchSnapResult> SketchSnapSystem::result(const xjge::Vector2& point,
                                                           std::shared_ptr<SketchSnapObject> object)
{
    return makeSketchSnapResult(plane, point, lastContext, std::move(object));
}

std::shared_ptr<SketchSnapResult> SketchSnapSystem::result(const xjge::Vector2& point,
                                                           std::shared_ptr<SketchSnapObject> first,
                                                           std::shared_ptr<SketchSnapObject> second)
{
    return makeSketchSnapResult(plane, point, lastContext, std::move(first), std::move(second));
}
