#pragma once

#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

class LineTransient;
class SketchEllipseTransient;

namespace xj3d {
class SketchEllipse;
class SketchEllipseArc;
}  // namespace xj3d

// The maker of one ellipse, made circle-shaped from its major axis.
class MakeSketchEllipse : public MakeSketchEntity<xj3d::SketchEllipse> {
public:
    using MakeSketchEntity::MakeSketchEntity;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, const xjge::Vector2& axis);
    // The radius across the major axis. Without swapping a radius above the
    // major one is kept as a ratio above 1; with it the axes are swapped.
    bool setOtherRadius(double radius, bool swapAxes);
};

// The maker of one elliptical arc, made with equal start and end angles.
class MakeSketchEllipseArc : public MakeSketchEntity<xj3d::SketchEllipseArc> {
public:
    using MakeSketchEntity::MakeSketchEntity;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, const xjge::Vector2& axis,
                double ratio, double startAngle, double endAngle);
    bool setEndAngle(double angle);
};

// What both ellipse commands share: the guide line from the centre, made
// hidden at the start and hidden again for each new entity.
template <class Maker>
class SketchEllipseSteps : public SketchMakerSteps<Maker> {
public:
    xjap::CmdStartResult onStart() override;
    void cleanup() override;

    xjge::Vector2 center;
    xjge::Vector2 axisVector;
    double otherRadius = 0.0;
    std::shared_ptr<LineTransient> axisLine;

protected:
    // The centre step and the axis step up to the acceptance of the axis.
    SketchPointStep centerStep(const char* context);
    SketchPointStep axisStep(const char* context);
    void showAxisLine(const xjge::Vector2& end);
    virtual void makePreviews() {}
    virtual void hidePreviews();
};

// "Ellipse": the centre, the major-axis vector and the other radius.
class SketchDrawEllipseGuiCmd : public SketchEllipseSteps<MakeSketchEllipse> {
public:
    ~SketchDrawEllipseGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawEllipseGuiCmd);

    std::shared_ptr<MakeSketchEllipse> newMaker() override;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    bool acceptOtherRadius(double radius);
};

// "EllipseArc": as "Ellipse", then the start and the end angle measured
// counter-clockwise from the major axis.
class SketchDrawEllipseArcGuiCmd : public SketchEllipseSteps<MakeSketchEllipseArc> {
public:
    ~SketchDrawEllipseArcGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawEllipseArcGuiCmd);

    std::shared_ptr<MakeSketchEllipseArc> newMaker() override;

    double startAngle = 0.0;
    double endAngle = 0.0;
    std::shared_ptr<SketchEllipseTransient> ellipsePreview;

protected:
    std::vector<SketchPointStep> pointSteps() override;
    void makePreviews() override;
    void hidePreviews() override;

private:
    // The angle of the cursor from the major axis; NaN at the centre.
    double angleOf(const xjge::Vector2& p) const;
    bool acceptOtherRadius(double radius);
    bool acceptStartAngle(double angle);
    bool acceptEndAngle(double angle);
};
