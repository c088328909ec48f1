#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjge/Vector2.h>

#include <memory>
#include <set>

namespace xj3d {
class SketchCenterLine;
}
class SketchSnapContext;

// The maker of one centre line (see MakeSketchLine).
class MakeSketchCenterLine : public GuiCmdMakeElement {
public:
    using GuiCmdMakeElement::GuiCmdMakeElement;

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;
    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& start);
    bool setEndPoint(const xjge::Vector2& point);

    xj3d::SketchCenterLine* centerLine = nullptr;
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

    int step = 0;
    xjge::Vector2 startPoint;
    xjge::Vector2 endPoint;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchCenterLine> maker;
};
