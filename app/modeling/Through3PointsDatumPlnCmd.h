#pragma once

#include "commands/GuiCommand.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector3.h>

#include <QString>

#include <memory>

class MakeDatumPlane;
class PointTransient;

// "Through3PointsDatumPlane": a datum plane through three points, each a 3-D
// snap point under the cursor or typed as x, y, z. The plane has its origin
// at the first point, its x direction towards the second and its normal
// along (second - first) x (third - first).
class Through3PointsDatumPlnCmd : public GuiCommand {
public:
    Through3PointsDatumPlnCmd();
    ~Through3PointsDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(Through3PointsDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int newStep);
    // Takes the point for the current step. False when it is refused: a
    // second point on the first (no message), or a third point that leaves
    // the three collinear (message set).
    bool applyPoint(const xjge::Vector3& point, QString& message);

    int step = 0;
    xj3d::SketchPlane plane;
    xjge::Vector3 first;
    xjge::Vector3 second;
    xjge::Vector3 third;
    std::shared_ptr<PointTransient> firstMarker;
    std::shared_ptr<PointTransient> secondMarker;
    std::shared_ptr<PointTransient> thirdMarker;
    std::shared_ptr<MakeDatumPlane> maker;

private:
    // The 3-D snap point under the cursor; false without one.
    bool snappedPoint(const osgGA::GUIEventAdapter& event, xjge::Vector3& point);
    void dropMarkers();
};
