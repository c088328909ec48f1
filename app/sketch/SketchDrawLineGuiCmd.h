#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "sketch/SketchGuiCmdBase.h"
#include "commands/SnapContexts.h"

#include <xjge/Vector2.h>

#include <memory>
#include <set>

namespace xj3d {
class SketchLine;
}
class SketchSnapContext;

// The maker of one sketch line: a group holding one leaf that creates the
// line and the live changes merged into it.
class MakeSketchLine : public GuiCmdMakeElement {
public:
    using GuiCmdMakeElement::GuiCmdMakeElement;

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;

    // The line from start to start + (kMinValue, 0) in the sketch.
    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& start);
    // Refuses an end closer than kMinValue to the start.
    bool setEndPoint(const xjge::Vector2& point);

    xj3d::SketchLine* line = nullptr;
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
    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> getStartTangent() const;
    std::set<xjdb::ElementId> collectSnapExclusions() const;

    int step = 0;
    xjge::Vector2 startPoint;
    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> startTangent;
    xjge::Vector2 endPoint;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchLine> maker;
};
