#pragma once

#include "commands/previews/SketchCurveTransient.h"
#include "sketch/SketchGraphGuiCmd.h"
#include "sketch/SketchTrimGraph.h"

#include <map>
#include <memory>

namespace xjdb {
class Transaction;
}
namespace xj3d {
class Sketch;
class SketchCurve;
}  // namespace xj3d

// The preview of the piece a trim would remove, thick and orange (a centre
// line stippled); a closed curve's piece may run across its seam.
class TrimSegmentTransient : public SketchCurveTransient {
public:
    TrimSegmentTransient(const xj3d::SketchCurve* curve, const TrimPiece& piece);
    ~TrimSegmentTransient() override;

    TrimPiece piece;
};

// "Trim": hovering a sketch curve previews the piece between the two
// intersections nearest the cursor; a click removes it in one transaction
// (the curve is shortened, split, turned into an arc or erased).
class SketchTrimGuiCmd : public SketchGraphGuiCmd {
public:
    ~SketchTrimGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchTrimGuiCmd);

    xjap::CmdStartResult onStart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

    // The preview for the curve at the plane point (dropped for a null id).
    void updateHover(const xjdb::ElementId& id, const xjge::Vector2& point);
    // Removes the piece between lower and upper in one leaf; false changes nothing.
    bool trimCurve(const xjdb::ElementId& curveId, const TrimPoint& lower, const TrimPoint& upper);

    std::unique_ptr<SketchTrimGraph> graph;
    std::shared_ptr<TrimSegmentTransient> hoverPreview;
    // The curves this command made from another curve, with their source.
    std::map<xjdb::ElementId, xjdb::ElementId> pieceSource;

protected:
    void hover(const xjdb::ElementId& id, const xjge::Vector2& point) override { updateHover(id, point); }
    int hoverCursor(const xjdb::ElementId&) const override { return hoverPreview ? 3 : 1; }

private:
    // What the kinds' removals share: the open leaf, the sketch and the curve.
    struct Trim;
    template <class Segment>
    bool trimSegment(Trim& trim, double a, double b);
    bool trimLine(Trim& trim, double a, double b);
    bool trimCenterLine(Trim& trim, double a, double b);
    template <class Arc>
    bool trimArcEnds(Trim& trim, double a, double b, bool& removed);
    bool trimArc(Trim& trim, double a, double b);
    bool trimEllipseArc(Trim& trim, double a, double b);
    bool trimSpline(Trim& trim, double a, double b);
    bool trimClosedConic(Trim& trim, double a, double b);
};
