#pragma once

#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <array>
#include <memory>
#include <vector>

class CenterPointTransient;
class PointTransient;

namespace xj3d {
class SketchCircle;
}

// The maker of one circle, made at kMinValue and grown live.
class MakeSketchCircle : public MakeSketchEntity<xj3d::SketchCircle> {
public:
    using MakeSketchEntity::MakeSketchEntity;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, double radius);
    // False for a radius below kMinValue or one the kernel refuses (the
    // circle keeps its last size).
    bool setRadius(double radius);
};

// The circle of "CircleBy3Points": through two points (on their diameter)
// or through three.
class MakeSketchCircleBy3Points : public MakeSketchCircle {
public:
    using MakeSketchCircle::MakeSketchCircle;

    bool update(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3, bool threePoints);
};

// "Circle": the centre, then the radius (clicked or typed).
class SketchDrawCircleGuiCmd : public SketchMakerSteps<MakeSketchCircle> {
public:
    ~SketchDrawCircleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCircleGuiCmd);

    std::shared_ptr<MakeSketchCircle> newMaker() override;
    void cleanup() override;

    xjge::Vector2 center;
    std::shared_ptr<CenterPointTransient> centerMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    bool acceptRadius(double radius);
};

// "CircleBy3Points": three points on the circle, clicked or typed.
class SketchDrawCircleBy3PointsGuiCmd : public SketchMakerSteps<MakeSketchCircleBy3Points> {
public:
    ~SketchDrawCircleBy3PointsGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCircleBy3PointsGuiCmd);

    std::shared_ptr<MakeSketchCircleBy3Points> newMaker() override;
    void cleanup() override;

    std::array<xjge::Vector2, 3> points;
    std::shared_ptr<PointTransient> firstMarker;
    std::shared_ptr<PointTransient> secondMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};

// The marker of a placed point of the circle, arc and spline commands.
std::shared_ptr<PointTransient> makePlacedPointMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point);
// The cross at a centre, shown.
std::shared_ptr<CenterPointTransient> makeCenterMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point);
