#include "sketch/SketchDrawCenterLineGuiCmd.h"

#include "sketch/SketchPointSteps.h"

#include <xj3d/SketchCenterLine.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawCenterLineGuiCmd, SketchGuiCmdBase, "SketchDrawCenterLineGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

SketchDrawCenterLineGuiCmd::~SketchDrawCenterLineGuiCmd() = default;

xjap::CmdStartResult SketchDrawCenterLineGuiCmd::onStart()
{
    return startSketchPointSteps(*this, [this] { setStep(1); });
}

int SketchDrawCenterLineGuiCmd::onEnd()
{
    return endSketchPointSteps(*this);
}

std::shared_ptr<MakeSketchCenterLine> SketchDrawCenterLineGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchCenterLine>(this);
}

void SketchDrawCenterLineGuiCmd::setStep(int newStep)
{
    step = newStep;
    showSketchPointStep(
        *this, step,
        {tr("Specify the start point; you can directly input the coordinate values."), tr("Start point")},
        {tr("Specify the end point; you can directly input the coordinate values."), tr("End point")}, snapContext,
        [this]() -> std::shared_ptr<SketchSnapContext> {
            const MakeSketchCenterLine* const made = maker.get();
            const xjdb::ElementId id = made && made->segment() ? made->segment()->getId() : xjdb::ElementId();
            return std::make_shared<SketchDrawLineContext>(id, startPoint);
        });
}

bool SketchDrawCenterLineGuiCmd::acceptPoint(int acceptedStep)
{
    return acceptSketchStepPoint(*this, acceptedStep, startPoint, endPoint);
}

void SketchDrawCenterLineGuiCmd::restart()
{
    restartSketchPointSteps(*this, startPoint, endPoint);
}

void SketchDrawCenterLineGuiCmd::onCancel()
{
    cancelSketchPointStep(*this, step);
}

bool SketchDrawCenterLineGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                  osgGA::GUIActionAdapter& adapter)
{
    return clickSketchStepPoint(*this, event, adapter, startPoint, endPoint);
}

bool SketchDrawCenterLineGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    return followSketchStepPoint(
        *this, event, adapter, [](const xjge::Vector2& p) { return std::vector<double>{p.x(), p.y()}; },
        [](MakeSketchCenterLine& made, const xjge::Vector2& p) { made.setEndPoint(p); });
}

bool SketchDrawCenterLineGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) || !parseTypedPoint(*this, p))
        return false;
    (step == 1 ? startPoint : endPoint) = p;
    return acceptPoint(step);
}
