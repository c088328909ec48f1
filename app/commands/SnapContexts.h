#pragma once

#include <xjap/SnapContext.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <memory>
#include <set>

// What an input step tells the snap systems. PointContext goes with every
// 3-D snap query; the sketch contexts go with sketch snap queries and carry
// what those read of the step.

// The context of a 3-D snap query made by point input.
class PointContext : public xjap::SnapContext {};

class SketchSnapContext {
public:
    // A non-null id is also excluded, so the entity being edited is never
    // picked for snapping.
    explicit SketchSnapContext(const xjdb::ElementId& id = xjdb::ElementId::kNull) : editedId(id)
    {
        if (!id.isNull())
            excludedIds.insert(id);
    }
    virtual ~SketchSnapContext() = default;

    xjdb::ElementId editedId;
    std::set<xjdb::ElementId> excludedIds;
};

// A free point: first points of drawing commands, base points, measuring.
class SketchLocateContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;
};

// The second point of a line (or a vector) from a fixed first point.
class SketchDrawLineContext : public SketchSnapContext {
public:
    // The curve the line starts on and its unit tangent there.
    struct SnapStartTangent {
        xjdb::ElementId curveId;
        xjge::Vector2 direction;
    };

    SketchDrawLineContext(const xjdb::ElementId& id, const xjge::Vector2& startPoint)
        : SketchSnapContext(id), startPoint(startPoint)
    {
    }

    xjge::Vector2 startPoint;
    std::shared_ptr<SnapStartTangent> startTangent;
};

// A circle's radius point, or an arc's start point (aligned to the centre).
class SketchDrawCircleContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;

    xjge::Vector2 center;
    bool alignToCenter = false;
};

// An arc's end point or total angle.
class SketchDrawArcContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;

    xjge::Vector2 center;
    double radius = 0.0;
    xjge::Vector2 startPoint;
};
