#pragma once

#include "modeling/MakePrimitiveGuiCmd.h"

class MakeBox;
class RectTransient;

// "MakeBox": two corners of the base rectangle on the working plane, then
// the height along its normal; the box grows live from the height step on.
class MakeBoxGuiCmd : public MakePrimitiveGuiCmd {
public:
    MakeBoxGuiCmd();
    ~MakeBoxGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeBoxGuiCmd);

    int onEnd() override;
    int onAbort() override { return MakeBoxGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int finished) override;
    void showStepPrompt(int shown) override;

    xjge::Vector2 startPoint;
    xjge::Vector2 endPoint;
    double height = 0.0;
    std::shared_ptr<MakeBox> maker;
    std::shared_ptr<RectTransient> preview;
};
