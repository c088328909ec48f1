#pragma once

#include "commands/TransformGuiCmd.h"

// The copies of one copy run, made inside the maker's group.
class CopyElemens : public GhostMakeElement {
public:
    using GhostMakeElement::GhostMakeElement;

    // Copies the selected elements through the clipboard's data functions
    // (what the user's clipboard holds stays), adds the copied entities to
    // the sketch and moves them by the vector. Any refused step takes every
    // copy out of the database again: false, nothing made.
    bool apply(const xjap::SelectionSet& selections, const xjge::Vector3& vector, int environment,
               const xjdb::ElementId& sketchId);
};

// "Copy": copies sketch entities of the edited sketch by the vector from a
// base point to a second point, picked or typed.
class CopyGuiCmd : public TransformGuiCmd {
public:
    CopyGuiCmd();
    ~CopyGuiCmd() override;
    XJRX_DECLARE_CLASS(CopyGuiCmd);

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
    std::shared_ptr<CopyElemens> maker;

private:
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
};
