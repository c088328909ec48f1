#pragma once

#include "commands/GuiCommand.h"
#include "scene/SelectionFilter.h"

#include <xjge/Vector3.h>

#include <QString>

#include <map>
#include <memory>

class InvalidSketchToolTip;
class MakeExtrusion;
class SelectPreview;
class ValidSketchTransient;

// Whether a sketch can be extruded and, when not, why.
struct SketchCheckResult {
    bool usable = false;
    QString message;
};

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

    // `sketchId` (from GuiCommand) is the chosen sketch.
    int32_t step = 0;
    xjge::Vector3 basePoint{0.0, 0.0, 0.0};
    double depth = 0.0;
    PickSettings pickSettings;
    std::shared_ptr<ValidSketchTransient> validSketch;
    std::shared_ptr<InvalidSketchToolTip> invalidSketchTip;
    std::map<xjdb::ElementId, SketchCheckResult> sketchChecks;
    std::shared_ptr<MakeExtrusion> maker;

protected:
    // The extrusion depth under the cursor, along the sketch normal through
    // basePoint; false without a view.
    bool depthUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, double& value);
    // The hover check of step 1.
    void hoverSketch(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    const SketchCheckResult& checkSketch(const xjdb::ElementId& id);
    // Ends the command after a failed creation or cut, showing the code.
    void failAndExit(int errorCode);
    void dropMarks();
};

// "ExtrudeCut": the same extrusion as a cut, added to the one top-level
// solid of the model or, when there are several, to the one the user picks.
class ExtrudeCutGuiCmd : public ExtrudeGuiCmd {
public:
    ExtrudeCutGuiCmd();
    ~ExtrudeCutGuiCmd() override;
    XJRX_DECLARE_CLASS(ExtrudeCutGuiCmd);

    void restart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int step) override;
    void setStep(int step) override;
    std::shared_ptr<MakeExtrusion> createMaker() override;

    std::shared_ptr<SelectPreview> hoveredSolid;
};

// Lets a pick stop on top-level solids that are not cuts only.
class SolidToCutSelectPreFilter : public SelectPreFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;
};

// Whether the current database holds a sketch of that id, without owner,
// whose profile passes the profile check (the reason goes into `message`).
bool isUsableProfileSketch(const xjdb::ElementId& id, QString& message);
