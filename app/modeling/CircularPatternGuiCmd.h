#pragma once

#include "modeling/PatternGuiCmd.h"

#include <xjap/Selection.h>
#include <xjge/Vector3.h>

class SelectionSetHighlightor;

class CircularPatternGuiCmdPreSelFilter : public TopLevelSolidPreSelFilter {};

// "CircularPattern": the solid, then a cylindrical face of another top-level
// solid whose axis the copies turn about, then total angle, count and
// direction in a dialog.
class CircularPatternGuiCmd : public PatternGuiCmd {
public:
    CircularPatternGuiCmd();
    ~CircularPatternGuiCmd() override;
    XJRX_DECLARE_CLASS(CircularPatternGuiCmd);

    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void setStep(int newStep) override;
    void acceptStep(int accepted) override;

    // Total angle in radians.
    bool applyPattern(double totalAngle, unsigned int count, bool counterClockwise, xj::ErrorStatus& status);

    xjap::Selection axisFace = xjap::Selection::kNull;
    std::shared_ptr<SelectPreview> faceHover;
    std::shared_ptr<SelectionSetHighlightor> picked;
    xjge::Vector3 centre{0.0, 0.0, 0.0};
    xjge::Vector3 axis{0.0, 0.0, 1.0};
};
