#pragma once

#include "scene/SketchEntityGripGizmo.h"

// The grips of each kind of sketch entity, by grip index.

// The point's one grip.
class SketchPointGripGizmo : public SketchEntityGripGizmo {
public:
    explicit SketchPointGripGizmo(const xjdb::Element* element);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
};

// 0 start, 1 end (each snapped as a line drawn from the other end), 2 the
// midpoint, which moves the line parallel to itself.
class SketchLineGripGizmo : public SketchEntityGripGizmo {
public:
    SketchLineGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
    std::shared_ptr<SketchSnapContext> getSnapContext() const override;

    int getGrip() const { return grip; }

protected:
    int grip;
    xjge::Vector2 recordedStart, recordedEnd, recordedMiddle;
};

// The same grips on a centre line.
class SketchCenterLineGripGizmo : public SketchLineGripGizmo {
public:
    using SketchLineGripGizmo::SketchLineGripGizmo;
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
};

// 0 the centre; 1 to 4 the quadrant points at 0, 90, 180 and 270 degrees,
// which change only the radius.
class SketchCircleGripGizmo : public SketchEntityGripGizmo {
public:
    SketchCircleGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
    std::shared_ptr<SketchSnapContext> getSnapContext() const override;

private:
    int grip;
};

// 0 the centre; 1 start, 2 end and 3 middle point, each of which makes the
// arc anew through three points.
class SketchArcGripGizmo : public SketchEntityGripGizmo {
public:
    SketchArcGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;

private:
    int grip;
    xjge::Vector2 recordedStart, recordedEnd, recordedMiddle;
};

// 0 the centre; 1 and 3 the major axis ends; 2 and 4 the minor axis ends.
// A minor radius dragged past the major one is allowed during the drag; the
// release swaps the axes so that the ratio is at most 1 again.
class SketchEllipseGripGizmo : public SketchEntityGripGizmo {
public:
    SketchEllipseGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
    void finishDrag(xjdb::Database* database, bool finished) override;

private:
    int grip;
    double recordedMajorRadius = 0.0, recordedMinorRadius = 0.0;
};

// 0 the centre; 1 and 2 the major axis ends; 3 and 4 the minor axis ends;
// 5 start and 6 end point. The axis swap keeps the start and end points.
class SketchEllipseArcGripGizmo : public SketchEntityGripGizmo {
public:
    SketchEllipseArcGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;
    void finishDrag(xjdb::Database* database, bool finished) override;

private:
    int grip;
    double recordedMajorRadius = 0.0, recordedMinorRadius = 0.0;
};

// One grip per defining point (fit or control point).
class SketchSplineGripGizmo : public SketchEntityGripGizmo {
public:
    SketchSplineGripGizmo(const xjdb::Element* element, int grip);
    xjge::Vector2 getGripPoint() const override;
    bool captureState(xjdb::Database* database) override;
    // A move that leaves no curve (a fit point dropped on its neighbour) is
    // refused: the spline keeps its last curve.
    bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) override;

private:
    int grip;
};
