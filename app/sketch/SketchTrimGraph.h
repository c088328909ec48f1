#pragma once

#include "sketch/SketchEditGraph.h"

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <map>
#include <memory>
#include <vector>

namespace xjdb {
class Database;
}
namespace xj3d {
class Sketch;
}

class SketchTrimGraph;

// An end or an intersection of a curve, measured on the curve; `other` is
// null for the curve's own start and end points.
struct TrimPoint {
    double param;
    xjge::Vector2 point;
    xjdb::ElementId other;
};

// The piece between two points of a curve; usable only when both params
// lie within [0, 1]. On a closed curve lower > upper runs across the seam.
struct TrimPiece {
    TrimPoint lower;
    TrimPoint upper;
    bool isUsable() const;
    static TrimPiece empty();
};

class SketchTrimNode {
public:
    explicit SketchTrimNode(const xjdb::ElementId& id);

    // Recomputes every param from the curve in the database and sorts.
    void updateParameters(const xjdb::Database* database);
    // Whether the curve, or a curve made from it by trimming, still passes
    // through the point.
    bool containsPoint(const xjdb::Database* database, const xjge::Vector2& point) const;
    // A node for another curve with a copy of the points.
    std::shared_ptr<SketchTrimNode> cloneAs(const xjdb::ElementId& id) const;
    // The piece between the usable points nearest below and above the pick's
    // parameter; the whole curve when it has no inner boundary.
    TrimPiece findPiece(const SketchTrimGraph& graph, const xjge::Vector2& pick, double tolerance) const;

    xjdb::ElementId id;
    std::vector<TrimPoint> points;
    std::vector<std::shared_ptr<SketchTrimNode>> derived;
};

// The intersections of the curves of a sketch, built once and kept current
// by the trim command.
class SketchTrimGraph : public SketchNodeGraph<SketchTrimNode> {
public:
    SketchTrimGraph(const xj3d::Sketch* sketch, double tolerance);

    // False for an empty node or an id already present.
    bool addNode(const std::shared_ptr<SketchTrimNode>& node);
    TrimPiece findPiece(const xjdb::ElementId& id, const xjge::Vector2& pick) const;

private:
    bool init();
};
