#pragma once

#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjge/Vector2.h>

#include <memory>

class SketchSnapContext;

// The maker of one centre line (see MakeSketchLine).
class MakeSketchCenterLine : public MakeSketchSegment<xj3d::SketchCenterLine> {
public:
    using MakeSketchSegment::MakeSketchSegment;
};

// "CenterLine": one construction axis from a start to an end point (both
// clicked or typed as x,y); the next one needs a new start point.
class SketchDrawCenterLineGuiCmd : public SketchGuiCmdBase {
public:
    ~SketchDrawCenterLineGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCenterLineGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return onEnd(); }
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int step);
    bool acceptPoint(int step);
    std::shared_ptr<MakeSketchCenterLine> newMaker();

    int step = 0;
    xjge::Vector2 startPoint;
    xjge::Vector2 endPoint;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchCenterLine> maker;
};
