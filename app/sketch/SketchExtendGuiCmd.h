#pragma once

#include "commands/previews/SketchCurveTransient.h"
#include "sketch/SketchExtendGraph.h"
#include "sketch/SketchGraphGuiCmd.h"

#include <memory>

// The preview of an extension: the curve over its new range, thick and
// orange (a centre line stippled), beyond its ends where it grows.
class ExtendSegmentTransient : public SketchCurveTransient {
public:
    ExtendSegmentTransient(const xj3d::SketchCurve* curve, const ExtendRange& range);
    ~ExtendSegmentTransient() override;

    ExtendRange range;
};

// "Extend": hovering a line, centre line, arc, elliptical arc or open
// spline previews it grown at the end nearest the cursor to the nearest
// curve beyond that end; a click applies it in one transaction.
class SketchExtendGuiCmd : public SketchGraphGuiCmd {
public:
    ~SketchExtendGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchExtendGuiCmd);

    xjap::CmdStartResult onStart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

    // The preview for the curve at the plane point (dropped for a null id).
    void updatePreview(const xjdb::ElementId& id, const xjge::Vector2& point);
    // Grows the curve to the range in one leaf; false changes nothing.
    bool applyExtension(const xjdb::ElementId& curveId, const ExtendCandidate& start, const ExtendCandidate& end);

    std::unique_ptr<SketchExtendGraph> graph;
    std::shared_ptr<ExtendSegmentTransient> preview;

protected:
    void hover(const xjdb::ElementId& id, const xjge::Vector2& point) override { updatePreview(id, point); }
    int hoverCursor(const xjdb::ElementId& id) const override { return id.isNull() || preview ? 1 : 4; }
};
