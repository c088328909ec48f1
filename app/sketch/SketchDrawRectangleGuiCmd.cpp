#include "sketch/SketchDrawRectangleGuiCmd.h"

#include "shell/Application.h"
#include "sketch/SketchDrawing.h"
#include "commands/SnapContexts.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchLine.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawRectangleGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawCenterRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawCenterRectangleGuiCmd")

namespace {

// The corners p0..p3 of the rectangle with p0 and p2 opposite.
std::array<xjge::Vector2, 4> cornersOf(const xjge::Vector2& p0, const xjge::Vector2& p2)
{
    return {p0, xjge::Vector2(p2.x(), p0.y()), p2, xjge::Vector2(p0.x(), p2.y())};
}

// The snap context of a step: a free point, or the second point with the
// sketch and the rectangle's own lines left out.
std::shared_ptr<SketchSnapContext> rectangleContext(int step, const xjdb::ElementId& sketchId,
                                                    MakeSketchRectangle* maker)
{
    auto context = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    if (step == 2)
        context->excludedIds = drawingSnapExclusions(sketchId, maker);
    return context;
}

void refreshSnap(GuiCommand& command)
{
    if (command.sketchSnapSystem)
        command.sketchSnapSystem->update(Application::instance()->getCurrentDatabase());
}

}  // namespace

// ------------------------------------------------------------ maker

void MakeSketchRectangle::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    for (xj3d::SketchLine* line : lines)
        if (line)
            ids.insert(line->getId());
}

bool MakeSketchRectangle::create(const xjdb::ElementId& sketchId, const xjge::Vector2& first)
{
    if (lines[0] || lines[1] || lines[2] || lines[3])
        return false;
    const double d = xj3d::kMinValue;
    firstPoint = first;
    const xjge::Vector2 p0 = mode == kCorner
                                 ? first
                                 : xjge::Vector2(first.x() - ((first.x() + d) - first.x()),
                                                 first.y() - ((first.y() + d) - first.y()));
    const std::array<xjge::Vector2, 4> p = cornersOf(p0, first + xjge::Vector2(d, d));
    std::vector<xj3d::SketchEntity*> made;
    const bool ok = createSketchEntities(
        *this, sketchId, 4,
        [&](int i, xj3d::SketchEntity*& entity) {
            xj3d::SketchLine* line = nullptr;
            const xj::ErrorStatus status = xj3d::SketchLine::create(database, p[i], p[(i + 1) % 4], line);
            entity = line;
            return status;
        },
        made);
    if (!ok)
        return false;
    for (int i = 0; i < 4; ++i)
        lines[i] = static_cast<xj3d::SketchLine*>(made[i]);
    return true;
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
    return changeSketchEntities(*this, {lines[0], lines[1], lines[2], lines[3]}, [&] {
        for (int i = 0; i < 4; ++i)
            if (lines[i]->setStartPoint(p[i]) != 0 || lines[i]->setEndPoint(p[(i + 1) % 4]) != 0)
                return false;
        return true;
    });
}

// ------------------------------------------------------------ by corners

SketchDrawRectangleGuiCmd::~SketchDrawRectangleGuiCmd() = default;

xjap::CmdStartResult SketchDrawRectangleGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    clearCurrentSelection();
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

int SketchDrawRectangleGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    maker.reset();
    return result;
}

void SketchDrawRectangleGuiCmd::setStep(int newStep)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawRectangle", text); };
    step = newStep;
    prompt.clearInput();
    if (step == 1) {
        prompt.setPrompt(tr("Specify the first corner point; you can directly input the coordinate values."));
        prompt.setTitle(tr("Corner point"));
        refreshSnap(*this);
        snapContext = rectangleContext(1, sketchId, nullptr);
    } else if (step == 2) {
        prompt.setPrompt(tr("Specify the other corner point or input length & width."));
        prompt.setTitle(tr("Length & Width"));
        snapContext = rectangleContext(2, sketchId, maker.get());
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

bool SketchDrawRectangleGuiCmd::acceptPoint(int acceptedStep)
{
    if (acceptedStep == 1) {
        if (!Application::instance()->getCurrentDatabase()) {
            restart();
            return false;
        }
        maker = std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCorner);
        if (!maker->create(sketchId, firstCorner)) {
            maker.reset();
            return false;
        }
        setStep(2);
        return true;
    }
    if (acceptedStep != 2)
        return false;
    if (maker) {
        if (!maker->setCorner(otherCorner))
            return false;
        maker->commit();
        maker.reset();
    }
    setStep(1);
    return true;
}

