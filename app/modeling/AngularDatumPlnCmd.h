#pragma once

#include "commands/GuiCommand.h"
#include "scene/Picking.h"
#include "scene/SelectionFilter.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <QString>

#include <memory>
#include <set>

class MakeDatumPlane;
class SelectPreview;
class SelectionSetHighlightor;
class SketchCurveTransient;

// Accepts what can give a rotation axis in the held base plane: a planar
// face or a datum plane not parallel to it, or a straight edge lying in it.
class AngularDatumPlnCmdRotationAxisSelFilter : public SelectFilterFunctor {
public:
    explicit AngularDatumPlnCmdRotationAxisSelFilter(const xj3d::SketchPlane& basePlane) : basePlane(basePlane) {}

    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;

    xj3d::SketchPlane basePlane;
};

// "AngularDatumPlane": pick a base plane, then a rotation axis in it (a
// solid edge, or the line a face or datum plane shares with it); the new
// plane turns about that axis by an angle dragged or typed.
class AngularDatumPlnCmd : public GuiCommand {
public:
    AngularDatumPlnCmd();
    ~AngularDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(AngularDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    virtual void initAxisPrompt();
    // Completes a step; false when it was refused or ended the command.
    virtual bool finishStep(int finished);

    void setStep(int newStep);
    // The new plane turned by theta about the axis; the base plane at 0.
    xj3d::SketchPlane rotatedPlane(double theta) const;

    int step = 0;
    xj3d::SketchPlane basePlane;
    QString axisPrompt;
    // The rotation axis and its piece across the new plane's square, in the
    // base plane's (u, v).
    xjge::Vector2 axisPoint;
    xjge::Vector2 axisDirection;
    xjge::Vector2 axisStart;
    xjge::Vector2 axisEnd;
    // Origin at the axis middle, normal along the axis, x direction the base
    // normal x the axis.
    xj3d::SketchPlane rotationFrame;
    double angle = 0.0;
    std::set<xjdb::ElementId> pickExclusion;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hover;
    std::shared_ptr<SelectionSetHighlightor> picked;
    std::shared_ptr<MakeDatumPlane> maker;
    std::shared_ptr<SketchCurveTransient> axisPreview;

protected:
    // Reads the rotation axis from the step-2 pick; false refuses the pick.
    bool takeAxis(const xjap::Selection& selection);
    // Makes the plane on the base plane and re-anchors the base plane on the
    // clipped axis (origin at its middle, x direction along it); the axis is
    // drawn when asked. False after ending the command.
    bool anchorOnAxis(bool drawAxis);
    void setRotationFrame();
    // Moves the made plane there, commits and ends the command.
    void commitAt(const xj3d::SketchPlane& plane);
    void dropPicks();
};

// "PerpendicularDatumPlane": the angular plane at a right angle, made on the
// axis click.
class PerpendicularDatumPlnCmd : public AngularDatumPlnCmd {
public:
    PerpendicularDatumPlnCmd();
    ~PerpendicularDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(PerpendicularDatumPlnCmd);

    bool finishStep(int finished) override;
};

// "ThroughAxisDatumPlane": a plane on the base plane, centred on the picked
// axis with its x direction along it.
class ThroughAxisDatumPlnCmd : public AngularDatumPlnCmd {
public:
    ThroughAxisDatumPlnCmd();
    ~ThroughAxisDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(ThroughAxisDatumPlnCmd);

    void initAxisPrompt() override;
    bool finishStep(int finished) override;
};
