#include "sketch/SketchDrawRectangleGuiCmd.h"

#include "commands/SnapContexts.h"
#include "sketch/SketchDrawing.h"
#include "sketch/SketchPointSteps.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchLine.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <array>
#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawRectangleGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawCenterRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawCenterRectangleGuiCmd")

namespace {

// The corners p0..p3 of the rectangle with p0 and p2 opposite.
std::array<xjge::Vector2, 4> cornersOf(const xjge::Vector2& p0, const xjge::Vector2& p2)
{
    return {p0, xjge::Vector2(p2.x(), p0.y()), p2, xjge::Vector2(p0.x(), p2.y())};
}

// The second point snaps with the sketch and the rectangle's own lines left out.
std::shared_ptr<SketchSnapContext> secondCornerContext(const xjdb::ElementId& sketchId, MakeSketchRectangle* maker)
{
    auto context = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    context->excludedIds = drawingSnapExclusions(sketchId, maker);
    return context;
}

}  // namespace

// ------------------------------------------------------------ maker

bool MakeSketchRectangle::create(const xjdb::ElementId& sketchId, const xjge::Vector2& first)
{
    if (!segments.empty())
        return false;
    const double d = xj3d::kMinValue;
    firstPoint = first;
    const xjge::Vector2 p0 = mode == kCorner
                                 ? first
                                 : xjge::Vector2(first.x() - ((first.x() + d) - first.x()),
                                                 first.y() - ((first.y() + d) - first.y()));
    const std::array<xjge::Vector2, 4> p = cornersOf(p0, first + xjge::Vector2(d, d));
    return createSegments(sketchId, {{p[0], p[1]}, {p[1], p[2]}, {p[2], p[3]}, {p[3], p[0]}});
}

bool MakeSketchRectangle::setCorner(const xjge::Vector2& c)
{
    if (!hasLines())
        return false;
    const double d = xj3d::kMinValue;
    const double scale = mode == kCorner ? 1.0 : 2.0;
    if (!(scale * std::fabs(c.x() - firstPoint.x()) >= d) || !(scale * std::fabs(c.y() - firstPoint.y()) >= d))
        return false;
    const xjge::Vector2 p0 = mode == kCorner ? firstPoint : firstPoint * 2.0 - c;
    const std::array<xjge::Vector2, 4> p = cornersOf(p0, c);
    return changeSketchEntities(*this, {segments.begin(), segments.end()}, [&] {
        for (int i = 0; i < 4; ++i)
            if (segments[i]->setStartPoint(p[i]) != 0 || segments[i]->setEndPoint(p[(i + 1) % 4]) != 0)
                return false;
        return true;
    });
}

// ------------------------------------------------------------ by corners

SketchDrawRectangleGuiCmd::~SketchDrawRectangleGuiCmd() = default;

xjap::CmdStartResult SketchDrawRectangleGuiCmd::onStart()
{
    return startSketchPointSteps(*this, [this] { setStep(1); });
}

int SketchDrawRectangleGuiCmd::onEnd()
{
    return endSketchPointSteps(*this);
}

std::shared_ptr<MakeSketchRectangle> SketchDrawRectangleGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCorner);
}

void SketchDrawRectangleGuiCmd::setStep(int newStep)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawRectangle", text); };
    step = newStep;
    showSketchPointStep(
        *this, step,
        {tr("Specify the first corner point; you can directly input the coordinate values."), tr("Corner point")},
        {tr("Specify the other corner point or input length & width."), tr("Length & Width")}, snapContext,
        [this] { return secondCornerContext(sketchId, maker.get()); });
}

bool SketchDrawRectangleGuiCmd::acceptPoint(int acceptedStep)
{
    return acceptSketchStepPoint(*this, acceptedStep, firstCorner, otherCorner);
}

void SketchDrawRectangleGuiCmd::restart()
{
    restartSketchPointSteps(*this, firstCorner, otherCorner);
}

