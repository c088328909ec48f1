#pragma once

#include "commands/GuiCommand.h"
#include "scene/Picking.h"
#include "scene/SelectionFilter.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector3.h>

#include <Standard_Handle.hxx>

#include <memory>

class Geom_Curve;
class MakeDatumPlane;
class PointTransient;
class SelectPreview;
class SelectionSetHighlightor;

// What the normal-to-curve command reads from the picked curve.
struct PickedCurve {
    // How the position is shown and typed: 0 line (a distance), 1 circle
    // and 2 ellipse (an angle in degrees), 100 any other curve.
    int valueKind = 100;
    opencascade::handle<Geom_Curve> curve;
    // The curve parameter of the plane; first the picked end's.
    double parameter = 0.0;
    xjge::Vector3 endPoint;
    // The plane the cursor is read on while the plane slides; invalid for
    // curves that do not slide (neither line, circle nor ellipse).
    xj3d::SketchPlane curvePlane = xj3d::SketchPlane::kInvalid;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
};

// Accepts a curve element with a built edge, an edge of a top-level solid
// with a 3-D curve, or a sketch curve.
class NormalToEdgeDatumPlnCmdSelFilter : public SelectFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;
};

// A face or edge selection names an edge of a solid no feature owns, and a
// 3-D curve can be had for it (built when missing).
bool isCurveEdgeOfTopLevelSolid(xjdb::Database* database, const xjap::Selection& selection);
// The picked curve, its kind and the end nearer the pick. False for what
// gives no curve.
bool curveDataFromSelection(const xjap::Selection& selection, PickedCurve& picked);
// The plane through the curve's point at t (clamped to the curve's range),
// normal to the curve: on an open curve the normal points away from the
// nearer end. False where the curve has no tangent.
bool planeNormalToCurve(const opencascade::handle<Geom_Curve>& curve, double t, xj3d::SketchPlane& plane);

// "NormalToCurveDatumPlane": a datum plane normal to a solid edge, a curve
// element or a sketch curve, first at the end nearer the pick; on lines,
// circles and ellipses it then slides along the curve under the cursor or
// to a typed distance or angle.
class NormalToEdgeDatumPlnCmd : public GuiCommand {
public:
    NormalToEdgeDatumPlnCmd();
    ~NormalToEdgeDatumPlnCmd() override;
    XJRX_DECLARE_CLASS(NormalToEdgeDatumPlnCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    virtual bool finishStep(int finished);
    void setStep(int newStep);

    int step = 0;
    PickedCurve pickedCurve;
    xj3d::SketchPlane normalPlane;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hover;
    std::shared_ptr<SelectionSetHighlightor> picked;
    std::shared_ptr<PointTransient> endMarker;
    std::shared_ptr<MakeDatumPlane> maker;

private:
    // The curve parameter nearest the cursor's point on the curve plane.
    bool parameterUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, double& t);
    void dropPicks();
};
