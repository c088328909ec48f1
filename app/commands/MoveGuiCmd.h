#pragma once

#include "commands/TransformGuiCmd.h"

// The changes of one move run, made inside the maker's group.
class MoveElemens : public GhostMakeElement {
public:
    using GhostMakeElement::GhostMakeElement;

    // Inside a sketch the entities are moved by (x, y) of the vector;
    // outside, a top-level primitive without modifications gets a new
    // position and any other top-level solid a move modification. Elements
    // that cannot be moved stay where they are.
    bool apply(const xjap::SelectionSet& selections, const xjge::Vector3& vector, int environment);
};

// "Move": moves sketch entities, or top-level solids on a working plane, by
// the vector from a base point to a second point, picked or typed.
class MoveGuiCmd : public TransformGuiCmd {
public:
    MoveGuiCmd();
    ~MoveGuiCmd() override;
    XJRX_DECLARE_CLASS(MoveGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n) override;
    bool confirmStep(int n) override;

    xjge::Vector2 basePoint;
    xjge::Vector3 modelBasePoint;
    xjge::Vector2 moveVector;
    xjge::Vector3 modelMoveVector;
    std::shared_ptr<MoveElemens> maker;

private:
    // The point under the cursor: plane coordinates (u, v, 0) inside a
    // sketch, a model point outside.
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector3& point);
};
