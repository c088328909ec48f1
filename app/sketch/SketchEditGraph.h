#pragma once

// What the trim and extend graphs share: the curves of a sketch, an R-tree
// of their boxes, parameter sorting and the nodes by id. Only the graphs,
// their commands and their tests include this header.

#include "sketch/CurveParameters.h"

#include <xj3d/RTree.h>
#include <xj3d/Sketch.h>
#include <xjdb/ElementId.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Vector2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace xjdb {
class Database;
class Element;
}  // namespace xjdb
namespace xj3d {
class SketchCurve;
}

// An entry of a graph's R-tree: a curve and its position in the curve list.
struct RTreeNode {
    xjdb::ElementId curveId;
    int64_t index = -1;
    bool operator==(const RTreeNode& other) const { return curveId == other.curveId && index == other.index; }
};

// The boxes of a sketch's curves: 2-D, at most 8 and at least 4 branches.
class SketchCurveBoxTree {
public:
    void insert(const xjge::BoundingBox2& box, const RTreeNode& node);
    // The curve-list positions of the entries whose box overlaps (or touches) `box`.
    std::vector<int64_t> overlapping(const xjge::BoundingBox2& box) const;

private:
    RTree<RTreeNode, double, 2, double, 8, 4> tree;
};

// Every curve of the sketch that is not erased, in the sketch's order.
std::vector<const xj3d::SketchCurve*> collectSketchCurves(const xj3d::Sketch& sketch, const xjdb::Database& database);

// Sorts records by a parameter, ascending; a parameter that is not finite
// becomes unset first, so that the order is a strict weak one and unset
// parameters sort last.
template <class Record>
void sortByParameter(std::vector<Record>& records, double Record::*parameter)
{
    for (Record& record : records)
        if (!std::isfinite(record.*parameter))
            record.*parameter = kUnsetParameter;
    std::sort(records.begin(), records.end(),
              [parameter](const Record& a, const Record& b) { return a.*parameter < b.*parameter; });
}

// What both graphs keep: the sketch, one shared node per curve by id, and
// whether the build succeeded (it fails only for a sketch without database).
template <class Node>
class SketchNodeGraph {
public:
    // The node stored for id, or empty.
    std::shared_ptr<Node> getNode(const xjdb::ElementId& id) const
    {
        const auto it = nodes.find(id);
        return it == nodes.end() ? std::shared_ptr<Node>() : it->second;
    }
    bool isValid() const { return valid; }
    // The database the graph was built from; null for an invalid graph.
    const xjdb::Database* getDatabase() const { return valid && sketch ? sketch->getDatabase() : nullptr; }

    const xj3d::Sketch* sketch;
    double tolerance;
    bool valid = false;
    std::map<xjdb::ElementId, std::shared_ptr<Node>> nodes;

protected:
    SketchNodeGraph(const xj3d::Sketch* sketch, double tolerance) : sketch(sketch), tolerance(tolerance) {}
};

// An arc or elliptical arc whose sweep is this small has no parameters.
constexpr double kMinGraphSweep = 1e-7;
