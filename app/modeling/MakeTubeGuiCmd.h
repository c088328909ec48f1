#pragma once

#include "modeling/MakePrimitiveGuiCmd.h"

class MakeTube;
class SketchCircleTransient;

// "MakeTube": the centre, the outer and the inner radius (the tube is made
// at the end of step 4; a larger inner radius swaps the two) and the height.
class MakeTubeGuiCmd : public MakePrimitiveGuiCmd {
public:
    MakeTubeGuiCmd();
    ~MakeTubeGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeTubeGuiCmd);

    int onEnd() override;
    int onAbort() override { return MakeTubeGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int finished) override;
    void showStepPrompt(int shown) override;

    xjge::Vector2 centerPoint;
    xjge::Vector2 outerPoint;
    xjge::Vector2 innerPoint;
    double height = 0.0;
    std::shared_ptr<MakeTube> maker;
    std::shared_ptr<SketchCircleTransient> outerPreview;
    std::shared_ptr<SketchCircleTransient> innerPreview;
};
