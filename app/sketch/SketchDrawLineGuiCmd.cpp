/*
 * Draws a chain of separate straight lines, each created at its start point and stretched live
 * until its end is accepted. The start step records the point and, when it was clicked on a
 * circle, arc or spline, the curve's direction there, which the end step hands to its snap
 * context. Accepting an end finishes that line, copies endPoint to startPoint and makes the next
 * line from there, so the end step serves the whole chain.
 */
#include "sketch/SketchDrawLineGuiCmd.h"

#include "shell/Application.h"
#include "sketch/CurveParameters.h"
#include "sketch/SketchDrawing.h"
#include "snap/SketchSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawLineGuiCmd, SketchGuiCmdBase, "SketchDrawLineGuiCmd")

namespace {

// A curve direction shorter than this after normalising has none.
constexpr double kValidDirection = 0.5;

// The translation context is fixed to this command, so its texts are looked up separately from
// those of other sketch commands.
QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

// ------------------------------------------------------------ command

SketchDrawLineGuiCmd::~SketchDrawLineGuiCmd() = default;

std::shared_ptr<MakeSketchLine> SketchDrawLineGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchLine>(this);
}

std::vector<SketchPointStep> SketchDrawLineGuiCmd::pointSteps()
{
    SketchPointStep start;
    start.prompt = {tr("Specify the start point; you can directly input the coordinate values."), tr("Start point")};
    // The tangent is read from the current snap result, which belongs to the click itself.
    start.clicked = [this] { startTangent = getStartTangent(); };
    start.parse = [this](const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, xjge::Vector2& p) {
        if (!parseTypedPoint(*this, p))
            return false;
        // A typed point did not come from a snap, so a direction kept from an earlier click must
        // not apply to it.
        startTangent.reset();
        return true;
    };
    start.accept = [this](const xjge::Vector2& p) {
        // startPoint has to be set before the end step runs, since its snap context, measuring and
        // parsing all start from it.
        startPoint = p;
        return makeAt(p);
    };

    SketchPointStep end;
    end.prompt = {tr("Specify the end point; you can directly input the values."), tr("Length & Angle")};
    end.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        // The id stays null until the maker has a segment.
        const xjdb::ElementId lineId = maker && maker->segment() ? maker->segment()->getId() : xjdb::ElementId();
        auto context = std::make_shared<SketchDrawLineContext>(lineId, startPoint);
        // The context gets its own copy of the tangent, so resetting startTangent later does not
        // affect a context already handed out.
        if (startTangent)
            context->startTangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>(*startTangent);
        return context;
    };
    end.parse = [this](const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& p) {
        return parseEnd(event, adapter, p);
    };
    // Gives the length and the angle from the X axis in degrees, in the order parseEnd reads them:
    // start (0, 0) and cursor (0, 5) show 5 and 90. At the start point itself the angle is NaN and
    // is shown as 0.
    end.measure = [this](const xjge::Vector2& p) {
        const xjge::Vector2 d = p - startPoint;
        double angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, d);
        if (std::isnan(angle))
            angle = 0.0;
        return std::vector<double>{d.length(), angle * kDegreesPerRadian};
    };
    end.follow = [this](const xjge::Vector2& p) { maker->setEndPoint(p); };
    end.accept = [this](const xjge::Vector2& p) {
        endPoint = p;
        if (!finishAt(p))
            return false;
        // The next line starts where this one ended.
        startPoint = endPoint;
        // The next line starts at the end of a straight line, not at a clicked curve, so the old
        // tangent would steer it wrongly.
        startTangent.reset();
        makeAt(startPoint);
        return true;
    };
    return {start, end};
}

bool SketchDrawLineGuiCmd::parseEnd(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                    xjge::Vector2& end)
{
    double length = 0.0, angle = 0.0;
    double degrees = 0.0;
    // The pair is tried first. Typing 10,90 from start (2, 3) gives the end (2, 13).
    if (parseXY(prompt.typedText, length, degrees)) {
        angle = degrees * M_PI / 180.0;
    } else if (parseNumber(prompt.typedText, length)) {
        // A lone number takes its direction from the cursor: 10 with the cursor at 45 degrees
        // moves the end by about (7.07, 7.07). With the cursor on the start point the direction
        // falls back to the X axis, and if no cursor point can be picked the input is refused.
        xjge::Vector2 cursor;
        if (!pickStepPoint(event, adapter, cursor))
            return false;
        angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, cursor - startPoint);
        if (std::isnan(angle))
            angle = 0.0;
    } else {
        return false;
    }
    // The output is written only after this check, so refused input leaves the caller's point
    // unchanged.
    if (!std::isfinite(length) || !std::isfinite(angle))
        return false;
    end = startPoint + xjge::Vector2(length * std::cos(angle), length * std::sin(angle));
    return true;
}

// Returns an empty pointer when there is no snap result, no open database or no snapped curve with
// a usable direction.
std::shared_ptr<SketchDrawLineContext::SnapStartTangent> SketchDrawLineGuiCmd::getStartTangent() const
{
    if (!sketchSnapSystem() || !sketchSnapSystem()->currentResult)
        return {};
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return {};
    const SketchSnapResult& result = *sketchSnapSystem()->currentResult;
    bool met = false;
    xjdb::ElementId curveId;
    xjge::Vector2 direction;
    for (const SnapResultItem& item : result.items) {
        if (!item.object)
            continue;
        const int type = item.object->getType();
        // Other snap types are passed over; only these three are used to find a curve direction.
        if (type != kEndPoint && type != kPointOnCurve && type != kMiddlePoint)
            continue;
        const xjdb::Element* element = database->getElement(item.object->entityId);
        if (!element)
            continue;
        const xjrx::ClassInfo& kind = element->getClassInfo();
        const xj3d::SketchCurveImpl* impl = nullptr;
        double t = 0.0;
        // Class descriptors are compared by address, so only these exact classes match. A snapped
        // straight line leaves impl null and gives no tangent.
        if (&kind == &xj3d::SketchCircle::desc()) {
            t = circleParameterAt(*xj3d::SketchCircle::cast(element), result.point);
            impl = dynamic_cast<const xj3d::SketchCurveImpl*>(element->getImpl());
        } else if (&kind == &xj3d::SketchArc::desc()) {
            t = arcParameterAt(*xj3d::SketchArc::cast(element), result.point);
            impl = dynamic_cast<const xj3d::SketchCurveImpl*>(element->getImpl());
        } else if (&kind == &xj3d::SketchSpline::desc()) {
            t = splineParameterAt(*xj3d::SketchSpline::cast(element), result.point, kParameterSnapTolerance);
            impl = dynamic_cast<const xj3d::SketchCurveImpl*>(element->getImpl());
        }
        // The helpers report a point they cannot place on the curve with kUnsetParameter.
        if (!impl || t == kUnsetParameter)
            continue;
        met = true;
        curveId = item.object->entityId;
        direction = impl->getDirectionAt(t, true);
        direction.normalize();
        // The first usable direction wins. A degenerate one stays near zero length after
        // normalising, so the search goes on to the next item.
        if (direction.length() >= kValidDirection)
            break;
    }
    if (!met || !(direction.length() > kValidDirection))
        return {};
    auto tangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>();
    tangent->curveId = curveId;
    tangent->direction = direction;
    return tangent;
}
