#pragma once

#include "commands/SnapContexts.h"
#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjge/Vector2.h>

#include <memory>
#include <set>

class SketchSnapContext;

// The maker of one sketch line: a group holding one leaf that creates the
// line and the live changes merged into it.
class MakeSketchLine : public MakeSketchSegment<xj3d::SketchLine> {
public:
    using MakeSketchSegment::MakeSketchSegment;
};

// "Line": a chain of separate lines, each starting where the last one ended,
// until Escape. The end is clicked or typed as length,angle or as a length
// along the cursor's direction.
class SketchDrawLineGuiCmd : public SketchGuiCmdBase {
public:
    ~SketchDrawLineGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawLineGuiCmd);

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
    std::shared_ptr<MakeSketchLine> newMaker();
    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> getStartTangent() const;
    std::set<xjdb::ElementId> collectSnapExclusions() const;

    int step = 0;
    xjge::Vector2 startPoint;
    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> startTangent;
    xjge::Vector2 endPoint;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchLine> maker;
};
