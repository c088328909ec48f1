#pragma once

#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchDrawCircleGuiCmd.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <array>
#include <memory>
#include <vector>

class CenterPointTransient;
class SketchCircleTransient;

namespace xj3d {
class SketchArc;
}

// The maker of one arc, made with a tiny sweep and shaped live.
class MakeSketchArc : public MakeSketchEntity<xj3d::SketchArc> {
public:
    using MakeSketchEntity::MakeSketchEntity;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, double radius, double startAngle,
                double endAngle);
    // The counter-clockwise sweep from the start angle, reduced below 2 pi;
    // false below kMinValue.
    bool setSweep(double sweep);
};

// The arc of "ArcBy3Points": a quarter circle from the cursor to the first
// end point, or the arc between both ends through the third point.
class MakeSketchArcBy3Points : public MakeSketchArc {
public:
    using MakeSketchArc::MakeSketchArc;

    bool update(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3, bool threePoints);
};

// "Arc": the centre, the start point (or radius,angle) and the total angle
// swept counter-clockwise.
class SketchDrawArcGuiCmd : public SketchMakerSteps<MakeSketchArc> {
public:
    ~SketchDrawArcGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawArcGuiCmd);

    std::shared_ptr<MakeSketchArc> newMaker() override;
    void cleanup() override;

    xjge::Vector2 center;
    xjge::Vector2 startPoint;
    double radius = 0.0;
    double startAngle = 0.0;
    std::shared_ptr<SketchCircleTransient> circlePreview;
    std::shared_ptr<CenterPointTransient> centerMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    bool acceptSweep(double sweep);
};

// "ArcBy3Points": both end points, then a point the arc passes through.
class SketchDrawArcBy3PointsGuiCmd : public SketchThreePointSteps<MakeSketchArcBy3Points> {
public:
    ~SketchDrawArcBy3PointsGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawArcBy3PointsGuiCmd);

    std::shared_ptr<MakeSketchArcBy3Points> newMaker() override;
    void cleanup() override;
    // Puts the centre cross on the arc's present centre.
    void updateCenterMarker();

    std::shared_ptr<CenterPointTransient> centerMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};
