#include "sketch/SketchDrawCenterLineGuiCmd.h"

#include "shell/Application.h"
#include "sketch/SketchDrawing.h"
#include "commands/SnapContexts.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchCenterLine.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawCenterLineGuiCmd, SketchGuiCmdBase, "SketchDrawCenterLineGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

void MakeSketchCenterLine::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (centerLine)
        ids.insert(centerLine->getId());
}

bool MakeSketchCenterLine::create(const xjdb::ElementId& sketchId, const xjge::Vector2& start)
{
    if (centerLine)
        return false;
    std::vector<xj3d::SketchEntity*> made;
    const bool ok = createSketchEntities(
        *this, sketchId, 1,
        [&](int, xj3d::SketchEntity*& entity) {
            xj3d::SketchCenterLine* created = nullptr;
            const xj::ErrorStatus status = xj3d::SketchCenterLine::create(
                database, start, start + xjge::Vector2(xj3d::kMinValue, 0.0), created);
            entity = created;
            return status;
        },
        made);
    if (ok)
        centerLine = static_cast<xj3d::SketchCenterLine*>(made.front());
    return ok;
}

bool MakeSketchCenterLine::setEndPoint(const xjge::Vector2& point)
{
    if (!centerLine || (point - centerLine->getStartPoint()).length() < xj3d::kMinValue)
        return false;
    return changeSketchEntities(*this, {centerLine}, [&] { return centerLine->setEndPoint(point) == 0; });
}

SketchDrawCenterLineGuiCmd::~SketchDrawCenterLineGuiCmd() = default;

xjap::CmdStartResult SketchDrawCenterLineGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    clearCurrentSelection();
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

int SketchDrawCenterLineGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    maker.reset();
    return result;
}

void SketchDrawCenterLineGuiCmd::setStep(int newStep)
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
        prompt.setPrompt(tr("Specify the end point; you can directly input the coordinate values."));
        prompt.setTitle(tr("End point"));
        const xjdb::ElementId id = maker && maker->centerLine ? maker->centerLine->getId() : xjdb::ElementId();
        snapContext = std::make_shared<SketchDrawLineContext>(id, startPoint);
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

bool SketchDrawCenterLineGuiCmd::acceptPoint(int acceptedStep)
{
    if (acceptedStep == 1) {
        if (!Application::instance()->getCurrentDatabase()) {
            restart();
            return false;
        }
        maker = std::make_shared<MakeSketchCenterLine>(this);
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
        if (!maker->getDatabase() || !maker->getGroup() || !maker->centerLine || maker->isCommitted())
            return false;
        if (!maker->setEndPoint(endPoint))
            return false;
        maker->commit();
        maker.reset();
    }
    setStep(1);
    return true;
}

void SketchDrawCenterLineGuiCmd::restart()
{
    maker.reset();
    step = 0;
    startPoint = endPoint = xjge::Vector2();
    snapContext.reset();
    setStep(1);
}

void SketchDrawCenterLineGuiCmd::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

bool SketchDrawCenterLineGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                  osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if (!pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), p))
        return true;
    if (step == 1) {
        startPoint = p;
        acceptPoint(1);
    } else if (step == 2) {
        endPoint = p;
        acceptPoint(2);
    }
    return true;
}

bool SketchDrawCenterLineGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) ||
        !pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), p))
        return false;
    if (prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()}) && step == 2 && maker)
        maker->setEndPoint(p);
    return false;
}

bool SketchDrawCenterLineGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    if ((step != 1 && step != 2) || !parseXY(prompt.typedText, x, y))
        return false;
    (step == 1 ? startPoint : endPoint) = xjge::Vector2(x, y);
    return acceptPoint(step);
}
