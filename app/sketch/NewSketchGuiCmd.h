#pragma once

#include "commands/GuiCommand.h"

#include <xj3d/SketchPlane.h>

#include <memory>

class SelectPreview;

// "NewSketch": picks a datum plane or a planar solid face (or takes the one
// selected datum plane) and enters a new sketch on it.
class NewSketchGuiCmd : public GuiCommand {
public:
    NewSketchGuiCmd();
    ~NewSketchGuiCmd() override;
    XJRX_DECLARE_CLASS(NewSketchGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return onEnd(); }
    void restart() override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    void setStep(int step);
    void enterSketch();
    bool takePlaneFromSelection(const xjap::Selection& selection);
    // The id of the one selected datum plane, null otherwise.
    xjdb::ElementId getPreselectedDatumPlane() const;

    int step = 0;
    xj3d::SketchPlane plane;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hovered;
};
