#pragma once

#include "modeling/MakePrimitiveGuiCmd.h"

class MakeSphere;
class RadiusTransient;

// "MakeSphere": the centre on the working plane (the sphere is made there at
// once), then the radius as the in-plane distance to the cursor.
class MakeSphereGuiCmd : public MakePrimitiveGuiCmd {
public:
    MakeSphereGuiCmd();
    ~MakeSphereGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeSphereGuiCmd);

    int onEnd() override;
    int onAbort() override { return MakeSphereGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int finished) override;
    void showStepPrompt(int shown) override;

    xjge::Vector2 centerPoint;
    double radius = 0.0;
    std::shared_ptr<MakeSphere> maker;
    std::shared_ptr<RadiusTransient> preview;
};
