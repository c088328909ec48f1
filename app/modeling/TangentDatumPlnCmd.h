#pragma once

#include "commands/GuiCommand.h"
#include "scene/Picking.h"

#include <xj3d/SketchPlane.h>

#include <memory>

class MakeDatumPlane;
class SelectPreview;
class SelectionSetHighlightor;
class SketchArcTransient;

// "TangentDatumPlane": a datum plane touching a cylindrical face of a
// top-level solid, turned about the cylinder's axis by an angle dragged or
// typed.
class TangentDatumPlnCmd : public GuiCommand {
public:
    TangentDatumPlnCmd();
    ~TangentDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(TangentDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    virtual bool finishStep(int finished);
    void setStep(int newStep);
    // The plane touching the cylinder at theta from its x direction, at
    // mid-height, its normal pointing out of the cylinder.
    xj3d::SketchPlane tangentPlane(double theta) const;

    int step = 0;
    // On the axis at the middle of the face, normal along the axis, x
    // direction the cylinder's own.
    xj3d::SketchPlane axisPlane;
    double radius = 0.0;
    double angle = 0.0;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hover;
    std::shared_ptr<SelectionSetHighlightor> picked;
    std::shared_ptr<SketchArcTransient> arcPreview;
    std::shared_ptr<MakeDatumPlane> maker;

private:
    void dropPicks();
};