void SketchDrawRectangleGuiCmd::restart()
{
    maker.reset();
    step = 0;
    firstCorner = otherCorner = xjge::Vector2();
    snapContext.reset();
    setStep(1);
}

void SketchDrawRectangleGuiCmd::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

bool SketchDrawRectangleGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                 osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) ||
        !pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), p))
        return true;
    (step == 1 ? firstCorner : otherCorner) = p;
    acceptPoint(step);
    return true;
}

bool SketchDrawRectangleGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 c;
    if ((step != 1 && step != 2) ||
        !pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), c))
        return false;
    if (step == 1) {
        prompt.showLiveValues(event.getX(), event.getY(), {c.x(), c.y()});
        return false;
    }
    const double length = std::fabs(c.x() - firstCorner.x());
    const double width = std::fabs(c.y() - firstCorner.y());
    if (prompt.showLiveValues(event.getX(), event.getY(), {length, width}) && maker)
        maker->setCorner(c);
    return false;
}

bool SketchDrawRectangleGuiCmd::onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        double x = 0.0, y = 0.0;
        if (!parseXY(prompt.typedText, x, y))
            return false;
        firstCorner = xjge::Vector2(x, y);
        return acceptPoint(1);
    }
    if (step != 2)
        return false;
    double length = 0.0, width = 0.0;
    if (!parseXY(prompt.typedText, length, width)) {
        if (!parseNumber(prompt.typedText, length))
            return false;
        width = length;
    }
    xjge::Vector2 cursor;
    if (!pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), cursor))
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
    const xjap::CmdStartResult result = GuiCommand::onStart();
    clearCurrentSelection();
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

void SketchDrawCenterRectangleGuiCmd::cleanup()
{
    step = 0;
    centre = corner = xjge::Vector2();
    snapContext.reset();
    maker.reset();
}

void SketchDrawCenterRectangleGuiCmd::restart()
{
    cleanup();
    setStep(1);
}

void SketchDrawCenterRectangleGuiCmd::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

void SketchDrawCenterRectangleGuiCmd::setStep(int newStep)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawCenterRectangle", text); };
    step = newStep;
    prompt.clearInput();
    if (step == 1) {
        prompt.setPrompt(tr("Specify the rectangle center point; you can directly input the coordinate values."));
        prompt.setTitle(tr("Center point"));
        refreshSnap(*this);
        snapContext = rectangleContext(1, sketchId, nullptr);
    } else if (step == 2) {
        prompt.setPrompt(tr("Specify the rectangle corner point or input length & width."));
        prompt.setTitle(tr("Length & Width"));
        snapContext = rectangleContext(2, sketchId, maker.get());
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

bool SketchDrawCenterRectangleGuiCmd::acceptPoint(int acceptedStep)
{
    if (acceptedStep == 1) {
        if (!Application::instance()->getCurrentDatabase()) {
            restart();
            return false;
        }
        maker = std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCentred);
        if (!maker->create(sketchId, centre)) {
            maker.reset();
            return false;
        }
        setStep(2);
        return true;
    }
    if (acceptedStep != 2)
        return false;
    if (maker) {
        if (!maker->setCorner(corner))
            return false;
        maker->commit();
        maker.reset();
    }
    setStep(1);
    return true;
}

bool SketchDrawCenterRectangleGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                       osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 p;
    if ((step != 1 && step != 2) ||
        !pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), p))
        return true;
    (step == 1 ? centre : corner) = p;
    acceptPoint(step);
    return true;
}

bool SketchDrawCenterRectangleGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event,
                                                  osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 c;
    if ((step != 1 && step != 2) ||
        !pickDrawingPoint(event, adapter, *this, drawingSnapExclusions(sketchId, maker.get()), c))
        return false;
    if (step == 1) {
        prompt.showLiveValues(event.getX(), event.getY(), {c.x(), c.y()});
        return false;
    }
    const double length = std::fabs(2.0 * (c.x() - centre.x()));
    const double width = std::fabs(2.0 * (c.y() - centre.y()));
    if (prompt.showLiveValues(event.getX(), event.getY(), {length, width}) && maker)
        maker->setCorner(c);
    return false;
}

bool SketchDrawCenterRectangleGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    if ((step != 1 && step != 2) || !parseXY(prompt.typedText, x, y))
        return false;
    if (step == 1)
        centre = xjge::Vector2(x, y);
    else
        corner = xjge::Vector2(centre.x() + x / 2.0, centre.y() + y / 2.0);
    return acceptPoint(step);
}
