#pragma once

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <memory>
#include <set>

// What a sketch command's current input step tells the sketch snap system:
// the entity being drawn or edited (never a snap target of its own step) and
// further ids that snapping ignores. One context per step.
class SketchSnapContext {
public:
    explicit SketchSnapContext(const xjdb::ElementId& id = xjdb::ElementId()) : editedId(id)
    {
        if (!id.isNull())
            excludedIds.insert(id);
    }
    virtual ~SketchSnapContext() = default;

    xjdb::ElementId editedId;
    std::set<xjdb::ElementId> excludedIds;
};

// A free point: first points of drawing commands, base points.
class SketchLocateContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;
};

// The second point of a segment whose first point is fixed.
class SketchDrawLineContext : public SketchSnapContext {
public:
    // The curve a line starts on and its unit tangent at the start point.
    struct SnapStartTangent {
        xjdb::ElementId curveId;
        xjge::Vector2 direction;
    };

    SketchDrawLineContext(const xjdb::ElementId& id, const xjge::Vector2& start)
        : SketchSnapContext(id), startPoint(start)
    {
    }

    xjge::Vector2 startPoint;
    std::shared_ptr<SnapStartTangent> startTangent;
};

// A point on a circle about a known centre.
class SketchDrawCircleContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;

    xjge::Vector2 center;
    bool alignToCenter = false;
};

// The end of an arc of known centre, radius and start.
class SketchDrawArcContext : public SketchSnapContext {
public:
    using SketchSnapContext::SketchSnapContext;

    xjge::Vector2 center;
    double radius = 0.0;
    xjge::Vector2 startPoint;
};
