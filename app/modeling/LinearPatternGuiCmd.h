#pragma once

#include "modeling/PatternGuiCmd.h"

#include <xj3d/SketchPlane.h>

class LinearPatternGuiCmdPreSelFilter : public TopLevelSolidPreSelFilter {};

// "LinearPattern": the solid, then a datum plane whose x direction is
// direction 1 and whose y direction is direction 2, then counts and spacings
// in a dialog.
class LinearPatternGuiCmd : public PatternGuiCmd {
public:
    // The most instances one pattern may hold, the source included.
    static constexpr unsigned long long kMaxInstances = 10000;

    LinearPatternGuiCmd();
    ~LinearPatternGuiCmd() override;
    XJRX_DECLARE_CLASS(LinearPatternGuiCmd);

    int onEnd() override;
    int onAbort() override { return LinearPatternGuiCmd::onEnd(); }
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;
    void setStep(int newStep) override;
    void acceptStep(int accepted) override;

    bool applyPattern(unsigned int count1, double spacing1, unsigned int count2, double spacing2,
                      xj::ErrorStatus& status);

    xj3d::SketchPlane plane;
    std::shared_ptr<SelectPreview> planeHover;
};
