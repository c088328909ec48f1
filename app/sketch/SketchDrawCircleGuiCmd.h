#pragma once

#include "commands/SnapContexts.h"
#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CenterPointTransient;
class PointTransient;
class SketchCircleTransient;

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

// The steps of the commands that shape a curve through three points, each
// clicked or typed: the first makes the curve (`make`), the second and the
// third reshape it live and when accepted through the maker's update; the
// third commits it. `shaped` runs after each live or accepted update.
template <class Maker>
class SketchThreePointSteps : public SketchMakerSteps<Maker> {
public:
    void cleanup() override
    {
        SketchMakerSteps<Maker>::cleanup();
        points = {};
    }

    std::array<xjge::Vector2, 3> points;

protected:
    std::vector<SketchPointStep> threePointSteps(const std::array<SketchStepPrompt, 3>& prompts,
                                                 const std::function<bool(const xjge::Vector2&)>& make,
                                                 const std::function<void(int step, bool accepted)>& shaped)
    {
        SketchPointStep first;
        first.prompt = prompts[0];
        // A first point that cannot be made ends the command.
        first.accept = [this, make](const xjge::Vector2& p) {
            points[0] = p;
            this->maker = this->newMaker();
            if (!make(p)) {
                this->maker.reset();
                this->exitCommand();
                return false;
            }
            this->setStep(2);
            return true;
        };
        SketchPointStep second;
        second.prompt = prompts[1];
        second.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
            return std::make_shared<SketchDrawLineContext>(curveId(), points[0]);
        };
        SketchPointStep third;
        third.prompt = prompts[2];
        third.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
            return std::make_shared<SketchLocateContext>(curveId());
        };
        for (SketchPointStep* step : {&second, &third}) {
            const int number = step == &second ? 2 : 3;
            auto update = [this, number](const xjge::Vector2& p) {
                return number == 2 ? this->maker->update(points[0], p, p, false)
                                   : this->maker->update(points[0], points[1], p, true);
            };
            step->follow = [update, shaped, number](const xjge::Vector2& p) {
                update(p);
                shaped(number, false);
            };
            step->accept = [this, update, shaped, number](const xjge::Vector2& p) {
                if (!this->maker) {
                    this->exitCommand();
                    return false;
                }
                if (!update(p))
                    return false;
                points[number - 1] = p;
                shaped(number, true);
                if (number == 2) {
                    this->setStep(3);
                    return true;
                }
                return this->commitAfter([](Maker&) { return true; });
            };
        }
        return {first, second, third};
    }

    xjdb::ElementId curveId() const
    {
        return this->maker && this->maker->element ? this->maker->elementId : xjdb::ElementId();
    }
};

// "CircleBy3Points": three points on the circle, clicked or typed.
class SketchDrawCircleBy3PointsGuiCmd : public SketchThreePointSteps<MakeSketchCircleBy3Points> {
public:
    ~SketchDrawCircleBy3PointsGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCircleBy3PointsGuiCmd);

    std::shared_ptr<MakeSketchCircleBy3Points> newMaker() override;
    void cleanup() override;

    std::shared_ptr<PointTransient> firstMarker;
    std::shared_ptr<PointTransient> secondMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};

// The marker of a placed point of the circle, arc and spline commands.
std::shared_ptr<PointTransient> makePlacedPointMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point);
// The cross at a centre, shown.
std::shared_ptr<CenterPointTransient> makeCenterMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point);
// The preview circle about a centre, shown and of radius 0 until the cursor moves.
std::shared_ptr<SketchCircleTransient> makeCirclePreview(const xj3d::SketchPlane& plane, const xjge::Vector2& center);
