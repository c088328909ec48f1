#pragma once

#include "commands/previews/SketchCsysTransient.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <memory>

class SketchSnapContext;

// "RelocateSketchCSYS": a new origin and x direction for the sketch being
// edited, within its plane; every entity is re-expressed in the new
// coordinates, so nothing moves in space. One leaf, then the command ends.
class SketchRelocateCsysGuiCmd : public SketchGuiCmdBase {
public:
    ~SketchRelocateCsysGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchRelocateCsysGuiCmd);

    xjap::CmdStartResult onStart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n);
    bool advance(int n);
    // Replaces the plane by one at the origin with the x axis turned by the
    // angle, and moves every entity back onto its place in space; false
    // changes nothing.
    bool relocate(const xj3d::SketchPlane& plane, const xjge::Vector2& newOrigin, double newAngle);

    int step = 0;
    xjge::Vector2 origin;
    double angle = 0.0;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<SketchCsysTransient> preview;

private:
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
};
