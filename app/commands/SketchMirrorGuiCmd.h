#pragma once

#include "commands/TransformGuiCmd.h"

// The mirrored copies of one sketch mirror run, inside the maker's group.
class MirrorElemens : public GhostMakeElement {
public:
    using GhostMakeElement::GhostMakeElement;

    // The ghost reflected about the line through a and b of the plane;
    // false for an invalid plane or coinciding points.
    bool updateGhost(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b);
    // New entities of the sketch: the selected entities reflected about the
    // line through a and b. A refused step leaves nothing made: false.
    bool mirror(const xjap::SelectionSet& selections, const xjdb::ElementId& sketchId, const xjge::Vector2& a,
                const xjge::Vector2& b);
};

// "SketchMirror": adds to the edited sketch mirrored copies of the selected
// entities about a line given by two points.
class SketchMirrorGuiCmd : public TransformGuiCmd {
public:
    SketchMirrorGuiCmd();
    ~SketchMirrorGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchMirrorGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n) override;
    bool confirmStep(int n) override;

    xjge::Vector2 startPoint;
    xjge::Vector2 endPoint;
    std::shared_ptr<MirrorElemens> maker;

private:
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
    // The point ends step 2 or 3; false when refused.
    bool takePoint(const xjge::Vector2& point);
};
