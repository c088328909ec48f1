#pragma once

#include "commands/GuiCommand.h"
#include "scene/Picking.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <memory>

class MakeDatumPlane;
class SelectPreview;
class SelectionSetHighlightor;

// "ParallelDatumPlane": pick a datum plane or planar solid face, then give
// the distance of the new plane along its normal by moving the cursor, by a
// click through a snapped point, or typed.
class ParallelDatumPlnCmd : public GuiCommand {
public:
    ParallelDatumPlnCmd();
    ~ParallelDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(ParallelDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int newStep);
    bool finishStep(int finished);

    int step = 0;
    xj3d::SketchPlane basePlane;
    // Where the base plane was clicked, in its (u, v).
    xjge::Vector2 basePoint;
    double distance = 0.0;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hover;
    std::shared_ptr<SelectionSetHighlightor> picked;
    std::shared_ptr<MakeDatumPlane> maker;

private:
    // The signed distance along the base normal of the point under the cursor.
    bool distanceUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, double& value);
};