void SketchDrawRectangleGuiCmd::onCancel()
{
    cancelSketchPointStep(*this, step);
}

bool SketchDrawRectangleGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                 osgGA::GUIActionAdapter& adapter)
{
    return clickSketchStepPoint(*this, event, adapter, firstCorner, otherCorner);
}

bool SketchDrawRectangleGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    return followSketchStepPoint(
        *this, event, adapter,
        [this](const xjge::Vector2& c) {
            return std::vector<double>{std::fabs(c.x() - firstCorner.x()), std::fabs(c.y() - firstCorner.y())};
        },
        [](MakeSketchRectangle& made, const xjge::Vector2& c) { made.setCorner(c); });
}

bool SketchDrawRectangleGuiCmd::onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1)
        return parseTypedPoint(*this, firstCorner) && acceptPoint(1);
    if (step != 2)
        return false;
    double length = 0.0, width = 0.0;
    if (!parseXY(prompt.typedText, length, width)) {
        if (!parseNumber(prompt.typedText, length))
            return false;
        width = length;
    }
    xjge::Vector2 cursor;
    if (!pickSketchStepPoint(*this, event, adapter, cursor))
        return false;
    const double x = firstCorner.x() > cursor.x() ? firstCorner.x() - length : firstCorner.x() + length;
    const double y = firstCorner.y() > cursor.y() ? firstCorner.y() - width : firstCorner.y() + width;
    otherCorner = xjge::Vector2(x, y);
    return acceptPoint(2);
}

// ------------------------------------------------------------ by centre

SketchDrawCenterRectangleGuiCmd::~SketchDrawCenterRectangleGuiCmd() = default;

xjap::CmdStartResult SketchDrawCenterRectangleGuiCmd::onStart()
{
    return startSketchPointSteps(*this, [this] { setStep(1); });
}

void SketchDrawCenterRectangleGuiCmd::cleanup()
{
    resetSketchPointSteps(*this, centre, corner);
}

void SketchDrawCenterRectangleGuiCmd::restart()
{
    cleanup();
    setStep(1);
}

void SketchDrawCenterRectangleGuiCmd::onCancel()
{
    cancelSketchPointStep(*this, step);
}

std::shared_ptr<MakeSketchRectangle> SketchDrawCenterRectangleGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCentred);
}

void SketchDrawCenterRectangleGuiCmd::setStep(int newStep)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawCenterRectangle", text); };
    step = newStep;
    showSketchPointStep(
        *this, step,
        {tr("Specify the rectangle center point; you can directly input the coordinate values."), tr("Center point")},
        {tr("Specify the rectangle corner point or input length & width."), tr("Length & Width")}, snapContext,
        [this] { return secondCornerContext(sketchId, maker.get()); });
}

bool SketchDrawCenterRectangleGuiCmd::acceptPoint(int acceptedStep)
{
    return acceptSketchStepPoint(*this, acceptedStep, centre, corner);
}

bool SketchDrawCenterRectangleGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                       osgGA::GUIActionAdapter& adapter)
{
    return clickSketchStepPoint(*this, event, adapter, centre, corner);
}

bool SketchDrawCenterRectangleGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event,
                                                  osgGA::GUIActionAdapter& adapter)
{
    return followSketchStepPoint(
        *this, event, adapter,
        [this](const xjge::Vector2& c) {
            return std::vector<double>{std::fabs(2.0 * (c.x() - centre.x())), std::fabs(2.0 * (c.y() - centre.y()))};
        },
        [](MakeSketchRectangle& made, const xjge::Vector2& c) { made.setCorner(c); });
}

bool SketchDrawCenterRectangleGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    xjge::Vector2 typed;
    if ((step != 1 && step != 2) || !parseTypedPoint(*this, typed))
        return false;
    if (step == 1)
        centre = typed;
    else
        corner = xjge::Vector2(centre.x() + typed.x() / 2.0, centre.y() + typed.y() / 2.0);
    return acceptPoint(step);
}
