#pragma once

#include "modeling/MakePrimitiveGuiCmd.h"

class MakeTorus;
class RadiusTransient;
class SketchCircleTransient;

// "MakeTorus": the centre, the major radius (the torus is made at its end)
// and the minor radius, which never exceeds the major one.
class MakeTorusGuiCmd : public MakePrimitiveGuiCmd {
public:
    MakeTorusGuiCmd();
    ~MakeTorusGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeTorusGuiCmd);

    int onEnd() override;
    int onAbort() override { return MakeTorusGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int finished) override;
    void showStepPrompt(int shown) override;

    xjge::Vector2 centerPoint;
    xjge::Vector2 majorPoint;
    double minorRadius = 0.0;
    std::shared_ptr<MakeTorus> maker;
    std::shared_ptr<SketchCircleTransient> preview;
    std::shared_ptr<RadiusTransient> radiusLine;
};
