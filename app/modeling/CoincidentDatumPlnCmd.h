#pragma once

#include "commands/GuiCommand.h"
#include "scene/Picking.h"

#include <xj3d/SketchPlane.h>

#include <memory>

class MakeDatumPlane;
class SelectPreview;

// "CoincidentDatumPlane": one click on a datum plane or a planar solid face
// makes a datum plane lying on it. The new plane holds its own copy of the
// plane; it does not follow later changes of what was picked.
class CoincidentDatumPlnCmd : public GuiCommand {
public:
    CoincidentDatumPlnCmd();
    ~CoincidentDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(CoincidentDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int newStep);
    bool finishStep(int finished);

    int step = 0;
    xj3d::SketchPlane plane;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hover;
    std::shared_ptr<MakeDatumPlane> maker;
};
