#include "sketch/SketchDrawLineGuiCmd.h"

#include "shell/Application.h"
#include "sketch/CurveParameters.h"
#include "sketch/SketchDrawing.h"
#include "sketch/SketchPointSteps.h"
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

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

// ------------------------------------------------------------ command

SketchDrawLineGuiCmd::~SketchDrawLineGuiCmd() = default;

xjap::CmdStartResult SketchDrawLineGuiCmd::onStart()
{
    return startSketchPointSteps(*this, [this] { setStep(1); });
}

int SketchDrawLineGuiCmd::onEnd()
{
    return endSketchPointSteps(*this);
}

std::shared_ptr<MakeSketchLine> SketchDrawLineGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchLine>(this);
}

void SketchDrawLineGuiCmd::setStep(int newStep)
{
    step = newStep;
    showSketchPointStep(
        *this, step,
        {tr("Specify the start point; you can directly input the coordinate values."), tr("Start point")},
        {tr("Specify the end point; you can directly input the values."), tr("Length & Angle")}, snapContext,
        [this]() -> std::shared_ptr<SketchSnapContext> {
            const MakeSketchLine* const made = maker.get();
            const xjdb::ElementId lineId = made && made->segment() ? made->segment()->getId() : xjdb::ElementId();
            auto context = std::make_shared<SketchDrawLineContext>(lineId, startPoint);
            if (startTangent)
                context->startTangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>(*startTangent);
            return context;
        });
}

std::set<xjdb::ElementId> SketchDrawLineGuiCmd::collectSnapExclusions() const
{
    return drawingSnapExclusions(sketchId, maker.get());
}

bool SketchDrawLineGuiCmd::acceptPoint(int acceptedStep)
{
    if (!acceptSketchStepPoint(*this, acceptedStep, startPoint, endPoint))
        return false;
    if (acceptedStep == 2) {
        // The next line starts where this one ended.
        startPoint = endPoint;
        startTangent.reset();
        acceptPoint(1);
    }
    return true;
}

void SketchDrawLineGuiCmd::restart()
{
    startTangent.reset();
    restartSketchPointSteps(*this, startPoint, endPoint);
}

void SketchDrawLineGuiCmd::onCancel()
{
    cancelSketchPointStep(*this, step);
}

bool SketchDrawLineGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) || !pickSketchStepPoint(*this, event, adapter, p))
        return true;
    if (step == 1) {
        startPoint = p;
        startTangent = getStartTangent();
    } else {
        endPoint = p;
    }
    acceptPoint(step);
    return true;
}

bool SketchDrawLineGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    return followSketchStepPoint(
        *this, event, adapter,
        [this](const xjge::Vector2& p) {
            const xjge::Vector2 d = p - startPoint;
            double angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, d);
            if (std::isnan(angle))
                angle = 0.0;
            return std::vector<double>{d.length(), angle * kDegreesPerRadian};
        },
        [](MakeSketchLine& made, const xjge::Vector2& p) { made.setEndPoint(p); });
}

bool SketchDrawLineGuiCmd::onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        if (!parseTypedPoint(*this, startPoint))
            return false;
        startTangent.reset();
        return acceptPoint(1);
    }
    if (step != 2)
        return false;
    double length = 0.0, angle = 0.0;
    double degrees = 0.0;
    if (parseXY(prompt.typedText, length, degrees)) {
        angle = degrees * M_PI / 180.0;
    } else if (parseNumber(prompt.typedText, length)) {
        xjge::Vector2 cursor;
        if (!pickSketchStepPoint(*this, event, adapter, cursor))
            return false;
        angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, cursor - startPoint);
        if (std::isnan(angle))
            angle = 0.0;
    } else {
        return false;
    }
    if (!std::isfinite(length) || !std::isfinite(angle))
        return false;
    endPoint = startPoint + xjge::Vector2(length * std::cos(angle), length * std::sin(angle));
    return acceptPoint(2);
}

std::shared_ptr<SketchDrawLineContext::SnapStartTangent> SketchDrawLineGuiCmd::getStartTangent() const
{
    if (!sketchSnapSystem || !sketchSnapSystem->currentResult)
        return {};
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return {};
    const SketchSnapResult& result = *sketchSnapSystem->currentResult;
    bool met = false;
    xjdb::ElementId curveId;
    xjge::Vector2 direction;
    for (const SnapResultItem& item : result.items) {
        if (!item.object)
            continue;
        const int type = item.object->getType();
        if (type != kEndPoint && type != kPointOnCurve && type != kMiddlePoint)
            continue;
        const xjdb::Element* element = database->getElement(item.object->entityId);
        if (!element)
            continue;
        const xjrx::ClassInfo& kind = element->getClassInfo();
        const xj3d::SketchCurveImpl* impl = nullptr;
        double t = 0.0;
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
        if (!impl || t == kUnsetParameter)
            continue;
        met = true;
        curveId = item.object->entityId;
        direction = impl->getDirectionAt(t, true);
        direction.normalize();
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
