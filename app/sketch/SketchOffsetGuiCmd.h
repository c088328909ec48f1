#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "commands/previews/SketchCurveTransient.h"
#include "scene/Picking.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <memory>
#include <set>

class SketchSnapContext;

namespace xj3d {
class SketchCurve;
class SketchEntity;
}  // namespace xj3d

// The copy of one sketch curve at a distance, made at distance 0 in the
// first leaf of its group and moved live in leaves merged into it.
class OffsetSketchCurve : public GuiCmdMakeElement {
public:
    OffsetSketchCurve(GuiCommand* command, const xjdb::ElementId& sketchId);

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;
    // Makes the zero-distance copy of the curve; false leaves nothing.
    bool create(const xj3d::SketchCurve* curve);
    // The distance of a plane point from the curve; chooses the side.
    virtual double distanceTo(const xjge::Vector2& point) = 0;
    // Moves the copy to the distance on the chosen side; false changes nothing.
    bool setDistance(double distance);

    xj3d::SketchEntity* copy = nullptr;

protected:
    // Reads the curve of the maker's kind; false for another kind or a
    // degenerate curve.
    virtual bool read(const xj3d::SketchCurve* curve) = 0;
    virtual xj::ErrorStatus createCopy(xj3d::SketchEntity*& made) = 0;
    // Gives the copy the geometry of the distance; false refuses it.
    virtual bool place(double distance) = 0;
    // The copy's geometry before any change, when a distance is refused.
    virtual bool canPlace(double distance) const = 0;

    xjdb::ElementId sketchId;
};

// Lines and centre lines: a parallel copy on the side of the normal.
template <class Segment>
class OffsetSketchSegment : public OffsetSketchCurve {
public:
    using OffsetSketchCurve::OffsetSketchCurve;
    double distanceTo(const xjge::Vector2& point) override;

    xjge::Vector2 start, end, direction, normal;

protected:
    bool read(const xj3d::SketchCurve* curve) override;
    xj::ErrorStatus createCopy(xj3d::SketchEntity*& made) override;
    bool place(double distance) override;
    bool canPlace(double) const override { return true; }
};

// Circles and arcs: a concentric copy, outward or inward.
template <class Round>
class OffsetSketchRound : public OffsetSketchCurve {
public:
    using OffsetSketchCurve::OffsetSketchCurve;
    double distanceTo(const xjge::Vector2& point) override;

    xjge::Vector2 center;
    double radius = 0.0;
    double startAngle = 0.0, endAngle = 0.0;  // arcs
    bool outward = true;

protected:
    bool read(const xj3d::SketchCurve* curve) override;
    xj::ErrorStatus createCopy(xj3d::SketchEntity*& made) override;
    bool place(double distance) override;
    bool canPlace(double distance) const override;
    double radiusAt(double distance) const { return outward ? radius + distance : radius - distance; }
};

// "SketchOffset": a parallel or concentric copy of a line, centre line,
// circle or arc through a point or at a typed distance; one undo step per copy.
class SketchOffsetGuiCmd : public SketchGuiCmdBase {
public:
    SketchOffsetGuiCmd();
    ~SketchOffsetGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchOffsetGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n);
    bool acceptStep(int n);
    void updateHover(const xjdb::ElementId& id);
    std::set<xjdb::ElementId> collectSnapExclusions() const;

    int step = 0;
    xjdb::ElementId curveId;
    double distance = 0.0;
    PickSettings pickSettings;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<SketchCurveTransient> hoverPreview;
    std::shared_ptr<OffsetSketchCurve> maker;

private:
    bool pickThroughPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                          xjge::Vector2& point);
};
