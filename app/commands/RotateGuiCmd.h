#pragma once

#include "commands/TransformGuiCmd.h"
#include "commands/previews/GuiCmdTransient.h"

namespace osg {
class Geometry;
}

// The baseline (drawn as a long ray) and the arm of a rotation.
class RotateTransient : public GuiCmdTransient {
public:
    RotateTransient();
    ~RotateTransient() override;

    // From s through t, 10000 units long when t is apart from s.
    void setBaseline(const xjge::Vector3& s, const xjge::Vector3& t);
    void setArm(const xjge::Vector3& s, const xjge::Vector3& t);
    void showBaseline(bool visible);
    void showArm(bool visible);

    osg::ref_ptr<osg::Geometry> baseline;
    osg::ref_ptr<osg::Geometry> arm;
};

// The changes of one rotation, made inside the maker's group.
class RotateElements : public GhostMakeElement {
public:
    using GhostMakeElement::GhostMakeElement;

    // Keeps the centre and the axis and builds the ghost.
    bool buildPreview(const xjap::SelectionSet& selections, const xjge::Vector3& modelBase,
                      const xjge::Vector2& planeBase, const xjge::Vector3& axis);
    // The ghost turned by the angle about the axis through the centre.
    void turnGhost(double angle);
    // Inside a sketch the entities turn about the plane centre; outside, a
    // top-level primitive without modifications gets a new placement and any
    // other top-level solid a rotate modification.
    bool apply(const xjap::SelectionSet& selections, double angle, int environment);

    xjge::Vector2 planeBasePoint;
    xjge::Vector3 modelBasePoint;
    xjge::Vector3 axis;

private:
    void rotateSolids(xjdb::Transaction& leaf, const std::set<xjdb::ElementId>& ids, double angle);
};

// "Rotate": turns sketch entities, or top-level solids about an axis normal
// to a working plane, by the angle from a baseline to a second arm.
class RotateGuiCmd : public TransformGuiCmd {
public:
    RotateGuiCmd();
    ~RotateGuiCmd() override;
    XJRX_DECLARE_CLASS(RotateGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n) override;
    bool confirmStep(int n) override;

    // The sketch plane inside a sketch, the working plane outside.
    const xj3d::SketchPlane& planeOfWork() const { return inSketch == 1 ? sketchPlane : workingPlane; }

    xjge::Vector2 startPoint;
    xjge::Vector3 modelStartPoint;
    xjge::Vector3 modelEndPoint;
    xjge::Vector2 endPoint;
    double angle = 0.0;
    bool counterClockwise = true;
    double lastAngle = 0.0;
    std::shared_ptr<RotateElements> maker;
    std::shared_ptr<RotateTransient> transient;

private:
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
    // Counter-clockwise angle from the baseline to the arm through p.
    double angleTo(const xjge::Vector2& p) const;
};
