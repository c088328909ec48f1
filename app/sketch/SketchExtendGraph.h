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

class SketchExtendGraph;

// A point where a curve, prolonged, meets another curve (or another curve,
// prolonged, meets it), measured on the node's curve.
struct ExtendCandidate {
    double parameter;
    xjge::Vector2 point;
    xjdb::ElementId curveId;
};

// The parameter range of a curve after an extension: the side that is not
// extended keeps 0 (start) or 1 (end) with the curve's own end point.
struct ExtendRange {
    ExtendCandidate start;
    ExtendCandidate end;
    // Both parameters finite and neither the unset value.
    bool isValid() const;
};

// The candidates of one curve, sorted by parameter once computed.
class SketchExtendNode {
public:
    explicit SketchExtendNode(const xjdb::ElementId& id);

    void addCandidate(const xjge::Vector2& point, const xjdb::ElementId& otherId);
    // Recomputes every parameter from the curve in the database and sorts.
    void updateParameters(const xjdb::Database* database);
    // The segment rule: signed distance from the start over the length.
    void updateSegmentParameters(const xjge::Vector2& start, const xjge::Vector2& end);
    // The range the curve takes when its end nearest the plane point grows
    // to the nearest usable candidate beyond it; not valid when the curve
    // cannot grow at all, (0, 1) when the chosen end has nothing to reach.
    ExtendRange computeExtension(const SketchExtendGraph& graph, const xjge::Vector2& point) const;

    xjdb::ElementId id;
    std::vector<ExtendCandidate> candidates;
    bool closed = false;
};

// The intersections of the prolonged curves of a sketch. The prolonged
// curves are read once, when the graph is built; a node's candidates are
// gathered from them the first time the node is asked for and then kept, so
// that starting costs time and memory in proportion to the curves, not to
// their pairs (a line's prolongation meets nearly every other line).
class SketchExtendGraph : public SketchNodeGraph<SketchExtendNode> {
public:
    SketchExtendGraph(const xj3d::Sketch* sketch, double tolerance);
    ~SketchExtendGraph();
    SketchExtendGraph(const SketchExtendGraph&) = delete;
    SketchExtendGraph& operator=(const SketchExtendGraph&) = delete;

    // The node stored for id with all its candidates, or empty.
    std::shared_ptr<SketchExtendNode> getNode(const xjdb::ElementId& id) const;
    // The node stored for id as it stands: its candidates may not have been
    // gathered yet.
    std::shared_ptr<SketchExtendNode> findNode(const xjdb::ElementId& id) const;

private:
    struct Prolongations;

    bool init();

    std::unique_ptr<Prolongations> prolongations;
};

// Whether the candidate's other curve still passes through its point: any
// point of a closed curve, a point within the extent of an open one.
bool isCandidateValid(const xjdb::Database* database, const SketchExtendGraph& graph,
                      const ExtendCandidate& candidate);

// A box around the ellipse (not the tightest).
void ellipseBoundingBox(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio,
                        xjge::Vector2& min, xjge::Vector2& max);
