#pragma once

#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

class LineTransient;
class PointTransient;
class SnapCoordinatePoint;

namespace xj3d {
class SketchSpline;
}

// The maker of one spline through fit points (mode 1) or by control points
// (mode 2), made from its start point and reshaped as points come.
class MakeSketchSpline : public MakeSketchEntity<xj3d::SketchSpline> {
public:
    MakeSketchSpline(GuiCommand* command, int mode) : MakeSketchEntity(command), mode(mode) {}

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& start);
    // The spline through or on these points (at least two). A list the
    // kernel cannot make a curve of is refused: the spline stays as it was.
    bool setPoints(const std::vector<xjge::Vector2>& points);
    // The points followed by one more.
    bool setPointsWith(const std::vector<xjge::Vector2>& points, const xjge::Vector2& extra);

    int mode = 0;
    std::vector<xjge::Vector2> workPoints;
};

// The spline commands: a start point, then one point after another until
// the spline closes on its start, Escape or a double click finishes it.
// Registered for completeness with mode 0, which makes no spline.
class SketchDrawSplineGuiCmd : public SketchMakerSteps<MakeSketchSpline> {
public:
    SketchDrawSplineGuiCmd();
    ~SketchDrawSplineGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawSplineGuiCmd);

    std::shared_ptr<MakeSketchSpline> newMaker() override;
    void cleanup() override;
    void onCancel() override;
    bool onLeftDoubleClick(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    // Whether the points placed close the spline.
    virtual bool isClosedLoop() const { return false; }
    // A candidate next to the start point once the spline may close
    // becomes the start point itself.
    virtual xjge::Vector2 snapToStartPoint(const std::vector<xjge::Vector2>& placed,
                                           const xjge::Vector2& candidate) const
    {
        return candidate;
    }

    int mode = 0;
    xjge::Vector2 startPoint;
    xjge::Vector2 newPoint;
    std::vector<xjge::Vector2> points;
    std::vector<std::shared_ptr<PointTransient>> pointMarkers;
    std::vector<std::shared_ptr<LineTransient>> polygonLines;
    std::shared_ptr<LineTransient> rubberBand;
    std::shared_ptr<SnapCoordinatePoint> closingSnapPoint;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    void addClosingSnapPoint();
    void enterNextPoint();
    // Commits the spline of the points placed (two at least) and starts over.
    void finish();
};

class SketchDrawSplineGuiCmd_FitPoints : public SketchDrawSplineGuiCmd {
public:
    SketchDrawSplineGuiCmd_FitPoints();
    ~SketchDrawSplineGuiCmd_FitPoints() override;
    XJRX_DECLARE_CLASS(SketchDrawSplineGuiCmd_FitPoints);

    bool isClosedLoop() const override;
    xjge::Vector2 snapToStartPoint(const std::vector<xjge::Vector2>& placed,
                                   const xjge::Vector2& candidate) const override;
};

class SketchDrawSplineGuiCmd_ControlPoints : public SketchDrawSplineGuiCmd {
public:
    SketchDrawSplineGuiCmd_ControlPoints();
    ~SketchDrawSplineGuiCmd_ControlPoints() override;
    XJRX_DECLARE_CLASS(SketchDrawSplineGuiCmd_ControlPoints);

    bool isClosedLoop() const override;
    xjge::Vector2 snapToStartPoint(const std::vector<xjge::Vector2>& placed,
                                   const xjge::Vector2& candidate) const override;
};
