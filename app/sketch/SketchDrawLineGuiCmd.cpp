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

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

// ------------------------------------------------------------ maker

void MakeSketchLine::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (line)
        ids.insert(line->getId());
}

bool MakeSketchLine::create(const xjdb::ElementId& sketchId, const xjge::Vector2& start)
{
    if (line)
        return false;
    std::vector<xj3d::SketchEntity*> made;
    const bool ok = createSketchEntities(
        *this, sketchId, 1,
        [&](int, xj3d::SketchEntity*& entity) {
            xj3d::SketchLine* created = nullptr;
            const xj::ErrorStatus status = xj3d::SketchLine::create(
                database, start, start + xjge::Vector2(xj3d::kMinValue, 0.0), created);
            entity = created;
            return status;
        },
        made);
    if (ok)
        line = static_cast<xj3d::SketchLine*>(made.front());
    return ok;
}

bool MakeSketchLine::setEndPoint(const xjge::Vector2& point)
{
    if (!line || (point - line->getStartPoint()).length() < xj3d::kMinValue)
        return false;
    return changeSketchEntities(*this, {line}, [&] { return line->setEndPoint(point) == 0; });
}

// ------------------------------------------------------------ command

SketchDrawLineGuiCmd::~SketchDrawLineGuiCmd() = default;

xjap::CmdStartResult SketchDrawLineGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    clearCurrentSelection();
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

int SketchDrawLineGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    maker.reset();
    return result;
}

void SketchDrawLineGuiCmd::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    if (step == 1) {
        prompt.setPrompt(tr("Specify the start point; you can directly input the coordinate values."));
        prompt.setTitle(tr("Start point"));
        if (sketchSnapSystem)
            sketchSnapSystem->update(Application::instance()->getCurrentDatabase());
        snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    } else if (step == 2) {
        prompt.setPrompt(tr("Specify the end point; you can directly input the values."));
        prompt.setTitle(tr("Length & Angle"));
        const xjdb::ElementId lineId = maker && maker->line ? maker->line->getId() : xjdb::ElementId();
        auto context = std::make_shared<SketchDrawLineContext>(lineId, startPoint);
        if (startTangent)
            context->startTangent = std::make_shared<SketchDrawLineContext::SnapStartTangent>(*startTangent);
        snapContext = context;
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

std::set<xjdb::ElementId> SketchDrawLineGuiCmd::collectSnapExclusions() const
{
    return drawingSnapExclusions(sketchId, maker.get());
}

bool SketchDrawLineGuiCmd::acceptPoint(int acceptedStep)
{
    if (acceptedStep == 1) {
        if (!Application::instance()->getCurrentDatabase()) {
            restart();
            return false;
        }
        maker = std::make_shared<MakeSketchLine>(this);
        if (!maker->create(sketchId, startPoint)) {
            maker.reset();
            return false;
        }
        setStep(2);
        return true;
    }
    if (acceptedStep != 2)
        return false;
    if (maker) {
        if (!maker->getDatabase() || !maker->getGroup() || !maker->line || maker->isCommitted())
            return false;
        if (!maker->setEndPoint(endPoint))
            return false;
        maker->commit();
        maker.reset();
    }
    setStep(1);
    startPoint = endPoint;
    startTangent.reset();
    acceptPoint(1);
    return true;
}

void SketchDrawLineGuiCmd::restart()
{
    maker.reset();
    step = 0;
    startPoint = endPoint = xjge::Vector2();
    startTangent.reset();
    snapContext.reset();
    setStep(1);
}

void SketchDrawLineGuiCmd::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

bool SketchDrawLineGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if (!pickDrawingPoint(event, adapter, *this, collectSnapExclusions(), p))
        return true;
    if (step == 1) {
        startPoint = p;
        startTangent = getStartTangent();
        acceptPoint(1);
    } else if (step == 2) {
        endPoint = p;
        acceptPoint(2);
    }
    return true;
}

bool SketchDrawLineGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) || !pickDrawingPoint(event, adapter, *this, collectSnapExclusions(), p))
        return false;
    if (step == 1) {
        prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()});
        return false;
    }
    const xjge::Vector2 d = p - startPoint;
    double angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, d);
    if (std::isnan(angle))
        angle = 0.0;
    if (prompt.showLiveValues(event.getX(), event.getY(), {d.length(), angle * kDegreesPerRadian}) && maker)
        maker->setEndPoint(p);
    return false;
}

bool SketchDrawLineGuiCmd::onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        double x = 0.0, y = 0.0;
        if (!parseXY(prompt.typedText, x, y))
            return false;
        startPoint = xjge::Vector2(x, y);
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
        if (!pickDrawingPoint(event, adapter, *this, collectSnapExclusions(), cursor))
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
