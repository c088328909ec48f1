#pragma once

#include "commands/CommandGeometryUtils.h"
#include "scene/Picking.h"
#include "scene/SelectionFilter.h"
#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class LineTransient;
class SelectionSetHighlightor;
class SelectPreview;

namespace xj3d {
class SketchArc;
class SketchCircle;
}  // namespace xj3d

// One common tangent of two curves: its contact on curve A and on curve B.
struct TangentCandidate {
    xjge::Vector2 pointA;
    xjdb::ElementId idA;
    xjge::Vector2 pointB;
    xjdb::ElementId idB;
};

// The common tangents of each pair of curves met, keyed by the pair with
// the smaller id first.
using TangentCache = std::map<std::pair<xjdb::ElementId, xjdb::ElementId>, std::vector<TangentCandidate>>;

// The tangent segments of a routine as candidates, A being its first curve.
std::vector<TangentCandidate> makeTangentCandidates(const xjdb::ElementId& idA, const xjdb::ElementId& idB,
                                                    const std::vector<TangentSegment>& segments);

// Lets the pick take circles and arcs only; once the first curve is picked,
// only those that share a tangent with it (their tangents are then cached).
class DrawLineTangentPreFilter : public SelectPreFilterFunctor {
public:
    DrawLineTangentPreFilter(const xjdb::ElementId& firstId, TangentCache* cache) : firstId(firstId), cache(cache) {}
    ~DrawLineTangentPreFilter() override;

    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;

    // 0 when the curves have common tangents (now cached), 2 otherwise.
    int tangentsCircleCircle(const xj3d::SketchCircle& first, const xj3d::SketchCircle& second);
    int tangentsCircleArc(const xj3d::SketchCircle& circle, const xj3d::SketchArc& arc);
    int tangentsArcArc(const xj3d::SketchArc& arc, const xj3d::SketchArc& other);

    xjdb::ElementId firstId;
    TangentCache* cache;

private:
    int store(const xjdb::ElementId& idA, const xjdb::ElementId& idB, bool found,
              const std::vector<TangentSegment>& segments);
};

// The maker of the tangent line: made whole in one leaf.
class MakeSketchTangentLine : public MakeSketchSegments<xj3d::SketchLine> {
public:
    using MakeSketchSegments::MakeSketchSegments;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& start, const xjge::Vector2& end)
    {
        return createSegments(sketchId, {{start, end}});
    }
};

// "LineTangent": a circle or arc picked near the wanted contact, then a
// second one; the common tangent nearest to both picks becomes a line.
class SketchDrawLineTangentGuiCmd : public SketchGuiCmdBase {
public:
    SketchDrawLineTangentGuiCmd();
    ~SketchDrawLineTangentGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawLineTangentGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int step);
    bool acceptPick(int step);
    // The cached tangent of the two curves nearest to both points.
    bool findTangentLine(const xjdb::ElementId& id1, const xjge::Vector2& p1, const xjdb::ElementId& id2,
                         const xjge::Vector2& p2, xjge::Vector2& start, xjge::Vector2& end) const;

    int step = 0;
    xjdb::ElementId firstId;
    xjge::Vector2 firstPoint;
    xjdb::ElementId secondId;
    xjge::Vector2 secondPoint;
    std::shared_ptr<LineTransient> preview;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hovered;
    std::shared_ptr<SelectionSetHighlightor> highlighter;
    TangentCache cache;

private:
    void dropPreviews();
};
