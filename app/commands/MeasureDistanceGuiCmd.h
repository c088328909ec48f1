#pragma once

#include "commands/GuiCmdControls.h"
#include "commands/GuiCommand.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <memory>

class LineTransient;
class SketchSnapContext;

// The distance field that follows the cursor, 12 pixels right of and above it.
class MeasureDistanceGuiCmdControls : public GuiCmdControls {
public:
    MeasureDistanceGuiCmdControls();
    ~MeasureDistanceGuiCmdControls() override;

    // The distance with four decimals.
    void showDistance(double distance);

    GuiCmdLabel* label = nullptr;

protected:
    void timerEvent(QTimerEvent* event) override;
};

// "MeasureDistance": shows the distance from a picked start point to the
// cursor until the end point is picked; nothing in the document changes.
class MeasureDistanceGuiCmd : public GuiCommand {
public:
    MeasureDistanceGuiCmd();
    ~MeasureDistanceGuiCmd() override;
    XJRX_DECLARE_CLASS(MeasureDistanceGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return onEnd(); }
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    std::shared_ptr<GuiCmdControls> createControls() override;

    void setStep(int n);
    void confirmStep(int n);

    int step = 0;
    xj3d::SketchPlane plane;
    xjge::Vector3 startPoint;
    xjge::Vector2 planeStartPoint;
    xjge::Vector3 endPoint;
    xjge::Vector2 planeEndPoint;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<LineTransient> line;
    MeasureDistanceGuiCmdControls* measureControls = nullptr;

private:
    // The point under the cursor in model space and, inside a sketch, in
    // plane coordinates.
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector3& point,
                   xjge::Vector2& planePoint);
};
