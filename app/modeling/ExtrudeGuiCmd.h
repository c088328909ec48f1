#pragma once

#include "commands/GuiCommand.h"
#include "modeling/CutCommand.h"
#include "modeling/ProfileSketchPick.h"

#include <xjge/Vector3.h>

#include <memory>

class MakeExtrusion;

// "Extrude": pick a sketch with a closed profile, then give the depth by
// moving the cursor along the sketch normal or by typing it; the solid grows
// live and the whole command is one undo step.
class ExtrudeGuiCmd : public GuiCommand {
public:
    ExtrudeGuiCmd();
    ~ExtrudeGuiCmd() override;
    XJRX_DECLARE_CLASS(ExtrudeGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    // Ends a step; true when the step was accepted.
    virtual bool finishStep(int step);
    // Enters a step: prompt, typed-input box, cursor and pick settings.
    virtual void setStep(int step);
    virtual std::shared_ptr<MakeExtrusion> createMaker();

    int getStep() const { return step; }
    const std::shared_ptr<MakeExtrusion>& getMaker() const { return maker; }

    static constexpr const char* kContext = "ExtrudeGuiCmd";

    // `sketchId` (from GuiCommand) is the chosen sketch.
    int32_t step = 0;
    xjge::Vector3 basePoint{0.0, 0.0, 0.0};
    double depth = 0.0;
    ProfileSketchPick sketchPick;
    std::shared_ptr<MakeExtrusion> maker;

protected:
    // The extrusion depth under the cursor, along the sketch normal through
    // basePoint; false without a view.
    bool depthUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, double& value);
    // Takes the sketch picked in step 1, the depth measured from `base`.
    void takeSketch(const xjdb::ElementId& id, const xjge::Vector3& base);
};

// "ExtrudeCut": the same extrusion as a cut, added to the one top-level
// solid of the model or, when there are several, to the one the user picks.
class ExtrudeCutGuiCmd : public CutCommand<ExtrudeGuiCmd, 3> {
public:
    ExtrudeCutGuiCmd();
    ~ExtrudeCutGuiCmd() override;
    XJRX_DECLARE_CLASS(ExtrudeCutGuiCmd);

    bool finishStep(int step) override;
    std::shared_ptr<MakeExtrusion> createMaker() override;
};
